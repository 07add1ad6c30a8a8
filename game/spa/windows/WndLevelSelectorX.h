#pragma once
// The level selector: a map of ten levels with five sublevel buttons each,
// scrolled sideways over a background wider than the screen and cut into
// 1024-pixel pages as they come into view. It marks the player's current
// sublevel, shows medals and greys locked levels, greets a new player, shows
// the minigames the player has unlocked with their reminders, and starts
// sublevels and minigames through the fade into the loading screen
// ("LaunchSublevel", "LaunchNextLevel", "LaunchMiniGame").
//
// Style keys: "bgm", "particlesShinePositions", "particlesWaterPositions",
// "particlesWaterFallPosition" ({{x, y}, ...}), "sublevelDisabledMatrix",
// "pos" (button name -> {x, y}), "posImg" (level name -> {x, y}), "posTxt"
// {w, h, size, font, <level name> = {x, y, label}}. Children:
// "buttonContainer", "btn_<level>_<sublevel>", "btnNext", "btnBack",
// "btnPlay", one button per minigame named after it, "left_bar".

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "base/TMath.h"
#include "base/TString.h"
#include "base/TTaskList.h"
#include "game/core/drawing/ColorMatrix.h"
#include "game/core/widgets/LevelButtonOverrideAction.h"
#include "gui/TWindow.h"

class TLuaBindings;
class TLuaParticleSystem;
class TLuaTable;
class TSprite;
class TTexture;
struct lua_State;

namespace QVR::Tovereld2 {
struct GameUserData;
}

namespace QVR::Core {

class QvrButton;
class TextSprite;
class WndLevelSelectorX;

namespace Tweening {
class AnimatedTSprite;
class Animator;
}  // namespace Tweening

// Rebuilds the selector's pictures after the display device was restored.
class LevelSelectorRefreshTask : public TTask {
public:
    explicit LevelSelectorRefreshTask(WndLevelSelectorX* selector) : mSelector(selector) {}
    bool IsReady(int) override { return mSelector != nullptr; }
    // False (the task goes) once the selector is gone.
    bool Run() override;
    void Detach() { mSelector = nullptr; }

private:
    WndLevelSelectorX* mSelector;
};

class WndLevelSelectorX : public TWindow, public LevelSelectorStoryTarget {
public:
    static const TWindowClass kClass;
    static TWindow* Create();

    static constexpr int kLevelCount = 10;
    static constexpr int kSublevelCount = 5;
    static constexpr int kPageWidth = 1024;
    static constexpr int kScreenHeight = 768;
    // Engine key codes and modifier bits.
    static constexpr int kKeyLeft = -126;
    static constexpr int kKeyRight = -125;
    static constexpr int kKeyUp = -128;
    static constexpr int kShift = 1;
    static constexpr int kCtrl = 2;
    // The first user message type: re-adds the current button's sparkle.
    static constexpr int kSparkleMessage = 1000;
    static constexpr const char* kLevelNames[kLevelCount] = {
        "level_sanfrancisco", "level_honolulu",    "level_holywood",   "level_lasvegas", "level_colorado",
        "level_texas",        "level_neworleans", "level_washington", "level_newyork",  "level_vermont"};
    static constexpr const char* kPictures = "common/screens/level_select/";
    // The string-table label of the city name the map shows for a level:
    // "level_name_" and the level's name without "level_" (the window
    // script's "posTxt" labels); empty for an index outside the map.
    static TString CityNameLabel(int level);
    static constexpr const char* kCurrentSparkle = "particlesystems/level_select_particle.lua";

    WndLevelSelectorX();
    ~WndLevelSelectorX() override;

    const char* GetClassName() const override { return "WndLevelSelectorX"; }
    bool IsKindOf(TWindowClassId id) const override { return id == &kClass || TWindow::IsKindOf(id); }
    void Init(TWindowStyle& style) override;
    void PostChildrenInit(TWindowStyle& style) override;
    void Draw() override;
    bool OnMessage(TMessage* message) override;
    bool OnTaskAnimate() override;
    bool OnKeyDown(int key, int modifiers) override;
    bool OnKeyUp(int key) override;

    // ---- the story of a newly opened level (LevelButtonOverrideAction)
    // The action's text: the level's starting minigame, launched on the next
    // tick once the story has closed.
    void SetStoryText(const TString& text) override { mPendingMinigame = text; }
    void SetStoryArgument(int argument) override { mStoryArgument = argument; }

    // ---- launching
    // Fades into "wndloading.lua", which then loads and starts the activity
    // (a level key or a minigame name); nothing for an empty key.
    void LaunchActivity(const TString& key, int sublevel, bool isLevel, bool continueToLevel);
    // A sublevel button: a passed sublevel asks the replay question first.
    void StartSublevel(int level, int sublevel);
    // "LaunchSublevel": the sublevel the replay question was asked for.
    void LaunchSublevel();
    // "LaunchNextLevel": the furthest sublevel reached.
    void LaunchNextLevel();
    // "LaunchMiniGame": at the difficulty of the furthest level reached.
    void LaunchMiniGame(const TString& name, bool continueToLevel);
    // The same; false (logged) when no activity of that name is built in,
    // which then starts nothing.
    bool StartMiniGame(const TString& name, bool continueToLevel);
    // The difficulty table: the sublevel a minigame gets at a level (0 when
    // the table has none).
    int GetMinigameSublevel(const TString& name, int level) const;
    // The same from the table itself, with no selector open: the round a
    // minigame plays at a level.
    static int MinigameSublevelAt(const char* name, int level);
    // Shows the unlocked minigames' buttons, runs their reminders and moves
    // "left_bar" to the right of them. The reminders come one at a time,
    // each once the one before has gone, and none before the first tick's
    // pop-ups or while another window lies over the selector.
    void RefreshMinigames();
    // Reminders that wait for their turn.
    size_t GetPendingReminderCount() const { return mPendingReminders.size(); }
    // The record's new-garment field: 0 none, kGarmentNew when a sublevel
    // has just unlocked one; the selector makes it kGarmentTold once its
    // notice has shown. Any value but 0 means a garment waits for the
    // dress-up screen.
    static constexpr int32_t kGarmentNew = 1;
    static constexpr int32_t kGarmentTold = 2;

    // ---- scrolling
    void ScrollForward();
    void ScrollBack() { mScrollDirection = -1; }
    void StopScroll() { mScrollDirection = 0; }
    // Moves the map so that its left edge is at x (0 or less), clamped.
    void ScrollTo(int x);
    void SetLevelSelectorMusic();

    // ---- refreshing
    void RefreshSublevelButtons();
    void RefreshLevelImages();
    // After a display restore.
    void RestoreGraphics();

    // ---- state
    int GetScrollDirection() const { return mScrollDirection; }
    int GetScrollX() const;
    int GetBackgroundWidth() const;
    QvrButton* GetCurrentButton() const { return mCurrentButton; }
    const std::map<int, std::shared_ptr<TSprite>>& GetPages() const { return mPages; }
    const TString& GetPendingMinigame() const { return mPendingMinigame; }
    const TString& GetPendingSublevelKey() const { return mPendingKey; }
    int GetPendingSublevel() const { return mPendingSublevel; }
    int GetStoryArgument() const { return mStoryArgument; }
    std::shared_ptr<TSprite> GetMarker() const { return mMarker; }
    std::shared_ptr<TSprite> GetMapRoot() const { return mMapRoot; }
    bool IsArrowVisible() const { return mArrowVisible; }
    bool HasArrow() const { return mArrowSprite != nullptr; }
    // The hint arrow's picture; null while there is no arrow.
    std::shared_ptr<TSprite> GetArrowPicture() const;
    const std::vector<std::shared_ptr<TextSprite>>& GetLevelLabels() const { return mLevelLabels; }
    const std::map<int, std::shared_ptr<TSprite>>& GetLevelSprites() const { return mLevelSpriteByLevel; }
    size_t GetParticleCount() const { return mParticles.size(); }
    // The tick time shared by every selector (tests start it afresh).
    static void ResetTickTime();

private:
    void BindScriptFunctions(lua_State* L);  // WndLevelSelectorXBindings.cpp
    void FillDifficultyTable();
    void AddParticles(TLuaTable* entries, const char* format, bool numbered);
    void ReadSublevelButtons(TLuaTable* positions);
    void ReadLevelImages(TLuaTable* positions);
    void ReadLevelLabels(TLuaTable* labels);
    void OfferLevelStory();
    void PlaceMarker();
    void LoadPage(int page);
    void MakeOpenImages();
    void MakeGlow();
    void FirstTickPopUps();
    // True when it started.
    bool LaunchPendingMinigame();
    void RunReminder(const char* script);
    void ShowNextReminder();
    // Saves the current player's record.
    static void SaveUserData();

    std::map<int, std::shared_ptr<TSprite>> mPages;
    TString mMusic;
    TString mPendingKey;
    int mPendingSublevel = 0;
    std::shared_ptr<TTexture> mBackground;
    std::shared_ptr<TSprite> mMapRoot;
    std::vector<std::unique_ptr<TLuaParticleSystem>> mParticles;
    std::vector<TVec3> mParticlePositions;
    std::vector<TVec3> mParticleBases;
    std::vector<std::shared_ptr<TextSprite>> mLevelLabels;
    int mScrollDirection = 0;
    TString mPendingMinigame;
    std::map<std::pair<TString, int>, int> mDifficulty;
    std::list<std::shared_ptr<TSprite>> mLevelSprites;
    std::map<int, std::shared_ptr<TSprite>> mLevelSpriteByLevel;
    std::map<int, TString> mLevelImageNames;
    int mViewWidth = kPageWidth;
    QvrButton* mCurrentButton = nullptr;
    std::shared_ptr<TSprite> mMarker;
    std::shared_ptr<TSprite> mStar;
    std::shared_ptr<TSprite> mGlow;
    float mGlowPhase = 0;
    LevelSelectorRefreshTask* mRefreshTask = nullptr;
    bool mRefreshTaskOwned = false;
    ColorMatrix mDisabledMatrix;
    std::shared_ptr<TTexture> mOpenImage;
    std::shared_ptr<TTexture> mOpenImageBig;
    bool mFirstTick = true;
    std::vector<TString> mPendingReminders;
    std::unique_ptr<Tweening::AnimatedTSprite> mArrowSprite;
    std::unique_ptr<Tweening::Animator> mArrowAnimator;
    // The arrow's parent, moved with the map so that the arrow stays beside
    // the first level; drawn after the map's particles.
    std::shared_ptr<TSprite> mArrowLayer;
    bool mArrowVisible = true;
    int mStoryArgument = 0;
    std::unique_ptr<TLuaBindings> mBindings;
};

}  // namespace QVR::Core
