/*
 * Turns the Lua tables of a level, its sublevel and its people into LevelSettings,
 * WorkerVelocities and calls on CustomerKindTables and CustomerSpawner. On the same settings
 * ReadLevelKeys has to run before ReadSublevelKeys, since both write the duration and the
 * sublevel's value must win. Handles returned by GetTable are owned here and freed after reading,
 * so the spawner only borrows the one it is given.
 */
#include "game/spa/level/LevelTables.h"

#include <memory>

#include "game/spa/customers/CustomerKindTables.h"
#include "game/spa/customers/CustomerSpawner.h"
#include "script/TLuaBinding.h"
#include "game/spa/level/LuaTableWalk.h"
#include "script/TLuaObjectWrapper.h"

namespace QVR::Tovereld2 {

int ScriptInt(double number) { return LuaNumberToInt(number); }
// Values past 16 bits wrap instead of clamping: 70000 becomes 4464.
uint16_t ScriptU16(double number) { return static_cast<uint16_t>(LuaNumberToUnsigned(number)); }
// Goes through the unsigned 16-bit pattern so that negatives survive: -1 becomes 65535 and then -1
// again, which keeps the "none" value of garmentToUnlock intact.
int16_t ScriptI16(double number) { return static_cast<int16_t>(static_cast<uint16_t>(LuaNumberToUnsigned(number))); }

void ComputeGreenThresholds(unsigned target, int gpLevel, GreenThresholds& t) {
    const float T = static_cast<float>(target);
    // The factors of level 2 are one third and two thirds as floats, applied
    // in double precision.
    auto scaled = [T](double factor) { return static_cast<unsigned>(static_cast<double>(T) * factor); };
    // For a target of 90, level 0 gives 90, 270, 360, level 1 gives 45, 90, 270 and level 2 gives
    // 30, 60, 90. The target itself is stored unscaled, so it never suffers from rounding.
    switch (gpLevel) {
        case 0:
            t = {target, scaled(3.0), scaled(4.0)};
            break;
        case 1:
            t = {scaled(0.5), target, scaled(3.0)};
            break;
        case 2:
            // One third as a float lies slightly above the true value, so 90 scales to just over
            // 30 and truncates to 30.
            t = {scaled(static_cast<double>(1.0f / 3.0f)), scaled(static_cast<double>(2.0f / 3.0f)), target};
            break;
        default:
            break;
    }
}

void ReadLevelKeys(TLuaTable& level, LevelSettings& s) {
    s.backgroundImage = level.GetString("backgroundImage");
    s.floorImage = level.GetString("floorImage");
    s.wallImage = level.GetString("wallImage");
    s.stairsImage = level.GetString("stairsImage");
    s.middleImage = level.GetString("strMiddleImage");
    s.frontImage = level.GetString("strFrontImage");
    s.bgm = level.GetString("bgm");
    s.duration = ScriptInt(level.GetNumber("duration", 75));
    s.requiredEvidences = ScriptInt(level.GetNumber("requiredEvidences", 0));
}

void ReadSublevelKeys(TLuaTable& sub, LevelSettings& s, CustomerSpawner& spawner) {
    s.levelWaitStealTime = static_cast<float>(sub.GetNumber("levelWaitStealTime", 0));
    // Both copies start equal; only the current one is meant to change during play.
    s.initialLevelWaitStealTime = s.levelWaitStealTime;
    s.moleCount = ScriptInt(sub.GetNumber("moleCount", 0));
    s.moleRequiredClicks = ScriptInt(sub.GetNumber("moleRequiredClicks", 0));
    s.exitStory = sub.GetString("exitStory");
    s.purchaseHint = sub.GetString("purchaseHint");
    s.tutorial = sub.GetBool("tutorial", false);
    s.garmentToUnlock = ScriptI16(sub.GetNumber("garmentToUnlock", -1));
    // Zero, a missing key or a fraction such as 0.5, which truncates to 0, keeps the duration read
    // from the level table.
    if (const int duration = ScriptInt(sub.GetNumber("duration", 0)); duration != 0) s.duration = duration;
    s.targetGreenPoints = static_cast<unsigned>(ScriptInt(sub.GetNumber("targetGreenPoints", 0)));
    s.expertGreenPoints = ScriptInt(sub.GetNumber("expertGreenPoints", 0));
    s.gpLevel = ScriptInt(sub.GetNumber("gpLevel", 0));
    // Needs the target and gpLevel read just above, so it must stay after them.
    ComputeGreenThresholds(s.targetGreenPoints, s.gpLevel, s.greenThresholds);
    // Null when the sublevel has no such table; the spawner is called all the same.
    std::unique_ptr<TLuaTable> requests(sub.GetTable("customerStationsRequests"));
    spawner.FillStationRequests(requests.get());
    s.recommendedEcoStations = ScriptU16(sub.GetNumber("recommendedEcoStations", 0));
}

namespace {

// The default fills x and y separately: {x = 250} with a default of 300 gives (250, 300, 1).
TVec3 ReadVelocity(TLuaTable& entry, float def) {
    return {static_cast<float>(entry.GetNumber("x", def)), static_cast<float>(entry.GetNumber("y", def)), 1.0f};
}

}  // namespace

void ReadWorkersVelocity(TLuaTable& table, WorkerVelocities& v) {
    // Ties each script key to the field it fills; a new worker needs a row here as well as a field
    // in WorkerVelocities.
    const struct {
        const char* key;
        TVec3* velocity;
    } workers[] = {{"Veza", &v.veza}, {"FoodHelper", &v.foodHelper}, {"Janitor", &v.janitor},
                   {"MassageHelper", &v.massageHelper}};
    for (const auto& worker : workers) {
        std::unique_ptr<TLuaTable> entry(table.GetTable(worker.key));
        if (entry) *worker.velocity = ReadVelocity(*entry, 300.0f);
    }
}

void ReadCustomersVelocity(TLuaTable& table, CustomerKindTables& kinds) {
    // The fixed list drives the lookup, so a class name in the script table that is not in the
    // list is ignored.
    for (const char* name : kVelocityCustomerClasses) {
        std::unique_ptr<TLuaTable> entry(table.GetTable(name));
        if (entry) kinds.SetVelocity(name, ReadVelocity(*entry, 200.0f));
    }
}

void ReadCustomerStationOffsets(TLuaTable& table, CustomerKindTables& kinds) {
    for (const char* name : kVelocityCustomerClasses) {
        std::unique_ptr<TLuaTable> list(table.GetTable(name));
        if (!list) continue;
        ForEachTableValue(*list, [&](TLuaTable* entry) {
            // An entry is read by position: {3, 12, -8} sets the offset (12, -8) for station kind
            // 3. A missing position reads as 0.
            if (entry)
                kinds.SetStationOffset(name, ScriptInt(entry->GetNumber(1.0, 0)),
                                       {static_cast<float>(entry->GetNumber(2.0, 0)),
                                        static_cast<float>(entry->GetNumber(3.0, 0))});
            return true;
        });
    }
}

}  // namespace QVR::Tovereld2
