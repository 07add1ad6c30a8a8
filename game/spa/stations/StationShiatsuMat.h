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

struct GameUserData;

class StationShiatsuMat : public Station {
    QVR_GAME_CLASS(StationShiatsuMat, Station)

    static constexpr const char* kConfigTable = "StationShiatsuMat";
    // The floor's mat: the upgrade catalogue sells its upgrades under this
    // name, and the levels place it as the basic mat.
    static constexpr const char* kFloorMat = "shiatsumat1";

    explicit StationShiatsuMat(StationHost* host);

    // What a mat at that upgrade level charges under that configuration
    // with that meditation bonus; the mat on the floor charges by it.
    static float PriceFor(const StationKindConfig& config, int level, int meditationBonus);
    // What the player's mat will charge on the floor: the record's bonus,
    // the upgrade the record bought for the floor's mat, the configuration
    // as the configuration script gives it (the price is the bonus alone
    // when the script gives none).
    static float PlayersPrice(const GameUserData& record);

    int GetKind() const override { return kShiatsuMat; }
    const char* GetTypeName() const override { return "shiatsumat"; }
    bool NeedsWorker() override { return true; }
    bool HasPostWork() override { return true; }
    bool WorkerServes() override { return false; }
    bool StartsWithWorkerPresent() override { return true; }
    // The heroine's shiatsu gear; staff have none.
    float GetWorkerBonus() override;
    QVR_STATION_CONFIGURED_VALUES_EXCEPT_PRICE(kConfigTable)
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
