#pragma once
// The configuration one station kind shares between all its stations: base
// values, two upgrade records (upgrade levels 2 and 3) and two display
// displacements. The level fills it from "level/stationconfiguration.lua"
// through the kind's three setters; stations compute their values from it,
// their upgrade level and their variation.
//
// A kind keeps only some of the values: the setters leave the others at 0,
// so a sum over the records never picks up a value the kind does not use.
// Every configured kind shares the one instance of its table name, which the
// level's reader fills (StationConfigReader.h):
//     const StationUpgradeRecord* StationJacuzzi::GetUpgradeRecord(uint32_t i) {
//         return StationKindConfig::ForTable("StationJacuzzi")->GetUpgradeRecord(i);
//     }

#include <cstdint>

#include "base/TMath.h"

namespace QVR::Tovereld2 {

struct StationUpgradeRecord {
    float workingTimeFactor = 0;
    float relaxatingFactor = 0;
    float priceFactor = 0;
    int32_t patienceIncrement = 0;
    float patienceUpkeepIncrement = 0;
    int32_t capacityIncrement = 0;
    int32_t greenPointsIncrement = 0;
    float ecoWorkingTimeFactor = 0;
    int32_t ecoGreenPointsIncrement = 0;
    float ecoPatienceUpkeepIncrement = 0;
};

class StationKindConfig {
public:
    static constexpr uint32_t kRecordCount = 2;

    // The values a kind keeps; or-ed together.
    enum Keep : uint32_t {
        // base values
        kWorkingTime = 1u << 0,
        kSetupTime = 1u << 1,
        kPrice = 1u << 2,
        kRelaxationFactor = 1u << 3,
        kPatienceIncrement = 1u << 4,
        kGreenPoints = 1u << 5,
        kCapacity = 1u << 6,
        kPatienceUpkeep = 1u << 7,
        kDisplacements = 1u << 8,
        // upgrade records
        kUpWorkingTimeFactor = 1u << 9,
        kUpRelaxatingFactor = 1u << 10,
        kUpPriceFactor = 1u << 11,
        kUpPatienceIncrement = 1u << 12,
        kUpCapacityIncrement = 1u << 13,
        kUpGreenPointsIncrement = 1u << 14,
        kUpPatienceUpkeep = 1u << 15,
        // eco fields of the upgrade records
        kEcoWorkingTimeFactor = 1u << 16,
        kEcoGreenPointsIncrement = 1u << 17,
        kEcoPatienceUpkeep = 1u << 18,
    };

    // What a configured kind keeps, and the working and setup times that
    // hold until the file configures it.
    struct Defaults {
        const char* table;
        uint32_t keeps;
        uint16_t workingTime;
        uint16_t setupTime;
    };
    // The entry of a configuration table name ("StationJacuzzi"), or null.
    static const Defaults* FindDefaults(const char* table);

    // The configuration the kinds of a table share, or null for a name that
    // is no configuration table. Lives for the program.
    static StationKindConfig* ForTable(const char* table);

    // The kind of that table; an unknown name is logged and keeps nothing.
    explicit StationKindConfig(const char* table);
    StationKindConfig(uint32_t keeps, uint16_t defaultWorkingTime, uint16_t defaultSetupTime = 0);

    // ---- the three setters, in the order the level calls them
    void SetBaseConfiguration(uint16_t workingTime, float price, int32_t patienceIncrement, uint16_t setupTime,
                              uint16_t capacity, float relaxationFactor, uint16_t greenPoints,
                              const TVec3& workingOverlayDisp, const TVec3& greenPointsDisp,
                              float patienceUpkeepIncrement);
    // Index 0 or 1; another index is logged and changes nothing.
    void SetUpgradeValues(uint32_t index, float workingTimeFactor, float priceFactor, float relaxatingFactor,
                          int32_t patienceIncrement, int32_t capacityIncrement, int32_t greenPointsIncrement,
                          float patienceUpkeepIncrement);
    void SetEcoValues(uint32_t index, float workingTimeFactor, int32_t greenPointsIncrement,
                      float patienceUpkeepIncrement);

    // The tanning bed's working time follows the customer it takes.
    void SetBaseWorkingTime(uint16_t workingTime) { mWorkingTime = workingTime; }

    // ---- what the kind's station getters answer
    uint16_t GetBaseWorkingTime() const { return mWorkingTime; }
    uint16_t GetBaseSetupTime() const { return mSetupTime; }
    float GetBasePrice() const { return mPrice; }
    float GetBaseRelaxationFactor() const { return mRelaxationFactor; }
    int32_t GetBasePatienceIncrement() const { return mPatienceIncrement; }
    uint16_t GetBaseGreenPoints() const { return mGreenPoints; }
    uint16_t GetBaseCapacity() const { return mCapacity; }
    float GetBasePatienceUpkeepIncrement() const { return mPatienceUpkeepIncrement; }
    const TVec3& GetWorkingOverlayDisp() const { return mWorkingOverlayDisp; }
    const TVec3& GetGreenPointsDisp() const { return mGreenPointsDisp; }
    // Record 0 or 1; null for another index.
    const StationUpgradeRecord* GetUpgradeRecord(uint32_t index) const;

    bool Keeps(uint32_t value) const { return (mKeeps & value) == value; }

private:
    uint32_t mKeeps;
    uint16_t mWorkingTime;
    uint16_t mSetupTime;
    float mPrice = 0;
    float mRelaxationFactor = 0;
    int32_t mPatienceIncrement = 0;
    uint16_t mGreenPoints = 0;
    uint16_t mCapacity = 0;
    float mPatienceUpkeepIncrement = 0;
    TVec3 mWorkingOverlayDisp{0, 0, 1};
    TVec3 mGreenPointsDisp{0, 0, 1};
    StationUpgradeRecord mRecords[kRecordCount];
};

}  // namespace QVR::Tovereld2
