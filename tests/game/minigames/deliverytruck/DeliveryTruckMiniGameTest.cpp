// The delivery truck activity: level table, result, best and tea reward,
// rebuilding the city, the tutorial's events and a headless play-through.

#include "game/minigames/deliverytruck/DeliveryTruckMiniGame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <sstream>
#include <memory>
#include <string>
#include <vector>

#include "base/MersenneTwister.h"
#include "base/TEvent.h"
#include "base/TPlatform.h"
#include "fs/TPrefs.h"
#include "game/core/activities/ActivityFactory.h"
#include "game/core/activities/ActivityManager.h"
#include "game/core/activities/ScoreCounter.h"
#include "game/core/activities/TutorialGuide.h"
#include "game/core/profiles/GameUserData.h"
#include "game/core/profiles/UserProfiles.h"
#include "game/minigames/deliverytruck/ArrowPanel.h"
#include "game/minigames/deliverytruck/Block.h"
#include "game/minigames/deliverytruck/City.h"
#include "game/minigames/deliverytruck/DirectionArrow.h"
#include "game/minigames/deliverytruck/Obstacle.h"
#include "game/minigames/deliverytruck/ObstacleManager.h"
#include "game/minigames/deliverytruck/TeaPack.h"
#include "game/minigames/deliverytruck/TeaPackManager.h"
#include "game/minigames/deliverytruck/Truck.h"
#include "support/GameTestSupport.h"
#include "support/LogCapture.h"
#include "support/RecordingTexture.h"
#include "tests/game/core/activities/ActivityTestSupport.h"

using namespace QVR::SpaDeliveryTruck;
using QVR::Tovereld2::GameUserData;

namespace {

// Both the keys of the texture map and the names passed to GetTexture carry this prefix, so a
// lookup by the bare name "block" finds nothing.
const std::string kTextures = "level/deliverytruck/textures/";

// The activity with the demo pictures' sizes in memory; everything else
// from the game object.
class TexturedGame : public DeliveryTruckMiniGame {
public:
    // The pictures need real sizes because the tests click on blocks and panel buttons by
    // position. A name added here without its picture size, or a picture the game asks for that is
    // not added, comes back as null from GetTexture.
    TexturedGame() {
        // Each texture keeps the address of this object's draws list, so a copy of the game would
        // still record into the original.
        auto add = [this](const std::string& name, unsigned side) {
            textures[kTextures + name] = RecordingTexture::Make(&draws, kTextures + name, side, side);
        };
        for (const char* name : {"block", "block2", "block3", "block4", "block5", "block6", "block7",
                                 "blockCollider", "begin", "end", "arrow1", "arrow2", "arrow3", "arrow4"})
            add(name, 48);
        for (const char* name : {"arrow", "stop"}) add(name, 24);
        add("backpanel", 88);
        for (const char* name : {"teapack", "teapack1"}) add(name, 28);
        for (const char* name : {"obstacle", "obstacle1", "truck_01", "truck_02", "truck_03", "truck_04"})
            add(name, 32);
    }

    // An unknown name gives null instead of failing. The background, for example, is not in the
    // map, so the game has to run without it here.
    std::shared_ptr<TTexture> GetTexture(const TString& name) override {
        auto it = textures.find(name.CStr());
        return it == textures.end() ? nullptr : it->second;
    }

    // Declared before the map on purpose of lifetime: members are destroyed in reverse order, so
    // the list outlasts the map whose textures point to it.
    std::vector<RecordedDraw> draws;
    std::map<std::string, std::shared_ptr<RecordingTexture>> textures;
};

// Besides: a seeded generator, its own progress record and the records it
// was asked to save.
class TestGame : public TexturedGame {
public:
    // The fixed default seed makes the random cities the same on every run. Seeding happens in the
    // body, after the member generator has been constructed.
    explicit TestGame(uint32_t seed = 7) { random.Seed(seed); }

    MersenneTwister& GetRandom() override { return random; }
    // Hands out the address of the member, so rewards written by the game can be read directly
    // from record.
    GameUserData* GetUserData() override { return &record; }
    // The index picks the best-score slot that ApplyRewards writes. With the default of 1 that is
    // minigameBestScore[1]; a test changes the member to reach another slot.
    int GetMinigameIndex() const override { return minigameIndex; }
    // Stores a copy of the record as it was at the moment of saving, so later changes to record do
    // not alter what a test compares. Nothing reaches the preferences this way.
    bool SaveUserData(const GameUserData& saved) override {
        savedRecords.push_back(saved);
        return true;
    }

    MersenneTwister random;
    GameUserData record;
    int minigameIndex = 1;
    std::vector<GameUserData> savedRecords;
};

// The tutorial the game hands its events to; they land in Events().
class FakeGuide : public QVR::Core::TutorialGuide {
public:
    // The game creates the guide through a plain function, so a test has no pointer to it. A
    // static list bridges that, but it outlives the guide and the test, which is why the fixture
    // empties it at the start.
    static std::vector<int>& Events() {
        static std::vector<int> events;
        return events;
    }
    static QVR::Core::TutorialGuide* Create(int, int) { return new FakeGuide; }
    // The tutorial's events must come without an entity. The check sits here so that it covers
    // each event in each test that runs a tutorial.
    void OnEvent(int event, QVR::Core::Entity* entity) override {
        EXPECT_EQ(entity, nullptr);
        Events().push_back(event);
    }
    void UpdateAnimators() override {}
    void Draw() override {}
    void Finish(bool) override {}
};

class DeliveryTruckMiniGameTest : public activitytest::ActivityTest {
protected:
    // The clock starts at 10000 ms, the base for all absolute times below. SetCreator returns the
    // creator it replaces, which is kept so that the destructor can put it back.
    DeliveryTruckMiniGameTest() {
        timer.Set(10000);
        screen->GetClock().Start();
        ClearCapturedLog();
        FakeGuide::Events().clear();
        mPreviousGuide = QVR::Core::TutorialGuide::SetCreator(&FakeGuide::Create);
    }
    // The creator is global to the process; without this, later tests would be given the fake
    // guide too.
    ~DeliveryTruckMiniGameTest() override { QVR::Core::TutorialGuide::SetCreator(mPreviousGuide); }
    const std::vector<int>& events() const { return FakeGuide::Events(); }

    // A table of the GUI script, built from Lua text.
    std::unique_ptr<TLuaTable> LuaTable(const std::string& text) {
        // The text may be a table literal or any Lua expression, such as "deliveryTruck.sub2" once
        // a script has defined it. The next call overwrites gTmp, yet tests pass two of these
        // tables to one call, so each must be taken off the stack before this returns.
        Gui("gTmp = " + text);
        lua_pushliteral(G, "gTmp");
        // Replaces the name on the stack with the global's value, leaving the table on top for the
        // TLuaTable made from the same state.
        lua_rawget(G, LUA_GLOBALSINDEX);
        return std::make_unique<TLuaTable>(G);
    }
    // The clock moves first, so Update already sees the new time. With 0 ms the game gets an
    // update without time passing, which is how the tests step through the opening of the
    // tutorial.
    void Frame(DeliveryTruckMiniGame& game, unsigned ms = 8) {
        timer.Advance(ms);
        game.Update();
    }
    // The condition is tested before the first frame, so one that already holds costs no time. The
    // default limit is 5000 frames of 8 ms, which is 40 seconds of game time.
    template <class F>
    bool FramesUntil(DeliveryTruckMiniGame& game, F done, int limit = 5000) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            Frame(game);
        }
        // One more test after the last frame, so a condition met exactly at the limit still
        // counts.
        return done();
    }
    // A press on the block, then on the panel's button there.
    void PaintArrow(DeliveryTruckMiniGame& game, Block* block, ArrowPanel::Button button) {
        // The panel's buttons are placed relative to the pressed block, so the second press is the
        // block's position plus the button's offset. Coordinates are cut to whole pixels. A failed
        // ASSERT leaves just this helper, and the calling test goes on.
        const TVec3 at = block->GetPosition();
        game.OnMouseDown(TPoint{static_cast<int>(at.x), static_cast<int>(at.y)});
        ASSERT_EQ(game.GetArrowPanel()->GetTarget(), block);
        const TVec3 offset = game.GetArrowPanel()->GetButton(button)->GetPosition();
        game.OnMouseDown(TPoint{static_cast<int>(at.x + offset.x), static_cast<int>(at.y + offset.y)});
        // Choosing a button must close the panel; otherwise the next PaintArrow would press on a
        // block with the old panel still open.
        ASSERT_TRUE(game.GetArrowPanel()->IsClosed());
    }

private:
    QVR::Core::TutorialGuide::Creator mPreviousGuide = nullptr;
};

// The numbers return in the expectations: numTreatments = 2 is the starting load, speed = 90 the
// starting speed, and startdelay = 1 means one second, not one millisecond.
const char* kTruckTable =
    "truck = {initialDir = {x = 1, y = 0}, numTreatments = 2, speed = 90, increasespeed = 10, maxspeed = 150, "
    "buzzingDelay = 0.05, buzzingOffset = 2, startdelay = 1}";
// A three by five grid whose counts are checked after Start: two blocks that cannot be driven on,
// one obstacle and two tea packs.
const char* kRandomMap =
    "randomMapProperties = {rows = 3, columns = 5, initialRow = 0, initialColumn = 0, finalRow = 2, "
    "finalColumn = 4, nonPassableBlocksNumber = 2, obstaclesNumber = 1, teaNumber = 2, position = {x = 200, y = 200}, "
    "powerSimpleObstacles = 1, powerSimpleTeas = 2}";

}  // namespace

TEST_F(DeliveryTruckMiniGameTest, RegisteredWithTheFactory) {
    // The unique_ptr owns the activity; the cast below just looks at it and must not be deleted.
    std::unique_ptr<QVR::Core::BaseActivity> made(
        QVR::Core::ActivityFactory::Instance().Create("DeliveryTruckMiniGame"));
    ASSERT_NE(made, nullptr);
    auto* game = dynamic_cast<DeliveryTruckMiniGame*>(made.get());
    ASSERT_NE(game, nullptr);
    EXPECT_STREQ(game->GetReminderKey().CStr(), "reminder_finish_tutorial_tea");
    EXPECT_STREQ(game->GetStatsScript().CStr(), "wnddeliverystats.lua");
}

TEST_F(DeliveryTruckMiniGameTest, LevelTableReadsTheTutorialKeysOfATutorialOnly) {
    TestGame game;
    // With tutorial = false the block position beside it is ignored, and the end delay keeps its
    // default of 4500 ms.
    game.ReadLevelTable(LuaTable("{}").get(), LuaTable("{tutorial = false, firstTutorialBlockPositionX = 1}").get(), 0);
    EXPECT_TRUE(game.GetTutorialBlocks().empty());
    EXPECT_EQ(game.GetTutorialEndDelay(), 4500u);
    EXPECT_FALSE(game.IsTutorialActive());

    // The fractions show the conversions: 2.7 becomes column 2 and 2500.9 becomes 2500 ms, both
    // cut off and not rounded, while the speed stays 55.5. The two LuaTable temporaries live until
    // the end of this statement, so the raw pointers stay valid during the call.
    game.ReadLevelTable(LuaTable("{}").get(),
                        LuaTable("{tutorial = true, firstTutorialBlockPositionX = 1, firstTutorialBlockPositionY = 2.7, "
                                 "secondTutorialBlockPositionX = 3, secondTutorialBlockPositionY = 0, "
                                 "tutorialTimer = 2500.9, truckTutorialSpeed = 55.5}")
                            .get(),
                        0);
    EXPECT_TRUE(game.IsTutorialActive());
    // A cell is stored as (row, column, 1); the X key gives the row and the Y key the column.
    EXPECT_EQ(game.GetTutorialBlocks(), (std::vector<TVec3>{TVec3(1, 2, 1), TVec3(3, 0, 1)}));
    EXPECT_EQ(game.GetTutorialEndDelay(), 2500u);
    EXPECT_EQ(game.GetTutorialTruckSpeed(), 55.5f);
}

TEST_F(DeliveryTruckMiniGameTest, ResultAndStatisticsFollowTheLoadAndTheScore) {
    TestGame game;
    EXPECT_EQ(game.GetResult(), 1) << "no truck";
    EXPECT_EQ(game.GetDeliveredCount(), 0.0f);
    Gui(kTruckTable);
    Gui(kRandomMap);
    ASSERT_TRUE(game.Start());
    ASSERT_NE(game.GetTruck(), nullptr);
    // The load alone decides the result: a score of 50 with nothing on board is still 1, while a
    // load of 5 with no score is 5.
    const struct {
        uint32_t load;
        float score;
        int result;
    } cases[] = {{0, 50, 1}, {0, 0, 1}, {5, 0, 5}, {1, 3, 5}};
    for (const auto& c : cases) {
        game.GetTruck()->SetLoad(c.load);
        game.GetScoreCounter().SetScore(c.score);
        EXPECT_EQ(game.GetResult(), c.result) << c.load;
        EXPECT_EQ(game.GetDeliveredCount(), static_cast<float>(c.load));
    }
    // A positive product below 1 is lifted to 1: 5 x 0.1 is 0.5 and counts as 1. Zero stays zero,
    // and 30 x 0.5 stays 15.
    const struct {
        float score, factor, final;
    } scores[] = {{5, 0.1f, 1}, {0, 0.1f, 0}, {30, 0.5f, 15}, {0.5f, 1, 1}};
    for (const auto& s : scores) {
        game.GetScoreCounter().SetScore(s.score);
        game.SetScoreFactor(s.factor);
        EXPECT_EQ(game.GetFinalScore(), s.final) << s.score << " x " << s.factor;
    }
}

TEST_F(DeliveryTruckMiniGameTest, RewardsGoIntoTheTeaStockCappedAt99) {
    Gui(kTruckTable);
    Gui(kRandomMap);
    TestGame game;
    ASSERT_TRUE(game.Start());
    // The sum is cut to a whole number and then capped: 3 + 2.7 gives 5, and 95 + 10 gives 99, not
    // 105. In the first row the product 0.5 has been lifted to 1 before it is added.
    const struct {
        float score, factor;
        int32_t stock, expected;
    } cases[] = {{5, 0.1f, 0, 1}, {0, 1, 7, 7}, {10, 1, 95, 99}, {2.7f, 1, 3, 5}, {200, 1, 0, 99}};
    for (const auto& c : cases) {
        // A fresh record for each row keeps the rewards of earlier rows out of the sum.
        GameUserData record;
        record.teaStock = c.stock;
        game.GetScoreCounter().SetScore(c.score);
        game.SetScoreFactor(c.factor);
        float best = 0;
        // The result passed is 1, the value of an empty truck, so the rows also show that the tea
        // does not depend on a success.
        game.ApplyRewardsToRecord(1, best, record, 1);
        EXPECT_EQ(record.teaStock, c.expected) << c.score << " x " << c.factor << " + " << c.stock;
    }
}

TEST_F(DeliveryTruckMiniGameTest, TheBestLoadIsKeptUnlessBeatenInASuccess) {
    Gui(kTruckTable);
    Gui(kRandomMap);
    TestGame game;
    ASSERT_TRUE(game.Start());
    // A stored value of -1 means that there is no best yet. Results 5 and 6 let a higher load
    // through, so 13 replaces 12; with result 1 even a load of 20 leaves 12 in place.
    const struct {
        float stored;
        uint32_t load;
        int result;
        float expected;
    } cases[] = {{12, 12, 5, 12}, {12, 13, 5, 13}, {12, 13, 6, 13}, {12, 20, 1, 12}, {-1, 0, 1, -1}, {-1, 3, 5, 3}};
    for (const auto& c : cases) {
        GameUserData record;
        // The index passed below is 2, so this is the slot that may change. Slot 0 is checked
        // afterwards to show that the others are left alone.
        record.minigameBestScore[2] = c.stored;
        game.GetTruck()->SetLoad(c.load);
        float best = 0;
        game.ApplyRewardsToRecord(c.result, best, record, 2);
        EXPECT_EQ(best, c.stored) << "the old best, for the statistics";
        EXPECT_EQ(record.minigameBestScore[2], c.expected) << c.stored << " " << c.load << " " << c.result;
        EXPECT_EQ(record.minigameBestScore[0], -1.0f);
    }
    // Not among the first three minigames: no best stored, the tea still is.
    GameUserData record;
    // The score of 4 stays set through the end of the test. It gives 4 tea here, and 1 + 4 = 5 in
    // the saved record further down.
    game.GetScoreCounter().SetScore(4);
    float best = 0;
    game.ApplyRewardsToRecord(5, best, record, 1000);
    EXPECT_EQ(best, -1.0f);
    EXPECT_EQ(record.teaStock, 4);
    EXPECT_FALSE(CapturedLog().empty());

    // The whole step saves the record for the player.
    game.record.teaStock = 1;
    // Moves the best into slot 0. That slot is still empty, so the load of 6, which makes the
    // result 5, is stored there.
    game.minigameIndex = 0;
    game.GetTruck()->SetLoad(6);
    game.ApplyRewards(game.GetResult(), &best);
    ASSERT_EQ(game.savedRecords.size(), 1u);
    EXPECT_EQ(game.savedRecords[0].teaStock, 5);
    EXPECT_EQ(game.savedRecords[0].minigameBestScore[0], 6.0f);
}

TEST_F(DeliveryTruckMiniGameTest, ResetReadsTheTableWhileTheFinalBlockKeepsLoadAndSpeed) {
    Gui(kTruckTable);
    Gui(kRandomMap);
    TestGame game;
    ASSERT_TRUE(game.Start());
    City* first = game.GetCity();
    Truck* truck = game.GetTruck();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(truck, nullptr);
    EXPECT_EQ(truck->GetLoad(), 2u);
    EXPECT_EQ(truck->GetSpeed(), 90.0f);
    EXPECT_EQ(truck->GetParent(), first);
    EXPECT_EQ(first->GetParent(), game.GetMainLayer());
    // These three counts come straight from kRandomMap.
    EXPECT_EQ(first->GetNonPassableCells().size(), 2u);
    EXPECT_EQ(game.GetTeaPacks().size(), 2u);
    EXPECT_EQ(game.GetObstacles().size(), 1u);
    EXPECT_TRUE(truck->IsArmed());

    // Reaching the final block: load and speed carry over.
    game.SetGameOver(true);
    // Game over and one crash are set up so that the rebuild has something to act on: it clears
    // the first and keeps the second.
    game.CountCrash();
    // The values 7 and 130 differ from the table's 2 and 90, so a rebuild that read the table
    // again would be noticed.
    game.RebuildCity(7, 130);
    EXPECT_FALSE(game.IsGameOver());
    // The old city is queued and not deleted at once. It still occupies its address, so the new
    // city's pointer is sure to differ from it in the check below.
    EXPECT_TRUE(game.IsQueuedForRemoval(first));
    ASSERT_NE(game.GetCity(), nullptr);
    EXPECT_NE(game.GetCity(), first);
    ASSERT_NE(game.GetTruck(), nullptr);
    EXPECT_EQ(game.GetTruck()->GetLoad(), 7u);
    EXPECT_EQ(game.GetTruck()->GetSpeed(), 130.0f);
    // The game keeps the table's speed apart from the current truck's; the carried 130 belongs to
    // the new truck and must not overwrite the 90.
    EXPECT_EQ(game.GetTruckSpeed(), 90.0f);
    EXPECT_EQ(game.GetCrashCount(), 1);

    // Reset: crashes 0, load and speed from the table.
    game.Reset();
    EXPECT_EQ(game.GetCrashCount(), 0);
    EXPECT_EQ(game.GetTruck()->GetLoad(), 2u);
    EXPECT_EQ(game.GetTruck()->GetSpeed(), 90.0f);
}

TEST_F(DeliveryTruckMiniGameTest, WithoutTablesThereIsNoCityAndNoTruck) {
    TestGame game;
    ASSERT_TRUE(game.Start());
    EXPECT_EQ(game.GetCity(), nullptr);
    EXPECT_EQ(game.GetTruck(), nullptr);
    ASSERT_NE(game.GetArrowPanel(), nullptr);
    // Play start and the updates must cope with a missing truck and city; the test passes through
    // them before looking at the result.
    game.OnPlayStart();
    for (int i = 0; i < 10; ++i) Frame(game);
    EXPECT_EQ(game.GetResult(), 1);
    float best = 0;
    game.ApplyRewards(game.GetResult(), &best);
    ASSERT_EQ(game.savedRecords.size(), 1u);
    // No truck means result 1 and no score, so the record is still saved, but with no tea added
    // and slot 1 left at -1.
    EXPECT_EQ(game.savedRecords[0].teaStock, 0);
    EXPECT_EQ(game.savedRecords[0].minigameBestScore[1], -1.0f);

    // A random map without a truck table: a city, still no truck.
    Gui(kRandomMap);
    // Reset looks the tables up again, so a map defined after Start takes effect here.
    game.Reset();
    EXPECT_NE(game.GetCity(), nullptr);
    EXPECT_EQ(game.GetTruck(), nullptr);
}

TEST_F(DeliveryTruckMiniGameTest, OnPlayStartReArmsTheStartDelayFromNow) {
    Gui(kTruckTable);
    Gui(kRandomMap);
    TestGame game;
    game.SetDuration(30);
    ASSERT_TRUE(game.Start());
    // Start has already set a start time from the clock's 10000 ms. Without setting it again at
    // play start, the time spent in the start message would use up the delay.
    EXPECT_EQ(game.GetTruck()->GetStartTime(), 10000.0f);
    Frame(game, 900);  // the start message
    EXPECT_EQ(Opened(), std::vector<std::string>{"DoModal scripts/windows/wndmessage.lua"});
    Frame(game, 900);  // play starts
    EXPECT_EQ(game.GetTruck()->GetStartTime(), 11800.0f);
    // Play began at 11800, and one second of delay ends at 12800. This frame reaches 12700, so the
    // truck still waits; the next one reaches 12900 and it drives.
    Frame(game, 900);
    EXPECT_FALSE(game.GetTruck()->IsMoving());
    Frame(game, 200);
    EXPECT_TRUE(game.GetTruck()->IsMoving());
}

namespace {

// Three rows of five; the route: right along row 0, down at (0, 2) onto the
// tea pack at (1, 2), down to (2, 2), left to the final block (2, 0).
const char* kTutorialTables =
    "city = {size = {rows = 3, columns = 5}, position = {x = 200, y = 200}, initialBlock = {row = 0, column = 0}, "
    "finalBlock = {row = 2, column = 0}, nonPassableBlocks = {{1, 0}, {1, 1}}} "
    "teaPack = {teaPackProperties = {{1, 2, '', 3, 0}}} "
    "obstacles = {obstaclesProperties = {{0, 4, '', 1, 1}}}";
// X is the row and Y the column, so the two blocks are (0, 2) and (2, 2), the corners of the
// route. The speed of 120 stands out from the truck table's 90, which must return later.
const char* kTutorialSublevel =
    "{tutorial = true, firstTutorialBlockPositionX = 0, firstTutorialBlockPositionY = 2, "
    "secondTutorialBlockPositionX = 2, secondTutorialBlockPositionY = 2, tutorialTimer = 3000, "
    "truckTutorialSpeed = 120}";

}  // namespace

TEST_F(DeliveryTruckMiniGameTest, TheTutorialSendsItsEventsInOrder) {
    Gui(kTruckTable);
    Gui(kRandomMap);
    Gui(kTutorialTables);
    TestGame game;
    // The level table has to be read before Start, because Start already behaves differently for a
    // tutorial: it leaves the city unbuilt.
    game.ReadLevelTable(LuaTable("{}").get(), LuaTable(kTutorialSublevel).get(), 0);
    ASSERT_TRUE(game.Start());
    EXPECT_EQ(game.GetCity(), nullptr) << "the tutorial city comes with the tutorial";
    Frame(game, 0);  // opens the tutorial's window
    EXPECT_EQ(game.GetCity(), nullptr);
    Frame(game, 0);  // the tutorial begins
    City* city = game.GetCity();
    ASSERT_NE(city, nullptr);
    ASSERT_NE(game.GetTruck(), nullptr);
    // kRandomMap is defined as well, so this shows that the tutorial prefers the fixed city tables
    // to the random map.
    EXPECT_EQ(game.GetRandomMap(), nullptr);
    EXPECT_EQ(events(), std::vector<int>{75});
    EXPECT_FALSE(game.GetTruck()->IsMoving());
    EXPECT_FALSE(game.GetTruck()->IsArmed());
    EXPECT_EQ(game.GetTruck()->GetSpeed(), 120.0f);
    EXPECT_EQ(game.GetTutorialStep(), 1);
    // Only the first tutorial block takes arrows, and it blinks.
    for (const TVec3& cell : city->GetPassableCells()) {
        Block* block = city->GetBlock(cell.x, cell.y);
        // Passable cells carry 1 as their third component, so it has to be part of the comparison.
        const bool target = cell == TVec3(0, 2, 1);
        EXPECT_EQ(block->IsBlinking(), target);
        EXPECT_EQ(block->IsFirstLocked(), !target);
        EXPECT_EQ(block->IsSecondLocked(), !target);
    }
    // A click on a locked block opens nothing.
    const TVec3 locked = city->GetBlock(0, 1)->GetPosition();
    game.OnMouseDown(TPoint{static_cast<int>(locked.x), static_cast<int>(locked.y)});
    EXPECT_TRUE(game.GetArrowPanel()->IsClosed());

    // A wrong arrow on the tutorial block changes nothing in the tutorial.
    Frame(game, 1500);
    // The clock has just moved 1500 ms, more than the one-second start delay, yet the truck stands
    // until the right arrow is painted. The wrong arrow must leave the block open, as the next
    // call paints the same block again.
    PaintArrow(game, city->GetBlock(0, 2), ArrowPanel::kLeft);
    EXPECT_EQ(events(), std::vector<int>{75});
    PaintArrow(game, city->GetBlock(0, 2), ArrowPanel::kDown);
    EXPECT_EQ(events(), (std::vector<int>{75, 76, 77}));
    // No frame has run since the arrow, so painting it is what sets the truck going.
    EXPECT_TRUE(game.GetTruck()->IsMoving());
    EXPECT_TRUE(city->GetBlock(0, 2)->IsSecondLocked());
    EXPECT_FALSE(city->GetBlock(0, 2)->IsBlinking());

    // Through (0, 2) onto the tea pack: the truck stops there.
    ASSERT_TRUE(FramesUntil(game, [&] { return game.GetTeaPacks().empty(); }));
    // Events 80 and 81 belong to this leg with the tea pack, while 78 and 79 come again on the
    // second leg.
    EXPECT_EQ(events(), (std::vector<int>{75, 76, 77, 78, 79, 80, 81}));
    EXPECT_FALSE(game.GetTruck()->IsMoving());
    EXPECT_EQ(game.GetTutorialStep(), 2);
    EXPECT_TRUE(city->GetBlock(2, 2)->IsBlinking());
    EXPECT_TRUE(city->GetBlock(0, 2)->IsFirstLocked());
    // The pack is worth 3, which is the whole score. The load is 5 because the truck set out with
    // 2.
    EXPECT_EQ(game.GetScoreCounter().GetScore(), 3.0f);
    EXPECT_EQ(game.GetTruck()->GetLoad(), 5u);
    // Twenty frames, 160 ms in all, must not move the truck; it waits for the arrow on the second
    // block.
    const TVec3 held = game.GetTruck()->GetPosition();
    for (int i = 0; i < 20; ++i) Frame(game);
    EXPECT_EQ(game.GetTruck()->GetPosition(), held);

    PaintArrow(game, city->GetBlock(2, 2), ArrowPanel::kLeft);
    EXPECT_EQ(events(), (std::vector<int>{75, 76, 77, 78, 79, 80, 81, 82, 83}));
    EXPECT_TRUE(game.GetTruck()->IsMoving());
    // Reading the last event needs a list that is not empty, which the events checked above
    // ensure.
    ASSERT_TRUE(FramesUntil(game, [&] { return events().back() == 84; }));
    EXPECT_EQ(events(), (std::vector<int>{75, 76, 77, 78, 79, 80, 81, 82, 83, 78, 79, 84}));
    EXPECT_NE(game.GetTutorialClock(), nullptr);
    EXPECT_FALSE(game.GetTruck()->IsMoving());
    EXPECT_EQ(game.GetTruck()->GetSpeed(), 90.0f) << "the truck table's speed again";
    EXPECT_EQ(game.GetCity(), city) << "no new city in the tutorial";

    // A step past the second block changes no block.
    game.TutorialNextBlock();
    // There is no third block, so the step stays at 2 and the locks of (2, 2) keep their state;
    // the call leaves a line in the log.
    EXPECT_EQ(game.GetTutorialStep(), 2);
    EXPECT_FALSE(city->GetBlock(2, 2)->IsFirstLocked());
    EXPECT_TRUE(city->GetBlock(2, 2)->IsSecondLocked());
    EXPECT_FALSE(CapturedLog().empty());

    // The tutorial ends: a random city, the table's truck.
    game.FinishTutorial();
    // FinishTutorial was called directly, without waiting for the 3000 ms end delay. The load
    // drops from 5 back to the table's 2, so nothing is carried over from the tutorial.
    EXPECT_FALSE(game.IsTutorialActive());
    EXPECT_NE(game.GetCity(), city);
    EXPECT_NE(game.GetRandomMap(), nullptr);
    EXPECT_EQ(game.GetTruck()->GetSpeed(), 90.0f);
    EXPECT_EQ(game.GetTruck()->GetLoad(), 2u);
}

namespace {

// A grid position in whole rows and columns, used by the route search in place of the city's float
// vectors.
struct Cell {
    int r, c;
    bool operator==(const Cell& o) const { return r == o.r && c == o.c; }
};

// Looks for the block at exactly this position. The comparison works for obstacles and tea packs
// while they stand on a block's own position; anything between blocks gives (-1, -1), which is no
// valid index into the grid.
Cell CellAt(const City& city, const TVec3& position) {
    for (int r = 0; r < city.GetRows(); ++r)
        for (int c = 0; c < city.GetColumns(); ++c)
            if (city.GetBlock(r, c)->GetPosition() == position) return {r, c};
    return {-1, -1};
}

// The shortest way from `from` to `to` over road blocks, avoiding the
// blocked cells; empty when there is none.
std::vector<Cell> Way(const City& city, Cell from, Cell to, const std::vector<Cell>& blocked) {
    const int rows = city.GetRows(), columns = city.GetColumns();
    // Holds where each cell was reached from: -2 for not reached yet, -1 for the start, otherwise
    // the index of the cell before it. It therefore doubles as the list of visited cells.
    std::vector<int> previous(static_cast<size_t>(rows * columns), -2);
    // Row by row numbering: with five columns, cell (1, 2) has index 7. Both ends passed to Way
    // must lie inside the grid, because the index is not checked.
    auto index = [columns](Cell x) { return static_cast<size_t>(x.r * columns + x.c); };
    std::vector<Cell> queue{from};
    previous[index(from)] = -1;
    // A breadth-first search, which is why the way found is a shortest one. The queue is walked by
    // index because push_back may move its storage and would invalidate iterators.
    for (size_t i = 0; i < queue.size(); ++i) {
        // A copy and not a reference, for the same reason: the queue grows inside the loop below.
        const Cell at = queue[i];
        if (at == to) break;
        // The order right, down, left, up decides between ways of equal length, so the same city
        // gives the same route.
        for (const Cell d : {Cell{0, 1}, Cell{1, 0}, Cell{0, -1}, Cell{-1, 0}}) {
            const Cell next{at.r + d.r, at.c + d.c};
            if (next.r < 0 || next.r >= rows || next.c < 0 || next.c >= columns) continue;
            if (previous[index(next)] != -2 || !city.GetBlock(next.r, next.c)->IsPassable()) continue;
            if (std::find(blocked.begin(), blocked.end(), next) != blocked.end()) continue;
            previous[index(next)] = static_cast<int>(index(at));
            queue.push_back(next);
        }
    }
    // The goal was never reached. When both ends are the same cell this does not apply, and the
    // way is that single cell.
    if (previous[index(to)] == -2) return {};
    std::vector<Cell> way;
    // Follows the links back from the goal until the start's -1, putting each cell in front so
    // that the way reads forwards. Index 7 with five columns turns back into (1, 2).
    for (int i = static_cast<int>(index(to)); i != -1; i = previous[static_cast<size_t>(i)])
        way.insert(way.begin(), Cell{i / columns, i % columns});
    return way;
}

// A route from the initial block (leaving it to the right, as the truck
// starts) over one tea pack to the final block that never crosses itself
// and keeps off obstacles; empty when the city has none.
std::vector<Cell> RouteOverATeaPack(DeliveryTruckMiniGame& game) {
    const City& city = *game.GetCity();
    // The city keeps cells as float vectors with the row in x and the column in y.
    const Cell start{static_cast<int>(city.GetInitialCell().x), static_cast<int>(city.GetInitialCell().y)};
    const Cell final{static_cast<int>(city.GetFinalCell().x), static_cast<int>(city.GetFinalCell().y)};
    std::vector<Cell> obstacles;
    for (Obstacle* o : game.GetObstacles()) obstacles.push_back(CellAt(city, o->GetPosition()));
    for (TeaPack* pack : game.GetTeaPacks()) {
        const Cell tea = CellAt(city, pack->GetPosition());
        // On the first leg the final block is closed too: driving over it would bring a new city
        // before the tea is picked up.
        std::vector<Cell> blocked = obstacles;
        blocked.push_back(start);
        blocked.push_back(final);
        // The search begins one column to the right of the initial block, which is added back in
        // front when the route is put together.
        std::vector<Cell> first = Way(city, Cell{start.r, start.c + 1}, tea, blocked);
        if (first.empty()) continue;
        // The final block is the goal now; the way so far is closed.
        blocked = obstacles;
        blocked.push_back(start);
        // All cells of the first leg are closed except the last, the tea pack's own, where the
        // second leg begins. With no cell used twice, one arrow for a block is enough.
        blocked.insert(blocked.end(), first.begin(), first.end() - 1);
        std::vector<Cell> second = Way(city, tea, final, blocked);
        // The first leg may cut the pack off from the final block. No longer first leg is tried;
        // the search goes on with the next pack.
        if (second.empty()) continue;
        std::vector<Cell> route{start};
        route.insert(route.end(), first.begin(), first.end());
        // Skips the tea pack's cell, which already ends the first leg. A repeated cell would look
        // like a step without a direction to ButtonFor.
        route.insert(route.end(), second.begin() + 1, second.end());
        return route;
    }
    return {};
}

// Meant for two neighbouring cells; rows grow downwards. Two equal cells would fall through to
// kUp.
ArrowPanel::Button ButtonFor(Cell from, Cell to) {
    if (to.c > from.c) return ArrowPanel::kRight;
    if (to.c < from.c) return ArrowPanel::kLeft;
    return to.r > from.r ? ArrowPanel::kDown : ArrowPanel::kUp;
}

// What one play leaves behind, so that two plays can be compared after their games are gone.
struct Outcome {
    float score = 0;
    uint32_t load = 0;
    int32_t crashes = 0;
    int result = 0;
    int frames = 0;
    size_t arrows = 0;
    float best = -1.0f;  // the player's best load, wherever the minigame's place keeps it
    GameUserData saved;
};

}  // namespace

class DeliveryTruckPlayThroughTest : public DeliveryTruckMiniGameTest {
protected:
    DeliveryTruckPlayThroughTest() {
        // These settings are made through static calls and would stay for later tests; the
        // destructor clears them.
        TPlatform::SetConfig("encryptionkey", "wjqkvmzrKPTF");
        TPlatform::SetConfig("installkey", "/games/spa");
        PutFile("scripts/activities/activities.lua",
                vfstest::ReadFile(std::string(QVR_ASSETS_DIR) + "/scripts/activities/activities.lua"));
    }
    ~DeliveryTruckPlayThroughTest() override {
        // The profiles object is a shared instance, so it is destroyed to keep the player "Ann"
        // out of the next test. It goes while the configuration is still set.
        QVR::Core::UserProfiles::Destroy();
        TPlatform::ClearConfig();
    }

    // An empty text is treated as a missing file. The ASSERT ends this helper but not the test
    // that called it.
    void RunDemoScript(const std::string& name) {
        const std::string text = vfstest::ReadFile(std::string(QVR_ASSETS_DIR) + "/" + name);
        ASSERT_FALSE(text.empty()) << name;
        Gui(activitytest::WithoutHudCalls(text));
    }

    // The demo's normal play in 8 ms frames on a game object whose
    // generator has a fixed seed, for the player "Ann": arrows along a route
    // over a tea pack to the final block, painted before the truck starts;
    // then the new city until the time is up and the rewards are saved.
    Outcome Play() {
        Outcome out;
        // The game takes its generator and record from this scope's game object, so the scope is
        // declared first and destroyed last.
        gametest::GameScope scope;
        // A seed whose first city has such a route and whose second costs a
        // crash.
        scope->GetRandom().Seed(26);
        // The starting stock is set on each play. With a score of 2 the saved stock is 3 + 2 = 5,
        // in the second play as in the first.
        scope->GetUserData().teaStock = 3;
        TexturedGame game;
        game.ReadLevelTable(LuaTable("deliveryTruck").get(), LuaTable("deliveryTruck.sub2").get(), 1);
        EXPECT_TRUE(game.Start());
        // Twenty seconds in frames of 8 ms are 2500 frames; the start message, the time-up window
        // and the statistics add three more, giving the 2503 the test expects.
        game.SetDuration(20);
        City* first = game.GetCity();
        EXPECT_NE(first, nullptr);
        // ASSERT cannot be used in a function that returns a value, so the check is followed by a
        // return by hand.
        if (!first) return out;
        const std::vector<Cell> route = RouteOverATeaPack(game);
        EXPECT_FALSE(route.empty()) << "the demo city has a way over a tea pack";
        // The first and last cells take no arrow, so both neighbours of a visited cell exist.
        // Writing the bound as i + 1 keeps an empty route from wrapping around the unsigned size.
        for (size_t i = 1; i + 1 < route.size(); ++i) {
            const ArrowPanel::Button way = ButtonFor(route[i], route[i + 1]);
            // An arrow is needed where the direction changes. On (0, 0), (0, 1), (0, 2), (1, 2)
            // the truck goes straight on at (0, 1), and (0, 2) gets a down arrow.
            if (way == ButtonFor(route[i - 1], route[i])) continue;
            PaintArrow(game, first->GetBlock(route[i].r, route[i].c), way);
            ++out.arrows;
        }
        // The game's own frame: update, then the end test (the time-up
        // window, then the statistics with the rewards, then the end).
        for (bool ended = false; !ended && out.frames < 10000;) {
            // Taken before the update, because that update may replace the truck; the old one is
            // needed below to compare load and speed.
            Truck* truck = game.GetTruck();
            Frame(game);
            ++out.frames;
            ended = game.CheckEnd();
            if (game.GetCity() != first && first) {
                // Reached the final block with the route's pack on board:
                // the new truck carries the old one's load and speed (the
                // old one waits for its deletion with its city).
                EXPECT_TRUE(game.IsQueuedForRemoval(first));
                EXPECT_GT(game.GetScoreCounter().GetScore(), 0.0f);
                EXPECT_EQ(game.GetTruck()->GetLoad(), truck->GetLoad());
                // Load and score agree only for a truck that sets out empty. With kTruckTable's
                // two on board, a pack of 3 would give 5 against 3.
                EXPECT_EQ(game.GetTruck()->GetLoad(), static_cast<uint32_t>(game.GetScoreCounter().GetScore()));
                EXPECT_EQ(game.GetTruck()->GetSpeed(), truck->GetSpeed());
                EXPECT_GT(game.GetTruck()->GetSpeed(), 90.0f) << "sped up by the tea";
                // Marks the change as seen, so the checks run once and a later city does not
                // trigger them. After the loop it also tells whether the final block was reached.
                first = nullptr;
            }
        }
        EXPECT_EQ(first, nullptr) << "the truck reached the final block";
        out.score = game.GetScoreCounter().GetScore();
        out.load = game.GetTruck()->GetLoad();
        out.crashes = game.GetCrashCount();
        out.result = game.GetResult();
        // The windows must appear in this order with nothing between them. Reading the list also
        // empties it, so the second play does not see the first one's windows.
        EXPECT_EQ(Opened(), (std::vector<std::string>{"DoModal scripts/windows/wndmessage.lua",
                                                      "DoModal scripts/windows/wndtimeup.lua",
                                                      "DoModal scripts/windows/wnddeliverystats.lua"}));
        // What the player's file holds is the game object's record.
        std::vector<uint8_t> stored(GameUserData::kSize);
        // Reads the record back from the stored preferences and expects a return value of 0, then
        // compares it byte for byte with the one in memory.
        EXPECT_EQ(TPrefs(false).GetBinary("userdata", stored.data(), static_cast<int>(stored.size()), 0), 0);
        out.saved.Load(stored.data(), stored.size());
        EXPECT_EQ(std::memcmp(out.saved.Data(), scope->GetUserData().Data(), GameUserData::kSize), 0);
        out.best = scope->GetUserData().GetMinigameBestScore(game.GetMinigameIndex());
        return out;
    }
};

TEST_F(DeliveryTruckPlayThroughTest, TheDemoCityIsPlayedToTheEndTheSameWayTwice) {
    RunDemoScript("scripts/activities/activityinitialization.lua");
    RunDemoScript("level/deliverytruck/deliverytruck.lua");
    ASSERT_TRUE(QVR::Core::UserProfiles::Instance().InsertUser("Ann"));
    const Outcome a = Play();
    EXPECT_GT(a.arrows, 0u);
    // The start message's frame, 20 seconds, the time-up and the
    // statistics frames.
    EXPECT_EQ(a.frames, 2503);
    EXPECT_EQ(a.score, 2.0f);
    EXPECT_EQ(a.load, 2u);
    EXPECT_EQ(a.crashes, 1);
    EXPECT_EQ(a.result, 5);
    EXPECT_EQ(a.saved.teaStock, 5);
    EXPECT_EQ(a.best, 2.0f);

    // The clock is not set back between the plays, so equal outcomes also show that the game does
    // not depend on the absolute time.
    const Outcome b = Play();
    EXPECT_EQ(b.frames, a.frames);
    EXPECT_EQ(b.score, a.score);
    EXPECT_EQ(b.load, a.load);
    EXPECT_EQ(b.crashes, a.crashes);
    EXPECT_EQ(std::memcmp(b.saved.Data(), a.saved.Data(), GameUserData::kSize), 0);
}

TEST_F(DeliveryTruckPlayThroughTest, TheDemoTutorialGuidesOverItsTwoBlocks) {
    RunDemoScript("scripts/activities/activityinitialization.lua");
    RunDemoScript("level/deliverytruck/deliverytruck.lua");
    // The tutorial's script runs after the general one, and supplies what the fixed city is built
    // from when the tutorial begins.
    RunDemoScript("level/deliverytruck/deliverytruck1.lua");
    TestGame game;
    game.ReadLevelTable(LuaTable("deliveryTruck").get(), LuaTable("deliveryTruck.sub1").get(), 0);
    ASSERT_TRUE(game.IsTutorialActive());
    ASSERT_EQ(game.GetTutorialBlocks().size(), 2u);
    ASSERT_TRUE(game.Start());
    // The first update opens the tutorial's window and the second begins the tutorial, which
    // builds the city; before that there is no block to look up.
    Frame(game, 0);
    Frame(game, 0);
    City* city = game.GetCity();
    ASSERT_NE(city, nullptr);
    ASSERT_EQ(game.GetTeaPacks().size(), 1u);
    // Turns the number of a tutorial step, counted from 0, into its block in the current city.
    auto blockOf = [&](size_t i) {
        const TVec3& cell = game.GetTutorialBlocks()[i];
        return city->GetBlock(cell.x, cell.y);
    };
    ASSERT_TRUE(blockOf(0)->IsBlinking());

    Frame(game, 2000);
    PaintArrow(game, blockOf(0), ArrowPanel::kDown);
    ASSERT_TRUE(FramesUntil(game, [&] { return game.GetTeaPacks().empty(); }));
    ASSERT_TRUE(blockOf(1)->IsBlinking());
    PaintArrow(game, blockOf(1), ArrowPanel::kLeft);
    ASSERT_TRUE(FramesUntil(game, [&] { return events().back() == 84; }));
    EXPECT_EQ(events(), (std::vector<int>{75, 76, 77, 78, 79, 80, 81, 82, 83, 78, 79, 84}));
    EXPECT_EQ(game.GetCrashCount(), 0);
    EXPECT_GT(game.GetTruck()->GetLoad(), 0u);
    EXPECT_EQ(game.GetTutorialEndDelay(), 3000u);
}

TEST_F(DeliveryTruckPlayThroughTest, TheActivityManagerStartsTheDemoMinigame) {
    for (const char* file : {"scripts/activities/activities.lua", "scripts/activities/activityinitialization.lua",
                             "level/deliverytruck/deliverytruck.lua", "level/deliverytruck/deliverytruck1.lua"})
        PutFile(file, vfstest::ReadFile(std::string(QVR_ASSETS_DIR) + "/" + file));
    // The manager loads and runs the scripts itself, so they were placed in the test's file system
    // and not run by hand.
    QVR::Core::ActivityManager manager;
    EXPECT_NE(manager.GetMinigameIndex(DeliveryTruckMiniGame::kClassName), GameUserData::kNoMinigame);
    // Sublevels 1 and 2 are ordinary rounds; sublevel 0, started after the loop, is the tutorial.
    for (int sublevel : {1, 2}) {
        manager.StartActivity(DeliveryTruckMiniGame::kClassName, sublevel, nullptr);
        auto* game = dynamic_cast<DeliveryTruckMiniGame*>(manager.GetCurrentActivity());
        ASSERT_NE(game, nullptr) << sublevel;
        EXPECT_FALSE(game->IsTutorialActive());
        EXPECT_NE(game->GetCity(), nullptr) << "the sublevel's script ran: a random city";
        ASSERT_NE(game->GetTruck(), nullptr);
        EXPECT_EQ(game->GetTruck()->GetSpeed(), 90.0f);
        EXPECT_EQ(game->GetTeaPacks().size(), 6u);
        EXPECT_EQ(game->GetObstacles().size(), 3u);
        // The activity belongs to the manager, so the game pointer is not used after this and is
        // fetched anew in the next round.
        manager.PopActivity();
    }
    // The tutorial sublevel waits for its tutorial to build the fixed city.
    manager.StartActivity(DeliveryTruckMiniGame::kClassName, 0, nullptr);
    auto* tutorial = dynamic_cast<DeliveryTruckMiniGame*>(manager.GetCurrentActivity());
    ASSERT_NE(tutorial, nullptr);
    EXPECT_TRUE(tutorial->IsTutorialActive());
    EXPECT_EQ(tutorial->GetCity(), nullptr);
    EXPECT_EQ(tutorial->GetTutorialBlocks().size(), 2u);
    manager.PopActivity();
}

// The first round launched again from the level selector's bar: a tutorial
// left half way comes back, one played to its end does not.
TEST_F(DeliveryTruckPlayThroughTest, AFinishedTutorialDoesNotRunAgainWhenTheFirstRoundIsReplayed) {
    for (const char* file : {"scripts/activities/activityinitialization.lua", "level/deliverytruck/deliverytruck.lua",
                             "level/deliverytruck/deliverytruck1.lua"})
        PutFile(file, vfstest::ReadFile(std::string(QVR_ASSETS_DIR) + "/" + file));
    // The demo truck with its pictures' sizes, so that its blocks take clicks.
    QVR::Core::ActivityFactory::Instance().Register(
        "TexturedTruck", [] { return static_cast<QVR::Core::BaseActivity*>(new TexturedGame()); });
    // The truck stands third in this list, which gives it index 2, counted from 0. The first two
    // entries are there to fill the places before it.
    PutFile("scripts/activities/activities.lua",
            "minigames = { { factoryName = 'Sandalwood' }, { factoryName = 'BalloonMiniGame' },"
            "  { factoryName = 'TexturedTruck', script = 'level/deliverytruck/deliverytruck',"
            "    propsTable = 'deliveryTruck' } }");
    ASSERT_TRUE(QVR::Core::UserProfiles::Instance().InsertUser("Ann"));
    // Created after the player exists. Manager, record and launched games all belong to this one
    // scope, so a finished tutorial is remembered from one launch to the next.
    gametest::GameScope scope;
    QVR::Core::ActivityManager& manager = scope->GetActivityManager();
    auto launch = [&] {
        manager.StartActivity("TexturedTruck", 0, nullptr);
        return dynamic_cast<DeliveryTruckMiniGame*>(manager.GetCurrentActivity());
    };

    DeliveryTruckMiniGame* game = launch();
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(game->IsTutorialActive());
    // Leaves before any tutorial step has been taken, so nothing may be marked as done.
    manager.PopActivity();
    game = launch();
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(game->IsTutorialActive()) << "left before its end, the tutorial comes back";

    Frame(*game, 0);
    Frame(*game, 0);
    City* city = game->GetCity();
    ASSERT_NE(city, nullptr);
    auto blockOf = [&](size_t i) {
        const TVec3& cell = game->GetTutorialBlocks()[i];
        return city->GetBlock(cell.x, cell.y);
    };
    Frame(*game, 2000);
    PaintArrow(*game, blockOf(0), ArrowPanel::kDown);
    ASSERT_TRUE(FramesUntil(*game, [&] { return game->GetTeaPacks().empty(); }));
    PaintArrow(*game, blockOf(1), ArrowPanel::kLeft);
    // Here the tutorial has to end by itself. The 3000 ms end delay takes 375 frames, well within
    // the limit of 5000. Its end replaces the city, so blockOf must not be called afterwards.
    ASSERT_TRUE(FramesUntil(*game, [&] { return !game->IsTutorialActive(); }));
    const int index = manager.GetMinigameIndex("TexturedTruck");
    ASSERT_EQ(index, 2);
    EXPECT_TRUE(scope->GetUserData().IsMinigameTutorialDone(index));
    // Checks the stored copy as well as the one in memory: a flag that was set but not saved would
    // pass the check above and fail here.
    std::vector<uint8_t> stored(GameUserData::kSize);
    ASSERT_EQ(TPrefs(false).GetBinary("userdata", stored.data(), static_cast<int>(stored.size()), 0), 0);
    GameUserData saved;
    saved.Load(stored.data(), stored.size());
    EXPECT_TRUE(saved.IsMinigameTutorialDone(index)) << "kept in the player's file";
    EXPECT_GT(saved.GetMinigameUnlocked(index), 0) << "its button stays on the bar";
    manager.PopActivity();

    game = launch();
    ASSERT_NE(game, nullptr);
    EXPECT_FALSE(game->IsTutorialActive());
    EXPECT_EQ(game->GetTutorial(), nullptr);
    EXPECT_NE(game->GetRandomMap(), nullptr) << "a plain round on a random city";
    ASSERT_NE(game->GetTruck(), nullptr);
    // Throws away the windows opened so far, so the next check sees just those of the following
    // frame.
    Opened();
    Frame(*game);
    EXPECT_EQ(Opened(), std::vector<std::string>{"DoModal scripts/windows/wndmessage.lua"}) << "no tutorial window";
    manager.PopActivity();
}

TEST_F(DeliveryTruckPlayThroughTest, TheAssetListNamesFilesThatExist) {
    // Stands in for the loader that the asset script calls, and must be defined before that script
    // runs. An entry may be a plain name or a table with the name first; the names are joined with
    // a comma after each.
    Gui("gAssets = '' "
        "function LoadAssetsFromScript(t) "
        "  for k, v in t do for i = 1, table.getn(v) do "
        "    local name = v[i] "
        "    if type(name) == 'table' then name = name[1] end "
        "    gAssets = gAssets .. name .. ',' "
        "  end end "
        "end");
    RunDemoScript("level/deliverytruck/deliverytruck_asset.lua");
    lua_pushliteral(G, "gAssets");
    lua_rawget(G, LUA_GLOBALSINDEX);
    // The text belongs to Lua and may go once its value is popped, so it is copied into a string
    // first.
    const std::string names = lua_isstring(G, -1) ? lua_tostring(G, -1) : "";
    lua_pop(G, 1);
    for (const char* needed : {"textures/truck_04", "truck_picked_tea_special.ogg", "textures/teapack1",
                               "textures/backpanel", "textures/block7", "textures/obstacle1", "textures/background"})
        EXPECT_NE(names.find(needed), std::string::npos) << needed;
    std::stringstream list(names);
    int count = 0;
    // The comma after the last name yields no empty entry, because getline stops at the end of the
    // text; the count is therefore the number of names.
    for (std::string name; std::getline(list, name, ',');) {
        ++count;
        // Pictures may be listed without an ending, so the name is tried as it stands, then with
        // .png and .jpg. An empty file counts as missing.
        const std::string path = std::string(QVR_ASSETS_DIR) + "/" + name;
        const bool found = !vfstest::ReadFile(path).empty() || !vfstest::ReadFile(path + ".png").empty() ||
                           !vfstest::ReadFile(path + ".jpg").empty();
        EXPECT_TRUE(found) << name;
    }
    // The total catches an entry that was dropped or added, which the check of single files would
    // not notice.
    EXPECT_EQ(count, 34) << "with its two pieces of music, its lawn and its HUD";
}
