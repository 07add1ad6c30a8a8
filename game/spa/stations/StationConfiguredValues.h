#pragma once
// The value getters of a kind configured by one table of
// "level/stationconfiguration.lua", for use inside the kind's class body:
//     QVR_STATION_CONFIGURED_VALUES("StationShower")

#include <memory>

#include "base/TMath.h"
#include "game/spa/stations/StationKindConfig.h"

class TSprite;

namespace QVR::Tovereld2 {

// The shared configuration of the table; an all-zero one for a name that is
// no configuration table.
inline const StationKindConfig& ConfigurationOf(const char* table) {
    static const StationKindConfig none(0u, 0, 0);
    const StationKindConfig* config = StationKindConfig::ForTable(table);
    return config ? *config : none;
}

class Station;
// The hotspot at the middle of the picture's foot (width / 2, height).
void SetFootHotspot(Station& station);
// The kind's "shadow" picture behind the station's own, moved by `at`; null
// when the kind has none.
std::shared_ptr<TSprite> AddShadowSprite(Station& station, const TVec2& at);

}  // namespace QVR::Tovereld2

#define QVR_STATION_CONFIGURED_VALUES(TABLE)                                                                      \
    QVR_STATION_CONFIGURED_VALUES_EXCEPT_PRICE(TABLE)                                                              \
    float GetBasePrice() override { return ::QVR::Tovereld2::ConfigurationOf(TABLE).GetBasePrice(); }

// The same for a kind that computes its price itself.
#define QVR_STATION_CONFIGURED_VALUES_EXCEPT_PRICE(TABLE)                                                         \
    QVR_STATION_CONFIGURED_VALUES_EXCEPT_PRICE_AND_CAPACITY(TABLE)                                                 \
    int GetBaseCapacity() override { return ::QVR::Tovereld2::ConfigurationOf(TABLE).GetBaseCapacity(); }

// And for one that computes its capacity too.
#define QVR_STATION_CONFIGURED_VALUES_EXCEPT_PRICE_AND_CAPACITY(TABLE)                                            \
    uint16_t GetBaseWorkingTime() override { return ::QVR::Tovereld2::ConfigurationOf(TABLE).GetBaseWorkingTime(); } \
    uint16_t GetBaseSetupTime() override { return ::QVR::Tovereld2::ConfigurationOf(TABLE).GetBaseSetupTime(); }     \
    float GetBaseRelaxationFactor() override {                                                                     \
        return ::QVR::Tovereld2::ConfigurationOf(TABLE).GetBaseRelaxationFactor();                                 \
    }                                                                                                              \
    int32_t GetBasePatienceIncrement() override {                                                                  \
        return ::QVR::Tovereld2::ConfigurationOf(TABLE).GetBasePatienceIncrement();                                \
    }                                                                                                              \
    uint16_t GetBaseGreenPoints() override { return ::QVR::Tovereld2::ConfigurationOf(TABLE).GetBaseGreenPoints(); } \
    const ::QVR::Tovereld2::StationUpgradeRecord* GetUpgradeRecord(uint32_t index) override {                      \
        return ::QVR::Tovereld2::ConfigurationOf(TABLE).GetUpgradeRecord(index);                                   \
    }                                                                                                              \
    TVec3 GetWorkingOverlayDisp() override { return ::QVR::Tovereld2::ConfigurationOf(TABLE).GetWorkingOverlayDisp(); } \
    TVec3 GetGreenPointsDisp() override { return ::QVR::Tovereld2::ConfigurationOf(TABLE).GetGreenPointsDisp(); }
