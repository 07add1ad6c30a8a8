// The mixer's colour rules: the ordered mix table, the RGBA lookups, the
// random draws that never want black, and the bottle colours' turns.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/MersenneTwister.h"
#include "game/minigames/mixerminigame/ColorTable.h"

using QVR::MixerMinigame::ColorTable;

namespace {

// Turns a lookup into one comparable string: the result's name, or "-" when Mix returns false. The
// starting text "unchanged" shows up in a failure if Mix ever returns true without writing its
// output.
std::string MixOf(const ColorTable& table, const char* a, const char* b) {
    TString out("unchanged");
    return table.Mix(a, b, &out) ? out.CStr() : std::string("-");
}

// The names tried as first and as second colour, so 11 x 11 = 121 ordered pairs are checked. A new
// colour has to be added here as well, or its pairs go untested.
const std::vector<std::string> kAll = {"red", "yellow", "blue", "white", "orange", "purple", "green", "black",
                                       "pink", "lightYellow", "lightBlue"};

}  // namespace

TEST(ColorTableTest, MixTableInFullIsOrderedAndHasNothingElse) {
    ColorTable table;
    // White has no row until this call; without it the three white pairs would give "-" and fail.
    table.AddWhite();
    // first -> {second -> result}; every pair not listed has no result.
    const std::map<std::string, std::map<std::string, std::string>> expected = {
        {"red", {{"red", "black"}, {"yellow", "orange"}, {"blue", "purple"}}},
        {"yellow", {{"yellow", "black"}, {"red", "orange"}, {"blue", "green"}}},
        {"blue", {{"blue", "black"}, {"red", "purple"}, {"yellow", "green"}}},
        {"orange", {{"red", "black"}, {"yellow", "black"}, {"blue", "black"}}},
        {"purple", {{"red", "black"}, {"yellow", "black"}, {"blue", "black"}}},
        {"green", {{"red", "black"}, {"yellow", "black"}, {"blue", "black"}}},
        {"white", {{"red", "pink"}, {"yellow", "lightYellow"}, {"blue", "lightBlue"}}},
        {"pink", {{"red", "black"}, {"yellow", "black"}, {"blue", "black"}}},
        {"lightYellow", {{"red", "black"}, {"yellow", "black"}, {"blue", "black"}}},
        {"lightBlue", {{"red", "black"}, {"yellow", "black"}, {"blue", "black"}}},
    };
    // Counts the expected cells that the loops reach, not what Mix returned. A name misspelt in
    // the expected table would never be looked up, and this total would then fall short of 10 rows
    // x 3 = 30.
    int found = 0;
    for (const std::string& a : kAll)
        for (const std::string& b : kAll) {
            // Stays "-" both when the first colour has no row, as with black, and when its row
            // lacks the second colour.
            std::string want = "-";
            if (auto row = expected.find(a); row != expected.end())
                if (auto cell = row->second.find(b); cell != row->second.end()) want = cell->second;
            EXPECT_EQ(MixOf(table, a.c_str(), b.c_str()), want) << a << " + " << b;
            found += want != "-";
        }
    EXPECT_EQ(found, 30);
}

TEST(ColorTableTest, AsymmetricPairsAndWhiteOnlyAfterAddWhite) {
    ColorTable table;
    EXPECT_EQ(MixOf(table, "red", "yellow"), "orange");
    EXPECT_EQ(MixOf(table, "yellow", "red"), "orange");
    // The first name is the colour in hand and the second the one it meets, so a mix can take a
    // base colour but a base colour cannot take a mix.
    EXPECT_EQ(MixOf(table, "orange", "blue"), "black");
    EXPECT_EQ(MixOf(table, "blue", "orange"), "-");
    EXPECT_EQ(MixOf(table, "white", "red"), "-");
    EXPECT_EQ(MixOf(table, "Red", "yellow"), "-") << "names are case-sensitive";
    table.AddWhite();
    EXPECT_EQ(MixOf(table, "white", "red"), "pink");
    EXPECT_EQ(MixOf(table, "red", "white"), "-");
    // Unlike red, yellow and blue, which turn black when mixed with themselves, white with itself
    // has no result.
    EXPECT_EQ(MixOf(table, "white", "white"), "-");
    EXPECT_EQ(MixOf(table, "black", "red"), "-");
}

TEST(ColorTableTest, RgbaLookupsAndContains) {
    ColorTable table;
    // The nines are a marker: a failed lookup must return false and leave the caller's value as it
    // was.
    TVec4 rgba(9, 9, 9, 9);
    EXPECT_FALSE(table.GetBaseRgba("orange", &rgba));
    EXPECT_EQ(rgba, TVec4(9, 9, 9, 9));
    EXPECT_TRUE(table.GetMixedRgba("orange", &rgba));
    EXPECT_EQ(rgba, TVec4(1.0f, 0.59f, 0.0f, 1.0f));
    EXPECT_FALSE(table.GetMixedRgba("pink", &rgba));
    table.AddWhite();
    EXPECT_TRUE(table.GetMixedRgba("pink", &rgba));
    EXPECT_EQ(rgba, TVec4(1.0f, 0.8f, 0.96f, 1.0f));
    EXPECT_TRUE(table.GetBaseRgba("white", &rgba));
    EXPECT_EQ(rgba, TVec4(1, 1, 1, 1));

    // Black is left out, although red with red gives it. The comparison is between vectors, so the
    // order of the names counts too.
    EXPECT_EQ(table.GetMixedColours("red"), (std::vector<TString>{"orange", "purple"}));
    EXPECT_EQ(table.GetMixedColours("white"), (std::vector<TString>{"pink", "lightYellow", "lightBlue"}));
    EXPECT_TRUE(table.GetMixedColours("mauve").empty());
    EXPECT_EQ(table.GetMixedColourList()[ColorTable::kFailureIndex], TString("black"));
    // Three mixes, black and the three light colours that came with white.
    EXPECT_EQ(table.GetMixedColourList().size(), 7u);
}

TEST(ColorTableTest, RandomWantedColourIsNeverBlackAlsoWithWhite) {
    for (bool white : {false, true}) {
        // AddWhite changes the table for good, so each pass needs a new one.
        ColorTable table;
        if (white) table.AddWhite();
        MersenneTwister random;
        random.Seed(7);
        std::set<std::string> seen;
        // The draws are many so that each possible colour turns up, and the fixed seed makes the
        // outcome repeatable. Black is the one entry left out of the mixed list: 7 - 1 = 6 with
        // white, 4 - 1 = 3 without.
        for (int i = 0; i < 2000; ++i) seen.insert(table.RandomWantedColour(random).CStr());
        EXPECT_EQ(seen.count("black"), 0u);
        EXPECT_EQ(seen.size(), white ? 6u : 3u);
        std::set<std::string> bases;
        for (int i = 0; i < 500; ++i) bases.insert(table.RandomBaseColour(random).CStr());
        EXPECT_EQ(bases.size(), white ? 4u : 3u);
    }
}

TEST(ColorTableTest, RandomDrawsUseTheGeneratorsHalfOpenUnit) {
    // trunc(u x n) with u from the game's generator, seed-for-seed.
    ColorTable table;
    // The second generator replays the first. Each colour drawn must use up exactly one
    // RandomReal53, or the two drift apart. For example, 0.7 x 3 = 2.1 picks index 2; as the
    // number stays below 1, the index stays below 3.
    MersenneTwister random, copy;
    random.Seed(42);
    copy.Seed(42);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(table.RandomBaseColour(random), table.GetBaseColours()[static_cast<size_t>(copy.RandomReal53() * 3)]);
}

TEST(ColorTableTest, BottleColoursTakeTurnsByLevel) {
    // The level sets how many colours take turns: one at levels 2 and 3, two at 4 and 5, three at
    // 7 and 8. Bottle i gets colour i modulo that count, so at level 8 bottle 4 gets 4 mod 3 = 1,
    // which is c1.
    const TVec4 c0(0.32f, 0.19f, 0.0f, 1.0f), c1(0.43f, 0.0f, 0.43f, 1.0f), c2(0.0f, 1.0f, 0.0f, 1.0f);
    const struct {
        int level;
        std::vector<TVec4> colours;
    } cases[] = {
        {2, {c0, c0, c0, c0}},
        {3, {c0, c0, c0, c0}},
        {4, {c0, c1, c0, c1}},
        {5, {c0, c1, c0, c1}},
        {7, {c0, c1, c2, c0}},
        {8, {c0, c1, c2, c0, c1}},
    };
    for (const auto& c : cases) {
        // The table remembers whose turn it is, so a shared one would start a case where the last
        // one stopped.
        ColorTable table;
        for (size_t i = 0; i < c.colours.size(); ++i)
            EXPECT_EQ(table.NextBottleColour(c.level), c.colours[i]) << "level " << c.level << " bottle " << i;
    }
}
