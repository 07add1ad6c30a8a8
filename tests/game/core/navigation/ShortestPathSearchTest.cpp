/*
 * Checks the route search against known answers: random graphs compared with an all-pairs
 * reference, then small hand-made graphs for ties, odd endpoints and cost against length. EdgeCost
 * prices both the reference table and the path found, so it must charge what the search charges.
 * MakeGraph numbers nodes in the order of the points and adds edges in the order given, which
 * matters because edge order can settle a tie.
 */
#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <vector>

#include "game/core/navigation/NavGraph.h"
#include "game/core/navigation/ShortestPathSearch.h"

using namespace QVR::Core::GraphNavigation;

namespace {

// What the search charges for an edge.
double EdgeCost(const NavGraph& graph, const GraphEdge& e) {
    // The stored cost is a factor on the length: 100 units at factor 3 cost 300, and factor 0
    // makes an edge free however long it is.
    const float length = (graph.GetNode(e.To).position - graph.GetNode(e.From).position).Length();
    return static_cast<double>(length) * e.Cost;
}

const GraphEdge* FindEdge(const NavGraph& graph, int from, int to) {
    for (const GraphEdge& e : graph.GetEdges(from))
        if (e.To == to) return &e;
    return nullptr;
}

NavGraph MakeGraph(const std::vector<TVec3>& points, const std::vector<GraphEdge>& edges) {
    NavGraph graph(true);
    for (const TVec3& p : points) graph.AddNode(NavGraphNode(graph.GetNextNodeIndex(), p));
    for (const GraphEdge& e : edges) graph.AddEdge(e);
    return graph;
}

TEST(ShortestPathSearchTest, CostsMatchAllPairsReferenceOnRandomGraphs) {
    std::mt19937 random(20240611);
    const double kNone = std::numeric_limits<double>::infinity();
    for (int round = 0; round < 40; ++round) {
        const int count = 2 + static_cast<int>(random() % 24);
        NavGraph graph(round % 2 == 0);
        for (int i = 0; i < count; ++i)
            graph.AddNode(NavGraphNode(i, {float(random() % 200), float(random() % 200), float(1 + random() % 2)}));
        // Tries run from 0 to 3 * count - 1, so some graphs are sparse and leave pairs without a
        // route. AddEdge drops repeats, so a pair has at most one edge in each direction and
        // FindEdge cannot pick the wrong one.
        const int edges = static_cast<int>(random() % static_cast<unsigned>(count * 3));
        for (int k = 0; k < edges; ++k)
            graph.AddEdge(GraphEdge(int(random() % count), int(random() % count), double(random() % 4)));

        // Floyd-Warshall over the same edge costs.
        std::vector<std::vector<double>> d(count, std::vector<double>(count, kNone));
        for (int i = 0; i < count; ++i) {
            d[i][i] = 0;
            for (const GraphEdge& e : graph.GetEdges(i)) d[i][e.To] = std::min(d[i][e.To], EdgeCost(graph, e));
        }
        // The loop over k must be the outer one: after its pass each d[i][j] is the cheapest way
        // with only nodes 0 to k in between, and the next pass builds on that.
        for (int k = 0; k < count; ++k)
            for (int i = 0; i < count; ++i)
                for (int j = 0; j < count; ++j)
                    if (d[i][k] + d[k][j] < d[i][j]) d[i][j] = d[i][k] + d[k][j];

        for (int s = 0; s < count; ++s) {
            for (int t = 0; t < count; ++t) {
                const std::vector<int> path = ShortestPathSearch(graph, s, t).GetPathToTarget();
                ASSERT_FALSE(path.empty());
                ASSERT_EQ(path.back(), t);
                if (d[s][t] == kNone || s == t) {
                    EXPECT_EQ(path, std::vector<int>{t}) << "round " << round << ": " << s << " -> " << t;
                    continue;
                }
                ASSERT_EQ(path.front(), s) << "round " << round << ": " << s << " -> " << t;
                // Several routes may cost the same, above all with free edges, so the path is not
                // compared node by node; it must only follow existing edges and be as cheap as the
                // reference.
                double cost = 0;
                for (size_t i = 1; i < path.size(); ++i) {
                    const GraphEdge* e = FindEdge(graph, path[i - 1], path[i]);
                    ASSERT_NE(e, nullptr) << path[i - 1] << " -> " << path[i];
                    cost += EdgeCost(graph, *e);
                }
                // The two sums may add up in different orders and differ in the last digits, so
                // the tolerance grows with the cost: about 3e-7 for a cost of 300.
                EXPECT_NEAR(cost, d[s][t], 1e-9 * (1 + d[s][t])) << "round " << round << ": " << s << " -> " << t;
            }
        }
    }
}

TEST(ShortestPathSearchTest, EqualRoutesKeepTheOneWhoseLastEdgeCameFirst) {
    // 0 -> 1 -> 3 and 0 -> 2 -> 3 both cost exactly 10.
    const std::vector<TVec3> square = {{0, 0, 1}, {3, 4, 1}, {4, 3, 1}, {7, 7, 1}};
    struct Case {
        std::vector<GraphEdge> edges;
        std::vector<int> path;
    };
    const Case cases[] = {
        {{{0, 1, 1}, {0, 2, 1}, {1, 3, 1}, {2, 3, 1}}, {0, 1, 3}},
        {{{0, 2, 1}, {0, 1, 1}, {1, 3, 1}, {2, 3, 1}}, {0, 2, 3}},
        // Found first means relaxed first: node 1 is expanded first either
        // way, so the order of 3's incoming edges does not matter.
        {{{0, 1, 1}, {0, 2, 1}, {2, 3, 1}, {1, 3, 1}}, {0, 1, 3}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShortestPathSearch(MakeGraph(square, c.edges), 0, 3).GetPathToTarget(), c.path);
}

TEST(ShortestPathSearchTest, OddSourcesAndTargets) {
    const NavGraph graph = MakeGraph({{0, 0, 1}, {10, 0, 1}, {20, 0, 1}},
                                     {{0, 1, 1}, {1, 0, 1}, {1, 2, 1}});
    struct Case {
        int source, target;
        std::vector<int> path;
    };
    // The target decides whether there is an answer at all: if it is no node the path is empty,
    // otherwise it is in the path even when the source is no node. A path that is not empty
    // therefore does not prove a route.
    const Case cases[] = {
        {0, 2, {0, 1, 2}},
        {2, 0, {0}},       // unreachable: just the target
        {1, 1, {1}},       // source = target
        {0, -1, {}},       // no target
        {0, 3, {}},
        {-1, 2, {2}},      // no source: nothing is searched
        {5, 2, {2}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShortestPathSearch(graph, c.source, c.target).GetPathToTarget(), c.path)
            << c.source << " -> " << c.target;
    const NavGraph empty(true);
    EXPECT_TRUE(ShortestPathSearch(empty, 0, 0).GetPathToTarget().empty());
}

TEST(ShortestPathSearchTest, TakesTheCheaperOfALongAndAShortRoute) {
    // A direct edge with cost factor 3 against a detour of factor 1.
    const NavGraph graph = MakeGraph({{0, 0, 1}, {100, 0, 1}, {50, 10, 1}},
                                     {{0, 1, 3}, {0, 2, 1}, {2, 1, 1}});
    // The direct edge costs 100 * 3 = 300, while the detour is two legs of about 51 each, 102 in
    // all.
    EXPECT_EQ(ShortestPathSearch(graph, 0, 1).GetPathToTarget(), (std::vector<int>{0, 2, 1}));
    // A free edge beats any length.
    const NavGraph free = MakeGraph({{0, 0, 1}, {100, 0, 1}, {50, 10, 1}},
                                    {{0, 2, 1}, {2, 1, 1}, {0, 1, 0}});
    EXPECT_EQ(ShortestPathSearch(free, 0, 1).GetPathToTarget(), (std::vector<int>{0, 1}));
}

}  // namespace
