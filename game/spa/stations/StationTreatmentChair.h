#pragma once
// The treatment chair: a plain station the worker serves once worker and
// customer are both there; no item, no game, no gear bonus.

#include "game/spa/stations/Station.h"
#include "game/spa/stations/StationConfiguredValues.h"

class TLuaTable;

namespace QVR::Tovereld2 {

class StationTreatmentChair : public Station {
    QVR_GAME_CLASS(StationTreatmentChair, Station)

    explicit StationTreatmentChair(StationHost* host);

    int GetKind() const override { return kTreatmentChair; }
    const char* GetTypeName() const override { return "treatmentchair"; }
    bool HasPostWork() override { return true; }
    bool WorkerServes() override { return true; }
    bool NeedsWorker() override { return true; }
    QVR_STATION_CONFIGURED_VALUES("StationTreatmentChair")
    TString GetWorkingSoundName() override { return "core_chair_treatment"; }

    static void CreateFromScript(TLuaTable* description);
};

}  // namespace QVR::Tovereld2
