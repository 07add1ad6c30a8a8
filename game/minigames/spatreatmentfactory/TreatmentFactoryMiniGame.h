#pragma once
// The treatment factory activity: counts the treatments its baskets produce,
// turns them into the game's result, statistics and stock rewards, reads the
// stock tray's area, publishes the level scripts' functions, runs the
// frame's physics work and the tutorial. The minigame base supplies the
// layers, assets, score, score factor, clock and tutorial; the game object
// the random numbers.

#include <cstdint>
#include <memory>
#include <vector>

#include "base/TString.h"
#include "game/core/activities/BaseMiniGame.h"
#include "game/minigames/spatreatmentfactory/FactoryHost.h"
#include "script/TLuaBinding.h"

class TSound;

namespace QVR::SpaTreatmentFactory {

class TreatmentFactoryMiniGame : public Core::BaseMiniGame, public FactoryHost {
    QVR_GAME_CLASS(TreatmentFactoryMiniGame, Core::BaseMiniGame)

    static constexpr const char* kClassName = "TreatmentFactoryMiniGame";
    static constexpr const char* kVentilatorSound = "audio/sfx/treatmentfactory/factory_ventilators.ogg";
    static constexpr uint32_t kStockCap = 99;
    static constexpr int kTreatmentCount = 3;  // 0 chocolate, 1 butter, 2 aloe

    // Where the factory's entries lie in the progress record.
    static constexpr int kRecordSize = 948;
    static constexpr int kBestScoreOffset = 440;  // float per minigame slot
    static constexpr int kBestScoreSlots = 3;
    static constexpr int kStockOffset = 452;    // uint32 per treatment
    static constexpr int kNewFlagOffset = 468;  // int32 per treatment

    // The tutorial's events.
    enum TutorialEvents : int {
        kEventBasketParked = 64,
        kEventHoleFilled1 = 65,
        kEventHoleFilled2 = 66,
        kEventFirstBeltPlaced = 67,
        kEventStockTaken1 = 68,
        kEventStockTaken2 = 69,
        kEventStockTaken3 = 70,
        kEventStockTaken4 = 71,
        kEventStockRefused = 72,
        kEventBeltOnTarget = 73,
        kEventBasketCompleted = 74,
    };
    static constexpr uint32_t kBlinkMs = 500;

    // Publishes the script functions, bound to this activity until it is
    // deleted.
    TreatmentFactoryMiniGame();
    ~TreatmentFactoryMiniGame() override;
    static Core::BaseActivity* Create();

    // ---- what the factory's objects find in the activity
    void AddEntity(Core::Entity* entity) override;
    void RemoveEntity(Core::Entity* entity) override;
    std::shared_ptr<TTexture> GetTexture(const TString& name) const override;
    std::shared_ptr<TSound> GetSound(const TString& name) const override;
    double RandomUnit() override;
    bool IsTutorialRunning() const override;
    using BaseMiniGame::TutorialEvent;
    void TutorialEvent(int event) override;
    // The game's score counter (completed baskets).
    virtual float GetScore() const;
    virtual void AddScore(float points);
    // The tutorial ends at once (no end delay).
    virtual void EndTutorialNow();

    // ---- activity operations
    // The base's start, the stock tray's area from the global "piecearea",
    // the sub-background among the factory's objects.
    bool Start() override;
    void Update() override;
    void ReadLevelTable(TLuaTable* table, TLuaTable* subTable, int sublevel) override;
    // The base's drawing, then the texts of "CreateBasket".
    void Draw() override;
    // The world when missing, the baskets on their way, then the fans' hum,
    // looped.
    void OnPlayStart() override;
    // After the entities' own updates: the hint's blink, the step and its
    // contact processing, the score of completed baskets, the basket line.
    void UpdateFactory();
    // The stock tray from the global "piecearea".
    void ReadPieceArea();
    // The sublevel table's tutorial keys, when "tutorial" is true.
    void ReadTutorialTable(TLuaTable* sublevel);
    // Baskets ask for 15 of each, stocks wait, baskets park at the
    // tutorial's x.
    void RestartAfterTutorial() override;
    void OnTutorialStart() { RestartAfterTutorial(); }
    // The shadow and the hint go, then the base ends the tutorial.
    void FinishTutorial() override;
    // Counts, contacts, ingredients, pieces and belts back to the start of a
    // game.
    void Reset() override;
    TString GetStatsScript() override { return "wndtreatmentfactorystats.lua"; }
    TString GetReminderKey() override { return "reminder_finish_tutorial_treatments"; }
    // 5 once any treatment was produced, else 1.
    int GetResult() override;
    // On the game object's progress record, at the factory's place in the
    // list of minigames.
    void ApplyRewards(int result, float* best) override;
    // best: the stored best score before this game. The record is the
    // kRecordSize-byte progress record; minigameIndex the factory's place in
    // the list of minigames. Quiets the fans, updates the record, saves it as
    // the current player's and lets go of the dragged entity.
    void ApplyRewards(int result, float* best, uint8_t* record, int minigameIndex);
    // The record's part: the best score (a place without a best-score slot
    // stores none), the stocks (capped) and the new-treatment flags.
    void ApplyRewardsToRecord(int result, float* best, uint8_t* record, int minigameIndex) const;

    // ---- statistics: the count times the score factor, at least 1 when
    // anything was produced
    float GetChocolateCount() const { return ScaledCount(0); }
    float GetButterCount() const { return ScaledCount(1); }
    float GetAloeCount() const { return ScaledCount(2); }
    int32_t GetBasketsFilled() const;
    uint32_t GetTreatmentCount(int treatment) const;

    // ---- for the factory's objects
    // One more treatment of that number (0-2).
    void CountTreatment(int treatment) override;
    void OnHoleFilled() override;
    void OnBasketCompleted() override;
    void OnStockTaken() override;
    bool IsBeltOnTarget(int x, int y) override;
    void OnBeltPlacedOnTarget() override;

    // ---- tutorial state
    int GetTutorialStep() const { return mTutorialStep; }
    const std::vector<TVec3>& GetBeltTargets() const { return mBeltTargets; }
    int GetFirstBasketFinalX() const { return mFirstBasketFinalX; }
    int GetPositionTolerance() const { return mPositionTolerance; }
    Core::Entity* GetHintEntity() const { return mHintEntity; }
    Core::Entity* GetShadowEntity() const { return mShadowEntity; }

    // ---- script functions
    void SetTutorialShadowTexture(const char* name);
    const std::shared_ptr<TTexture>& GetShadowTexture() const { return mShadowTexture; }

private:
    float ScaledCount(int treatment) const;
    void PublishScriptFunctions();
    void StartHint(Core::Entity* entity);
    void StopHint();
    void RemoveShadow();
    // Belt stock i, or null (logged) when the level has too few.
    ConveyorBeltGenerator* TutorialStock(int i) const;

    uint32_t mCounts[kTreatmentCount] = {0, 0, 0};
    int mFirstBasketFinalX = 0;
    int mPositionTolerance = 0;
    std::vector<TVec3> mBeltTargets;
    int mTutorialStep = 0;
    Core::Entity* mHintEntity = nullptr;
    uint32_t mNextBlinkMs = 0;
    Core::Entity* mShadowEntity = nullptr;
    std::shared_ptr<TSound> mVentilatorSound;
    std::shared_ptr<TTexture> mShadowTexture;
    TLuaBindings mBindings;
};

}  // namespace QVR::SpaTreatmentFactory
