// The treatment table's and the massage table's reports to the level's
// tutorial and the massage helper's call, traced with the station fakes.

#include <algorithm>
#include <memory>

#include "game/spa/props/Treatment.h"
#include "game/spa/stations/MassageTableMinigame.h"
#include "game/spa/stations/StationMassageTable.h"
#include "game/spa/stations/StationTreatmentTable.h"
#include "support/StationTestSupport.h"

namespace stationtest {
namespace {

using QVR::Tovereld2::MassageTableMinigame;
using QVR::Tovereld2::StationMassageTable;
using QVR::Tovereld2::StationMinigameActivity;
using QVR::Tovereld2::StationTreatmentTable;

// The helper can be set in the middle of a test. Null stands for no helper hired, the case in
// which the heroine gets the massage game.
class HelperHost : public FakeHost {
public:
    using FakeHost::FakeHost;
    StationWorker* GetMassageHelper() override { return helper; }
    StationWorker* helper = nullptr;
};

// A host that lists its stations, as the level does.
class ListingHost : public FakeHost {
public:
    using FakeHost::FakeHost;
    // A table taking its jar has to learn whether another table still waits, which it can do only
    // over a host that answers with its stations.
    std::vector<Station*> GetStations() override { return stations; }
};

class TableStationsTest : public StationTest {
protected:
    TableStationsTest() : helperHost(&trace), customer(&trace, "c"), heroine(&trace, "veza", true), staff(&trace, "helper") {
        customer.body = TSprite::Create(0);
    }
    // The host is a parameter because each test needs a different one: the plain fake, the one
    // with a helper or the one that lists its stations.
    template <class T>
    std::unique_ptr<T> Make(StationHost* on, const char* name) {
        auto s = std::make_unique<T>(on);
        trace.names[static_cast<Entity*>(s.get())] = name;
        return s;
    }

    HelperHost helperHost;
    FakeCustomer customer;
    FakeWorker heroine;
    FakeWorker staff;
};

}  // namespace

// Who comes first decides the events. A customer who has to wait brings 15 and 16, then the worker
// 17 and 18. When the worker is there already, 16 and 17 drop out and the customer's arrival gives
// 15 and 18 together.
TEST_F(TableStationsTest, TheTreatmentTableTellsTheTutorialWhoCameAndWaitsForTheJar) {
    auto table = Make<StationTreatmentTable>(&host, "table");
    From(table.get(), &customer, 5);
    EXPECT_EQ(trace.Take(), (Lines{"tutorial 15 table", "tutorial 16 table"}));
    From(table.get(), &heroine, 1);
    EXPECT_EQ(trace.Take(), (Lines{"tutorial 17 table", "tutorial 18 table", "veza<7 table", "c<11 table",
                                   "reminder 2 table", "bin glowing"}));
    EXPECT_TRUE(table->IsReadyForItem());
    // Ready for a jar is still the idle state; the work itself has not begun with the hand-over.
    EXPECT_TRUE(InState(table.get(), *QVR::Tovereld2::StateStationIdle::Instance()));

    // The worker waiting first: the customer's arrival starts the hand-over.
    auto other = Make<StationTreatmentTable>(&host, "other");
    From(other.get(), &heroine, 1);
    EXPECT_EQ(trace.Take(), (Lines{"veza<5 other"}));
    From(other.get(), &customer, 5);
    EXPECT_EQ(trace.Take(), (Lines{"tutorial 15 other", "tutorial 18 other", "veza<7 other", "c<11 other",
                                   "reminder 2 other", "bin glowing"}));
}

// The bin glows while a table waits for its jar: a table taking its jar
// lets it rest only once no other table waits.
TEST_F(TableStationsTest, TheBinRestsOnceNoTableWaitsForAJar) {
    // Declared before the tables, so it outlives them: they hold a pointer to it until they are
    // destroyed.
    ListingHost listing(&trace);
    auto first = Make<StationTreatmentTable>(&listing, "first");
    auto second = Make<StationTreatmentTable>(&listing, "second");
    FakeCustomer other(&trace, "c2");
    other.body = TSprite::Create(0);
    From(first.get(), &customer, 5);
    From(first.get(), &heroine, 1);
    From(second.get(), &other, 5);
    // The second table is served by the staff worker, because the heroine stands at the first.
    // Both tables must be waiting at once for the test to mean anything.
    From(second.get(), &staff, 1);
    ASSERT_TRUE(first->IsReadyForItem());
    ASSERT_TRUE(second->IsReadyForItem());
    trace.Take();

    QVR::Tovereld2::Treatment jar(0, false, -1);
    trace.names[&jar] = "jar";
    From(first.get(), &jar, 7);
    const Lines taken = trace.Take();
    // Counts one line instead of comparing the whole trace, so other messages sent on taking a jar
    // may change without breaking this test.
    EXPECT_EQ(std::count(taken.begin(), taken.end(), "bin idle"), 0) << "the second table still waits";
    From(second.get(), &jar, 7);
    const Lines last = trace.Take();
    // Calling back() on an empty vector is undefined, so an empty trace has to stop the test here.
    ASSERT_FALSE(last.empty());
    EXPECT_EQ(last.back(), "bin idle");
}

// Without a helper the arrival of customer and heroine leaves the table idle; the work starts with
// message 16, sent when the game is over. With a helper there is no game, and message 1 from the
// worker starts the work directly.
TEST_F(TableStationsTest, TheMassageTableCallsItsHelperAndGivesTheHeroineAGame) {
    auto table = Make<StationMassageTable>(&helperHost, "table");
    From(table.get(), &customer, 5);
    EXPECT_EQ(trace.Take(), (Lines{"tutorial 6 table", "tutorial 9 table"}));
    From(table.get(), &heroine, 1);
    EXPECT_EQ(trace.Take(), (Lines{"veza<7 table", "c<11 table"}));
    EXPECT_TRUE(InState(table.get(), *QVR::Tovereld2::StateStationIdle::Instance())) << "the game sends 16";
    std::unique_ptr<StationMinigameActivity> game(table->CreateMinigameFor(nullptr));
    // The cast gives null for a game of another class and also for no game at all, so this one
    // check covers both.
    EXPECT_NE(dynamic_cast<MassageTableMinigame*>(game.get()), nullptr);
    EXPECT_EQ(trace.Take(), (Lines{"tutorial 7 table"}));
    From(table.get(), nullptr, 16);
    EXPECT_TRUE(InState(table.get(), *QVR::Tovereld2::StateStationWorking::Instance()));
    const Lines working = trace.Take();
    // Events 10 and 11 are looked up wherever they stand, since starting the work traces other
    // lines as well.
    EXPECT_NE(std::find(working.begin(), working.end(), "tutorial 10 table"), working.end());
    EXPECT_NE(std::find(working.begin(), working.end(), "tutorial 11 table"), working.end());

    // With a helper hired the heroine is refused and the helper is called.
    helperHost.helper = &staff;
    // A fresh table, made once the helper is set, so nothing from the heroine's round carries
    // over. The customer's arrival then also sends message 0 to the helper, which is the call to
    // come.
    auto served = Make<StationMassageTable>(&helperHost, "served");
    EXPECT_FALSE(served->AcceptsVeza());
    From(served.get(), &customer, 5);
    EXPECT_EQ(trace.Take(), (Lines{"tutorial 6 served", "tutorial 9 served", "helper<0 served"}));
    From(served.get(), &staff, 1);
    EXPECT_EQ(served->CreateMinigameFor(nullptr), nullptr);
    EXPECT_TRUE(InState(served.get(), *QVR::Tovereld2::StateStationWorking::Instance()));
    EXPECT_EQ(served->GetWorkingTimeFactor(), 1.0f);
}

}  // namespace stationtest
