#pragma once
// The heroine gives a massage on the mat once she and the customer are both
// there. The customer's figure hides from its arrival to the end of the work
// (the mat's working animation shows it); the price grows with the
// meditation bonus the player has earned.

#include <memory>

#include "game/spa/stations/Station.h"
#include "game/spa/stations/StationConfiguredValues.h"

class TLuaTable;

namespace QVR::Tovereld2 {

class StationShiatsuMat : public Station {
    QVR_GAME_CLASS(StationShiatsuMat, Station)

    explicit StationShiatsuMat(StationHost* host);

    int GetKind() const override { return kShiatsuMat; }
    const char* GetTypeName() const override { return "shiatsumat"; }
    bool NeedsWorker() override { return true; }
    bool HasPostWork() override { return true; }
    bool WorkerServes() override { return false; }
    bool StartsWithWorkerPresent() override { return true; }
    // The heroine's shiatsu gear; staff have none.
    float GetWorkerBonus() override;
    QVR_STATION_CONFIGURED_VALUES_EXCEPT_PRICE("StationShiatsuMat")
    // The meditation bonus plus the configured price.
    float GetBasePrice() override;
    TString GetWorkingSoundName() override { return "core_shiatsu"; }
    void OnCustomerArrived() override;
    void StopWork() override;

    static void CreateFromScript(TLuaTable* description);

private:
    std::shared_ptr<TSprite> mShadow;
};

}  // namespace QVR::Tovereld2
