#pragma once
// Where arriving customers sit down. It never works and the heroine is never
// sent to it.

#include <memory>

#include "game/spa/stations/Station.h"

class TLuaTable;

namespace QVR::Tovereld2 {

class StationWaitingChair : public Station {
    QVR_GAME_CLASS(StationWaitingChair, Station)

    explicit StationWaitingChair(StationHost* host);

    bool OnMouseDownOwn(const TPoint&) override { return false; }

    int GetKind() const override { return kWaitingChair; }
    const char* GetTypeName() const override { return "waitingchair"; }
    bool AcceptsVeza() override { return false; }
    bool StartsOnCustomerArrival() override { return false; }
    // Nor when a worker comes.
    bool WorksOnWorkerArrival() override { return false; }
    // Plays the sitting sound once.
    void OnCustomerArrived() override;

    static void CreateFromScript(TLuaTable* description);

private:
    std::shared_ptr<TSprite> mShadow;
};

}  // namespace QVR::Tovereld2
