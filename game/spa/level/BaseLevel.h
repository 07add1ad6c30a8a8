#pragma once
// The activity that plays one sublevel of the spa. What makes one sublevel
// differ from another comes from its tables (read once, ReadLevelTable) and
// from the scripts that build the floor through the functions the level
// publishes when it is made.
//
// The level keeps the floor's registries, runs the frame in a fixed order
// (LevelFlow holds the order and its flags), keeps the money and green
// points, decides and records the outcome, and writes the HUD. Stations,
// workers, customers and props reach it through the hosts it registers
// while it is the running level.

#include <memory>
#include <vector>

#include "game/core/activities/BaseActivity.h"
#include "game/core/activities/ScoreCounter.h"
#include "game/spa/customers/CustomerSpawner.h"
#include "game/spa/level/DayMoney.h"
#include "game/spa/level/LevelDecorations.h"
#include "game/spa/level/LevelFlow.h"
#include "game/spa/level/LevelRegistry.h"
#include "game/spa/level/LevelResults.h"
#include "game/spa/level/LevelScriptApi.h"
#include "game/spa/level/LevelTables.h"
#include "game/spa/reminders/FirstTimeHints.h"
#include "game/spa/stations/StationMinigameLevel.h"
#include "game/spa/upgrades/ShopLevel.h"
#include "script/TLuaBinding.h"

class TText;
class TWindow;

namespace QVR::Core {
class ActivityManager;
namespace Tweening {
class AnimatedTSprite;
class Animator;
}  // namespace Tweening
}  // namespace QVR::Core

namespace QVR::Tovereld2 {

class Customer;
class CustomerLevel;
class LevelStatsSource;
class StationHost;
class DestinationHighlighter;
class JacuzziBottle;
class LevelGame;
class LevelHosts;
class LevelTutorial;
class ReminderManager;
class ScoreBar;
class Station;
class StoneMassagePot;
class TanningBedButton;
class Treatment;
class TreatmentBin;
class Veza;
class Worker;

// The classes the spa level's registries list.
struct SpaLevelTypes {
    using Station = QVR::Tovereld2::Station;
    using Customer = QVR::Tovereld2::Customer;
    using Treatment = QVR::Tovereld2::Treatment;
    using StoneMassagePot = QVR::Tovereld2::StoneMassagePot;
    using TanningBedButton = QVR::Tovereld2::TanningBedButton;
    using JacuzziBottle = QVR::Tovereld2::JacuzziBottle;
    using TreatmentBin = QVR::Tovereld2::TreatmentBin;
    using Veza = QVR::Tovereld2::Veza;
    using Worker = QVR::Tovereld2::Worker;
};

class BaseLevel : public Core::BaseActivity,
                  public ShopLevel,
                  public StationMinigameLevel,
                  private DecorationHost,
                  private LevelLayers,
                  private LevelFlowHost,
                  private ResultRecorder {
    QVR_GAME_CLASS(BaseLevel, Core::BaseActivity)

    static constexpr const char* kGuiConfiguration = "level/guiconfiguration.lua";
    static constexpr const char* kTimeUpSound = "audio/sfx/core/core_time_up.ogg";
    static constexpr const char* kFailSound = "audio/sfx/ui/ui_fail_screen.ogg";
    static constexpr const char* kSuccessSound = "audio/sfx/ui/ui_success_screen.ogg";
    static constexpr const char* kResultsMusic = "audio/music/music_custom.ogg";
    static constexpr const char* kPopupFont = "fonts/arial_rounded.mvec";

    // With a GUI script: publishes the floor, decoration and HUD functions,
    // runs the configuration scripts and lets the spawner publish its own.
    BaseLevel();
    ~BaseLevel() override;

    // The running spa level: the game's current activity when it is one.
    static BaseLevel* GetCurrentLevel();

    // ---- activity operations
    bool Start() override;
    void Update() override;
    // The level table's keys, then the sublevel's (score thresholds first);
    // the duration goes to the countdown.
    void ReadLevelTable(TLuaTable* table, TLuaTable* subTable, int sublevel) override;
    bool CheckEnd() override { return mFlow.CheckEnd(); }
    bool IsGameFinished() override;
    void Draw() override;
    bool OnMouseDown(const TPoint& point) override;
    bool OnMouse2(const TPoint& point) override;
    bool OnKey(int character, int flags) override;
    void OnScoreChanged() override;
    void RestartClock() override;
    void OnDisplayChanged() override;
    void Pause() override;
    // A day's takings, until its results are recorded; the tutorial's
    // practice money never counted.
    Core::LeaveLoss GetLeaveLoss() const override {
        if (mTutorial) return Core::LeaveLoss::kTutorial;
        return mFlow.AreResultsShown() ? Core::LeaveLoss::kNothing : Core::LeaveLoss::kDay;
    }
    void OnEntityRemoved(Core::Entity* entity) override;
    void RemoveEntity(Core::Entity* entity) override { BaseActivity::RemoveEntity(entity); }

    // ---- script functions
    void FinishTutorial();
    void RetryLevel();
    void RestartLevel();
    void SetCompletionBar(float x, float y);
    void SetGreenPointsBar(float x, float y);
    void SetGreenPointsGoalBox(float x, float y, float alpha);
    void SetGreenContainerBar(float x, float y, float alpha);
    void SetGreenPointsBox(float x, float y, float alpha);
    void SetHudDock(float x, float y);
    void SetEvidenceHoles(TLuaTable* holes);

    // ---- money, green points, outcome
    void AddMoney(float bill, float tip);
    // Takes at most the money there is; answers what was taken.
    float SubtractMoney(float amount);
    void AddGreenPoints(float points);
    void CountMoleCaught();
    // A customer wishing for a changing room was dropped on the other kind:
    // where she can go is said once a day not passed before, by the
    // tutorial's pop-up (pointing at the room) while one runs, else by a
    // first-time hint, which goes once she is in the room she wants (or no
    // longer wants it, or has left). True when it is said.
    bool TeachChangingRooms(const Customer& customer, int wishedKind);
    // The day's counts (and its money) go through CountedDay: the
    // tutorial's customers are practice, and nothing they do counts.
    void CountMoleAction(bool* moleCounted);
    void CountServedCustomer(bool furious);
    void CountAngryCustomer();
    void RecordStolenMoney(float amount);
    void RecordStolenTreatment(int type);
    int ComputeOutcome() override;
    void ShowResults() override;
    RecordedResult RecordResult(int outcome);
    TString GetRequiredGreenLevelText() const;
    TString GetAchievedGreenLevelText() const;
    float GetMoney() const { return mScore.GetScore(); }
    float GetGreenPoints() const { return mGreenPoints; }
    float GetTotalBills() const { return mMoney.GetBills(); }
    float GetTotalTips() const { return mMoney.GetTips(); }
    int GetCustomersServed() const { return mCounts.served; }
    int GetAngryCustomers() const { return mCounts.angry; }
    // Every customer the day is done with: those who paid and the furious
    // ones who did not, so that less the furious ones it counts those served
    // content.
    int GetCustomerCount() const { return mCounts.served + mCounts.angry - mCounts.furiousServed; }
    int GetMolesCaught() const { return mCounts.molesCaught; }
    int GetMoleActions() const { return mCounts.moleActions; }

    // ---- HUD
    void UpdateMoneyText(float money);
    void UpdateTargetTexts();
    void UpdateGreenTargetText();
    void UpdateGreenExpertText();
    void UpdateGreenLevelDisplay();
    // Moves the tutorial's finish button to the game screen's place for a
    // spa day ("spaFinishTutorialPlace"), in the picture's units: the start
    // does it before the HUD is fitted to the aspect.
    static void PlaceFinishTutorialButton();
    void FitHudToAspect();
    void RefreshEvidenceHoles();
    void ShowCaughtMole(int caught);
    // The icon the caught-th mole fills was empty.
    bool FillsEmptyEvidenceIcon(int caught) const;
    void ShowGreenPointsTutorialArrow();
    void HideGreenPointsTutorialArrow();
    int GetHudDockHeight() override;
    void DimScenery();
    void RestoreScenery();
    ScoreBar* GetMoneyBar() const { return mMoneyBar; }
    ScoreBar* GetGreenBar() const { return mGreenBar; }
    // A hole of the HUD and the one icon it shows (owned by the HUD layer;
    // null until one is placed).
    struct EvidenceHole {
        TVec3 position;
        Core::Entity* icon = nullptr;
    };
    const std::vector<EvidenceHole>& GetEvidenceHoles() const { return mEvidenceHoles; }

    // ---- the floor's registries
    using Registry = LevelRegistry<SpaLevelTypes>;
    Registry& GetRegistry() { return mRegistry; }
    void SetVeza(Veza* veza);
    void SetJanitor(Worker* janitor);
    void SetFoodHelper(Worker* helper);
    void SetMassageHelper(Worker* helper);
    void QueueForMainLayer(Core::Entity* entity) { mRegistry.QueueForMainLayer(entity); }
    void NotifyCustomerMoved(Customer* customer);
    void SetWorkersColor(const TVec4& rgba) override;
    void SetUpgradeScreenOpen(bool open) override { mUpgradeScreenOpen = open; }

    // ---- the upgrade shop over the level
    Core::BaseActivity& GetLevelActivity() override { return *this; }
    Core::Entity* GetHeroine() override;
    Core::Entity* GetJanitor() override;
    void DimHud() override { DimScenery(); }
    void RestoreHud() override { RestoreScenery(); }
    TString GetPurchaseHint() override { return mSettings.purchaseHint; }

    // ---- station minigame and result popup
    // A minigame is started as the overlay at the next frame; null ends the
    // current one and shows its result. While one runs a second is deleted.
    void SetStationMinigame(Core::BaseActivity* minigame, const TString& resultLabel = TString());
    // A station's game: given this level; null shows its result text above
    // its background.
    void SetStationMinigame(StationMinigameActivity* game) override;
    const Core::BaseActivity* GetLevelActivity() const override { return this; }
    Core::BaseActivity* GetStationMinigame() const { return mStationMinigame; }
    void ShowResultPopup(const TString& label, const TVec3& position);
    // The same popup over a mole, outlined: it is read over the light back
    // wall as well as over the floor.
    void ShowMoleOutcome(const TString& label, const TVec3& position);
    const ResultPopupTimer& GetResultPopup() const { return mPopupTimer; }
    const Core::Entity* GetResultPopupEntity() const { return mPopupEntity; }

    // ---- tutorial
    bool IsTutorialRunning() const { return mTutorial != nullptr; }
    void SetTutorial(std::unique_ptr<LevelTutorial> tutorial);
    LevelTutorial* GetTutorial() const { return mTutorial.get(); }

    // ---- values of the tables and scripts
    const LevelSettings& GetSettings() const { return mSettings; }
    uint16_t GetRecommendedEcoStations() override { return mSettings.recommendedEcoStations; }
    int GetMoleCount() const { return mSettings.moleCount; }
    int GetMoleRequiredClicks() const { return mSettings.moleRequiredClicks; }
    // The mole states read it; a tutorial mole sets it to 0 for a while.
    void SetMoleWaitTime(float seconds) { mSettings.levelWaitStealTime = seconds; }
    int GetCustomerExitNode() const { return mFloor.GetCustomerExitNode(); }
    int GetCustomerEntryDoorNode() const { return mFloor.GetCustomerEntryDoorNode(); }
    const TVec3& GetJanitorEntryPoint() const { return mFloor.GetJanitorEntryPoint(); }
    Core::GraphNavigation::NavGraph& GetNavigationGraph() { return mFloor.GetNavigationGraph(); }
    bool GetNodePosition(int node, TVec3* position);
    LevelScriptApi& GetFloor() { return mFloor; }
    LevelDecorations& GetDecorations() { return mDecorations; }
    Core::ScoreCounter& GetScoreCounter() { return mScore; }
    CustomerSpawner& GetSpawner() { return mSpawner; }
    ReminderManager* GetReminders() const { return mReminders.get(); }
    const FirstTimeHints& GetFirstTimeHints() const { return mFirstTimeHints; }
    LevelFlow& GetFlow() { return mFlow; }
    // A customer's entry position; false (nobody comes in) without an entry
    // node.
    bool PickEntryPosition(MersenneTwister& random, TVec3* position) {
        return mFloor.PickEntryPosition(random, position);
    }
    // The level and sublevel of the activity manager's record.
    bool GetActivityInfo(int* level, int* sublevel) const;
    bool IsRestartPending() const { return mFlow.IsRestartPending(); }
    // The level as customers and stations see it.
    CustomerLevel& GetCustomerLevel();
    StationHost& GetStationHost();
    bool IsPlayStarted() const { return mFlow.IsPlayStarted(); }

protected:
    // Plays a sound of the activity's assets once, when it has it.
    void PlayAssetSound(const TString& name);

private:
    // ---- DecorationHost
    std::shared_ptr<TAnimatedTexture> GetAnimatedTexture(const TString& name) override;
    std::shared_ptr<TTexture> GetTexture(const TString& name) override;
    TClock* GetTopModalClock() override;
    int GetFloorLayerZ() override;
    void AddToFloorLayer(Core::Entity* entity) override;
    void AttachBackParticles(TLuaParticleSystem& system, const TVec3& position) override;
    void RunFrontParticles(TLuaParticleSystem& system, const TString& file, const TVec3& position) override;

    // ---- LevelLayers
    void AddToMainLayer(Core::Entity* entity) override;

    // ---- LevelFlowHost
    bool IsEntryStoryShown() override { return IsStoryShown(); }
    void MarkEntryStoryShown() override { SetStoryShown(true); }
    bool HasEntryStory() override { return !GetEntryStory().IsEmpty(); }
    void OpenEntryStory() override { BaseActivity::ShowEntryStory(); }
    bool HasTutorial() override { return mTutorial != nullptr; }
    void CreateTutorial() override;
    void SpawnTutorialCustomer() override;
    bool IsTutorialFinished() override;
    void OpenTutorialWindow() override;
    void ShowFinishTutorialButton(bool shown) override;
    void StepTutorialArrows() override;
    void StepGreenPointsArrow() override;
    void DeleteTutorial() override;
    void ShowTutorialComplete() override;
    void FinishTutorialFromFrame() override { FinishTutorial(); }
    bool HasHeroine() override;
    bool IsHeroineIdle() override;
    bool IsStaffIdle() override;
    void RefreshHudTexts() override;
    void StartMusic() override;
    void ResetStations() override;
    void StartPlay() override;
    void StepPlay() override;
    void StepStationMinigame() override;
    void StepResultPopup() override;
    int SecondsLeft() override { return BaseActivity::GetSecondsLeft(); }
    void AnnounceTimeUp() override;
    bool HasCustomers() override { return !mRegistry.GetCustomers().empty(); }
    void PrepareResults() override;
    bool HasExitStory() override { return !mSettings.exitStory.IsEmpty(); }
    void ShowExitStory() override;
    bool IsWindowOverLevel() override;
    bool IsStationMinigameOpen() override { return mStationMinigame != nullptr; }

    // ---- ResultRecorder
    void StoreUserData() override;
    void SubmitHighScore(float totalEarnings) override;

    void BuildScenery();
    void CreateResultPopup();
    void ShowPopupText(const TString& words, const TVec3& position);
    void ApplyBoughtUpgrades();
    void StopAllSounds();
    void StaffToRest();
    TText* FindHudText(const char* name) const;
    void SetHudText(const char* name, const TString& text);
    Core::Entity* AddHudSprite(const TString& texture, float x, float y, float alpha);
    // One icon a hole: placing another shows the new picture in its place
    // (one drawn over the other let a caught mark show through an empty one).
    void PlaceEvidenceIcon(size_t hole, bool filled);
    void StartDecorations();
    // First-time hints teach outside the tutorial on days the player has not
    // passed yet. The frame meets the first day with a green target, a
    // customer who needs a robe where none is left and a mole at work; a
    // catch that fills an empty evidence icon is met where it is counted.
    bool TeachesFirstTimeHints() const;
    void MeetFirstTimeHints();
    // The mole lesson is about the clicks that stop a mole: it points at
    // the first mole met at work and goes once she is stopped, done or gone;
    // one that had to wait for a panel meanwhile still shows.
    void MeetMole(Customer* mole);
    void LoseLessonMole();
    void EndRoomsLesson();
    // The day has a green target and the player has passed none yet.
    bool IsFirstGreenDay() const;
    // The day's targets for the green lesson's text, and where its arrows
    // point on the HUD.
    FirstTimeHints::Details GreenLessonDetails() const;
    void CloseStationMinigame();
    void PublishScriptFunctions();
    // The score takes the day's money, then the money bar and texts follow.
    void MoneyChanged();

    LevelSettings mSettings;
    Core::ScoreCounter mScore{this};
    CustomerSpawner mSpawner;
    LevelScriptApi mFloor;
    LevelDecorations mDecorations{*this};
    Registry mRegistry{*this, mFloor.GetWorkerVelocities()};
    LevelFlow mFlow{*this};
    std::unique_ptr<ReminderManager> mReminders;
    FirstTimeHints mFirstTimeHints;
    std::unique_ptr<LevelTutorial> mTutorial;
    std::unique_ptr<LevelStatsSource> mStatsView;  // what an open results window reads
    std::unique_ptr<DestinationHighlighter> mVezaHighlighter;
    std::unique_ptr<DestinationHighlighter> mJanitorHighlighter;
    std::unique_ptr<LevelHosts> mHosts;

    // Money and green points.
    float mGreenPoints = 0.0f;
    // The score counter's score is always this money.
    DayMoney mMoney;
    struct DayCounts {
        int served = 0;
        int furiousServed = 0;
        int angry = 0;
        int molesCaught = 0;
        int moleActions = 0;
    };
    DayCounts mCounts;
    // The one rule of the day's counts: while a tutorial runs the day
    // counts nothing, neither money nor customers nor moles (null), so its
    // end leaves no count behind.
    DayCounts* CountedDay() { return mTutorial ? nullptr : &mCounts; }

    // HUD (entities owned by the layers).
    ScoreBar* mMoneyBar = nullptr;
    ScoreBar* mGreenBar = nullptr;
    Core::Entity* mLeafIcon = nullptr;
    Core::Entity* mGreenArrow = nullptr;
    // The animator goes before the sprite it moves.
    std::unique_ptr<Core::Tweening::AnimatedTSprite> mGreenArrowSprite;
    std::unique_ptr<Core::Tweening::Animator> mGreenArrowAnimator;
    std::vector<EvidenceHole> mEvidenceHoles;

    // Scenery, in the order dimming visits it, with the unfiltered pictures.
    struct ScenerySprite {
        Core::Entity* entity;
        std::shared_ptr<TTexture> texture;
    };
    std::vector<ScenerySprite> mScenery;

    // Station minigame and its result popup.
    Core::BaseActivity* mStationMinigame = nullptr;
    TString mStationMinigameLabel;
    bool mStationMinigameStartPending = false;
    Core::Entity* mPopupEntity = nullptr;
    ResultPopupTimer mPopupTimer;

    Customer* mTutorialCustomer = nullptr;
    Customer* mLessonMole = nullptr;  // the mole the mole lesson is about
    // The customer the rooms' lesson is about, and the room kind she wants.
    struct RoomsLesson {
        const Customer* customer = nullptr;
        int wishedKind = -1;
    } mRoomsLesson;
    bool mMusicStarted = false;
    bool mUpgradeScreenOpen = false;
    bool mDecorationsRunning = false;

    // Last: the published functions die first.
    TLuaBindings mBindings;
};

}  // namespace QVR::Tovereld2
