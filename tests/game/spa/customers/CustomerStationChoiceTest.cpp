// The station choice, drops on stations and the walking step.

#include <cmath>
#include <string>
#include <vector>

#include "CustomerFloorSupport.h"
#include "game/core/navigation/CurrentNavGraph.h"
#include "game/core/navigation/NavGraph.h"
#include "game/core/navigation/WalkController.h"
#include "game/spa/customers/CustomerStates.h"

namespace customertest {
namespace {

using QVR::Core::GraphNavigation::GraphEdge;
using QVR::Core::GraphNavigation::NavGraph;
using QVR::Core::GraphNavigation::NavGraphNode;

// Covers three steps of a visit: which station kind the customer wishes for next, what happens
// when it is dropped, and how it moves while walking. The choice depends on the current wish, the
// requests left, the stations on the floor and, in tutorials, the level and sublevel. A drop then
// looks for a station of the wished kind under the figure, and either changes the station or sends
// the customer back with a reminder. The fixtures build on each other: this one makes a customer,
// DropTest puts it in the waiting state, and WalkStepTest adds a small navigation graph.
class FloorTest : public CustomerTest {
protected:
    std::unique_ptr<Customer> MakeOnFloor() {
        auto c = std::make_unique<Customer>(floor);
        c->SetAppearance(kSet);
        c->CreateScorePopup();
        c->CreateHeartOverlay();
        return c;
    }
    FloorLevel floor;
};

// ---------------------------------------------------------------------------
// Choice

TEST_F(FloorTest, NextStationFollowsTheTable) {
    // One row is one step. {3, 1, {5}, ..., 5, 0} reads: at kind 3 with one request left and a
    // station of kind 5 on the floor, the customer wishes for 5 and the request is used up. A wish
    // of -1 means nothing has been chosen yet. In tutorials the level and sublevel can overrule
    // the floor: from kind 5 in level 4 the choice is 6 or 8 although a 9 is there.
    struct Row {
        int wish;
        uint16_t requests;
        std::vector<int> kinds;
        bool tutorial;
        int level, sublevel;
        int next;
        uint16_t requestsAfter;
    };
    const std::vector<Row> rows = {
        {-1, 1, {}, false, 2, 0, 0, 1},
        {0, 1, {}, false, 2, 0, 1, 1},
        {1, 2, {}, false, 2, 0, 3, 1},
        // Out of requests the counter stays at 0 instead of wrapping.
        {1, 0, {}, false, 2, 0, 3, 0},
        {3, 1, {5}, false, 2, 0, 5, 0},
        {3, 1, {}, false, 2, 0, 9, 0},
        {4, 0, {5}, false, 2, 0, 8, 0},
        {5, 1, {9}, false, 2, 0, 9, 0},
        {5, 1, {}, false, 2, 0, 8, 1},
        {5, 0, {9}, false, 2, 0, 8, 0},
        {6, 2, {}, false, 2, 0, 8, 2},
        {7, 2, {}, false, 2, 0, 8, 2},
        {8, 0, {}, false, 2, 0, 11, 0},
        {9, 1, {10, 7}, false, 2, 0, 10, 0},
        {9, 1, {7}, false, 2, 0, 7, 0},
        {9, 1, {}, false, 2, 0, 6, 1},
        {9, 0, {7}, false, 2, 0, 6, 0},
        {9, 0, {}, false, 2, 0, 8, 0},
        {10, 1, {7}, false, 2, 0, 7, 1},
        {10, 1, {}, false, 2, 0, 6, 1},
        {10, 0, {7}, false, 2, 0, 8, 0},
        {2, 1, {}, false, 2, 0, 2, 1},
        {11, 1, {}, false, 2, 0, 11, 1},
        // Tutorials.
        {1, 1, {}, true, 0, 0, 3, 1},
        {1, 1, {}, true, 0, 1, 9, 1},
        {1, 1, {}, true, 0, 3, 5, 1},
        {1, 1, {}, true, 1, 0, 8, 1},
        {1, 1, {}, true, 2, 0, 1, 1},
        {5, 1, {9}, true, 4, 0, 6, 1},
        {5, 1, {9}, true, 4, 2, 8, 1},
        {9, 0, {7}, true, 3, 0, 6, 0},
        {9, 0, {7}, true, 3, 1, 8, 0},
        {9, 1, {}, true, 0, 0, 6, 1},
    };
    for (const Row& row : rows) {
        // A new level for each row, since stations added for one row would change the choice in
        // the next.
        FloorLevel lvl;
        for (int k : row.kinds) lvl.Add(k);
        lvl.tutorial = row.tutorial;
        lvl.levelNumber = row.level;
        lvl.sublevel = row.sublevel;
        Customer c(lvl);
        c.SetWishedKind(row.wish);
        c.SetStationRequests(row.requests);
        c.ChooseNextStation();
        EXPECT_EQ(c.GetWishedKind(), row.next) << "wish " << row.wish << " requests " << row.requests;
        EXPECT_EQ(c.GetStationRequests(), row.requestsAfter) << "wish " << row.wish;
    }
}

TEST_F(FloorTest, TutorialChoiceNeedsTheManagersRecordAndReportsTheWish) {
    floor.tutorial = true;
    floor.levelNumber = 0;
    floor.sublevel = 1;
    auto c = MakeOnFloor();
    c->SetWishedKind(1);
    c->ChooseNextStation();
    EXPECT_EQ(c->GetWishedKind(), 9);
    // Choosing in a tutorial also reports the new wish; 9 is told as event 38.
    EXPECT_EQ(FakeLevel::Numbers(floor.tutorialEvents), std::vector<int>{38});
    // Stone massage with no requests left: the changing room (out) in sublevel 1.
    c->SetStationRequests(0);
    c->ChooseNextStation();
    EXPECT_EQ(c->GetWishedKind(), 8);

    // Without the record the sublevel is unknown and the wish stays as it was, instead of falling
    // back to the ordinary choice.
    floor.hasSublevel = false;
    c->SetWishedKind(1);
    c->ChooseNextStation();
    EXPECT_EQ(c->GetWishedKind(), 1);
}

std::vector<int> VisitOrder(FloorLevel& lvl, uint16_t requests) {
    Customer c(lvl);
    c.SetStationRequests(requests);
    std::vector<int> order;
    // The wish alone drives the loop; no station is visited. The limit of 12 ends it even if a
    // choice keeps returning the same kind and the register is never reached.
    for (int i = 0; i < 12 && c.GetWishedKind() != 11; ++i) {
        c.ChooseNextStation();
        order.push_back(c.GetWishedKind());
    }
    return order;
}

TEST_F(FloorTest, VisitOrders) {
    FloorLevel full;
    for (int k : {0, 1, 3, 5, 6, 7, 8, 9, 10, 11}) full.Add(k);
    EXPECT_EQ(VisitOrder(full, 1), (std::vector<int>{0, 1, 3, 8, 11}));
    // Three requests: 3 leaves two, 5 leaves one and 9 leaves none. Kind 6 follows without costing
    // a request, because from 9 with none left it is chosen where a 7 exists.
    EXPECT_EQ(VisitOrder(full, 3), (std::vector<int>{0, 1, 3, 5, 9, 6, 8, 11}));

    FloorLevel noTable;
    for (int k : {0, 1, 3, 6, 7, 8, 9, 10, 11}) noTable.Add(k);
    EXPECT_EQ(VisitOrder(noTable, 1), (std::vector<int>{0, 1, 3, 8, 11}));
    // Without a 5 the way leads from 3 to 9, and the third request goes to 10.
    EXPECT_EQ(VisitOrder(noTable, 3), (std::vector<int>{0, 1, 3, 9, 10, 8, 11}));
    // The fourth request lets the customer go from 10 to 7, but that step does not take it off the
    // counter, so one is left at the end.
    EXPECT_EQ(VisitOrder(noTable, 4), (std::vector<int>{0, 1, 3, 9, 10, 7, 8, 11}));
}

TEST_F(FloorTest, MassageChoice) {
    auto c = MakeOnFloor();
    floor.randoms = {0.1, 0.1, 0.1};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(c->ChooseMassageKind(), 3);
    // All three numbers are still there, so the generator is left alone when there is nothing to
    // choose between.
    EXPECT_EQ(floor.randoms.size(), 3u) << "no draw without a shiatsu mat";

    floor.Add(4);
    // Below 0.5 gives 4, otherwise 3; the pair 0.4999 and 0.5 pins the limit and the side it
    // belongs to.
    floor.randoms = {0.2, 0.7, 0.4999, 0.5};
    EXPECT_EQ(c->ChooseMassageKind(), 4);
    EXPECT_EQ(c->ChooseMassageKind(), 3);
    EXPECT_EQ(c->ChooseMassageKind(), 4);
    EXPECT_EQ(c->ChooseMassageKind(), 3);

    // A repeat answers the last choice without drawing, once.
    c->SetLastMassageChoice(4);
    c->SetRepeatMassageChoice(true);
    floor.randoms = {0.9};
    EXPECT_EQ(c->ChooseMassageKind(), 4);
    EXPECT_FALSE(c->GetRepeatMassageChoice());
    // Takes the 0.9 that the repeated answer left unused, which shows that the repeat drew nothing
    // and worked once.
    EXPECT_EQ(c->ChooseMassageKind(), 3);

    // A repeat with no earlier choice draws afresh.
    c->SetLastMassageChoice(-1);
    c->SetRepeatMassageChoice(true);
    floor.randoms = {0.1};
    EXPECT_EQ(c->ChooseMassageKind(), 4);
    // The flag is cleared even when there was nothing to repeat, so it cannot take effect at some
    // later choice.
    EXPECT_FALSE(c->GetRepeatMassageChoice());
}

// ---------------------------------------------------------------------------
// Drops

class DropTest : public FloorTest {
protected:
    DropTest() {
        c = MakeOnFloor();
        c->GetStateMachine().ChangeState(StateCustomerWaiting::Instance());
        // Measured at the customer's starting place, so the tests can put stations at exact
        // distances from the figure's edges.
        figure = c->GetFigureSprite()->GetBounds(c->GetWorldTransform(), -1);
    }
    std::unique_ptr<Customer> c;
    TRect figure;
};

TEST_F(DropTest, TouchingEdgesAndListOrder) {
    auto& far = floor.Add(1);
    // The right kind and first in the list, but one pixel beyond the figure's edge.
    far.bounds = TRect(figure.right + 1, figure.top, figure.right + 50, figure.bottom);
    auto& other = floor.Add(3);
    // Lies fully under the figure but is of the wrong kind.
    other.bounds = figure;
    auto& first = floor.Add(1);
    // Shares only the corner point with the figure, and that is enough to count as touched.
    first.bounds = TRect(figure.right, figure.bottom, figure.right + 40, figure.bottom + 40);
    auto& second = floor.Add(1);
    // Covers the figure completely and still loses: the first match in the list is taken, not the
    // one with the largest overlap.
    second.bounds = figure;
    auto& old = floor.Add(0);
    c->SetStation(old.AsStation());
    c->SetWishedKind(1);

    c->OnDrop(TPoint{0, 0});
    EXPECT_EQ(c->GetStation(), first.AsStation());
    EXPECT_EQ(c->GetPreviousStation(), old.AsStation());
    // The station left behind has to be told as well, or it would go on counting the customer as
    // its own.
    EXPECT_EQ(old.received, std::vector<int>{2});
    EXPECT_EQ(first.received, std::vector<int>{5});
    EXPECT_TRUE(second.received.empty());
    EXPECT_TRUE(c->GetStateMachine().IsInState(*StateCustomerAwaitingService::Instance()));
    EXPECT_EQ(floor.moved.size(), 1u);
    EXPECT_EQ(FakeLevel::Numbers(floor.reminders), std::vector<int>{1});
    // A successful drop ends the fading that a drag begins.
    EXPECT_FLOAT_EQ(c->GetSprite()->params.alpha, 1.0f);
}

TEST_F(DropTest, RefusedDropsExplainThemselves) {
    // The station under the customer is of the wished kind but not free, and the reminder names
    // the reason: 8 or 18 for a setup still to be done at kinds 7 and 5, 20 for a changing room
    // out of robes, and 0 for the rest. Kind 3 gets 0 even with a setup outstanding. In a tutorial
    // no reminder is given and event 37 goes out instead.
    struct Case {
        int wish;
        bool waitingSetup;
        int supply;
        bool tutorial;
        std::vector<int> reminders;
        std::vector<int> tutorialEvents;
    };
    const std::vector<Case> cases = {
        {7, true, 5, false, {8}, {}},
        {5, true, 5, false, {18}, {}},
        {1, false, 0, false, {20}, {}},
        // A changing room with robes left is merely busy.
        {1, false, 3, false, {0}, {}},
        {3, true, 5, false, {0}, {}},
        {7, true, 5, true, {}, {37}},
        {1, false, 3, true, {}, {37, 0}},
    };
    for (const Case& k : cases) {
        FloorLevel lvl;
        lvl.tutorial = k.tutorial;
        lvl.sublevel = 5;
        auto& busy = lvl.Add(k.wish);
        busy.free = false;
        busy.waitingSetup = k.waitingSetup;
        busy.supply = k.supply;
        busy.bounds = TRect(-100000, -100000, 100000, 100000);
        Customer cust(lvl);
        cust.SetAppearance(kSet);
        cust.GetStateMachine().ChangeState(StateCustomerWaiting::Instance());
        cust.SetWishedKind(k.wish);
        // Entering the waiting state and setting the wish may already have reported something;
        // emptied here, the lists show the drop alone.
        lvl.tutorialEvents.clear();
        lvl.reminders.clear();
        // Dragged away from where it was picked up.
        cust.SetPosition(cust.GetPickupPosition() + TVec3(30, 30, 0));
        cust.OnDrop(TPoint{0, 0});
        EXPECT_EQ(cust.GetStation(), nullptr);
        EXPECT_TRUE(cust.GetStateMachine().IsInState(*StateCustomerWaiting::Instance()));
        EXPECT_EQ(FakeLevel::Numbers(lvl.reminders), k.reminders) << "wish " << k.wish;
        EXPECT_EQ(FakeLevel::Numbers(lvl.tutorialEvents), k.tutorialEvents) << "wish " << k.wish;
    }
}

// A customer dropped on the changing room of the other kind (the one she
// undressed in, when she wants to dress) asks the level to say where she
// can go; a drop it explains is no bad drop for the hint that counts them.
// While a tutorial runs the level is asked after event 37, which would hide
// the step it shows.
TEST_F(DropTest, ADropOnTheOtherChangingRoomAsksTheLevelToTeachTheRooms) {
    struct Case {
        int wish;
        int roomKind;
        bool roomFree;
        bool teaches;
        bool tutorial;
        float shift;
        // The wish the level was asked about, and how many tutorial events had gone out by then.
        // {8, 1} shows that event 37 came before the question, {8, 0} that nothing did.
        std::vector<std::pair<int, size_t>> taught;
        std::vector<int> reminders;
        std::vector<int> tutorialEvents;
    };
    // Whether the room is free makes no difference in the first two rows: the wrong room is
    // explained even when it is busy.
    const std::vector<Case> cases = {
        {8, 1, true, true, false, 30, {{8, 0}}, {}, {}},
        {8, 1, false, true, false, 30, {{8, 0}}, {}, {}},
        {1, 8, true, true, false, 30, {{1, 0}}, {}, {}},
        // Told once: afterwards it is a bad drop again.
        {8, 1, true, false, false, 30, {{8, 0}}, {0}, {}},
        {8, 1, true, true, true, 30, {{8, 1}}, {}, {37, 29}},
        // Other wishes, and a click, try no room.
        {3, 1, true, true, false, 30, {}, {0}, {}},
        {8, 3, true, true, false, 30, {}, {0}, {}},
        {8, 1, true, true, false, 0, {}, {}, {}},
    };
    for (const Case& k : cases) {
        FloorLevel lvl;
        lvl.tutorial = k.tutorial;
        lvl.teaches = k.teaches;
        auto& room = lvl.Add(k.roomKind);
        room.free = k.roomFree;
        room.bounds = TRect(-100000, -100000, 100000, 100000);
        // The wanted room exists but lies far out of reach, so the drop can only meet the other
        // one.
        auto& wanted = lvl.Add(k.wish);
        wanted.bounds = TRect(100000, 100000, 100010, 100010);
        Customer cust(lvl);
        cust.SetAppearance(kSet);
        cust.GetStateMachine().ChangeState(StateCustomerWaiting::Instance());
        cust.SetWishedKind(k.wish);
        lvl.tutorialEvents.clear();
        lvl.reminders.clear();
        // A shift of 0 leaves the customer at the pick-up point, which makes the drop a click.
        cust.SetPosition(cust.GetPickupPosition() + TVec3(k.shift, k.shift, 0));
        cust.OnDrop(TPoint{0, 0});
        const std::string what = "wish " + std::to_string(k.wish) + " on kind " + std::to_string(k.roomKind);
        EXPECT_EQ(cust.GetStation(), nullptr) << what;
        EXPECT_EQ(lvl.taught, k.taught) << what;
        EXPECT_EQ(FakeLevel::Numbers(lvl.reminders), k.reminders) << what;
        EXPECT_EQ(FakeLevel::Numbers(lvl.tutorialEvents), k.tutorialEvents) << what;
    }
}

TEST_F(DropTest, AMissGoesBackToThePickUpPoint) {
    auto& room = floor.Add(1);
    room.bounds = TRect(figure.right + 5, figure.bottom + 5, figure.right + 50, figure.bottom + 50);
    c->SetWishedKind(1);
    // Read before the move, as the place the customer has to return to.
    const TVec3 pickup = c->GetPickupPosition();
    c->SetPosition(TVec3(pickup.x + 30, pickup.y + 30, 1));
    c->OnDrop(TPoint{0, 0});
    EXPECT_EQ(c->GetStation(), nullptr);
    EXPECT_FLOAT_EQ(c->GetPosition().x, pickup.x);
    EXPECT_FLOAT_EQ(c->GetPosition().y, pickup.y);
    // Reminder 0 is the general one for a bad drop, the same that a merely busy station gives.
    EXPECT_EQ(FakeLevel::Numbers(floor.reminders), std::vector<int>{0});
}

// A click on a waiting customer (the clicks that stop a mole, say) is let go
// where it was pressed: it tried no station, so it is no bad drop for the
// hint that counts them; a drag that misses is one.
TEST_F(DropTest, AClickIsNoBadDrop) {
    struct Case {
        float shift;
        std::vector<int> reminders;
    };
    // A hand's tremble of up to 4 pixels is still a click.
    const std::vector<Case> cases = {{0, {}}, {4, {}}, {5, {0}}, {30, {0}}};
    auto& room = floor.Add(1);
    // The room is 100 pixels away, so even the longest shift of 30 does not touch it.
    room.bounds = TRect(figure.right + 100, figure.bottom + 100, figure.right + 150, figure.bottom + 150);
    c->SetWishedKind(1);
    // The customer is shared by all cases; each drop puts it back where it was picked up, so the
    // next case starts from the same place.
    for (const Case& k : cases) {
        floor.reminders.clear();
        const TVec3 pickup = c->GetPickupPosition();
        c->SetPosition(TVec3(pickup.x + k.shift, pickup.y, 1));
        c->OnDrop(TPoint{0, 0});
        EXPECT_EQ(c->GetStation(), nullptr);
        EXPECT_FLOAT_EQ(c->GetPosition().x, pickup.x);
        EXPECT_EQ(FakeLevel::Numbers(floor.reminders), k.reminders) << "moved " << k.shift;
    }
}

TEST_F(DropTest, DragBeginFadesAndTellsTheTutorial) {
    floor.tutorial = true;
    floor.sublevel = 1;
    c->SetWishedKind(1);
    // Setting the wish may itself report to the tutorial, so the list is emptied to show the drag
    // alone.
    floor.tutorialEvents.clear();
    c->OnDragBegin(TPoint{0, 0});
    EXPECT_FLOAT_EQ(c->GetSprite()->params.alpha, 0.5f);
    EXPECT_EQ(FakeLevel::Numbers(floor.tutorialEvents), (std::vector<int>{1, 2}));
    EXPECT_EQ(floor.arrow, std::vector<bool>{false});
}

TEST_F(DropTest, GreenPointsArrowOnlyInTutorials) {
    floor.sublevel = 1;
    c->SetWishedKind(6);
    c->ReportWishToTutorial();
    // The sublevel is set, but without a running tutorial the arrow is not touched at all.
    EXPECT_TRUE(floor.arrow.empty());
    floor.tutorial = true;
    c->ReportWishToTutorial();
    EXPECT_EQ(floor.arrow, std::vector<bool>{true});
    EXPECT_EQ(FakeLevel::Numbers(floor.tutorialEvents).back(), 24);
}

// ---------------------------------------------------------------------------
// Walking

NavGraph* gFloorGraph = nullptr;

class WalkStepTest : public FloorTest {
protected:
    WalkStepTest() {
        for (const TVec3& p : {TVec3(0, 0, 1), TVec3(2000, 0, 1)})
            graph.AddNode(NavGraphNode(graph.GetNextNodeIndex(), p));
        // One edge each way, so the walk can be planned in both directions.
        graph.AddEdge(GraphEdge(0, 1, 1));
        graph.AddEdge(GraphEdge(1, 0, 1));
        gFloorGraph = &graph;
        QVR::Core::SetNavGraphSource([] { return gFloorGraph; });
    }
    ~WalkStepTest() override {
        // The graph is a member and goes away with the test, so the source has to be taken back
        // first or later tests would be handed a dangling pointer.
        QVR::Core::SetNavGraphSource(nullptr);
        gFloorGraph = nullptr;
    }
    NavGraph graph{true};
};

TEST_F(WalkStepTest, LongFramesMoveNothing) {
    auto c = MakeOnFloor();
    c->SetPosition(TVec3(0, 0, 1));
    auto& target = floor.Add(3);
    target.base.customerPosition = TVec3(2000, 0, 1);
    c->WalkTo(target.AsStation());
    ASSERT_TRUE(c->GetStateMachine().IsInState(*StateCustomerWalking::Instance()));
    // The first frames pass the node the walk starts on.
    c->Update();
    timer.Advance(100);
    c->Update();
    // The starting node has been passed and the far node is next, so the distances below are
    // measured on one straight line.
    ASSERT_EQ(c->GetWalkController().GetWaypoints().front().x, 2000.0f);
    const float x0 = c->GetPosition().x;
    timer.Advance(1000);
    c->Update();
    // One second moves the customer 200 pixels, which sets the speed for the checks that follow.
    EXPECT_NEAR(c->GetPosition().x - x0, 200.0f, 0.01f);
    // A frame of 1500 ms is dropped whole, not shortened to the longest one allowed.
    timer.Advance(1500);
    c->Update();
    EXPECT_NEAR(c->GetPosition().x - x0, 200.0f, 0.01f);
    timer.Advance(500);
    c->Update();
    // 500 ms at 200 pixels a second add 100. The dropped time is not made up, or the customer
    // would have jumped.
    EXPECT_NEAR(c->GetPosition().x - x0, 300.0f, 0.01f);
}

TEST_F(WalkStepTest, DepthFollowsTheFeet) {
    auto c = MakeOnFloor();
    // The depth is y cut towards zero, plus 1: 37.8 gives 37 + 1 = 38 and -5.5 gives -5 + 1 = -4.
    // Rounding down would give -5 for the second.
    for (auto [y, z] : std::vector<std::pair<float, int>>{{37.8f, 38}, {-5.5f, -4}, {0.0f, 1}}) {
        c->SetPosition(TVec3(0, y, 1));
        c->WalkStep();
        EXPECT_EQ(c->GetZ(), z) << y;
    }
}

TEST_F(WalkStepTest, WaypointsTurnTheWalkAndTheDoorQueuesForTheMainLayer) {
    auto c = MakeOnFloor();
    floor.hasDoor = true;
    floor.door = TVec3(2000, 0, 1);
    c->SetPosition(TVec3(0, 0, 1));
    // The state is entered directly, with no station to walk to, so the waypoints below are the
    // only ones reported.
    c->GetStateMachine().ChangeState(StateCustomerWalking::Instance());
    c->OnWaypointReached(TVec3(5, 0, 1));
    EXPECT_TRUE(floor.queued.empty());
    // Direction 0 belongs to a waypoint to the right of the customer, here from x = 0 to x = 5.
    EXPECT_EQ(c->GetWalkDirection(), 0);
    // This waypoint is the door's own position; the earlier one was not, and queued nobody.
    c->OnWaypointReached(TVec3(2000, 0, 1));
    EXPECT_EQ(floor.queued, std::vector<Customer*>{c.get()});
}

}  // namespace
}  // namespace customertest
