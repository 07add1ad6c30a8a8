// The meditation game: catch scoring, relaxation and its bar, rewards,
// spawning and the thoughts' placement, chase, eating, clicks and texts.

#include "game/minigames/meditation/MeditationMiniGame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/TClock.h"
#include "game/core/activities/ActivityFactory.h"
#include "game/core/activities/ScoreCounter.h"
#include "game/core/drawing/ProgressBar.h"
#include "game/minigames/meditation/BorderSpawner.h"
#include "game/minigames/meditation/MeditatingVeza.h"
#include "game/minigames/meditation/RelaxingThought.h"
#include "game/minigames/meditation/StressingThought.h"
#include "game/minigames/meditation/ThoughtManager.h"
#include "game/minigames/meditation/ThoughtStates.h"
#include "graphics/TSprite.h"
#include "gui/TWindow.h"
#include "support/LogCapture.h"
#include "support/RecordingTexture.h"
#include "tests/game/minigames/meditation/MeditationTestSupport.h"
#include "text/TTextGraphic.h"

using namespace QVR::SpaMeditation;
using namespace meditationtest;

namespace {

// Runs the meditation game one call or one frame at a time and checks figures worked out by hand
// from small Lua tables. Build reads the level table, sets the heroine's table, starts the game
// and reads the catch ranges in this string, so the tests that call it share a minimum of 100.
// From there they work through the game for scores, relaxation and rewards, through its
// ThoughtManager for spawning, targeting and purging, and through the heroine for height, swing
// and shadow. The tests move time themselves with Frame and timer.Advance, so delays can be
// checked to the millisecond.
const char* const kIntervals =
    "{ instantCatch = {0, 1, 10, 30}, quickCatch = {1.001, 3, 6, 20}, averageCatch = {3.001, 6, 3, 10},"
    "  slowCatch = {8, 1, 5} }";

// Adds the game set-up and sample thought parameters to the meditation fixture. The parameters
// come back by value, so a test can change its copy without touching the others.
class GameTest : public MeditationTest {
protected:
    // A game with its level tables read and started: minimum 100, the
    // heroine standing on the ground.
    void Build(TestGame& game, const std::string& veza = "{ texture = 'test/veza', radius = 50, maxHeight = 200,"
                                                         " initialHeight = 100, happyHeight = 150, dustHeight = 40,"
                                                         " speed = 100, gravity = 400, maxSwingingAngle = 10,"
                                                         " swingingSpeed = 1 }") {
        auto table = LuaTable("{}");
        auto sub = LuaTable("{ minimumScore = 100 }");
        game.ReadLevelTable(table.get(), sub.get(), 0);
        // The heroine's table must be a script global before Start, since the tests expect her to
        // exist with these figures once the game has started.
        Gui("veza = " + veza);
        // A failed ASSERT here returns from Build only; the calling test goes on.
        ASSERT_TRUE(game.Start());
        game.ReadIntervals(LuaTable(kIntervals).get());
    }
    static RelaxingParams Relaxing(int toughness = 1) {
        RelaxingParams p;
        p.texture = kThought;
        p.toughness = toughness;
        p.scale = 1.5f;
        p.age = 100000;
        p.penalty = 4;
        p.fallDistance = 10;
        p.clickedSound = "click";
        p.deadSound = "dead";
        return p;
    }
    // The targeting and eating tests count on these figures: with a vision of 100 a thought 300
    // away is out of sight, and 60 ms are enough to finish a meal of 50.
    static StressingParams Stressing() {
        StressingParams p;
        p.texture = kThought;
        p.toughness = 1;
        p.vision = 100;
        p.radius = 10;
        p.scale = 1;
        p.eatingTime = 50;
        p.deadSound = "sdead";
        return p;
    }
    // Cuts the position to whole pixels, giving a point on the thought where a press will hit it.
    static TPoint At(const VezaThought& t) {
        const TVec3 p = t.GetPosition();
        return TPoint{static_cast<int>(p.x), static_cast<int>(p.y)};
    }
};

}  // namespace

TEST_F(GameTest, RegisteredWithTheFactoryAndItsScriptFunctionsOutliveIt) {
    {
        std::unique_ptr<QVR::Core::BaseActivity> made(QVR::Core::ActivityFactory::Instance().Create("MeditationMiniGame"));
        auto* game = dynamic_cast<MeditationMiniGame*>(made.get());
        ASSERT_NE(game, nullptr);
        EXPECT_STREQ(game->GetStatsScript().CStr(), "wndmeditationstats.lua");
        EXPECT_EQ(game->GetResult(), 5);
        Gui("CreateRelaxingThoughts() CreateStressingThoughts(nil) ReadIntervals(3)");
        EXPECT_EQ(game->GetThoughtManager().GetRelaxingCap(), 0) << "a missing table does nothing";
        Gui("CreateRelaxingThoughts({ creationInterval = 1, specificTextures = {'a'}, count = 4 })");
        EXPECT_EQ(game->GetThoughtManager().GetRelaxingCap(), 4);
        // Delays are whole seconds from 1 up to the interval, so an interval of 1 leaves only 1000
        // ms.
        EXPECT_EQ(game->GetRelaxingDelay(), 1000);
    }
    // The game is gone: the calls do nothing.
    EXPECT_EQ(GuiStatus("CreateRelaxingThoughts({}) CreateStressingThoughts({}) ReadIntervals({})"), 0);
}

TEST_F(GameTest, CatchIntervalsPickTheFirstRangeThatHoldsTheAge) {
    TestGame game;
    game.ReadIntervals(LuaTable(kIntervals).get());
    struct Case {
        uint32_t age;
        uint32_t points;
        const char* label;
    };
    // The table gives its bounds in seconds, the ages here are milliseconds. 1000 still belongs to
    // instantCatch and 1001 opens quickCatch. 6001 falls in the gap between averageCatch, which
    // ends at 6 s, and slowCatch, which begins at 8 s, so it has neither points nor label.
    // slowCatch has no upper bound, which is why 90000 still scores 1.
    const Case cases[] = {
        {0, 10, "instantcatch"},   {1000, 10, "instantcatch"}, {1001, 6, "quickcatch"},  {3001, 3, "averagecatch"},
        {6001, 0, nullptr},        {8000, 1, "slowcatch"},     {90000, 1, "slowcatch"},
    };
    for (const Case& c : cases) {
        const CatchScore s = ScoreCatch(game.GetIntervals(), c.age);
        EXPECT_EQ(s.points, c.points) << c.age;
        if (c.label) {
            EXPECT_STREQ(s.label, c.label) << c.age;
        } else {
            EXPECT_EQ(s.label, nullptr) << c.age;
        }
    }
    // The number is added only when there are points, so 0 leaves the bare label.
    EXPECT_STREQ(CatchText("Quick", 6).CStr(), "Quick +6");
    EXPECT_STREQ(CatchText("Slow", 0).CStr(), "Slow");
    // A missing sub-table keeps what was read.
    game.ReadIntervals(LuaTable("{ quickCatch = {2, 4, 7, 1} }").get());
    // Only quickCatch is replaced: instantCatch keeps its 10 points, and the new lower bound of 2
    // s is held as 2000 ms.
    EXPECT_EQ(game.GetIntervals().instant.points, 10u);
    EXPECT_EQ(game.GetIntervals().quick.lowest, 2000u);
}

TEST_F(GameTest, ACatchOnTheGroundScoresOneAndLiftsHerWithoutRelaxation) {
    TestGame game;
    Build(game);
    MeditatingVeza* veza = game.GetHeroine();
    ASSERT_NE(veza, nullptr);
    EXPECT_EQ(veza->GetFrame(), 1);
    const MeditationMiniGame::CatchResult r = game.ScoreCaughtThought(0);
    EXPECT_EQ(r.points, 0) << "height 0 scales the points away";
    // The label appears as its key in angle brackets, and with 0 points no number follows it.
    EXPECT_STREQ(r.labelText.CStr(), "<instantcatch>");
    // Relaxation grows by the scaled points, here 10 x 0 / 200 = 0, while the score counts the
    // catch itself and goes up by 1.
    EXPECT_EQ(game.GetRelaxation(), 0.0f);
    EXPECT_EQ(game.GetScoreCounter().GetScore(), 1.0f);
    EXPECT_TRUE(veza->IsRising());
    EXPECT_EQ(veza->GetFrame(), 2);
    EXPECT_EQ(game.Count(MeditatingVeza::kUpSound), 1);
    // She floats up at "speed" px/s until the rise of 30 is done.
    for (int i = 0; i < 100; ++i) Frame(game);
    // She stops exactly at 30, the last figure of instantCatch, and does not overshoot by part of
    // a frame.
    EXPECT_FLOAT_EQ(veza->GetHeight(), 30.0f);
    EXPECT_FALSE(veza->IsRising());
    // Now the points scale with the height: 10 x 30 / 200.
    EXPECT_EQ(game.ScoreCaughtThought(0).points, 1);
    // The product is 1.5, cut to 1. The catch just made starts another rise, but her height stays
    // 30 until a frame runs, so both calls give the same result.
    EXPECT_EQ(veza->ScalePoints(10), 1);
}

TEST_F(GameTest, RelaxationFloorsAtZeroAndTheTargetSoundsOncePerCrossing) {
    TestGame game;
    Build(game);
    game.AddRelaxation(5);
    game.AddRelaxation(-20);
    EXPECT_EQ(game.GetRelaxation(), 0.0f);
    // The floor matters here: 5 - 20 was held at 0, not -15, so adding 100 reaches the minimum of
    // 100 exactly.
    game.AddRelaxation(100);
    game.UpdateRelaxationBar();
    EXPECT_TRUE(game.IsTargetReached());
    EXPECT_TRUE(game.IsGameOver()) << "the game ends at once";
    EXPECT_EQ(game.GetBar()->GetFraction(), 1.0f);
    // A further update at the same value must stay silent. Only falling below the target, to 99,
    // arms the sound again, and the step back to 100 then plays it a second time.
    game.UpdateRelaxationBar();
    EXPECT_EQ(game.Count(MeditationMiniGame::kTargetSound), 1);
    game.AddRelaxation(-1);
    game.UpdateRelaxationBar();
    EXPECT_FALSE(game.IsTargetReached());
    game.AddRelaxation(1);
    game.UpdateRelaxationBar();
    EXPECT_EQ(game.Count(MeditationMiniGame::kTargetSound), 2);
    // The next end check opens the time-up window with time left.
    EXPECT_FALSE(game.CheckEnd());
    EXPECT_TRUE(game.IsTimeUpShown());
}

TEST_F(GameTest, RewardsBestScoreAndTheShiatsuBonus) {
    // One row is the state before the rewards and what the record must hold after them; stored is
    // the earlier best score, with -1 for none.
    struct Case {
        float score, stored, relaxation;
        int sublevel;
        uint8_t flags[3];
        float bestAfter;
        uint16_t bonusAfter;
    };
    // With relaxation of at least 100, every flag from 0 up to the sublevel is set, and each one
    // that was not set before is worth 20. Sublevel 2 with flag 0 already set adds two flags,
    // hence 40.
    const Case cases[] = {
        {0, -1, 0, 0, {0, 0, 0}, 0, 0},        // result 5 at score 0; 0 beats no best
        {3, 5, 100, 0, {0, 0, 0}, 5, 20},      // lower score keeps the best; flag 0 set
        {7, 5, 100, 2, {1, 0, 0}, 7, 40},      // flags 1 and 2 are new
        {7, 7, 120, 2, {1, 1, 1}, 7, 0},       // a replay adds nothing
        {2, -1, 99, 1, {0, 0, 0}, 2, 0},       // below the minimum: no bonus
    };
    for (const Case& c : cases) {
        TestGame game;
        Build(game);
        game.GetScoreCounter().SetScore(c.score);
        game.AddRelaxation(c.relaxation);
        game.sublevel = c.sublevel;
        game.record.minigameBestScore[1] = c.stored;
        std::memcpy(game.record.meditationStageDone, c.flags, 3);
        EXPECT_EQ(game.GetResult(), 5);
        float best = 0;
        game.ApplyRewards(game.GetResult(), &best);
        // The out value is the best score from before the rewards, even when a new one is stored:
        // in the third row it is 5 while the record holds 7.
        EXPECT_EQ(best, c.stored);
        EXPECT_EQ(game.record.minigameBestScore[1], c.bestAfter) << c.score;
        EXPECT_EQ(game.record.shiatsuPriceBonus, c.bonusAfter) << c.score;
        ASSERT_EQ(game.savedRecords.size(), 1u);
        // Comparing all the bytes shows that the save came after the last change to the record.
        EXPECT_EQ(std::memcmp(game.savedRecords[0].Data(), game.record.Data(), GameUserData::kSize), 0);
        EXPECT_FALSE(game.IsSpawning());
    }
    // Sublevel 3 and above: the three flags only, the garment flag untouched.
    TestGame far;
    far.sublevel = 4;
    ClearCapturedLog();
    far.MarkLevelsMeditated(far.record);
    // Sublevel 4 lies past the three stages, so the bonus stops at 3 x 20 = 60.
    EXPECT_EQ(far.record.shiatsuPriceBonus, 60);
    EXPECT_EQ(far.record.newGarmentPending, GameUserData().newGarmentPending);
    const auto* bytes = static_cast<const uint8_t*>(far.record.Data());
    // Reading the raw bytes also pins where these values lie in the saved record; moving fields in
    // its layout breaks this check.
    EXPECT_EQ(bytes[914] + bytes[915] + bytes[916], 3);
    EXPECT_FALSE(CapturedLog().empty());
}

TEST_F(GameTest, SpawnDelaysAreWholeSecondsAndIntervalOneSpawnsEveryFrameUpToTheCap) {
    TestGame game;
    std::set<int> delays;
    // The delay is random, so it is drawn 200 times to make it all but certain that each of the
    // four values turns up. The comparison also rules out any other value, such as 0.
    for (int i = 0; i < 200; ++i) {
        game.CreateStressingThoughts(LuaTable("{ creationInterval = 4 }").get());
        delays.insert(game.GetStressingDelay());
    }
    EXPECT_EQ(delays, (std::set<int>{1000, 2000, 3000, 4000}));

    Build(game);
    game.CreateRelaxingThoughts(
        LuaTable("{ creationInterval = 1, texture = 'test/thought', age = 100, toughness = 1,"
                 "  specificTextures = {}, count = 3 }")
            .get());
    EXPECT_EQ(game.GetRelaxingDelay(), 1000);
    // The start message, then the first frame of play starts spawning.
    Frame(game);
    EXPECT_FALSE(game.IsSpawning());
    Frame(game);
    EXPECT_TRUE(game.IsSpawning());
    EXPECT_EQ(game.GetThoughtManager().GetRelaxingCount(), 0u) << "the first second waits";
    // The delay has to pass only once. After it, each single frame adds one thought until count =
    // 3 is reached.
    timer.Advance(1000);
    for (unsigned expected = 1; expected <= 3; ++expected) {
        Frame(game);
        EXPECT_EQ(game.GetThoughtManager().GetRelaxingCount(), expected);
    }
    Frame(game);
    EXPECT_EQ(game.GetThoughtManager().GetRelaxingCount(), 3u) << "the cap";
    // Without "specificTextures" no stressing thought ever comes.
    EXPECT_TRUE(game.GetThoughtManager().GetStressing().empty());
}

TEST_F(GameTest, ExtrasSitOnTheRingAndARejectedPointIsTriedAgain) {
    TestGame game;
    Build(game);
    ThoughtManager& m = game.GetThoughtManager();
    // The cap is set well above extraCount, so that it does not limit the ring.
    m.SetRelaxingCap(20);
    RelaxingParams p = Relaxing();
    p.extraOffset = 60;
    p.extraCount = 6;
    // The centre is made by hand and does not enter the manager's list, so the list holds nothing
    // but the extras.
    auto* centre = new RelaxingThought(game, p);
    centre->SetPosition(TVec3(300, 200, 1));
    m.SpawnRelaxingExtras(*centre, 20);
    const auto& list = m.GetRelaxing();
    ASSERT_FALSE(list.empty());
    // The ring starts at about -pi/2, which is straight up because y grows downwards: the first
    // extra sits at (300, 140). The step divides about 2 pi by the number really placed, so the
    // test does not depend on how many that is.
    float angle = -1.5707950592041016f;
    const float step = 6.283180236816406f / static_cast<float>(list.size());
    for (BaseRelaxingThought* t : list) {
        EXPECT_NEAR(t->GetPosition().x, 300 + 60 * std::cos(angle), 0.01);
        EXPECT_NEAR(t->GetPosition().y, 200 + 60 * std::sin(angle), 0.01);
        angle += step;
    }
    // At the top edge the first point (straight up) is off the area: every
    // try tests it again, so none is placed.
    auto* high = new RelaxingThought(game, p);
    // The first point would be at y = 30 - 60 = -30, above the area.
    high->SetPosition(TVec3(300, 30, 1));
    const size_t before = list.size();
    m.SpawnRelaxingExtras(*high, 20);
    EXPECT_EQ(list.size(), before);
}

TEST_F(GameTest, StressingThoughtsTargetTheNearestSeenRelaxingThought) {
    TestGame game;
    Build(game);
    RelaxingParams p = Relaxing();
    ThoughtManager& m = game.GetThoughtManager();
    m.SetRelaxingCap(10);
    m.SetStressingCap(10);
    // SpawnRelaxing chooses its own place and appends the thought to the list, so the helper takes
    // the last entry and moves it where the test needs it.
    auto place = [&](float x, float y) {
        m.SpawnRelaxing(p);
        BaseRelaxingThought* t = m.GetRelaxing().back();
        t->SetPosition(TVec3(x, y, 1));
        return t;
    };
    // Seen from (100, 100) these four are 300, 50, 50 and 30 away. With a vision of 100 only the
    // first is out of sight, and a and b tie on purpose.
    BaseRelaxingThought* far = place(400, 100);
    BaseRelaxingThought* a = place(150, 100);
    BaseRelaxingThought* b = place(100, 150);
    BaseRelaxingThought* near = place(100, 130);
    StressingThought* s = m.SpawnStressing(Stressing(), false);
    ASSERT_NE(s, nullptr);
    s->SetPosition(TVec3(100, 100, 1));
    EXPECT_EQ(s->FindTarget(), near);
    near->SetInputEnabled(false);
    EXPECT_EQ(s->GetTarget(), nullptr) << "a disabled target is dropped";
    EXPECT_EQ(s->FindTarget(), a) << "of equal distances the earlier";
    a->SetInputEnabled(false);
    b->SetInputEnabled(false);
    EXPECT_EQ(s->FindTarget(), nullptr) << "out of vision";
    (void)far;
    // A removed target is forgotten.
    far->SetPosition(TVec3(120, 100, 1));
    // It is now 20 away and the only one of the four still enabled.
    EXPECT_EQ(s->FindTarget(), far);
    // The hunter holds a pointer to its target, so taking the target out of the game has to clear
    // it.
    game.RemoveEntity(far);
    EXPECT_EQ(s->GetTarget(), nullptr);
}

TEST_F(GameTest, AThoughtSpawnedByEatingNeverSpawnsAnother) {
    TestGame game;
    Build(game);
    ThoughtManager& m = game.GetThoughtManager();
    m.SetRelaxingCap(10);
    m.SetStressingCap(10);
    StressingThought* s = m.SpawnStressing(Stressing(), false);
    // Puts prey right on the eater, lets the eater pick it as target and forces the eating state.
    // The 60 ms go past the eating time of 50, so a single update finishes the meal. Prey from an
    // earlier meal is disabled and cannot be picked again.
    auto eat = [&](StressingThought* eater) {
        m.SpawnRelaxing(Relaxing());
        BaseRelaxingThought* prey = m.GetRelaxing().back();
        prey->SetPosition(eater->GetPosition());
        eater->FindTarget();
        eater->GetMachine().ChangeState(StressingEatingState::Instance());
        timer.Advance(60);
        eater->GetMachine().Update();
        EXPECT_FALSE(prey->IsInputEnabled());
        EXPECT_TRUE(prey->GetMachine().IsInState(*RelaxingDyingState::Instance()));
    };
    eat(s);
    ASSERT_EQ(m.GetStressing().size(), 2u);
    StressingThought* born = m.GetStressing().back();
    EXPECT_TRUE(born->IsSpawnedByEating());
    EXPECT_EQ(game.Count(StressingEatingState::kEatSound), 1);
    eat(born);
    // The cap of 10 leaves room for more, so it is the mark from being born by eating that
    // prevents a third thought.
    EXPECT_EQ(m.GetStressing().size(), 2u);
    EXPECT_EQ(game.Count(StressingEatingState::kEatSound), 2);
}

TEST_F(GameTest, BorderThoughtsNeverEnterAtTheBottom) {
    MersenneTwister random;
    // A fixed seed gives the same 300 points in every run.
    random.Seed(3);
    BorderSpawner& spawner = BorderSpawner::Instance();
    std::set<int> sides;
    for (int i = 0; i < 300; ++i) {
        const TVec3 p = spawner.RandomBorderPoint(random);
        // The top is tested first, so an upper corner counts as top. A point that lies on none of
        // the three allowed sides ends in ADD_FAILURE.
        if (p.y == 0) sides.insert(0);
        else if (p.x == 0) sides.insert(1);
        else if (p.x == 800) sides.insert(2);
        else ADD_FAILURE() << p.x << "," << p.y;
        // Points on the left and right sides also keep above the lowest part of the screen.
        EXPECT_LE(p.y, 491.0f);
    }
    EXPECT_EQ(sides.size(), 3u);
}

TEST_F(GameTest, ToughnessThreeTakesThreeClicksEachWithItsPenalty) {
    TestGame game;
    Build(game);
    game.AddRelaxation(50);
    ThoughtManager& m = game.GetThoughtManager();
    m.SetRelaxingCap(1);
    ASSERT_TRUE(m.SpawnRelaxing(Relaxing(3)));
    BaseRelaxingThought* t = m.GetRelaxing().front();
    EXPECT_STREQ(t->GetBodyAnimation().CStr(), "Idle");
    EXPECT_TRUE(t->OnPress(At(*t)));
    EXPECT_TRUE(t->OnPress(At(*t)));
    // With a scale of 1.5, two clicks give 1.5 x 1.5 = 2.25.
    EXPECT_FLOAT_EQ(t->GetClickScale(), 2.25f);
    EXPECT_EQ(game.Count("click"), 2);
    EXPECT_EQ(game.GetDestroyedCount(), 0);
    EXPECT_TRUE(t->OnPress(At(*t)));
    EXPECT_EQ(game.Count("dead"), 1);
    EXPECT_STREQ(t->GetBodyAnimation().CStr(), "Die");
    EXPECT_FALSE(t->IsInputEnabled());
    EXPECT_TRUE(t->GetMachine().IsInState(*RelaxingDyingState::Instance()));
    EXPECT_EQ(game.GetDestroyedCount(), 1);
    // The click that kills costs its penalty too: 50 - 12 = 38.
    EXPECT_EQ(game.GetRelaxation(), 50.0f - 3 * 4);
    EXPECT_EQ(game.GetHeroine()->GetFrame(), 0) << "the hurt pose";
    EXPECT_FALSE(t->OnPress(At(*t))) << "no more clicks";
    // No dying particles among these assets: it is dead at its next update
    // and leaves the list at the game's next purge.
    t->Update();
    EXPECT_TRUE(t->IsDead());
    m.PurgeDead();
    EXPECT_EQ(m.GetRelaxingCount(), 0u);
    // A purged thought moves from the active list to the removed one.
    EXPECT_EQ(m.GetRemoved().size(), 1u);
}

TEST_F(GameTest, PurgeLeavesTheSecondOfTwoNeighbouringDeadForTheNextFrame) {
    TestGame game;
    Build(game);
    ThoughtManager& m = game.GetThoughtManager();
    m.SetRelaxingCap(3);
    for (int i = 0; i < 3; ++i) m.SpawnRelaxing(Relaxing());
    m.GetRelaxing()[0]->SetDead();
    m.GetRelaxing()[1]->SetDead();
    // One pass takes out the first dead thought and steps over the neighbour that follows it, so
    // the count goes from 3 to 2 and reaches 1 only with the second pass.
    m.PurgeDead();
    EXPECT_EQ(m.GetRelaxingCount(), 2u);
    m.PurgeDead();
    EXPECT_EQ(m.GetRelaxingCount(), 1u);
}

TEST_F(GameTest, ACaughtThoughtFloatsItsTextFor700Ms) {
    TestGame game;
    Build(game);
    ThoughtManager& m = game.GetThoughtManager();
    m.SetStressingCap(1);
    StressingThought* s = m.SpawnStressing(Stressing(), false);
    s->SetPosition(TVec3(300, 300, 1));
    // An age of 2000 ms falls in quickCatch, which runs from 1.001 to 3 s.
    timer.Advance(2000);
    s->Update();
    ASSERT_TRUE(s->OnPress(At(*s)));
    EXPECT_TRUE(s->GetMachine().IsInState(*StressingDyingState::Instance()));
    EXPECT_EQ(game.GetScoreCounter().GetScore(), 1.0f);
    EXPECT_STREQ(s->GetText()->GetText().CStr(), "<quickcatch>") << "0 points on the ground: the label alone";
    EXPECT_TRUE(s->IsTextShowing());
    const float y0 = s->GetTextPosition().y;
    timer.Advance(350);
    s->Update();
    // Half of the 700 ms has passed, so the text is half faded. It rises 25 px a second, which
    // makes 8.75 px by now.
    EXPECT_NEAR(s->GetTextAlpha(), 0.5f, 1e-6);
    EXPECT_NEAR(s->GetTextPosition().y, y0 - 25 * 0.35f, 1e-3);
    timer.Advance(350);
    s->Update();
    EXPECT_TRUE(s->IsTextShowing()) << "the frame past 699 ms still shows";
    timer.Advance(8);
    s->Update();
    EXPECT_FALSE(s->IsTextShowing());
    // Text gone and no particles: it leaves.
    s->Update();
    EXPECT_TRUE(m.GetStressing().empty());
    // The thought leaves the manager's list at once but is only queued for removal from the game.
    EXPECT_TRUE(game.IsQueuedForRemoval(s));
}

TEST_F(GameTest, TheShadowScaleStaysBetweenItsBounds) {
    TestGame game;
    TAssetMap pictures;
    std::vector<RecordedDraw> draws;
    pictures.AddAsset("test/shadow", RecordingTexture::Make(&draws, "test/shadow", 100, 20));
    // The pictures must be set before Build, because the heroine gets her shadow while the game
    // starts.
    game.SetAssetMap(&pictures);
    Build(game, "{ texture = 'test/veza', radius = 50, maxHeight = 200, speed = 100, shadowTexture = 'test/shadow',"
                " shadowPosX = 380, shadowPosY = 560, shadowInitialScale = 1, shadowMinScale = 0.5,"
                " shadowScaleRate = 0.004 }");
    MeditatingVeza& veza = *game.GetHeroine();
    ASSERT_NE(veza.GetShadow(), nullptr);
    EXPECT_EQ(veza.GetShadow()->GetPosition().x, 380.0f);
    // A step adds the first argument x shadowScaleRate x the second: 1 - 100 x 0.004 x 1 = 0.6.
    // The next step would reach 0.2 and is held at 0.5; the last would reach 4.5 and is held at 1.
    veza.StepShadowScale(-100, 1.0f);
    EXPECT_FLOAT_EQ(veza.GetShadowScale(), 0.6f);
    veza.StepShadowScale(-100, 1.0f);
    EXPECT_EQ(veza.GetShadowScale(), 0.5f) << "the minimum";
    // Both diagonal terms carry the scale, so the shadow shrinks evenly in width and height.
    EXPECT_EQ(veza.GetShadow()->GetSprite()->params.matrix[0].x, 0.5f);
    EXPECT_EQ(veza.GetShadow()->GetSprite()->params.matrix[1].y, 0.5f);
    veza.StepShadowScale(1000, 1.0f);
    EXPECT_EQ(veza.GetShadowScale(), 1.0f) << "the initial scale";
}

TEST_F(GameTest, TheHeroineSwingsWhenHappyAndDropsWithDust) {
    TestGame game;
    Build(game);
    MeditatingVeza& veza = *game.GetHeroine();
    // 180 lies above happyHeight, 150, and below maxHeight, 200, so she becomes happy without
    // meeting the upper limit.
    veza.Rise(180);
    while (veza.IsRising()) Frame(game);
    EXPECT_FLOAT_EQ(veza.GetHeight(), 180.0f);
    EXPECT_TRUE(veza.IsHappy());
    float widest = 0;
    // 400 frames of 16 ms are 6.4 s, time enough for the swing to reach its limit. The 0.02 allows
    // for the angle moving in steps from frame to frame.
    for (int i = 0; i < 400; ++i) {
        Frame(game, 16);
        widest = std::max(widest, std::fabs(veza.GetSwingAngle()));
    }
    EXPECT_LE(widest, veza.GetMaxSwingingAngle() + 0.02f) << "the swing turns at its limit";
    EXPECT_GT(widest, veza.GetMaxSwingingAngle() - 0.02f);
    veza.Drop();
    EXPECT_EQ(veza.GetFrame(), 0);
    // The drop begins at 180, above dustHeight, 40. Dust is only marked now and starts when she
    // lands; the later drop from 10 marks none.
    EXPECT_TRUE(veza.IsDustPending());
    EXPECT_EQ(game.Count(MeditatingVeza::kDownSound), 1);
    while (veza.IsFalling()) Frame(game);
    EXPECT_EQ(veza.GetPosition().y, veza.GetGroundY());
    EXPECT_EQ(veza.GetSwingAngle(), 0.0f);
    EXPECT_FALSE(veza.IsHappy());
    EXPECT_TRUE(veza.IsDustRunning());
    for (int i = 0; i < 40; ++i) Frame(game);
    EXPECT_FALSE(veza.IsDustRunning()) << "dust stops after 300 ms";
    // A drop from low down raises no dust.
    veza.Rise(10);
    while (veza.IsRising()) Frame(game);
    veza.Drop();
    EXPECT_FALSE(veza.IsDustPending());
}

TEST_F(GameTest, TwoRelaxingThoughtsPlacedInOneMillisecondShareAPoint) {
    TestGame game;
    Build(game);
    auto* a = new RelaxingThought(game, Relaxing());
    // Nothing moves the clock between the two, so both placements work from the same time.
    auto* b = new RelaxingThought(game, Relaxing());
    EXPECT_EQ(a->GetPosition().x, b->GetPosition().x);
    EXPECT_EQ(a->GetPosition().y, b->GetPosition().y);
    EXPECT_FALSE(game.GetHeroine()->IsWithinRadius(a->GetPosition()));
}

TEST_F(GameTest, PlacementGivesUpWhenTheHeroineCoversTheArea) {
    TestGame game;
    // A radius of 5000 covers the whole area, so every point tried is too close to her. The search
    // must end anyway, log an error and leave the thought at a usable position.
    Build(game, "{ texture = 'test/veza', radius = 5000, maxHeight = 0 }");
    ClearCapturedLog();
    auto* t = new RelaxingThought(game, Relaxing());
    EXPECT_GE(t->GetPosition().x, 20.0f);
    bool logged = false;
    for (const std::string& line : CapturedLog()) logged = logged || line.find("ERROR: RelaxingThought") == 0;
    EXPECT_TRUE(logged);
    // Points are scaled by height / maxHeight, so a maximum of 0 needs an answer of its own
    // instead of a division.
    EXPECT_EQ(game.GetHeroine()->ScalePoints(10), 0) << "maxHeight 0";
}

TEST_F(GameTest, ResetClearsTheFieldAndStartsSpawningAgainWithThePlay) {
    TestGame game;
    Build(game);
    game.CreateRelaxingThoughts(
        LuaTable("{ creationInterval = 1, texture = 'test/thought', age = 100, toughness = 1,"
                 "  specificTextures = {}, count = 2 }")
            .get());
    Frame(game);
    Frame(game);
    timer.Advance(1000);
    Frame(game);
    ASSERT_EQ(game.GetThoughtManager().GetRelaxingCount(), 1u);
    BaseRelaxingThought* old = game.GetThoughtManager().GetRelaxing().front();
    // 150 is above the minimum of 100, so the bar update ends the game, and the reset has a
    // finished game to clear.
    game.AddRelaxation(150);
    game.UpdateRelaxationBar();
    game.GetHeroine()->Rise(50);
    Frame(game);
    ASSERT_TRUE(game.IsGameOver());

    game.ResetMinigame();
    EXPECT_EQ(game.GetThoughtManager().GetRelaxingCount(), 0u);
    EXPECT_EQ(game.GetRelaxation(), 0.0f);
    EXPECT_EQ(game.GetBar()->GetFraction(), 0.0f);
    EXPECT_FALSE(game.IsTargetReached());
    EXPECT_FALSE(game.IsGameOver());
    EXPECT_FALSE(game.IsSpawning());
    EXPECT_EQ(game.GetHeroine()->GetHeight(), 0.0f);
    EXPECT_EQ(game.GetHeroine()->GetPosition().y, game.GetHeroine()->GetGroundY());
    // The reset deletes thoughts directly instead of queuing them, so old must not be dereferenced
    // from here on.
    EXPECT_FALSE(game.IsQueuedForRemoval(old)) << "deleted with the reset";
    // As at the first start, one frame goes to the start message and the next begins the play, so
    // two are needed before spawning is on.
    Frame(game);
    Frame(game);
    EXPECT_TRUE(game.IsSpawning()) << "the new play starts it";
}
