/*
 * Pins the generator to known sequences, since a single differing bit would change everything
 * drawn after it. The raw words are compared with std::mt19937 and with fixed outputs, then the
 * doubles and bounded integers derived from those words are checked. The generator's state is a
 * block of words regenerated once used up, so several tests draw far enough to cross that
 * boundary.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "base/MersenneTwister.h"

namespace {

const uint32_t kRefKey[4] = {0x123, 0x234, 0x345, 0x456};

TEST(MersenneTwisterTest, SeedMatchesTheStandardEngineAcrossRegenerations) {
    MersenneTwister mt;
    mt.Seed(5489);
    std::mt19937 ref(5489);
    EXPECT_EQ(mt.RandomUInt32(), 3499211612u);
    // The reference drops the word already compared with the literal, so both engines stand at
    // index 1 when the loop starts.
    ref();
    for (int i = 1; i < 3 * MersenneTwister::kStateSize; ++i) ASSERT_EQ(mt.RandomUInt32(), ref()) << i;

    // Reseeding restarts the sequence whatever was drawn before.
    for (uint32_t seed : {0u, 1u, 0xFFFFFFFFu}) {
        mt.Seed(seed);
        std::mt19937 other(seed);
        // 700 draws pass the 624-word state, so the first regeneration after each reseed is
        // compared too.
        for (int i = 0; i < 700; ++i) ASSERT_EQ(mt.RandomUInt32(), other()) << seed << " " << i;
    }
}

TEST(MersenneTwisterTest, SeedByArrayGivesThePublishedReferenceOutputs) {
    MersenneTwister mt;
    mt.SeedByArray(kRefKey, 4);
    const uint32_t first[] = {1067595299u, 955945823u, 477289528u, 4107218783u, 4228976476u,
                              3344332714u, 3355579695u, 227628506u, 810200273u, 2591290167u};
    for (uint32_t v : first) EXPECT_EQ(mt.RandomUInt32(), v);
    // Skips words 10 to 994, so the five values below are words 995 to 999, the end of a 1000-word
    // run.
    for (int i = 10; i < 995; ++i) mt.RandomUInt32();
    const uint32_t last[] = {2643151863u, 3896204135u, 2416995901u, 1397735321u, 3460025646u};
    for (uint32_t v : last) EXPECT_EQ(mt.RandomUInt32(), v);
}

TEST(MersenneTwisterTest, Real53IsBitExact) {
    MersenneTwister mt;
    mt.SeedByArray(kRefKey, 4);
    // Compared exactly, not within a tolerance. The first word for this key is 1067595299, which
    // over 2^32 is about 0.2486, as is this value: the first word drawn supplies the high bits.
    EXPECT_EQ(mt.RandomReal53(), 0x1.fd11b138fa934p-3);
    EXPECT_EQ(mt.RandomReal53(), 0x1.c72dc3e99e5e8p-4);
    EXPECT_EQ(mt.RandomReal53(), 0x1.f8221eb1d59dep-1);
    // After the reference's 1000 words: the draws cross a regeneration.
    mt.SeedByArray(kRefKey, 4);
    for (int i = 0; i < 1000; ++i) mt.RandomUInt32();
    EXPECT_EQ(mt.RandomReal53(), 0x1.8687bfff5c43fp-1);
    EXPECT_EQ(mt.RandomReal53(), 0x1.f93159c67dd8fp-1);
}

TEST(MersenneTwisterTest, DefaultSeedAndEmptyKey) {
    MersenneTwister byDefault;
    EXPECT_EQ(byDefault.RandomUInt32(), 3734551226u);
    EXPECT_EQ(byDefault.RandomUInt32(), 2527198112u);
    EXPECT_EQ(byDefault.RandomUInt32(), 2434004870u);

    // An empty key reads nothing past it and counts as the single word 0.
    MersenneTwister empty;
    // If the word were read despite the zero length, the output would differ from the one below. A
    // null key with a nonzero length gives that same output.
    const uint32_t none[1] = {0xDEADBEEF};
    empty.SeedByArray(none, 0);
    EXPECT_EQ(empty.RandomUInt32(), 3626764237u);
    empty.SeedByArray(nullptr, 3);
    EXPECT_EQ(empty.RandomUInt32(), 3626764237u);
}

TEST(MersenneTwisterTest, CopiesDrawTheSameSequenceIndependently) {
    MersenneTwister a;
    a.Seed(99);
    for (int i = 0; i < 620; ++i) a.RandomUInt32();  // copy just before a regeneration
    // Four words of the block remain, so the fifth draw from b regenerates. State shared between
    // the two would show up as a shifted sequence in a.
    MersenneTwister b = a;
    uint32_t fromB[10];
    for (auto& v : fromB) v = b.RandomUInt32();
    for (uint32_t v : fromB) EXPECT_EQ(a.RandomUInt32(), v);
}

TEST(MersenneTwisterTest, RandomIntCoversItsRangeInclusively) {
    struct Case { int lo, hi; };
    const Case cases[] = {{0, 0}, {0, 1}, {-3, 3}, {5, 9}};
    MersenneTwister mt;
    mt.Seed(7);
    for (const Case& c : cases) {
        // One counter per value, both ends included: -3 to 3 gives seven. The fixed seed makes the
        // hit counts the same on each run.
        std::vector<int> hits(static_cast<size_t>(c.hi - c.lo + 1));
        for (int i = 0; i < 2000; ++i) {
            const int v = mt.RandomInt(c.lo, c.hi);
            ASSERT_GE(v, c.lo);
            ASSERT_LE(v, c.hi);
            ++hits[static_cast<size_t>(v - c.lo)];
        }
        for (int h : hits) EXPECT_GT(h, 0) << c.lo << ".." << c.hi;
    }
    // trunc(u * n) with u from the very next two words.
    MersenneTwister x, y;
    x.Seed(11);
    y.Seed(11);
    const double u = y.RandomReal53();
    // The range 10 to 109 has n = 100 values, so a u of 0.25 would give 10 + 25 = 35.
    EXPECT_EQ(x.RandomInt(10, 109), 10 + static_cast<int>(u * 100));
}

}  // namespace
