// The shipped minigames' rounds hold together at every sublevel, at their
// shipped lengths: the level scripts a round runs put up the clock
// ("SetClock") with its hand turning on the HUD's dock and on the screen,
// the minigame's asset list holds the hand (the clock takes its pictures
// from the activity's assets), and every ingredient generator of a round can
// drop for the whole round (one drop per interval at most, and as many
// drops a round as the generator makes of its "maxDropNum"), and every ingredient a factory basket
// asks for can be brought to each of the basket's parking spots with what
// the tray holds. The scripts run with every function they call recorded
// instead of done. A failure lists every fault found.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "fs/FileIndex.h"
#include "game/minigames/spatreatmentfactory/IngredientGenerator.h"
#include "lua/lauxlib.h"
#include "lua/lua.h"
#include "script/TScript.h"
#include "support/ScriptTestSupport.h"
#include "support/VfsFixture.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kHandPicture = "common/gui/reloj";
constexpr int kScreenWidth = 1024, kScreenHeight = 768;
constexpr int kDefaultDuration = 75;  // seconds, the minigame base's

// A PNG picture's width and height from its header; (0, 0) when there is none.
std::pair<int, int> PngSize(const fs::path& path) {
    const std::string png = vfstest::ReadFile(path);
    if (png.size() < 24 || png.compare(1, 3, "PNG") != 0) return {0, 0};
    auto be = [&](size_t at) {
        int v = 0;
        for (size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<uint8_t>(png[at + i]);
        return v;
    };
    return {be(16), be(20)};
}

// A call a script made: the function's name and its arguments as numbers,
// strings and tables of fields (nested tables flattened to their strings).
struct Call {
    std::string name;
    std::vector<double> numbers;  // the arguments that are numbers, in order
    std::map<std::string, double> fields;  // the number fields of a table argument
    std::vector<std::string> strings;  // every string in the arguments, at any depth
};

void CollectStrings(lua_State* L, int index, std::vector<std::string>& out, int depth = 0) {
    if (lua_type(L, index) == LUA_TSTRING) {
        out.push_back(lua_tostring(L, index));
        return;
    }
    if (!lua_istable(L, index) || depth > 8) return;
    lua_pushnil(L);
    while (lua_next(L, index)) {
        CollectStrings(L, lua_gettop(L), out, depth + 1);
        lua_pop(L, 1);
    }
}

// Runs scripts in a state of their own whose missing globals are functions
// that note their calls in "gCalls".
class RecordingScripts {
public:
    RecordingScripts() {
        mScript.DoLuaString(
            "gCalls = {} "
            "setmetatable(_G, { __index = function(_, name) "
            "  return function(...) table.insert(gCalls, { name = name, args = arg }) end "
            "end })");
    }

    // Empty when the file ran, else why not.
    std::string Run(const fs::path& root, const std::string& file) {
        lua_State* L = mScript.GetState();
        const std::string text = vfstest::ReadFile(root / file);
        const std::string chunk = "@" + file;
        std::string why;
        if (luaL_loadbuffer(L, text.data(), text.size(), chunk.c_str()) != 0 || lua_pcall(L, 0, 0, 0) != 0)
            why = lua_tostring(L, -1) ? lua_tostring(L, -1) : "fails";
        lua_settop(L, 0);
        return why;
    }

    std::vector<Call> Calls() {
        lua_State* L = mScript.GetState();
        std::vector<Call> calls;
        lua_pushliteral(L, "gCalls");
        lua_rawget(L, LUA_GLOBALSINDEX);
        const int list = lua_gettop(L);
        for (int i = 1;; ++i) {
            lua_rawgeti(L, list, i);
            if (!lua_istable(L, -1)) break;
            const int entry = lua_gettop(L);
            Call call;
            lua_pushliteral(L, "name");
            lua_rawget(L, entry);
            call.name = lua_tostring(L, -1) ? lua_tostring(L, -1) : "";
            lua_pushliteral(L, "args");
            lua_rawget(L, entry);
            const int args = lua_gettop(L);
            for (int k = 1; lua_istable(L, args); ++k) {
                lua_rawgeti(L, args, k);
                if (lua_isnil(L, -1)) break;
                if (lua_type(L, -1) == LUA_TNUMBER) call.numbers.push_back(lua_tonumber(L, -1));
                if (lua_istable(L, -1)) {
                    lua_pushnil(L);
                    while (lua_next(L, -2)) {
                        if (lua_type(L, -2) == LUA_TSTRING && lua_type(L, -1) == LUA_TNUMBER)
                            call.fields[lua_tostring(L, -2)] = lua_tonumber(L, -1);
                        lua_pop(L, 1);
                    }
                }
                CollectStrings(L, lua_gettop(L), call.strings);
                lua_pop(L, 1);
            }
            calls.push_back(std::move(call));
            lua_settop(L, list);
        }
        lua_settop(L, 0);
        return calls;
    }

    lua_State* State() { return mScript.GetState(); }

private:
    TScript mScript;
};

// Pushes the field `key` of the global table `table` (of its sub-table `sub`
// when one is named) on an emptied stack; nil where a table is missing.
void PushField(lua_State* L, const std::string& table, const std::string& sub, const std::string& key) {
    lua_settop(L, 0);
    lua_pushstring(L, table.c_str());
    lua_rawget(L, LUA_GLOBALSINDEX);
    for (const std::string* name : {&sub, &key}) {
        if (name->empty()) continue;
        if (!lua_istable(L, -1)) {
            lua_pushnil(L);
            return;
        }
        lua_pushstring(L, name->c_str());
        lua_rawget(L, -2);
    }
}

double Field(lua_State* L, const std::string& table, const std::string& sub, const char* key, double fallback) {
    PushField(L, table, sub, key);
    const double value = lua_type(L, -1) == LUA_TNUMBER ? lua_tonumber(L, -1) : fallback;
    lua_settop(L, 0);
    return value;
}

std::string StringField(lua_State* L, const std::string& table, const char* key) {
    PushField(L, table, "", key);
    const std::string value = lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : "";
    lua_settop(L, 0);
    return value;
}

bool HasSubTable(lua_State* L, const std::string& table, const std::string& sub) {
    PushField(L, table, "", sub);
    const bool has = lua_istable(L, -1);
    lua_settop(L, 0);
    return has;
}

// The number field `key` of the table at `index`; `fallback` when missing.
double NumberAt(lua_State* L, int index, const char* key, double fallback = 0.0) {
    lua_pushstring(L, key);
    lua_rawget(L, index);
    const double value = lua_type(L, -1) == LUA_TNUMBER ? lua_tonumber(L, -1) : fallback;
    lua_pop(L, 1);
    return value;
}

// Pushes the table under `key` (a string) or `i` (an index) of the table at
// `index` and answers its stack index; 0, with nothing pushed, when it is none.
int PushTable(lua_State* L, int index, const char* key, int i = 0) {
    if (key) {
        lua_pushstring(L, key);
        lua_rawget(L, index);
    } else {
        lua_rawgeti(L, index, i);
    }
    if (lua_istable(L, -1)) return lua_gettop(L);
    lua_pop(L, 1);
    return 0;
}

// Whether every ingredient a treatment factory round's baskets ask for can
// reach each basket's parking spot: it falls straight in, or a stock on the
// tray gives belts or ramps that carry it that way. The round's calls are in
// the state's "gCalls".
std::vector<std::string> FactoryReach(lua_State* L, const std::string& round) {
    struct Line {
        std::vector<std::pair<double, double>> spots;  // parking x ranges
        std::vector<std::vector<int>> asks;  // ingredient types per combination
        double halfWidth = 0.0;
    };
    std::map<int, double> fallX;  // the first generator of each type
    bool carriesRight = false, carriesLeft = false;
    std::vector<Line> lines;
    lua_settop(L, 0);
    lua_pushliteral(L, "gCalls");
    lua_rawget(L, LUA_GLOBALSINDEX);
    for (int i = 1; lua_istable(L, 1); ++i) {
        const int entry = PushTable(L, 1, nullptr, i);
        if (!entry) break;
        lua_pushliteral(L, "name");
        lua_rawget(L, entry);
        const std::string name = lua_tostring(L, -1) ? lua_tostring(L, -1) : "";
        lua_pop(L, 1);
        const int args = PushTable(L, entry, "args");
        const int t = args ? PushTable(L, args, nullptr, 1) : 0;
        if (t && name == "CreateIngredientGenerator") {
            const int type = static_cast<int>(NumberAt(L, t, "ingredientType", -1));
            double x = 0.0;
            for (const char* key : {"position", "dropPosition"}) {
                if (const int at = PushTable(L, t, key)) {
                    x += NumberAt(L, at, "x");
                    lua_pop(L, 1);
                }
            }
            fallX.emplace(type, x);
        } else if (t && name == "CreateConveyorGenerator" && std::trunc(NumberAt(L, t, "MaxNumber")) > 0) {
            const double way = NumberAt(L, t, "directionX");
            carriesRight |= way > 0;
            carriesLeft |= way < 0;
        } else if (t && name == "CreatePieceGenerator" && std::trunc(NumberAt(L, t, "MaxNumber")) > 0) {
            // A ramp rolls things towards its lower end (screen y grows down).
            double leftX = 1e9, leftY = 0.0, rightX = -1e9, rightY = 0.0;
            if (const int shapes = PushTable(L, t, "shapePoints")) {
                for (int k = 1; const int polygon = PushTable(L, shapes, nullptr, k); ++k) {
                    for (int n = 1; const int point = PushTable(L, polygon, nullptr, n); ++n) {
                        lua_rawgeti(L, point, 1);
                        lua_rawgeti(L, point, 2);
                        const double x = lua_tonumber(L, -2), y = lua_tonumber(L, -1);
                        lua_pop(L, 3);
                        if (x < leftX) {
                            leftX = x;
                            leftY = y;
                        }
                        if (x > rightX) {
                            rightX = x;
                            rightY = y;
                        }
                    }
                    lua_pop(L, 1);
                }
                lua_pop(L, 1);
            }
            carriesRight |= leftY < rightY;
            carriesLeft |= leftY > rightY;
        } else if (t && name == "CreateBasketManager") {
            Line line;
            if (const int spots = PushTable(L, t, "finalPosition")) {
                for (int k = 1; const int spot = PushTable(L, spots, nullptr, k); ++k) {
                    lua_rawgeti(L, spot, 1);
                    lua_rawgeti(L, spot, 2);
                    line.spots.emplace_back(lua_tonumber(L, -2), lua_tonumber(L, -1));
                    lua_pop(L, 3);
                }
                lua_pop(L, 1);
            }
            if (const int combinations = PushTable(L, t, "combinations")) {
                for (int k = 1; const int combination = PushTable(L, combinations, nullptr, k); ++k) {
                    std::vector<int> types;
                    for (int n = 2; const int requirement = PushTable(L, combination, nullptr, n); ++n) {
                        lua_rawgeti(L, requirement, 1);
                        types.push_back(static_cast<int>(lua_tonumber(L, -1)));
                        lua_pop(L, 2);
                    }
                    line.asks.push_back(types);
                    lua_pop(L, 1);
                }
                lua_pop(L, 1);
            }
            double centre = 0.0;
            if (const int at = PushTable(L, t, "center")) {
                centre = NumberAt(L, at, "x");
                lua_pop(L, 1);
            }
            if (const int shapes = PushTable(L, t, "shapePoints")) {
                for (int k = 1; const int polygon = PushTable(L, shapes, nullptr, k); ++k) {
                    for (int n = 1; const int point = PushTable(L, polygon, nullptr, n); ++n) {
                        lua_rawgeti(L, point, 1);
                        line.halfWidth = std::max(line.halfWidth, std::abs(lua_tonumber(L, -1) - centre));
                        lua_pop(L, 2);
                    }
                    lua_pop(L, 1);
                }
                lua_pop(L, 1);
            }
            lines.push_back(line);
        }
        lua_settop(L, 1);
    }
    lua_settop(L, 0);

    // Ingredients leave their generator up to 8 pixels either side.
    constexpr double kScatter = 8.0;
    std::vector<std::string> faults;
    auto note = [&](const std::string& fault) {
        if (std::find(faults.begin(), faults.end(), fault) == faults.end()) faults.push_back(fault);
    };
    for (const Line& line : lines)
        for (const std::vector<int>& types : line.asks)
            for (int type : types) {
                const auto generator = fallX.find(type);
                if (generator == fallX.end()) {
                    note(round + "a basket asks for ingredient " + std::to_string(type) + ", which no generator drops");
                    continue;
                }
                const double x = generator->second;
                for (const auto& [from, to] : line.spots)
                    for (double spot : {from, to}) {
                        if (std::abs(x - spot) <= line.halfWidth - kScatter) continue;
                        const bool right = x < spot;
                        if (right ? carriesRight : carriesLeft) continue;
                        note(round + "ingredient " + std::to_string(type) + " falls at x " +
                             std::to_string(static_cast<int>(x)) + ", and nothing on the tray carries it " +
                             (right ? "right" : "left") + " into the basket parked at x " +
                             std::to_string(static_cast<int>(from)) + " to " + std::to_string(static_cast<int>(to)));
                    }
            }
    return faults;
}

// A number with one decimal.
std::string Decimal(double s) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", s);
    return text;
}

class MinigameRoundCheckTest : public ScriptTest {
protected:
    // Every fault of the minigames of the asset tree at `root`.
    std::vector<std::string> Check(const fs::path& root) {
        std::vector<std::string> faults;
        RecordingScripts tables;
        for (const char* file : {"scripts/activities/activities.lua", "scripts/activities/activityinitialization.lua"})
            if (const std::string why = tables.Run(root, file); !why.empty()) faults.push_back(why);
        lua_State* L = tables.State();
        const int handReach = PngSize(root / (std::string(kHandPicture) + ".png")).second;
        if (handReach == 0) faults.push_back(std::string("the clock's hand \"") + kHandPicture + "\" is missing");

        // The minigames: activity name, script and properties table.
        static const char* const kKeys[] = {"factoryName", "script", "propsTable"};
        std::vector<std::array<std::string, 3>> minigames;
        lua_pushliteral(L, "minigames");
        lua_rawget(L, LUA_GLOBALSINDEX);
        for (int m = 1; lua_istable(L, 1); ++m) {
            lua_rawgeti(L, 1, m);
            if (!lua_istable(L, 2)) break;
            std::array<std::string, 3> entry;
            for (int k = 0; k < 3; ++k) {
                lua_pushstring(L, kKeys[k]);
                lua_rawget(L, 2);
                entry[k] = lua_tostring(L, -1) ? lua_tostring(L, -1) : "";
                lua_pop(L, 1);
            }
            minigames.push_back(entry);
            lua_pop(L, 1);
        }
        lua_settop(L, 0);

        for (const auto& [name, script, props] : minigames) {

            // The asset list the loading window runs for the minigame.
            std::set<std::string> assets;
            RecordingScripts list;
            if (fs::exists(root / (script + "_asset.lua"))) list.Run(root, script + "_asset.lua");
            for (const Call& call : list.Calls())
                if (call.name == "LoadAssetsFromScript") assets.insert(call.strings.begin(), call.strings.end());
            if (!assets.count(kHandPicture))
                faults.push_back(name + ": its asset list does not hold the clock's hand \"" + kHandPicture + "\"");

            const std::string dockPicture = StringField(L, props, "hudDockImage");
            const auto [dockWidth, dockHeight] = PngSize(root / (dockPicture + ".png"));
            const double tableDuration = Field(L, props, "", "duration", kDefaultDuration);
            for (int sub = 1; HasSubTable(L, props, "sub" + std::to_string(sub)); ++sub) {
                const std::string round = name + " sub" + std::to_string(sub) + ": ";
                const double subDuration = Field(L, props, "sub" + std::to_string(sub), "duration", 0);
                const double duration = std::trunc(subDuration) != 0 ? std::trunc(subDuration) : std::trunc(tableDuration);

                // The scripts the round runs: the minigame's, then the sublevel's.
                RecordingScripts level;
                for (const std::string& file : {script + ".lua", script + std::to_string(sub) + ".lua"})
                    if (fs::exists(root / file))
                        if (const std::string why = level.Run(root, file); !why.empty()) faults.push_back(round + why);
                const std::vector<Call> calls = level.Calls();

                const Call* dock = nullptr;
                const Call* clock = nullptr;
                for (const Call& call : calls) {
                    if (call.name == "SetHudDock" && call.numbers.size() >= 2) dock = &call;
                    if (call.name == "SetClock" && call.numbers.size() >= 2) clock = &call;
                }
                if (!clock) {
                    faults.push_back(round + "no level script calls SetClock");
                } else {
                    const double x = clock->numbers[0], y = clock->numbers[1];
                    const std::string at = "the clock at (" + Decimal(x) + ", " + Decimal(y) + ")";
                    if (x - handReach < 0 || x + handReach > kScreenWidth || y - handReach < 0 ||
                        y + handReach > kScreenHeight)
                        faults.push_back(round + at + " turns its hand off the screen");
                    const bool onDock = dock && dockWidth > 0 && x - handReach >= dock->numbers[0] &&
                                        x + handReach <= dock->numbers[0] + dockWidth &&
                                        y - handReach >= dock->numbers[1] &&
                                        y + handReach <= dock->numbers[1] + dockHeight;
                    if (!onDock) faults.push_back(round + at + " does not turn its hand on the HUD's dock");
                }

                int generator = 0;
                for (const Call& call : calls) {
                    if (call.name != "CreateIngredientGenerator") continue;
                    ++generator;
                    const auto field = [&](const char* key) {
                        const auto it = call.fields.find(key);
                        return it == call.fields.end() ? 0.0 : std::trunc(it->second);
                    };
                    using QVR::SpaTreatmentFactory::IngredientGenerator;
                    const double drops = static_cast<double>(
                                     IngredientGenerator::DropsBetweenResets(static_cast<int32_t>(field("maxDropNum")))),
                                 interval = field("uTimeBetweenCreation");
                    const double supply = drops * interval / 1000;
                    if (supply < duration)
                        faults.push_back(round + "ingredient generator " + std::to_string(generator) + " drops for " +
                                         Decimal(supply) + " s of the " + Decimal(duration) + "-s round (" +
                                         std::to_string(static_cast<int>(drops)) + " drops, one each " +
                                         std::to_string(static_cast<int>(interval)) + " ms)");
                }
                for (const std::string& fault : FactoryReach(level.State(), round)) faults.push_back(fault);
            }
        }
        return faults;
    }

    static std::string List(const std::vector<std::string>& faults) {
        std::string list;
        for (const std::string& fault : faults) list += fault + "\n";
        return list;
    }
};

TEST_F(MinigameRoundCheckTest, EveryShippedRoundShowsItsClockAndSuppliesItsPlayer) {
    const std::vector<std::string> faults = Check(QVR_ASSETS_DIR);
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << List(faults);
}

// The check itself, on a factory whose first round's clock stands off the
// screen and off its dock over generators that run dry, whose second round
// puts up no clock and has a basket spot its tray cannot reach, and whose
// asset list lacks the hand.
TEST_F(MinigameRoundCheckTest, AFaultyRoundIsReportedWithItsSublevel) {
    const std::vector<std::string> faults = Check(std::string(QVR_TEST_DATA_DIR) + "/minigamerounds");
    const std::vector<std::string> expected = {
        "TreatmentFactoryMiniGame: its asset list does not hold the clock's hand \"common/gui/reloj\"",
        "TreatmentFactoryMiniGame sub1: the clock at (900.0, 20.0) turns its hand off the screen",
        "TreatmentFactoryMiniGame sub1: the clock at (900.0, 20.0) does not turn its hand on the HUD's dock",
        "TreatmentFactoryMiniGame sub1: ingredient generator 1 drops for 16.4 s of the 60.0-s round (41 drops, one "
        "each 400 ms)",
        "TreatmentFactoryMiniGame sub2: no level script calls SetClock",
        "TreatmentFactoryMiniGame sub2: ingredient generator 2 drops for 28.8 s of the 90.0-s round (90 drops, one "
        "each 320 ms)",
        "TreatmentFactoryMiniGame sub2: ingredient 1 falls at x 900, and nothing on the tray carries it left into the "
        "basket parked at x 300 to 340",
    };
    EXPECT_EQ(faults, expected) << List(faults);
}

}  // namespace
