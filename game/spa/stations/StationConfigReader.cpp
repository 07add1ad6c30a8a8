/*
 * Copies station settings from Lua tables into StationKindConfig objects, converting script
 * numbers to the narrower types the setters take. ReadStationConfiguration walks the list of kinds
 * and fills their shared objects, while LoadKindConfiguration runs the script in a state of its
 * own and fills the caller's object. Both end in ReadKind, so a value is read the same way on
 * either path.
 */
#include "game/spa/stations/StationConfigReader.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <string_view>

#include "base/DebugLog.h"
#include "game/spa/stations/StationKindConfig.h"
#include "script/TLuaObjectWrapper.h"
#include "script/TScript.h"

namespace QVR::Tovereld2 {

const char* const kStationConfigTables[15] = {
    "StationCashRegister",   "StationChangingRoomIn", "StationChangingRoomOut", "StationFoodTable",
    "StationIncense",        "StationJacuzzi",        "StationMassageTable",    "StationRadio",
    "StationShiatsuMat",     "StationShower",         "StationTreatmentChair",  "StationTreatmentTable",
    "StationTanningBed",     "StationStoneMassage",   "StationAngelCaller",
};

namespace {

// Toward zero; a script number outside the integer range (or not a number)
// must not reach an undefined conversion.
int64_t Truncate(double value) {
    if (!std::isfinite(value)) return 0;
    // The bounds sit just inside the int64_t range, which ends near 9.223e18, so the cast below
    // can't overflow; values beyond them become the extreme integers.
    if (value >= 9.2e18) return INT64_MAX;
    if (value <= -9.2e18) return INT64_MIN;
    return static_cast<int64_t>(value);
}

int32_t Int(TLuaTable& t, const char* key) { return static_cast<int32_t>(Truncate(t.GetNumber(key))); }
// Only the low 16 bits survive: 2.9 gives 2, 65537 gives 1 and -1 gives 65535.
uint16_t U16(TLuaTable& t, const char* key) { return static_cast<uint16_t>(Truncate(t.GetNumber(key))); }
float Float(TLuaTable& t, const char* key) { return static_cast<float>(t.GetNumber(key)); }

// The two parts are independent: without a base table the error is logged and the upgrades are
// still read.
void ReadKind(const char* name, TLuaTable& kind, StationKindConfig& config) {
    if (std::unique_ptr<TLuaTable> base{kind.GetTable("BaseConfiguration")}) {
        TLuaTable& b = *base;
        config.SetBaseConfiguration(U16(b, "baseWorkingTime"), Float(b, "basePrice"), Int(b, "basePatienceIncrement"),
                                    U16(b, "baseSetupTime"), U16(b, "baseCapacity"), Float(b, "baseRelaxationFactor"),
                                    U16(b, "baseGreenPoints"),
                                    TVec3(Float(b, "workingOverlayDispX"), Float(b, "workingOverlayDispY"), 1),
                                    TVec3(Float(b, "gpDispX"), Float(b, "gpDispY"), 1),
                                    Float(b, "basePatienceUpkeepIncrement"));
    } else {
        DebugLog("ERROR: SetStationConfiguration: %s has no BaseConfiguration table, its base values stay", name);
    }
    std::unique_ptr<TLuaTable> upgrades{kind.GetTable("Upgrades")};
    if (!upgrades) return;
    for (uint32_t index = 0; index < StationKindConfig::kRecordCount; ++index) {
        // Lua lists count from 1 and the records from 0, so record 0 comes from position 1.
        const double position = index + 1;
        if (!upgrades->PushField(position)) break;  // end of the list
        lua_pop(upgrades->GetState(), 1);
        std::unique_ptr<TLuaTable> entry{upgrades->GetTable(position)};
        // Going on keeps records and positions in step: if position 1 is no table, record 0 stays
        // as it was and position 2 still fills record 1.
        if (!entry) continue;  // not a table: the position is used up
        if (std::unique_ptr<TLuaTable> eco{entry->GetTable("eco")}) {
            config.SetEcoValues(index, Float(*eco, "workingTimeFactor"), Int(*eco, "greenPointsIncrement"),
                                Float(*eco, "patienceUpkeepIncrement"));
        }
        TLuaTable& e = *entry;
        config.SetUpgradeValues(index, Float(e, "workingTimeFactor"), Float(e, "priceFactor"),
                                Float(e, "relaxatingFactor"), Int(e, "patienceIncrement"), Int(e, "capacityIncrement"),
                                Int(e, "greenPointsIncrement"), Float(e, "patienceUpkeepIncrement"));
    }
}

}  // namespace

void ReadStationConfiguration(TLuaTable& configuration, PotContainerSetter potContainer) {
    for (const char* name : kStationConfigTables) {
        std::unique_ptr<TLuaTable> kind{configuration.GetTable(name)};
        if (!kind) continue;
        // Compared as a string_view because == on two char pointers would compare addresses, not
        // text.
        if (potContainer && std::string_view(name) == "StationStoneMassage")
            potContainer(TVec3(Float(*kind, "xPotContainerPosition"), Float(*kind, "yPotContainerPosition"), 1));
        // The result of ForTable is used without a null check, so a name added to
        // kStationConfigTables must be one that ForTable knows.
        ReadKind(name, *kind, *StationKindConfig::ForTable(name));
    }
}

bool LoadKindConfiguration(const char* table, StationKindConfig& config) {
    // The handle goes before the state it points into.
    TScript script;
    std::unique_ptr<TLuaTable> kind;
    // The receiving function must exist before the script runs, since the script calls it. It only
    // parks its argument in a global, from which the wanted kind is then picked.
    if (script.DoLuaString("function SetStationConfiguration(t) gStationConfiguration = t end") == 0 &&
        script.RunScript(kStationConfigurationScript)) {
        if (std::unique_ptr<TLuaTable> all{script.GetGlobalTable("gStationConfiguration")})
            kind.reset(all->GetTable(table));
    }
    if (!kind) {
        DebugLog("ERROR: LoadKindConfiguration: %s gives no %s table", kStationConfigurationScript, table);
        return false;
    }
    ReadKind(table, *kind, config);
    return true;
}

}  // namespace QVR::Tovereld2
