// The cash register and its queue: places by capacity, the message-9
// cascade, the next customer, the attention pulse and the tutorial press.

#include <algorithm>

#include "game/spa/stations/StationCashRegister.h"
#include "game/spa/stations/StationWaitingChair.h"
#include "support/StationTestSupport.h"

namespace stationtest {
namespace {

using QVR::Tovereld2::StateStationIdle;
using QVR::Tovereld2::StateStationWorking;
using QVR::Tovereld2::StationCashRegister;
using QVR::Tovereld2::StationWaitingChair;

// A customer that walks where message 9 sends it once the test lets it.
class QueueCustomer : public FakeCustomer {
public:
    QueueCustomer(Trace* trace, const char* name, std::vector<std::pair<QueueCustomer*, Station*>>* walks)
        : FakeCustomer(trace, name), mWalks(walks) {}
    Station* at = nullptr;
    // The customer only notes where message 9 sends it; it never moves by itself. The sender of a
    // 9 is the place to walk to, so a traced "c1<9 slot0" means that c1 is sent to slot 0. The
    // cast goes through Entity because the message carries an entity.
    bool HandleMessage(const EntityMessage& m) override {
        FakeCustomer::HandleMessage(m);
        if (m.message == 9) mWalks->push_back({this, static_cast<Station*>(static_cast<Entity*>(m.sender))});
        return true;
    }

private:
    // Points to the fixture's list, which all its customers share, so the moves stay in the order
    // in which they were sent.
    std::vector<std::pair<QueueCustomer*, Station*>>* mWalks;
};

// The configuration is shared by table name and not owned by a register, so the fixture copies it
// before any test changes it and writes the copy back at the end. Without that, a capacity set
// here would reach later tests.
class CashRegisterTest : public StationTest {
protected:
    CashRegisterTest() : saved(*Config()), worker(&trace, "veza", true) {}
    ~CashRegisterTest() override { *Config() = saved; }

    static StationKindConfig* Config() { return StationKindConfig::ForTable("StationCashRegister"); }
    // "baseCapacity" as the file gives it: one more than the slots.
    void SetCapacity(int baseCapacity) {
        // Must run before MakeRegister in a test, as the slot count is checked on a newly made
        // register. Tests that finish a payment advance the timer by 1001, just past the 1000
        // passed here.
        Config()->SetBaseConfiguration(1000, 0, 0, 0, static_cast<uint16_t>(baseCapacity), 0, 0, TVec3(0, 0, 1),
                                       TVec3(0, 0, 1), 0);
    }
    std::unique_ptr<StationCashRegister> MakeRegister() {
        auto reg = std::make_unique<StationCashRegister>(&host);
        // Names are keyed by the Entity address, so every lookup has to make the same cast, as
        // Where does.
        trace.names[static_cast<Entity*>(reg.get())] = "reg";
        // Names all kSlots slots, including those beyond the configured capacity, since GetSlot
        // can be asked for them too.
        for (int i = 0; i < StationCashRegister::kSlots; ++i)
            trace.names[static_cast<Entity*>(reg->GetSlot(i))] = "slot" + std::to_string(i);
        return reg;
    }
    // The customer is handed a pointer into the last string of names. Tests that reuse the list
    // clear the customers first and then the names, and reserve room so that the strings don't
    // move.
    QueueCustomer* NewCustomer() {
        names.push_back("c" + std::to_string(customers.size()));
        customers.push_back(std::make_unique<QueueCustomer>(&trace, names.back().c_str(), &walks));
        return customers.back().get();
    }
    // The customer arrives at a station.
    void Arrive(QueueCustomer* c, Station* s) {
        c->at = s;
        From(s, c, 5);
    }
    // Customers sent on walk there, until nobody has to move.
    void Settle() {
        // Takes the oldest move first. Leaving (message 2) and arriving (message 5) can both add
        // further moves, so the list is checked again after each one. The entry is copied out
        // before erase, which would invalidate a reference to it.
        while (!walks.empty()) {
            auto [c, target] = walks.front();
            walks.erase(walks.begin());
            // A customer that has not arrived anywhere yet has no station to leave.
            if (c->at) From(c->at, c, 2);
            Arrive(c, target);
        }
    }
    // Evaluates the table text in the script as the global t and hands it to the station. The
    // wrapper is owned here and freed after the read.
    void RunDescription(Station* s, const std::string& table) {
        Run(("t = " + table).c_str());
        std::unique_ptr<TLuaTable> t(script->GetGlobalTable("t"));
        s->ReadDescription(t.get());
    }
    std::string Where(Station* s) { return s ? trace.Name(static_cast<Entity*>(s)) : "none"; }

    StationKindConfig saved;
    FakeWorker worker;
    std::vector<std::string> names;
    // Held by pointer so that a customer's address stays the same as the vector grows; stations
    // and walks refer to customers by raw pointer.
    std::vector<std::unique_ptr<QueueCustomer>> customers;
    // Moves sent but not yet made. Settle plays them all; tests that move customers by hand clear
    // the list instead.
    std::vector<std::pair<QueueCustomer*, Station*>> walks;
};

TEST_F(CashRegisterTest, QueuePlacesByCapacity) {
    for (int slots = 1; slots <= 5; ++slots) {
        SCOPED_TRACE("slots " + std::to_string(slots));
        SetCapacity(slots + 1);
        auto reg = MakeRegister();
        customers.clear();
        names.clear();
        // Room for every name of one round, at most 7 with five slots, so no reallocation moves
        // the strings while customers are being added.
        names.reserve(16);
        ASSERT_EQ(reg->GetSlotCount(), slots);
        // Each newcomer joins at the back and walks up as far as it can.
        Lines targets;
        // Runs one customer past the last place. With 3 slots there are 4 places, so k goes from 0
        // to 4 and the fifth customer finds no target, which ends the loop.
        for (int k = 0; k <= slots + 1; ++k) {
            QueueCustomer* c = NewCustomer();
            Station* target = reg->GetQueueTarget();
            targets.push_back(Where(target));
            EXPECT_EQ(reg->IsFree(), target != nullptr);
            if (!target) break;
            Arrive(c, target);
            Settle();
        }
        Lines expected{"reg"};
        // Every newcomer after the first is sent to the rearmost slot, because Settle has already
        // moved the others up. For 3 slots the targets are reg, slot2, slot2, slot2, none.
        for (int k = 0; k < slots; ++k) expected.push_back("slot" + std::to_string(slots - 1));
        expected.push_back("none");
        EXPECT_EQ(targets, expected);
        // Front to back in arrival order.
        EXPECT_EQ(reg->GetCustomer(), customers[0].get());
        for (int i = 0; i < slots; ++i) EXPECT_EQ(reg->GetSlot(i)->GetCustomer(), customers[i + 1].get()) << i;
        trace.Take();
    }
}

TEST_F(CashRegisterTest, CapacityOutsideOneToFiveIsClampedAndLogged) {
    // The slot count is the base value less one: 0 gives -1 and 1 gives 0, both raised to 1 slot,
    // while 7 gives 6 and is lowered to 5. The -1 in the log shows that the subtraction does not
    // wrap around, although the value is stored unsigned.
    for (auto [base, slots] : {std::pair{0, 1}, {1, 1}, {7, 5}}) {
        SetCapacity(base);
        auto reg = MakeRegister();
        EXPECT_EQ(reg->GetSlotCount(), slots) << base;
        EXPECT_NE(reg->GetQueueTarget(), nullptr);
    }
    EXPECT_TRUE(log.Contains("[QVR]: StationCashRegister: [capacity: -1] outside 1..5, uses 1 slots"));
    EXPECT_TRUE(log.Contains("[QVR]: StationCashRegister: [capacity: 6] outside 1..5, uses 5 slots"));
}

TEST_F(CashRegisterTest, APaymentMovesEveryoneForwardInOneStepAndKeepsTheHeroine) {
    SetCapacity(4);
    auto reg = MakeRegister();
    QueueCustomer* c0 = NewCustomer();
    Arrive(c0, reg.get());
    EXPECT_EQ(trace.Take(), Lines{"tutorial 32 reg"}) << "nobody serves yet";
    QueueCustomer* c1 = NewCustomer();
    Arrive(c1, reg->GetSlot(0));
    QueueCustomer* c2 = NewCustomer();
    Arrive(c2, reg->GetSlot(1));
    EXPECT_EQ(trace.Take(), Lines{}) << "both stand where they should";

    // The heroine's arrival (message 1) at an occupied register starts the payment at once,
    // without a further call.
    From(reg.get(), &worker, 1);
    EXPECT_EQ(trace.Take(), (Lines{"veza<7 reg", "c0<11 reg", "c0<2 reg", "veza<2 reg"}));
    EXPECT_TRUE(InState(reg.get(), *StateStationWorking::Instance()));
    timer.Advance(1001);
    reg->Update();
    // One Update ends the payment and sends both waiting customers on, each to the place directly
    // ahead: c1 to the register, c2 to slot 0. The list is compared whole, so it also proves that
    // no "veza<4 reg" is sent while someone still queues.
    EXPECT_EQ(trace.Take(), (Lines{"tutorial 33 reg", "c0<3 reg", "veza<7 reg", "reminder 23 reg", "tutorial 27 reg",
                                   "c1<9 reg", "c2<9 slot0"}));
    EXPECT_EQ(reg->GetCustomer(), nullptr);
    EXPECT_TRUE(InState(reg.get(), *StateStationIdle::Instance()));

    // The next customer reaches the waiting heroine: the payment starts.
    walks.clear();
    // The move is played by hand, leaving first and then arriving, so that c2 stays in slot 1 and
    // the trace holds this payment's start alone.
    From(reg->GetSlot(0), c1, 2);
    Arrive(c1, reg.get());
    EXPECT_EQ(trace.Take(), (Lines{"veza<7 reg", "c1<11 reg", "c1<2 reg", "veza<2 reg"}));

    // With nobody left in the queue the heroine is let go.
    From(reg->GetSlot(1), c2, 2);
    timer.Advance(1001);
    reg->Update();
    const Lines last = trace.Take();
    // Only the release itself matters here, so the other messages at the payment's end are not
    // compared.
    EXPECT_NE(std::find(last.begin(), last.end(), "veza<4 reg"), last.end());
}

// The customer the heroine stayed on for gives up on his way up (he leaves
// the spa): his place is free and the queue moves up; with nobody else to
// come she is done here, as after the last payment.
TEST_F(CashRegisterTest, ACustomerWhoGivesUpHisPlaceMovesTheQueueUpAndTheHeroineIsDone) {
    // Both rounds stop after a payment, with the heroine still at the register and c1 on his way
    // to it. They differ only in whether c2 stands behind him.
    for (bool someoneBehind : {true, false}) {
        SCOPED_TRACE(someoneBehind ? "someone behind" : "the last one");
        SetCapacity(4);
        auto reg = MakeRegister();
        customers.clear();
        names.clear();
        names.reserve(8);
        QueueCustomer* c0 = NewCustomer();
        Arrive(c0, reg.get());
        QueueCustomer* c1 = NewCustomer();
        Arrive(c1, reg->GetSlot(0));
        QueueCustomer* c2 = someoneBehind ? NewCustomer() : nullptr;
        if (c2) Arrive(c2, reg->GetSlot(1));
        From(reg.get(), &worker, 1);
        timer.Advance(1001);
        reg->Update();
        // c1 walks up and holds the register, c2 holds the first place.
        From(reg->GetSlot(0), c1, 2);
        // Message 6 holds the place for a customer who has not arrived yet; no message 5 follows
        // in this test.
        From(reg.get(), c1, 6);
        if (c2) {
            From(reg->GetSlot(1), c2, 2);
            From(reg->GetSlot(0), c2, 6);
        }
        walks.clear();
        trace.Take();

        // Message 10 gives the held place back. The heroine gets 6 and then 4 in both rounds; with
        // c2 behind, his 9 to the register comes between them, although he only holds slot 0 and
        // has not reached it.
        From(reg.get(), c1, 10);
        EXPECT_EQ(trace.Take(), c2 ? (Lines{"veza<6 reg", "c2<9 reg", "veza<4 reg"}) : (Lines{"veza<6 reg", "veza<4 reg"}));
        EXPECT_EQ(reg->GetCustomer(), nullptr);
        EXPECT_TRUE(InState(reg.get(), *StateStationIdle::Instance()));
    }
}

TEST_F(CashRegisterTest, ArrivingBehindAnEmptyPlaceIsSentOn) {
    SetCapacity(4);
    auto reg = MakeRegister();
    QueueCustomer* c0 = NewCustomer();
    Arrive(c0, reg.get());
    trace.Take();
    QueueCustomer* c1 = NewCustomer();
    // Slot 0 is empty, so arriving at slot 1 sends the customer one place forward, not straight to
    // the register.
    Arrive(c1, reg->GetSlot(1));
    EXPECT_EQ(trace.Take(), Lines{"c1<9 slot0"});
    // At the front with the register taken it stays.
    walks.clear();
    From(reg->GetSlot(1), c1, 2);
    Arrive(c1, reg->GetSlot(0));
    EXPECT_EQ(trace.Take(), Lines{});
    // Slot 0 taken with a free register: on to the register.
    From(reg->GetSlot(0), c1, 2);
    // c0's leaving is followed by StopWork, so that the register is free by the time c1 arrives at
    // slot 0 again. The messages this causes are thrown away before the check.
    From(reg.get(), c0, 2);
    reg->StopWork();  // the payment's end clears the register
    trace.Take();
    Arrive(c1, reg->GetSlot(0));
    EXPECT_EQ(trace.Take(), Lines{"c1<9 reg"});
    // A 9 from anyone else moves nobody.
    EXPECT_TRUE(From(reg.get(), c0, 9));
    EXPECT_EQ(trace.Take(), Lines{});
}

TEST_F(CashRegisterTest, AttentionOnlyWithAFullQueueAndNobodyComing) {
    WriteAsset("common/stations/cashregister/animations.lua",
               "Pulse = { repeatCount = 0, keyframes = {"
               " { index = 0, alpha = 1 }, { index = 4, alpha = 0 } } }\n");
    host.hasActivityInfo = true;
    // Leaves a single slot, so one customer at the register and one in slot 0 make the queue full.
    SetCapacity(2);
    struct Row {
        const char* what;
        bool fullQueue;
        bool workerSet;
        int level;
        bool pulses;
        // What RefreshAttention has to report the first time. Levels 1 and 2 both pulse, but only
        // level 1 sends reminder 22.
        Lines reported;
    };
    const Row rows[] = {
        {"free place", false, false, 0, false, {}},
        {"worker on the way", true, true, 0, false, {}},
        {"full, level 1", true, false, 1, true, {"reminder 22 reg"}},
        {"full, level 2", true, false, 2, true, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        auto reg = MakeRegister();
        host.level = r.level;
        QueueCustomer* c0 = NewCustomer();
        Arrive(c0, reg.get());
        if (r.fullQueue) Arrive(NewCustomer(), reg->GetSlot(0));
        // A worker set on the register is enough to hold the pulse back, even though she has not
        // arrived (no message 1).
        if (r.workerSet) reg->SetWorker(&worker, false);
        trace.Take();
        reg->RefreshAttention();
        EXPECT_EQ(reg->IsPulsePlaying(), r.pulses);
        EXPECT_EQ(trace.Take(), r.reported);
        if (!r.pulses) continue;
        EXPECT_TRUE(reg->GetAttentionSprite()->IsVisible());
        // Once is enough.
        reg->RefreshAttention();
        EXPECT_EQ(trace.Take(), Lines{});
        // Drops are refused while it pulses, even on a free register.
        reg->Reset();
        // The customer wishes for this very kind of station and the register has just been reset,
        // so the pulse is what makes it refuse. The same drag is accepted below once the pulse has
        // stopped.
        FakeCustomer dragged(&trace, "d");
        dragged.wishedKind = Station::kCashRegister;
        dragged.BeginDrag(TPoint{0, 0});
        EXPECT_FALSE(reg->AcceptsDragged());
        // A timer's end stops it.
        From(reg.get(), nullptr, 8);
        EXPECT_FALSE(reg->IsPulsePlaying());
        EXPECT_FALSE(reg->GetAttentionSprite()->IsVisible());
        EXPECT_TRUE(reg->AcceptsDragged());
        // The dragged entity is static state, so it is cleared before the local customer goes out
        // of scope at the end of the round.
        QVR::Core::DraggableEntity::ClearDragged();
        // So does the heroine's arrival.
        reg->RefreshAttention();
        EXPECT_TRUE(reg->IsPulsePlaying());
        From(reg.get(), &worker, 1);
        EXPECT_FALSE(reg->IsPulsePlaying());
        EXPECT_FALSE(reg->GetAttentionSprite()->IsVisible());
        trace.Take();
    }
}

TEST_F(CashRegisterTest, InTheSecondLevelsFirstTutorialThePressWaitsForTheCustomersClick) {
    // Opaque 40 x 40: a press just above the foot hits it.
    PutPicture("common/stations/cashregister/1", 40, 40);
    SetCapacity(3);
    host.heroine = &worker;
    const TPoint inside{0, -10};
    struct Row {
        const char* what;
        bool tutorial, info;
        int level, sublevel;
        // sent is the expected answer for all three checks below: the return value, the pressed
        // state and the message 0 to the heroine.
        bool clicked, sent;
    };
    // Only level 1, sublevel 0 waits for the click. In the last row the customer has been clicked
    // and the press is still refused, because a tutorial is running without an activity record.
    const Row rows[] = {
        {"no tutorial", false, false, 1, 0, false, true},
        {"L1S0, customer not clicked", true, true, 1, 0, false, false},
        {"L1S0, customer clicked", true, true, 1, 0, true, true},
        {"L1S1", true, true, 1, 1, false, true},
        {"L0S0", true, true, 0, 0, false, true},
        {"tutorial without activity record", true, false, 1, 0, true, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        host.tutorial = r.tutorial;
        host.hasActivityInfo = r.info;
        host.level = r.level;
        host.sublevel = r.sublevel;
        auto reg = MakeRegister();
        QueueCustomer* c = NewCustomer();
        c->clicked = r.clicked;
        Arrive(c, reg.get());
        trace.Take();
        EXPECT_EQ(reg->OnMouseDownOwn(inside), r.sent);
        EXPECT_EQ(reg->IsPressed(), r.sent);
        const Lines sent = trace.Take();
        // Counts message 0 alone, so a press must send the heroine exactly once and a refused
        // press not at all; other traced lines don't matter.
        EXPECT_EQ(std::count(sent.begin(), sent.end(), "veza<0 reg"), r.sent ? 1 : 0);
    }
}

TEST_F(CashRegisterTest, CustomerNodesPlaceTheSlotsAndTheCustomer) {
    host.nodes = {{0, TVec3(0, 0, 1)}, {3, TVec3(30, 300, 1)}, {4, TVec3(40, 400, 1)}, {5, TVec3(50, 500, 1)},
                  {6, TVec3(60, 600, 1)}};
    SetCapacity(4);
    auto reg = MakeRegister();
    // The first entry places the customer at the register and the next four place slots 0 to 3. A
    // bad node such as 99 is logged and skipped without shifting the rest, so 6 still goes to slot
    // 3.
    RunDescription(reg.get(), "{ node = 0, customerNodes = { 3, 4, 5, 99, 6, 7 } }");
    EXPECT_EQ(reg->GetCustomerPosition(), TVec3(30, 300, 1));
    EXPECT_EQ(reg->GetSlot(0)->GetPosition(), TVec3(40, 400, 1));
    EXPECT_EQ(reg->GetSlot(1)->GetPosition(), TVec3(50, 500, 1));
    EXPECT_EQ(reg->GetSlot(2)->GetPosition(), TVec3(0, 0, 1)) << "node 99 is no node";
    // Capacity 4 gives three slots in use, yet slot 3 gets its position as well: the nodes are
    // read for every slot, not just the configured ones.
    EXPECT_EQ(reg->GetSlot(3)->GetPosition(), TVec3(60, 600, 1));
    EXPECT_EQ(reg->GetCustomerNode(4), 6) << "the sixth entry is dropped";
    EXPECT_TRUE(log.Contains("ERROR: StationCashRegister::ReadDescription: [customerNodes: 99]"));
    EXPECT_TRUE(log.Contains("more than 5 \"customerNodes\", reads the first 5"));
}

TEST_F(CashRegisterTest, WaitingChairNeverWorks) {
    StationWaitingChair chair(&host);
    trace.names[static_cast<Entity*>(&chair)] = "chair";
    FakeCustomer c(&trace, "c");
    FakeWorker w(&trace, "w");
    From(&chair, &c, 5);
    // At the register, a customer followed by a worker would start work. The chair stays idle and
    // sends neither of them a message.
    From(&chair, &w, 1);
    EXPECT_TRUE(InState(&chair, *StateStationIdle::Instance()));
    EXPECT_EQ(trace.Take(), Lines{});
    EXPECT_FALSE(chair.AcceptsVeza());
    EXPECT_EQ(host.soundRequests.back(), "audio/sfx/core/core_customer_sitting.ogg");
}

}  // namespace
}  // namespace stationtest
