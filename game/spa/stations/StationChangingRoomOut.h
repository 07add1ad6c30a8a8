#pragma once
// The outgoing changing room: a customer changes back before paying, behind
// a door that closes over it while the work runs.

#include <memory>

#include "game/spa/stations/Station.h"
#include "game/spa/stations/StationConfiguredValues.h"

class TLuaTable;

namespace QVR::Tovereld2 {

class StationChangingRoomOut : public Station {
    QVR_GAME_CLASS(StationChangingRoomOut, Station)

    explicit StationChangingRoomOut(StationHost* host);

    int GetKind() const override { return kChangingRoomOut; }
    const char* GetTypeName() const override { return "changingroomout"; }
    bool AcceptsVeza() override { return false; }
    bool NeedsWorker() override { return true; }
    bool HasPostWork() override { return true; }
    QVR_STATION_CONFIGURED_VALUES("StationChangingRoomOut")
    TString GetWorkingSoundName() override { return "core_changing_clothes"; }
    TString GetSpriteVariant() override { return mDoorVariant; }
    void StopWork() override;
    void OnIdle() override;
    // The closed door over the customer; no "Work" overlay.
    void ShowWorkingOverlay() override;
    void OnCustomerArrived() override;
    void RebuildSprite() override;

    std::shared_ptr<TSprite> GetDoorSprite() const { return mDoor; }

    static void CreateFromScript(TLuaTable* description);

private:
    std::shared_ptr<TSprite> mDoor;
    TString mDoorVariant{"open"};
};

}  // namespace QVR::Tovereld2
