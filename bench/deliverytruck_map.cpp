// The delivery truck's map: our grid search (Build + FindPath, a fresh search
// object and a reused one) against Boost Graph's breadth-first search, which
// builds its graph from the same cells on every search, on seeded 12 x 16
// and 64 x 64 maps from corner to corner (goal: ratio <= 1.0); and the p99
// of making a whole 12 x 16 map, with and without the city's entities.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "base/MersenneTwister.h"
#include "base/TString.h"
#include "game/minigames/deliverytruck/City.h"
#include "game/minigames/deliverytruck/DeliveryTruckHost.h"
#include "game/minigames/deliverytruck/GridSearch.h"
#include "game/minigames/deliverytruck/ObstacleManager.h"
#include "game/minigames/deliverytruck/RandomTruckMap.h"
#include "game/minigames/deliverytruck/TeaPackManager.h"
#include "support/RecordingTexture.h"

#ifdef QVR_HAVE_BOOST_GRAPH
#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/breadth_first_search.hpp>
#endif

using namespace QVR::SpaDeliveryTruck;

namespace {

// Cells lie row after row: row r, column c is at r * columns + c, so row 2, column 3 of a 12 x 16
// grid is cell 35. A 0 is road; other values block the way.
struct Grid {
    int rows, columns;
    std::vector<int32_t> cells;
};

// The final cell is counted from 0, so a 12 x 16 map ends at row 11, column 15. The item counts
// stay the same for every map size; just the wall count is the caller's choice.
RandomTruckMap::Properties Props(int rows, int columns, int walls) {
    RandomTruckMap::Properties p;
    p.rows = rows;
    p.columns = columns;
    p.finalRow = rows - 1;
    p.finalColumn = columns - 1;
    p.wallCount = walls;
    p.simpleObstacleCount = 4;
    p.advancedObstacleCount = 2;
    p.simpleTeaPackCount = 5;
    p.advancedTeaPackCount = 2;
    p.position = TVec3(128, 96, 1);
    return p;
}

// Walls on a fifth of the cells, the far corner reachable.
Grid MakeGrid(int rows, int columns, uint32_t seed) {
    MersenneTwister random;
    random.Seed(seed);
    // The division is whole: 12 x 16 gives 192 / 5 = 38 walls, 64 x 64 gives 819. Obstacles and
    // tea packs are not placed, so the cells are as Generate() leaves them.
    RandomTruckMap map(Props(rows, columns, rows * columns / 5), random);
    map.Generate();
    return {rows, columns, map.GetCells()};
}

const Grid& Small() {
    // Built on first use and then kept. The benchmarks evaluate it as an argument, before their
    // timed loop starts, so making the map is not measured.
    static const Grid grid = MakeGrid(12, 16, 3);
    return grid;
}
const Grid& Large() {
    static const Grid grid = MakeGrid(64, 64, 3);
    return grid;
}

// The search object is made and freed inside the measured call, so its allocations count. An empty
// path means that the far corner was not reached.
bool OursFresh(const Grid& g) {
    GridSearch search;
    search.Build(g.cells, g.rows, g.columns, 0, 0, g.rows - 1, g.columns - 1);
    return !search.FindPath().empty();
}

// The caller keeps the search object between calls, so Build() has to replace whatever the
// previous search left in it.
bool OursReused(GridSearch& search, const Grid& g) {
    search.Build(g.cells, g.rows, g.columns, 0, 0, g.rows - 1, g.columns - 1);
    return !search.FindPath().empty();
}

void BM_SearchFresh(benchmark::State& state, const Grid& g) {
    for (auto _ : state) benchmark::DoNotOptimize(OursFresh(g));
}
void BM_SearchReused(benchmark::State& state, const Grid& g) {
    GridSearch search;
    for (auto _ : state) benchmark::DoNotOptimize(OursReused(search, g));
}
BENCHMARK_CAPTURE(BM_SearchFresh, grid12x16, Small());
BENCHMARK_CAPTURE(BM_SearchReused, grid12x16, Small());
BENCHMARK_CAPTURE(BM_SearchFresh, grid64x64, Large());
BENCHMARK_CAPTURE(BM_SearchReused, grid64x64, Large());

#ifdef QVR_HAVE_BOOST_GRAPH
using BoostGraph = boost::adjacency_list<boost::vecS, boost::vecS, boost::undirectedS>;

// The road cells' graph (neighbours right and down, both 0), then a
// breadth-first search from the first corner; true when it reached the other.
bool Boost(const Grid& g) {
    const size_t count = g.cells.size();
    // Wall cells get a vertex too, one without edges, so that a cell's index can serve as its
    // vertex number.
    BoostGraph graph(count);
    for (int r = 0; r < g.rows; ++r)
        for (int c = 0; c < g.columns; ++c) {
            const size_t i = static_cast<size_t>(r * g.columns + c);
            if (g.cells[i] != 0) continue;
            // The column check stops a link from running over the row's end: with 16 columns, cell
            // 15 would otherwise be joined to cell 16, the first of the next row. Right and down
            // are enough because the edges have no direction.
            if (c + 1 < g.columns && g.cells[i + 1] == 0) boost::add_edge(i, i + 1, graph);
            if (r + 1 < g.rows && g.cells[i + static_cast<size_t>(g.columns)] == 0)
                boost::add_edge(i, i + static_cast<size_t>(g.columns), graph);
        }
    std::vector<boost::default_color_type> colour(count);
    boost::breadth_first_search(graph, boost::vertex(0, graph),
                                boost::color_map(boost::make_iterator_property_map(
                                    colour.begin(), boost::get(boost::vertex_index, graph))));
    // The last cell is the goal. The search recolours each vertex it discovers, so one that is
    // still white was not reached.
    return colour[count - 1] != boost::white_color;
}

void BM_Boost(benchmark::State& state, const Grid& g) {
    for (auto _ : state) benchmark::DoNotOptimize(Boost(g));
}
BENCHMARK_CAPTURE(BM_Boost, grid12x16, Small());
BENCHMARK_CAPTURE(BM_Boost, grid64x64, Large());

// Best time per search of several rounds.
template <class Run>
double BestMicroseconds(Run run, int repeats) {
    // Starts above any real time, so the first round replaces it. Taking the smallest of seven
    // rounds drops those that other work on the machine slowed down.
    double best = 1e30;
    for (int round = 0; round < 7; ++round) {
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < repeats; ++i) run();
        const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
        // A round is timed as a whole and then divided, as one search is too short to time well:
        // 20000 runs in 30000 us make 1.5 us each.
        best = std::min(best, us / repeats);
    }
    return best;
}

// Prints the ratios; false when the two disagree on reachability.
bool Compare(const char* name, const Grid& g, int repeats) {
    // Lives through all seven rounds of the reused measurement, so just its first Build() meets a
    // new object.
    GridSearch reused;
    const bool ours = OursFresh(g), theirs = Boost(g);
    const double fresh = BestMicroseconds([&] { benchmark::DoNotOptimize(OursFresh(g)); }, repeats);
    const double kept = BestMicroseconds([&] { benchmark::DoNotOptimize(OursReused(reused, g)); }, repeats);
    const double boost = BestMicroseconds([&] { benchmark::DoNotOptimize(Boost(g)); }, repeats);
    // A ratio below 1 means that ours is faster: 2 us against 4 us prints 0.50. The goal is
    // printed but not enforced; the return value depends on reachability alone.
    printf("%s: ours %.2f us (fresh search object), %.2f us (reused); Boost BFS %.2f us; ratio %.2f and %.2f "
           "(goal <= 1.0); reachable %s / %s\n",
           name, fresh, kept, boost, fresh / boost, kept / boost, ours ? "yes" : "no", theirs ? "yes" : "no");
    return ours == theirs;
}

// Reachability agrees on many random grids, the blocked ones included.
bool SameReachability() {
    MersenneTwister random;
    random.Seed(77);
    for (int round = 0; round < 2000; ++round) {
        // Braces fix the order of evaluation, so the rows are drawn before the columns and the
        // seed gives the same grids on each run.
        Grid g{random.RandomInt(1, 20), random.RandomInt(1, 20), {}};
        const int density = random.RandomInt(0, 50);
        g.cells.resize(static_cast<size_t>(g.rows * g.columns));
        // The density is a percentage: at 30, draws from 0 to 29 become walls, and at 0 none do.
        for (int32_t& cell : g.cells) cell = random.RandomInt(0, 99) < density ? -1 : 0;
        // Boost's search marks its start as reached even if that cell is a wall, so the start must
        // be road for the two answers to be comparable. The goal may stay blocked, except on a 1 x
        // 1 grid, where it is the same cell.
        g.cells.front() = 0;
        if (OursFresh(g) != Boost(g)) {
            printf("reachability differs on round %d\n", round);
            return false;
        }
    }
    return true;
}
#endif

// Textures of the block size for every name, particles not run: the city's
// entities as the game makes them.
class BenchHost : public DeliveryTruckHost {
public:
    std::shared_ptr<TTexture> GetTexture(const TString&) override { return mTexture; }
    // The host takes no ownership, so the entities are left to the city and managers that
    // MapGenerationP99() holds.
    void AddEntity(QVR::Core::Entity*) override {}
    ArrowPanel* GetArrowPanel() override { return nullptr; }
    void OnArrowPlaced(int, Block*) override {}
    void RunFrontParticles(TLuaParticleSystem*, const TString&, const TVec3&, bool) override {}
    void RemoveFrontParticleSystem(TLuaParticleSystem*) override {}

private:
    // Must stay above mTexture, whose initializer takes its address. Members are destroyed in
    // reverse, so the texture goes before the list it points to.
    std::vector<RecordedDraw> mDraws;
    std::shared_ptr<RecordingTexture> mTexture = RecordingTexture::Make(&mDraws, "block", 48, 48);
};

// Takes a copy, so the caller's samples keep their order. Needs at least one sample; 1000 of them
// give index 990, the 991st smallest.
double P99(std::vector<double> us) {
    std::sort(us.begin(), us.end());
    return us[std::min(us.size() - 1, static_cast<size_t>(us.size() * 0.99))];
}

void MapGenerationP99() {
    const RandomTruckMap::Properties props = Props(12, 16, 40);
    std::vector<double> cellsOnly, whole;
    BenchHost host;
    for (uint32_t seed = 1; seed <= 1000; ++seed) {
        MersenneTwister random;
        random.Seed(seed);
        auto t0 = std::chrono::steady_clock::now();
        {
            // The map's destructor runs at the end of this scope, before the clock is read, so
            // freeing it is part of the time here and in the second measurement.
            RandomTruckMap map(props, random);
            map.Generate();
            benchmark::DoNotOptimize(map.PlaceObstacles());
            benchmark::DoNotOptimize(map.PlaceTeaPacks());
        }
        cellsOnly.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());

        // Back to the same seed, so Generate() draws the same numbers and both measurements work
        // on the same walls.
        random.Seed(seed);
        t0 = std::chrono::steady_clock::now();
        {
            RandomTruckMap map(props, random);
            map.Generate();
            // The managers are built from the city and declared after it, so they are freed first.
            // That order must hold if these lines are moved.
            std::unique_ptr<City> city{map.CreateCity(&host)};
            std::unique_ptr<ObstacleManager> obstacles{map.CreateObstacleManager(city.get())};
            std::unique_ptr<TeaPackManager> teas{map.CreateTeaPackManager(city.get())};
            benchmark::DoNotOptimize(city.get());
        }
        whole.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    }
    printf("12 x 16 map generation over 1000 seeds: p99 %.1f us (walls, obstacles, tea packs), %.1f us (with the "
           "city, its blocks and items, made and freed)\n",
           P99(cellsOnly), P99(whole));
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // An unknown option ends the program with 1 before anything is measured.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    MapGenerationP99();
#ifdef QVR_HAVE_BOOST_GRAPH
    bool same = SameReachability();
    // Compare() stands on the left of && so that it runs and prints its ratios even when an
    // earlier check has failed. The large grid has about 21 times the cells and gets fewer repeats
    // to keep the run short.
    same = Compare("grid 12x16", Small(), 20000) && same;
    same = Compare("grid 64x64", Large(), 500) && same;
    return same ? 0 : 1;
#else
    printf("Boost Graph not found: no comparison\n");
    return 0;
#endif
}
