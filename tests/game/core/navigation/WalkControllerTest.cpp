/*
 * Checks route planning and walking on small hand-made graphs and on the demo level's graph. A
 * walker queues requests, PlanRoute turns the first one into waypoints, and a frame then asks for
 * a direction, moves and calls Step, which takes passed waypoints off the route and reports
 * through the walker's callbacks. The callbacks write to a log, so a case can compare what was
 * reported and in what order. The fixture owns the graph and publishes it as the current one, so a
 * graph has to be built before a route can be planned.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "game/core/entities/MovableEntity.h"
#include "game/core/navigation/CurrentNavGraph.h"
#include "game/core/navigation/NavGraph.h"
#include "game/core/navigation/NavGraphLoader.h"
#include "game/core/navigation/PathPlanner.h"
#include "game/core/navigation/WalkController.h"
#include "graphics/TSprite.h"

using namespace QVR::Core;
using namespace QVR::Core::GraphNavigation;

namespace {

using Log = std::vector<std::string>;
using Points = std::vector<TVec3>;

// %g leaves out trailing zeros, so a node at x 100 logs as (100,0), the form used in the expected
// logs. The z value is left out.
std::string Xy(const TVec3& p) {
    char text[64];
    snprintf(text, sizeof(text), "(%g,%g)", p.x, p.y);
    return text;
}

// A walker with its controller that logs what the controller tells it.
class Walker : public MovableEntity {
public:
    explicit Walker(const TVec3& at = {}) : MovableEntity(TSprite::Create(0)), walk(this) {
        SetPosition(at);
        SetVelocity({200, 200, 1});
    }
    void OnArrived(intptr_t id) override {
        // Logged before the hook runs, so that whatever the hook causes stands behind the arrival.
        log.push_back("arrived " + std::to_string(id));
        if (onArrived) onArrived(id);
    }
    void OnWaypointReached(TVec3 next) override { log.push_back("waypoint " + Xy(next)); }
    // Relies on the new request being the current one already when the controller makes this call.
    void OnRouteStarted() override { log.push_back("route " + std::to_string(walk.GetCurrentRequest()->id)); }

    // Walks as customers do, one frame of dt: move by velocity x dt along
    // the direction, then let the controller keep its books. Answers the
    // length of the step the controller measured.
    float Frame(float dt) {
        // Asking for the direction can itself finish a request when no waypoints are left, and so
        // may write to the log before the walker has moved.
        const TVec3 d = walk.GetDirection();
        const TVec3& v = GetVelocity();
        SetPosition(GetPosition() + TVec3(v.x * dt * d.x, v.y * dt * d.y, 0));
        // Step comes after the move, so the controller judges the waypoint from the new position.
        return walk.Step(dt).Length();
    }

    WalkController walk;
    Log log;
    std::function<void(intptr_t)> onArrived;
};

Points Waypoints(const WalkController& walk) { return Points(walk.GetWaypoints().begin(), walk.GetWaypoints().end()); }

// 200 px/s for 1/8 s: steps of exactly 25 px, so that walkers stop exactly
// on the nodes of the tests' graphs.
constexpr float kExactFrame = 0.125f;

// The graph source below captures nothing and reaches the running test's graph through this
// pointer.
NavGraph* gGraph = nullptr;

class WalkTest : public ::testing::Test {
protected:
    WalkTest() {
        gGraph = &graph;
        // The source reads the pointer at each call, and Build assigns into the same graph object,
        // so it need not be set again after a rebuild.
        SetNavGraphSource([] { return gGraph; });
    }
    ~WalkTest() override {
        // The graph dies with the fixture, so the source that leads to it is taken away first.
        SetNavGraphSource(nullptr);
        gGraph = nullptr;
    }

    // Nodes with two-way edges between the listed pairs.
    void Build(const Points& nodes, const std::vector<std::pair<int, int>>& links) {
        // Starting from an empty graph makes the numbers in links count from 0 in the order of
        // nodes, also when one test builds several graphs.
        graph = NavGraph(true);
        for (const TVec3& p : nodes) graph.AddNode(NavGraphNode(graph.GetNextNodeIndex(), p));
        for (const auto& [a, b] : links) {
            // Each link costs 1 in both directions whatever its length in pixels.
            graph.AddEdge(GraphEdge(a, b, 1));
            graph.AddEdge(GraphEdge(b, a, 1));
        }
    }
    // Four nodes along the x axis, 100 apart.
    void BuildLine() { Build({{0, 0, 1}, {100, 0, 1}, {200, 0, 1}, {300, 0, 1}}, {{0, 1}, {1, 2}, {2, 3}}); }

    // Asks the planner directly, because PlanRoute takes the last point off the route and would
    // hide what the planner does with the goal.
    Points Plan(const TVec3& start, const TVec3& goal) {
        Walker walker(start);
        std::list<TVec3> route;
        EXPECT_TRUE(PathPlanner(&walker).CreatePath(WalkRequest{goal, 1}, route));
        return Points(route.begin(), route.end());
    }

    NavGraph graph{true};
};

// The expected routes run from the node nearest the walker to the node nearest the goal and then
// to the goal itself, so a goal lying on a node appears twice. Where the walker already has the
// first node behind it, that node is left out.
TEST_F(WalkTest, PlannerTrimsTheNodesTheWalkerHasLeftBehind) {
    struct Case {
        const char* what;
        Points nodes;
        std::vector<std::pair<int, int>> links;
        TVec3 start, goal;
        Points route;  // as planned, ending on the goal unless it is dropped
    };
    const Points line = {{0, 0, 1}, {100, 0, 1}, {200, 0, 1}, {300, 0, 1}};
    const std::vector<std::pair<int, int>> lineLinks = {{0, 1}, {1, 2}, {2, 3}};
    // 0 -> 1 -> 2 around a corner.
    const Points corner = {{0, 0, 1}, {100, 0, 1}, {100, 100, 1}};
    const std::vector<std::pair<int, int>> cornerLinks = {{0, 1}, {1, 2}};
    // 0 -> 1 -> 2 -> 3 around a wall between 0 and 3.
    const Points hook = {{0, 0, 1}, {100, 0, 1}, {100, 100, 1}, {0, 100, 1}};
    const std::vector<std::pair<int, int>> hookLinks = {{0, 1}, {1, 2}, {2, 3}};
    // Distances for the less plain rows: at (45,0) in the hook the walker is about 110 from the
    // goal and node 0 only 100, yet node 0 is dropped. At (40,-60) the walker is about 85 from
    // node 1 against node 0's 100, but 171 from the goal against 141, and node 0 stays. In the
    // last row the goal is about 106 from the walker and 108 from node 0, and it is the goal that
    // is dropped.
    const Case cases[] = {
        {"before the first node", line, lineLinks, {-50, 0, 1}, {300, 0, 1},
         {{0, 0, 1}, {100, 0, 1}, {200, 0, 1}, {300, 0, 1}, {300, 0, 1}}},
        {"beside the first node", line, lineLinks, {0, 30, 1}, {300, 0, 1},
         {{0, 0, 1}, {100, 0, 1}, {200, 0, 1}, {300, 0, 1}, {300, 0, 1}}},
        {"past the first node and nearer the goal than it", line, lineLinks, {40, 0, 1}, {300, 0, 1},
         {{100, 0, 1}, {200, 0, 1}, {300, 0, 1}, {300, 0, 1}}},
        {"past the first node, where the route turns from the goal", hook, hookLinks, {45, 0, 1}, {0, 100, 1},
         {{100, 0, 1}, {100, 100, 1}, {0, 100, 1}, {0, 100, 1}}},
        {"nearer the next node, but not the goal", corner, cornerLinks, {40, -60, 1}, {100, 100, 1},
         {{0, 0, 1}, {100, 0, 1}, {100, 100, 1}, {100, 100, 1}}},
        {"on the goal's node", line, lineLinks, {300, 0, 1}, {300, 0, 1}, {{300, 0, 1}, {300, 0, 1}}},
        {"goal off its node", line, lineLinks, {-50, 0, 1}, {260, 150, 1},
         {{0, 0, 1}, {100, 0, 1}, {200, 0, 1}, {300, 0, 1}, {260, 150, 1}}},
        {"goal off its node, nearer the walker", line, lineLinks, {5, 0, 1}, {40, 100, 1}, {{0, 0, 1}}},
    };
    for (const Case& c : cases) {
        Build(c.nodes, c.links);
        EXPECT_EQ(Plan(c.start, c.goal), c.route) << c.what;
    }
}

TEST_F(WalkTest, PlanningFailsWithoutALevelGraphOrNodes) {
    Walker walker;
    // Queuing needs no graph, so the request is accepted and only the planning fails.
    walker.walk.AddRequest(1, {100, 0, 1});
    EXPECT_FALSE(walker.walk.PlanRoute());  // empty graph
    SetNavGraphSource(nullptr);
    EXPECT_EQ(GetCurrentNavGraph(), nullptr);
    EXPECT_FALSE(walker.walk.PlanRoute());
    EXPECT_EQ(walker.walk.GetWaypointCount(), 0);
    // The request stays queued; arriving at it without a route does not start one.
    EXPECT_EQ(walker.walk.GetDirection(), TVec3());
    EXPECT_EQ(walker.log, (Log{"arrived 1"}));
    EXPECT_EQ(walker.walk.GetRequestCount(), 0);
}

TEST_F(WalkTest, PlanRouteEndsOnTheDestinationNode) {
    BuildLine();
    Walker walker({-50, 0, 1});
    EXPECT_FALSE(walker.walk.PlanRoute());  // nothing queued
    walker.walk.AddRequest(3, {300, 0, 1});
    EXPECT_TRUE(walker.walk.PlanRoute());
    // The planner's five points have lost the last one, so (300,0) stands here once.
    EXPECT_EQ(Waypoints(walker.walk), (Points{{0, 0, 1}, {100, 0, 1}, {200, 0, 1}, {300, 0, 1}}));
    // A goal off its node and nearer the walker loses both ends.
    Walker near({5, 0, 1});
    near.walk.AddRequest(3, {40, 100, 1});
    EXPECT_TRUE(near.walk.PlanRoute());
    // The planner dropped the goal and left node 0, and PlanRoute takes that off as well. A result
    // of true therefore does not promise that there are waypoints.
    EXPECT_EQ(near.walk.GetWaypointCount(), 0);
}

TEST_F(WalkTest, AQueuedIdKeepsItsPlaceAndPosition) {
    Walker walker;
    WalkRequest* first = walker.walk.AddRequest(5, {1, 1, 1});
    walker.walk.AddRequest(6, {2, 2, 1});
    // Nothing is appended for a known id. The answer is the pointer from before, which has to stay
    // valid after id 6 was queued, and the new position is ignored.
    EXPECT_EQ(walker.walk.AddRequest(5, {3, 3, 1}), first);
    EXPECT_EQ(walker.walk.GetRequestCount(), 2);
    EXPECT_EQ(walker.walk.GetCurrentRequest(), first);
    EXPECT_EQ(first->position, TVec3(1, 1, 1));
    // Ids are pointer-sized: walkers queue the destination entity itself.
    const auto id = reinterpret_cast<intptr_t>(&walker);
    walker.walk.AddRequest(id, {4, 4, 1});
    auto& queue = walker.walk.GetRequests();
    std::vector<intptr_t> ids;
    // First and Next move a position kept in the queue itself, so AtEnd has to be asked before the
    // pointer is used.
    for (WalkRequest* r = queue.First(); !queue.AtEnd(); r = queue.Next()) ids.push_back(r->id);
    EXPECT_EQ(ids, (std::vector<intptr_t>{5, 6, id}));
}

TEST_F(WalkTest, StepMeasuresVelocityTimesTimeAlongTheDirection) {
    Walker walker({0, 0, 1});
    walker.SetVelocity({200, 100, 1});
    walker.walk.AddRequest(1, {1000, 0, 1});
    BuildLine();
    // A fifth node gives the far goal a node of its own. The walk only leads outward, so one
    // direction is enough.
    graph.AddNode(NavGraphNode(4, {1000, 0, 1}));
    graph.AddEdge(GraphEdge(3, 4, 1));
    ASSERT_TRUE(walker.walk.PlanRoute());
    walker.SetPosition({0, 0, 1});
    walker.walk.Step(0.016f);  // on node 0: passed at once
    // 200 px/s for half a second makes 100 px although the walker is not moved here: the step
    // comes from velocity and time, not from a change of position. Node 1 is exactly 100 away and
    // is not passed yet, as the diagonal below still aims at it.
    EXPECT_EQ(walker.walk.Step(0.5f), TVec3(100, 0, 0));
    EXPECT_EQ(walker.walk.GetDirection(), TVec3(1, 0, 0));
    // Diagonally each axis takes its own speed.
    walker.SetPosition({0, -100, 1});
    // Node 1 lies 100 away on both axes, a direction of about (0.707, 0.707). That gives 200 x 0.5
    // x 0.707 = 70.7 in x and 100 x 0.5 x 0.707 = 35.4 in y, so with unequal speeds the step does
    // not point straight at the node.
    const TVec3 step = walker.walk.Step(0.5f);
    EXPECT_NEAR(step.x, 100 * std::sqrt(0.5f), 1e-4);
    EXPECT_NEAR(step.y, 50 * std::sqrt(0.5f), 1e-4);
}

TEST_F(WalkTest, AWaypointUnderTheWalkerWaitsForTimeToPass) {
    BuildLine();
    Walker walker({100, 0, 1});
    walker.walk.AddRequest(1, {100, 0, 1});
    ASSERT_TRUE(walker.walk.PlanRoute());
    ASSERT_EQ(walker.walk.GetWaypointCount(), 1);
    EXPECT_EQ(walker.walk.Step(0), TVec3());
    EXPECT_EQ(walker.walk.GetWaypointCount(), 1);
    EXPECT_TRUE(walker.log.empty());
    // Passing the last waypoint finishes the request within the same call. No waypoint entry is
    // logged, since none comes after it.
    walker.walk.Step(0.01f);
    EXPECT_EQ(walker.log, (Log{"arrived 1"}));
    EXPECT_EQ(walker.walk.GetRequestCount(), 0);
}

TEST_F(WalkTest, AWalkReportsEachWaypointThenArrivesThenStartsTheNextRoute) {
    BuildLine();
    Walker walker({0, 0, 1});
    walker.walk.AddRequest(7, {200, 0, 1});
    walker.walk.AddRequest(8, {0, 0, 1});
    ASSERT_TRUE(walker.walk.PlanRoute());
    EXPECT_EQ(walker.walk.GetWaypointCount(), 3);
    // The limit of 200 frames makes a walker that never arrives fail the test instead of hanging
    // it.
    for (int frame = 0; frame < 200 && walker.walk.GetRequestCount() > 0; ++frame) walker.Frame(kExactFrame);
    // A waypoint entry names the point to walk to next, not the one reached: leaving node 0 logs
    // (100,0). The last point of a route logs the arrival instead. Route 8 begins on node 2, where
    // the walker stands, so its first entry is (100,0) again.
    EXPECT_EQ(walker.log, (Log{"waypoint (100,0)", "waypoint (200,0)", "arrived 7", "route 8", "waypoint (100,0)",
                               "waypoint (0,0)", "arrived 8"}));
    // Idle: asking again changes nothing.
    EXPECT_EQ(walker.walk.GetDirection(), TVec3());
    EXPECT_EQ(walker.log.size(), 7u);
}

TEST_F(WalkTest, AQueuedRequestWithoutARouteCountsAsReachedAtOnce) {
    BuildLine();
    Walker walker({0, 0, 1});
    walker.walk.AddRequest(1, {300, 0, 1});
    walker.walk.AddRequest(2, {100, 0, 1});
    // PlanRoute was not called, so request 1 has no waypoints and ends without a step. The same
    // call plans request 2 but still answers with no direction.
    EXPECT_EQ(walker.walk.GetDirection(), TVec3());
    EXPECT_EQ(walker.log, (Log{"arrived 1", "route 2"}));
    EXPECT_EQ(Waypoints(walker.walk), (Points{{0, 0, 1}, {100, 0, 1}}));
}

TEST_F(WalkTest, WalkersMayChangeCourseFromInsideOnArrived) {
    BuildLine();
    struct Case {
        const char* what;
        std::function<void(Walker&)> onFirstArrival;
        Log log;
        int requestsLeft;
    };
    const Case cases[] = {
        {"clear and walk elsewhere",
         [](Walker& w) {
             // Request 2 goes too and never shows up in the log. The route planned here is
             // announced once, by the controller after the callback has returned.
             w.walk.ClearRequests();
             w.walk.ClearWaypoints();
             w.walk.AddRequest(9, {300, 0, 1});
             w.walk.PlanRoute();
         },
         {"waypoint (100,0)", "arrived 1", "route 9", "waypoint (200,0)", "waypoint (300,0)", "arrived 9"}, 0},
        {"queue one more and plan",
         [](Walker& w) {
             // Request 2 is at the front already, so 9 waits behind it and PlanRoute plans for 2.
             w.walk.AddRequest(9, {0, 0, 1});
             w.walk.PlanRoute();
         },
         {"waypoint (100,0)", "arrived 1", "route 2", "waypoint (200,0)", "arrived 2", "route 9"}, 1},
        {"clear everything",
         [](Walker& w) {
             w.walk.ClearRequests();
             w.walk.ClearWaypoints();
         },
         {"waypoint (100,0)", "arrived 1"}, 0},
        // It is out of the queue already, so it queues anew.
        {"queue the finished id again", [](Walker& w) { w.walk.AddRequest(1, {100, 0, 1}); },
         {"waypoint (100,0)", "arrived 1", "route 2", "waypoint (200,0)", "arrived 2", "route 1"}, 1},
    };
    for (const Case& c : cases) {
        Walker walker({0, 0, 1});
        bool first = true;
        walker.onArrived = [&](intptr_t) {
            if (first) c.onFirstArrival(walker);
            first = false;
        };
        walker.walk.AddRequest(1, {100, 0, 1});
        walker.walk.AddRequest(2, {200, 0, 1});
        ASSERT_TRUE(walker.walk.PlanRoute());
        // Stops once as many entries are logged as expected. That is why two cases end with a
        // request still queued: its route is announced but not walked.
        for (int frame = 0; frame < 200 && walker.log.size() < c.log.size(); ++frame) walker.Frame(kExactFrame);
        EXPECT_EQ(walker.log, c.log) << c.what;
        EXPECT_EQ(walker.walk.GetRequestCount(), c.requestsLeft) << c.what;
    }
}

TEST_F(WalkTest, AWalkerOnTheDemoFloorPassesEachPointByLessThanOneStep) {
    ASSERT_TRUE(NavGraphLoader::Load(("::" + std::string(QVR_ASSETS_DIR) + "/level/demo/navgraph.xml").c_str(), graph));
    struct Leg {
        int from, to;
    };
    for (const Leg leg : {Leg{0, 8}, Leg{8, 0}, Leg{9, 6}, Leg{3, 3}}) {
        Walker walker(graph.GetNode(leg.from).position);
        // Unequal speeds and uneven frames keep the walker from landing exactly on the points,
        // unlike the 25 px walks above.
        walker.SetVelocity({230, 170, 1});
        const TVec3 goal = graph.GetNode(leg.to).position;
        walker.walk.AddRequest(1, goal);
        ASSERT_TRUE(walker.walk.PlanRoute());
        int passed = 0;
        for (int frame = 0; frame < 2000 && walker.walk.GetRequestCount() > 0; ++frame) {
            const int before = walker.walk.GetWaypointCount();
            // Noted before the frame, because Step takes the waypoint off the route once it is
            // passed.
            const TVec3 next = before ? walker.walk.GetWaypoints().front() : walker.GetPosition();
            // Cycles through 0.005, 0.035 and 0.065 s. One frame covers at most 230 x 0.065 =
            // 14.95 px, the bound for the final distance below.
            const float dt = 0.005f + 0.03f * float(frame % 3);  // uneven frames
            const float step = walker.Frame(dt);
            if (walker.walk.GetWaypointCount() < before || walker.walk.GetRequestCount() == 0) {
                ++passed;
                // The 0.001 is for a waypoint right under the walker, as on the leg from 3 to 3:
                // the step is 0 there, and a distance of 0 is not less than 0.
                EXPECT_LT((walker.GetPosition() - next).Length(), std::max(step, 0.001f))
                    << leg.from << " -> " << leg.to << " at " << Xy(next);
            }
        }
        EXPECT_EQ(walker.walk.GetRequestCount(), 0) << leg.from << " -> " << leg.to;
        EXPECT_LT((walker.GetPosition() - goal).Length(), 230 * 0.065f) << leg.from << " -> " << leg.to;
        EXPECT_GE(passed, 1);
    }
}

}  // namespace
