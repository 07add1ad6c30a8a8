// The level's station configuration file read into the kinds' shared
// configurations.

#include <fstream>
#include <set>
#include <sstream>

#include "game/spa/stations/StationConfigReader.h"
#include "script/TLuaObjectWrapper.h"
#include "script/TScript.h"
#include "support/StationTestSupport.h"

namespace stationtest {
namespace {

using QVR::Tovereld2::kStationConfigTables;
using QVR::Tovereld2::ReadStationConfiguration;

// Runs Lua text through a registered SetStationConfiguration function and checks what
// ReadStationConfiguration leaves in the configurations that StationKindConfig::ForTable hands out
// by table name. The pot container's position goes to a callback instead, which keeps it in the
// globals here together with a call count. The configurations outlive a test, so the fixture
// copies them before each test and writes them back afterwards.
TVec3 gPotContainer;
int gPotCalls = 0;
void RecordPot(const TVec3& p) {
    gPotContainer = p;
    ++gPotCalls;
}

// lua_settop cuts or pads the stack to exactly one value, so the table wrapper is built with only
// the first argument on it. Returning 0 tells Lua that the call has no results.
int SetStationConfigurationForTest(lua_State* L) {
    lua_settop(L, 1);
    TLuaTable table(L);
    ReadStationConfiguration(table, &RecordPot);
    return 0;
}

class StationConfigReaderTest : public StationTest {
protected:
    StationConfigReaderTest() {
        // The copies lie in the order of kStationConfigTables, and the destructor relies on the
        // same index. ForTable's result is dereferenced unchecked, so every name in that list must
        // have a configuration.
        for (const char* name : kStationConfigTables) saved.push_back(*StationKindConfig::ForTable(name));
        // The globals still hold what the previous test recorded, so they start afresh here.
        gPotCalls = 0;
        gPotContainer = TVec3();
        lua_register(script.GetState(), "SetStationConfiguration", &SetStationConfigurationForTest);
    }
    ~StationConfigReaderTest() override {
        // The configurations are shared by the whole program.
        for (size_t i = 0; i < saved.size(); ++i) *StationKindConfig::ForTable(kStationConfigTables[i]) = saved[i];
    }
    // A failed ASSERT leaves only this helper; the calling test goes on to its own checks.
    void Run(const std::string& text) { ASSERT_EQ(script.DoLuaString(text.c_str()), 0) << text; }
    static StationKindConfig& Kind(const char* table) { return *StationKindConfig::ForTable(table); }

    std::vector<StationKindConfig> saved;
    TScript script;
};

TEST_F(StationConfigReaderTest, TheDemoFileGivesEveryKindItsOwnValues) {
    std::ifstream in(std::string(QVR_ASSETS_DIR) + "/level/stationconfiguration.lua", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // A file that cannot be opened gives an empty text, which Lua would run without an error and
    // without setting anything.
    ASSERT_FALSE(text.str().empty());
    Run(text.str());

    EXPECT_EQ(Kind("StationFoodTable").GetBaseCapacity(), 3);
    EXPECT_EQ(Kind("StationChangingRoomIn").GetBaseCapacity(), 3);
    EXPECT_GE(Kind("StationCashRegister").GetBaseCapacity(), 2);
    EXPECT_EQ(gPotCalls, 1);
    EXPECT_EQ(gPotContainer, TVec3(612, 418, 1));
    // No two kinds, and no two records of a kind, share a working time factor.
    std::set<float> factors;
    // One set serves all kinds: insert reports false for a factor that is already in it, whichever
    // kind or record brought it.
    for (const char* name : kStationConfigTables) {
        SCOPED_TRACE(name);
        const StationKindConfig& c = Kind(name);
        ASSERT_TRUE(c.Keeps(StationKindConfig::kUpWorkingTimeFactor));
        EXPECT_TRUE(factors.insert(c.GetUpgradeRecord(0)->workingTimeFactor).second);
        EXPECT_TRUE(factors.insert(c.GetUpgradeRecord(1)->workingTimeFactor).second);
        if (c.Keeps(StationKindConfig::kEcoWorkingTimeFactor)) {
            EXPECT_NE(c.GetUpgradeRecord(1)->ecoWorkingTimeFactor, c.GetUpgradeRecord(1)->workingTimeFactor);
        }
    }
    EXPECT_EQ(Kind("StationJacuzzi").GetBaseSetupTime(), 2500);
    EXPECT_EQ(Kind("StationJacuzzi").GetBasePrice(), 40.0f);
    EXPECT_EQ(Kind("StationTanningBed").GetBasePatienceUpkeepIncrement(), 0.05f);
}

TEST_F(StationConfigReaderTest, NumbersAreTruncatedAndOnlyTwoUpgradesRead) {
    Run(R"(SetStationConfiguration{
        StationJacuzzi = {
            BaseConfiguration = { baseWorkingTime = 70000.9, basePatienceIncrement = -2.7, baseGreenPoints = -1,
                                  basePrice = 12.5, workingOverlayDispX = 0.5, gpDispY = -0.25 },
            Upgrades = {
                "not a table",
                { workingTimeFactor = 0.25, greenPointsIncrement = 4.9, eco = { greenPointsIncrement = 6 } },
                { workingTimeFactor = 0.5 },
            },
        },
        StationShower = { Upgrades = { { workingTimeFactor = 0.125 } } },
        StationWaitingChair = { BaseConfiguration = { baseWorkingTime = 5 } },
    })");
    const StationKindConfig& j = Kind("StationJacuzzi");
    // 70000.9 loses its fraction and then wraps at 16 bits, which leaves 4464.
    EXPECT_EQ(j.GetBaseWorkingTime(), 70000 - 65536);
    // The cut goes toward zero; rounding down would give -3.
    EXPECT_EQ(j.GetBasePatienceIncrement(), -2);
    // The value is kept in 16 unsigned bits, so -1 wraps to 65535.
    EXPECT_EQ(j.GetBaseGreenPoints(), 65535);
    EXPECT_EQ(j.GetBaseSetupTime(), 0) << "a missing key reads as 0";
    EXPECT_EQ(j.GetBasePrice(), 12.5f);
    // Only X was given, so Y reads as 0, while Z is 1 without any key for it.
    EXPECT_EQ(j.GetWorkingOverlayDisp(), TVec3(0.5f, 0, 1));
    EXPECT_EQ(j.GetGreenPointsDisp(), TVec3(0, -0.25f, 1));
    // The string used up position 0; the third entry is never read.
    EXPECT_EQ(j.GetUpgradeRecord(0)->workingTimeFactor, 0.0f);
    EXPECT_EQ(j.GetUpgradeRecord(1)->workingTimeFactor, 0.25f);
    EXPECT_EQ(j.GetUpgradeRecord(1)->greenPointsIncrement, 4);
    // The nested eco table fills fields of its own in the same record, so 6 stands beside the 4
    // cut from 4.9.
    EXPECT_EQ(j.GetUpgradeRecord(1)->ecoGreenPointsIncrement, 6);
    // Without a base table the base values stay, and it is logged.
    EXPECT_EQ(Kind("StationShower").GetBaseWorkingTime(), 1800);
    // The upgrades are read even though the base table is missing.
    EXPECT_EQ(Kind("StationShower").GetUpgradeRecord(0)->workingTimeFactor, 0.125f);
    EXPECT_TRUE(log.Contains("ERROR: SetStationConfiguration: StationShower has no BaseConfiguration table"));
    // Tables the file leaves out keep their defaults; no stone massage, no pot call.
    EXPECT_EQ(Kind("StationCashRegister").GetBaseWorkingTime(), 1800);
    EXPECT_EQ(gPotCalls, 0);
}

TEST_F(StationConfigReaderTest, SharedConfigurationsByTableName) {
    EXPECT_EQ(StationKindConfig::ForTable("StationJacuzzi"), StationKindConfig::ForTable("StationJacuzzi"));
    EXPECT_NE(StationKindConfig::ForTable("StationJacuzzi"), StationKindConfig::ForTable("StationShower"));
    // A name without a configuration gives null, just as a null name does, so a caller with an
    // unchecked name must test the result.
    EXPECT_EQ(StationKindConfig::ForTable("StationWaitingChair"), nullptr);
    EXPECT_EQ(StationKindConfig::ForTable(nullptr), nullptr);
}

}  // namespace
}  // namespace stationtest
