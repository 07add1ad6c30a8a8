// The treatment factory activity: result, statistics and rewards, the stock
// tray's area, reset, the scripts' functions and the tutorial's hole events.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/minigames/spatreatmentfactory/Hole.h"
#include "game/minigames/spatreatmentfactory/Ingredient.h"
#include "game/minigames/spatreatmentfactory/IngredientGenerator.h"
#include "game/minigames/spatreatmentfactory/TreatmentFactoryMiniGame.h"
#include "sound/TSound.h"
#include "sound/TSoundStream.h"
#include "support/LogCapture.h"
#include "support/SoundTestSupport.h"
#include "tests/game/minigames/spatreatmentfactory/FactoryTestSupport.h"

using namespace QVR::SpaTreatmentFactory;
using factorytest::FactoryTest;
using factorytest::HostOf;

namespace {

// Drives the treatment factory activity through a subclass whose fields supply the score, the
// tutorial flag and the fan sound, and which notes each tutorial event and sound name it is asked
// for. Tests first count treatments, because the result, the statistics and the rewards are all
// worked out from those counts. Rewards go into a Record, a plain block of bytes read back at the
// offsets the activity publishes. The field tests build generators, holes and the world either by
// direct calls or by running Lua text that reaches the latest activity.
class TestFactory : public HostOf<TreatmentFactoryMiniGame> {
public:
    float GetScore() const override { return score; }
    bool IsTutorialRunning() const override { return tutorial; }
    void TutorialEvent(int event) override { events.push_back(event); }
    std::shared_ptr<TSound> GetSound(const TString& name) const override {
        asked.push_back(name);
        return sound;
    }

    bool tutorial = false;
    std::shared_ptr<TSound> sound;
    // Mutable because GetSound is const but still has to note the names.
    mutable std::vector<TString> asked;
    float score = 0.0f;
    std::vector<int> events;
};

using Game = TreatmentFactoryMiniGame;

// Values are copied in and out with memcpy, since the bytes carry no alignment for float or
// int32_t. Stocks and flags start at 0.
struct Record {
    uint8_t bytes[Game::kRecordSize] = {};
    // A best score of -1 means none stored, which keeps an untouched slot apart from a stored
    // score of 0.
    Record() {
        for (int i = 0; i < Game::kBestScoreSlots; ++i) SetBest(i, -1.0f);
    }
    // Slots are 4 bytes apart, so slot 2 starts 8 bytes after the offset.
    float Best(int slot) const { return Get<float>(Game::kBestScoreOffset + 4 * slot); }
    void SetBest(int slot, float v) { Set(Game::kBestScoreOffset + 4 * slot, v); }
    uint32_t Stock(int t) const { return Get<uint32_t>(Game::kStockOffset + 4 * t); }
    void SetStock(int t, uint32_t v) { Set(Game::kStockOffset + 4 * t, v); }
    int32_t Flag(int t) const { return Get<int32_t>(Game::kNewFlagOffset + 4 * t); }

    template <class T>
    T Get(int at) const {
        T v;
        std::memcpy(&v, bytes + at, sizeof v);
        return v;
    }
    template <class T>
    void Set(int at, T v) {
        std::memcpy(bytes + at, &v, sizeof v);
    }
};

}  // namespace

class TreatmentFactoryTest : public FactoryTest {};

TEST_F(TreatmentFactoryTest, ResultAndStatisticsFollowTheCounts) {
    TestFactory game;
    EXPECT_EQ(game.GetResult(), 1) << "nothing produced";
    EXPECT_EQ(game.GetChocolateCount(), 0.0f);

    // The factor weighs the statistics but not the baskets: one treatment gives 1 x 0.5 = 0.5,
    // raised to 1, and three give 1.5, which stays. A count of 0 remains 0 and is not raised.
    game.SetScoreFactor(0.5f);
    game.CountTreatment(0);
    EXPECT_EQ(game.GetResult(), 5);
    EXPECT_EQ(game.GetChocolateCount(), 1.0f) << "0.5 is raised to 1";
    game.CountTreatment(1);
    game.CountTreatment(1);
    game.CountTreatment(1);
    EXPECT_EQ(game.GetButterCount(), 1.5f);
    EXPECT_EQ(game.GetAloeCount(), 0.0f);
    // One chocolate and three butter treatments, unweighted.
    EXPECT_EQ(game.GetBasketsFilled(), 4);

    // Emptied so that the message found below can only come from the next two calls, which try the
    // values just past either end of 0-2.
    ClearCapturedLog();
    game.CountTreatment(3);
    game.CountTreatment(-1);
    EXPECT_EQ(game.GetBasketsFilled(), 4) << "no fourth treatment";
    EXPECT_TRUE(LogHas("ERROR: treatment factory: treatment 3 is none of 0-2; not counted"));

    EXPECT_STREQ(game.GetStatsScript().CStr(), "wndtreatmentfactorystats.lua");
    EXPECT_STREQ(game.GetReminderKey().CStr(), "reminder_finish_tutorial_treatments");
}

// Each row counts treatments, applies the rewards to a fresh record and compares stock, flag and
// best score. A flag is set wherever the stock ends above 0, even if nothing of that kind was
// produced now, as with the old stock of 7.
TEST_F(TreatmentFactoryTest, RewardsFillTheStocksAndKeepTheBest) {
    struct Case {
        const char* what;
        float score, factor;
        uint32_t produced[3];
        uint32_t stocks[3];
        int result;
        float storedBest;
        uint32_t wantStocks[3];
        int32_t wantFlags[3];
        float wantBest;
    };
    // In the second row 98 + 5 = 103 is cut to 99. The third row's score of 2 does not replace the
    // best of 3, while the fourth row's 4 does. With result 1 a score of 4 is not stored, although
    // the slot is still at -1.
    const Case cases[] = {
        {"half factor, one chocolate", 1, 0.5f, {1, 0, 0}, {0, 0, 0}, 5, -1, {1, 0, 0}, {1, 0, 0}, 1.0f},
        {"98 + 5 caps at 99", 5, 1, {0, 5, 0}, {0, 98, 0}, 5, -1, {0, 99, 0}, {0, 1, 0}, 5.0f},
        {"old stock flags again", 2, 1, {2, 0, 0}, {0, 0, 7}, 5, 3.0f, {2, 0, 7}, {1, 0, 1}, 3.0f},
        {"expert stores a higher best", 4, 1, {4, 0, 0}, {0, 0, 0}, 6, 3.0f, {4, 0, 0}, {1, 0, 0}, 4.0f},
        {"failure keeps the best", 4, 1, {0, 0, 0}, {0, 0, 0}, 1, -1, {0, 0, 0}, {0, 0, 0}, -1.0f},
        {"nothing: result 1, nothing stored", 0, 1, {0, 0, 0}, {0, 0, 0}, 1, -1, {0, 0, 0}, {0, 0, 0}, -1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestFactory game;
        game.score = c.score;
        game.SetScoreFactor(c.factor);
        for (int t = 0; t < 3; ++t)
            for (uint32_t i = 0; i < c.produced[t]; ++i) game.CountTreatment(t);
        Record record;
        for (int t = 0; t < 3; ++t) record.SetStock(t, c.stocks[t]);
        record.SetBest(2, c.storedBest);
        // A value no row uses, so the check below fails if the old best is not written here.
        float best = 123.0f;
        game.ApplyRewardsToRecord(c.result, &best, record.bytes, 2);
        EXPECT_EQ(best, c.storedBest) << "the old best is answered";
        EXPECT_EQ(record.Best(2), c.wantBest);
        EXPECT_EQ(record.Best(0), -1.0f) << "other minigames' slots";
        EXPECT_EQ(record.Best(1), -1.0f);
        for (int t = 0; t < 3; ++t) {
            EXPECT_EQ(record.Stock(t), c.wantStocks[t]) << t;
            EXPECT_EQ(record.Flag(t), c.wantFlags[t]) << t;
        }
    }

    // A factory missing from the list of minigames keeps every best score.
    TestFactory game;
    // High enough to replace the -1 in a slot, so only the refused index can keep it out.
    game.score = 9;
    game.CountTreatment(0);
    Record record;
    float best = 0.0f;
    ClearCapturedLog();
    // Only the best score depends on the index; the chocolate still reaches the stock.
    game.ApplyRewardsToRecord(5, &best, record.bytes, 1000);
    for (int i = 0; i < Game::kBestScoreSlots; ++i) EXPECT_EQ(record.Best(i), -1.0f);
    EXPECT_EQ(record.Stock(0), 1u);
    EXPECT_TRUE(LogHas("ERROR: treatment factory: minigame index 1000 is not among the minigames; best not stored"));
}

// The corners are truncated to whole numbers, 10.7 to 10 and 200.9 to 200, and so are the points.
// Then x1 and y1 belong to the area and x2 and y2 do not: 199.9 becomes 199 and is inside, 200 is
// outside, and 9.5 becomes 9 and falls short of 10.
TEST_F(TreatmentFactoryTest, PieceAreaLeavesOutItsFarEdges) {
    TestFactory game;
    game.Start();
    EXPECT_FALSE(game.GetPieceArea().Contains(0, 0)) << "no table: an empty area";

    ASSERT_EQ(script->DoLuaString("piecearea = {x1 = 10.7, y1 = 600, x2 = 200.9, y2 = 700}"), 0);
    // The table is read by Start, so setting the global alone would leave the area empty.
    game.Start();
    const auto& area = game.GetPieceArea();
    EXPECT_EQ(area.x1, 10);
    EXPECT_EQ(area.x2, 200);
    EXPECT_TRUE(area.Contains(10, 600));
    EXPECT_TRUE(area.Contains(199.9f, 699.5f)) << "points are truncated first";
    EXPECT_FALSE(area.Contains(200, 650));
    EXPECT_FALSE(area.Contains(100, 700));
    EXPECT_FALSE(area.Contains(9.5f, 650));
    // Removes the global so that a later Start on this script finds no table.
    ASSERT_EQ(script->DoLuaString("piecearea = nil"), 0);
}

TEST_F(TreatmentFactoryTest, ScriptFunctionsReachTheLatestActivityUntilItIsGone) {
    const char* level =
        "CreateIngredientGenerator{ingredientType = 1, working = true}\n"
        "CreateHole{position = {x = 500, y = 600}, shapePoints = {{{-50, -10}, {50, -10}, {50, 10}, {-50, 10}}}}\n"
        "SetTutorialShadowTexture('shadow')\n";
    {
        // Both live in this block. The one made last receives the script calls, and after the
        // block neither is left to receive them.
        TestFactory first;
        TestFactory second;
        ASSERT_EQ(script->DoLuaString(level), 0);
        EXPECT_TRUE(first.GetIngredientGenerators().empty());
        ASSERT_EQ(second.GetIngredientGenerators().size(), 1u);
        EXPECT_EQ(second.GetHoles().size(), 1u);
        EXPECT_NE(second.GetWorld(), nullptr) << "the first call makes the world";

        // The generator was created working, so it is switched off first to give the switch by
        // ingredient type something to do.
        second.SwitchOffGenerators();
        second.SwitchOnGeneratorFor(1);
        EXPECT_TRUE(second.GetIngredientGenerators()[0]->IsWorking());
    }
    // A status other than 0 means the script call failed.
    EXPECT_NE(script->DoLuaString(level), 0) << "a deleted activity's functions do nothing";
}

TEST_F(TreatmentFactoryTest, ClearingAndResettingTheField) {
    TestFactory game;
    auto world = Lua("{lowerBound = {x = -200, y = -200}, upperBound = {x = 1224, y = 968}, gravity = {x = 0, y = -10}}");
    game.CreateWorld(world.get());
    auto generator = Lua("{ingredientType = 0, working = true, maxDropNum = 3, uTimeBetweenCreation = 10,"
                         " position = {x = 300, y = 100}}");
    game.CreateIngredientGenerator(generator.get());
    // Enough frames for at least one ingredient to drop, which the assertion below makes sure of;
    // the later loops would prove nothing on an empty list.
    Frames(game, 20);
    IngredientGenerator* g = game.GetIngredientGenerators()[0];
    ASSERT_FALSE(g->GetDropped().empty());
    game.CountTreatment(2);
    // Set by hand so that Reset has a count to bring back to 0.
    game.GetContacts().count = 7;

    // Clearing stops the generator and makes the dropped ingredients inactive, but they stay in
    // its list and can still be reached.
    game.ClearField();
    EXPECT_FALSE(g->IsWorking());
    for (Ingredient* ingredient : g->GetDropped()) EXPECT_TRUE(ingredient && ingredient->IsInactive());
    EXPECT_EQ(game.GetBasketsFilled(), 1) << "the counts stay";
    // Switched on again, so that finding it off later is the work of Reset and not of ClearField.
    g->SetWorking(true);

    // The generator itself survives, so g stays usable. Its ingredients do not, and their entries
    // must be null instead of pointing at deleted objects.
    game.Reset();
    game.Flush();
    EXPECT_EQ(game.GetBasketsFilled(), 0);
    EXPECT_EQ(game.GetContacts().count, 0);
    EXPECT_FALSE(g->IsWorking());
    for (Ingredient* ingredient : g->GetDropped()) EXPECT_EQ(ingredient, nullptr);
    EXPECT_EQ(game.GetWorld()->GetBodyCount(), 0) << "the ingredients' bodies are gone";
}

TEST_F(TreatmentFactoryTest, AFilledHoleSendsItsTutorialEventsOnce) {
    TestFactory game;
    game.tutorial = true;
    auto hole = Lua("{position = {x = 500, y = 600}, shapePoints = {{{-50, -10}, {50, -10}, {50, 10}, {-50, 10}}}}");
    game.CreateHole(hole.get());
    ASSERT_EQ(game.GetHoles().size(), 1u);
    // 25 pieces are not enough. Both events come, in this order and once each, by the thirtieth.
    for (int i = 0; i < 25; ++i) game.GetHoles()[0]->CountSwallowed();
    EXPECT_TRUE(game.events.empty());
    for (int i = 0; i < 5; ++i) game.GetHoles()[0]->CountSwallowed();
    EXPECT_EQ(game.events, (std::vector<int>{65, 66}));

    TestFactory play;
    play.CreateHole(hole.get());
    for (int i = 0; i < 30; ++i) play.GetHoles()[0]->CountSwallowed();
    EXPECT_TRUE(play.events.empty()) << "no tutorial, no tutorial events";
}

class TreatmentFactorySoundTest : public soundtest::VirtualSoundTest {};

TEST_F(TreatmentFactorySoundTest, FansHumFromThePlayStartUntilTheRewards) {
    TestFactory game;
    // 4410 samples at 44100 per second last 100 ms.
    game.sound = TSound::Get(PatName(4410, 44100, 1), true, 0);
    ASSERT_TRUE(game.sound);
    game.OnPlayStart();
    EXPECT_NE(game.GetWorld(), nullptr) << "the world, when no script made it";
    ASSERT_EQ(game.asked.size(), 1u);
    EXPECT_EQ(game.asked[0], TString("audio/sfx/treatmentfactory/factory_ventilators.ogg"));
    // Counts the instances that have a stream which is not paused. A paused one stays in the list,
    // which is how the end of the test tells pausing from stopping.
    auto playing = [&] {
        int n = 0;
        for (const auto& instance : game.sound->GetData()->instances)
            if (instance->GetStream() && !instance->GetStream()->IsPaused()) ++n;
        return n;
    };
    // Twice the length of the sample, so a sound that did not loop would have ended.
    Run(200);
    EXPECT_EQ(playing(), 1) << "looped: still playing past its 100 ms";
    // Best score and record are null here; the fans must be paused all the same.
    game.ApplyRewards(5, nullptr, nullptr, 2);
    EXPECT_EQ(playing(), 0);
    EXPECT_FALSE(game.sound->GetData()->instances.empty()) << "paused, not stopped";
}
