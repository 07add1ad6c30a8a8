// The station states: message traces of services, items and their refusals.

#include "support/StationTestSupport.h"

namespace stationtest {
namespace {

using QVR::Tovereld2::StateStationIdle;
using QVR::Tovereld2::StateStationPostWork;
using QVR::Tovereld2::StateStationSettingUp;
using QVR::Tovereld2::StateStationWaitingSetup;
using QVR::Tovereld2::StateStationWorking;

// Sends stations the numbered messages of customers, workers and items and compares the replies,
// in order, with a shared trace written as receiver, code and sender. A service runs from Idle
// through Working to PostWork, and for some kinds on to WaitingSetup and SettingUp before Idle
// comes back. KindFlags decide which of these steps a station takes and whose arrival starts the
// work. Time passes only when a test moves the clock, and a station notices it only in its next
// frame. Take empties the trace, so each check sees what happened since the last one.
class StationFsmTest : public StationTest {
protected:
    StationFsmTest() : customer(&trace, "c"), worker(&trace, "w"), heroine(&trace, "veza", true) {
        // Work lasts 1000 ms and a set-up 500 ms, which is why frames of 1001 ms end a service
        // below.
        config.SetBaseConfiguration(1000, 10, 1, 500, 1, 0, 2, TVec3(0, 0, 1), TVec3(0, 0, 1), 0);
        trace.names[&pot] = "pot";
        trace.names[&button] = "button";
        trace.names[&treatment] = "treatment";
        trace.names[&bottle] = "bottle";
        host.heroine = &heroine;
    }

    // Runs the station's frame once after the clock moved on.
    void Frame(Station* s, unsigned ms) {
        // The clock has to move first: the station compares its timer with the time only during
        // Update.
        timer.Advance(ms);
        s->Update();
    }

    StationKindConfig config{0xFFFFFFFFu, 1000};
    FakeCustomer customer;
    FakeWorker worker;
    FakeWorker heroine;
    // Only the addresses of these ints matter: they act as item senders and as keys for names in
    // the trace.
    int pot = 0, button = 0, treatment = 0, bottle = 0;
};

TEST_F(StationFsmTest, CustomerFirstThenWorkerRunsTheServiceInOrder) {
    auto st = MakeStation(ServedKind(), "st", &config);
    EXPECT_TRUE(InState(st.get(), *StateStationIdle::Instance()));
    EXPECT_TRUE(st->IsFree());

    // Nothing starts without the worker.
    EXPECT_FALSE(From(st.get(), &customer, 5));
    EXPECT_EQ(trace.Take(), Lines{});
    EXPECT_EQ(st->GetCustomer(), &customer);
    EXPECT_TRUE(st->IsCustomerReady());
    // A waiting customer already occupies the station, although no work has begun.
    EXPECT_FALSE(st->IsFree());

    EXPECT_TRUE(From(st.get(), &worker, 1));
    // The hand-over comes first, 7 to the worker and 11 to the customer. The two 2s follow when
    // the work really begins, the customer's before the worker's.
    EXPECT_EQ(trace.Take(), (Lines{"w<7 st", "c<11 st", "c<2 st", "w<2 st"}));
    EXPECT_TRUE(InState(st.get(), *StateStationWorking::Instance()));
    EXPECT_EQ(st->GetTimerDuration(), 1000u);

    Frame(st.get(), 1000);
    EXPECT_EQ(trace.Take(), Lines{}) << "exactly the working time is not over yet";
    // One more millisecond brings the time to 1001, past the duration of 1000, and this frame ends
    // the work.
    Frame(st.get(), 1);
    // Customer, worker, then the green points: 3 hearts x 2 + 1.
    EXPECT_EQ(trace.Take(), (Lines{"c<3 st", "w<4 st", "green 7"}));
    EXPECT_TRUE(InState(st.get(), *StateStationPostWork::Instance()));
    EXPECT_FALSE(st->AcceptsVeza());

    // PostWork holds the station until the customer walks away.
    EXPECT_FALSE(From(st.get(), &customer, 2));
    // The customer's 2 ended PostWork although the call returned false, so the result does not
    // tell whether the state changed.
    EXPECT_TRUE(InState(st.get(), *StateStationIdle::Instance()));
    EXPECT_EQ(st->GetCustomer(), nullptr);
    EXPECT_EQ(trace.Take(), Lines{});
}

TEST_F(StationFsmTest, WorkerFirstWaitsUntilTheCustomerArrives) {
    auto st = MakeStation(ServedKind(), "st", &config);
    EXPECT_TRUE(From(st.get(), &worker, 1));
    // 5 tells the worker to wait; she stays at the station and counts as ready.
    EXPECT_EQ(trace.Take(), Lines{"w<5 st"});
    EXPECT_TRUE(InState(st.get(), *StateStationIdle::Instance()));
    EXPECT_TRUE(st->IsWorkerReady());

    EXPECT_TRUE(From(st.get(), &customer, 5));
    // The same four messages as when the customer comes first, so the order of arrival does not
    // change the start of a service.
    EXPECT_EQ(trace.Take(), (Lines{"w<7 st", "c<11 st", "c<2 st", "w<2 st"}));
    EXPECT_TRUE(InState(st.get(), *StateStationWorking::Instance()));
}

TEST_F(StationFsmTest, NoServiceWhileAMoleActsOrTheCustomerIsOne) {
    {
        auto st = MakeStation(ServedKind(), "st", &config);
        From(st.get(), &customer, 5);
        st->SetDisturbed(true);
        // The arrival itself is accepted, hence true, but the disturbance keeps the work from
        // starting and the worker is told to wait.
        EXPECT_TRUE(From(st.get(), &worker, 1));
        EXPECT_EQ(trace.Take(), Lines{"w<5 st"});
        EXPECT_TRUE(InState(st.get(), *StateStationIdle::Instance()));
    }
    {
        auto st = MakeStation(ServedKind(), "st", &config);
        // An unservable customer takes the place like any other; only the start of the service is
        // held back.
        customer.servable = false;
        From(st.get(), &customer, 5);
        EXPECT_TRUE(From(st.get(), &worker, 1));
        EXPECT_EQ(trace.Take(), Lines{"w<5 st"});
        // Nor when the mole arrives after the worker.
        From(st.get(), &customer, 5);
        EXPECT_EQ(trace.Take(), Lines{});
        EXPECT_TRUE(InState(st.get(), *StateStationIdle::Instance()));
    }
}

// The kinds that start otherwise, by their flags. Arrivals: c customer,
// w worker, in that order.
TEST_F(StationFsmTest, StartRulesByKind) {
    struct Row {
        const char* what;
        KindFlags flags;
        const char* arrivals;
        Lines expected;
        bool working;
    };
    // The shower sets needsWorker and still starts without one. A worker only gets 5 here, whether
    // she comes before or after the customer.
    KindFlags shower;  // starts when its customer arrives; the worker waits
    shower.kind = Station::kShower;
    shower.needsWorker = true;
    // Unlike the shower, the mat does not start for a customer alone: the worker has to be
    // present, but she only waits while the work runs.
    KindFlags shiatsu = ServedKind(Station::kShiatsuMat);
    shiatsu.workerServes = false;
    shiatsu.startsWithWorkerPresent = true;
    KindFlags incense;  // needs no worker: the heroine's arrival starts it
    incense.kind = Station::kIncense;
    KindFlags chair;  // never starts by itself
    chair.kind = Station::kWaitingChair;
    chair.startsOnCustomerArrival = false;
    chair.worksOnWorkerArrival = false;
    KindFlags massage = ServedKind(Station::kMassageTable);

    // Where a worker who does not serve comes first, 5 appears twice: once for her arrival, and
    // again when the customer starts the work and she still has nothing to do. The massage table's
    // worker is not the heroine, so its work follows the hand-over directly.
    const Row rows[] = {
        {"shower", shower, "c", {"c<2 st"}, true},
        {"shower", shower, "cw", {"c<2 st", "w<5 st"}, true},
        {"shower", shower, "wc", {"w<5 st", "c<2 st", "w<5 st"}, true},
        {"shiatsu", shiatsu, "c", {}, false},
        {"shiatsu", shiatsu, "cw", {"c<2 st", "w<5 st"}, true},
        {"shiatsu", shiatsu, "wc", {"w<5 st", "c<2 st", "w<5 st"}, true},
        {"incense", incense, "w", {"w<5 st"}, true},
        {"waiting chair", chair, "cw", {}, false},
        {"massage table and staff", massage, "wc", {"w<5 st", "w<7 st", "c<11 st", "c<2 st", "w<2 st"}, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.what) + " " + r.arrivals);
        auto st = MakeStation(r.flags, "st", &config);
        for (const char* a = r.arrivals; *a; ++a) {
            if (*a == 'c') From(st.get(), &customer, 5);
            else From(st.get(), &worker, 1);
        }
        EXPECT_EQ(trace.Take(), r.expected);
        EXPECT_EQ(InState(st.get(), *StateStationWorking::Instance()), r.working);
        // The same fake customer and worker go to the next row's station, so this one lets go of
        // them first, and Take clears whatever is left in the trace.
        st->Reset();
        trace.Take();
    }
}

TEST_F(StationFsmTest, TheHeroineAtAMassageTablePlaysTheMinigameFirst) {
    auto st = MakeStation(ServedKind(Station::kMassageTable), "st", &config);
    From(st.get(), &customer, 5);
    EXPECT_TRUE(From(st.get(), &heroine, 1));
    // Only the hand-over is sent. The 2s are held back and the station stays idle while the
    // minigame runs.
    EXPECT_EQ(trace.Take(), (Lines{"veza<7 st", "c<11 st"}));
    EXPECT_TRUE(InState(st.get(), *StateStationIdle::Instance()));
    // The minigame's end starts the work.
    EXPECT_TRUE(From(st.get(), nullptr, 16));
    // 16 comes without a sender and supplies the held-back 2s, so the work begins only now.
    EXPECT_EQ(trace.Take(), (Lines{"c<2 st", "veza<2 st"}));
    EXPECT_TRUE(InState(st.get(), *StateStationWorking::Instance()));
}

TEST_F(StationFsmTest, WorkingExitOrderAndTheNextCustomerAtTheRegister) {
    for (bool next : {false, true}) {
        KindFlags f = ServedKind(Station::kCashRegister);
        f.hasPostWork = false;
        f.hasNextCustomer = next;
        auto st = MakeStation(f, "st", &config);
        From(st.get(), &customer, 5);
        From(st.get(), &worker, 1);
        trace.Take();
        Frame(st.get(), 1001);
        // With another customer waiting the worker gets 7, the hand-over message, in place of the
        // release 4. The customer's 3 comes before it and the green points come last in both
        // cases.
        EXPECT_EQ(trace.Take(),
                  (Lines{"tutorial 33 st", "c<3 st", next ? "w<7 st" : "w<4 st", "green 7"}));
        // Without PostWork the station is idle again in the same frame, not waiting for the
        // customer to walk away.
        EXPECT_TRUE(InState(st.get(), *StateStationIdle::Instance()));
    }
}

TEST_F(StationFsmTest, ResetFromWorkingSendsNothing) {
    auto st = MakeStation(ServedKind(), "st", &config);
    From(st.get(), &customer, 5);
    From(st.get(), &worker, 1);
    // Set only so that the reset has a disturbance to clear.
    st->SetDisturbed(true);
    trace.Take();
    st->Reset();
    // Customer and worker are dropped silently: no 3, 4 or 6 goes out, so whoever resets a station
    // must look after them separately.
    EXPECT_EQ(trace.Take(), Lines{});
    EXPECT_TRUE(InState(st.get(), *StateStationIdle::Instance()));
    EXPECT_EQ(st->GetCustomer(), nullptr);
    EXPECT_EQ(st->GetWorker(), nullptr);
    EXPECT_FALSE(st->IsDisturbed());
    EXPECT_FALSE(st->GetWorkBar()->IsSpriteVisible());
    // The old timer no longer runs.
    Frame(st.get(), 5000);
    EXPECT_EQ(trace.Take(), Lines{});
}

TEST_F(StationFsmTest, CancellationsAndDepartures) {
    // Idle: 10 clears the customer, also without a worker.
    auto st = MakeStation(ServedKind(), "st", &config);
    From(st.get(), &customer, 5);
    EXPECT_TRUE(From(st.get(), &customer, 10));
    // In Idle a cancellation frees the place at once, and without a worker there is nobody to
    // tell.
    EXPECT_EQ(st->GetCustomer(), nullptr);
    EXPECT_EQ(trace.Take(), Lines{});

    // With a worker she is told (6).
    From(st.get(), &worker, 1);
    trace.Take();
    From(st.get(), &customer, 6);
    EXPECT_FALSE(st->IsCustomerReady()) << "6 reserves the station for a customer on its way";
    // The cancellation also works for a customer who has only reserved the place and not arrived.
    EXPECT_TRUE(From(st.get(), &customer, 10));
    EXPECT_EQ(trace.Take(), Lines{"w<6 st"});

    // Working: 10 tells the worker and drops the customer; the work goes on.
    From(st.get(), &customer, 5);
    EXPECT_TRUE(InState(st.get(), *StateStationWorking::Instance()));
    trace.Take();
    // In Working the same code returns false, although it is acted on: the worker is told and the
    // customer pointer is cleared.
    EXPECT_FALSE(From(st.get(), &customer, 10));
    EXPECT_EQ(trace.Take(), Lines{"w<6 st"});
    EXPECT_EQ(st->GetCustomer(), nullptr);
    Frame(st.get(), 1001);
    EXPECT_EQ(trace.Take(), Lines{"w<4 st"}) << "no customer: no 3 and no green points";
    // No frame may run between here and the end of the test, because with the customer gone the
    // next Update would already end PostWork.
    EXPECT_TRUE(InState(st.get(), *StateStationPostWork::Instance()));

    // PostWork: a worker arriving is told to wait; 2 ends it.
    From(st.get(), &worker, 1);
    EXPECT_EQ(trace.Take(), Lines{"w<5 st"});
    From(st.get(), &worker, 3);
    // A worker's own 3 takes her off the station without ending PostWork.
    EXPECT_EQ(st->GetWorker(), nullptr);
    From(st.get(), &customer, 2);
    EXPECT_TRUE(InState(st.get(), *StateStationIdle::Instance()));
}

// A customer who cancels during the work (a businessman walking out angry)
// never walks away from the station afterwards: once the work is over the
// station is let go, free again or waiting for its set-up.
TEST_F(StationFsmTest, AStationWhoseCustomerCancelledDuringTheWorkIsLetGoAfterIt) {
    // The jacuzzi differs in where it goes after the work: it has to be set up again before it is
    // free.
    KindFlags jacuzzi;
    jacuzzi.kind = Station::kJacuzzi;
    jacuzzi.needsWorker = true;
    jacuzzi.hasPostWork = true;
    jacuzzi.needsSetupAfterWork = true;
    // Each pair holds the flags of a kind and the state its station must reach once it is let go.
    for (const auto& [flags, after] :
         {std::pair<KindFlags, const QVR::Core::State<Station>*>{ServedKind(), StateStationIdle::Instance()},
          {jacuzzi, StateStationWaitingSetup::Instance()}}) {
        auto st = MakeStation(flags, "st", &config);
        From(st.get(), &customer, 5);
        From(st.get(), &worker, 1);
        ASSERT_TRUE(InState(st.get(), *StateStationWorking::Instance())) << flags.kind;
        From(st.get(), &customer, 10);
        Frame(st.get(), 1001);
        EXPECT_TRUE(InState(st.get(), *StateStationPostWork::Instance())) << flags.kind;
        // The first frame only ends the work. PostWork notices the missing customer in a frame of
        // its own, so a second one is needed, however short.
        Frame(st.get(), 16);
        EXPECT_TRUE(InState(st.get(), *after)) << flags.kind;
        trace.Take();
    }
    // With its customer still there it waits for her to walk away.
    auto st = MakeStation(ServedKind(), "st", &config);
    From(st.get(), &customer, 5);
    From(st.get(), &worker, 1);
    Frame(st.get(), 1001);
    Frame(st.get(), 5000);
    // PostWork has no time limit: 5000 ms pass and it still holds the station for the customer.
    EXPECT_TRUE(InState(st.get(), *StateStationPostWork::Instance()));
}

TEST_F(StationFsmTest, SetupAfterWorkIgnoresCustomersAndNeedsAWorker) {
    KindFlags f;  // the jacuzzi's flags
    f.kind = Station::kJacuzzi;
    f.needsWorker = true;
    f.hasPostWork = true;
    f.needsSetupAfterWork = true;
    auto st = MakeStation(f, "st", &config);
    From(st.get(), &customer, 5);
    // The customer alone starts the bath; this kind's worker is needed for the set-up that follows
    // it.
    EXPECT_TRUE(InState(st.get(), *StateStationWorking::Instance()));
    From(st.get(), &worker, 1);
    // The worker comes while the bath is already running, so she is told to wait instead of
    // getting a 2.
    EXPECT_EQ(trace.Take(), (Lines{"c<2 st", "w<5 st"}));
    Frame(st.get(), 1001);
    EXPECT_EQ(trace.Take(), (Lines{"c<3 st", "w<4 st", "green 7"}));
    EXPECT_TRUE(InState(st.get(), *StateStationPostWork::Instance()));
    From(st.get(), &customer, 2);
    EXPECT_TRUE(InState(st.get(), *StateStationWaitingSetup::Instance()));
    EXPECT_EQ(st->GetWorker(), nullptr) << "WaitingSetup lets the worker go";

    FakeCustomer other(&trace, "c2");
    EXPECT_FALSE(From(st.get(), &other, 5));
    EXPECT_EQ(st->GetCustomer(), nullptr) << "the customer is not taken";

    EXPECT_TRUE(From(st.get(), &worker, 1));
    EXPECT_TRUE(InState(st.get(), *StateStationSettingUp::Instance()));
    EXPECT_EQ(trace.Take(), Lines{"w<2 st"});
    // The set-up uses the same timer as the work, now with the 500 ms from the configuration.
    EXPECT_EQ(st->GetTimerDuration(), 500u);
    // Exactly 500 ms is not over yet; the frame of 1 ms after it ends the set-up and releases the
    // worker.
    Frame(st.get(), 500);
    Frame(st.get(), 1);
    EXPECT_EQ(trace.Take(), Lines{"w<4 st"});
    EXPECT_TRUE(InState(st.get(), *StateStationIdle::Instance()));

    // A set-up the worker only watches.
    st->flags.onSetupStart = false;
    // The state is forced here, which saves running a whole service to get back to the set-up.
    st->GetStateMachine().ChangeState(StateStationWaitingSetup::Instance());
    From(st.get(), &worker, 1);
    // With onSetupStart off the worker gets 5 in place of the 2 seen above.
    EXPECT_EQ(trace.Take(), Lines{"w<5 st"});
}

// Item messages go to every station of the level; only the ready station
// of the right kind takes the item.
TEST_F(StationFsmTest, ItemsReachEveryStationOnlyTheReadyOneOfTheRightKindTakesThem) {
    // Two kinds appear twice, ready and not ready, so an item has to pick by readiness as well as
    // by kind.
    struct Spec {
        const char* name;
        int kind;
        bool ready;
    };
    const Spec specs[] = {
        {"table", Station::kTreatmentTable, true},  {"table2", Station::kTreatmentTable, false},
        {"stone", Station::kStoneMassage, true},    {"stone2", Station::kStoneMassage, false},
        {"bed", Station::kTanningBed, true},        {"massage", Station::kMassageTable, true},
        {"chair", Station::kTreatmentChair, true},
    };
    struct Item {
        int code;
        void* sender;
        const char* taker;  // null: nobody
        Lines lines;
    };
    // Codes 12 and 13 go to the same station and differ only in the first line, direct or inner.
    // The treatment chair is in the level but takes none of these items.
    const Item items[] = {
        {7, &treatment, "table", {"c_table<4 treatment", "table uses a charge", "c_table<2 table", "w_table<2 table",
                                  "reminder 3 table", "bin idle"}},
        {12, &pot, "stone", {"stone pot direct", "c_stone<13 pot", "c_stone<2 stone", "w_stone<2 stone",
                             "reminder 5 stone"}},
        {13, &pot, "stone", {"stone pot inner", "c_stone<13 pot", "c_stone<2 stone", "w_stone<2 stone",
                             "reminder 5 stone"}},
        {15, &button, "bed", {"c_bed<14 button", "c_bed<2 bed", "w_bed walks on or idles", "w_bed<5 bed"}},
        {16, nullptr, "massage", {"c_massage<2 massage", "w_massage<2 massage"}},
    };
    for (const Item& item : items) {
        SCOPED_TRACE(item.code);
        std::vector<std::unique_ptr<FakeCustomer>> customers;
        std::vector<std::unique_ptr<FakeWorker>> workers;
        std::vector<std::unique_ptr<TestStation>> stations;
        for (const Spec& sp : specs) {
            KindFlags f = ServedKind(sp.kind);
            // Only these three kinds wait for an item. The massage table is started by 16, the
            // message that ends the minigame.
            f.usesItem = sp.kind == Station::kTreatmentTable || sp.kind == Station::kStoneMassage ||
                         sp.kind == Station::kTanningBed;
            f.readyForItem = sp.ready;
            // The worker at the tanning bed does not work during the service, which is why she
            // gets 5 and not 2 in the expected lines.
            if (sp.kind == Station::kTanningBed) f.workerWorksDuringService = false;
            stations.push_back(MakeStation(f, sp.name, &config));
            customers.push_back(std::make_unique<FakeCustomer>(&trace, ("c_" + std::string(sp.name)).c_str()));
            // The massage table gets a heroine, the only worker for whom the minigame is played.
            workers.push_back(std::make_unique<FakeWorker>(&trace, ("w_" + std::string(sp.name)).c_str(),
                                                           sp.kind == Station::kMassageTable));
            // Both are set directly instead of sending arrivals, so no hand-over or start puts
            // lines into the trace before the item comes.
            stations.back()->SetCustomer(customers.back().get(), true);
            stations.back()->SetWorker(workers.back().get(), true);
        }
        // Each station gets the message in turn, and the trace must match as a whole, so a line
        // from a station that should ignore the item would fail the check.
        for (auto& s : stations) Deliver(s.get(), item.sender, item.code);
        EXPECT_EQ(trace.Take(), item.lines);
        for (auto& s : stations)
            EXPECT_EQ(InState(s.get(), *StateStationWorking::Instance()),
                      trace.Name(static_cast<Entity*>(s.get())) == item.taker)
                << trace.Name(static_cast<Entity*>(s.get()));
        for (auto& s : stations) s->Reset();
        trace.Take();
    }
}

TEST_F(StationFsmTest, ItemsNeedWorkerCustomerAndNoMole) {
    KindFlags f = ServedKind(Station::kStoneMassage);
    f.usesItem = true;
    f.readyForItem = true;
    auto st = MakeStation(f, "st", &config);
    EXPECT_FALSE(Deliver(st.get(), &pot, 12)) << "no worker, no customer";
    st->SetWorker(&worker, true);
    EXPECT_FALSE(Deliver(st.get(), &pot, 12)) << "no customer";
    customer.servable = false;
    st->SetCustomer(&customer, true);
    EXPECT_FALSE(Deliver(st.get(), &pot, 13)) << "a mole";
    EXPECT_EQ(trace.Take(), Lines{});
    // A refused pot must not stay behind in the station's slot.
    EXPECT_EQ(st->GetPotItem(), nullptr);
    customer.servable = true;
    // The same delivery succeeds as soon as the customer can be served, so the refusals before it
    // left nothing that blocks the station.
    EXPECT_TRUE(Deliver(st.get(), &pot, 13));
    EXPECT_EQ(st->GetPotItem(), static_cast<void*>(&pot));
}

TEST_F(StationFsmTest, UsingAnItemWaitsAfterTheHandOver) {
    struct Row {
        int kind;
        Lines lines;
        Lines cancel;  // cancelled while waiting for the item
    };
    const Row rows[] = {
        {Station::kTreatmentTable,
         {"w<7 st", "c<11 st", "reminder 2 st", "bin glowing"},
         {"reminder 3 st", "bin idle", "w<6 st"}},
        {Station::kStoneMassage, {"w<7 st", "c<11 st", "reminder 4 st"}, {"reminder 5 st", "w<6 st"}},
        {Station::kTanningBed, {"w<7 st", "c<11 st"}, {"w<6 st"}},
    };
    for (const Row& r : rows) {
        KindFlags f = ServedKind(r.kind);
        f.usesItem = true;
        auto st = MakeStation(f, "st", &config);
        From(st.get(), &customer, 5);
        From(st.get(), &worker, 1);
        // The hand-over is complete, but no 2 follows: the work waits for the item's own message.
        EXPECT_EQ(trace.Take(), r.lines) << r.kind;
        EXPECT_TRUE(InState(st.get(), *StateStationIdle::Instance()));
        // Cancelling takes back what the wait switched on. Reminder 3 answers 2, reminder 5
        // answers 4 and the bin goes idle, all before the worker gets her 6.
        From(st.get(), &customer, 10);
        const Lines cancel = trace.Take();
        EXPECT_EQ(cancel, r.cancel) << r.kind;
    }
}

TEST_F(StationFsmTest, ASecondBottleIsRefused) {
    KindFlags f;
    f.kind = Station::kJacuzzi;
    f.needsWorker = true;
    auto st = MakeStation(f, "st", &config);
    int second = 0;
    trace.names[&second] = "bottle2";
    EXPECT_TRUE(Deliver(st.get(), &bottle, 14));
    EXPECT_EQ(trace.Take(), (Lines{"st pours", "st item applied", "reminder 5 st"}));
    EXPECT_EQ(st->GetBottleItem(), static_cast<void*>(&bottle));
    EXPECT_TRUE(InState(st.get(), *StateStationIdle::Instance())) << "pouring does not start the bath";
    EXPECT_FALSE(Deliver(st.get(), &second, 14));
    // The slot still points to the first bottle; the second neither replaces it nor causes any
    // message.
    EXPECT_EQ(st->GetBottleItem(), static_cast<void*>(&bottle));
    EXPECT_EQ(trace.Take(), Lines{});
    // Only a jacuzzi takes bottles.
    auto other = MakeStation(ServedKind(), "other", &config);
    EXPECT_FALSE(Deliver(other.get(), &bottle, 14));
}

TEST_F(StationFsmTest, TimerMessageRepeatsEveryFrameUntilTheStateChanges) {
    auto st = MakeStation(ServedKind(), "st", &config);
    st->traceOwnMessages = true;
    // The timer is started by hand in Idle, a state that does not handle its message.
    st->StartWorkTimer(100);
    timer.Advance(101);
    // Idle does not react to 8, so every frame sends it again.
    st->UpdateTimer();
    // The clock has not moved since the last call. Sending 8 does not stop the timer, so the
    // message repeats until a state acts on it.
    st->UpdateTimer();
    EXPECT_EQ(trace.Take(), (Lines{"st<8 st", "st<8 st"}));

    // In Working the first 8 ends the work; PostWork's frame sends no more.
    From(st.get(), &customer, 5);
    From(st.get(), &worker, 1);
    trace.Take();
    // Starting the work set the timer anew to 1000 ms, so the old one of 100 ms no longer counts
    // and 8 comes once, after 1001 ms.
    Frame(st.get(), 1001);
    EXPECT_EQ(trace.Take(), (Lines{"st<8 st", "c<3 st", "w<4 st", "green 7"}));
    Frame(st.get(), 16);
    // Leaving Working stopped the timer, and with the customer still there PostWork's frame has
    // nothing to send.
    EXPECT_EQ(trace.Take(), Lines{});
}

TEST_F(StationFsmTest, UnknownCodesAndNoStateAreNotHandled) {
    auto st = MakeStation(ServedKind(), "st", &config);
    // Codes that Idle does not know come back as false and send nothing, even when a known
    // customer is the sender.
    for (int code : {0, 4, 9, 11, 99}) EXPECT_FALSE(From(st.get(), &customer, code)) << code;
    struct Bare : Station {
        using Station::Station;
        int GetKind() const override { return 0; }
        const char* GetTypeName() const override { return "bare"; }
    } bare(&host);
    // This station was never given a state, so even a worker's arrival, which Idle would accept,
    // is reported as not handled.
    EXPECT_FALSE(From(&bare, &worker, 1));
    EXPECT_EQ(trace.Take(), Lines{});
}

}  // namespace
}  // namespace stationtest
