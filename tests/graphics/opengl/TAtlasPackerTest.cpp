// The atlas page packer: places never overlap or leave the page, freed
// places are taken again, and a page that is full says so.

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "base/TMath.h"
#include "graphics/opengl/TAtlasPacker.h"

namespace {

// Exercises the packer with a long random run of allocations and frees, then with small pages
// whose layout can be worked out by hand. The random test keeps its own list of live rectangles
// and checks each new place against it. A place is given back with the same position and size it
// was allocated with.
struct Placed {
    TRect rect;
};

// Right and bottom are exclusive, so rectangles that only share an edge do not overlap.
bool Overlap(const TRect& a, const TRect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

TEST(TAtlasPacker, PlacesStayInsideAndApartThroughAllocationsAndFrees) {
    TAtlasPacker packer(256);
    // A fixed seed gives the same sequence of steps in each run, so a failure can be repeated.
    std::mt19937 rng(5);
    const int sides[] = {4, 10, 18, 34, 66};
    std::vector<Placed> live;
    for (int step = 0; step < 2000; ++step) {
        // The empty check comes first because it also guards the modulo by live.size() below.
        if (!live.empty() && rng() % 3 == 0) {
            const size_t i = rng() % live.size();
            const TRect r = live[i].rect;
            packer.Free(r.left, r.top, r.Width(), r.Height());
            live.erase(live.begin() + static_cast<long>(i));
            continue;
        }
        const int w = sides[rng() % 5], h = sides[rng() % 5];
        int x = -1, y = -1;
        // A refusal is normal on a crowded page; a later step may free some room.
        if (!packer.Allocate(w, h, &x, &y)) continue;
        const TRect r(x, y, x + w, y + h);
        ASSERT_TRUE(x >= 0 && y >= 0 && r.right <= 256 && r.bottom <= 256) << x << "," << y;
        for (const Placed& p : live) ASSERT_FALSE(Overlap(p.rect, r)) << x << "," << y << " " << w << "x" << h;
        live.push_back({r});
    }
    for (const Placed& p : live) packer.Free(p.rect.left, p.rect.top, p.rect.Width(), p.rect.Height());
    EXPECT_TRUE(packer.IsEmpty());
}

TEST(TAtlasPacker, AFullPageRefusesAndTakesFreedPlacesAgain) {
    TAtlasPacker packer(64);
    std::vector<std::pair<int, int>> places;
    int x = 0, y = 0;
    while (packer.Allocate(16, 16, &x, &y)) places.emplace_back(x, y);
    EXPECT_EQ(places.size(), 16u) << "sixteen 16 x 16 places in 64 x 64";
    EXPECT_FALSE(packer.Allocate(1, 1, &x, &y)) << "rows of one height have no room for another";
    packer.Free(places[5].first, places[5].second, 16, 16);
    ASSERT_TRUE(packer.Allocate(16, 16, &x, &y));
    // The page was full, so the freed place is the only one that can be handed out.
    EXPECT_EQ(std::make_pair(x, y), places[5]);
    // One pixel wider than the page.
    EXPECT_FALSE(packer.Allocate(65, 4, &x, &y));
}

TEST(TAtlasPacker, EmptiedRowsServeOtherHeights) {
    TAtlasPacker packer(64);
    int x = 0, y = 0;
    std::vector<std::pair<int, int>> tall;
    while (packer.Allocate(32, 32, &x, &y)) tall.emplace_back(x, y);
    ASSERT_EQ(tall.size(), 4u);
    // The first row empties; 20-high places fit in it.
    packer.Free(tall[0].first, tall[0].second, 32, 32);
    packer.Free(tall[1].first, tall[1].second, 32, 32);
    // The other two 32 x 32 places still fill the lower half, so only the emptied row has room.
    ASSERT_TRUE(packer.Allocate(32, 20, &x, &y));
    EXPECT_EQ(y, tall[0].second);
}

}  // namespace
