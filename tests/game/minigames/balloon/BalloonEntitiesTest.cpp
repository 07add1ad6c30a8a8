// The balloon flight's objects: the balloon's contact tests and bounce, the
// penalty per contact, the item grid, the terrain rows and the bird.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "fs/TStringTable.h"
#include "game/core/activities/ScoreCounter.h"
#include "game/minigames/balloon/Balloon.h"
#include "game/minigames/balloon/Bird.h"
#include "game/minigames/balloon/Item.h"
#include "game/minigames/balloon/ItemField.h"
#include "game/minigames/balloon/Terrain.h"
#include "game/minigames/balloon/TerrainStrip.h"
#include "support/LogCapture.h"
#include "support/VfsFixture.h"
#include "tests/game/minigames/balloon/BalloonTestSupport.h"

using namespace QVR::SpaBalloon;
using namespace balloontest;

namespace {

// A 50 x 50 balloon at (500, 400); one 2 x 2 tile per row, parked away; an
// item grid of 6 rows and 2 columns right of the screen.
const char* kSmallLevel =
    "balloon = {textureName = 'b', initialPosition = {x = 500, y = 400}, balloonVelocity = {x = 0, y = 0, z = 1}, "
    "  balloonMaxUpVelocity = 40, balloonMaxDownVelocity = 40, aceleration = {x = 0, y = 10, z = 0}} "
    "terrain = {numofTextures = 1, textureName = 't', textureVelocity = {x = -30, y = 0, z = 0}, "
    "  crashVelocity = 40, crashAceleration = 60, power = -2} "
    "item = {textureName = 'i', numofItems = 1, positionMatrixProperties = {nRow = 6, nColumns = 2}, "
    "  itemVelocity = {x = -30, y = 0, z = 0}, crashVelocity = 40, crashAceleration = 60, power = 1}";

// Holds the picture sizes and the start-up steps the tests share. A test starts a level, puts
// tiles, bird or items at chosen points, moves the clock with timer.Advance and then updates
// single objects by hand, so that one rule at a time decides the result. Positions are centres and
// y grows downwards.
class BalloonEntitiesTest : public BalloonTest {
protected:
    BalloonEntitiesTest() {
        // A tile's picture name is the level's textureName, then "top" or "bottom", then an index
        // from 0, while the item's index starts at 1: 't' gives "ttop0", 'i' gives "i1". The sizes
        // matter, since the expected positions and contacts below are worked out from them.
        AddPictures(assets, &draws, {{"b", {50, 50}}, {"ttop0", {2, 2}}, {"tbottom0", {2, 2}}, {"i1", {10, 10}},
                                     {"bird", {20, 10}}, {"tile1top0", {100, 80}}, {"tile1bottom0", {100, 60}},
                                     {"tile3top0", {100, 80}}, {"tile3top1", {100, 80}}, {"tile3top2", {100, 80}},
                                     {"tile3bottom0", {100, 60}}, {"tile3bottom1", {100, 60}},
                                     {"tile3bottom2", {100, 60}}});
    }

    // Starts the game on the level and parks the tiles far away.
    void StartGame(TestGame& game, const std::string& extra = "") {
        // The extra text comes after the level, so an assignment in it, such as
        // terrain.textureName = 'w', replaces the value set by the table.
        Gui(std::string(kSmallLevel) + " " + extra);
        game.SetAssetMap(&assets);
        ASSERT_TRUE(game.Start());
        ASSERT_NE(game.GetBalloon(), nullptr);
        Park(game);
    }
    // Moves the tiles clear of the balloon at (500, 400). They stay there during BalloonFrame
    // because that updates the balloon alone and not the strip, which would scroll and recycle
    // them.
    static void Park(TestGame& game) {
        for (Terrain* t : game.GetTerrainStrip()->GetTopRow()) t->SetPosition(TVec3(-500, -500, 1));
        for (Terrain* t : game.GetTerrainStrip()->GetBottomRow()) t->SetPosition(TVec3(-500, -600, 1));
    }
    static Terrain* Top(TestGame& game) { return game.GetTerrainStrip()->GetTopRow().front(); }
    static Terrain* Bottom(TestGame& game) { return game.GetTerrainStrip()->GetBottomRow().front(); }
    // One balloon frame, active.
    void BalloonFrame(TestGame& game, unsigned ms = 8) {
        game.GetBalloon()->SetActive(true);
        timer.Advance(ms);
        game.GetBalloon()->Update();
    }
};

// One test point and the direction reported to OnCrash when something covers it. The points lie 25
// pixels from the centre, which is half the balloon's size, and the upper and lower ones also 10
// to the side: 500 + 10 and 400 - 25 give (510, 375). In the direction, y is -1 for a contact
// above and 1 for one below.
struct Contact {
    int x, y;  // the test point of a 50 x 50 balloon at (500, 400)
    TVec3 direction;
};
// In test order; the fifth is the bird's.
const Contact kContacts[7] = {
    {510, 375, TVec3(-1, -1, 0)}, {490, 375, TVec3(1, -1, 0)}, {490, 425, TVec3(1, 1, 0)},
    {510, 425, TVec3(-1, 1, 0)},  {500, 400, TVec3(-1, 0, 0)}, {475, 400, TVec3(1, 0, 0)},
    {525, 400, TVec3(-1, 0, 0)},
};

}  // namespace

// Runs every pair of contacts, with the earlier one on the top tile and the later one on the
// bottom tile. Exactly one crash with the earlier direction shows that the tests stop at the first
// hit, in table order.
TEST_F(BalloonEntitiesTest, TheSevenContactTestsGoInOrderWithTheirDirections) {
    for (int first = 0; first < 7; ++first) {
        // A second of 7 is past the table and stands for no second contact, so each contact is
        // also tried alone: 21 pairs and 7 single ones.
        for (int second = first + 1; second <= 7; ++second) {
            TestGame game;
            StartGame(game, "bird = {textureName = 'bird', numofAppearance = 1, initialPosition = {x = 2000, y = 0}}");
            Bird* bird = game.GetBird();
            ASSERT_NE(bird, nullptr);
            // Out of the way, so that the bird counts only in the rounds where cover moves it onto
            // the balloon.
            bird->SetPosition(TVec3(-900, -900, 1));
            // The first contact on the top tile (or the bird), a later one
            // (when there is one) on the bottom tile or the bird.
            auto cover = [&](int index, Terrain* tile) {
                // For the bird's contact the tile stays parked. Otherwise the tile's centre goes
                // right on the point; being 2 pixels wide, it cannot reach a second one, as the
                // nearest two points are 20 apart.
                if (index == 4)
                    bird->SetPosition(TVec3(500, 400, 1));
                else
                    tile->SetPosition(TVec3(static_cast<float>(kContacts[index].x),
                                            static_cast<float>(kContacts[index].y), 1));
            };
            cover(first, Top(game));
            if (second < 7) cover(second, Bottom(game));
            BalloonFrame(game);
            ASSERT_EQ(game.crashes.size(), 1u) << first << " " << second;
            EXPECT_EQ(game.crashes[0], kContacts[first].direction) << first << " " << second;
        }
    }
}

// A bounce reverses the velocity only when the balloon moves towards the thing it touched: up into
// a contact above or down into one below. In the other cases velocity and acceleration stay, and
// just the bouncing flag is set.
TEST_F(BalloonEntitiesTest, BouncesReverseOnlyAVerticalContactAgainstTheMotion) {
    TestGame game;
    StartGame(game);
    Balloon& balloon = *game.GetBalloon();
    struct Case {
        TVec3 direction;
        float vy;
        float expectedVy;
        bool lift;  // the acceleration after the bounce is the lift
    };
    const Case cases[] = {
        {TVec3(-1, -1, 0), -5, 5, false},  // top contact while rising: reversed, gravity
        {TVec3(1, -1, 0), 5, 5, true},     // top contact while sinking: only the flag
        {TVec3(1, 1, 0), 5, -5, true},     // bottom contact while sinking: reversed, lift
        {TVec3(-1, 1, 0), -5, -5, false},  // bottom contact while rising: kept
        {TVec3(1, 0, 0), 5, 5, true},      // sides and the bird keep the velocity
        {TVec3(-1, 0, 0), -5, -5, false},
    };
    for (const Case& c : cases) {
        // The case before left the balloon bouncing, and the button is ignored in that state, so
        // without this the press or release below would not select the acceleration.
        balloon.EndBounce();
        // The x of 3 is there to show whether a reversal turns the horizontal part too.
        balloon.SetVelocity(TVec3(3, c.vy, 1));
        // The button selects what a kept velocity keeps accelerating with.
        if (c.lift)
            balloon.OnMouseDownOwn(TPoint{0, 0});
        else
            balloon.OnMouseUpOwn(TPoint{0, 0});
        const TVec3 before = balloon.GetAcceleration();
        balloon.Bounce(c.direction);
        EXPECT_TRUE(balloon.IsBouncing());
        EXPECT_EQ(balloon.GetVelocity().y, c.expectedVy) << c.direction.x << "," << c.direction.y;
        // A changed vy marks the reversed cases. There x goes from 3 to -3 along with y, and the
        // acceleration then points away from the contact: gravity after one above, lift after one
        // below.
        if (c.expectedVy != c.vy) {
            EXPECT_EQ(balloon.GetVelocity().x, -3.0f);
            EXPECT_EQ(balloon.GetAcceleration(), c.direction.y < 0 ? balloon.GetGravity() : balloon.GetLift());
        } else {
            EXPECT_EQ(balloon.GetAcceleration(), before);
        }
    }
    // While bouncing the button does nothing.
    balloon.OnMouseDownOwn(TPoint{0, 0});
    // The last case released the button, so gravity was in force before this press and has to
    // remain.
    EXPECT_EQ(balloon.GetAcceleration(), balloon.GetGravity());
    // Lift is the level's acceleration turned round: y = 10 gives -10.
    EXPECT_EQ(balloon.GetLift(), TVec3(0, -10, 0));
}

// The x of the crash direction decides for terrain and items alike: negative starts the push-back,
// positive restores the scrolling velocity, and zero leaves the present state.
TEST_F(BalloonEntitiesTest, ARightContactPushesTheWorldBackAndALeftOneEndsIt) {
    TestGame game;
    StartGame(game);
    game.OnCrash(TVec3(-1, 0, 0));
    EXPECT_TRUE(game.GetTerrainStrip()->IsCrashed());
    EXPECT_TRUE(game.GetItemField()->IsCrashed());
    // The level scrolls at -30. The push-back swaps that for crashVelocity to the right, with
    // crashAceleration pulling against it.
    EXPECT_EQ(Top(game)->GetVelocity(), TVec3(40, 0, 0));
    EXPECT_EQ(Top(game)->GetAcceleration(), TVec3(-60, 0, 0));
    EXPECT_EQ(game.GetItemField()->GetItems().front()->GetVelocity(), TVec3(40, 0, 0));
    EXPECT_EQ(game.GetItemField()->GetItems().front()->GetAcceleration(), TVec3(-60, 0, 0));
    game.OnCrash(TVec3(0, -1, 0));
    EXPECT_TRUE(game.GetTerrainStrip()->IsCrashed()) << "x = 0 changes nothing";
    game.OnCrash(TVec3(1, 1, 0));
    EXPECT_FALSE(game.GetTerrainStrip()->IsCrashed());
    EXPECT_FALSE(game.GetItemField()->IsCrashed());
    EXPECT_EQ(Bottom(game)->GetVelocity(), TVec3(-30, 0, 0));
    EXPECT_EQ(game.GetItemField()->GetItems().back()->GetVelocity(), TVec3(-30, 0, 0));

    // The push-back ends by itself once it is slower than the scrolling.
    game.OnCrash(TVec3(-1, -1, 0));
    game.GetTerrainStrip()->Start();
    game.GetItemField()->Start();
    int frames = 0;
    // The limit of 1000 frames makes a push-back that does not end fail the count below instead of
    // hanging the test.
    for (; game.GetTerrainStrip()->IsCrashed() && frames < 1000; ++frames) {
        timer.Advance(50);
        game.GetTerrainStrip()->Update();
        for (Item* item : game.GetItemField()->GetItems()) item->Update();
        game.GetItemField()->Update();
    }
    // 40 + 30 at 60 per second: a little over 1.1 s.
    EXPECT_EQ(frames, 25);
    EXPECT_FALSE(game.GetItemField()->IsCrashed());
    EXPECT_EQ(Top(game)->GetVelocity(), TVec3(-30, 0, 0));
}

TEST_F(BalloonEntitiesTest, ThePenaltyIsTakenOncePerContact) {
    TestGame game;
    StartGame(game);
    game.GetScoreCounter().SetScore(10);
    // On the first contact point, the upper right one, with the balloon still at its starting
    // place.
    Top(game)->SetPosition(TVec3(510, 375, 1));
    for (int i = 0; i < 3; ++i) {
        BalloonFrame(game);
        // Keep the tile on the moving balloon's point.
        const TVec3 p = game.GetBalloon()->GetPosition();
        Top(game)->SetPosition(TVec3(p.x + 10, p.y - 25, 1));
    }
    EXPECT_EQ(game.crashes.size(), 3u) << "every frame of the contact crashes";
    // 10 - 2 = 8. The crash is reported in all three frames, but the terrain's power is applied
    // just in the first, when the balloon was not yet bouncing.
    EXPECT_EQ(game.GetScoreCounter().GetScore(), 8.0f);
    EXPECT_TRUE(game.GetBalloon()->IsBouncing());

    // One frame without contact ends the bounce and brings gravity back, which is what makes the
    // next touch a new contact to charge: 8 - 2 = 6.
    Park(game);
    BalloonFrame(game);
    EXPECT_FALSE(game.GetBalloon()->IsBouncing());
    EXPECT_EQ(game.GetBalloon()->GetAcceleration(), game.GetBalloon()->GetGravity());
    const TVec3 p = game.GetBalloon()->GetPosition();
    Top(game)->SetPosition(TVec3(p.x + 10, p.y - 25, 1));
    BalloonFrame(game);
    EXPECT_EQ(game.GetScoreCounter().GetScore(), 6.0f) << "a new contact after a free frame";
}

// A button held through a bump lifts nothing once the bump is over: the
// bounce ends on gravity and only a new press lifts again. The page on how
// to play says so.
TEST_F(BalloonEntitiesTest, AfterABumpAHeldButtonLiftsNothingUntilPressedAgainAsThePageSays) {
    TestGame game;
    StartGame(game);
    Balloon& balloon = *game.GetBalloon();
    // A frame of no length makes the balloon active before the button is pressed.
    BalloonFrame(game, 0);
    balloon.OnMouseDownOwn(TPoint{0, 0});
    ASSERT_EQ(balloon.GetAcceleration(), balloon.GetLift());
    Top(game)->SetPosition(TVec3(510, 375, 1));
    BalloonFrame(game);
    ASSERT_TRUE(balloon.IsBouncing());
    Park(game);
    // The first of these frames ends the bounce; the others show that the held button is not
    // picked up again later.
    for (int i = 0; i < 5; ++i) BalloonFrame(game);
    EXPECT_FALSE(balloon.IsBouncing());
    EXPECT_EQ(balloon.GetAcceleration(), balloon.GetGravity()) << "the button is still held";
    balloon.OnMouseDownOwn(TPoint{0, 0});
    EXPECT_EQ(balloon.GetAcceleration(), balloon.GetLift()) << "a new press";

    // Copies the real string table into the test's files, so that rewording the page without
    // keeping both phrases fails here, next to the behaviour they describe.
    PutFile("shipped.xml", vfstest::ReadFile(std::string(QVR_ASSETS_DIR) + "/strings.xml"));
    TStringTable shipped;
    ASSERT_TRUE(shipped.Load("shipped.xml"));
    const std::string page = shipped.GetString("howto_balloon").CStr();
    for (const char* words : {"Hold the mouse button to rise", "after a bump, press it again"})
        EXPECT_NE(page.find(words), std::string::npos) << words << " in: " << page;
}

TEST_F(BalloonEntitiesTest, TheBirdsPowerReplacesTheTerrainsUnlessItIsZero) {
    // With -3 the score is 10 - 3 = 7. With 0 the bird has no power of its own and the terrain's
    // -2 applies: 10 - 2 = 8. The crash direction is the same both times.
    for (float power : {-3.0f, 0.0f}) {
        TestGame game;
        StartGame(game, "bird = {textureName = 'bird', numofAppearance = 1, power = " + std::to_string(power) + "}");
        game.GetScoreCounter().SetScore(10);
        game.GetBird()->SetPosition(TVec3(500, 400, 1));
        BalloonFrame(game);
        EXPECT_EQ(game.GetScoreCounter().GetScore(), power != 0 ? 7.0f : 8.0f) << power;
        EXPECT_EQ(game.crashes, std::vector<TVec3>{TVec3(-1, 0, 0)});
    }
}

TEST_F(BalloonEntitiesTest, TheBalloonSinksAndRisesWithinItsLimits) {
    TestGame game;
    StartGame(game);
    Balloon& balloon = *game.GetBalloon();
    // Comes first so that the next frame measures exactly its own 1000 ms.
    BalloonFrame(game, 0);
    BalloonFrame(game, 1000);
    EXPECT_EQ(balloon.GetVelocity().y, 10.0f);
    // The speed is raised to 10 before the balloon moves, so the whole second runs at the new
    // speed; with the old one it would not have moved at all. The factor of 4 also applies to the
    // tiles, which cover 120 pixels a second at -30.
    EXPECT_EQ(balloon.GetPosition().y, 440.0f) << "10 x 4 x 1 s";
    BalloonFrame(game, 5000);
    // Without the limit it would be 10 + 10 * 5 = 60.
    EXPECT_EQ(balloon.GetVelocity().y, 40.0f) << "held at the largest downward speed";
    balloon.OnMouseDownOwn(TPoint{0, 0});
    BalloonFrame(game, 10000);
    // Ten seconds of lift would take 40 down to -60; the upward limit stops it at -40.
    EXPECT_EQ(balloon.GetVelocity().y, -40.0f);
    // Called with the lift still on, to show that Reset also drops the press and returns to
    // gravity, besides restoring the place and velocity from the level.
    balloon.Reset();
    EXPECT_FALSE(balloon.IsActive());
    EXPECT_EQ(balloon.GetPosition(), TVec3(500, 400, 1));
    EXPECT_EQ(balloon.GetVelocity(), TVec3(0, 0, 1));
    EXPECT_EQ(balloon.GetAcceleration(), balloon.GetGravity());
}

TEST_F(BalloonEntitiesTest, NextCellsMoveAtMostOneRowAndKeepClearOfTheTerrain) {
    TestGame game;
    StartGame(game);
    ItemField& field = *game.GetItemField();
    ClearCapturedLog();
    // The grid divides the screen by one more than its rows and columns and rounds down: 768 / 7 =
    // 109 and 1024 / 3 = 341.
    ASSERT_EQ(field.GetRowHeight(), 109);
    ASSERT_EQ(field.GetColumnWidth(), 341);
    struct Case {
        int row, lo, hi;
    };
    // The draw covers three neighbouring rows, centred on the current one where that fits: 3 gives
    // 2 to 4. At the edges the three are shifted inwards to stay within 1 to 6, so row 1 can lead
    // to 3 and row 6 to 4.
    for (const Case& c : {Case{1, 1, 3}, Case{6, 4, 6}, Case{5, 4, 6}, Case{3, 2, 4}}) {
        std::set<int> seen;
        for (int i = 0; i < 200; ++i) {
            // NextCellPosition stores the row it drew as the current one, so the start row has to
            // be set again before each draw.
            field.SetCurrentRow(c.row);
            const TVec3 p = field.NextCellPosition(2, 7);
            // Column 2 plus the offset passed in: 2 * 341 + 7 = 689.
            EXPECT_EQ(p.x, 689.0f);
            seen.insert(static_cast<int>(p.y) / 109);
            EXPECT_EQ(field.GetCurrentRow(), static_cast<int>(p.y) / 109);
        }
        std::set<int> expected;
        for (int r = c.lo; r <= c.hi; ++r) expected.insert(r);
        // Comparing the sets checks both sides: no row outside the range is drawn, and each row
        // inside it turns up.
        EXPECT_EQ(seen, expected) << c.row;
    }
    // Terrain 30 pixels below row 3 (y 327 + 30) rules it out.
    Top(game)->SetPosition(TVec3(689, 357, 1));
    for (int i = 0; i < 200; ++i) {
        field.SetCurrentRow(3);
        EXPECT_NE(field.NextCellPosition(2, 7).y, 327.0f);
    }
    // Two of the three rows were still free, so the search did not have to give up and log.
    EXPECT_TRUE(CapturedLog().empty());
}

TEST_F(BalloonEntitiesTest, NoFreeRowEndsAfterBoundedDrawsWithALogLine) {
    TestGame game;
    // A tile as tall as the screen in the column blocks every cell.
    AddPictures(assets, &draws, {{"wtop0", {2, 1000}}, {"wbottom0", {2, 1000}}});
    StartGame(game, "terrain.textureName = 'w'");
    ItemField& field = *game.GetItemField();
    // Centred at 400 with a height of 1000, the tile spans -100 to 900, while the rows lie between
    // 109 and 654.
    Top(game)->SetPosition(TVec3(689, 400, 1));
    ClearCapturedLog();
    field.SetCurrentRow(3);
    const TVec3 p = field.NextCellPosition(2, 7);
    // The last row drawn is kept.
    EXPECT_EQ(p.y, 109.0f * field.GetCurrentRow());
    // Giving up still has to return a row of the grid, because the item is placed there anyway.
    EXPECT_GE(field.GetCurrentRow(), 1);
    EXPECT_LE(field.GetCurrentRow(), 6);
    // One line for the whole search, not one for each failed draw.
    ASSERT_EQ(CapturedLog().size(), 1u);
    // rfind with position 0 can match only at the very start, so this tests for a prefix and
    // leaves the rest of the line open.
    EXPECT_EQ(CapturedLog()[0].rfind("ERROR: BalloonMiniGame: no item row clear of the terrain", 0), 0u);
}

TEST_F(BalloonEntitiesTest, TilesArePlacedFromTheLeftAndRecycledToTheBack) {
    TestGame game;
    // Started by hand, because StartGame would park the tiles whose first places are checked here.
    Gui(std::string(kSmallLevel) + " terrain.textureName = 'tile3' terrain.numofTextures = 3");
    game.SetAssetMap(&assets);
    ASSERT_TRUE(game.Start());
    TerrainStrip& strip = *game.GetTerrainStrip();
    ASSERT_EQ(strip.GetTopRow().size(), 3u);
    for (int i = 0; i < 3; ++i) {
        // Tiles are 100 wide, so the first centre is half of that less 1. The top row sits at a
        // quarter of its height, 80 / 4 = 20, and the bottom row at half its height above the
        // lower edge, 768 - 30 = 738.
        EXPECT_EQ(strip.GetTopRow()[i]->GetPosition(), TVec3(100.0f * i + 49, 20, 1));
        EXPECT_EQ(strip.GetBottomRow()[i]->GetPosition(), TVec3(100.0f * i + 49, 738, 1));
    }
    // Drawn in the order added: balloon, tiles (top, bottom by index), items.
    Terrain* first = strip.GetTopRow()[0];
    strip.Start();
    strip.Update();
    timer.Advance(1000);
    strip.Update();  // 120 pixels to the left
    // 49 - 30 * 4 = -71. The tile is already out of view but still first, since recycling is
    // looked at before the move and so waits for the next Update.
    EXPECT_EQ(strip.GetTopRow()[0]->GetPosition(), TVec3(-71, 20, 1));
    timer.Advance(0);
    strip.Update();  // -71 < -50: the first tile goes to the back
    EXPECT_EQ(strip.GetTopRow().back(), first);
    EXPECT_EQ(strip.GetTopRow()[0]->GetPosition(), TVec3(29, 20, 1));
    // The last tile had moved from 249 to 129, and one tile width further is 229.
    EXPECT_EQ(first->GetPosition(), TVec3(229, 20, 1)) << "edge to edge, the row's y";

    // A push-back past half a tile brings the back tile to the front.
    strip.OnCrash(TVec3(-1, 0, 0));
    // The speed drops to 40 - 60 * 0.2 = 28, which moves the row 28 * 4 * 0.2 = 22.4 pixels: 29
    // becomes 51.4, just past half a tile. The next Update then puts the back tile one width
    // before it, at -48.6.
    timer.Advance(200);
    strip.Update();
    EXPECT_GT(strip.GetTopRow()[0]->GetPosition().x, 50.0f);
    strip.Update();
    EXPECT_EQ(strip.GetTopRow().front(), first);
    EXPECT_LT(first->GetPosition().x, 0.0f);
}

TEST_F(BalloonEntitiesTest, AOneTileRowTakesTheRecycledTilesHeight) {
    TestGame game;
    Gui(std::string(kSmallLevel) + " terrain.textureName = 'tile1'");
    game.SetAssetMap(&assets);
    ASSERT_TRUE(game.Start());
    TerrainStrip& strip = *game.GetTerrainStrip();
    Terrain* top = strip.GetTopRow().front();
    Terrain* bottom = strip.GetBottomRow().front();
    EXPECT_EQ(top->GetPosition(), TVec3(49, 20, 1));
    // Below -50, half the width, so the next Update recycles both tiles.
    top->SetPosition(TVec3(-60, 20, 1));
    bottom->SetPosition(TVec3(-60, 738, 1));
    strip.Update();
    // With a single tile, the last in the row is the recycled tile itself: x is -60 + 100 = 40.
    // Having no other tile to take y from, it gets 80 / 2 = 40, while the bottom tile's first
    // place was already at half its height and does not change.
    EXPECT_EQ(top->GetPosition(), TVec3(40, 40, 1)) << "half its height, not a quarter";
    EXPECT_EQ(bottom->GetPosition(), TVec3(40, 738, 1));
}

TEST_F(BalloonEntitiesTest, TheBirdSpawnsRightOfTheScreenWithinItsBounds) {
    TestGame game;
    StartGame(game, "bird = {textureName = 'bird', numofAppearance = 2, initialPosition = {x = 1200, y = 300}, "
                    "birdVelocity = {x = -100, y = 0, z = 0}, minTimeCreation = 1, maxTimeCreation = 1}");
    Bird& bird = *game.GetBird();
    int lowX = 100000, highX = 0, lowY = 100000, highY = 0;
    // Enough draws to reach both ends of each range, so the four limits below are checked exactly.
    for (int i = 0; i < 2000; ++i) {
        const TVec3 p = bird.RandomSpawnPosition();
        lowX = std::min(lowX, static_cast<int>(p.x));
        highX = std::max(highX, static_cast<int>(p.x));
        lowY = std::min(lowY, static_cast<int>(p.y));
        highY = std::max(highY, static_cast<int>(p.y));
        EXPECT_EQ(p.z, 1.0f);
    }
    // The nearest spawn is the screen width plus the bird's width, 1024 + 20; the level's
    // initialPosition gives the upper ends, 1200 and 300.
    EXPECT_EQ(lowX, 1044);
    EXPECT_EQ(highX, 1200);
    EXPECT_EQ(lowY, 0);
    EXPECT_EQ(highY, 300);

    // Waits a second, flies across, then waits at a new spawn point.
    bird.Start();
    bird.Update();
    const TVec3 start = bird.GetPosition();
    // Minimum and maximum waiting time are both 1 second, so the wait is not random: at 900 ms the
    // bird still rests and the next 100 ms let it go.
    timer.Advance(900);
    bird.Update();
    EXPECT_FALSE(bird.IsFlying());
    EXPECT_EQ(bird.GetPosition(), start);
    timer.Advance(100);
    bird.Update();
    EXPECT_TRUE(bird.IsFlying());
    // An appearance is used up when the flight ends, not when it begins, so the count falling from
    // 2 to 1 marks the end of the crossing.
    for (int i = 0; i < 100 && bird.GetRemainingAppearances() == 2; ++i) {
        timer.Advance(100);
        bird.Update();
    }
    EXPECT_EQ(bird.GetRemainingAppearances(), 1);
    EXPECT_FALSE(bird.IsFlying());
    EXPECT_GE(bird.GetPosition().x, 1044.0f);
}

TEST_F(BalloonEntitiesTest, ABirdWithoutAppearancesNeverFliesButStillHits) {
    TestGame game;
    StartGame(game, "bird = {textureName = 'bird', numofAppearance = 65536, initialPosition = {x = 1200, y = 300}, "
                    "birdVelocity = {x = -100, y = 0, z = 0}}");
    Bird& bird = *game.GetBird();
    // 65536 is 0x10000, whose low 16 bits are zero.
    EXPECT_EQ(bird.GetAppearances(), 0) << "the low 16 bits";
    bird.Start();
    const TVec3 at = bird.GetPosition();
    for (int i = 0; i < 10; ++i) {
        timer.Advance(500);
        bird.Update();
    }
    EXPECT_EQ(bird.GetPosition(), at);
    EXPECT_FALSE(game.BirdHitsBalloon(*game.GetBalloon()));
    // The hit test goes by position alone, so a bird with no flights left still counts when the
    // balloon is on it.
    game.GetBalloon()->SetPosition(at);
    EXPECT_TRUE(game.BirdHitsBalloon(*game.GetBalloon()));
    // Its lower-left and upper-right corners count too (a 20 x 10 bird).
    game.GetBalloon()->SetPosition(TVec3(at.x - 30, at.y + 26, 1));
    EXPECT_TRUE(game.BirdHitsBalloon(*game.GetBalloon()));
    // Here it covers x + 5 to x + 55 and y - 50 to y, which takes in the upper-right corner at (x
    // + 10, y - 5).
    game.GetBalloon()->SetPosition(TVec3(at.x + 30, at.y - 25, 1));
    EXPECT_TRUE(game.BirdHitsBalloon(*game.GetBalloon()));
    // Six pixels further right the balloon begins at x + 11, one past that corner.
    game.GetBalloon()->SetPosition(TVec3(at.x + 36, at.y - 25, 1));
    EXPECT_FALSE(game.BirdHitsBalloon(*game.GetBalloon()));
}

TEST_F(BalloonEntitiesTest, AnItemCountsOncePerPass) {
    TestGame game;
    StartGame(game);
    ItemField& field = *game.GetItemField();
    field.Start();
    game.GetBalloon()->SetActive(true);
    Item* item = field.GetItems().front();
    // Stopped, so that it stays on the balloon for all three frames and only the collected flag
    // can keep the score at 1.
    item->SetVelocity(TVec3(0, 0, 0));
    item->SetPosition(game.GetBalloon()->GetPosition());
    for (int i = 0; i < 3; ++i) {
        timer.Advance(8);
        item->Update();
    }
    EXPECT_TRUE(item->IsCollected());
    EXPECT_FALSE(item->IsSpriteVisible());
    EXPECT_EQ(game.GetScoreCounter().GetScore(), 1.0f);

    // Off the left edge it comes back at the right, shown, and counts again.
    item->SetPosition(TVec3(-6, 100, 1));
    // Recycling clears the collected flag and shows the sprite again; without that the second
    // touch below would add nothing.
    field.Update();
    EXPECT_EQ(field.GetItems().back(), item);
    EXPECT_FALSE(item->IsCollected());
    EXPECT_TRUE(item->IsSpriteVisible());
    EXPECT_EQ(item->GetPosition().x, 341.0f * 4);
    item->SetPosition(game.GetBalloon()->GetPosition());
    item->Update();
    EXPECT_EQ(game.GetScoreCounter().GetScore(), 2.0f);
}
