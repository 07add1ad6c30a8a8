#pragma once
// The loading screen of every activity launch. It runs the activity's
// asset-list scripts, which queue asset names through
// "LoadAssetsFromScript", loads one queued asset per 4-ms tick into a new
// asset map while its bar fills, and closes its modal window once the queue
// is done; its destructor then opens the game window and starts the activity
// in the new map.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "base/TString.h"
#include "game/core/screens/GameWindowRoles.h"
#include "gui/TWindow.h"

class TAssetMap;
class TLuaBindings;
class TLuaTable;
struct lua_State;

namespace QVR::Core {

class ProgressBar;

class WndLoading : public TWindow, public LoadingWindowRole {
public:
    static const TWindowClass kClass;
    static TWindow* Create();
    static constexpr const char* kCommonAssets = "level/common_assets.lua";
    static constexpr const char* kGameWindow = "wndgame.lua";

    // Binds "LoadAssetsFromScript" and takes a new asset map from the game
    // object's stack.
    WndLoading();
    // Opens the game window, ends the running activities and starts the
    // loaded one (see the file comment).
    ~WndLoading() override;

    const char* GetClassName() const override { return "WndLoading"; }
    bool IsKindOf(TWindowClassId id) const override { return id == &kClass || TWindow::IsKindOf(id); }
    void Init(TWindowStyle& style) override;
    void Draw() override;
    bool OnTaskAnimate() override;

    // Runs the asset lists of the activity `name` (a level key or a
    // minigame name) for the sublevel; levels also run the common list.
    void LoadAssetList(const TString& name, int sublevel, bool isLevel) override;
    void SetContinueToLevel(bool on) override { mContinue = on; }

    // "LoadAssetsFromScript": queues the names of the table.
    void LoadAssetsFromScript(TLuaTable* table);

    const std::vector<TString>& GetQueue() const { return mQueue; }
    // The group recorded for a queued sound ("" when none).
    TString GetSoundGroup(const TString& name) const;
    uint32_t GetNext() const { return mNext; }
    TAssetMap* GetAssetMap() const { return mAssetMap; }
    ProgressBar* GetProgressBar() const { return mBar.get(); }
    const TString& GetActivityName() const { return mActivityName; }
    int GetSublevel() const { return mSublevel; }
    bool GetContinue() const { return mContinue; }

private:
    void BindScriptFunctions(lua_State* L);  // WndLoadingBindings.cpp
    void QueueNames(lua_State* L, int depth);
    void QueueSounds(TLuaTable& sounds);
    void LoadNext();

    TString mActivityName;
    int mSublevel = 0;
    bool mContinue = false;
    TAssetMap* mAssetMap = nullptr;  // the game object's stack owns it
    std::vector<TString> mQueue;
    std::map<TString, TString> mSoundGroups;
    uint32_t mNext = 0;
    std::unique_ptr<ProgressBar> mBar;
    float mBarXOffset = 0;
    bool mReportedNoParent = false;
    bool mClosedByQueue = false;  // it closed itself: the game window and activity follow
    std::unique_ptr<TLuaBindings> mBindings;
};

}  // namespace QVR::Core
