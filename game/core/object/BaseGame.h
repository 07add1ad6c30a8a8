#pragma once
// The single game object. It owns the activity manager, the background
// music, the current player's progress record, the game's random generator,
// the heroine's picture, the asset maps of the launches in progress and the
// glow textures. The game window drives it once per frame: it updates the
// current activity, asks whether it has finished, and then sends the player
// back to the level selector (or to the ending) through a screen
// transition. It forwards drawing, mouse and keys to the current activity
// and publishes its script functions.

#include <cstdint>
#include <memory>

#include "base/MersenneTwister.h"
#include "base/TMath.h"
#include "base/TString.h"
#include "base/TTaskList.h"
#include "game/core/activities/ActivityManager.h"
#include "game/core/activities/LeaveQuestion.h"
#include "game/core/entities/GameClass.h"
#include "game/core/object/AssetMapStack.h"
#include "game/core/object/BGMManager.h"
#include "game/core/profiles/GameUserData.h"

class TAnimatedTexture;
class TLuaBindings;
class TTexture;
struct TPoint;
struct lua_State;

namespace QVR::Core {

class BaseActivity;
class BaseGame;

namespace Texture {
class GlowManager;
}

// After the display device was restored the heroine's picture loads again.
class GameRefreshTask : public TTask {
public:
    explicit GameRefreshTask(BaseGame* game) : mGame(game) {}
    bool IsReady(int) override { return mGame != nullptr; }
    // Reloads the heroine's picture and stays; false once the game is gone.
    bool Run() override;
    // The game object went: the task stays listed but never runs again.
    void Detach() { mGame = nullptr; }

private:
    BaseGame* mGame;
};

class BaseGame {
public:
    static constexpr const char* kHeroineTexture = "common/characters/veza/veza.xml";
    static constexpr const char* kLevelSelectorWindow = "wndlevelselectorx.lua";
    static constexpr const char* kEndingWindow = "wndendingcomic.lua";
    static constexpr const char* kFinishTutorialButton = "btnFinishTutorial";

    // Makes the game object (an existing one is kept) and answers it.
    static BaseGame* Create();
    // Clears the instance, detaches the refresh task, deletes the game.
    static void Destroy();
    // The game object, or null.
    static BaseGame* Instance();

    // The activity classes the framework cannot name: start-up registers the
    // spa level's class and the minigames' (null unregisters the level's).
    static void SetSpaLevelClass(GameClassId id);
    static void AddMinigameClass(GameClassId id);
    static void ClearActivityClasses();

    BaseGame(const BaseGame&) = delete;
    BaseGame& operator=(const BaseGame&) = delete;

    // ---- forwarding to the current activity (false or nothing without one)
    BaseActivity* GetCurrentActivity() const { return mActivities.GetCurrentActivity(); }
    bool OnMouseDown(const TPoint& point);
    bool OnMouse2(const TPoint& point);
    bool OnMouseUp(const TPoint& point);
    bool OnMouseMove(const TPoint& point);
    // Shift+Ctrl+C toggles the cheats; any other key goes to the activity.
    bool OnKey(int character, int flags);
    // A display switch, or the game came to the front: the activity is told.
    void OnDisplayChanged();
    // Draws the activity inside a 2D block of the renderer.
    void Draw();
    // Once per frame: updates the activity and, once it has finished (or a
    // script asked), goes back to the level selector. While that way back
    // runs the activity is not updated: it ends once the screen is covered.
    bool Update();
    // Starts the transition to the level selector (or the ending) that pops
    // every running activity; nothing while a transition runs.
    bool ShowLevelSelector();
    // "ReturnToLevelSelector": honoured at the next Update.
    void RequestReturnToLevelSelector() { mReturnRequested = true; }
    // "EndActivities": every running activity ends (each one's Exit runs,
    // then it is deleted), as on the way back to the level selector.
    void EndActivities() { mActivities.PopAllActivities(); }
    bool IsReturnRequested() const { return mReturnRequested; }

    // ---- activity classes
    bool IsSpaLevel(const BaseActivity* activity) const;
    bool IsMinigame(const BaseActivity* activity) const;
    // "CurrentActivityIsMinigame".
    bool CurrentActivityIsMinigame() const { return IsMinigame(GetCurrentActivity()); }
    // What leaving now loses: the current activity's loss, nothing without
    // one. "GetLeaveQuestion": the label of the question before leaving for
    // the map; "GetQuitQuestion": the label of the question before quitting.
    // Both say that loss.
    LeaveLoss GetLeaveLoss() const;
    TString GetLeaveQuestion() const;
    TString GetQuitQuestion() const;
    // "IsActivityRunning".
    bool IsActivityRunning() const { return GetCurrentActivity() != nullptr; }
    // "PauseEffects", by the pause windows: every effect of the running
    // activity that would go on sounding waits where it is, while the music
    // plays on, until the activity runs again.
    void PauseEffects();

    // ---- progress and resources
    void AddEarnings(float amount) { mUserData.totalEarnings += amount; }
    void AddCash(float amount) { mUserData.cash += amount; }
    float GetCash() const { return mUserData.cash; }
    // An entity description was read: an eco upgrade and the incense
    // "incense1" count as bought in the progress record.
    void OnEntityDescribed(const TString& entityName, bool ecoUpgrade);
    // Loads the upgrade catalogue; true.
    bool LoadUpgradeCatalogue();
    std::shared_ptr<TTexture> GetGlowTexture(const std::shared_ptr<TTexture>& source, uint8_t blurSize,
                                             const TVec4& colour, float strength, uint8_t quality);
    // Shows or hides the button "btnFinishTutorial" wherever it is.
    void ShowFinishTutorialButton(bool show);

    // ---- the heroine's picture
    void LoadHeroineTexture();
    // Loads it first when it is empty.
    std::shared_ptr<TAnimatedTexture> GetHeroineTexture();
    void ReleaseHeroineTexture();
    // Empties it and loads it again while a spa level runs.
    void ReloadHeroineTexture();
    bool HasHeroineTexture() const { return mHeroineTexture != nullptr; }

    // ---- owned parts
    ActivityManager& GetActivityManager() { return mActivities; }
    BGMManager& GetBGMManager() { return mMusic; }
    Tovereld2::GameUserData& GetUserData() { return mUserData; }
    MersenneTwister& GetRandom() { return mRandom; }
    AssetMapStack& GetAssetMaps() { return mAssetMaps; }
    Texture::GlowManager& GetGlowManager() { return *mGlow; }

private:
    BaseGame();
    ~BaseGame();

    // The script functions (BaseGameBindings.cpp).
    void BindScriptFunctions(lua_State* L);
    void SwapToModalWithTransition(const TString& name);
    void DoModalWithTransition(const TString& name);
    void FadeOut();

    bool mReturnRequested = false;
    bool mEffectsPaused = false;
    // The transition back to the level selector was started and may still
    // run: the activities it ends are not played on behind it.
    bool mLeaving = false;
    ActivityManager mActivities;
    BGMManager mMusic;
    Tovereld2::GameUserData mUserData;
    MersenneTwister mRandom;
    std::shared_ptr<TAnimatedTexture> mHeroineTexture;
    AssetMapStack mAssetMaps;
    std::unique_ptr<Texture::GlowManager> mGlow;
    GameRefreshTask* mRefreshTask = nullptr;  // the platform's list owns it, when there is one
    bool mRefreshTaskOwned = false;
    std::unique_ptr<TLuaBindings> mBindings;
};

}  // namespace QVR::Core
