// Route search: our uniform-cost search against Boost Graph's Dijkstra on the
// same graphs and edge weights: a 60-node spa floor and a 50 x 50 grid, each
// searched from a corner to its farthest node so that both settle (nearly)
// the whole graph. Boost runs without early exit; both allocate their
// per-search tables each time; the graphs are built before timing.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "game/core/navigation/NavGraph.h"
#include "game/core/navigation/ShortestPathSearch.h"

#ifdef QVR_HAVE_BOOST_GRAPH
#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/dijkstra_shortest_paths.hpp>
#endif

using namespace QVR::Core::GraphNavigation;

namespace {

// Every edge both ways, Cost 1, as level files list them.
struct Grid {
    int columns, rows;
    float spacing, jitter;
    bool diagonals;
};

NavGraph BuildGraph(const Grid& grid, unsigned seed) {
    NavGraph graph(true);
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> offset(-grid.jitter, grid.jitter);
    for (int r = 0; r < grid.rows; ++r)
        for (int c = 0; c < grid.columns; ++c)
            graph.AddNode(NavGraphNode(graph.GetNextNodeIndex(),
                                       {c * grid.spacing + offset(random), r * grid.spacing + offset(random), 1}));
    auto both = [&graph](int a, int b) {
        graph.AddEdge(GraphEdge(a, b, 1));
        graph.AddEdge(GraphEdge(b, a, 1));
    };
    for (int r = 0; r < grid.rows; ++r) {
        for (int c = 0; c < grid.columns; ++c) {
            const int n = r * grid.columns + c;
            if (c + 1 < grid.columns) both(n, n + 1);
            if (r + 1 < grid.rows) both(n, n + grid.columns);
            if (grid.diagonals && c + 1 < grid.columns && r + 1 < grid.rows && random() % 3 == 0)
                both(n, n + grid.columns + 1);
        }
    }
    return graph;
}

// A spa floor: 12 x 5 points with walkways between them and a few diagonals.
const NavGraph& Floor() {
    static const NavGraph graph = BuildGraph({12, 5, 80, 15, true}, 7);
    return graph;
}

const NavGraph& BigGrid() {
    static const NavGraph graph = BuildGraph({50, 50, 20, 0, false}, 1);
    return graph;
}

double EdgeWeight(const NavGraph& graph, const GraphEdge& e) {
    const float length = (graph.GetNode(e.To).position - graph.GetNode(e.From).position).Length();
    return static_cast<double>(length) * e.Cost;
}

// The cost of our route, summed from the source as the search sums it.
double RouteCost(const NavGraph& graph, const std::vector<int>& path) {
    double cost = 0;
    for (size_t i = 1; i < path.size(); ++i)
        for (const GraphEdge& e : graph.GetEdges(path[i - 1]))
            if (e.To == path[i]) cost += EdgeWeight(graph, e);
    return cost;
}

// The node our search finds dearest to reach from node 0.
int FarthestNode(const NavGraph& graph) {
    int best = 0;
    double bestCost = -1;
    for (int t = 0; t < graph.GetNodeCount(); ++t) {
        const double cost = RouteCost(graph, ShortestPathSearch(graph, 0, t).GetPathToTarget());
        if (cost > bestCost) {
            bestCost = cost;
            best = t;
        }
    }
    return best;
}

void RunOurs(benchmark::State& state, const NavGraph& graph) {
    const int target = FarthestNode(graph);
    for (auto _ : state) {
        ShortestPathSearch search(graph, 0, target);
        benchmark::DoNotOptimize(&search);
    }
    state.counters["nodes"] = graph.GetNodeCount();
}

void BM_SearchFloor(benchmark::State& state) { RunOurs(state, Floor()); }
BENCHMARK(BM_SearchFloor);
void BM_SearchGrid50(benchmark::State& state) { RunOurs(state, BigGrid()); }
BENCHMARK(BM_SearchGrid50);

#ifdef QVR_HAVE_BOOST_GRAPH
using BoostGraph = boost::adjacency_list<boost::vecS, boost::vecS, boost::directedS, boost::no_property,
                                         boost::property<boost::edge_weight_t, double>>;
using BoostVertex = boost::graph_traits<BoostGraph>::vertex_descriptor;

BoostGraph ToBoost(const NavGraph& graph) {
    BoostGraph out(static_cast<size_t>(graph.GetNodeCount()));
    for (int n = 0; n < graph.GetNodeCount(); ++n)
        for (const GraphEdge& e : graph.GetEdges(n))
            boost::add_edge(static_cast<BoostVertex>(e.From), static_cast<BoostVertex>(e.To), EdgeWeight(graph, e), out);
    return out;
}

struct BoostResult {
    std::vector<double> distance;
    std::vector<BoostVertex> predecessor;
};

BoostResult RunBoostOnce(const BoostGraph& graph) {
    const size_t count = boost::num_vertices(graph);
    BoostResult r{std::vector<double>(count), std::vector<BoostVertex>(count)};
    boost::dijkstra_shortest_paths(graph, BoostVertex(0),
                                   boost::predecessor_map(r.predecessor.data()).distance_map(r.distance.data()));
    return r;
}

void RunBoost(benchmark::State& state, const NavGraph& ours) {
    const BoostGraph graph = ToBoost(ours);
    for (auto _ : state) {
        BoostResult r = RunBoostOnce(graph);
        benchmark::DoNotOptimize(r.distance.data());
    }
    state.counters["nodes"] = static_cast<double>(boost::num_vertices(graph));
}

void BM_BoostFloor(benchmark::State& state) { RunBoost(state, Floor()); }
BENCHMARK(BM_BoostFloor);
void BM_BoostGrid50(benchmark::State& state) { RunBoost(state, BigGrid()); }
BENCHMARK(BM_BoostGrid50);

// Best time per search of many runs, for the summary.
template <class Run>
double BestMicroseconds(Run run, int repeats) {
    double best = 1e30;
    for (int round = 0; round < 7; ++round) {
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < repeats; ++i) run();
        const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
        best = std::min(best, us / repeats);
    }
    return best;
}

// Prints the ratio and checks that both found the same cost; false on a
// mismatch.
bool Compare(const char* name, const NavGraph& ours, int repeats) {
    const BoostGraph theirs = ToBoost(ours);
    const int target = FarthestNode(ours);
    const double ourCost = RouteCost(ours, ShortestPathSearch(ours, 0, target).GetPathToTarget());
    const double boostCost = RunBoostOnce(theirs).distance[static_cast<size_t>(target)];
    const bool same = std::fabs(ourCost - boostCost) <= 1e-9 * boostCost;
    const double ourTime = BestMicroseconds([&] {
        ShortestPathSearch search(ours, 0, target);
        benchmark::DoNotOptimize(&search);
    }, repeats);
    const double boostTime = BestMicroseconds([&] {
        BoostResult r = RunBoostOnce(theirs);
        benchmark::DoNotOptimize(r.distance.data());
    }, repeats);
    printf("%s (%d nodes, target %d): ours %.2f us, Boost %.2f us, ratio %.2f (goal <= 1.0); cost %.3f vs %.3f %s\n",
           name, ours.GetNodeCount(), target, ourTime, boostTime, ourTime / boostTime, ourCost, boostCost,
           same ? "equal" : "DIFFERENT");
    return same;
}
#endif

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
#ifdef QVR_HAVE_BOOST_GRAPH
    bool same = Compare("floor", Floor(), 100000);
    same = Compare("grid 50x50", BigGrid(), 500) && same;
    return same ? 0 : 1;
#else
    printf("Boost Graph not found: no comparison\n");
    return 0;
#endif
}
