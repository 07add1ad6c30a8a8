// The customer's states on fake stations: a whole visit, re-routing, the
// messages no state takes and the food rules.

#include <vector>

#include "CustomerFloorSupport.h"
#include "game/core/navigation/WalkController.h"
#include "game/spa/customers/CustomerStates.h"

namespace customertest {
namespace {

// Takes one customer through its states by hand: Send plays the part of a station's message,
// OnDrop that of the player, and Update lets walking and waiting go on. The fixture sets up a
// short route of chair, changing room, massage, second changing room and register, with a customer
// already waiting. The stations record the codes they receive, so both sides of each exchange can
// be checked. In these tests a station gets 6 when the customer accepts its call, 5 when the
// customer is dropped on it and 2 when the customer gives it up.
class LifeTest : public CustomerTest {
protected:
    LifeTest() {
        chair.base.z = 40;
        roomIn.price = 5.0f;
        roomIn.patienceIncrement = 1;
        massage.price = 20.0f;
        massage.base.customerPosition = TVec3(500, 300, 1);
        roomOut.price = 0.0f;
        reg.price = 0.0f;
        reg.base.customerPosition = TVec3(600, 500, 1);
        // The bounds cover the whole floor, so each of the three is touched wherever the customer
        // is dropped and the wished kind alone decides which one takes it.
        for (auto* s : {&roomIn, &massage, &roomOut}) s->bounds = TRect(-100000, -100000, 100000, 100000);
        c = std::make_unique<Customer>(floor);
        c->SetAppearance(kSet);
        c->CreateScorePopup();
        c->CreateHeartOverlay();
        c->SetStationRequests(1);
        c->GetStateMachine().ChangeState(StateCustomerWaiting::Instance());
    }

    bool In(QVR::Core::State<Customer>* state) { return c->GetStateMachine().IsInState(*state); }
    bool Send(FloorStation& from, int code, intptr_t extra = 0) {
        return floor.dispatcher.Send(0, from.AsStation(), c.get(), code, extra);
    }
    // Serves the customer at its station: start, then done.
    void Serve(FloorStation& at) {
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(In(StateCustomerAwaitingService::Instance()));
        Send(at, Customer::kMsgServiceStarts);
        ASSERT_TRUE(In(StateCustomerServing::Instance()));
        EXPECT_TRUE(Send(at, Customer::kMsgServiceDone));
    }

    // The floor is declared first because the station references bind to what it adds, and the
    // customer last so that it is destroyed before the floor it refers to.
    FloorLevel floor;
    FloorStation& chair = floor.Add(0);
    FloorStation& roomIn = floor.Add(1);
    FloorStation& massage = floor.Add(3);
    FloorStation& roomOut = floor.Add(8);
    FloorStation& reg = floor.Add(11);
    std::unique_ptr<Customer> c;
};

TEST_F(LifeTest, AWholeVisit) {
    EXPECT_EQ(c->GetWishedKind(), 0);
    // The chair calls; without a navigation graph the walk ends at once.
    EXPECT_TRUE(Send(chair, Customer::kMsgCalled));
    EXPECT_EQ(chair.received, std::vector<int>{6});
    EXPECT_TRUE(In(StateCustomerWalking::Instance()));
    c->Update();
    EXPECT_TRUE(In(StateCustomerWaiting::Instance()));
    EXPECT_EQ(c->GetStation(), chair.AsStation());
    // One above the chair's 40, so the customer is drawn over it.
    EXPECT_EQ(c->GetZ(), 41);
    EXPECT_EQ(c->GetWishedKind(), 1);
    EXPECT_TRUE(c->IsDraggable());

    c->OnDrop(TPoint{0, 0});
    EXPECT_EQ(chair.received, (std::vector<int>{6, 2}));
    EXPECT_EQ(roomIn.received, std::vector<int>{5});
    const int hearts = c->GetHearts();
    Serve(roomIn);
    EXPECT_FLOAT_EQ(c->GetBill(), 5.0f);
    // The room's patience increment of 1 shows up as one more heart.
    EXPECT_EQ(c->GetHearts(), hearts + 1);
    EXPECT_TRUE(In(StateCustomerWaiting::Instance()));
    EXPECT_EQ(c->GetWishedKind(), 3);

    c->OnDrop(TPoint{0, 0});
    Serve(massage);
    EXPECT_FLOAT_EQ(c->GetBill(), 25.0f);
    // The single request was used up on the way to the massage, so the next stop is the changing
    // room.
    EXPECT_EQ(c->GetWishedKind(), 8);

    c->OnDrop(TPoint{0, 0});
    // The register is busy: the customer waits to pay without losing patience.
    reg.free = false;
    Serve(roomOut);
    EXPECT_TRUE(c->IsReadyToPay());
    EXPECT_FALSE(c->IsDraggable());
    EXPECT_EQ(c->GetWishedKind(), 11);
    EXPECT_EQ(floor.attentionRefreshes, 1);
    const float patience = c->GetPatience();
    timer.Advance(5000);
    c->Update();
    c->Update();
    EXPECT_FLOAT_EQ(c->GetPatience(), patience);
    EXPECT_TRUE(In(StateCustomerWaiting::Instance()));
    // Reminder 6 goes out while the register is busy, and 7 once the customer can go.
    EXPECT_EQ(FakeLevel::Numbers(floor.reminders).back(), 6);

    reg.free = true;
    c->Update();
    EXPECT_EQ(reg.received, std::vector<int>{6});
    // The changing room gets its 2 only now: a customer waiting for the register keeps the room
    // occupied.
    EXPECT_EQ(roomOut.received, (std::vector<int>{5, 2}));
    EXPECT_EQ(FakeLevel::Numbers(floor.reminders).back(), 7);
    c->Update();
    EXPECT_TRUE(In(StateCustomerAwaitingService::Instance()));
    EXPECT_EQ(c->GetStation(), reg.AsStation());
    EXPECT_FLOAT_EQ(c->GetPosition().x, 600.0f);

    Serve(reg);
    ASSERT_EQ(floor.payments.size(), 1u);
    EXPECT_FLOAT_EQ(floor.payments[0].first, 25.0f);
    EXPECT_TRUE(In(StateCustomerWalking::Instance()));
    // Paying does not remove the customer; that happens when the walk out has ended.
    EXPECT_TRUE(floor.removed.empty());
    c->Update();
    EXPECT_TRUE(In(StateCustomerDestroyed::Instance()));
    EXPECT_EQ(floor.removed, std::vector<Customer*>{c.get()});
}

TEST_F(LifeTest, ACallWhileWalkingReroutes) {
    c->SetReservedStation(chair.AsStation());
    Send(chair, Customer::kMsgCalled);
    // Both records are emptied so that they show the second call alone.
    chair.received.clear();
    floor.moved.clear();
    EXPECT_TRUE(Send(reg, Customer::kMsgCalled));
    EXPECT_EQ(chair.received, std::vector<int>{2});
    EXPECT_EQ(reg.received, std::vector<int>{6});
    EXPECT_EQ(c->GetReservedStation(), reg.AsStation());
    // The new target replaces the old one and is not queued behind it.
    ASSERT_EQ(c->GetWalkController().GetRequestCount(), 1);
    EXPECT_EQ(c->GetWalkController().GetCurrentRequest()->id, reinterpret_cast<intptr_t>(reg.AsStation()));
    EXPECT_EQ(floor.moved.size(), 1u);
    EXPECT_TRUE(In(StateCustomerWalking::Instance()));
    c->SetWishedKind(11);
    c->Update();
    EXPECT_EQ(c->GetStation(), reg.AsStation());
    EXPECT_TRUE(In(StateCustomerAwaitingService::Instance()));
}

TEST_F(LifeTest, MessagesNoStateTakesAreRefused) {
    // A call without a caller.
    EXPECT_FALSE(floor.dispatcher.Send(0, nullptr, c.get(), Customer::kMsgCalled));
    EXPECT_TRUE(In(StateCustomerWaiting::Instance()));
    EXPECT_FALSE(Send(chair, Customer::kMsgServiceDone));
    // A code that no state knows is refused like one that comes at the wrong time.
    EXPECT_FALSE(Send(chair, 42));
    Send(chair, Customer::kMsgCalled);
    EXPECT_FALSE(Send(chair, Customer::kMsgServiceStarts));
    EXPECT_FALSE(Send(chair, Customer::kMsgServiceDone));
    EXPECT_TRUE(In(StateCustomerWalking::Instance()));
}

TEST_F(LifeTest, MinigameMessageStartsTheStationsMinigame) {
    c->SetStation(massage.AsStation());
    c->GetStateMachine().ChangeState(StateCustomerAwaitingService::Instance());
    // The message is reported as not handled although the minigame does start, so the result alone
    // does not tell whether it had an effect.
    EXPECT_FALSE(Send(massage, Customer::kMsgStartMinigame));
    EXPECT_EQ(floor.minigames, std::vector<Station*>{massage.AsStation()});
}

TEST_F(LifeTest, FoodIsTakenWhereTheCustomerCanEat) {
    // State and station decide together. While being served the customer eats at kind 8 but not at
    // kind 3; while awaiting service it eats at kind 3 but not at kind 10.
    struct Row {
        QVR::Core::State<Customer>* state;
        FloorStation* station;
        bool accepts;
    };
    auto& tan = floor.Add(10);
    const std::vector<Row> rows = {
        {StateCustomerWaiting::Instance(), &massage, true},
        {StateCustomerWalking::Instance(), nullptr, false},
        {StateCustomerServing::Instance(), &roomOut, true},
        {StateCustomerServing::Instance(), &massage, false},
        {StateCustomerAwaitingService::Instance(), &tan, false},
        {StateCustomerAwaitingService::Instance(), &massage, true},
    };
    for (const Row& row : rows) {
        Customer cust(floor);
        cust.GetStateMachine().ChangeState(row.state);
        cust.SetStation(row.station ? row.station->AsStation() : nullptr);
        EXPECT_EQ(cust.AcceptsFood(), row.accepts);
    }
}

}  // namespace
}  // namespace customertest
