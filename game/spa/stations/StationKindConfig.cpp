/*
 * Holds one shared configuration for each station kind, built from a static table that says which
 * values a kind keeps and which times it starts with. ForTable creates the whole list on its first
 * call and then hands out pointers into it, so whatever a setter stores is seen by all stations of
 * that kind. The setters take the full set of values for any kind and store only those its mask
 * keeps; the rest stay at their defaults. Upgrade and eco values share the same two records but
 * fill different fields.
 */
#include "game/spa/stations/StationKindConfig.h"

#include <cstring>
#include <iterator>
#include <vector>

#include "base/DebugLog.h"

namespace QVR::Tovereld2 {

namespace {

using K = StationKindConfig;

// A single bit covers both displacements, so a kind keeps the two together or neither.
constexpr uint32_t kBothDisp = K::kDisplacements;
// Upgrade values kept by the register and most others.
constexpr uint32_t kUpCommon = K::kUpWorkingTimeFactor | K::kUpRelaxatingFactor | K::kUpPriceFactor;
constexpr uint32_t kUpRegister = kUpCommon | K::kUpPatienceIncrement | K::kUpCapacityIncrement;
constexpr uint32_t kUpRoomOut = kUpCommon | K::kUpPatienceIncrement;
// Used by seven rows of the table, not just the jacuzzi's: a bit changed here also changes the
// massage table, shiatsu mat, shower, treatment chair, treatment table and tanning bed.
constexpr uint32_t kUpJacuzzi = kUpCommon | K::kUpPatienceIncrement | K::kUpGreenPointsIncrement;
// Shared by the same seven rows and by the stone massage, which spells out its upgrade bits itself
// because it keeps no patience increment there.
constexpr uint32_t kEcoJacuzzi = K::kEcoWorkingTimeFactor | K::kEcoGreenPointsIncrement;
// The served stations: price, hearts and green points.
constexpr uint32_t kServed = K::kWorkingTime | K::kPrice | K::kPatienceIncrement | K::kGreenPoints | kBothDisp;

// Each row holds the name, the mask, the working time and the setup time. A time whose bit is
// missing cannot be changed by SetBaseConfiguration: the cash register lacks kSetupTime, so its
// setup time stays 0. A row's position is also its index in ForTable's list.
const StationKindConfig::Defaults kDefaults[] = {
    {"StationAngelCaller", K::kWorkingTime | K::kRelaxationFactor | kUpRoomOut, 0, 0},
    {"StationCashRegister", K::kWorkingTime | K::kCapacity | kBothDisp | kUpRegister | K::kEcoWorkingTimeFactor, 1800,
     0},
    {"StationChangingRoomIn",
     K::kWorkingTime | K::kSetupTime | K::kPatienceIncrement | K::kCapacity | kBothDisp | kUpRegister |
         K::kEcoWorkingTimeFactor,
     1800, 1000},
    {"StationChangingRoomOut",
     K::kWorkingTime | K::kPatienceIncrement | kBothDisp | kUpRoomOut | K::kEcoWorkingTimeFactor, 1800, 0},
    {"StationFoodTable", K::kSetupTime | K::kCapacity | kUpRegister | K::kEcoWorkingTimeFactor, 0, 1000},
    {"StationIncense",
     K::kWorkingTime | K::kRelaxationFactor | K::kPatienceIncrement | kBothDisp | kUpRoomOut |
         K::kEcoWorkingTimeFactor,
     5000, 0},
    {"StationRadio",
     K::kWorkingTime | K::kRelaxationFactor | K::kPatienceIncrement | kBothDisp | kUpRoomOut |
         K::kEcoWorkingTimeFactor,
     5000, 0},
    {"StationJacuzzi", kServed | K::kSetupTime | kUpJacuzzi | kEcoJacuzzi, 3000, 2500},
    {"StationMassageTable", kServed | kUpJacuzzi | kEcoJacuzzi, 2000, 0},
    {"StationShiatsuMat", kServed | kUpJacuzzi | kEcoJacuzzi, 1800, 0},
    {"StationShower",
     K::kWorkingTime | K::kPatienceIncrement | K::kGreenPoints | kBothDisp | kUpJacuzzi | kEcoJacuzzi, 1800, 0},
    {"StationTreatmentChair", kServed | kUpJacuzzi | kEcoJacuzzi, 1800, 0},
    {"StationTreatmentTable", kServed | K::kSetupTime | kUpJacuzzi | kEcoJacuzzi, 1800, 1000},
    {"StationStoneMassage", kServed | K::kSetupTime | kUpCommon | K::kUpGreenPointsIncrement | kEcoJacuzzi, 1800,
     1000},
    {"StationTanningBed",
     K::kWorkingTime | K::kPatienceIncrement | K::kGreenPoints | K::kPatienceUpkeep | kBothDisp | kUpJacuzzi |
         K::kUpPatienceUpkeep | kEcoJacuzzi | K::kEcoPatienceUpkeep,
     1, 0},
};

}  // namespace

// Compares names exactly, including case. The result points into kDefaults itself, not at a copy,
// because ForTable computes the row number from that address.
const StationKindConfig::Defaults* StationKindConfig::FindDefaults(const char* table) {
    if (!table) return nullptr;
    for (const Defaults& d : kDefaults)
        if (std::strcmp(d.table, table) == 0) return &d;
    return nullptr;
}

StationKindConfig* StationKindConfig::ForTable(const char* table) {
    // Built once, in row order, and never resized afterwards, so the pointers handed out stay
    // valid. An entry added or left out here alone would shift the indices against kDefaults.
    static std::vector<StationKindConfig> shared = [] {
        std::vector<StationKindConfig> all;
        all.reserve(std::size(kDefaults));
        for (const Defaults& d : kDefaults) all.emplace_back(d.table);
        return all;
    }();
    const Defaults* d = FindDefaults(table);
    // The distance from the start of the table is the row number: "StationJacuzzi" is the eighth
    // row, so d - kDefaults is 7 and shared[7] is its configuration.
    return d ? &shared[static_cast<size_t>(d - kDefaults)] : nullptr;
}

// Starts from an empty mask and zero times, then copies the row over them. With an unknown name
// the mask stays 0, so the three masked setters store nothing; SetBaseWorkingTime asks no mask and
// would still take effect.
StationKindConfig::StationKindConfig(const char* table) : StationKindConfig(0, 0) {
    if (const Defaults* d = FindDefaults(table)) {
        mKeeps = d->keeps;
        mWorkingTime = d->workingTime;
        mSetupTime = d->setupTime;
    } else {
        DebugLog("[QVR]: StationKindConfig: [table: %s] is no station configuration table", table ? table : "");
    }
}

StationKindConfig::StationKindConfig(uint32_t keeps, uint16_t defaultWorkingTime, uint16_t defaultSetupTime)
    : mKeeps(keeps), mWorkingTime(defaultWorkingTime), mSetupTime(defaultSetupTime) {}

// Values for bits the kind lacks are dropped silently: a price passed for "StationRadio" leaves
// mPrice at 0. Setup time and capacity are neighbours of the same type, so swapped arguments would
// still compile.
void StationKindConfig::SetBaseConfiguration(uint16_t workingTime, float price, int32_t patienceIncrement,
                                             uint16_t setupTime, uint16_t capacity, float relaxationFactor,
                                             uint16_t greenPoints, const TVec3& workingOverlayDisp,
                                             const TVec3& greenPointsDisp, float patienceUpkeepIncrement) {
    if (Keeps(kWorkingTime)) mWorkingTime = workingTime;
    if (Keeps(kSetupTime)) mSetupTime = setupTime;
    if (Keeps(kPrice)) mPrice = price;
    if (Keeps(kRelaxationFactor)) mRelaxationFactor = relaxationFactor;
    if (Keeps(kPatienceIncrement)) mPatienceIncrement = patienceIncrement;
    if (Keeps(kGreenPoints)) mGreenPoints = greenPoints;
    if (Keeps(kCapacity)) mCapacity = capacity;
    if (Keeps(kPatienceUpkeep)) mPatienceUpkeepIncrement = patienceUpkeepIncrement;
    if (Keeps(kDisplacements)) {
        // Only x and y are taken; z is set to 1 as in the initial values. A displacement of (12,
        // -30, 7) is stored as (12, -30, 1).
        mWorkingOverlayDisp = TVec3(workingOverlayDisp.x, workingOverlayDisp.y, 1);
        mGreenPointsDisp = TVec3(greenPointsDisp.x, greenPointsDisp.y, 1);
    }
}

// The price factor comes before the relaxing factor here, while StationUpgradeRecord declares them
// the other way round. Both are floats, so the compiler would not notice a mix-up.
void StationKindConfig::SetUpgradeValues(uint32_t index, float workingTimeFactor, float priceFactor,
                                         float relaxatingFactor, int32_t patienceIncrement, int32_t capacityIncrement,
                                         int32_t greenPointsIncrement, float patienceUpkeepIncrement) {
    // The index is unsigned, so a negative number passed in arrives as a huge one and is refused
    // by the same test.
    if (index >= kRecordCount) {
        DebugLog("[QVR]: StationKindConfig::SetUpgradeValues: [index: %u] outside 0..1, ignored", index);
        return;
    }
    // A reference to the stored record, not a copy, so the assignments below take effect at once.
    StationUpgradeRecord& r = mRecords[index];
    if (Keeps(kUpWorkingTimeFactor)) r.workingTimeFactor = workingTimeFactor;
    if (Keeps(kUpPriceFactor)) r.priceFactor = priceFactor;
    if (Keeps(kUpRelaxatingFactor)) r.relaxatingFactor = relaxatingFactor;
    if (Keeps(kUpPatienceIncrement)) r.patienceIncrement = patienceIncrement;
    if (Keeps(kUpCapacityIncrement)) r.capacityIncrement = capacityIncrement;
    if (Keeps(kUpGreenPointsIncrement)) r.greenPointsIncrement = greenPointsIncrement;
    if (Keeps(kUpPatienceUpkeep)) r.patienceUpkeepIncrement = patienceUpkeepIncrement;
}

void StationKindConfig::SetEcoValues(uint32_t index, float workingTimeFactor, int32_t greenPointsIncrement,
                                     float patienceUpkeepIncrement) {
    if (index >= kRecordCount) {
        DebugLog("[QVR]: StationKindConfig::SetEcoValues: [index: %u] outside 0..1, ignored", index);
        return;
    }
    StationUpgradeRecord& r = mRecords[index];
    if (Keeps(kEcoWorkingTimeFactor)) r.ecoWorkingTimeFactor = workingTimeFactor;
    if (Keeps(kEcoGreenPointsIncrement)) r.ecoGreenPointsIncrement = greenPointsIncrement;
    if (Keeps(kEcoPatienceUpkeep)) r.ecoPatienceUpkeepIncrement = patienceUpkeepIncrement;
}

// Points into this object, so later setter calls show through it. Callers must allow for null from
// index 2 on.
const StationUpgradeRecord* StationKindConfig::GetUpgradeRecord(uint32_t index) const {
    return index < kRecordCount ? &mRecords[index] : nullptr;
}

}  // namespace QVR::Tovereld2
