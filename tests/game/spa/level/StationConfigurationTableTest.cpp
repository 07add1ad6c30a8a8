/*
 * Runs Lua station tables through the shared StationConfigurationTable and checks which setters it
 * calls, with which values and in what order. Fake stations are registered under three class
 * names, and their static setters turn each call into a line of text in gCalls. A test hands over
 * a Lua table as text, gets the recorded lines back and compares the whole list, so an extra,
 * missing or reordered call fails it. The table is a singleton that outlives a test, so the
 * fixture registers the fakes before each test and removes them after it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "game/spa/level/StationConfigurationTable.h"
#include "script/TLuaObjectWrapper.h"
#include "support/ScriptTestSupport.h"

using namespace QVR::Tovereld2;

// Found by argument lookup: TVec3 lives in the global namespace.
std::ostream& operator<<(std::ostream& out, const TVec3& v) { return out << "(" << v.x << "," << v.y << "," << v.z << ")"; }


namespace {

// Every setter call, as text, in call order.
std::vector<std::string> gCalls;

template <class... A>
void Record(const char* what, A... args) {
    std::ostringstream out;
    out << what;
    ((out << " " << args), ...);
    gCalls.push_back(out.str());
}

// A fake station class per name; only the name differs in the record.
template <int N>
struct FakeStation {
    // There is no general definition, so each N in use needs its own specialization below.
    static const char* name;
    static void Base(uint16_t workingTime, float price, int32_t patience, uint16_t setup, uint16_t capacity,
                     float relaxation, uint16_t green, const TVec3& overlay, const TVec3& gp, float upkeep) {
        // The joined string is a temporary that lives until Record returns, and Record copies the
        // text, so passing c_str() is fine here.
        Record((std::string(name) + " base").c_str(), workingTime, price, patience, setup, capacity, relaxation,
               green, overlay, gp, upkeep);
    }
    static void Upgrade(uint32_t index, float workingTime, float price, float relax, int32_t patience,
                        int32_t capacity, int32_t green, float upkeep) {
        Record((std::string(name) + " upgrade").c_str(), index, workingTime, price, relax, patience, capacity,
               green, upkeep);
    }
    static void Eco(uint32_t index, float workingTime, int32_t green, float upkeep) {
        Record((std::string(name) + " eco").c_str(), index, workingTime, green, upkeep);
    }
    static void Pot(const TVec3& position) { Record((std::string(name) + " pot").c_str(), position); }
};
template <>
const char* FakeStation<0>::name = "StationJacuzzi";
template <>
const char* FakeStation<1>::name = "StationStoneMassage";
template <>
const char* FakeStation<2>::name = "StationCashRegister";

class StationConfigurationTest : public ScriptTest {
protected:
    StationConfigurationTest() {
        gCalls.clear();
        // The flag decides whether the class gets a pot setter; only StationStoneMassage has one,
        // the other two register a null pointer.
        Enter<0>(false);
        Enter<1>(true);
        Enter<2>(false);
    }
    // Without this the names would stay taken, and the next test's Register would return false,
    // since the first entry is kept.
    ~StationConfigurationTest() override {
        for (const char* name : {FakeStation<0>::name, FakeStation<1>::name, FakeStation<2>::name})
            StationConfigurationTable::Instance().Unregister(name);
    }
    // ASSERT_TRUE needs a function returning void, so it can't stand in the constructor itself; a
    // failure leaves only this function.
    template <int N>
    void Enter(bool pot) {
        StationConfigurationSetters setters{&FakeStation<N>::Base, &FakeStation<N>::Upgrade, &FakeStation<N>::Eco,
                                            pot ? &FakeStation<N>::Pot : nullptr};
        ASSERT_TRUE(StationConfigurationTable::Instance().Register(FakeStation<N>::name, setters));
    }
    // The text must be a Lua table expression, as it becomes the value of the global t. The result
    // is a copy, so a test can read twice and still hold the first list.
    std::vector<std::string> ReadConfiguration(const std::string& text) {
        gCalls.clear();
        Run(("t = " + text).c_str());
        std::unique_ptr<TLuaTable> table(script->GetGlobalTable("t"));
        StationConfigurationTable::Instance().Read(*table);
        return gCalls;
    }
};

TEST_F(StationConfigurationTest, SettersTakeTheValuesInTheirOrder) {
    const auto calls = ReadConfiguration(R"({
        StationJacuzzi = {
            BaseConfiguration = {baseWorkingTime = 5000.7, basePrice = 12.5, basePatienceIncrement = -3.9,
                baseSetupTime = 70000, baseCapacity = 2, baseRelaxationFactor = 1.25, baseGreenPoints = 4,
                workingOverlayDispX = 10, workingOverlayDispY = -20, gpDispX = 3.5, gpDispY = 4.5,
                basePatienceUpkeepIncrement = 0.75},
            Upgrades = {
                {workingTimeFactor = 0.8, relaxatingFactor = 1.5, priceFactor = 1.25, patienceIncrement = 2.9,
                 capacityIncrement = 1, greenPointsIncrement = 3, patienceUpkeepIncrement = 0.5,
                 eco = {workingTimeFactor = 0.5, greenPointsIncrement = 6, patienceUpkeepIncrement = 0.25}},
            },
        },
    })");
    // Fractions are cut toward zero: 5000.7 gives 5000 and -3.9 gives -3. The setup time wraps at
    // 16 bits: 70000 - 65536 = 4464. Both positions get z = 1. The eco call comes before its
    // upgrade, and price (1.25) precedes relaxation (1.5) although the Lua text names them the
    // other way round.
    const std::vector<std::string> expected = {
        "StationJacuzzi base 5000 12.5 -3 4464 2 1.25 4 (10,-20,1) (3.5,4.5,1) 0.75",
        "StationJacuzzi eco 0 0.5 6 0.25",
        "StationJacuzzi upgrade 0 0.8 1.25 1.5 2 1 3 0.5",
    };
    EXPECT_EQ(calls, expected);
}

TEST_F(StationConfigurationTest, UpgradeListRules) {
    // Three entries configure indices 0 and 1; a non-table uses its position;
    // eco only when present; an empty eco table gives zeros.
    const auto calls = ReadConfiguration(R"({
        StationJacuzzi = {
            BaseConfiguration = {},
            Upgrades = {
                "not an upgrade",
                {priceFactor = 2, eco = {}},
                {priceFactor = 3},
            },
        },
    })");
    // The string at position 0 leaves no line, yet the table after it still gets index 1.
    const std::vector<std::string> expected = {
        "StationJacuzzi base 0 0 0 0 0 0 0 (0,0,1) (0,0,1) 0",
        "StationJacuzzi eco 1 0 0 0",
        "StationJacuzzi upgrade 1 0 2 0 0 0 0 0",
    };
    EXPECT_EQ(calls, expected);

    // The third entry carries an eco table too, so reading it would show up as an extra eco or
    // upgrade line.
    const auto three = ReadConfiguration(R"({StationJacuzzi = {BaseConfiguration = {},
        Upgrades = {{priceFactor = 1}, {priceFactor = 2}, {priceFactor = 3, eco = {}}}}})");
    const std::vector<std::string> two = {
        "StationJacuzzi base 0 0 0 0 0 0 0 (0,0,1) (0,0,1) 0",
        "StationJacuzzi upgrade 0 0 1 0 0 0 0 0",
        "StationJacuzzi upgrade 1 0 2 0 0 0 0 0",
    };
    EXPECT_EQ(three, two);
}

TEST_F(StationConfigurationTest, ClassesInFixedOrderMissingBaseGivesZeros) {
    // File order differs from the reading order; an unregistered class and a
    // class without a table are skipped.
    const auto calls = ReadConfiguration(R"({
        StationStoneMassage = {xPotContainerPosition = 120, yPotContainerPosition = 80.5,
            Upgrades = {{capacityIncrement = 1}}},
        StationShower = {BaseConfiguration = {baseCapacity = 9}},
        StationJacuzzi = {},
    })");
    // StationJacuzzi is an empty table, which still brings a base call with zeros, while
    // StationCashRegister is registered but absent from the text and leaves no line. The pot
    // position is set before the base values.
    const std::vector<std::string> expected = {
        "StationJacuzzi base 0 0 0 0 0 0 0 (0,0,1) (0,0,1) 0",
        "StationStoneMassage pot (120,80.5,1)",
        "StationStoneMassage base 0 0 0 0 0 0 0 (0,0,1) (0,0,1) 0",
        "StationStoneMassage upgrade 0 0 0 0 0 1 0 0",
    };
    EXPECT_EQ(calls, expected);
}

TEST_F(StationConfigurationTest, RegistrationKeepsTheFirst) {
    // Uses another fake's Base, so an overwritten entry would show as a different function
    // pointer.
    StationConfigurationSetters other{&FakeStation<2>::Base, nullptr, nullptr, nullptr};
    EXPECT_FALSE(StationConfigurationTable::Instance().Register("StationJacuzzi", other));
    EXPECT_EQ(StationConfigurationTable::Instance().Find("StationJacuzzi")->setBaseConfiguration,
              &FakeStation<0>::Base);
    EXPECT_EQ(StationConfigurationTable::Instance().Find("StationNothing"), nullptr);
}

}  // namespace
