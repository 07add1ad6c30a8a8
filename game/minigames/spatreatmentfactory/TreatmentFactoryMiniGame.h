#pragma once
// The treatment factory activity: counts the treatments its baskets produce,
// turns them into the game's result, statistics and stock rewards, reads the
// stock tray's area, publishes the level scripts' functions and runs the
// frame's physics work. The activity framework it plugs into supplies the
// layers, assets, random numbers, score, score factor and tutorial through
// the virtual operations.

#include <cstdint>
#include <memory>

#include "base/TString.h"
#include "game/minigames/spatreatmentfactory/FactoryHost.h"
#include "script/TLuaBinding.h"

class TSound;

namespace QVR::SpaTreatmentFactory {

class TreatmentFactoryMiniGame : public FactoryHost {
public:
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

    // The stock tray, whole pixels; x2 and y2 lie outside.
    struct PieceArea {
        int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        bool Contains(float x, float y) const;
    };

    // Publishes the script functions, bound to this activity until it is
    // deleted.
    TreatmentFactoryMiniGame();
    ~TreatmentFactoryMiniGame() override;

    // ---- from the activity framework
    // The game's score counter (completed baskets) and its score factor.
    virtual float GetScore() const { return 0.0f; }
    virtual float GetScoreFactor() const { return 1.0f; }
    // A tutorial runs; its events go to the tutorial manager.
    virtual bool IsTutorialRunning() const { return false; }
    virtual void TutorialEvent(int /*event*/) {}
    // From the activity's assets; null when it has none of that name.
    virtual std::shared_ptr<TSound> GetSound(const TString& /*name*/) const { return nullptr; }

    // ---- activity operations
    // Reads the global "piecearea" table.
    void Start();
    // The world when missing, then the fans' hum, looped.
    void OnPlayStart();
    // After the entities' own updates: the step and its contact processing.
    void Update();
    // Counts, contacts and ingredients back to the start of a game.
    void Reset();
    const char* GetStatsScript() const { return "wndtreatmentfactorystats.lua"; }
    const char* GetReminderKey() const { return "reminder_finish_tutorial_treatments"; }
    // 5 once any treatment was produced, else 1.
    int GetResult() const;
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
    void CountTreatment(int treatment);
    // A basket left the screen: the generators stop and what is still in
    // play falls through everything.
    void ClearField();
    const PieceArea& GetPieceArea() const { return mPieceArea; }
    void OnHoleFilled() override;

    // ---- script functions
    void SetTutorialShadowTexture(const char* name);
    const std::shared_ptr<TTexture>& GetShadowTexture() const { return mShadowTexture; }

private:
    float ScaledCount(int treatment) const;
    void PublishScriptFunctions();

    uint32_t mCounts[kTreatmentCount] = {0, 0, 0};
    PieceArea mPieceArea;
    std::shared_ptr<TSound> mVentilatorSound;
    std::shared_ptr<TTexture> mShadowTexture;
    TLuaBindings mBindings;
};

}  // namespace QVR::SpaTreatmentFactory
