#pragma once
// The incoming changing room: a customer changes into a robe on arrival,
// behind a door that closes over it. Each visit uses a robe; an empty room
// waits until the janitor (never the heroine) restocks it to its capacity.

#include <memory>

#include "game/spa/stations/Station.h"
#include "game/spa/stations/StationConfiguredValues.h"

class TLuaTable;

namespace QVR::Tovereld2 {

class StationChangingRoomIn : public Station {
    QVR_GAME_CLASS(StationChangingRoomIn, Station)

    explicit StationChangingRoomIn(StationHost* host);

    // Refused while the room calls for robes.
    bool AcceptsDragged() override;
    // Sends the janitor to an empty room.
    bool OnMouseDownOwn(const TPoint& point) override;
    // A press anywhere in its bounds calls the janitor.
    int GetPressThreshold() const override { return -1; }
    // Robes back at capacity.
    bool SetUpgradeState(int state) override;

    int GetKind() const override { return kChangingRoomIn; }
    const char* GetTypeName() const override { return "changingroomin"; }
    bool AcceptsVeza() override { return mRobes <= 0 && !GetWorker() && !GetCustomer(); }
    bool NeedsWorker() override { return true; }
    bool HasPostWork() override { return true; }
    bool NeedsSetupAfterWork() override { return mRobes <= 0; }
    int GetSupply() override { return mRobes; }
    QVR_STATION_CONFIGURED_VALUES("StationChangingRoomIn")
    TString GetWorkingSoundName() override { return "core_changing_clothes"; }
    TString GetSpriteVariant() override { return mDoorVariant; }
    void StopWork() override;
    void StopSetup() override;
    void OnIdle() override;
    void OnWaitingSetup() override;
    void ShowWorkingOverlay() override;
    void OnCustomerArrived() override;
    void Reset() override;
    void RebuildSprite() override;

    // A customer wants the empty room: it pulses and calls the janitor.
    void PlayNeedsSetupEffect();

    int GetRobes() const { return mRobes; }
    // A mole threw the robes about: none left, and the room shows it.
    void ThrowRobesAway();
    std::shared_ptr<TSprite> GetDoorSprite() const { return mDoor; }
    std::shared_ptr<TSprite> GetAttentionSprite() const { return mAttention; }

    static void CreateFromScript(TLuaTable* description);

private:
    void RefillRobes();
    void DoorBackToStation();

    int mRobes = 0;
    std::shared_ptr<TSprite> mDoor;
    TString mDoorVariant{"open"};
    std::shared_ptr<TSprite> mAttention;
};

}  // namespace QVR::Tovereld2
