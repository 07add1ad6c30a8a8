#pragma once
// Reads the table "level/stationconfiguration.lua" hands to
// SetStationConfiguration into the shared configuration of every station
// kind (StationKindConfig::ForTable). The level's script function calls it.

#include "base/TMath.h"

class TLuaTable;

namespace QVR::Tovereld2 {

// The configuration tables, in the order they are read.
extern const char* const kStationConfigTables[15];

// Told the stone massage's "xPotContainerPosition"/"yPotContainerPosition"
// (as (x, y, 1)) before that kind's setters run.
using PotContainerSetter = void (*)(const TVec3& position);

// For each kind table present: the base setter with "BaseConfiguration"
// (integers truncated, 16-bit values wrapped as unsigned, missing keys 0),
// then for each of the first two "Upgrades" entries that is a table its eco
// values (when it has "eco") and its upgrade values.
void ReadStationConfiguration(TLuaTable& configuration, PotContainerSetter potContainer = nullptr);

}  // namespace QVR::Tovereld2
