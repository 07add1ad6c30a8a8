#pragma once
// The mixer minigame: wheels turn with slots that want mixed colours; a
// full wheel makes a bottle, which scores and at the end becomes chocolate,
// aloe and butter treatments in the spa's stock. The sublevel either runs a
// tutorial round first or has reminders watch the player.
//
// The tutorial round is the one the minigame base makes from the sublevel's
// "tutorial" key: the mixer shares it rather than opening a second pop-up,
// and ends it itself 4.5 s after the first right slot.

#include <cstdint>
#include <memory>

#include "base/MersenneTwister.h"
#include "base/TString.h"
#include "game/core/activities/BaseMiniGame.h"
#include "game/minigames/mixerminigame/ColorTable.h"
#include "game/minigames/mixerminigame/ConveyorSettings.h"
#include "game/minigames/mixerminigame/MixerHost.h"
#include "game/minigames/mixerminigame/MixerRewards.h"
#include "game/minigames/mixerminigame/WheelSet.h"

class TClock;
class TLuaBindings;

namespace QVR::Tovereld2 {
class ReminderManager;
struct GameUserData;
}  // namespace QVR::Tovereld2

namespace QVR::MixerMinigame {

class Band;
class IngredientDispenser;
class MixerRefreshTask;
struct MixingTool;

class Mixer : public Core::BaseMiniGame, public MixerHost {
public:
    static constexpr const char* kFactoryName = "Mixer";
    static constexpr const char* kStatsScript = "wndmixerstats.lua";
    static constexpr const char* kTutorialEndScript = "tutorialend.lua";
    static constexpr const char* kTutorialCompleteLabel = "reminder_mixer_8";
    static constexpr uint32_t kTutorialEndDelay = 4500;  // ms

    static Core::BaseActivity* Create();

    // Publishes "CreateWheel", "WhiteIngredient" and "FinishTutorial" and
    // registers the display-restore task.
    Mixer();
    ~Mixer() override;

    // ---- activity operations
    // "treatmentMultiplier"; without a tutorial round, reminders.
    void ReadLevelTable(TLuaTable* table, TLuaTable* subTable, int sublevel) override;
    // Runs the scripts, reads the globals, puts the wheels on the main layer.
    bool Start() override;
    void Update() override;
    // The first frame of play: the first ingredient.
    void OnPlayStart() override;
    // Ends the tutorial round (reminders take over) and resets the game.
    void FinishTutorial() override;
    void Reset() override { ResetGame(); }
    TString GetStatsScript() override { return kStatsScript; }
    // Stores the reward in the game's progress record and saves it as the
    // current player's.
    void ApplyRewards(int result, float* best) override;
    int GetResult() override { return kResultSuccess; }

    // ---- for the mixer's objects (MixerHost)
    // A wheel is complete: the band fills a bottle; nothing without a band.
    void ProduceBottle() override;
    void TriggerReminder(Tovereld2::ReminderEvent event) override;
    // The first right slot of the tutorial: it ends kTutorialEndDelay later.
    void StartTutorialEndClock() override;
    void TutorialEvent(int event, Core::Entity* parameter) override { BaseMiniGame::TutorialEvent(event, parameter); }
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
    std::shared_ptr<TSound> GetMixerSound(const TString& name) const override;
    void RemoveFromMixer(Core::Entity* entity) override { RemoveEntity(entity); }
    void RemoveMixerParticles(TLuaParticleSystem* system) override { RemoveFrontParticleSystem(system); }
    WheelSet& GetWheelSet() override { return mWheels; }
    int GetHighestLevel() const override;

    // ---- state
    WheelSet& GetWheels() { return mWheels; }
    const ConveyorSettings& GetConveyorSettings() const { return mConveyor; }
    const MixerRewards& GetRewards() const { return mRewards; }
    uint32_t GetChocolateGiven() const { return mRewards.chocolateGiven; }
    uint32_t GetAloeGiven() const { return mRewards.aloeGiven; }
    uint32_t GetButterGiven() const { return mRewards.butterGiven; }
    uint32_t GetProduced() const { return mProduced; }
    float GetTreatmentMultiplier() const { return mTreatmentMultiplier; }
    Tovereld2::ReminderManager* GetReminders() const { return mReminders.get(); }
    TClock* GetTutorialEndClock() const { return mTutorialEndClock.get(); }
    Core::Entity* GetPipes() const { return mPipes; }
    bool HasBand() const { return mBand != nullptr; }
    Band* GetBand() const { return mBand; }
    IngredientDispenser* GetDispenser() const { return mDispenser; }
    MixingTool* GetMixingTool() const { return mMixingTool.get(); }

private:
    void PublishScriptFunctions();
    void CreateReminders();
    void ReadMixingTool();
    void ReadDispenser();
    void ReadConveyorBelt();
    void ReadPipes();
    void ShowTutorialComplete();
    // The dispenser's hand-out and drop; nothing without a dispenser.
    void HandOutIngredient();
    void DropIngredient();

    std::unique_ptr<MixingTool> mMixingTool;
    IngredientDispenser* mDispenser = nullptr;  // owned by the main layer
    WheelSet mWheels;
    ColorTable mColours;
    Band* mBand = nullptr;  // owned by the main layer
    ConveyorSettings mConveyor;
    MixerRewards mRewards;
    float mTreatmentMultiplier = 1.0f;
    uint32_t mProduced = 0;
    std::unique_ptr<Tovereld2::ReminderManager> mReminders;
    bool mFirstTutorialFrame = true;
    std::unique_ptr<TClock> mTutorialEndClock;
    Core::Entity* mPipes = nullptr;  // owned by the main layer
    MixerRefreshTask* mRefreshTask = nullptr;
    bool mOwnsRefreshTask = false;
    MersenneTwister mRandom;
    // Last, so the script functions stop working before anything else goes.
    std::unique_ptr<TLuaBindings> mBindings;
};

}  // namespace QVR::MixerMinigame
