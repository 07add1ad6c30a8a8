// The tea table: batches of cups, the tea stock and its badge, the helper's
// trips and the heroine's release.

#include "game/spa/props/Food.h"
#include "game/spa/props/Marker.h"
#include "game/spa/stations/StationFoodTable.h"
#include "tests/game/spa/stations/StockStationSupport.h"

namespace stationtest {
namespace {

using QVR::Tovereld2::Food;
using QVR::Tovereld2::StateStationIdle;
using QVR::Tovereld2::StateStationSettingUp;
using QVR::Tovereld2::StateStationWaitingSetup;
using QVR::Tovereld2::StationFoodTable;

// Takes a StationFoodTable through its cycle on a clock moved by hand. A worker's arrival starts
// the set-up, its end lays out a batch of cups and uses up one tea if there is any, and serving
// the last cup sends the table back to waiting for a set-up. The fake workers write the messages
// they receive to a shared trace, as receiver, code and sender, which Take returns and empties.
// Cups exist only after the clock has passed the set-up time and the table has had an Update, so
// most tests begin with SetUp.
class StationFoodTableTest : public StockStationTest {
protected:
    StationFoodTableTest() : heroine(&trace, "veza", true), helper(&trace, "helper") {
        PutPicture("common/stations/foodtable/1", 120, 80);
        PutPicture("common/stations/foodtable/2", 120, 80);
        PutPicture("common/stations/foodtable/3", 120, 80);
        PutPicture("common/stations/overlays/quantity", 20, 20);
        config = Configure("StationFoodTable");
        // The set-up takes 1000 ms and the base capacity is 2. The two upgrade records below add 1
        // and 2 cups.
        config->SetBaseConfiguration(0, 0, 0, 1000, 2, 0, 0, TVec3(0, 0, 1), TVec3(0, 0, 1), 0);
        config->SetUpgradeValues(0, 0, 0, 0, 0, 1, 0, 0);
        config->SetUpgradeValues(1, 0, 0, 0, 0, 2, 0, 0);
        stock.heroine = &heroine;
    }

    // The default list has five positions, just enough for the largest batch, that of level 3.
    std::unique_ptr<StationFoodTable> MakeTable(const char* positions = "{{0,0},{10,0},{20,0},{30,0},{40,0}}",
                                                int level = 1) {
        auto table = std::make_unique<StationFoodTable>(&stock);
        // Names are looked up by address, and the Entity base may lie at another address than the
        // whole object, so the cast settles which one is the key.
        trace.names[static_cast<Entity*>(table.get())] = "table";
        Run((std::string("t = {x = 100, y = 200, zLayer = 70000, cupsPositions = ") + positions + "}").c_str());
        std::unique_ptr<TLuaTable> t(script->GetGlobalTable("t"));
        table->ReadDescription(t.get());
        table->SetUpgradeState(level);
        return table;
    }

    // A worker arrives at the empty table and the set-up runs to its end.
    void SetUp(StationFoodTable& table, FakeWorker& worker) {
        From(&table, &worker, 1);
        // The extra millisecond is needed because a timer that has run for exactly its duration is
        // not over yet.
        timer.Advance(table.GetSetupTime() + 1);
        table.Update();
    }

    StationKindConfig* config;
    FakeWorker heroine;
    FakeWorker helper;
};

// An upgrade record counts once the table's level is above it: level 1 has 2 cups, level 2 has 2 +
// 1 = 3 and level 3 has 2 + 1 + 2 = 5.
TEST_F(StationFoodTableTest, BatchIsTheCapacityWithTheIncrementsBelowTheLevel) {
    const struct {
        int level;
        int cups;
    } cases[] = {{1, 2}, {2, 3}, {3, 5}};
    for (const auto& c : cases) {
        auto table = MakeTable("{{0,0},{10,0},{20,0},{30,0},{40,0}}", c.level);
        SetUp(*table, heroine);
        ASSERT_EQ(static_cast<int>(table->GetCups().size()), c.cups) << c.level;
        EXPECT_EQ(table->GetCupsReady(), c.cups);
        EXPECT_TRUE(InState(table.get(), *StateStationIdle::Instance()));
        // Each cup at its position from the table, with the cups' z.
        EXPECT_EQ(table->GetCups().back()->GetPosition(), TVec3(100 + 10.0f * (c.cups - 1), 200, 1));
        // The z keeps only the low 16 bits: 70000 - 65536 = 4464.
        EXPECT_EQ(table->GetCups().back()->GetZ(), 70000 & 0xFFFF);
        EXPECT_EQ(table->GetCups().back()->GetParent(), &stock.layer);
    }
}

TEST_F(StationFoodTableTest, TheLastTeaIsUsedByTheFirstBatch) {
    // The stock is set before the table is made, because the badge is checked before any set-up
    // has run.
    stock.tea = 1;
    auto table = MakeTable();
    ASSERT_TRUE(table->GetQuantityMarker());
    EXPECT_EQ(table->GetQuantityMarker()->GetNumber(), 1);
    SetUp(*table, heroine);
    EXPECT_TRUE(table->GetCups().front()->IsSpecial());
    EXPECT_EQ(table->GetQuantityMarker(), nullptr);
    EXPECT_FALSE(table->HasTea());
    EXPECT_EQ(stock.tea, 0);

    // The loop runs over a copy because OnCupServed takes cups out of the table's own list.
    for (Food* cup : std::vector<Food*>(table->GetCups())) table->OnCupServed(cup);
    SetUp(*table, heroine);
    // Without tea the batch is still made, but its first cup is an ordinary one and the stock
    // stays at 0 instead of going below.
    EXPECT_FALSE(table->GetCups().front()->IsSpecial());
    EXPECT_EQ(stock.tea, 0);
}

TEST_F(StationFoodTableTest, TeaLeftShowsOnTheBadge) {
    stock.tea = 3;
    auto table = MakeTable();
    SetUp(*table, heroine);
    ASSERT_TRUE(table->GetQuantityMarker());
    // A batch uses one tea however many cups it has: two cups were made here and the stock went
    // from 3 to 2.
    EXPECT_EQ(table->GetQuantityMarker()->GetNumber(), 2);
    EXPECT_EQ(stock.tea, 2);
}

TEST_F(StationFoodTableTest, LastCupServedWaitsForSetupAndCallsTheHiredHelper) {
    auto table = MakeTable();
    SetUp(*table, helper);
    // A copy again, since the second cup is still needed after the first one has left the table's
    // list.
    const std::vector<Food*> cups = table->GetCups();
    ASSERT_EQ(cups.size(), 2u);
    stock.foodHelper = &helper;
    // Drops the messages of the set-up, so that the next Take shows only what serving causes.
    trace.Take();
    table->OnCupServed(cups[0]);
    EXPECT_TRUE(InState(table.get(), *StateStationIdle::Instance()));
    EXPECT_EQ(trace.Take(), Lines{});
    table->OnCupServed(cups[1]);
    EXPECT_TRUE(InState(table.get(), *StateStationWaitingSetup::Instance()));
    EXPECT_EQ(trace.Take(), Lines{"helper<0 table"});
    EXPECT_TRUE(table->GetCups().empty());

    // Without a helper the table waits for a click.
    stock.foodHelper = nullptr;
    SetUp(*table, heroine);
    trace.Take();
    for (Food* cup : std::vector<Food*>(table->GetCups())) table->OnCupServed(cup);
    EXPECT_EQ(trace.Take(), Lines{});
}

TEST_F(StationFoodTableTest, TheHeroineGoesOnAtOnceTheHelperAfterATenthOfTheSetup) {
    auto table = MakeTable();
    From(table.get(), &heroine, 1);
    EXPECT_TRUE(InState(table.get(), *StateStationSettingUp::Instance()));
    // The heroine gets her release, 4, within the arrival itself, before any time passes.
    EXPECT_EQ(trace.Take(), (Lines{"veza<2 table", "veza<4 table", "veza<5 table"}));

    auto other = MakeTable();
    // MakeTable names every table "table", so the second one is renamed to tell the two apart in
    // the trace.
    trace.names[static_cast<Entity*>(other.get())] = "other";
    trace.Take();
    From(other.get(), &helper, 1);
    EXPECT_EQ(trace.Take(), (Lines{"helper<2 other", "helper<5 other"}));
    // setup 1000 ms: due at 100 ms, delivered by the first dispatch after.
    timer.Advance(100);
    // The late release comes from the dispatcher and not from the table's timer, so no Update of
    // the table is needed.
    stock.clocked->DispatchDue();
    EXPECT_EQ(trace.Take(), Lines{});
    timer.Advance(1);
    stock.clocked->DispatchDue();
    EXPECT_EQ(trace.Take(), Lines{"helper<4 other"});
}

TEST_F(StationFoodTableTest, ClicksAreRefusedWithCupsOrAHiredHelper) {
    auto table = MakeTable();
    EXPECT_TRUE(table->AcceptsVeza());
    const TPoint onTable{100, 180};
    SetUp(*table, heroine);
    trace.Take();
    EXPECT_FALSE(table->OnMouseDownOwn(onTable)) << "cups on the table";
    for (Food* cup : std::vector<Food*>(table->GetCups())) table->OnCupServed(cup);
    stock.foodHelper = &helper;
    trace.Take();
    // With the cups gone the table waits for its set-up again, so the hired helper is the only new
    // reason to refuse.
    EXPECT_FALSE(table->AcceptsVeza());
    EXPECT_FALSE(table->OnMouseDownOwn(onTable)) << "the helper makes the tea";
    EXPECT_EQ(trace.Take(), Lines{});
}

TEST_F(StationFoodTableTest, ResetRemovesTheCups) {
    auto table = MakeTable();
    SetUp(*table, heroine);
    ASSERT_EQ(stock.layer.GetChildCount(), 2u);
    table->Reset();
    EXPECT_TRUE(table->GetCups().empty());
    EXPECT_EQ(table->GetCupsReady(), 0);
    EXPECT_EQ(stock.layer.GetChildCount(), 0u);
    // Each cup leaves the layer and is also handed to the level for removal. The table ends up
    // waiting for its set-up, not idle, because an idle table is one with cups.
    EXPECT_EQ(stock.removed.size(), 2u);
    EXPECT_TRUE(InState(table.get(), *StateStationWaitingSetup::Instance()));
}

TEST_F(StationFoodTableTest, TooFewCupPositionsMakeOneCupPerPosition) {
    // The string is skipped, so a level that asks for five cups finds one position. The table
    // makes that one cup and logs the shortage.
    auto table = MakeTable("{{0,0}, 'not a pair'}", 3);
    EXPECT_EQ(table->GetCupPositions().size(), 1u);
    SetUp(*table, heroine);
    EXPECT_EQ(table->GetCups().size(), 1u);
    EXPECT_TRUE(log.Contains("ERROR: StationFoodTable:"));
}

TEST_F(StationFoodTableTest, RegistersWithTheLevelAndStartsEmpty) {
    auto table = MakeTable();
    EXPECT_EQ(stock.foodTable, table.get());
    EXPECT_TRUE(InState(table.get(), *StateStationWaitingSetup::Instance()));
    EXPECT_EQ(table->GetBaseSetupTime(), 1000);
    EXPECT_TRUE(table->GetTeaTableSprite()->IsVisible());
    EXPECT_EQ(table->GetTeaTableSprite()->params.alpha, 1.0f);
    // Not owned yet: the table shows through.
    table->SetUpgradeState(-1);
    // Level -1 stands for a table that is not bought; an owned one is drawn with alpha 1.
    EXPECT_EQ(table->GetTeaTableSprite()->params.alpha, 0.5f);
}

}  // namespace
}  // namespace stationtest
