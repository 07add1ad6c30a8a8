// The balloon activity: registration, rewards, the first press, reset, a
// level without its tables and a headless play of the demo sublevel.

#include "game/minigames/balloon/BalloonMiniGame.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base/TClock.h"
#include "base/TPlatform.h"
#include "fs/TPrefs.h"
#include "game/core/activities/ActivityFactory.h"
#include "game/core/activities/ActivityManager.h"
#include "game/core/activities/ScoreCounter.h"
#include "game/core/profiles/UserProfiles.h"
#include "game/minigames/balloon/Balloon.h"
#include "game/minigames/balloon/Bird.h"
#include "game/minigames/balloon/Item.h"
#include "game/minigames/balloon/ItemField.h"
#include "game/minigames/balloon/Terrain.h"
#include "game/minigames/balloon/TerrainStrip.h"
#include "support/GameTestSupport.h"
#include "support/LogCapture.h"
#include "support/VfsFixture.h"
#include "tests/game/minigames/balloon/BalloonTestSupport.h"
#include "text/TTextGraphic.h"

using namespace QVR::SpaBalloon;
using namespace balloontest;

namespace {

// Drives the balloon activity without a renderer, from single reward sums up to a whole flight.
// The step-by-step tests build a TestGame, whose overrides keep the generator, the user record and
// the saves inside the test; the play-through gets its game from the activity manager and reads
// the record back through TPrefs. Time moves by hand: the timer advances and Update runs, so a
// number of frames stands for an exact time. Level data are Lua tables, run in the GUI script
// before the game starts.
class BalloonMiniGameTest : public BalloonTest {
protected:
    BalloonMiniGameTest() {
        AddPictures(assets, &draws, DemoSizes());
        // SetCreator hands back the creator it replaces. The setting outlives the fixture, so the
        // old one is kept for the destructor; otherwise later tests would go on building fake
        // clocks.
        mPreviousClock = QVR::Core::ClockWidget::SetCreator(&activitytest::FakeClock::Create);
        // Emptied last, so a test that searches the log finds no lines left over from the set-up.
        ClearCapturedLog();
    }
    ~BalloonMiniGameTest() override { QVR::Core::ClockWidget::SetCreator(mPreviousClock); }

    // The demo level's tables in the GUI script.
    void DemoTables() {
        const std::string text = vfstest::AssetText("level/balloon/balloon.lua");
        // An ASSERT in a helper leaves the helper alone: after a missing script the calling test
        // still goes on, with the failure recorded.
        ASSERT_FALSE(text.empty());
        Gui(activitytest::WithoutHudCalls(text));
    }

private:
    QVR::Core::ClockWidget::Creator mPreviousClock = nullptr;
};

}  // namespace

TEST_F(BalloonMiniGameTest, RegisteredWithTheFactory) {
    std::unique_ptr<QVR::Core::BaseActivity> made(QVR::Core::ActivityFactory::Instance().Create("BalloonMiniGame"));
    // The cast gives null for a missing product as well as for one of another class, so one ASSERT
    // covers both. The unique_ptr keeps the ownership.
    auto* game = dynamic_cast<BalloonMiniGame*>(made.get());
    ASSERT_NE(game, nullptr);
    EXPECT_STREQ(game->GetStatsScript().CStr(), "wndballoonstats.lua");
    EXPECT_EQ(game->GetTerrainStrip(), nullptr) << "nothing before Start";
    ASSERT_NE(game->GetPrompt(), nullptr);
    EXPECT_STREQ(game->GetPrompt()->GetFontName().CStr(), "fonts/arial_rounded.mvec");
}

TEST_F(BalloonMiniGameTest, RewardsFollowTheFinalScore) {
    // Inputs first, then what must come out. The final score is score times factor, with 0.4
    // lifted to 1 while a plain 0 stays 0; the stock gains its whole part. A stored best of -1
    // stands for no best yet.
    struct Case {
        float score, factor;
        int32_t stock;
        float storedBest;
        int result;
        float final;
        int32_t stockAfter;
        float bestAfter;
    };
    const Case cases[] = {
        {0, 1, 10, 4, 1, 0, 10, 4},            // no score: failure, nothing gained, best kept
        {0.4f, 1, 10, -1, 5, 1, 11, 1},        // raised to 1
        {7, 2.5f, 3, 12, 5, 17.5f, 20, 17.5f}, // incense +17, a better best
        {10, 1, 45, 20, 5, 10, 50, 20},        // the stock stops at 50
        {6, 1, 0, 6, 5, 6, 6, 6},              // equal to the best: kept
        {3, 1, 0, -1, 6, 3, 3, 3},             // an expert result stores too
    };
    for (const Case& c : cases) {
        TestGame game;
        game.GetScoreCounter().SetScore(c.score);
        game.SetScoreFactor(c.factor);
        game.record.incenseStock = c.stock;
        game.record.minigameBestScore[0] = c.storedBest;
        EXPECT_EQ(game.GetFinalScore(), c.final) << c.score;
        // The row with result 6 hands it straight to ApplyRewards. The loop sets up no more than
        // score, factor and record, so GetResult is compared for the other rows.
        if (c.result != 6) {
            EXPECT_EQ(game.GetResult(), c.result) << c.score;
        }
        float best = 0;
        game.ApplyRewards(c.result, &best);
        EXPECT_EQ(best, c.storedBest) << "the best before this game";
        EXPECT_EQ(game.record.incenseStock, c.stockAfter) << c.score;
        EXPECT_EQ(game.record.minigameBestScore[0], c.bestAfter) << c.score;
        // With a fresh game per row, a count of 1 means one save per ApplyRewards call. The saved
        // bytes must equal the record after its changes, so a save made too early would fail.
        ASSERT_EQ(game.savedRecords.size(), 1u);
        EXPECT_EQ(std::memcmp(game.savedRecords[0].Data(), game.record.Data(), GameUserData::kSize), 0);
    }
    // A minigame missing from the list keeps no best and writes nothing else.
    TestGame lost;
    lost.minigameIndex = GameUserData::kNoMinigame;
    lost.GetScoreCounter().SetScore(4);
    // Copied before ApplyRewards and given the expected 4 by hand, so comparing all the bytes
    // shows that nothing but the stock has moved.
    GameUserData before = lost.record;
    before.incenseStock += 4;
    float best = 0;
    lost.ApplyRewards(5, &best);
    EXPECT_EQ(best, -1.0f);
    EXPECT_EQ(std::memcmp(lost.record.Data(), before.Data(), GameUserData::kSize), 0);
}

TEST_F(BalloonMiniGameTest, TheFirstPressStartsTheFlightAndTheClock) {
    DemoTables();
    TestGame game;
    game.SetAssetMap(&assets);
    game.SetDurationSeconds(20);
    game.SetClock(900, 20);
    ASSERT_TRUE(game.Start());
    activitytest::FakeClock* hud = activitytest::FakeClock::Last();
    ASSERT_NE(hud, nullptr);
    // This reference is used again after ResetMinigame, so the reset must keep the balloon object
    // and move it back, whereas the bird and the tiles are replaced.
    Balloon& balloon = *game.GetBalloon();
    EXPECT_EQ(balloon.GetPosition(), TVec3(200, 384, 1));
    EXPECT_EQ(game.GetTerrainStrip()->GetTopRow().size(), 5u);
    EXPECT_EQ(game.GetItemField()->GetItems().size(), 7u);
    ASSERT_NE(game.GetBird(), nullptr);
    EXPECT_EQ(game.GetBird()->GetAppearances(), 3);
    // Drawn in the order added: balloon first, the bird last.
    EXPECT_EQ(game.GetMainLayer()->GetChild(0), &balloon);
    EXPECT_EQ(game.GetMainLayer()->GetChild(game.GetMainLayer()->GetChildCount() - 1), game.GetBird());

    Frame(game);  // the start message
    Frame(game);  // play starts: waiting for the press
    EXPECT_TRUE(game.IsWaitingForClick());
    EXPECT_STREQ(game.GetPrompt()->GetText().CStr(), "clicktobegin");
    EXPECT_TRUE(game.GetClock()->IsPaused());
    EXPECT_GE(hud->stops, 1);
    // A copy, so it keeps the tile's place from before the wait. It is compared once after two
    // idle seconds and once after the press, when the strip must have moved left.
    const TVec3 tile = game.GetTerrainStrip()->GetTopRow().front()->GetPosition();
    for (int i = 0; i < 250; ++i) Frame(game);  // two seconds
    EXPECT_EQ(game.GetSecondsLeft(), 20) << "no time passes before the press";
    EXPECT_EQ(balloon.GetPosition(), TVec3(200, 384, 1));
    EXPECT_EQ(game.GetTerrainStrip()->GetTopRow().front()->GetPosition(), tile);

    // The count need not be zero before the press, so the press is judged by the difference of
    // one.
    const int starts = hud->starts;
    EXPECT_FALSE(game.OnMouseDown(TPoint{10, 10}));
    EXPECT_TRUE(balloon.IsActive());
    EXPECT_EQ(balloon.GetAcceleration(), balloon.GetLift()) << "the first press lifts too";
    EXPECT_FALSE(game.IsWaitingForClick());
    EXPECT_EQ(hud->starts, starts + 1);
    EXPECT_FALSE(game.GetClock()->IsPaused());
    EXPECT_TRUE(game.GetTerrainStrip()->GetTopRow().front()->IsActive());
    EXPECT_TRUE(game.GetItemField()->GetItems().front()->IsActive());
    EXPECT_TRUE(game.GetBird()->IsActive());
    // 125 frames of 8 ms make one second, which takes 20 to 19. y grows downwards, so a lifted
    // balloon has a smaller y than its starting 384.
    for (int i = 0; i < 125; ++i) Frame(game);
    EXPECT_EQ(game.GetSecondsLeft(), 19) << "the whole time counts from the press";
    EXPECT_LT(balloon.GetPosition().y, 384.0f);
    EXPECT_LT(game.GetTerrainStrip()->GetTopRow().front()->GetPosition().x, tile.x);
    game.OnMouseUp(TPoint{10, 10});
    EXPECT_EQ(balloon.GetAcceleration(), balloon.GetGravity());

    // Reset: everything back and still, the next press flies again.
    Bird* bird = game.GetBird();
    // Kept as an address to compare after the reset; the old tile itself must not be used any more
    // by then.
    Terrain* oldTile = game.GetTerrainStrip()->GetTopRow().front();
    game.ResetMinigame();
    EXPECT_FALSE(balloon.IsActive());
    EXPECT_EQ(balloon.GetPosition(), TVec3(200, 384, 1));
    EXPECT_NE(game.GetBird(), bird);
    EXPECT_FALSE(game.GetBird()->IsActive());
    EXPECT_NE(game.GetTerrainStrip()->GetTopRow().front(), oldTile);
    EXPECT_FALSE(game.GetTerrainStrip()->GetTopRow().front()->IsActive());
    EXPECT_EQ(game.GetTerrainStrip()->GetTopRow().size(), 5u);
    EXPECT_EQ(game.GetItemField()->GetItems().size(), 7u);
    EXPECT_FALSE(game.GetItemField()->GetItems().front()->IsActive());
    game.OnMouseDown(TPoint{10, 10});
    EXPECT_TRUE(balloon.IsActive());
}

TEST_F(BalloonMiniGameTest, WithoutItsTablesTheLevelStillRunsOut) {
    TestGame game;
    game.SetAssetMap(&assets);
    game.SetDurationSeconds(1);
    // The "item" table is absent while the other two are merely empty. The error must name it, and
    // neither balloon nor terrain strip may be built from what is there.
    Gui("balloon = {} terrain = {}");
    ASSERT_TRUE(game.Start());
    bool logged = false;
    for (const std::string& line : CapturedLog())
        logged = logged || line.rfind("ERROR: BalloonMiniGame: the level script lacks the \"item\" table", 0) == 0;
    EXPECT_TRUE(logged);
    EXPECT_EQ(game.GetBalloon(), nullptr);
    EXPECT_EQ(game.GetTerrainStrip(), nullptr);
    int frames = 0;
    bool ended = false;
    // Pressing on every frame ends the wait for the first press whenever it comes. One second is
    // 125 frames, so the limit of 200 leaves room for the start and the end; the cap of 1000 turns
    // a game that never ends into a failure instead of a hang.
    for (; !ended && frames < 1000; ++frames) {
        game.OnMouseDown(TPoint{1, 1});
        Frame(game);
        ended = game.CheckEnd();
    }
    EXPECT_TRUE(ended);
    EXPECT_LT(frames, 200);
    EXPECT_EQ(game.GetResult(), 1);
}

namespace {

// Holds copies of what a run yields, so two runs can be compared after their game scopes are gone.
// A run that fails to start leaves the index at -1, which the test refuses.
struct Outcome {
    float score = 0;
    int result = 0;
    int frames = 0;
    int presses = 0;
    int pickups = 0;
    size_t crashes = 0;
    int index = -1;  // the balloon's place in the minigame list
    GameUserData saved;
};

// The demo's first sublevel started by the game object's activity manager,
// on a generator with a fixed seed, for the player "Ann", in 8 ms frames:
// presses and releases on a fixed rhythm until the time is up and the
// rewards are saved.
class BalloonPlayThroughTest : public BalloonMiniGameTest {
protected:
    BalloonPlayThroughTest() {
        TPlatform::SetConfig("encryptionkey", "wjqkvmzrKPTF");
        TPlatform::SetConfig("installkey", "/games/spa");
        for (const char* file : {"scripts/activities/activities.lua", "scripts/activities/activityinitialization.lua",
                                 "level/balloon/balloon.lua", "level/balloon/particles/balloon_crash.lua",
                                 "level/deliverytruck/particles/particle_crash.lua"})
            PutFile(file, vfstest::AssetText(file));
    }
    ~BalloonPlayThroughTest() override {
        // The profiles and the platform config live outside the fixture; dropping them keeps the
        // player and the settings from reaching later tests.
        QVR::Core::UserProfiles::Destroy();
        TPlatform::ClearConfig();
    }

    Outcome Play() {
        Outcome out;
        gametest::GameScope scope;
        // Seed and stock are set before StartActivity, so whatever the level draws while it is
        // built already comes from the fixed sequence, and both runs begin alike.
        scope->GetRandom().Seed(54);
        scope->GetUserData().incenseStock = 3;
        QVR::Core::ActivityManager& manager = scope->GetActivityManager();
        manager.StartActivity(BalloonMiniGame::kClassName, 0, &assets);
        auto* game = dynamic_cast<BalloonMiniGame*>(manager.GetCurrentActivity());
        EXPECT_NE(game, nullptr);
        // Play returns a value, so it cannot use ASSERT, which needs a void function. This return
        // takes its place before the game is used.
        if (!game || !game->GetBalloon()) return out;
        EXPECT_EQ(game->GetDurationSeconds(), 60u) << "sub1's duration";
        // A shorter round still has room for the rhythm and the dive.
        game->SetDuration(45);
        // The activity has already started with 60 seconds, so the time left is lowered along with
        // the duration.
        game->SetSecondsLeft(45);
        EXPECT_EQ(game->GetScoreFactor(), 0.5f) << "set by the level script";
        out.index = manager.GetMinigameIndex(BalloonMiniGame::kClassName);
        bool held = false;
        // 20000 frames are 160 seconds, far more than the 45 played; the cap ends the loop if
        // CheckEnd never reports an end.
        for (bool ended = false; !ended && out.frames < 20000;) {
            timer.Advance(8);
            // Lift below 380, sink above 330: the balloon keeps to the middle
            // of the screen, except for a dive onto the ground between frames
            // 3000 and 3700. A bounce ends in gravity: the button is pressed
            // again.
            const bool diving = out.frames >= 3000 && out.frames < 3700;
            Balloon& balloon = *game->GetBalloon();
            // Between 330 and 380 the button stays as it is: a sinking balloon at 381 gets a
            // press, rises on through 350 and is released at 329. A single limit would switch the
            // button back and forth around it.
            const float y = balloon.GetPosition().y;
            const bool lifting = balloon.GetAcceleration() == balloon.GetLift();
            if (game->IsWaitingForClick()) {
                if (out.frames > 50) {
                    game->OnMouseDown(TPoint{512, 300});
                    held = true;
                    ++out.presses;
                }
            } else if (game->IsPlayStarted() && !diving && y > 380 && !lifting && !balloon.IsBouncing()) {
                // The button can still be held here, when a bounce has put the balloon back into
                // gravity. Releasing first keeps presses and releases paired.
                if (held) game->OnMouseUp(TPoint{512, 300});
                game->OnMouseDown(TPoint{512, 300});
                held = true;
                ++out.presses;
            } else if ((y < 330 || diving) && held) {
                game->OnMouseUp(TPoint{512, 300});
                held = false;
            }
            // Taken before Update to see what it changes: a bounce lasting many frames counts as
            // one crash, where it begins, and a frame in which the score rises counts as one
            // pickup, however large the rise.
            const bool bouncing = game->GetBalloon()->IsBouncing();
            const float before = game->GetScoreCounter().GetScore();
            game->Update();
            if (game->GetScoreCounter().GetScore() > before) ++out.pickups;
            if (!bouncing && game->GetBalloon()->IsBouncing()) ++out.crashes;
            ++out.frames;
            ended = game->CheckEnd();
        }
        out.score = game->GetScoreCounter().GetScore();
        out.result = game->GetResult();
        EXPECT_EQ(Opened(), (std::vector<std::string>{"DoModal scripts/windows/wndstoryactivity.lua",
                                                      "DoModal scripts/windows/wndmessage.lua",
                                                      "DoModal scripts/windows/wndtimeup.lua",
                                                      "DoModal scripts/windows/wndballoonstats.lua"}));
        // What the player's file holds is the game object's record.
        std::vector<uint8_t> stored(GameUserData::kSize);
        EXPECT_EQ(TPrefs(false).GetBinary("userdata", stored.data(), static_cast<int>(stored.size()), 0), 0);
        out.saved.Load(stored.data(), stored.size());
        EXPECT_EQ(std::memcmp(out.saved.Data(), scope->GetUserData().Data(), GameUserData::kSize), 0);
        manager.PopActivity();
        return out;
    }
};

}  // namespace

TEST_F(BalloonPlayThroughTest, TheDemoSublevelIsFlownToTheRewardsTheSameWayTwice) {
    ASSERT_TRUE(QVR::Core::UserProfiles::Instance().InsertUser("Ann"));
    const Outcome a = Play();
    // The start message's frame, the wait for the press, 45 seconds, the
    // time-up and the statistics frames.
    EXPECT_EQ(a.frames, 5679);
    EXPECT_EQ(a.presses, 9);
    // Twelve items, two dives onto the ground at 2 each.
    EXPECT_EQ(a.pickups, 12);
    EXPECT_EQ(a.crashes, 2u);
    // 12 pickups at 1 each less 2 crashes at 2 each: 12 - 4 = 8. Halved, that is 4, so the stock
    // goes from 3 to 7.
    EXPECT_EQ(a.score, 8.0f);
    EXPECT_EQ(a.result, 5);
    // Half the score (the level's factor) into the incense stock of 3; the
    // best at the balloon's place in the minigame list.
    EXPECT_EQ(a.saved.incenseStock, 7);
    ASSERT_GE(a.index, 0);
    ASSERT_LT(a.index, 3) << "the balloon keeps a best-score place in the record";
    for (int i = 0; i < 3; ++i) EXPECT_EQ(a.saved.minigameBestScore[i], i == a.index ? 4.0f : -1.0f) << i;

    const Outcome b = Play();
    EXPECT_EQ(b.frames, a.frames);
    EXPECT_EQ(b.presses, a.presses);
    EXPECT_EQ(b.pickups, a.pickups);
    EXPECT_EQ(b.crashes, a.crashes);
    EXPECT_EQ(b.score, a.score);
    // The stock started from 3 again, and a final score equal to the stored best leaves it alone,
    // so the whole record can match byte for byte.
    EXPECT_EQ(std::memcmp(b.saved.Data(), a.saved.Data(), GameUserData::kSize), 0);
}

TEST_F(BalloonMiniGameTest, TheDemoLevelNamesFilesThatExist) {
    // Pictures are named without an extension and sounds with theirs, so the bare name is tried
    // first, then the two picture types.
    auto exists = [](const std::string& name) {
        return !vfstest::AssetText(name).empty() || !vfstest::AssetText(name + ".png").empty() || !vfstest::AssetText(name + ".jpg").empty();
    };
    Gui(vfstest::AssetText("scripts/activities/activities.lua"));
    Gui(vfstest::AssetText("scripts/activities/activityinitialization.lua"));
    Gui("gEntry = '' for i = 1, table.getn(minigames) do local m = minigames[i] "
        "  if m.factoryName == 'BalloonMiniGame' then gEntry = m.script .. ',' .. m.propsTable end end "
        "gSubs = '' for i = 1, 3 do if balloonMini['sub' .. i] then gSubs = gSubs .. i end end");
    // The raw read takes the global without calling metamethods. The string belongs to Lua, so it
    // is compared before the pop, which also leaves the stack balanced.
    lua_pushliteral(G, "gEntry");
    lua_rawget(G, LUA_GLOBALSINDEX);
    EXPECT_STREQ(lua_tostring(G, -1), "level/balloon/balloon,balloonMini");
    lua_pop(G, 1);
    lua_pushliteral(G, "gSubs");
    lua_rawget(G, LUA_GLOBALSINDEX);
    EXPECT_STREQ(lua_tostring(G, -1), "123") << "sub1-sub3 for the selector's difficulties";
    lua_pop(G, 1);

    DemoTables();
    // Tile pictures count from 0 and items from 1, hence the two loop ranges.
    Gui("gNames = {balloon.textureName, bird.textureName, balloon.crashedParticleSystem, "
        "  'level/deliverytruck/particles/particle_crash.lua'} "
        "for i = 0, terrain.numofTextures - 1 do "
        "  table.insert(gNames, terrain.textureName .. 'top' .. i) "
        "  table.insert(gNames, terrain.textureName .. 'bottom' .. i) end "
        "for i = 1, item.numofItems do table.insert(gNames, item.textureName .. i) end");
    const std::string names = GuiList("gNames");
    // Without this check an empty list would pass, as the loop below would have nothing to look
    // up.
    EXPECT_FALSE(names.empty());
    std::stringstream list(names);
    for (std::string name; std::getline(list, name, ',');) EXPECT_TRUE(exists(name)) << name;

    // The asset list holds every picture and sound the level uses.
    Gui("gAssets = {} "
        "function LoadAssetsFromScript(t) for k, v in t do for i = 1, table.getn(v) do "
        "  local name = v[i] if type(name) == 'table' then name = name[1] end table.insert(gAssets, name) end end end");
    Gui(vfstest::AssetText("level/balloon/balloon_asset.lua"));
    const std::string assetList = GuiList("gAssets");
    std::stringstream listed(assetList);
    int count = 0;
    for (std::string name; std::getline(listed, name, ',');) {
        ++count;
        EXPECT_TRUE(exists(name)) << name;
    }
    EXPECT_EQ(count, 22) << "with its two pieces of music, its sky and its HUD";
    for (const char* needed : {"audio/sfx/balloon/balloon_crashed.ogg", "audio/sfx/balloon/balloon_ingredient_picked.ogg",
                               "level/balloon/textures/tilebottom4", "level/balloon/textures/item3",
                               "level/balloon/textures/background", "audio/music/music_custom.ogg"})
        EXPECT_NE(assetList.find(needed), std::string::npos) << needed;
    EXPECT_NE(vfstest::AssetText("strings.xml").find(">clicktobegin<"), std::string::npos);
}
