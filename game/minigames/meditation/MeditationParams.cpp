/*
 * Converts the script's Lua tables into the parameter records and scores a catch by the thought's
 * age. The public readers go through small helpers that turn Lua doubles into bounded integers and
 * seconds into milliseconds, so the rest of the game handles times in milliseconds only.
 * ReadSpawnKeys is shared by both kinds of thought. ScoreCatch works on the intervals that
 * ReadCatchIntervals filled and keeps no state of its own.
 */
#include "game/minigames/meditation/MeditationParams.h"

#include <cmath>
#include <memory>

#include "script/TLuaObjectWrapper.h"

namespace QVR::SpaMeditation {

namespace {

float Number(TLuaTable& table, const char* key) { return static_cast<float>(table.GetNumber(key)); }

// Drops the fraction, so 3.9 becomes 3 and -3.9 becomes -3. The value is clamped first because
// converting a double outside the int range is undefined; NaN and infinity give 0.
int Int(TLuaTable& table, const char* key) {
    const double v = table.GetNumber(key);
    return std::isfinite(v) ? static_cast<int>(std::trunc(std::fmax(-2147483648.0, std::fmin(2147483647.0, v)))) : 0;
}

// Seconds in the table, whole milliseconds stored.
int Millis(double seconds) {
    // 1.5 seconds become 1500. The clamp comes after the multiplication, so 3000000 seconds end at
    // 2147483647 ms.
    const double v = seconds * 1000.0;
    return std::isfinite(v) ? static_cast<int>(std::trunc(std::fmax(-2147483648.0, std::fmin(2147483647.0, v)))) : 0;
}

uint32_t UMillis(double seconds) { return static_cast<uint32_t>(Millis(seconds)); }

// Goes through int64_t because converting a negative double straight to an unsigned type is
// undefined.
uint32_t Points(double v) {
    return std::isfinite(v) ? static_cast<uint32_t>(static_cast<int64_t>(std::fmax(-2147483648.0, std::fmin(4294967295.0, v))))
                            : 0;
}

void ReadSpawnKeys(TLuaTable& table, SpawnKeys& keys) {
    keys.interval = Int(table, "creationInterval");
    std::unique_ptr<TLuaTable> list{table.GetTable("specificTextures")};
    keys.hasTextures = list != nullptr;
    keys.textures.clear();
    if (!list) return;
    // Lua arrays count from 1. The first empty name ends the list, so entries after a gap are not
    // read.
    for (int i = 1;; ++i) {
        const TString name = list->GetString(static_cast<double>(i));
        if (name.IsEmpty()) break;
        keys.textures.push_back(name);
    }
    // Reached only with a texture list; otherwise count keeps the value the caller gave it.
    keys.count = Int(table, "count");
}

// The slow catch has no upper end, so its columns shift by one: {3, 5, 1} means from 3000 ms, 5
// points, rise 1. The others hold four values: {0.5, 1.5, 20, 2} means 500 to 1500 ms, 20 points,
// rise 2.
void ReadInterval(TLuaTable& table, const char* key, CatchInterval& interval, bool slow) {
    std::unique_ptr<TLuaTable> t{table.GetTable(key)};
    if (!t) return;
    interval.lowest = UMillis(t->GetNumber(1.0));
    if (slow) {
        interval.points = Points(t->GetNumber(2.0));
        interval.rise = static_cast<float>(t->GetNumber(3.0));
        return;
    }
    interval.highest = UMillis(t->GetNumber(2.0));
    interval.points = Points(t->GetNumber(3.0));
    interval.rise = static_cast<float>(t->GetNumber(4.0));
}

}  // namespace

// Both ends of a range are included and the first match wins: if instant ends at 500 and quick
// starts there, an age of 500 is instant. Slow comes last and is open upwards. An age in a gap
// below its start earns nothing and has a null label.
CatchScore ScoreCatch(const CatchIntervals& intervals, uint32_t e) {
    const struct {
        const CatchInterval& interval;
        const char* label;
    } ranged[] = {{intervals.instant, "instantcatch"}, {intervals.quick, "quickcatch"}, {intervals.average, "averagecatch"}};
    for (const auto& r : ranged)
        if (r.interval.lowest <= e && e <= r.interval.highest) return {r.interval.points, r.interval.rise, r.label};
    if (e >= intervals.slow.lowest) return {intervals.slow.points, intervals.slow.rise, "slowcatch"};
    return {};
}

TString CatchText(const TString& labelText, int points) {
    // The label is passed as an argument, not as the format, so a percent sign in a translated
    // text stays plain text.
    return points != 0 ? TString::Format("%s +%d", labelText.CStr(), points) : TString::Format("%s", labelText.CStr());
}

// Overwrites each field except specificTexture, so nothing else carries over from an earlier call.
// Only age and dyingOldAgeTime are converted from seconds.
void ReadRelaxingParams(TLuaTable& table, RelaxingParams& p, SpawnKeys& keys) {
    ReadSpawnKeys(table, keys);
    p.extraCount = Int(table, "extraCount");
    p.extraOffset = Number(table, "extraOffset");
    p.wanderRadius = Number(table, "wanderRadius");
    p.toughness = Int(table, "toughness");
    p.speed = Number(table, "speed");
    p.rotSpeed = Number(table, "rotSpeed");
    p.collisionRadius = Number(table, "collisionRadius");
    p.dyingOldAgeTime = static_cast<float>(Millis(table.GetNumber("dyingOldAgeTime")));
    p.age = static_cast<float>(Millis(table.GetNumber("age")));
    p.fallDistance = Number(table, "fallDistance");
    p.penalty = Number(table, "penalty");
    p.texture = table.GetString("texture");
    p.clickedSound = table.GetString("clickedSound");
    p.deadSound = table.GetString("deadSound");
    p.scale = Number(table, "scale");
    p.clickedParticleSystem = table.GetString("clickedParticleSystem");
}

// Also replaces all fields but specificTexture. The waiting and eating times come in seconds;
// appearFromBorders is false when the key is absent.
void ReadStressingParams(TLuaTable& table, StressingParams& p, SpawnKeys& keys, bool& appearFromBorders) {
    ReadSpawnKeys(table, keys);
    p.extraCount = Int(table, "extraCount");
    p.vision = Number(table, "vision");
    p.minWaitingTime = Millis(table.GetNumber("minWaitingTime"));
    p.maxWaitingTime = Millis(table.GetNumber("maxWaitingTime"));
    p.eatingTime = static_cast<float>(Millis(table.GetNumber("eatingTime")));
    p.toughness = Int(table, "toughness");
    p.speed = Number(table, "speed");
    p.rotSpeed = Number(table, "rotSpeed");
    p.radius = Number(table, "radius");
    p.texture = table.GetString("texture");
    p.clickedSound = table.GetString("clickedSound");
    p.deadSound = table.GetString("deadSound");
    p.scale = Number(table, "scale");
    p.clickedParticleSystem = table.GetString("clickedParticleSystem");
    appearFromBorders = table.GetBool("appearFromBorders", false);
}

void ReadCatchIntervals(TLuaTable& table, CatchIntervals& intervals) {
    ReadInterval(table, "instantCatch", intervals.instant, false);
    ReadInterval(table, "quickCatch", intervals.quick, false);
    ReadInterval(table, "averageCatch", intervals.average, false);
    ReadInterval(table, "slowCatch", intervals.slow, true);
}

}  // namespace QVR::SpaMeditation
