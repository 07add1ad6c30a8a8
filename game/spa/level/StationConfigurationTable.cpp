/*
 * Passes the values of the script's station configuration to the static setters that station
 * classes have registered by name. Registration must come before Read, which skips classes without
 * setters. The table keeps only the setters; the values go straight to them.
 */
#include "game/spa/level/StationConfigurationTable.h"

#include <memory>

#include "game/spa/level/LevelTables.h"
#include "game/spa/level/LuaTableWalk.h"
#include "script/TLuaObjectWrapper.h"

namespace QVR::Tovereld2 {

namespace {

// One entry for each upgrade level above the first, that is levels 2 and 3.
constexpr int kUpgradeEntries = 2;

// These three read a missing key as 0, factors included, so an entry without workingTimeFactor
// passes 0 and not 1.
float Float(TLuaTable& t, const char* key) { return static_cast<float>(t.GetNumber(key, 0)); }
int32_t Int(TLuaTable& t, const char* key) { return ScriptInt(t.GetNumber(key, 0)); }
uint16_t U16(TLuaTable& t, const char* key) { return ScriptU16(t.GetNumber(key, 0)); }

void ReadBase(TLuaTable* base, const StationConfigurationSetters& s) {
    if (!s.setBaseConfiguration) return;
    // Base values are always handed over when the class has a setter, so a missing
    // BaseConfiguration overwrites earlier values with zeros instead of keeping them.
    if (!base) {
        // A class table without base values configures zeros.
        s.setBaseConfiguration(0, 0, 0, 0, 0, 0, 0, TVec3(0, 0, 1), TVec3(0, 0, 1), 0);
        return;
    }
    TLuaTable& b = *base;
    s.setBaseConfiguration(U16(b, "baseWorkingTime"), Float(b, "basePrice"), Int(b, "basePatienceIncrement"),
                           U16(b, "baseSetupTime"), U16(b, "baseCapacity"), Float(b, "baseRelaxationFactor"),
                           U16(b, "baseGreenPoints"),
                           TVec3(Float(b, "workingOverlayDispX"), Float(b, "workingOverlayDispY"), 1),
                           TVec3(Float(b, "gpDispX"), Float(b, "gpDispY"), 1),
                           Float(b, "basePatienceUpkeepIncrement"));
}

void ReadUpgrades(TLuaTable& upgrades, const StationConfigurationSetters& s) {
    uint32_t position = 0;
    ForEachTableValue(upgrades, [&](TLuaTable* entry) {
        if (entry) {
            TLuaTable& u = *entry;
            std::unique_ptr<TLuaTable> eco(u.GetTable("eco"));
            // Without an "eco" table the eco setter is not called for this index, while the
            // upgrade setter below still runs.
            if (eco && s.setEcoValues)
                s.setEcoValues(position, Float(*eco, "workingTimeFactor"), Int(*eco, "greenPointsIncrement"),
                               Float(*eco, "patienceUpkeepIncrement"));
            if (s.setUpgradeValues)
                s.setUpgradeValues(position, Float(u, "workingTimeFactor"), Float(u, "priceFactor"),
                                   Float(u, "relaxatingFactor"), Int(u, "patienceIncrement"),
                                   Int(u, "capacityIncrement"), Int(u, "greenPointsIncrement"),
                                   Float(u, "patienceUpkeepIncrement"));
        }
        // Entries that are not tables count too: in {false, {...}} the table is still index 1. The
        // walk stops after the second entry, so a third is never read.
        return ++position < kUpgradeEntries;
    });
}

}  // namespace

StationConfigurationTable& StationConfigurationTable::Instance() {
    // Built on first use, so static initialisers in other source files can register in whatever
    // order they run.
    static StationConfigurationTable table;
    return table;
}

bool StationConfigurationTable::Register(const TString& className, const StationConfigurationSetters& setters) {
    // emplace leaves an existing entry alone, so the first registration of a name wins.
    return mSetters.emplace(className, setters).second;
}

// The pointer leads into the map and stays valid while other classes are added, until this class
// is unregistered.
const StationConfigurationSetters* StationConfigurationTable::Find(const TString& className) const {
    const auto it = mSetters.find(className);
    return it != mSetters.end() ? &it->second : nullptr;
}

void StationConfigurationTable::Unregister(const TString& className) { mSetters.erase(className); }

void StationConfigurationTable::Read(TLuaTable& configuration) const {
    for (const char* className : kClasses) {
        const StationConfigurationSetters* setters = Find(className);
        if (!setters) continue;  // a class this program does not have
        std::unique_ptr<TLuaTable> station(configuration.GetTable(className));
        // A class missing from the script keeps its earlier configuration, unlike one whose table
        // is there but lacks base values.
        if (!station) continue;
        if (setters->setPotContainerPosition)
            setters->setPotContainerPosition(TVec3(Float(*station, "xPotContainerPosition"),
                                                   Float(*station, "yPotContainerPosition"), 1));
        std::unique_ptr<TLuaTable> base(station->GetTable("BaseConfiguration"));
        ReadBase(base.get(), *setters);
        std::unique_ptr<TLuaTable> upgrades(station->GetTable("Upgrades"));
        // Without "Upgrades" neither the upgrade nor the eco setter is called.
        if (upgrades) ReadUpgrades(*upgrades, *setters);
    }
}

}  // namespace QVR::Tovereld2
