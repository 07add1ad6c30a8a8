#pragma once
// What makes one sublevel differ from another, read from the level's
// property table and its "sub%i" table, and the readers of the people
// tables that level scripts hand in (velocities, offsets at stations).
//
// Number conversions: "int" is the Lua number truncated toward zero; the
// 16-bit values keep the low 16 bits of that truncation.

#include <cstdint>

#include "base/TMath.h"
#include "base/TString.h"

class TLuaTable;

namespace QVR::Tovereld2 {

class CustomerKindTables;
class CustomerSpawner;

int ScriptInt(double number);
uint16_t ScriptU16(double number);
int16_t ScriptI16(double number);

// Ends of the three segments of the green-points bar.
struct GreenThresholds {
    unsigned t1 = 0, t2 = 0, t3 = 0;
    bool operator==(const GreenThresholds&) const = default;
};

// Places the target at the end of segment gpLevel + 1; gpLevel outside
// 0..2 leaves the thresholds as they are.
void ComputeGreenThresholds(unsigned target, int gpLevel, GreenThresholds& thresholds);

struct LevelSettings {
    // ---- level table
    TString backgroundImage;
    TString floorImage;
    TString wallImage;
    TString stairsImage;
    TString middleImage;  // "strMiddleImage"
    TString frontImage;   // "strFrontImage"
    TString bgm;
    int duration = 75;  // seconds; a sublevel's non-zero "duration" replaces it
    int requiredEvidences = 0;

    // ---- sublevel table
    // The mole states read the current value and the spawner changes it; the
    // initial one is what the spawner restores on reset.
    float levelWaitStealTime = 0;
    float initialLevelWaitStealTime = 0;
    int moleCount = 0;
    int moleRequiredClicks = 0;
    TString exitStory;
    TString purchaseHint;  // the shop's hint label
    bool tutorial = false;
    int16_t garmentToUnlock = -1;  // -1: none
    unsigned targetGreenPoints = 0;  // 0: no green target
    int expertGreenPoints = 0;
    int gpLevel = 0;
    GreenThresholds greenThresholds;
    uint16_t recommendedEcoStations = 0;
};

// The level table's keys; missing ones keep their defaults.
void ReadLevelKeys(TLuaTable& level, LevelSettings& settings);
// The sublevel table's own keys ("entryStory", "purchaseStory" and the score
// thresholds belong to the activity and are read there), the thresholds
// straight after "gpLevel", and "customerStationsRequests" handed to the
// spawner.
void ReadSublevelKeys(TLuaTable& sublevel, LevelSettings& settings, CustomerSpawner& spawner);

// ---- people tables

struct WorkerVelocities {
    TVec3 veza{300, 300, 1};
    TVec3 foodHelper{300, 300, 1};
    TVec3 janitor{300, 300, 1};
    TVec3 massageHelper{300, 300, 1};
};

// The customer classes whose velocity and station offsets the level
// scripts set.
inline constexpr const char* kVelocityCustomerClasses[] = {
    "CustomerSurfer",      "CustomerTouristWoman", "CustomerTouristMan", "CustomerMime",
    "CustomerBallerina",   "CustomerCowBoy",       "CustomerTeenager",   "CustomerFootballPlayer",
    "CustomerGeek",        "CustomerElegantLady",  "CustomerRapperGuy",  "CustomerRapperGirl",
    "CustomerGothicGirl",  "CustomerTattooGuy",
};

// {"Veza" = {x, y}, "Janitor" = ...}: a listed worker's missing x or y is
// 300; an unlisted worker keeps its velocity.
void ReadWorkersVelocity(TLuaTable& table, WorkerVelocities& velocities);
// The same for the customer classes above, 200 for a missing x or y.
void ReadCustomersVelocity(TLuaTable& table, CustomerKindTables& kinds);
// {CustomerGeek = {{kind, x, y}, ...}, ...}; entries that are not tables are
// skipped.
void ReadCustomerStationOffsets(TLuaTable& table, CustomerKindTables& kinds);

}  // namespace QVR::Tovereld2
