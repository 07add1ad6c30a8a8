#pragma once
// The massage table: the heroine's massage is played as a game of rounds
// whose mean distance makes the work shorter, normal or longer; a hired
// massage helper serves every table instead, without a game.

#include <memory>

#include "base/TString.h"
#include "game/spa/stations/Station.h"
#include "game/spa/stations/StationConfiguredValues.h"

class TLuaTable;

namespace QVR::Tovereld2 {

class StationMassageTable : public Station {
    QVR_GAME_CLASS(StationMassageTable, Station)

    // Mean distances (pixels) up to these are good, then normal; beyond, bad.
    static constexpr float kGoodDistance = 8.0f;
    static constexpr float kNormalDistance = 40.0f;

    explicit StationMassageTable(StationHost* host);

    int GetKind() const override { return kMassageTable; }
    const char* GetTypeName() const override { return "massagetable"; }
    // Refused while the level has a massage helper.
    bool AcceptsVeza() override;
    bool HasPostWork() override { return true; }
    bool WorkerServes() override { return true; }
    bool NeedsWorker() override { return true; }
    // From the level's current massage game: 0.85, 1.0 or 1.15 (and the
    // result label); 1.0 without one.
    float GetWorkingTimeFactor() override;
    QVR_STATION_CONFIGURED_VALUES("StationMassageTable")
    void StartWorkTimer(uint32_t duration) override;
    TString GetWorkingSoundName() override { return "core_massage"; }
    // The heroine's massage is a game; the helper's is not.
    StationMinigameActivity* CreateMinigameFor(Customer* customer) override;
    // Calls the massage helper here.
    void OnCustomerArrived() override;
    void OnCalled() override;

    // A massage game for the customer at the table.
    static StationMinigameActivity* CreateMinigame(Customer* customer, Station* station);
    static void CreateFromScript(TLuaTable* description);
    // The factor and label of a mean distance (NaN is bad).
    static float FactorForDistance(float distance, TString* label);

    TString GetResultLabel() const { return mResultLabel; }

private:
    TString mResultLabel;
    std::shared_ptr<TSprite> mShadow;
};

}  // namespace QVR::Tovereld2
