/*
 * Checks the random city generator against fixed pictures, against a reference generator and
 * against rules tested over many seeds. The Made helper runs the whole chain from one seeded
 * generator, and the tests read the result back from the cell array and from the positions and
 * textures of the entities. The order of the steps matters, because they share one random sequence
 * and tea packs are placed on a grid that already carries the obstacles and the final mark. In
 * that grid 0 is open, -1 a wall, 1 an obstacle and 3 the final cell. Shortfalls are recognised by
 * their log lines, so tests clear the captured log before generating.
 */
#include "game/minigames/deliverytruck/RandomTruckMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ReferenceMap.h"
#include "TruckTestSupport.h"
#include "base/MersenneTwister.h"
#include "game/minigames/deliverytruck/Block.h"
#include "game/minigames/deliverytruck/City.h"
#include "game/minigames/deliverytruck/GridSearch.h"
#include "game/minigames/deliverytruck/Obstacle.h"
#include "game/minigames/deliverytruck/ObstacleManager.h"
#include "game/minigames/deliverytruck/TeaPack.h"
#include "game/minigames/deliverytruck/TeaPackManager.h"
#include "script/TLuaObjectWrapper.h"
#include "support/LogCapture.h"
#include "support/ScriptTestSupport.h"

using QVR::SpaDeliveryTruck::Block;
using QVR::SpaDeliveryTruck::City;
using QVR::SpaDeliveryTruck::GridSearch;
using QVR::SpaDeliveryTruck::Obstacle;
using QVR::SpaDeliveryTruck::ObstacleManager;
using QVR::SpaDeliveryTruck::RandomTruckMap;
using QVR::SpaDeliveryTruck::TeaPack;
using QVR::SpaDeliveryTruck::TeaPackManager;
using Properties = RandomTruckMap::Properties;

namespace {

// Item counts left out are zero. The four powers are fixed and all different, so a test can tell
// from an item's power which kind it was given.
Properties Props(int rows, int columns, int ir, int ic, int fr, int fc, int walls, int obstacles = 0,
                 int advancedObstacles = 0, int teas = 0, int advancedTeas = 0) {
    Properties p;
    p.rows = rows;
    p.columns = columns;
    p.initialRow = ir;
    p.initialColumn = ic;
    p.finalRow = fr;
    p.finalColumn = fc;
    p.wallCount = walls;
    p.simpleObstacleCount = obstacles;
    p.advancedObstacleCount = advancedObstacles;
    p.simpleTeaPackCount = teas;
    p.advancedTeaPackCount = advancedTeas;
    p.position = TVec3(100, 60, 1);
    p.simpleObstaclePower = 2;
    p.advancedObstaclePower = 5;
    p.simpleTeaPackPower = 1;
    p.advancedTeaPackPower = 3.5f;
    return p;
}

// A line counts only if it starts with the map's error prefix, since rfind from position 0 can
// match nowhere else, and also contains the given text. An empty text matches any such line, so
// LoggedError("") asks whether the map logged an error at all.
bool LoggedError(const std::string& what) {
    for (const std::string& line : CapturedLog())
        if (line.rfind("ERROR: RandomTruckMap: ", 0) == 0 && line.find(what) != std::string::npos) return true;
    return false;
}

// A whole random city as the activity makes it: walls, city, obstacles (then
// the final mark), tea packs, all drawing from one seeded generator.
struct Made {
    // Declared first and therefore destroyed last: the city is given a pointer to this host, which
    // must outlive it.
    trucktest::FakeHost host;
    std::vector<int32_t> cells;
    std::unique_ptr<City> city;
    std::unique_ptr<ObstacleManager> obstacles;
    std::unique_ptr<TeaPackManager> teas;

    Made(const Properties& p, uint32_t seed) {
        MersenneTwister random;
        random.Seed(seed);
        RandomTruckMap map(p, random);
        // Walls must exist before anything is created from the map. The create calls return raw
        // pointers, which the unique_ptr members then own.
        map.Generate();
        city.reset(map.CreateCity(&host));
        obstacles.reset(map.CreateObstacleManager(city.get()));
        teas.reset(map.CreateTeaPackManager(city.get()));
        // Copied last, because the obstacles and the final mark are written by
        // CreateObstacleManager; a copy taken right after Generate would lack the 1s and the 3.
        // The map itself ends with this constructor.
        cells = map.GetCells();
    }
    ~Made() {
        // The items go before the city they were created for, which is the parent of the tea
        // packs.
        teas.reset();
        obstacles.reset();
        city.reset();
    }

    // (row, column) of the block an item stands on.
    std::pair<int, int> CellOf(const QVR::Core::Entity* item) const {
        // Finds the block by exact position, so an item must stand precisely where its block does.
        // The pair (-1, -1) means no block matched; callers use the result as an index, so they
        // rely on a match.
        for (int r = 0; r < city->GetRows(); ++r)
            for (int c = 0; c < city->GetColumns(); ++c)
                if (city->GetBlock(r, c)->GetPosition() == item->GetPosition()) return {r, c};
        return {-1, -1};
    }
    std::vector<refmap::Item> Obstacles() const {
        std::vector<refmap::Item> out;
        // Keeps the manager's order, which the comparisons with the reference rely on. Whether an
        // obstacle is advanced is read from its texture name, whereas tea packs are asked
        // directly.
        for (const Obstacle* o : obstacles->GetItems()) {
            const auto [r, c] = CellOf(o);
            out.push_back({r, c, host.TextureOf(o) == "obstacle1"});
        }
        return out;
    }
    std::vector<refmap::Item> Teas() const {
        std::vector<refmap::Item> out;
        for (const TeaPack* t : teas->GetItems()) {
            const auto [r, c] = CellOf(t);
            out.push_back({r, c, t->IsAdvanced()});
        }
        return out;
    }
    // The map as text, a string per row: '#' wall, 'o' obstacle ('O'
    // advanced), 't' tea pack ('T' advanced), 'S' initial, 'F' final, '.'.
    std::vector<std::string> Picture(const Properties& p) const {
        std::vector<std::string> rows(static_cast<size_t>(p.rows), std::string(static_cast<size_t>(p.columns), '.'));
        // Cells are stored row after row: with 16 columns, index 35 is row 2, column 3. Later
        // marks overwrite earlier ones, so S and F are written last and always show.
        for (int i = 0; i < p.rows * p.columns; ++i)
            if (cells[static_cast<size_t>(i)] == -1) rows[static_cast<size_t>(i / p.columns)][static_cast<size_t>(i % p.columns)] = '#';
        for (const refmap::Item& o : Obstacles()) rows[static_cast<size_t>(o.row)][static_cast<size_t>(o.column)] = o.advanced ? 'O' : 'o';
        for (const refmap::Item& t : Teas()) rows[static_cast<size_t>(t.row)][static_cast<size_t>(t.column)] = t.advanced ? 'T' : 't';
        rows[static_cast<size_t>(p.initialRow)][static_cast<size_t>(p.initialColumn)] = 'S';
        rows[static_cast<size_t>(p.finalRow)][static_cast<size_t>(p.finalColumn)] = 'F';
        return rows;
    }
};

// The target must itself be 0, because the search enters no other value. A final cell already
// marked 3 therefore counts as unreachable until it is set back to 0.
bool Reaches(const std::vector<int32_t>& cells, const Properties& p, int row, int column) {
    GridSearch search;
    search.Build(cells, p.rows, p.columns, p.initialRow, p.initialColumn, row, column);
    return !search.FindPath().empty();
}

// The initial cell is kept free together with its four direct neighbours, but not the diagonal
// ones; the final cell only by itself. For an initial cell (1, 1), cell (0, 1) is reserved and (0,
// 0) is not.
bool Reserved(const Properties& p, int r, int c) {
    return (r == p.initialRow && std::abs(c - p.initialColumn) <= 1) ||
           (c == p.initialColumn && std::abs(r - p.initialRow) <= 1) || (r == p.finalRow && c == p.finalColumn);
}

// Golden maps for fixed seeds: walls, obstacles and tea packs where the
// generator put them (the order shows in the advanced ones, placed first).
TEST(RandomTruckMapTest, GoldenMaps) {
    struct Case {
        Properties props;
        uint32_t seed;
        std::vector<std::string> picture;
    };
    // The counts can be checked in the pictures: the last one has 9 walls, 2 simple and 1 advanced
    // obstacle, 3 simple and 1 advanced tea pack, as its properties ask. Any change in the number
    // or order of random draws can change these maps.
    const std::vector<Case> cases = {
        {Props(12, 16, 0, 0, 11, 15, 40, 4, 2, 5, 2), 1,
         {"S.t#....T##o....", "...#t.#T..#.#..#", "........#..t.#..", "..##............",
          "..#.......O.#.##", "..#...#.......#.", "..#...#...ot..##", "##.....#.......#",
          "..#..##.t..#...o", "#.........O#....", ".....o...#..##..", "..#..##..#.....F"}},
        {Props(12, 16, 5, 7, 0, 15, 60, 3, 1, 4, 1), 7,
         {"#t..#.o.t.#.###F", ".#.......##.t...", "O.#....##...##..", "...#.#T#...##...",
          "...#.t#..#.....#", ".#..#..S.###.###", "#...#....#...#..", ".#.#.....#....#o",
          "#.##.#..#.#...#.", "#..#.#....#o....", "###...........#.", "..#..###.#.#...."}},
        {Props(5, 7, 4, 6, 0, 0, 9, 2, 1, 3, 1), 42, {"Ft#t.#.", "...O.o#", ".o.T..#", "#.t##..", ".##...S"}},
    };
    for (const Case& c : cases) {
        ClearCapturedLog();
        Made made(c.props, c.seed);
        const std::vector<std::string> picture = made.Picture(c.props);
        // On a mismatch the message prints the generated rows in quotes with commas, the same form
        // as the table above.
        std::string text;
        for (const std::string& row : picture) text += "\"" + row + "\",\n";
        EXPECT_EQ(picture, c.picture) << "seed " << c.seed << ":\n" << text;
        EXPECT_FALSE(LoggedError(""));
    }
}

// The same cells, wall pictures, obstacles and tea packs, in the same order,
// as the plain unbounded loops with the linear search, seed after seed.
TEST(RandomTruckMapTest, SameMapsAsThePlainLoops) {
    // The single row has no walls or obstacles, since one between its ends would cut the only way.
    // The 3 x 3 grid asks for three walls, the most that still leave a way.
    const std::vector<Properties> shapes = {
        Props(12, 16, 0, 0, 11, 15, 40, 4, 2, 5, 2), Props(6, 6, 2, 2, 5, 0, 10, 3, 1, 3, 2),
        Props(1, 9, 0, 0, 0, 8, 0, 0, 0, 3, 1),      Props(4, 9, 3, 4, 0, 4, 8, 2, 2, 2, 0),
        Props(3, 3, 0, 0, 2, 2, 3, 0, 0, 1, 0),
    };
    for (const Properties& p : shapes) {
        for (uint32_t seed = 1; seed <= 40; ++seed) {
            // Both sides start from the same seed with a generator of their own, so one draw more
            // or less on either side shifts what follows and shows as a difference.
            MersenneTwister random;
            random.Seed(seed);
            const refmap::Map expected = refmap::Generate(
                {p.rows, p.columns, p.initialRow, p.initialColumn, p.finalRow, p.finalColumn, p.wallCount,
                 p.simpleObstacleCount, p.advancedObstacleCount, p.simpleTeaPackCount, p.advancedTeaPackCount},
                random);
            Made made(p, seed);
            const std::string where = std::to_string(p.rows) + "x" + std::to_string(p.columns) + " seed " +
                                      std::to_string(seed);
            ASSERT_EQ(made.cells, expected.cells) << where;
            std::vector<int> wallTextures;
            // Dropping the five letters of "block" leaves the number, so "block4" gives 4. A wall
            // picture without a number would make stoi throw.
            for (const Block* wall : made.city->GetNonPassableBlocks())
                wallTextures.push_back(std::stoi(made.host.TextureOf(wall).substr(5)));
            EXPECT_EQ(wallTextures, expected.wallTextures) << where;
            EXPECT_EQ(made.Obstacles(), expected.obstacles) << where;
            EXPECT_EQ(made.Teas(), expected.teas) << where;
        }
    }
}

// Whatever the counts, over many seeds: the final cell stays reachable;
// nothing on the initial cell, its neighbours or the final cell; tea packs
// reachable, one per cell, never on an obstacle; the advanced items first;
// fewer items only with a log line.
TEST(RandomTruckMapTest, InvariantsOverManySeeds) {
    // The shapes come from a separate generator, so the draws made inside a map do not change
    // which shapes are tried.
    MersenneTwister shapes;
    shapes.Seed(99);
    for (uint32_t seed = 1; seed <= 250; ++seed) {
        const int rows = shapes.RandomInt(3, 12), columns = shapes.RandomInt(3, 16), cells = rows * columns;
        // Initial and final cell are drawn separately and may coincide; the path is then that one
        // cell and the reach check still holds. Wall and item counts grow with the grid: 12 x 16
        // allows up to 38 walls.
        Properties p = Props(rows, columns, shapes.RandomInt(0, rows - 1), shapes.RandomInt(0, columns - 1),
                             shapes.RandomInt(0, rows - 1), shapes.RandomInt(0, columns - 1),
                             shapes.RandomInt(0, cells / 5), shapes.RandomInt(0, cells / 10), shapes.RandomInt(0, 2),
                             shapes.RandomInt(0, cells / 10), shapes.RandomInt(0, 2));
        ClearCapturedLog();
        Made made(p, seed);
        const std::string where = "seed " + std::to_string(seed);
        ASSERT_NE(made.city, nullptr) << where;

        // Works on a copy, in which the final cell goes back to 0 so that the search can enter it.
        // The obstacles stay in as 1, so the check proves a way around walls and obstacles
        // together.
        std::vector<int32_t> unmarked = made.cells;
        int32_t& final = unmarked[static_cast<size_t>(p.finalRow * columns + p.finalColumn)];
        EXPECT_EQ(final, 3) << where;
        final = 0;
        EXPECT_TRUE(Reaches(unmarked, p, p.finalRow, p.finalColumn)) << where;

        int walls = 0;
        for (int i = 0; i < cells; ++i) {
            const int r = i / columns, c = i % columns;
            const int32_t value = unmarked[static_cast<size_t>(i)];
            if (Reserved(p, r, c)) {
                EXPECT_EQ(value, 0) << where << " at " << r << ", " << c;
            }
            // Only walls make a block impassable; a block with an obstacle on it still counts as
            // passable.
            EXPECT_EQ(made.city->GetBlock(r, c)->IsPassable(), value != -1) << where;
            walls += value == -1;
        }
        // The equality checks both directions: a full count must come without the log line, and a
        // shortfall must come with it.
        EXPECT_EQ(walls == p.wallCount, !LoggedError("walls placed")) << where;

        const auto obstacles = made.Obstacles();
        for (size_t i = 0; i < obstacles.size(); ++i) {
            EXPECT_EQ(made.cells[static_cast<size_t>(obstacles[i].row * columns + obstacles[i].column)], 1) << where;
            // Holds for a shortfall too, because simple items are the first to be missing: with 2
            // advanced and 3 simple asked for and 4 placed, the flags read true, true, false,
            // false.
            EXPECT_EQ(obstacles[i].advanced, static_cast<int>(i) < p.advancedObstacleCount) << where;
        }
        EXPECT_EQ(static_cast<int>(obstacles.size()) == p.advancedObstacleCount + p.simpleObstacleCount,
                  !LoggedError("obstacles placed"))
            << where;

        const auto teas = made.Teas();
        for (size_t i = 0; i < teas.size(); ++i) {
            const refmap::Item& t = teas[i];
            EXPECT_EQ(made.cells[static_cast<size_t>(t.row * columns + t.column)], 0) << where;
            EXPECT_FALSE(Reserved(p, t.row, t.column)) << where;
            // Uses the marked cells, where the final cell still holds 3 and blocks, so each tea
            // pack must be reachable without crossing the final cell.
            EXPECT_TRUE(Reaches(made.cells, p, t.row, t.column)) << where;
            EXPECT_EQ(t.advanced, static_cast<int>(i) < p.advancedTeaPackCount) << where;
            for (size_t j = 0; j < i; ++j) EXPECT_FALSE(teas[j].row == t.row && teas[j].column == t.column) << where;
        }
        EXPECT_EQ(static_cast<int>(teas.size()) == p.advancedTeaPackCount + p.simpleTeaPackCount,
                  !LoggedError("tea packs placed"))
            << where;
    }
}

TEST(RandomTruckMapTest, AdvancedItemsComeFirst) {
    // Asks for 3 simple and 2 advanced items of each kind, hence five in each list with the
    // advanced ones at indices 0 and 1.
    Made made(Props(8, 10, 0, 0, 7, 9, 10, 3, 2, 3, 2), 5);
    const auto& teas = made.teas->GetItems();
    ASSERT_EQ(teas.size(), 5u);
    for (size_t i = 0; i < teas.size(); ++i) {
        const bool advanced = i < 2;
        EXPECT_EQ(made.host.TextureOf(teas[i]), advanced ? "teapack1" : "teapack") << i;
        EXPECT_EQ(teas[i]->IsAdvanced(), advanced) << i;
        EXPECT_EQ(teas[i]->GetParticleSystem() != nullptr, advanced) << i;
        EXPECT_EQ(teas[i]->GetPower(), advanced ? 3.5f : 1.0f) << i;
        EXPECT_EQ(teas[i]->GetParent(), made.city.get());
    }
    // Only the two advanced tea packs start a particle system, and the first run must belong to
    // the first pack. The count is asserted because the lines below index into the list.
    ASSERT_EQ(made.host.particleRuns.size(), 2u);
    EXPECT_EQ(made.host.particleRuns[0].script, "level/deliverytruck/particles/working_particles.lua");
    EXPECT_EQ(made.host.particleRuns[0].system, teas[0]->GetParticleSystem());
    EXPECT_EQ(made.host.particleRuns[0].position, teas[0]->GetPosition());

    const auto& obstacles = made.obstacles->GetItems();
    ASSERT_EQ(obstacles.size(), 5u);
    for (size_t i = 0; i < obstacles.size(); ++i) {
        const bool advanced = i < 2;
        EXPECT_EQ(made.host.TextureOf(obstacles[i]), advanced ? "obstacle1" : "obstacle") << i;
        EXPECT_EQ(obstacles[i]->GetPower(), advanced ? 5.0f : 2.0f) << i;
        EXPECT_FALSE(obstacles[i]->IsPermanent()) << i;
    }
}

// On 3 x 3 from (0, 0) to (2, 2) five cells may take walls, and at most
// three of them leave a way: more walls end at the bound with a log line and
// fewer walls, the way kept.
TEST(RandomTruckMapTest, WallsThatCannotFitEndAtTheBound) {
    // The five cells are what remains of nine after the initial cell, its two neighbours and the
    // final cell. A way needs two of them, for example (1, 1) and (1, 2), which leaves three for
    // walls.
    for (int walls = 0; walls <= 6; ++walls) {
        for (uint32_t seed = 1; seed <= 3; ++seed) {
            ClearCapturedLog();
            const Properties p = Props(3, 3, 0, 0, 2, 2, walls);
            MersenneTwister random;
            random.Seed(seed);
            RandomTruckMap map(p, random);
            map.Generate();
            // Read before any obstacle manager is created, so the final cell is still 0 and the
            // reach check needs no unmarking.
            const auto& cells = map.GetCells();
            ASSERT_EQ(cells.size(), 9u);
            const int placed = static_cast<int>(std::count(cells.begin(), cells.end(), -1));
            EXPECT_TRUE(Reaches(cells, p, 2, 2)) << walls;
            if (walls <= 3) {
                EXPECT_EQ(placed, walls);
                EXPECT_FALSE(LoggedError(""));
            } else {
                // Tries are bounded, so only the upper limit is checked here: a fourth wall would
                // close the last way.
                EXPECT_LT(placed, 4) << walls;
                EXPECT_TRUE(LoggedError("walls placed")) << walls;
            }
        }
    }
}

TEST(RandomTruckMapTest, ItemsThatCannotFitEndAtTheBound) {
    ClearCapturedLog();
    // Five free cells, of which any three obstacles leave the last way, and
    // as many reachable cells for tea packs.
    Made blocked(Props(3, 3, 0, 0, 2, 2, 0, 6), 3);
    EXPECT_EQ(blocked.obstacles->GetItems().size(), 3u);
    EXPECT_TRUE(LoggedError("3 of 6 obstacles placed"));
    // Tea packs leave their cells at 0 and block nothing, so all five free cells can take one, but
    // no cell takes two. The log still holds the obstacle line, which this search text does not
    // match.
    Made full(Props(3, 3, 0, 0, 2, 2, 0, 0, 0, 7), 3);
    EXPECT_EQ(full.teas->GetItems().size(), 5u);
    EXPECT_TRUE(LoggedError("5 of 7 tea packs placed"));
    // Cells walled off from the start take no tea packs.
    ClearCapturedLog();
    MersenneTwister random;
    random.Seed(4);
    RandomTruckMap map(Props(1, 5, 0, 0, 0, 2, 0, 0, 0, 1), random);
    map.Generate();
    // Created for its side effect: it writes the final mark on cell 2 of the row. That mark cuts
    // off cells 3 and 4, cell 1 is reserved as a neighbour of the start, and so no cell is left
    // for the tea pack.
    std::unique_ptr<ObstacleManager> marks{map.CreateObstacleManager(nullptr)};
    EXPECT_TRUE(map.PlaceTeaPacks().cells.empty());
    EXPECT_TRUE(LoggedError("0 of 1 tea packs placed"));
}

TEST(RandomTruckMapTest, GridsThatCannotHoldACity) {
    // With -3 by -4 the product is a positive 12, so the signs must be checked one by one. In the
    // 4 x 4 cases an end cell lies just outside 0 to 3, and 2000 x 2000 is refused for its size
    // alone, its end cells being inside.
    const std::vector<Properties> bad = {
        Props(0, 5, 0, 0, 0, 4, 1), Props(5, 0, 0, 0, 4, 0, 1), Props(-3, -4, 0, 0, 1, 1, 1),
        Props(4, 4, 4, 0, 0, 0, 1), Props(4, 4, 0, 0, 0, -1, 1), Props(2000, 2000, 0, 0, 5, 5, 1),
    };
    for (const Properties& p : bad) {
        ClearCapturedLog();
        MersenneTwister random;
        RandomTruckMap map(p, random);
        EXPECT_FALSE(map.IsGridValid());
        map.Generate();
        EXPECT_TRUE(map.GetCells().empty());
        trucktest::FakeHost host;
        EXPECT_EQ(map.CreateCity(&host), nullptr);
        // Unlike the city, the managers are still created for a refused grid. They come back
        // empty, so a caller can read their item lists without a null check.
        std::unique_ptr<ObstacleManager> obstacles{map.CreateObstacleManager(nullptr)};
        std::unique_ptr<TeaPackManager> teas{map.CreateTeaPackManager(nullptr)};
        EXPECT_TRUE(obstacles->GetItems().empty());
        EXPECT_TRUE(teas->GetItems().empty());
        bool logged = false;
        for (const std::string& line : CapturedLog()) logged |= line.find("no city") != std::string::npos;
        EXPECT_TRUE(logged) << p.rows << " x " << p.columns;
    }
}

TEST(RandomTruckMapTest, CanPlaceItem) {
    MersenneTwister random;
    // With no walls every cell is 0 after Generate, so the expected pattern depends on the
    // reserved cells alone and the generator needs no seed.
    RandomTruckMap map(Props(3, 4, 1, 1, 2, 3, 0), random);
    QVR::SpaDeliveryTruck::ItemPlacement none;
    EXPECT_FALSE(map.CanPlaceItem(none, 3));  // not generated yet
    map.Generate();
    // Row 0: (0,1) neighbour; row 1: (1,0), (1,1), (1,2) initial and
    // neighbours; row 2: (2,1) neighbour, (2,3) final.
    const std::string expected = "1011"
                                 "0001"
                                 "1010";
    // The three literals join into one string of 12 characters, indexed like the cells: position 7
    // is row 1, column 3, the only free cell of its row.
    for (int i = 0; i < 12; ++i) EXPECT_EQ(map.CanPlaceItem(none, i), expected[static_cast<size_t>(i)] == '1') << i;
    QVR::SpaDeliveryTruck::ItemPlacement some;
    // The vector holds row 0 and column 3, which is index 0 * 4 + 3 = 3. That cell is now taken,
    // while its free neighbour at index 2 stays available.
    some.Add(TVec3(0, 3, 1), TString(), false, 1, false);
    EXPECT_FALSE(map.CanPlaceItem(some, 3));
    EXPECT_TRUE(map.CanPlaceItem(some, 2));
    // The nearest indices outside 0 to 11 are refused on both sides.
    EXPECT_FALSE(map.CanPlaceItem(none, -1));
    EXPECT_FALSE(map.CanPlaceItem(none, 12));
}

class RandomMapTableTest : public ScriptTest {};

TEST_F(RandomMapTableTest, ReadsTheLevelTable) {
    // Holds fractions where whole numbers are wanted and a position without z, to pin how the
    // reader converts and fills in values.
    Run("randomMapProperties = {rows = 12.9, columns = 16, initialRow = -0.5, initialColumn = 2, finalRow = 11,"
        " finalColumn = 15, nonPassableBlocksNumber = 30, obstaclesNumber = 4, teaNumber = 6,"
        " position = {x = 80.5, y = 40}, advancedObstaclesNumber = 1, powerSimpleObstacles = 2.5,"
        " powerAdvancedObstacles = 6, teaAdvancedNumber = 2, powerSimpleTeas = 1.5, powerAdvancedTeas = 4}"
        " sparse = {rows = 3}");
    // The raw lookup replaces the name on the Lua stack with the global's value, leaving the table
    // on top for TLuaTable to take.
    lua_pushstring(L, "randomMapProperties");
    lua_rawget(L, LUA_GLOBALSINDEX);
    TLuaTable table(L);
    const Properties p = RandomTruckMap::ReadProperties(table);
    EXPECT_EQ(p.rows, 12);
    EXPECT_EQ(p.columns, 16);
    // Fractions are cut towards zero: -0.5 becomes 0, where rounding down would give -1, a row
    // outside the grid. In the same way 12.9 gives 12 rows, not 13.
    EXPECT_EQ(p.initialRow, 0);
    EXPECT_EQ(p.initialColumn, 2);
    EXPECT_EQ(p.finalRow, 11);
    EXPECT_EQ(p.finalColumn, 15);
    EXPECT_EQ(p.wallCount, 30);
    EXPECT_EQ(p.simpleObstacleCount, 4);
    EXPECT_EQ(p.simpleTeaPackCount, 6);
    EXPECT_EQ(p.position, TVec3(80.5f, 40.0f, 1.0f));
    EXPECT_EQ(p.advancedObstacleCount, 1);
    EXPECT_EQ(p.simpleObstaclePower, 2.5f);
    EXPECT_EQ(p.advancedObstaclePower, 6.0f);
    EXPECT_EQ(p.advancedTeaPackCount, 2);
    EXPECT_EQ(p.simpleTeaPackPower, 1.5f);
    EXPECT_EQ(p.advancedTeaPackPower, 4.0f);

    lua_pushstring(L, "sparse");
    lua_rawget(L, LUA_GLOBALSINDEX);
    TLuaTable sparse(L);
    // Missing numbers read as 0. The z of the position is 1 even when the table has no position at
    // all.
    const Properties q = RandomTruckMap::ReadProperties(sparse);
    EXPECT_EQ(q.rows, 3);
    EXPECT_EQ(q.columns, 0);
    EXPECT_EQ(q.position, TVec3(0.0f, 0.0f, 1.0f));
}

}  // namespace
