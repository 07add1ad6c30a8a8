// The sandalwood garden activity: registration, configuration, the spawn
// queue's weights, spawning, catching, scoring, rewards and the statistics.

#include "game/minigames/sandalwood/Sandalwood.h"

#include <algorithm>
#include <cstring>

#include "game/core/activities/ActivityFactory.h"
#include "game/core/activities/ScoreCounter.h"
#include "game/core/display/DisplayMode.h"
#include "game/core/scripting/ScriptConstructorRegistry.h"
#include "gui/TWindow.h"
#include "tests/game/minigames/sandalwood/SandalwoodTestSupport.h"

using namespace sandalwoodtest;

namespace {

// The queue twelve draws give over these cell weights (cell = kind x 2 +
// variant), drawn from a copy of the generator.
std::vector<ProductPick> ExpectedQueue(MersenneTwister copy, const float (&weights)[12]) {
    // Entry i is the sum of weights 0 to i, built in float and in cell order. Adding in another
    // order could round differently and move a draw that lies near a boundary.
    float sums[12];
    float running = 0;
    for (int i = 0; i < 12; ++i) sums[i] = running += weights[i];
    std::vector<ProductPick> queue;
    for (int draw = 0; draw < 12; ++draw) {
        const float r = TestGarden::Uniform(copy);
        // The first cell whose running sum is above the draw wins. If none is, the draw adds
        // nothing, so the queue can be shorter than twelve.
        for (int cell = 0; cell < 12; ++cell)
            if (sums[cell] > r) {
                // Cell 5, for example, is kind 2, variant 1. Cells 6 to 11 are kinds 3 to 5.
                queue.push_back(ProductPick{cell / 2, cell % 2});
                break;
            }
    }
    return queue;
}

void ExpectQueue(const std::vector<ProductPick>& got, const std::vector<ProductPick>& want) {
    // Equal sizes make the indexing below valid. A failure here leaves only this helper, and the
    // calling test goes on.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_TRUE(got[i] == want[i]) << i << ": " << got[i].kind << "/" << got[i].variant << " want "
                                       << want[i].kind << "/" << want[i].variant;
}

}  // namespace

TEST_F(SandalwoodTest, RegisteredByNameWithItsScriptConstructors) {
    // The factory hands out a base pointer that the test owns. GameCast then checks the class
    // before the garden's own methods are used.
    std::unique_ptr<QVR::Core::BaseActivity> made(QVR::Core::ActivityFactory::Instance().Create("Sandalwood"));
    ASSERT_NE(made, nullptr);
    auto* garden = QVR::Core::GameCast<Sandalwood>(made.get());
    ASSERT_NE(garden, nullptr);
    EXPECT_STREQ(garden->GetClassName(), "Sandalwood");
    EXPECT_TRUE(garden->IsA(QVR::Core::BaseMiniGame::ClassId()));
    EXPECT_STREQ(garden->GetStatsScript().CStr(), "wndsandalwoodstats.lua");
    EXPECT_STREQ(garden->GetStatsTitle().CStr(), "sandalwood_stats_title");
    // 5 is the result a garden holds from the start, and the rewards test below treats it as a
    // success.
    EXPECT_EQ(garden->GetResult(), 5);
    EXPECT_EQ(garden->GetRewardPerCombo(), 1u);
    const auto& constructors = QVR::Core::ScriptConstructorRegistry::Instance().GetEntries();
    EXPECT_EQ(constructors.count("GardenerVeza"), 1u);
    EXPECT_EQ(constructors.count("Mentor"), 1u);

    // The newest garden answers "SetRewardPerCombo".
    Gui("SetRewardPerCombo(7)");
    // The script function takes no garden. It reaches the one made last, so the value of 1 seen
    // above becomes 7.
    EXPECT_EQ(garden->GetRewardPerCombo(), 7u);
    // Without a game object no constructor has a garden to build into.
    GardenerVeza::Create(nullptr);
    Mentor::Create(nullptr);
    // Both constructors must return quietly and attach nothing to the newest garden either,
    // although one exists.
    EXPECT_EQ(garden->GetGardener(), nullptr);
    EXPECT_EQ(garden->GetMentor(), nullptr);
}

TEST_F(SandalwoodTest, ProductTextureNames) {
    // Prefix and suffix bring their underscore only when they are not empty. An unknown kind
    // leaves its word out but keeps the variant's letter, giving "_a", while an unknown variant
    // drops letter and underscore together, giving "command_fruit".
    const struct {
        int kind, variant;
        const char *prefix, *suffix, *name;
    } cases[] = {
        {0, 0, "", "", "level/sandalwood/texture/fruit_a"},
        {1, 1, "", "", "level/sandalwood/texture/leaf_b"},
        {2, 0, "command", "", "level/sandalwood/texture/command_flower_a"},
        {2, 1, "command", "dark", "level/sandalwood/texture/command_flower_b_dark"},
        {3, 0, "", "", "level/sandalwood/texture/_a"},
        {0, 2, "command", "", "level/sandalwood/texture/command_fruit"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(Sandalwood::BuildProductTextureName(c.kind, c.variant, c.prefix, c.suffix).CStr(), c.name);
}

TEST_F(SandalwoodTest, ReadConfigTakesTheSixGlobalsWithZerosForMissingKeys) {
    TestGarden game;
    // Read with none of the tables defined, so everything checked here is still zero.
    game.ReadConfig();
    EXPECT_EQ(game.GetCreationIntervalMax(), 0);
    EXPECT_EQ(TreeProduct::Acceleration, TVec3());

    // The gaps are deliberate: no z in Acceleration, only y in the fruits' minimum, no minimum for
    // the flowers and no min for the leaves' increment. A missing key reads 0, whereas a missing
    // table leaves its field untouched.
    Gui("CreationInterval = { max = 1200.9, min = 600 } "
        "Probabilities = { commandProbability = 0.25 } "
        "Acceleration = { x = 1, y = 60 } "
        "Fruits = { MaxVelocity = { x = 0, y = 160, z = 3 }, MinVelocity = { y = 110 } } "
        "Flowers = { MaxVelocity = { x = 50, y = 110 } } "
        "Leaves = { MaxAmplitude = { x = 160, y = 30 }, MinAmplitude = { x = 80, y = 20 }, "
        "  AngleRotation = { max = 40, min = 20 }, AngleIncrement = { max = 3 } }");
    game.ReadConfig();
    // 1200.9 is cut off, not rounded up to 1201.
    EXPECT_EQ(game.GetCreationIntervalMax(), 1200);
    EXPECT_EQ(game.GetCreationIntervalMin(), 600);
    EXPECT_EQ(game.GetCommandProbability(), 0.25f);
    EXPECT_EQ(TreeProduct::Acceleration, TVec3(1, 60, 0));
    EXPECT_EQ(game.GetFruitMaxVelocity(), TVec3(0, 160, 3));
    EXPECT_EQ(game.GetFruitMinVelocity(), TVec3(0, 110, 0));
    EXPECT_EQ(game.GetFlowerMaxVelocity(), TVec3(50, 110, 0));
    EXPECT_EQ(game.GetFlowerMinVelocity(), TVec3()) << "a missing sub-table leaves the field";
    EXPECT_EQ(game.GetLeafMaxAmplitude(), TVec3(160, 30, 0));
    EXPECT_EQ(game.GetLeafMinAmplitude(), TVec3(80, 20, 0));
    EXPECT_EQ(game.GetLeafRotationMax(), 40.0f);
    EXPECT_EQ(game.GetLeafRotationMin(), 20.0f);
    EXPECT_EQ(game.GetLeafIncrementMax(), 3.0f);
    EXPECT_EQ(game.GetLeafIncrementMin(), 0.0f);

    // A table that went missing leaves its fields as they were; a missing
    // max reads 0, below the min, and is taken as the min.
    Gui("Fruits = nil CreationInterval = { min = 5 }");
    game.ReadConfig();
    EXPECT_EQ(game.GetFruitMaxVelocity(), TVec3(0, 160, 3));
    // The table is present but its max is not, so max reads 0 instead of keeping 1200, and is then
    // raised to the min of 5.
    EXPECT_EQ(game.GetCreationIntervalMax(), 5);
    EXPECT_EQ(game.GetCreationIntervalMin(), 5);
}

TEST_F(SandalwoodTest, RefillWeighsTheMentorsRow) {
    Gui("Probabilities = { commandProbability = 0.3 }");
    TestGarden game;
    game.ReadConfig();

    // Two equal commands: the probability counts twice, the cell once.
    MentorWithRow(game, {{0, 1}, {0, 1}});
    float weights[12];
    // Two commands at 0.3 take 0.6, and the 0.4 left is shared by the 11 cells that are not
    // commanded, about 0.036 each.
    std::fill(std::begin(weights), std::end(weights), (1.0f - 0.6f) / 11.0f);
    // Kind 0, variant 1 is cell 1. It gets 0.3 once for both commands, so all the cells add up to
    // 0.3 + 0.4 = 0.7.
    weights[1] = 0.3f;
    // Copied right before the refill, so both start from the same generator state. The second half
    // copies again because this refill has moved the generator on.
    MersenneTwister copy = game.random;
    game.RefillSpawnQueue();
    ExpectQueue(game.GetSpawnQueue(), ExpectedQueue(copy, weights));
    // The cells sum to 0.7 only: the draws above it add nothing.
    EXPECT_LT(game.GetSpawnQueue().size(), 12u);

    // Probability 0: the commanded cells stay 0 and get 1 / free as well.
    Gui("Probabilities = { commandProbability = 0 }");
    game.ReadConfig();
    game.GetMentor()->SetCommands({{2, 0}, {1, 1}});
    // Two different commands leave ten free cells at 1 / 10 each. The commanded cells 4 and 3 get
    // the same share, so the twelve add up to 1.2 and no draw can miss.
    std::fill(std::begin(weights), std::end(weights), 1.0f / 10.0f);
    copy = game.random;
    game.RefillSpawnQueue();
    ExpectQueue(game.GetSpawnQueue(), ExpectedQueue(copy, weights));
    // The running sums pass 1 at the tenth cell: no picks of kind 5.
    for (const ProductPick& pick : game.GetSpawnQueue()) EXPECT_LT(pick.kind, 5);
}

TEST_F(SandalwoodTest, ARefillWhoseDrawsAllMissSpawnsNothing) {
    // Four commands of the last product cell at 0.5: every other cell weighs
    // -1/11, so the running sums never pass 0.0455 and most draws miss.
    Gui("Probabilities = { commandProbability = 0.5 } CreationInterval = { max = 0, min = 0 }");
    int checked = 0;
    // Whether all twelve draws miss depends on the seed, so seeds are tried until three such
    // gardens have been found.
    for (uint32_t seed = 1; seed < 400 && checked < 3; ++seed) {
        TestGarden game(seed);
        game.ReadConfig();
        // Four times 0.5 claims 2.0, and (1 - 2) / 11 is the negative weight. The sums sink to
        // -5/11 over the first five cells, jump to 0.5 - 5/11 = 0.0455 at cell 5 and sink again,
        // so only a draw below that picks anything.
        MentorWithRow(game, {{2, 1}, {2, 1}, {2, 1}, {2, 1}});
        // The spawn draws its delay and place, then refills with twelve.
        MersenneTwister probe = game.random;
        // These two draws are thrown away to bring the probe to the point where the refill begins.
        TestGarden::Uniform(probe);
        TestGarden::Uniform(probe);
        bool allMiss = true;
        // Once one draw hits, the probe stops drawing. That does no harm, since the seed is
        // skipped and the probe is rebuilt for the next one.
        for (int i = 0; i < 12; ++i) allMiss = allMiss && TestGarden::Uniform(probe) >= 0.0455f;
        if (!allMiss) continue;
        ++checked;
        timer.Advance(5);
        game.SpawnProduct();
        EXPECT_TRUE(game.GetProducts().empty()) << seed;
        // With no pick to take, the spawn must end without touching the empty queue and without
        // making a product.
        EXPECT_TRUE(game.GetSpawnQueue().empty()) << seed;
        EXPECT_TRUE(game.GetMainLayer()->GetChildCount() == 1u) << "only the mentor";
    }
    // Without this check the test would pass even if no seed had met the condition.
    EXPECT_EQ(checked, 3) << "seeds whose twelve draws all miss";
}

TEST_F(SandalwoodTest, SpawnDelayAndPlace) {
    Gui("CreationInterval = { max = 900, min = 300 }");
    TestGarden game(11);
    game.ReadConfig();
    const int w = QVR::Core::DisplayMode::Instance().GetWidth();
    // Nothing before the delay has passed (0 ms: not greater than 0).
    game.GetSpawnClock().Stop();
    // Restarting the clock puts the elapsed time at 0, so whatever passed during set-up cannot
    // trigger a spawn.
    game.GetSpawnClock().Start();
    game.SpawnProduct();
    EXPECT_TRUE(game.GetProducts().empty());
    EXPECT_TRUE(game.GetSpawnQueue().empty());

    int spawned = 0;
    for (int i = 0; i < 200; ++i) {
        // One millisecond more than the delay, since the elapsed time must be greater than the
        // delay and not just equal to it.
        timer.Advance(game.GetNextSpawnDelay() + 1);
        MersenneTwister copy = game.random;
        const size_t queued = game.GetSpawnQueue().size();
        const size_t before = game.GetProducts().size();
        game.SpawnProduct();
        const float r1 = TestGarden::Uniform(copy);
        // The first draw of a spawn sets the next delay: 300 plus the whole part of 600 times the
        // draw. A draw of 0.5 gives 600 ms.
        EXPECT_EQ(game.GetNextSpawnDelay(), 300u + static_cast<uint32_t>(600.0f * r1));
        // There is no mentor, so a refill brings all twelve picks. It happens only when the queue
        // is empty, and the same call uses one pick, leaving 11.
        const size_t used = queued == 0 ? 11 : queued - 1;
        EXPECT_EQ(game.GetSpawnQueue().size(), used) << "one pick used";
        // A pick of kind 3 or above leaves the list as it was, and back() would then be an earlier
        // product.
        if (game.GetProducts().size() > before) {
            ++spawned;
            const float x = game.GetProducts().back()->GetPosition().x;
            // Products appear within the middle 80 percent of the screen's width.
            EXPECT_GE(x, w * 0.1f);
            EXPECT_LE(x, w * 0.9f);
        }
    }
    // Kinds 3 to 5 take half the picks and spawn nothing.
    EXPECT_GT(spawned, 60);
    EXPECT_LT(spawned, 140);

    // max = min: a fixed delay.
    Gui("CreationInterval = { max = 450, min = 450 }");
    game.ReadConfig();
    for (int i = 0; i < 5; ++i) {
        timer.Advance(game.GetNextSpawnDelay() + 1);
        game.SpawnProduct();
        // The span is 0, so the draw no longer matters and the delay is the min itself.
        EXPECT_EQ(game.GetNextSpawnDelay(), 450u);
    }
}

// A creation interval the spawner cannot draw from is mended and logged, so
// products keep falling all round.
TEST_F(SandalwoodTest, ABrokenCreationIntervalIsMendedAndLogged) {
    struct Case {
        const char* table;
        int32_t max, min;
        const char* logged;
    };
    // The min is mended first and the max is then measured against the result. In the last case -7
    // becomes 0, and so the message says that -5 is below the min 0.
    const Case cases[] = {
        {"{ max = 300, min = 900 }", 900, 900, "ERROR: Sandalwood: CreationInterval max 300 is below the min 900"},
        {"{ max = 500, min = -100 }", 500, 0, "ERROR: Sandalwood: CreationInterval min -100 is below 0"},
        {"{ max = -5, min = -7 }", 0, 0, "ERROR: Sandalwood: CreationInterval max -5 is below the min 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        // The log is emptied for each case, so that a message from the one before cannot satisfy
        // the search.
        ClearCapturedLog();
        Gui(std::string("CreationInterval = ") + c.table);
        TestGarden game(5);
        game.ReadConfig();
        EXPECT_EQ(game.GetCreationIntervalMax(), c.max);
        EXPECT_EQ(game.GetCreationIntervalMin(), c.min);
        EXPECT_NE(LogText().find(c.logged), std::string::npos) << LogText();
        // The delays that follow have to come from the mended bounds. Each advance passes the
        // current delay, so every round really draws a new one.
        for (int i = 0; i < 50; ++i) {
            timer.Advance(game.GetNextSpawnDelay() + 1);
            game.SpawnProduct();
            EXPECT_GE(game.GetNextSpawnDelay(), static_cast<uint32_t>(c.min));
            EXPECT_LE(game.GetNextSpawnDelay(), static_cast<uint32_t>(c.max));
        }
    }
    // A sound interval says nothing.
    ClearCapturedLog();
    Gui("CreationInterval = { max = 900, min = 300 }");
    TestGarden game;
    game.ReadConfig();
    EXPECT_EQ(LogText().find("CreationInterval"), std::string::npos) << LogText();
}

TEST_F(SandalwoodTest, KindsThreeToFiveUseTheirPickAndSpawnNothing) {
    TestGarden game;
    Gui("Fruits = { MaxVelocity = { y = 100 }, MinVelocity = { y = 50 } }");
    game.ReadConfig();
    // One garden goes through all six kinds, so the list keeps the products of kinds 0 to 2 and is
    // compared with its size before each spawn.
    for (int kind = 0; kind < 6; ++kind) {
        game.SetSpawnQueue({ProductPick{kind, 1}});
        timer.Advance(game.GetNextSpawnDelay() + 1);
        const size_t before = game.GetProducts().size();
        MersenneTwister copy = game.random;
        game.SpawnProduct();
        // The pick is used up for every kind. If kinds 3 to 5 stayed in the queue, they would
        // block it for good.
        EXPECT_TRUE(game.GetSpawnQueue().empty()) << kind;
        if (kind > 2) {
            EXPECT_EQ(game.GetProducts().size(), before) << kind;
            continue;
        }
        ASSERT_EQ(game.GetProducts().size(), before + 1) << kind;
        TreeProduct* product = game.GetProducts().back();
        EXPECT_EQ(product->GetKind(), kind);
        EXPECT_EQ(product->GetVariant(), 1);
        EXPECT_EQ(product->GetParent(), game.GetMainLayer());
        if (kind == 0) {
            // A fruit's speed is the fourth draw of the spawn, after the delay, the place and one
            // 53-bit real. The copy has to make the same calls in the same order to arrive at it.
            TestGarden::Uniform(copy);
            TestGarden::Uniform(copy);
            copy.RandomReal53();
            const float r3 = TestGarden::Uniform(copy);
            // The y speed is 50 + (100 - 50) times the draw, so a draw of 0.5 gives 75. The x and
            // z speeds were not configured and stay 0.
            EXPECT_EQ(product->GetVelocity(), TVec3(0, 50 + 50 * r3, 0));
        }
    }
}

TEST_F(SandalwoodTest, OneCatchAFrameFrontFirst) {
    TestGarden game;
    // The gardener brings the basket, and without one CheckCatches has nothing to compare the
    // products with.
    new GardenerVeza(&game);
    // The row asks for all three products, so each catch shows as one more tick.
    Mentor* mentor = MentorWithRow(game, {{0, 0}, {1, 0}, {2, 0}});
    ASSERT_NE(game.GetBasket(), nullptr);
    // Three products spawned in this order: a fruit, a leaf, a flower.
    for (int kind = 0; kind < 3; ++kind) {
        game.SetSpawnQueue({ProductPick{kind, 0}});
        timer.Advance(game.GetNextSpawnDelay() + 1);
        game.SpawnProduct();
    }
    ASSERT_EQ(game.GetProducts().size(), 3u);
    TreeProduct* fruit = game.GetProducts()[0];
    TreeProduct* leaf = game.GetProducts()[1];
    TreeProduct* flower = game.GetProducts()[2];
    // The flower and the fruit over the basket, the leaf far from it.
    const TVec3 basket = game.GetBasket()->GetWorldTransform().matrix[2];
    flower->SetPosition(TVec3(basket.x + 4, basket.y, 1));
    fruit->SetPosition(TVec3(basket.x, basket.y, 1));
    leaf->SetPosition(TVec3(basket.x + 400, 100, 1));

    game.CheckCatches();
    // Both products touch the basket, and the order of spawning decides: the fruit came first. The
    // flower waits for the next call.
    EXPECT_EQ(game.GetProducts(), (std::vector<TreeProduct*>{leaf, flower})) << "the front one first";
    EXPECT_TRUE(game.IsQueuedForRemoval(fruit));
    EXPECT_EQ(game.GetBasket()->GetIcons().size(), 1u);
    EXPECT_EQ(mentor->GetDone().size(), 1u) << "the mentor judged it";
    game.CheckCatches();
    EXPECT_EQ(game.GetProducts(), std::vector<TreeProduct*>{leaf});
    EXPECT_TRUE(game.IsQueuedForRemoval(flower));
    EXPECT_EQ(mentor->GetDone().size(), 2u);
    game.CheckCatches();
    EXPECT_EQ(game.GetProducts(), std::vector<TreeProduct*>{leaf});
    // Far from the basket, the leaf is still in the list after three calls, and the third call
    // takes nothing.
    EXPECT_FALSE(game.IsQueuedForRemoval(leaf));
}

TEST_F(SandalwoodTest, ACompletedRowPaysUpToFifty) {
    TestGarden game;
    game.SetRewardPerCombo(5);
    const struct {
        float before, after;
    } cases[] = {{0, 5}, {44, 49}, {48, 50}, {50, 50}, {47.5f, 50}};
    for (const auto& c : cases) {
        game.GetScoreCounter().SetScore(c.before);
        game.PayCombo();
        EXPECT_EQ(game.GetScoreCounter().GetScore(), c.after) << c.before;
        // The shown number runs towards its target, which must be the limited score and not 53.
        EXPECT_EQ(game.GetDisplayTarget(), c.after) << "the HUD eases to the clamped score";
    }
}

TEST_F(SandalwoodTest, RewardsGoIntoIncenseCappedAtFiftyAndAreSaved) {
    TestGarden game;
    const struct {
        float score;
        int32_t stock, expected;
    } cases[] = {{5, 0, 5}, {12.9f, 3, 15}, {20, 45, 50}, {0, 60, 50}, {50, 0, 50}, {1, -1, 50}};
    for (const auto& c : cases) {
        GameUserData record;
        record.incenseStock = c.stock;
        game.GetScoreCounter().SetScore(c.score);
        float best = 0;
        // The arguments are the result, the best score handed back, the record to change and the
        // minigame's index.
        game.ApplyRewardsToRecord(5, best, record, 1);
        EXPECT_EQ(record.incenseStock, c.expected) << c.score << " + " << c.stock;
    }
    // The best: replaced only by a higher score of a success, the old one
    // handed back.
    const struct {
        float stored, score;
        int result;
        float expected;
    } bests[] = {{12, 12, 5, 12}, {12, 13, 5, 13}, {12, 13, 6, 13}, {12, 20, 1, 12}, {-1, 3, 5, 3}};
    for (const auto& b : bests) {
        GameUserData record;
        record.minigameBestScore[2] = b.stored;
        game.GetScoreCounter().SetScore(b.score);
        float best = 0;
        game.ApplyRewardsToRecord(b.result, best, record, 2);
        // The caller gets the best as it was before this round, also when a new one has just been
        // stored.
        EXPECT_EQ(best, b.stored);
        EXPECT_EQ(record.minigameBestScore[2], b.expected) << b.stored << " " << b.score << " " << b.result;
    }
    // Not among the first three minigames: no best, the incense still.
    GameUserData record;
    float best = 0;
    game.GetScoreCounter().SetScore(4);
    game.ApplyRewardsToRecord(5, best, record, 1000);
    // An index without a place in the record must not be used on the array. The best is reported
    // as -1, and the log names the index.
    EXPECT_EQ(best, -1.0f);
    EXPECT_EQ(record.incenseStock, 4);
    EXPECT_NE(LogText().find("1000"), std::string::npos);

    // The whole step stores "userdata".
    game.record.incenseStock = 48;
    game.minigameIndex = 0;
    game.GetScoreCounter().SetScore(7);
    // Loads the garden's record, applies the rewards and stores it once: 48 + 7 is capped at 50,
    // and the fresh record's best of -1 is replaced by 7.
    game.ApplyRewards(5, &best);
    EXPECT_EQ(best, -1.0f);
    ASSERT_EQ(game.savedRecords.size(), 1u);
    EXPECT_EQ(game.savedRecords[0].incenseStock, 50);
    EXPECT_EQ(game.savedRecords[0].minigameBestScore[0], 7.0f);
}

TEST_F(SandalwoodTest, StatsTextMarkup) {
    TestGarden game;
    Mentor* mentor = MentorWithRow(game, {{0, 0}});
    // Two wrong catches: one mistake.
    Catch(*mentor, MakeProduct(game, 1, 1));
    // The second wrong catch makes the mistake, even with nothing ticked that could be taken back.
    Catch(*mentor, MakeProduct(game, 1, 1));
    game.AddCorrectCatch();
    game.AddCorrectCatch();
    game.AddCorrectCatch();
    // The points are shown as whole numbers with the fraction cut off, so 17.8 reads 17.
    game.GetScoreCounter().SetScore(17.8f);
    EXPECT_STREQ(game.GetStatsText().CStr(),
                 "<outline color='000000' size='0'>level_stats</outline>"
                 "<br><outline color='000000' size='0'>correct_catches  3</outline>"
                 "<br><outline color='000000' size='0'>mistakes  1</outline>"
                 "<br><outline color='000000' size='0'>points  17</outline>");
}

TEST_F(SandalwoodTest, WithoutGardenerBasketOrMentorEachIsSkippedWithOneLogLine) {
    TestGarden game;
    // The calls that need a missing object come more than once, to show that the first one logs
    // and the later ones keep quiet.
    game.OnMouseMove(TPoint{10, 10});
    game.OnMouseMove(TPoint{20, 10});
    game.CheckCatches();
    game.CheckCatches();
    game.RefillSpawnQueue();
    EXPECT_EQ(game.GetSpawnQueue().size(), 12u) << "every cell weighs 1/12";
    game.Reset();
    // At the end of time CheckEnd would give the gardener her last step. Here it has to manage
    // without her.
    game.SetSecondsLeft(0);
    EXPECT_FALSE(game.CheckEnd());
    float best = 0;
    game.ApplyRewards(5, &best);
    // Read once after all the calls, so the counts cover the whole sequence.
    const std::string log = LogText();
    auto count = [&log](const char* text) {
        size_t n = 0;
        // Searches again from one character after each hit, so every occurrence is counted.
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count("no GardenerVeza"), 1u) << log;
    EXPECT_EQ(count("no basket"), 1u) << log;
    EXPECT_EQ(count("no Mentor"), 1u) << log;
}

TEST_F(SandalwoodTest, ResetEmptiesTheGardenAndDrawsANewRow) {
    TestGarden game;
    auto* gardener = new GardenerVeza(&game);
    Mentor* mentor = MakeMentor(game, 3, 2);
    for (int i = 0; i < 3; ++i) {
        // Two picks for one spawn, so the queue still holds one when Reset comes and there is
        // something to empty.
        game.SetSpawnQueue({ProductPick{0, 0}, ProductPick{1, 1}});
        timer.Advance(game.GetNextSpawnDelay() + 1);
        game.SpawnProduct();
    }
    ASSERT_EQ(game.GetProducts().size(), 3u);
    // A copy, because Reset clears the garden's own list and the pointers are needed afterwards to
    // ask about their removal.
    const std::vector<TreeProduct*> products = game.GetProducts();
    game.OnMouseMove(TPoint{700, 0});
    gardener->Update();
    // Brings the garden into the state after time has run out, which Reset must also take back for
    // a new round.
    game.SetSecondsLeft(0);
    game.CheckEnd();
    EXPECT_TRUE(game.IsTimeOutSeen());

    game.Reset();
    EXPECT_TRUE(game.GetProducts().empty());
    EXPECT_TRUE(game.GetSpawnQueue().empty());
    for (TreeProduct* p : products) EXPECT_TRUE(game.IsQueuedForRemoval(p));
    EXPECT_EQ(gardener->GetPosition().x, 400.0f);
    // The target has to return as well. If it stayed at 700, her next update would send her off
    // again.
    EXPECT_EQ(gardener->GetTarget().x, 400.0f);
    EXPECT_FALSE(game.IsTimeOutSeen());
    // Max 3 and min 2 allow rows of 2 only, so the size is certain although the row is newly
    // drawn.
    EXPECT_EQ(mentor->GetRow().size(), 2u);
    EXPECT_TRUE(mentor->GetDone().empty());
}
