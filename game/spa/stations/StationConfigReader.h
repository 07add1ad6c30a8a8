#pragma once
// Reads the table "level/stationconfiguration.lua" hands to
// SetStationConfiguration into the shared configuration of every station
// kind (StationKindConfig::ForTable). The level's script function calls it.

#include "base/TMath.h"

class TLuaTable;

namespace QVR::Tovereld2 {

class StationKindConfig;

// The script that hands the configuration to SetStationConfiguration.
inline constexpr const char* kStationConfigurationScript = "level/stationconfiguration.lua";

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

// One kind table of the configuration script read into `config` as the
// level reads it, in a script state of its own: the kinds' shared
// configuration stays as the last level set it. For a screen that shows a
// station's value with no level running. False, logged and `config`
// untouched, when the script does not run or has no such table.
bool LoadKindConfiguration(const char* table, StationKindConfig& config);

}  // namespace QVR::Tovereld2
