/*
 * Tests the delivery game's city grid against a fake host that records textures, placed arrows and
 * particle runs. A City builds the blocks, which carry walls, arrows and blinking, and the item
 * managers put tea packs and obstacles on them as further children of the city. A click enters at
 * the host's main layer and reaches a block, which opens the host's arrow panel on itself; a panel
 * button then sets that block's arrow and closes the panel. Time comes from a timer moved by hand,
 * so blinking is checked to the millisecond. The last tests build the same objects from script
 * tables, where a bad entry is skipped but a bad grid gives no city.
 */
#include "game/minigames/deliverytruck/City.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "TruckTestSupport.h"
#include "base/MersenneTwister.h"
#include "base/TEvent.h"
#include "game/minigames/deliverytruck/ArrowPanel.h"
#include "game/minigames/deliverytruck/Block.h"
#include "game/minigames/deliverytruck/DirectionArrow.h"
#include "game/minigames/deliverytruck/FixedCity.h"
#include "game/minigames/deliverytruck/ItemPlacement.h"
#include "game/minigames/deliverytruck/Obstacle.h"
#include "game/minigames/deliverytruck/ObstacleManager.h"
#include "game/minigames/deliverytruck/TeaPack.h"
#include "game/minigames/deliverytruck/TeaPackManager.h"
#include "graphics/TLuaParticleSystem.h"
#include "support/LogCapture.h"
#include "support/WindowTestSupport.h"

using namespace QVR::SpaDeliveryTruck;

namespace {

// Accepts just lines that begin with "ERROR: ", so a text that was logged at another level does
// not count. Searching backwards from position 0 can match at the start of the line and nowhere
// else.
bool LogMentions(const std::string& text) {
    for (const std::string& line : CapturedLog())
        if (line.rfind("ERROR: ", 0) == 0 && line.find(text) != std::string::npos) return true;
    return false;
}

// Turns a block's centre, moved by an offset, into a mouse point. The cast cuts off fractions,
// which loses nothing here because the centres and offsets used are whole pixels.
TPoint At(const TVec3& p, float dx = 0, float dy = 0) {
    return TPoint{static_cast<int>(p.x + dx), static_cast<int>(p.y + dy)};
}

// A window manager whose screen clock is the top modal clock, a script state
// for the level tables and the fake activity with its arrow panel.
class CityTest : public WindowTest {
protected:
    CityTest() {
        // Set before the clock starts, so that the blink times below can be given as plain numbers
        // counted from 10000.
        timer.Set(10000);
        screen->GetClock().Start();
        host.panel = new ArrowPanel(&host);
        // Comes last, so that nothing logged during the setup counts in a test.
        ClearCapturedLog();
    }

    // 3 x 4 blocks of 48 pixels from (100, 50), from (0, 0) to (2, 3).
    std::unique_ptr<City> Small(float spacing = 0) {
        // Two uses of TVec3 meet here. A cell holds its row in x and its column in y, so (2, 3, 1)
        // is row 2, column 3; a position holds pixels across in x and down in y. A spacing of 0
        // makes the blocks' own size the distance between them.
        return std::make_unique<City>(&host, TVec3(3, 4, 1), TVec3(100, 50, 1), TVec3(0, 0, 1), TVec3(2, 3, 1),
                                      spacing);
    }

    // The cities get this host's address. Those held by a test are destroyed with the test body,
    // before the fixture's members.
    trucktest::FakeHost host;
};

TEST_F(CityTest, LaysOutBlocksRowMajorFromTheirOwnSize) {
    auto city = Small();
    EXPECT_STREQ(city->GetClassName(), "City");
    ASSERT_EQ(city->GetBlocks().size(), 12u);
    ASSERT_EQ(city->GetChildCount(), 12u);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) {
            Block* block = city->GetBlock(r, c);
            ASSERT_NE(block, nullptr);
            // The child order is the grid order, row by row: row 1, column 2 is child 1 * 4 + 2 =
            // 6.
            EXPECT_EQ(city->GetChild(static_cast<unsigned>(r * 4 + c)), block);
            // The column moves x and the row moves y. The city's position is the centre of block
            // (0, 0), not the city's corner.
            EXPECT_EQ(block->GetPosition(), TVec3(100.0f + 48 * c, 50.0f + 48 * r, 1)) << r << ", " << c;
            EXPECT_EQ(block->IsFinal(), r == 2 && c == 3);
            EXPECT_TRUE(block->IsPassable());
            EXPECT_EQ(host.TextureOf(block->GetCollider()), "blockCollider");
            // A block has an arrow object from the start; "no arrow" is the zero direction with
            // the collider's picture, not a null pointer.
            EXPECT_EQ(block->GetArrow()->GetDirection(), TVec3(0, 0, 0));
        }
    }
    EXPECT_EQ(city->GetInitialBlock(), city->GetBlock(0, 0));
    EXPECT_EQ(host.TextureOf(city->GetBlock(0, 0)), "begin");
    EXPECT_EQ(host.TextureOf(city->GetBlock(2, 3)), "end");
    EXPECT_EQ(host.TextureOf(city->GetBlock(1, 1)), "block");
    EXPECT_EQ(city->GetBlock(1, 1)->GetTextureName(), TString("level/deliverytruck/textures/block"));

    // Bounds: the outer edges of the corner blocks.
    EXPECT_EQ(city->GetCityBounds().left, 76.0f);
    // Three columns further than 100 is 244, and half a block more is 268. The left edge is 100 -
    // 24 = 76, and the rows give 50 - 24 = 26 and 50 + 96 + 24 = 170.
    EXPECT_EQ(city->GetCityBounds().right, 268.0f);
    EXPECT_EQ(city->GetCityBounds().top, 26.0f);
    EXPECT_EQ(city->GetCityBounds().bottom, 170.0f);

    auto spaced = Small(60);
    // A spacing of 60 replaces the 48 between centres: 100 + 3 * 60 = 280. The outer edge still
    // adds half a block, 24, and not half the spacing, which gives 304.
    EXPECT_EQ(spaced->GetBlock(2, 3)->GetPosition(), TVec3(280, 170, 1));
    EXPECT_EQ(spaced->GetCityBounds().right, 304.0f);
    EXPECT_EQ(spaced->GetCityBounds().bottom, 194.0f);
}

TEST_F(CityTest, GetBlockOutsideTheGridIsNull) {
    auto city = Small();
    // Fractions are cut off, not rounded: (0.9, 3.5) is row 0, column 3.
    EXPECT_EQ(city->GetBlock(0.9f, 3.5f), city->GetBlock(0, 3));
    // Row and column have to be checked separately. For (1, 7) the index 1 * 4 + 7 = 11 lies
    // inside the list of 12 and would give block (2, 3). NAN has to be refused before it is turned
    // into an index.
    for (auto [r, c] : std::vector<std::pair<float, float>>{{-1, 0}, {0, -1}, {3, 0}, {0, 4}, {1, 7}, {NAN, 0}})
        EXPECT_EQ(city->GetBlock(r, c), nullptr) << r << ", " << c;
    // A city without a grid has no blocks and no bounds.
    City empty(&host, TVec3(0, 5, 1), TVec3(0, 0, 1), TVec3(0, 0, 1), TVec3(0, 0, 1), 0);
    EXPECT_TRUE(empty.GetBlocks().empty());
    EXPECT_EQ(empty.GetInitialBlock(), nullptr);
    EXPECT_EQ(empty.GetCityBounds().right, 0.0f);
}

TEST_F(CityTest, WallsPassableCellsAndWallPictures) {
    auto city = Small();
    // The cell (5, 5) is off the grid, so it is logged and left out while the other two become
    // walls in the order given. With no generator the walls keep the plain picture.
    city->SetNonPassableBlocks({TVec3(1, 1, 1), TVec3(0, 3, 1), TVec3(5, 5, 1)}, nullptr);
    EXPECT_TRUE(LogMentions("(5, 5)"));
    EXPECT_EQ(city->GetNonPassableCells(), (std::vector<TVec3>{TVec3(1, 1, 1), TVec3(0, 3, 1)}));
    EXPECT_EQ(city->GetNonPassableBlocks(), (std::vector<Block*>{city->GetBlock(1, 1), city->GetBlock(0, 3)}));
    EXPECT_FALSE(city->GetBlock(1, 1)->IsPassable());
    EXPECT_EQ(host.TextureOf(city->GetBlock(0, 3)), "block");
    // Twelve cells less two walls, row by row. Row 0 gives columns 0, 1 and 2, so entry 3 is
    // already (1, 0); the wall at (1, 1) is passed over, so entry 4 is (1, 2).
    const std::vector<TVec3> passable = city->GetPassableCells();
    ASSERT_EQ(passable.size(), 10u);
    EXPECT_EQ(passable[2], TVec3(0, 2, 1));
    EXPECT_EQ(passable[3], TVec3(1, 0, 1));
    EXPECT_EQ(passable[4], TVec3(1, 2, 1));
    const std::vector<Block*> blocks = city->GetPassableBlocks();
    ASSERT_EQ(blocks.size(), 10u);
    EXPECT_EQ(blocks[4], city->GetBlock(1, 2));

    // Random walls: "block2" to "block7", drawn in wall order.
    auto random = Small();
    // Listed column by column, unlike the grid's own order, so pictures drawn in grid order would
    // not match the expected sequence.
    std::vector<TVec3> walls;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 3; ++r) walls.emplace_back(r, c, 1);
    MersenneTwister generator;
    generator.Seed(11);
    // Copied after seeding and before use, so it repeats the numbers the city draws. The match
    // holds as long as the city takes exactly one number from 2 to 7 for each wall.
    MersenneTwister copy = generator;
    random->SetNonPassableBlocks(walls, &generator);
    for (const TVec3& wall : walls)
        EXPECT_EQ(host.TextureOf(random->GetBlock(wall.x, wall.y)), "block" + std::to_string(copy.RandomInt(2, 7)));
}

TEST_F(CityTest, ArrowTable) {
    auto city = Small();
    Block* block = city->GetBlock(1, 2);
    struct Case {
        TVec3 direction;
        int index;
        const char* texture;
    };
    // The first four are the directions that have an arrow, with y growing downwards, so (0, -1,
    // 1) points up. The third component counts too: (0, -1, 0) gives no arrow, and neither does a
    // diagonal. Index 4 stands for no arrow.
    const Case cases[] = {
        {TVec3(0, -1, 1), 0, "arrow1"}, {TVec3(1, 0, 1), 1, "arrow2"},         {TVec3(0, 1, 1), 2, "arrow3"},
        {TVec3(-1, 0, 1), 3, "arrow4"}, {TVec3(0, 0, 0), 4, "blockCollider"}, {TVec3(0, -1, 0), 4, "blockCollider"},
        {TVec3(1, 1, 1), 4, "blockCollider"},
    };
    for (const Case& c : cases) {
        host.arrowsPlaced.clear();
        block->SetArrow(TVec3(1, 0, 1));  // some other arrow first: the new one replaces it
        // Forgets the arrow just placed as preparation, so the count below covers the case's own
        // arrow.
        host.arrowsPlaced.clear();
        block->SetArrow(c.direction);
        EXPECT_EQ(DirectionArrow::IndexOf(c.direction), c.index);
        // The direction is kept as given even when it has no arrow; the picture falls back to the
        // collider's, and the host is told nothing.
        EXPECT_EQ(block->GetArrow()->GetDirection(), c.direction);
        EXPECT_EQ(host.TextureOf(block->GetArrow()), c.texture);
        EXPECT_EQ(block->GetArrow()->GetPosition(), TVec3(0, 0, 1));
        if (c.index < 4) {
            ASSERT_EQ(host.arrowsPlaced.size(), 1u);
            EXPECT_EQ(host.arrowsPlaced[0].direction, c.index);
            EXPECT_EQ(host.arrowsPlaced[0].block, block);
        } else {
            EXPECT_TRUE(host.arrowsPlaced.empty());
        }
    }
}

TEST_F(CityTest, PanelOpensOnlyOnBlocksThatTakeArrows) {
    // Released because the main layer takes the city over. Clicks have to go through that layer to
    // reach the blocks, so the city cannot stay on its own here.
    City* city = Small().release();
    host.AddEntity(city);  // the main layer owns it
    city->SetNonPassableBlocks({TVec3(1, 1, 1)}, nullptr);
    city->GetBlock(0, 1)->SetFirstLock(true);
    city->GetBlock(0, 2)->SetSecondLock(true);
    ArrowPanel* panel = host.panel;
    EXPECT_TRUE(panel->IsClosed());
    EXPECT_FALSE(panel->IsSpriteVisible());

    // Every click on a block is taken, opening or not.
    struct Refused {
        int r, c;
        const char* why;
    };
    for (const Refused& x : {Refused{1, 1, "wall"}, Refused{2, 3, "final"}, Refused{0, 1, "first lock"},
                             Refused{0, 2, "second lock"}}) {
        // The click is taken even when the panel stays shut, so a true result says nothing about
        // opening; the panel has to be asked separately.
        EXPECT_TRUE(host.main.OnMouseDown(At(city->GetBlock(x.r, x.c)->GetPosition(), 5, 5))) << x.why;
        EXPECT_TRUE(panel->IsClosed()) << x.why;
    }
    EXPECT_FALSE(host.main.OnMouseDown(TPoint{10, 10}));  // on no block

    Block* road = city->GetBlock(2, 0);
    EXPECT_TRUE(host.main.OnMouseDown(At(road->GetPosition(), 10, -10)));
    EXPECT_FALSE(panel->IsClosed());
    EXPECT_EQ(panel->GetTarget(), road);
    EXPECT_EQ(panel->GetPosition(), road->GetPosition());
    EXPECT_TRUE(panel->IsSpriteVisible());
    EXPECT_EQ(panel->GetParent(), &host.main);
    // The city is child 0 of the main layer, and opening puts the panel after it.
    EXPECT_EQ(host.main.IndexOfChild(panel), 1);

    // Open: another block does not move it, yet the click is taken.
    Block* other = city->GetBlock(0, 3);
    EXPECT_TRUE(host.main.OnMouseDown(At(other->GetPosition())));
    EXPECT_EQ(panel->GetTarget(), road);
    // Opening it directly, without a click, is refused as well while the panel has a target.
    panel->Open(other);
    EXPECT_EQ(panel->GetTarget(), road);

    // Closed as the rebuild does it: arrow clicks are ignored, the panel
    // stays where it is until a block opens it again.
    panel->MarkClosed();
    // The click is not taken by a closed panel, even over a button of its still visible picture.
    EXPECT_FALSE(panel->OnMouseDownOwn(At(road->GetPosition(), 0, -20)));
    EXPECT_TRUE(panel->IsSpriteVisible());
    EXPECT_TRUE(host.main.OnMouseDown(At(other->GetPosition(), 12, 12)));
    EXPECT_EQ(panel->GetTarget(), other);
}

TEST_F(CityTest, PanelButtonsInTheirOrder) {
    City* city = Small().release();
    host.AddEntity(city);
    ArrowPanel* panel = host.panel;
    EXPECT_STREQ(panel->GetClassName(), "ArrowPanel");
    EXPECT_EQ(host.TextureOf(panel), "backpanel");
    EXPECT_EQ(host.TextureOf(panel->GetButton(ArrowPanel::kUp)), "arrow");
    EXPECT_EQ(host.TextureOf(panel->GetButton(ArrowPanel::kStop)), "stop");
    // Button positions count from the panel's centre, which is the centre of the block it was
    // opened on.
    EXPECT_EQ(panel->GetButton(ArrowPanel::kLeft)->GetPosition(), TVec3(-28, 0, 1));
    // This matrix entry is the cosine of the rotation, so -1 means a half turn: the button's
    // picture stands on its head to point down.
    EXPECT_NEAR(panel->GetButton(ArrowPanel::kDown)->GetTransform().matrix[0].x, -1.0f, 1e-6f);

    Block* block = city->GetBlock(1, 2);
    const TVec3 centre = block->GetPosition();
    // The stop picture lies under the other four near the middle, so the
    // first button in order wins.
    struct Case {
        float dx, dy;
        TVec3 direction;
        const char* arrow;
    };
    const Case cases[] = {
        {0, -20, TVec3(0, -1, 1), "arrow1"}, {0, 20, TVec3(0, 1, 1), "arrow3"}, {-20, 0, TVec3(-1, 0, 1), "arrow4"},
        {20, 0, TVec3(1, 0, 1), "arrow2"},   {0, 0, TVec3(0, 0, 0), "blockCollider"},
    };
    for (const Case& c : cases) {
        // Needed in each round, because a choice closes the panel and drops its target.
        ASSERT_TRUE(host.main.OnMouseDown(At(centre)));  // opens it on the block
        ASSERT_EQ(panel->GetTarget(), block);
        EXPECT_TRUE(host.main.OnMouseDown(At(centre, c.dx, c.dy)));
        EXPECT_EQ(block->GetArrow()->GetDirection(), c.direction) << c.arrow;
        EXPECT_EQ(host.TextureOf(block->GetArrow()), c.arrow);
        EXPECT_TRUE(panel->IsClosed());
        EXPECT_EQ(panel->GetTarget(), nullptr);
        EXPECT_FALSE(panel->IsSpriteVisible());
    }
    // Away from every button the panel stays open (and the block under the
    // click is not taken over).
    ASSERT_TRUE(host.main.OnMouseDown(At(centre)));
    // The block is at (196, 98), so this point, (241, 143), already lies over block (2, 3).
    EXPECT_FALSE(panel->OnMouseDownOwn(At(centre, 45, 45)));
    EXPECT_FALSE(panel->IsClosed());
}

TEST_F(CityTest, BlinksEvery500Milliseconds) {
    auto city = Small();
    Block* block = city->GetBlock(1, 0);
    // Reads the value afresh at each call, since Update() changes it between the checks.
    auto alpha = [block] { return block->GetSprite()->params.alpha; };
    block->StartBlinking();
    EXPECT_TRUE(block->IsBlinking());
    // The start time 10000 plus one interval of 500. The flip is due at the moment itself: nothing
    // changes after 499 milliseconds, and one more switches 1.0 to 0.2.
    EXPECT_EQ(block->GetNextBlinkTime(), 10500u);
    timer.Advance(499);
    block->Update();
    EXPECT_EQ(alpha(), 1.0f);
    timer.Advance(1);
    block->Update();
    EXPECT_EQ(alpha(), 0.2f);
    timer.Advance(500);
    // Updates from the city down, which shows that the block's blinking is reached through the
    // tree and not just by a direct call.
    city->UpdateTree();
    EXPECT_EQ(alpha(), 1.0f);
    EXPECT_EQ(block->GetNextBlinkTime(), 11500u);
    // A long stall: every flip that fell due, the next one on the beat.
    timer.Advance(1600);
    // The time is now 12600, so the flips of 11500, 12000 and 12500 are made up in one Update: 1.0
    // to 0.2, to 1.0, to 0.2. The next stays on the 500 beat at 13000 and is not counted from
    // 12600.
    block->Update();
    EXPECT_EQ(alpha(), 0.2f);
    EXPECT_EQ(block->GetNextBlinkTime(), 13000u);
    block->GetSprite()->params.alpha = 0.5f;
    // Moves the time to 13500, where two flips are due, those of 13000 and 13500. An alpha that is
    // not 1.0 goes to 1.0 first.
    timer.Advance(900);
    block->Update();
    EXPECT_EQ(alpha(), 0.2f);  // 0.5 -> 1.0 -> 0.2
    // Stopping has to restore full alpha, as the block may be in its faint phase, which it is
    // here.
    block->StopBlinking();
    EXPECT_FALSE(block->IsBlinking());
    EXPECT_EQ(block->GetNextBlinkTime(), 0u);
    EXPECT_EQ(alpha(), 1.0f);
    timer.Advance(5000);
    block->Update();
    EXPECT_EQ(alpha(), 1.0f);
}

TEST_F(CityTest, TexturesAndRotation) {
    auto city = Small();
    Block* block = city->GetBlock(1, 1);
    block->SetTexture("level/deliverytruck/textures/block4");
    EXPECT_EQ(host.TextureOf(block), "block4");
    // An empty name and a name without a picture both leave the block as it was, including the
    // stored texture name.
    block->SetTexture("");
    block->SetTexture("level/deliverytruck/textures/nothing");
    EXPECT_EQ(host.TextureOf(block), "block4");
    EXPECT_EQ(block->GetTextureName(), TString("level/deliverytruck/textures/block4"));

    block->SetRotation(0.5f);
    // The getter gives the angle with its sign turned round, while the matrix is built from the
    // angle as passed in. The position must come through the rotation unchanged.
    EXPECT_FLOAT_EQ(block->GetRotation(), -0.5f);
    const TMat3& m = block->GetTransform().matrix;
    EXPECT_FLOAT_EQ(m[0].x, std::cos(0.5f));
    EXPECT_FLOAT_EQ(m[0].y, std::sin(0.5f));
    EXPECT_EQ(block->GetPosition(), TVec3(148, 98, 1));
}

TEST_F(CityTest, ManagersMakeAndTakeItems) {
    auto city = Small();
    // The arguments are the cell, the picture, the advanced or permanent flag, the power and a
    // last flag. The pack with both flags set gets a particle system, the one with neither gets
    // none.
    ItemPlacement teas;
    teas.Add(TVec3(1, 2, 1), "", true, 2.9f, true);
    teas.Add(TVec3(4, 0, 1), "", false, 1, false);  // no such block
    teas.Add(TVec3(0, 3, 1), "level/deliverytruck/textures/teapack1", false, 1.5f, false);
    TeaPackManager packs(city.get());
    packs.CreateTeaPacks(teas);
    EXPECT_TRUE(LogMentions("(4, 0)"));
    // The placement for (4, 0) is dropped and leaves no gap, so item 1 is the third one added.
    ASSERT_EQ(packs.GetItems().size(), 2u);
    TeaPack* steaming = packs.GetItems()[0];
    TeaPack* plain = packs.GetItems()[1];
    EXPECT_STREQ(steaming->GetClassName(), "TeaPack");
    // An empty picture name gives the kind's standard picture.
    EXPECT_EQ(host.TextureOf(steaming), "teapack");
    EXPECT_EQ(host.TextureOf(plain), "teapack1");
    EXPECT_EQ(steaming->GetPosition(), city->GetBlock(1, 2)->GetPosition());
    EXPECT_EQ(steaming->GetParent(), city.get());
    EXPECT_TRUE(steaming->IsAdvanced());
    EXPECT_FALSE(plain->IsAdvanced());
    EXPECT_FLOAT_EQ(steaming->GetPower(), 2.9f);
    ASSERT_EQ(host.particleRuns.size(), 1u);
    TLuaParticleSystem* system = steaming->GetParticleSystem();
    EXPECT_EQ(host.particleRuns[0].system, system);
    EXPECT_EQ(host.particleRuns[0].position, TVec3(196, 98, 1));
    EXPECT_EQ(plain->GetParticleSystem(), nullptr);

    // The offset counts in texture sizes.
    plain->RunParticles("x.lua", TVec3(0.5f, -1, 1));
    // The picture is 32 pixels in size, so the offset (0.5, -1) becomes (16, -32), added to the
    // centre of block (0, 3) at (244, 50).
    EXPECT_EQ(host.particleRuns.back().position, TVec3(244 + 16, 50 - 32, 1));

    const unsigned children = city->GetChildCount();
    // Removal takes the pack out of the city and has its particles removed by the host. The
    // system's address was noted earlier because the pack cannot be asked for it any more.
    packs.Remove(steaming);
    EXPECT_EQ(city->GetChildCount(), children - 1);
    EXPECT_EQ(host.particlesRemoved, (std::vector<TLuaParticleSystem*>{system}));
    ASSERT_EQ(packs.GetItems().size(), 1u);
    // A pack on the stack that no manager made, so Remove() must neither delete it nor touch its
    // own list.
    TeaPack stranger(&host, "", 1);
    packs.Remove(&stranger);  // not ours: nothing happens
    EXPECT_EQ(packs.GetItems().size(), 1u);
    packs.Clear();
    EXPECT_TRUE(packs.GetItems().empty());
    EXPECT_EQ(city->GetChildCount(), children - 2);

    // Obstacles use the same placement type, where the first flag means permanent instead of
    // advanced.
    ItemPlacement rocks;
    rocks.Add(TVec3(2, 1, 1), "", true, 5, false);
    rocks.Add(TVec3(2, 2, 1), "level/deliverytruck/textures/obstacle1", false, 2, true);
    ObstacleManager obstacles(city.get());
    obstacles.CreateObstacles(rocks);
    ASSERT_EQ(obstacles.GetItems().size(), 2u);
    EXPECT_EQ(host.TextureOf(obstacles.GetItems()[0]), "obstacle");
    EXPECT_EQ(host.TextureOf(obstacles.GetItems()[1]), "obstacle1");
    EXPECT_TRUE(obstacles.GetItems()[0]->IsPermanent());
    EXPECT_FALSE(obstacles.GetItems()[1]->IsPermanent());
    EXPECT_EQ(obstacles.GetItems()[1]->GetPosition(), city->GetBlock(2, 2)->GetPosition());
    obstacles.Remove(obstacles.GetItems()[0]);
    EXPECT_EQ(obstacles.GetItems().size(), 1u);
    obstacles.Clear();
    EXPECT_EQ(city->GetChildCount(), 12u);
}

TEST_F(CityTest, FixedCityFromTheLevelTables) {
    // Entries that are not tables, like 7 and 'x', are passed over, while cells off the grid, (5,
    // 5) and (9, 9), are logged. Rows and columns count from 0.
    auto table = Table(
        "{size = {rows = 3, columns = 4}, position = {x = 100, y = 50},"
        " initialBlock = {row = 0, column = 0}, finalBlock = {row = 2, column = 3},"
        " nonPassableBlocks = {{1, 1}, 7, {1, 2}, {5, 5}},"
        " blockProperties = {{0, 1, 'level/deliverytruck/textures/block3', 90}, {0, 2, nil, 180}, 'x', {9, 9, '', 0}}}");
    // The city comes back already added to the main layer, which owns it, so the test keeps a
    // plain pointer.
    City* city = ReadFixedCity(table.get(), &host);
    ASSERT_NE(city, nullptr);
    EXPECT_EQ(city->GetParent(), &host.main);
    EXPECT_EQ(city->GetBlock(2, 3)->GetPosition(), TVec3(244, 146, 1));
    EXPECT_EQ(city->GetNonPassableCells(), (std::vector<TVec3>{TVec3(1, 1, 1), TVec3(1, 2, 1)}));
    EXPECT_TRUE(LogMentions("(5, 5)"));
    EXPECT_TRUE(LogMentions("(9, 9)"));
    // Fixed walls keep the plain wall picture.
    EXPECT_EQ(host.TextureOf(city->GetBlock(1, 2)), "block");
    EXPECT_EQ(host.TextureOf(city->GetBlock(0, 1)), "block3");
    // The table gives degrees: 90 becomes half of pi, and the getter turns the sign round.
    EXPECT_FLOAT_EQ(city->GetBlock(0, 1)->GetRotation(), -3.1415927f / 2);
    // No texture given: the picture stays, the rotation applies.
    EXPECT_EQ(host.TextureOf(city->GetBlock(0, 2)), "block");
    EXPECT_FLOAT_EQ(city->GetBlock(0, 2)->GetRotation(), -3.1415927f);

    auto teaTable = Table(
        "{teaPackProperties = {{0, 2, '', 3.5, 1}, {2, 1, 'level/deliverytruck/textures/teapack1', 2, 0},"
        " 'junk', {7, 7, '', 1, 0}}}");
    // The caller owns the manager, while the packs it makes are children of the city.
    std::unique_ptr<TeaPackManager> teas{ReadFixedTeaPacks(teaTable.get(), city)};
    ASSERT_EQ(teas->GetItems().size(), 2u);
    EXPECT_TRUE(LogMentions("(7, 7)"));
    EXPECT_TRUE(teas->GetItems()[0]->IsAdvanced());
    // A fixed pack's table has a single flag at its end, and it sets both the advanced flag and
    // the particles.
    EXPECT_NE(teas->GetItems()[0]->GetParticleSystem(), nullptr);  // both flags
    EXPECT_FLOAT_EQ(teas->GetItems()[0]->GetPower(), 3.5f);
    EXPECT_EQ(host.TextureOf(teas->GetItems()[0]), "teapack");
    EXPECT_FALSE(teas->GetItems()[1]->IsAdvanced());
    EXPECT_EQ(host.TextureOf(teas->GetItems()[1]), "teapack1");

    auto obstacleTable = Table("{obstaclesProperties = {{1, 3, '', 5, 1}, {2, 0, 'level/deliverytruck/textures/obstacle1', 2, 0}}}");
    std::unique_ptr<ObstacleManager> obstacles{ReadFixedObstacles(obstacleTable.get(), city)};
    ASSERT_EQ(obstacles->GetItems().size(), 2u);
    EXPECT_TRUE(obstacles->GetItems()[0]->IsPermanent());
    EXPECT_FLOAT_EQ(obstacles->GetItems()[0]->GetPower(), 5.0f);
    EXPECT_EQ(obstacles->GetItems()[0]->GetPosition(), city->GetBlock(1, 3)->GetPosition());
    EXPECT_EQ(host.TextureOf(obstacles->GetItems()[1]), "obstacle1");
    teas->Clear();

    // Missing tables: nothing, silently.
    ClearCapturedLog();
    // A level without such a table is a normal case, so nothing may be logged for it. A table with
    // items but no city to put them in is an error.
    EXPECT_EQ(ReadFixedCity(nullptr, &host), nullptr);
    EXPECT_EQ(ReadFixedTeaPacks(nullptr, city), nullptr);
    EXPECT_EQ(ReadFixedObstacles(nullptr, city), nullptr);
    EXPECT_TRUE(CapturedLog().empty());
    // Items without a city: nothing, logged.
    EXPECT_EQ(ReadFixedTeaPacks(teaTable.get(), nullptr), nullptr);
    EXPECT_EQ(ReadFixedObstacles(obstacleTable.get(), nullptr), nullptr);
    // One line for each of the two calls, not one for each item.
    EXPECT_EQ(CapturedLog().size(), 2u);
}

TEST_F(CityTest, FixedCityTablesWithoutAGrid) {
    // In order: no size, no columns, a final block in row 3 where the rows end at 2, an initial
    // block in column -1, and a grid of 25 million blocks. A single one of these is enough to
    // refuse the whole city.
    const char* bad[] = {
        "{position = {x = 1, y = 1}}",
        "{size = {rows = 3, columns = 0}}",
        "{size = {rows = 3, columns = 3}, finalBlock = {row = 3, column = 0}}",
        "{size = {rows = 3, columns = 3}, initialBlock = {row = 0, column = -1}, finalBlock = {row = 2, column = 2}}",
        "{size = {rows = 5000, columns = 5000}}",
    };
    for (const char* text : bad) {
        ClearCapturedLog();
        auto table = Table(text);
        EXPECT_EQ(ReadFixedCity(table.get(), &host), nullptr) << text;
        EXPECT_TRUE(LogMentions("no city")) << text;
    }
    // The host was handed nothing in the five attempts, so a refused table leaves no half-built
    // city behind in the scene.
    EXPECT_TRUE(host.added.empty());
}

}  // namespace
