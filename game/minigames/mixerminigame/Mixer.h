#pragma once
// The mixer minigame: wheels turn with slots that want mixed colours; a
// full wheel makes a bottle, which scores and at the end becomes chocolate,
// aloe and butter treatments in the spa's stock. The sublevel either runs a
// tutorial round first or has reminders watch the player.
//
// The band, bottles, dispenser, jars and spoons come with their own classes;
// until then a completed wheel makes no bottle and nothing is handed out.

#include <cstdint>
#include <memory>

#include "base/MersenneTwister.h"
#include "base/TString.h"
#include "game/core/BaseActivity.h"
#include "game/core/ScoreCounter.h"
#include "game/minigames/mixerminigame/ColorTable.h"
#include "game/minigames/mixerminigame/MixerHost.h"
#include "game/minigames/mixerminigame/MixerRewards.h"
#include "game/minigames/mixerminigame/WheelSet.h"

class TClock;
class TLuaBindings;

namespace QVR::Core {
class TutorialGuide;
}

namespace QVR::Tovereld2 {
class ReminderManager;
struct GameUserData;
}  // namespace QVR::Tovereld2

namespace QVR::MixerMinigame {

class Band;
class IngredientDispenser;
class MixerRefreshTask;

class Mixer : public Core::BaseActivity, public MixerHost {
public:
    static constexpr const char* kFactoryName = "Mixer";
    static constexpr const char* kStatsScript = "wndmixerstats.lua";
    static constexpr const char* kTutorialEndScript = "tutorialend.lua";
    static constexpr const char* kTutorialCompleteLabel = "reminder_mixer_8";
    static constexpr uint32_t kTutorialEndDelay = 4500;  // ms

    // The mixer's conveyor settings, from the global "conveyorBelt".
    struct ConveyorSettings {
        TString tileTexture, bottleTexture, bottleContentTexture, slideTexture;
        float dispenserPos = 0, slideX = 0, slideY = 0, slideFinalY = 0;
        float conveyorSpeed = 0;
        int32_t maxBottles = 0;
    };

    static Core::BaseActivity* Create();

    // Publishes "CreateWheel", "WhiteIngredient" and "FinishTutorial" and
    // registers the display-restore task.
    Mixer();
    ~Mixer() override;

    // ---- activity operations
    // "treatmentMultiplier"; "tutorial" makes the tutorial, else reminders.
    void ReadLevelTable(TLuaTable* table, TLuaTable* subTable, int sublevel) override;
    // Runs the scripts, reads the globals, puts the wheels on the main layer.
    bool Start() override;
    void Update() override;
    void Draw() override;
    bool CheckEnd() override { return false; }
    // The first frame of play: the first ingredient.
    void OnPlayStart();
    // Ends the tutorial round (reminders take over) and resets the game.
    void FinishTutorial();
    void TutorialEvent(int event, Core::Entity* entity);
    void Reset() { ResetGame(); }
    const char* GetStatsScript() const { return kStatsScript; }
    // Stores the reward in the game's progress record and saves it as the
    // current player's.
    void ApplyRewards(int result, float* best);
    int GetResult() const { return 5; }

    // ---- for the mixer's objects
    // A wheel is complete: the band fills a bottle; nothing without a band.
    void ProduceBottle();
    void TriggerReminder(int event);
    // The first right slot of the tutorial: it ends kTutorialEndDelay later.
    void StartTutorialEndClock();
    // Given amounts and bottles back to 0, new colours on every wheel.
    void ResetGame();
    // Rebuilds the dispenser's glow after a display restore.
    void RefreshDispenserGlow();

    // The record's part of ApplyRewards.
    void ApplyRewardsTo(Tovereld2::GameUserData& record, int minigameIndex, int result, float* best);

    // ---- script functions
    void WhiteIngredient(TLuaTable* table);

    // ---- MixerHost
    std::shared_ptr<TTexture> GetMixerTexture(const TString& name) const override;
    std::shared_ptr<TTexture> GetMixerGlow(const std::shared_ptr<TTexture>& source, uint8_t size,
                                           const TVec4& colour, float strength, uint8_t passes) override;
    ColorTable& GetColours() override { return mColours; }
    MersenneTwister& GetRandom() override;
    void AddToMainLayer(Core::Entity* entity) override { AddEntity(entity); }

    // ---- state
    WheelSet& GetWheels() { return mWheels; }
    const ConveyorSettings& GetConveyorSettings() const { return mConveyor; }
    const MixerRewards& GetRewards() const { return mRewards; }
    uint32_t GetChocolateGiven() const { return mRewards.chocolateGiven; }
    uint32_t GetAloeGiven() const { return mRewards.aloeGiven; }
    uint32_t GetButterGiven() const { return mRewards.butterGiven; }
    uint32_t GetProduced() const { return mProduced; }
    float GetTreatmentMultiplier() const { return mTreatmentMultiplier; }
    Core::ScoreCounter& GetScoreCounter() { return mScore; }
    Tovereld2::ReminderManager* GetReminders() const { return mReminders.get(); }
    Core::TutorialGuide* GetTutorial() const { return mTutorial.get(); }
    TClock* GetTutorialEndClock() const { return mTutorialEndClock.get(); }
    Core::Entity* GetPipes() const { return mPipes; }
    bool HasBand() const { return mBand != nullptr; }

private:
    void PublishScriptFunctions();
    void CreateReminders();
    void ReadConveyorBelt();
    void ReadPipes();
    void ShowTutorialComplete();
    // The dispenser's hand-out and drop; nothing without a dispenser.
    void HandOutIngredient();
    void DropIngredient();

    IngredientDispenser* mDispenser = nullptr;
    WheelSet mWheels;
    ColorTable mColours;
    Band* mBand = nullptr;
    ConveyorSettings mConveyor;
    MixerRewards mRewards;
    float mTreatmentMultiplier = 1.0f;
    uint32_t mProduced = 0;
    std::unique_ptr<Tovereld2::ReminderManager> mReminders;
    std::unique_ptr<Core::TutorialGuide> mTutorial;
    bool mFirstTutorialFrame = true;
    std::unique_ptr<TClock> mTutorialEndClock;
    Core::Entity* mPipes = nullptr;  // owned by the main layer
    MixerRefreshTask* mRefreshTask = nullptr;
    bool mOwnsRefreshTask = false;
    Core::ScoreCounter mScore{this};
    MersenneTwister mRandom;
    // Last, so the script functions stop working before anything else goes.
    std::unique_ptr<TLuaBindings> mBindings;
};

}  // namespace QVR::MixerMinigame
