/*
 * Checks the slot bookkeeping of a particle pool, where each record is on a free or a live list
 * or, between TakeFree and AddLive, on neither. The helpers walk both lists up to kNone, so the
 * tests compare whole lists in order.
 */
#include <gtest/gtest.h>

#include <vector>

#include "graphics/TParticleCollection.h"

namespace {
std::vector<int> Live(const TParticleCollection& c) {
    std::vector<int> out;
    for (int i = c.FirstLive(); i != TParticleCollection::kNone; i = c.NextLive(i)) out.push_back(i);
    return out;
}
std::vector<int> Free(const TParticleCollection& c) {
    std::vector<int> out;
    for (int i = c.FirstFree(); i != TParticleCollection::kNone; i = c.NextFree(i)) out.push_back(i);
    return out;
}
}  // namespace

TEST(ParticleCollection, HighestFreeRecordIsTakenFirstAndFreedRecordsComeBackFirst) {
    TParticleCollection c;
    ASSERT_TRUE(c.Reserve(4, 3, nullptr));
    EXPECT_EQ(c.GetRecordSize(), 12);
    EXPECT_EQ(Free(c), (std::vector<int>{3, 2, 1, 0}));

    // Slots 3, 2 and 1 are taken in turn and each goes to the head of the live list, leaving 0
    // free.
    for (int n = 0; n < 3; ++n) c.AddLive(c.TakeFree());
    EXPECT_EQ(Live(c), (std::vector<int>{1, 2, 3}));  // newest first
    EXPECT_EQ(c.GetCount(), 3);

    c.Kill(2);  // from the middle of the live list
    EXPECT_EQ(Live(c), (std::vector<int>{1, 3}));
    EXPECT_EQ(Free(c), (std::vector<int>{2, 0}));
    EXPECT_EQ(c.GetCount(), 2);
    EXPECT_EQ(c.TakeFree(), 2);
    c.AddLive(2);
    c.AddLive(c.TakeFree());
    EXPECT_EQ(c.TakeFree(), TParticleCollection::kNone);
    EXPECT_EQ(Live(c), (std::vector<int>{0, 2, 1, 3}));
    EXPECT_EQ(c.GetCount(), 4);

    // Records are consecutive in the block.
    EXPECT_EQ(c.Record(3) - c.Record(0), 9);
}

TEST(ParticleCollection, ReserveAndClearStartOverAndLeaveCallersBlocksAlone) {
    // Declared before the collection, so the block is still alive when the collection is
    // destroyed.
    std::vector<float> block(2 * 5, 1.0f);
    TParticleCollection c;
    ASSERT_TRUE(c.Reserve(3, 4, nullptr));
    c.AddLive(c.TakeFree());
    ASSERT_TRUE(c.Reserve(2, 5, block.data()));  // frees the owned block
    EXPECT_TRUE(c.IsExternal());
    EXPECT_EQ(c.GetCount(), 0);
    EXPECT_EQ(Live(c), std::vector<int>{});
    EXPECT_EQ(Free(c), (std::vector<int>{1, 0}));
    // The second record starts one record size, five floats, into the caller's block.
    EXPECT_EQ(c.Record(1), block.data() + 5);
    c.Clear();  // must not free the caller's block (the sanitizer would see it)
    EXPECT_FALSE(c.IsExternal());
    EXPECT_EQ(c.GetCapacity(), 0);
    EXPECT_EQ(c.TakeFree(), TParticleCollection::kNone);
    // A capacity of zero is accepted and simply has nothing to hand out.
    ASSERT_TRUE(c.Reserve(0, 10, nullptr));
    EXPECT_EQ(c.TakeFree(), TParticleCollection::kNone);
}
