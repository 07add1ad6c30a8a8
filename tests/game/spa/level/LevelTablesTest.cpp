/*
 * Checks how Lua tables become level settings, green thresholds, walking speeds and station
 * offsets, and how entry nodes are drawn at random. Most tests build a table from a line of Lua,
 * hand it to one of the Read functions and compare the struct or the kind tables it fills. Level
 * keys are read before sublevel keys into the same LevelSettings, so a sublevel can override the
 * duration or leave it alone. The random tests use fixed seeds, which makes their sequences
 * repeatable.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "base/MersenneTwister.h"
#include "game/spa/customers/CustomerKindTables.h"
#include "game/spa/customers/CustomerSpawner.h"
#include "game/spa/level/EntryNodePicker.h"
#include "game/spa/level/LevelTables.h"
#include "script/TLuaObjectWrapper.h"
#include "support/ScriptTestSupport.h"

using namespace QVR::Tovereld2;

namespace {

class LevelTablesTest : public ScriptTest {
protected:
    // The kind tables are program-wide, so speeds and offsets set in one test would otherwise
    // still be there in the next.
    ~LevelTablesTest() override { CustomerKindTables::Instance().Clear(); }

    // The global `t` after running `text`.
    std::unique_ptr<TLuaTable> Table(const std::string& text) {
        // The text must be a Lua table constructor, such as "{x = 1}". Each call assigns the same
        // global again, and the caller owns the wrapper that is returned.
        Run(("t = " + text).c_str());
        return std::unique_ptr<TLuaTable>(script->GetGlobalTable("t"));
    }

    CustomerSpawner spawner;
};

// Fixes what a level gets when its script leaves out every key; most values are empty or 0, but
// the duration is 75.
TEST_F(LevelTablesTest, EmptyTablesGiveTheDefaults) {
    LevelSettings s;
    ReadLevelKeys(*Table("{}"), s);
    ReadSublevelKeys(*Table("{}"), s, spawner);
    EXPECT_EQ(s.backgroundImage, "");
    EXPECT_EQ(s.frontImage, "");
    EXPECT_EQ(s.bgm, "");
    EXPECT_EQ(s.duration, 75);
    EXPECT_EQ(s.requiredEvidences, 0);
    EXPECT_EQ(s.levelWaitStealTime, 0.0f);
    EXPECT_EQ(s.moleCount, 0);
    EXPECT_EQ(s.moleRequiredClicks, 0);
    EXPECT_EQ(s.exitStory, "");
    EXPECT_FALSE(s.tutorial);
    // A missing key gives -1 here, whereas a key holding something that is not a number gives 0,
    // as the conversion cases below show.
    EXPECT_EQ(s.garmentToUnlock, -1);
    EXPECT_EQ(s.targetGreenPoints, 0u);
    EXPECT_EQ(s.expertGreenPoints, 0);
    EXPECT_EQ(s.gpLevel, 0);
    EXPECT_EQ(s.greenThresholds, (GreenThresholds{0, 0, 0}));
    EXPECT_EQ(s.recommendedEcoStations, 0);
}

TEST_F(LevelTablesTest, KeysAndTheirConversions) {
    LevelSettings s;
    // The script's names differ from the fields for two images: strMiddleImage fills middleImage
    // and strFrontImage fills frontImage.
    ReadLevelKeys(*Table(R"({backgroundImage = "bg", floorImage = "floor", wallImage = "wall",
        stairsImage = "stairs", strMiddleImage = "middle", strFrontImage = "front", bgm = "music",
        duration = 90.9, requiredEvidences = 2.5})"),
                  s);
    EXPECT_EQ(s.backgroundImage, "bg");
    EXPECT_EQ(s.floorImage, "floor");
    EXPECT_EQ(s.wallImage, "wall");
    EXPECT_EQ(s.stairsImage, "stairs");
    EXPECT_EQ(s.middleImage, "middle");
    EXPECT_EQ(s.frontImage, "front");
    EXPECT_EQ(s.bgm, "music");
    EXPECT_EQ(s.duration, 90);
    EXPECT_EQ(s.requiredEvidences, 2);

    ReadSublevelKeys(*Table(R"({levelWaitStealTime = 4.5, moleCount = 2, moleRequiredClicks = 3,
        exitStory = "exit", tutorial = true, garmentToUnlock = 5, targetGreenPoints = 10,
        expertGreenPoints = 14, gpLevel = 1, recommendedEcoStations = 3})"),
                     s, spawner);
    EXPECT_EQ(s.levelWaitStealTime, 4.5f);
    // One key fills two fields: the current wait and the initial one.
    EXPECT_EQ(s.initialLevelWaitStealTime, 4.5f);
    EXPECT_EQ(s.moleCount, 2);
    EXPECT_EQ(s.moleRequiredClicks, 3);
    EXPECT_EQ(s.exitStory, "exit");
    EXPECT_TRUE(s.tutorial);
    EXPECT_EQ(s.garmentToUnlock, 5);
    EXPECT_EQ(s.targetGreenPoints, 10u);
    EXPECT_EQ(s.expertGreenPoints, 14);
    EXPECT_EQ(s.gpLevel, 1);
    // No key holds the thresholds; they are computed from targetGreenPoints = 10 and gpLevel = 1,
    // giving half the target, the target and three times the target.
    EXPECT_EQ(s.greenThresholds, (GreenThresholds{5, 10, 30}));
    EXPECT_EQ(s.recommendedEcoStations, 3);
    EXPECT_EQ(s.duration, 90);  // no sublevel duration
}

// Fractions are cut toward zero first, then the integer is narrowed to the field's width, so large
// values wrap instead of being clamped.
TEST_F(LevelTablesTest, TruncationAndSixteenBitWrap) {
    struct Case {
        const char* key;
        const char* value;
        std::function<double(const LevelSettings&)> read;
        double expected;
    };
    // These readers return the field's own type, and std::function converts it to double. A double
    // holds each 32-bit value exactly, signed or unsigned, so one column of expected values serves
    // all fields.
    auto garment = [](const LevelSettings& s) { return s.garmentToUnlock; };
    auto eco = [](const LevelSettings& s) { return s.recommendedEcoStations; };
    auto duration = [](const LevelSettings& s) { return s.duration; };
    auto moles = [](const LevelSettings& s) { return s.moleCount; };
    auto target = [](const LevelSettings& s) { return s.targetGreenPoints; };
    // Wrapping takes the value modulo 65536: 70000 - 65536 = 4464, and 32768 - 65536 = -32768. For
    // the duration, 0.9 is cut to 0 before the test for zero, so it too keeps 75, while -3.7
    // becomes -3 and is stored.
    const Case cases[] = {
        {"garmentToUnlock", "16.9", garment, 16},
        {"garmentToUnlock", "-2.9", garment, -2},
        {"garmentToUnlock", "65535", garment, -1},  // i16 wrap
        {"garmentToUnlock", "70000", garment, 4464},
        {"garmentToUnlock", "32768", garment, -32768},
        {"garmentToUnlock", "'x'", garment, 0},  // not a number
        {"recommendedEcoStations", "-1", eco, 65535},  // u16 wrap
        {"recommendedEcoStations", "65536", eco, 0},
        {"recommendedEcoStations", "3.99", eco, 3},
        {"moleCount", "-1.5", moles, -1},
        {"targetGreenPoints", "-1", target, 4294967295.0},  // an int kept unsigned
        {"duration", "0", duration, 75},  // 0 keeps the level's duration
        {"duration", "0.9", duration, 75},
        {"duration", "45.7", duration, 45},
        {"duration", "-3.7", duration, -3},
    };
    // Settings start fresh for each case, so the 75 expected for a zero duration is the default
    // and not a leftover.
    for (const Case& c : cases) {
        LevelSettings s;
        ReadSublevelKeys(*Table(std::string("{") + c.key + " = " + c.value + "}"), s, spawner);
        EXPECT_EQ(c.read(s), c.expected) << c.key << " = " << c.value;
    }
}

TEST(LevelTablesGreen, Thresholds) {
    struct Case {
        unsigned target;
        int gpLevel;
        GreenThresholds expected;
    };
    // The cases for level 0 are the target times 1, 3 and 4. Those for level 1 are half the
    // target, the target and its triple: 7 gives 3, 7, 21. Those for level 2 are a third, two
    // thirds and the whole, rounded down: 10 gives 3, 6, 10. Levels 3 and -1 are unknown, so the
    // zeros of a new struct remain.
    const Case cases[] = {
        {10, 0, {10, 30, 40}}, {10, 1, {5, 10, 30}}, {10, 2, {3, 6, 10}}, {10, 3, {0, 0, 0}},
        {10, -1, {0, 0, 0}},   {1, 0, {1, 3, 4}},    {1, 1, {0, 1, 3}},   {1, 2, {0, 0, 1}},
        {0, 2, {0, 0, 0}},     {3, 2, {1, 2, 3}},    {7, 1, {3, 7, 21}},
    };
    for (const Case& c : cases) {
        GreenThresholds t;
        ComputeGreenThresholds(c.target, c.gpLevel, t);
        EXPECT_EQ(t, c.expected) << c.target << " at " << c.gpLevel;
    }
    // An unknown level leaves earlier thresholds as they were.
    GreenThresholds kept{1, 2, 3};
    ComputeGreenThresholds(10, 5, kept);
    EXPECT_EQ(kept, (GreenThresholds{1, 2, 3}));
}

TEST_F(LevelTablesTest, WorkerVelocities) {
    WorkerVelocities v;
    v.massageHelper = TVec3(50, 60, 1);  // set by an earlier call: kept when unlisted
    // A class that is listed gets both axes, with 300 for one left out, so the empty FoodHelper
    // table gives (300, 300). A class not listed is untouched, and the unknown name Other is
    // passed over.
    ReadWorkersVelocity(*Table("{Veza = {x = 350, y = 250}, Janitor = {y = 120}, FoodHelper = {}, Other = {x = 1}}"),
                        v);
    EXPECT_EQ(v.veza, TVec3(350, 250, 1));
    EXPECT_EQ(v.janitor, TVec3(300, 120, 1));
    EXPECT_EQ(v.foodHelper, TVec3(300, 300, 1));
    EXPECT_EQ(v.massageHelper, TVec3(50, 60, 1));
    WorkerVelocities fresh;
    EXPECT_EQ(fresh.janitor, TVec3(300, 300, 1));
}

TEST_F(LevelTablesTest, CustomerVelocitiesAndOffsetsGoToTheKindTables) {
    CustomerKindTables& kinds = CustomerKindTables::Instance();
    // The default is 200 per axis: CustomerMime gives only x and keeps y = 200, and the empty
    // CustomerSurfer table gives 200 for both.
    ReadCustomersVelocity(*Table(R"({CustomerGeek = {x = 150, y = 90}, CustomerMime = {x = 120},
        CustomerSurfer = {}, CustomerBusinessman = {x = 10, y = 10}})"),
                          kinds);
    EXPECT_EQ(kinds.GetVelocity("CustomerGeek"), TVec3(150, 90, 1));
    EXPECT_EQ(kinds.GetVelocity("CustomerMime"), TVec3(120, 200, 1));
    EXPECT_EQ(kinds.GetVelocity("CustomerSurfer"), TVec3(200, 200, 1));
    // Not one of the kinds the script sets.
    EXPECT_EQ(kinds.GetVelocity("CustomerBusinessman"), TVec3(200, 200, 1));

    // Program-wide: a later table without the class keeps its value.
    ReadCustomersVelocity(*Table("{CustomerMime = {x = 1, y = 2}}"), kinds);
    EXPECT_EQ(kinds.GetVelocity("CustomerGeek"), TVec3(150, 90, 1));

    // The string is skipped, {7} stores (0, 0), and the station kind is cut to an integer, so 9.9
    // is filed under 9. CustomerElderly is not taken from the script, hence the null pointer
    // below.
    ReadCustomerStationOffsets(*Table(R"({CustomerGeek = {{3, 10.5, -4}, "skip", {7}, {9.9, 1, 2}},
        CustomerElderly = {{3, 1, 1}}})"),
                               kinds);
    EXPECT_EQ(kinds.GetStationOffset("CustomerGeek", 3), TVec2(10.5f, -4));
    EXPECT_EQ(kinds.GetStationOffset("CustomerGeek", 7), TVec2(0, 0));
    EXPECT_EQ(kinds.GetStationOffset("CustomerGeek", 9), TVec2(1, 2));
    EXPECT_EQ(kinds.GetStationOffsets("CustomerElderly"), nullptr);
    // A kind never set reads (0, 0) and keeps the entry.
    EXPECT_EQ(kinds.GetStationOffset("CustomerGeek", 11), TVec2(0, 0));
    // Kinds 3, 7 and 9 come from the table; the fourth entry is 11, added by the lookup just
    // above.
    EXPECT_EQ(kinds.GetStationOffsets("CustomerGeek")->size(), 4u);
}

// Each real uses two 32-bit outputs, so both generators stay in step only if one RandomReal53 call
// draws exactly twice.
TEST(LevelTablesRandom, RandomReal53MatchesTheStandardGenerator) {
    MersenneTwister ours;
    ours.Seed(5489);
    std::mt19937 reference(5489);
    for (int i = 0; i < 1000; ++i) {
        // The shifts keep the top 27 bits of the first output and the top 26 of the second, 53 in
        // all, which is the precision of a double. The two draws are separate statements so that
        // their order is fixed.
        const uint32_t a = static_cast<uint32_t>(reference()) >> 5;
        const uint32_t b = static_cast<uint32_t>(reference()) >> 6;
        // 67108864 is 2^26 and moves the first part above the second; 9007199254740992 is 2^53 and
        // scales the sum into [0, 1). Nothing is rounded on the way, so the results can be
        // compared for exact equality.
        const double expected = (a * 67108864.0 + b) * (1.0 / 9007199254740992.0);
        ASSERT_EQ(ours.RandomReal53(), expected) << i;
    }
}

TEST(LevelTablesRandom, TwoEntryNodesAlternate) {
    MersenneTwister random;
    random.Seed(5489);
    EntryNodePicker picker;
    int last = picker.Pick(random, 2);
    for (int i = 0; i < 50; ++i) {
        const int next = picker.Pick(random, 2);
        // The only indices are 0 and 1, so 1 - last is the other one.
        ASSERT_EQ(next, 1 - last) << i;
        last = next;
    }
    // Three nodes: never the same twice in a row, each one used.
    std::vector<int> seen(3, 0);
    for (int i = 0; i < 60; ++i) {
        // `last` still holds the final pick of the two-node loop, so the first draw among three
        // must differ from that one too: the picker remembers its choice even when the count
        // changes.
        const int next = picker.Pick(random, 3);
        ASSERT_NE(next, last);
        ++seen[static_cast<size_t>(next)];
        last = next;
    }
    for (int n : seen) EXPECT_GT(n, 0);
    // One node is always 0 and draws nothing; none gives -1.
    MersenneTwister copy = random;
    EXPECT_EQ(picker.Pick(random, 1), 0);
    EXPECT_EQ(picker.Pick(random, 1), 0);
    EXPECT_EQ(picker.Pick(random, 0), -1);
    // The copy was taken before the three calls above, so equal next outputs show that none of
    // them advanced the generator.
    EXPECT_EQ(random.RandomUInt32(), copy.RandomUInt32());
}

}  // namespace
