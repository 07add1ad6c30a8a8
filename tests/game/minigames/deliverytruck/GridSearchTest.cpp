#include "game/minigames/deliverytruck/GridSearch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/MersenneTwister.h"
#include "ReferenceMap.h"

using QVR::SpaDeliveryTruck::GridSearch;

namespace {

using Path = std::vector<GridSearch::Cell>;

// A grid drawn as text: '.' 0, '#' -1, 'o' 1, 'F' 3, one string per row.
std::vector<int32_t> Cells(const std::vector<std::string>& rows) {
    std::vector<int32_t> cells;
    for (const std::string& row : rows)
        for (char c : row) cells.push_back(c == '.' ? 0 : c == '#' ? -1 : c == 'o' ? 1 : 3);
    return cells;
}

Path Find(const std::vector<std::string>& rows, int sr, int sc, int gr, int gc) {
    GridSearch search;
    search.Build(Cells(rows), static_cast<int32_t>(rows.size()), static_cast<int32_t>(rows[0].size()), sr, sc, gr, gc);
    return search.FindPath();
}

TEST(GridSearchTest, BuildsNodesRowMajorWithNeighboursLeftRightUpDown) {
    GridSearch search;
    search.Build(Cells({"#..", ".o."}), 2, 3, 0, 0, 1, 2);
    const auto& nodes = search.GetNodes();
    ASSERT_EQ(nodes.size(), 6u);
    EXPECT_EQ(nodes[0].cost, -1.0f);
    EXPECT_EQ(nodes[4].cost, 1.0f);
    EXPECT_EQ(nodes[4].row, 1);
    EXPECT_EQ(nodes[4].column, 1);
    // The middle of the bottom row: left, right, up; the corner: right, down.
    ASSERT_EQ(nodes[4].neighbourCount, 3);
    EXPECT_EQ(nodes[4].neighbours[0], &nodes[3]);
    EXPECT_EQ(nodes[4].neighbours[1], &nodes[5]);
    EXPECT_EQ(nodes[4].neighbours[2], &nodes[1]);
    ASSERT_EQ(nodes[0].neighbourCount, 2);
    EXPECT_EQ(nodes[0].neighbours[0], &nodes[1]);
    EXPECT_EQ(nodes[0].neighbours[1], &nodes[3]);
}

// Two open cells equally near the goal: the one opened first (left, then
// right, then up, then down) is expanded first, which the path shows.
TEST(GridSearchTest, TiesExpandLeftRightUpDown) {
    struct Case {
        const char* name;
        std::vector<std::string> grid;
        int sr, sc, gr, gc;
        Path path;
    };
    const std::vector<Case> cases = {
        {"left before up", {"...", "...", "..."}, 1, 1, 0, 0, {{0, 0}, {1, 0}, {1, 1}}},
        {"right before up", {"...", "...", "..."}, 1, 1, 0, 2, {{0, 2}, {1, 2}, {1, 1}}},
        {"left before down", {"...", "...", "..."}, 1, 1, 2, 0, {{2, 0}, {1, 0}, {1, 1}}},
        {"right before down", {"...", "...", "..."}, 1, 1, 2, 2, {{2, 2}, {1, 2}, {1, 1}}},
        {"up before down", {"...", ".#.", "..."}, 1, 0, 1, 2, {{1, 2}, {0, 2}, {0, 1}, {0, 0}, {1, 0}}},
    };
    for (const Case& c : cases) EXPECT_EQ(Find(c.grid, c.sr, c.sc, c.gr, c.gc), c.path) << c.name;
}

TEST(GridSearchTest, EdgeCases) {
    const std::vector<std::string> open = {"...", "...", "..."};
    // Start = goal: one pair; the start's own value never matters.
    EXPECT_EQ(Find(open, 2, 1, 2, 1), (Path{{2, 1}}));
    EXPECT_EQ(Find({"#.", ".."}, 0, 0, 1, 1), (Path{{1, 1}, {0, 1}, {0, 0}}));
    // Only cells of exactly 0 are entered: walls, obstacles and a marked
    // final cell all block.
    EXPECT_TRUE(Find({".#.", "o.F"}, 0, 0, 1, 2).empty());
    EXPECT_TRUE(Find({"..F"}, 0, 0, 0, 2).empty());
    EXPECT_EQ(Find({"..o."}, 0, 0, 0, 1), (Path{{0, 1}, {0, 0}}));
    // A start or goal outside the grid, or no grid: no path.
    EXPECT_TRUE(Find(open, -1, 0, 2, 2).empty());
    EXPECT_TRUE(Find(open, 0, 3, 2, 2).empty());
    EXPECT_TRUE(Find(open, 0, 0, 3, 0).empty());
    GridSearch none;
    EXPECT_TRUE(none.FindPath().empty());
    none.Build({}, 0, 4, 0, 0, 0, 0);
    EXPECT_TRUE(none.FindPath().empty());
    none.Build({0, 0}, 2, 2, 0, 0, 1, 1);  // fewer cells than the grid
    EXPECT_TRUE(none.GetNodes().empty());
    EXPECT_TRUE(none.FindPath().empty());
}

TEST(GridSearchTest, SearchesAgainOnTheSameNodes) {
    GridSearch search;
    search.Build(Cells({"...", ".#.", "..."}), 3, 3, 0, 0, 2, 2);
    const Path first = search.FindPath();
    EXPECT_EQ(search.FindPath(), first);
    search.Build(Cells({".#.", "##.", "..."}), 3, 3, 0, 0, 2, 2);
    EXPECT_TRUE(search.FindPath().empty());
    search.Build(Cells({"...", "...", "..."}), 3, 3, 2, 2, 0, 0);
    EXPECT_EQ(search.FindPath(), (Path{{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}}));
}

// The buckets must expand exactly as the linear open list does, so every
// path is the same: random grids, starts and goals (some outside, some on
// walls) against the plain search.
TEST(GridSearchTest, SamePathsAsTheLinearOpenList) {
    MersenneTwister random;
    random.Seed(20240501);
    GridSearch search;
    int found = 0;
    for (int round = 0; round < 600; ++round) {
        const int rows = random.RandomInt(1, 14), columns = random.RandomInt(1, 18);
        const int density = random.RandomInt(0, 45);
        std::vector<int32_t> cells(static_cast<size_t>(rows * columns));
        for (int32_t& cell : cells) {
            const int roll = random.RandomInt(0, 99);
            cell = roll >= density ? 0 : roll % 3 == 0 ? -1 : roll % 3 == 1 ? 1 : 3;
        }
        const int sr = random.RandomInt(-1, rows), sc = random.RandomInt(-1, columns);
        const int gr = random.RandomInt(-1, rows), gc = random.RandomInt(-1, columns);
        search.Build(cells, rows, columns, sr, sc, gr, gc);
        const Path ours = search.FindPath();
        const Path theirs = refmap::FindPath(cells, rows, columns, sr, sc, gr, gc);
        ASSERT_EQ(ours, theirs) << "round " << round << ": " << rows << " x " << columns << " from (" << sr << ", "
                                << sc << ") to (" << gr << ", " << gc << ")";
        found += !ours.empty();
    }
    // Both outcomes were seen plenty.
    EXPECT_GT(found, 100);
    EXPECT_LT(found, 500);
}

}  // namespace
