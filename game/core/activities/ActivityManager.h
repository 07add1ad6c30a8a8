#pragma once
// The activities of the game object: the descriptions read from
// "scripts/activities/activities.lua", the running list (its front is the
// current activity), what each running activity was started as, the level
// keys and minigame names in script order, and one overlay slot for the
// station minigame drawn over a spa level. The manager owns every activity
// in the list and in the slot. Main thread only.

#include <deque>
#include <map>
#include <vector>

#include "base/TString.h"
#include "game/core/activities/ActivityDescription.h"

class TAssetMap;
class TLuaTable;

namespace QVR::Core {

class BaseActivity;

class ActivityManager {
public:
    static constexpr const char* kDescriptionsFile = "scripts/activities/activities.lua";
    static constexpr const char* kInitializationFile = "scripts/activities/activityinitialization.lua";
    // GetMinigameIndex of a name that is no minigame.
    static constexpr int kNoMinigame = 1000;

    // Reads kDescriptionsFile.
    ActivityManager();
    // Deletes the running activities and the overlay without Exit.
    ~ActivityManager();
    ActivityManager(const ActivityManager&) = delete;
    ActivityManager& operator=(const ActivityManager&) = delete;

    // Runs the file in the GUI script, then reads its tables "levels",
    // "minigames" and "activities". Nothing without a GUI script.
    void LoadDescriptions(const TString& file);

    // Creates the activity of the description `name` with the asset map (not
    // owned), gives it its properties table and "sub<sublevel + 1>" table,
    // and pushes it. An unknown name or factory name starts nothing.
    void StartActivity(const TString& name, int sublevel, TAssetMap* assets);
    // Makes the activity current and starts it; takes ownership. Null is ignored.
    void PushActivity(BaseActivity* activity);
    // Exits and deletes the current activity; nothing on an empty list.
    void PopActivity();
    // Pops every running activity, the current one first.
    void PopAllActivities();
    BaseActivity* GetCurrentActivity() const { return mRunning.empty() ? nullptr : mRunning.front(); }
    // Copies the activity's running record; false, outputs untouched, without one.
    bool GetActivityInfo(const BaseActivity* activity, TString* name, int* levelIndex, int* sublevel) const;

    const ActivityDescription* FindDescription(const TString& name) const;
    // The level key at that place; "" out of range.
    TString GetLevelKey(int index) const;
    int GetLevelKeyCount() const { return static_cast<int>(mLevelKeys.size()); }
    // The key after `key`; false for the last key, an unknown key or no keys.
    bool GetNextLevelKey(const TString& key, TString* next) const;
    int GetMinigameCount() const { return static_cast<int>(mMinigameNames.size()); }
    // The minigame name at that place; "" out of range.
    TString GetMinigameName(int index) const;
    // The name's place among the minigames, or kNoMinigame.
    int GetMinigameIndex(const TString& name) const;

    // Starts the activity in the empty overlay slot and keeps it; takes
    // ownership either way: an activity the taken slot refuses is deleted
    // unstarted and the answer is false (also for null).
    bool SetOverlayActivity(BaseActivity* activity);
    // Exits and deletes the overlay activity; nothing when the slot is empty.
    void EndOverlayActivity();
    BaseActivity* GetOverlayActivity() const { return mOverlay; }

    // Runs kInitializationFile again and answers a new handle (the caller
    // owns it) on its global table of that name, or null.
    TLuaTable* FindInitTable(const TString& name);

private:
    void ReadLevels(TLuaTable& table);
    // "minigames" (listed) and "activities" (not listed).
    void ReadOtherActivities(TLuaTable& table, bool listAsMinigame);

    std::deque<BaseActivity*> mRunning;
    std::map<TString, ActivityDescription> mDescriptions;
    std::map<const BaseActivity*, RunningActivity> mRecords;
    std::vector<TString> mLevelKeys;
    std::vector<TString> mMinigameNames;
    BaseActivity* mOverlay = nullptr;
};

}  // namespace QVR::Core
