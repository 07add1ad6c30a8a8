#pragma once
// The register where customers pay, served by a worker, and the five queue
// places in front of it. The register makes and places its slots and moves
// the queue forward with message 9: a slot tells the register that a
// customer arrived, the register tells customers where to go next.
//
// The number of slots in use is the register's capacity, kept within 1..5;
// only slots 0 to 3 get a position from "customerNodes".

#include <memory>

#include "game/spa/stations/Station.h"
#include "game/spa/stations/StationConfiguredValues.h"

class TLuaTable;

namespace QVR::Tovereld2 {

class StationCashRegister;

class StationCashRegisterSlot : public Station {
    QVR_GAME_CLASS(StationCashRegisterSlot, Station)

    // A slot without a register is a free-standing place.
    StationCashRegisterSlot(StationHost* host, StationCashRegister* reg);

    int GetKind() const override { return kCashRegisterSlot; }
    const char* GetTypeName() const override { return "cashregisterslot"; }
    bool AcceptsVeza() override { return false; }
    bool StartsOnCustomerArrival() override { return false; }
    // An arriving customer (ready) is announced to the register with 9.
    void SetCustomer(StationCustomer* customer, bool ready) override;

    StationCashRegister* GetRegister() const { return mRegister; }

    static void CreateFromScript(TLuaTable* description);

private:
    StationCashRegister* mRegister;
};

class StationCashRegister : public Station {
    QVR_GAME_CLASS(StationCashRegister, Station)

    static constexpr int kSlots = 5;
    // Slots that get a position from "customerNodes".
    static constexpr int kPlacedSlots = 4;

    explicit StationCashRegister(StationHost* host);
    ~StationCashRegister() override;

    // 9 moves the queue; 1 and 8 end the attention pulse first.
    bool HandleMessage(const Core::EntityMessage& message) override;
    // The station keys, then "customerNodes" (up to five node indices).
    void ReadDescription(TLuaTable* description) override;
    // Refused while the attention pulse plays.
    bool AcceptsDragged() override;
    // In the tutorial of level 1, sublevel 0 the press waits until the
    // player has clicked the register's customer.
    bool OnMouseDownOwn(const TPoint& point) override;

    bool IsFree() override;
    // Only a customer is set; the payment's end clears it.
    void SetCustomer(StationCustomer* customer, bool ready) override;
    Station* GetQueueTarget() override;
    bool IsDisturbed() override;
    TVec3 GetCustomerPosition() override;
    bool WorkerServes() override { return true; }
    bool NeedsWorker() override { return true; }
    bool HasNextCustomer() override;
    QVR_STATION_CONFIGURED_VALUES_EXCEPT_PRICE_AND_CAPACITY("StationCashRegister")
    float GetBasePrice() override { return ConfigurationOf("StationCashRegister").GetBasePrice(); }
    // One place less than configured: the register itself is the first.
    int GetBaseCapacity() override { return ConfigurationOf("StationCashRegister").GetBaseCapacity() - 1; }
    void StopWork() override;
    void OnIdle() override;
    void ShowWorkingOverlay() override {}
    void OnCustomerArrived() override;
    int GetKind() const override { return kCashRegister; }
    const char* GetTypeName() const override { return "cashregister"; }
    TString GetWorkingSoundName() override { return "core_cash_register"; }
    void RebuildSprite() override;

    // A customer leaves the outgoing changing room to pay: with the queue
    // full the register pulses (when idle and unattended).
    void RefreshAttention();

    // Slots in use: the capacity within 1..5.
    int GetSlotCount();
    StationCashRegisterSlot* GetSlot(int index) const;
    int GetCustomerNode(int index) const;
    std::shared_ptr<TSprite> GetAttentionSprite() const { return mAttention; }

    static void CreateFromScript(TLuaTable* description);

private:
    // On 9 from a slot: its customer moves one place on when it can.
    void OnSlotTaken(void* sender);
    // Every customer of the queue moves one place on.
    void MoveQueueUp();
    void StopAttention();

    int mCustomerNodes[kSlots] = {0, 0, 0, 0, 0};
    StationCashRegisterSlot* mSlots[kSlots] = {};
    bool mOwnsSlots = false;
    std::shared_ptr<TSprite> mAttention;
    std::shared_ptr<TSprite> mShadow;
    int mLoggedCapacity = 1;
};

}  // namespace QVR::Tovereld2
