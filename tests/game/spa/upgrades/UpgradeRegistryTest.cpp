// The upgrade catalogue: what RegisterUpgrade keeps, the order of an
// entity's items, and the offers the record's bought flags and variations
// lead to.

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <utility>

#include "game/core/profiles/GameUserData.h"
#include "game/core/scripting/GuiScript.h"
#include "game/spa/upgrades/UpgradeRegistry.h"
#include "support/LogCapture.h"
#include "support/ScriptTestSupport.h"

using QVR::Tovereld2::GameUserData;
using QVR::Tovereld2::UpgradeEntry;
using QVR::Tovereld2::UpgradeRegistry;

namespace {

// The catalogue is one process-wide instance, while the record is new for each test. The
// constructor points the script state and the record at this fixture's own objects, and the
// destructor undoes both, so no test sees another's items or flags.
class UpgradeRegistryTest : public ScriptTest {
protected:
    UpgradeRegistryTest() {
        // Both overrides go in before the first load, so the catalogue works with this test's
        // script state and record from the start. The empty script leaves no items.
        QVR::Core::SetGuiScriptOverride(script);
        UpgradeRegistry::SetRecordOverride(&record);
        Load("");
    }
    ~UpgradeRegistryTest() override {
        // This body runs before the members are destroyed, so the catalogue lets go of `record`
        // while it still exists. The instance itself outlives the test, which is why its items are
        // cleared by hand.
        UpgradeRegistry::Instance().Clear();
        UpgradeRegistry::SetRecordOverride(nullptr);
        QVR::Core::SetGuiScriptOverride(nullptr);
    }

    // Replaces the catalogue script in the test's files and loads it. The result is false when the
    // script fails partway, which the repeated-load test relies on.
    bool Load(const std::string& text) {
        PutFile(UpgradeRegistry::kScript, text);
        return catalogue.Load();
    }
    // Registers through the script; the script's answer.
    bool Register(const std::string& table) {
        Run(("ok = RegisterUpgrade(" + table + ")").c_str());
        lua_pushstring(L, "ok");
        // The raw read replaces the pushed key with the global's value, and nil counts as false
        // below. The pop then leaves the Lua stack as it was.
        lua_rawget(L, LUA_GLOBALSINDEX);
        const bool value = lua_toboolean(L, -1) != 0;
        lua_pop(L, 1);
        return value;
    }
    // Builds the Lua table text for one item. Level and SubLevel are one-based here, while the
    // catalogue's queries are zero-based. `extra` is pasted straight after the cost, so it must
    // begin with a comma. The title joins name and state, as in "s1_2", so a test can tell which
    // item is offered.
    static std::string Item(const char* name, const char* state, int level, int sublevel, const char* extra = "") {
        std::ostringstream text;
        text << "{EntityName='" << name << "', UpgradeState='" << state << "', Title='" << name << "_" << state
             << "', Level=" << level << ", SubLevel=" << sublevel << ", Cost=10" << extra << "}";
        return text.str();
    }
    // The title of the offer, or "none".
    std::string OfferAt(const char* name, int level, int sublevel) {
        // Level and sublevel are zero-based: an item written with Level=1, SubLevel=3 is first
        // offered at (0, 2).
        std::optional<UpgradeEntry> offer = catalogue.GetOffer(name, level, sublevel);
        return offer ? offer->title.CStr() : "none";
    }

    UpgradeRegistry& catalogue = UpgradeRegistry::Instance();
    // The bought and variation arrays are indexed by the order of registration across the whole
    // catalogue, not by an item's place in its entity's list.
    GameUserData record;
};

// The cases share one catalogue, so the count has to stay put after a refused table and grow by
// one after a kept one.
TEST_F(UpgradeRegistryTest, RegisterUpgradeKeepsOnlyCompleteTables) {
    struct Case {
        const char* table;
        bool stored;
    } cases[] = {
        {"{EntityName='a1', UpgradeState='2', Title='t', Level=1, SubLevel=1, Cost=10}", true},
        {"{EntityName='a1', UpgradeState='2', Title='t', SubLevel=1, Cost=10}", false},          // no Level
        {"{EntityName='a1', UpgradeState='2', Title='t', Level=1, SubLevel=1000, Cost=10}", false},
        {"{EntityName='a1', UpgradeState='2', Title='t', Level=-1, SubLevel=1, Cost=10}", false},
        {"{EntityName='a1', UpgradeState='2', Title='t', Level=1, SubLevel=1, Cost=0}", false},
        {"{EntityName='a1', UpgradeState='2', Title='t', Level=1, SubLevel=1, Cost=-5}", false},
        {"{EntityName='', UpgradeState='2', Title='t', Level=1, SubLevel=1, Cost=10}", false},
        {"{EntityName='a1', Title='t', Level=1, SubLevel=1, Cost=10}", false},
        {"{EntityName='a1', UpgradeState='2', Level=1, SubLevel=1, Cost=10}", false},
        {"{EntityName='a1', UpgradeState='2', Title='t', Level=1, SubLevel=1, Cost=10, Eco={Title='e', Cost=12}}",
         true},
    };
    int stored = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(Register(c.table), c.stored) << c.table;
        if (c.stored) ++stored;
        EXPECT_EQ(catalogue.GetUpgradeCount(), stored) << c.table;
    }
    // Level 1, sublevel 1 is the zero-based first point.
    std::optional<UpgradeEntry> offer = catalogue.GetOffer("a1", 0, 0);
    ASSERT_TRUE(offer);
    EXPECT_EQ(offer->level, 0u);
    EXPECT_EQ(offer->sublevel, 0u);
    // The two kept tables have the same entity, level, sublevel and state, and the one registered
    // first stays in front.
    EXPECT_EQ(offer->index, 0);
    EXPECT_FALSE(offer->hasEco);
    // With index 0 bought, the offer moves on to index 1, the last table of the list, which
    // carries the eco version.
    record.upgradeBought[0] = 1;
    offer = catalogue.GetOffer("a1", 0, 0);
    ASSERT_TRUE(offer);
    EXPECT_TRUE(offer->hasEco);
    EXPECT_EQ(offer->ecoTitle, TString("e"));
    EXPECT_EQ(offer->ecoCost, 12.0f);
}

// An eco version without a price above 0 would sell for nothing and leave
// the cash under the two offers never red: the item is kept, sold without
// its eco version, and the log says why.
TEST_F(UpgradeRegistryTest, AnEcoTableWithoutAPriceAboveZeroIsNoEcoOffer) {
    // 0/0 is NaN in Lua, and every ordered comparison with NaN is false, so a check for "0 or
    // less" would let it through. The 0.5 case shows that a fraction of a unit is still a price.
    const std::pair<const char*, bool> ecoTables[] = {
        {"{Title='e'}", false}, {"{Title='e', Cost=0}", false}, {"{Title='e', Cost=-5}", false},
        {"{Title='e', Cost=0/0}", false}, {"{Title='e', Cost=0.5}", true},
    };
    for (const auto& [eco, offered] : ecoTables) {
        // Clearing makes the case's item the sole one; otherwise the first item, still unbought,
        // would keep answering for the later cases.
        catalogue.Clear();
        std::string table = "{EntityName='a1', UpgradeState='2', Title='t', Level=1, SubLevel=1, Cost=10, Eco=";
        table += eco;
        table += "}";
        ASSERT_TRUE(Register(table)) << eco << ": the item itself is sold";
        const std::optional<UpgradeEntry> offer = catalogue.GetOffer("a1", 0, 0);
        ASSERT_TRUE(offer) << eco;
        EXPECT_EQ(offer->hasEco, offered) << eco;
        EXPECT_EQ(offer->cost, 10.0f) << eco;
        if (offered) {
            EXPECT_EQ(offer->ecoCost, 0.5f);
            EXPECT_EQ(offer->ecoTitle, TString("e"));
        } else {
            // The table did give a title, 'e', but it is dropped together with the price.
            EXPECT_TRUE(offer->ecoTitle.IsEmpty()) << eco;
            EXPECT_TRUE(LogHas("[QVR]: UpgradeRegistry::RegisterUpgrade: a1 (t): its Eco table has no Cost above 0; "
                               "it is sold without an eco version"))
                << eco << "\n" << log.Text();
        }
        // Without this, the message logged by the first refused case would satisfy the check in
        // the later ones.
        ClearCapturedLog();
    }
}

TEST_F(UpgradeRegistryTest, ItemsOfOneEntityInsertLinearlyBeforeTheFirstLaterOne) {
    // (level 1, sublevel 3, state 1) then (1, 2, 3): the lower sublevel goes first.
    ASSERT_TRUE(Register(Item("s1", "1", 1, 3)));
    ASSERT_TRUE(Register(Item("s1", "3", 1, 2)));
    // (1, 4, 2): its state is below the first entry's 3, so it goes before
    // it although its sublevel is higher (alternatives, not an order).
    ASSERT_TRUE(Register(Item("s1", "2", 1, 4)));
    EXPECT_EQ(OfferAt("s1", 0, 4), "s1_2") << "list order: 2, 3, 1, each unlocked at (0, 4)";
    // Index 2 is the third item registered (state 2), though it stands first in the list. Index 1
    // below is likewise the state 3 item.
    record.upgradeBought[2] = 1;
    EXPECT_EQ(OfferAt("s1", 0, 4), "s1_3");
    record.upgradeBought[1] = 1;
    EXPECT_EQ(OfferAt("s1", 0, 4), "s1_1");
    EXPECT_EQ(OfferAt("s1", 0, 1), "none") << "nothing unbought is unlocked before sublevel 3";
    // A higher level goes after.
    ASSERT_TRUE(Register(Item("s1", "1", 2, 1)));
    // The new item needs level 1 in zero-based terms, so level 0 still has nothing to offer at
    // this point.
    EXPECT_EQ(OfferAt("s1", 0, 1), "none");
    EXPECT_EQ(OfferAt("s1", 1, 0), "s1_1");
}

TEST_F(UpgradeRegistryTest, TheFirstPrerequisiteStaysAndBlocksUntilBought) {
    ASSERT_TRUE(Register(Item("helper1", "1", 1, 1, ", DependentOn='table1', DependentMsg='needs_table'")));
    // A second DependentOn for the same entity is ignored, message included, as the lookups below
    // show.
    ASSERT_TRUE(Register(Item("helper1", "2", 1, 2, ", DependentOn='other1', DependentMsg='other'")));
    ASSERT_TRUE(Register(Item("table1", "not", 1, 1)));
    ASSERT_TRUE(Register(Item("table1", "2", 1, 1)));
    ASSERT_TRUE(catalogue.FindDependency("helper1"));
    EXPECT_EQ(catalogue.FindDependency("helper1")->first, TString("table1"));
    EXPECT_EQ(catalogue.FindDependency("helper1")->second, TString("needs_table"));
    EXPECT_FALSE(catalogue.FindDependency("table1"));
    TString message;
    EXPECT_TRUE(catalogue.IsBlockedByDependency("helper1", &message));
    EXPECT_EQ(message, TString("needs_table"));
    // The table bought at "not" (state -1) is owned but no bought state above 0.
    catalogue.MarkBought("table1", -1, -1);
    EXPECT_TRUE(record.upgradeBought[2]);
    EXPECT_TRUE(catalogue.IsBlockedByDependency("helper1", nullptr));
    // State 2 is above 0, so this purchase lifts the block. The message pointer may be null.
    catalogue.MarkBought("table1", 2, -1);
    EXPECT_FALSE(catalogue.IsBlockedByDependency("helper1", nullptr));
}

TEST_F(UpgradeRegistryTest, FindUpgradeReportsTheHighestBoughtStateAboveZero) {
    ASSERT_TRUE(Register(Item("t1", "not", 1, 1)));
    ASSERT_TRUE(Register(Item("t1", "x", 1, 1)));  // state 0
    ASSERT_TRUE(Register(Item("t1", "2", 1, 2)));
    ASSERT_TRUE(Register(Item("t1", "3", 1, 3)));
    record.upgradeBought[0] = record.upgradeBought[1] = 1;
    // Arbitrary start values show which outputs are written: a failed search sets the state to -1
    // and leaves the variation alone.
    int state = 7, variation = 9;
    EXPECT_FALSE(catalogue.FindUpgrade("t1", &state, &variation));
    EXPECT_EQ(state, -1);
    EXPECT_EQ(variation, 9) << "untouched";
    // State and variation both come from index 3, the item with the highest state, although index
    // 2 is bought as well.
    record.upgradeBought[3] = 1;
    record.upgradeVariation[3] = 1;
    record.upgradeBought[2] = 1;
    EXPECT_TRUE(catalogue.FindUpgrade("t1", &state, &variation));
    EXPECT_EQ(state, 3);
    EXPECT_EQ(variation, 1);
    EXPECT_FALSE(catalogue.FindUpgrade("nobody", &state, nullptr));
}

TEST_F(UpgradeRegistryTest, AChosenVariationAnswersByTheNextAvailableRule) {
    ASSERT_TRUE(Register(Item("stone1", "2", 1, 1, ", Eco={Title='eco', Cost=20}")));
    ASSERT_TRUE(Register(Item("stone1", "3", 1, 2)));
    ASSERT_TRUE(Register(Item("stone1", "4", 2, 1)));
    record.upgradeBought[0] = 1;
    record.upgradeVariation[0] = 1;
    // Level 0's entries are unlocked and "stone1_3" is not bought, but the
    // walk stops at the chosen variation: the first unbought one of the
    // latest unlocked level (0) answers.
    EXPECT_EQ(OfferAt("stone1", 0, 1), "stone1_3");
    record.upgradeBought[1] = 1;
    // Nothing unbought at level 0: the first entry of the highest bought level.
    EXPECT_EQ(OfferAt("stone1", 0, 4), "stone1_2");
    // At level 1 the third item is unlocked and unbought, so the latest unlocked level has
    // something new to offer again.
    EXPECT_EQ(OfferAt("stone1", 1, 0), "stone1_4");
    EXPECT_TRUE(catalogue.HasUpgradesAt(5, 3)) << "a chosen variation is on offer everywhere";
    // A damaged variation reads as none: the plain walk answers.
    record.upgradeVariation[0] = 5;
    // Both items of level 0 are bought and the third waits for level 1, so the plain walk finds
    // nothing.
    EXPECT_EQ(OfferAt("stone1", 0, 4), "none");
    EXPECT_FALSE(catalogue.HasUpgradesAt(0, 4));
}

TEST_F(UpgradeRegistryTest, NextOfferPointWalksTheGridAfterThePoint) {
    ASSERT_TRUE(Register(Item("bed1", "2", 2, 1)));
    ASSERT_TRUE(Register(Item("late1", "2", 10, 5)));
    int level = 0, sublevel = 0;
    // A level has five sublevels, 0 to 4, so the point after (0, 4) is (1, 0), just where this
    // item unlocks.
    catalogue.FindNextOfferPoint("bed1", 0, 4, &level, &sublevel);
    EXPECT_EQ(level, 1);
    EXPECT_EQ(sublevel, 0);
    catalogue.FindNextOfferPoint("bed1", 1, 0, &level, &sublevel);
    EXPECT_EQ(level, 1) << "the point itself is skipped";
    // An unbought item stays on offer after the point that unlocks it, so the next point, (1, 1),
    // answers.
    EXPECT_EQ(sublevel, 1);
    // (9, 4) is the last point of the grid. The item is on offer there, but no point follows, so
    // both outputs become -1.
    catalogue.FindNextOfferPoint("late1", 9, 4, &level, &sublevel);
    EXPECT_EQ(level, -1);
    EXPECT_EQ(sublevel, -1);
    catalogue.FindNextOfferPoint("late1", 9, 3, &level, &sublevel);
    EXPECT_EQ(level, 9);
    EXPECT_EQ(sublevel, 4);
    catalogue.FindNextOfferPoint("nobody", 0, 0, &level, &sublevel);
    EXPECT_EQ(level, -1);
    ASSERT_TRUE(catalogue.GetNextOffer("late1", 9, 3));
    EXPECT_FALSE(catalogue.GetNextOffer("late1", 9, 4));
    EXPECT_TRUE(catalogue.HasAnyOffer("late1"));
    EXPECT_FALSE(catalogue.HasAnyOffer(""));
}

TEST_F(UpgradeRegistryTest, ARepeatedLoadHoldsEachItemOnceWithItsIndex) {
    // The b1 item sits between the two a1 items, giving a1 the indices 0 and 2 and b1 the index 1.
    const std::string text = "RegisterUpgrade(" + Item("a1", "2", 1, 1) + ")\nRegisterUpgrade(" +
                             Item("b1", "2", 1, 2, ", DependentOn='a1'") + ")\nRegisterUpgrade(" +
                             Item("a1", "3", 1, 1) + ")\n";
    ASSERT_TRUE(Load(text));
    // A load starts from an empty catalogue. Were the items added to the old ones, the count would
    // be 6 and a second copy of the first item would still be on offer after index 0 is bought.
    ASSERT_TRUE(Load(text));
    EXPECT_EQ(catalogue.GetUpgradeCount(), 3);
    record.upgradeBought[0] = 1;
    ASSERT_TRUE(catalogue.GetOffer("a1", 0, 0));
    EXPECT_EQ(catalogue.GetOffer("a1", 0, 0)->index, 2) << "one copy of the first item, bought";
    record.upgradeBought[2] = 1;
    EXPECT_FALSE(catalogue.GetOffer("a1", 0, 0));
    EXPECT_EQ(catalogue.GetOffer("b1", 0, 1)->index, 1);
    // A broken script keeps what it registered before the fault and never
    // touches the record.
    const GameUserData before = record;
    EXPECT_FALSE(Load("RegisterUpgrade(" + Item("a1", "2", 1, 1) + ")\nundefinedFunction()"));
    // The three items of the earlier loads are gone as well, which leaves the one registered
    // before the error.
    EXPECT_EQ(catalogue.GetUpgradeCount(), 1);
    EXPECT_EQ(memcmp(before.Data(), record.Data(), GameUserData::kSize), 0);
    // A missing script leaves the catalogue empty.
    catalogue.Clear();
    RegisterMemoryFile(UpgradeRegistry::kScript, nullptr, 0);
    EXPECT_FALSE(catalogue.Load());
    EXPECT_FALSE(catalogue.HasUpgradesAt(0, 0));
}

TEST_F(UpgradeRegistryTest, TheSixtiethItemIsRejectedAndWritesNothing) {
    std::ostringstream text;
    for (int i = 0; i < 60; ++i) {
        std::ostringstream name;
        name << "e" << i;
        text << "RegisterUpgrade(" << Item(name.str().c_str(), "2", 1, 1) << ")\n";
    }
    // A refused registration does not fail the script, so the load still succeeds.
    ASSERT_TRUE(Load(text.str()));
    // Items e0 to e58 fill the 59 places the record has for flags. The sixtieth, e59, would need
    // index 59, one past the end.
    EXPECT_EQ(catalogue.GetUpgradeCount(), GameUserData::kUpgradeCount);
    EXPECT_FALSE(catalogue.GetOffer("e59", 0, 0));
    EXPECT_TRUE(catalogue.GetOffer("e58", 0, 0));
    EXPECT_NE(log.Text().find("ERROR: UpgradeRegistry::RegisterUpgrade: e59"), std::string::npos) << log.Text();
    catalogue.MarkBought("e59", 2, 1);  // unknown: nothing written past the arrays
    EXPECT_EQ(record.shiatsuPriceBonus, GameUserData().shiatsuPriceBonus);
}

TEST_F(UpgradeRegistryTest, ADamagedRecordNeverDropsAPurchase) {
    ASSERT_TRUE(Register(Item("bed1", "2", 1, 1)));
    // Any nonzero flag counts as bought, not just 1. The item therefore keeps its state and is not
    // offered for sale again.
    record.upgradeBought[0] = 0x7777;
    int state = -1;
    EXPECT_TRUE(catalogue.FindUpgrade("bed1", &state, nullptr));
    EXPECT_EQ(state, 2);
    EXPECT_FALSE(catalogue.GetOffer("bed1", 0, 0));
}

}  // namespace
