#pragma once
// A placeholder station the level keeps as its rest room: a customer that
// arrives is kept, but no service ever starts.

#include "game/spa/stations/Station.h"

class TLuaTable;

namespace QVR::Tovereld2 {

class StationRestRoom : public Station {
    QVR_GAME_CLASS(StationRestRoom, Station)

    static constexpr const char* kPicture = "test/restroom";

    explicit StationRestRoom(StationHost* host);

    int GetKind() const override { return kRestRoom; }
    const char* GetTypeName() const override { return "restroom"; }
    bool StartsOnCustomerArrival() override { return false; }
    // Nor when a worker comes.
    bool WorksOnWorkerArrival() override { return false; }

    static void CreateFromScript(TLuaTable* description);
};

}  // namespace QVR::Tovereld2
