#pragma once
// Station configuration: "level/stationconfiguration.lua" hands the level one
// table with a sub-table per station class; each class's three static
// setters (base values, upgrade values, eco values) take what it holds.
// Station classes enter their setters here from static initialisers, by
// class name; the reader calls them in a fixed class order.

#include <cstdint>
#include <map>

#include "base/TMath.h"
#include "base/TString.h"

class TLuaTable;

namespace QVR::Tovereld2 {

struct StationConfigurationSetters {
    void (*setBaseConfiguration)(uint16_t workingTime, float price, int32_t patienceIncrement, uint16_t setupTime,
                                 uint16_t capacity, float relaxationFactor, uint16_t greenPoints,
                                 const TVec3& workingOverlayDisp, const TVec3& greenPointsDisp,
                                 float patienceUpkeepIncrement) = nullptr;
    // index 0 configures upgrade level 2, index 1 level 3.
    void (*setUpgradeValues)(uint32_t index, float workingTimeFactor, float priceFactor, float relaxatingFactor,
                             int32_t patienceIncrement, int32_t capacityIncrement, int32_t greenPointsIncrement,
                             float patienceUpkeepIncrement) = nullptr;
    void (*setEcoValues)(uint32_t index, float workingTimeFactor, int32_t greenPointsIncrement,
                         float patienceUpkeepIncrement) = nullptr;
    // The stone massage's pot container, set before its other setters.
    void (*setPotContainerPosition)(const TVec3& position) = nullptr;
};

class StationConfigurationTable {
public:
    // The classes read, in reading order.
    static constexpr const char* kClasses[] = {
        "StationCashRegister", "StationChangingRoomIn", "StationChangingRoomOut", "StationFoodTable",
        "StationIncense",      "StationJacuzzi",        "StationMassageTable",    "StationRadio",
        "StationShiatsuMat",   "StationShower",         "StationTreatmentChair",  "StationTreatmentTable",
        "StationTanningBed",   "StationStoneMassage",   "StationAngelCaller",
    };

    static StationConfigurationTable& Instance();

    // False, and nothing changes, when the name is taken.
    bool Register(const TString& className, const StationConfigurationSetters& setters);
    // Null for a class that entered nothing.
    const StationConfigurationSetters* Find(const TString& className) const;
    // Tests take their fakes out again.
    void Unregister(const TString& className);

    // Hands every present class table to its setters.
    void Read(TLuaTable& configuration) const;

private:
    std::map<TString, StationConfigurationSetters> mSetters;
};

// Enters a class's setters from a static initialiser:
//   static StationConfigurationRegistration reg("StationJacuzzi", {&SetBase, &SetUpgrade, &SetEco});
struct StationConfigurationRegistration {
    StationConfigurationRegistration(const char* className, const StationConfigurationSetters& setters) {
        StationConfigurationTable::Instance().Register(className, setters);
    }
};

}  // namespace QVR::Tovereld2
