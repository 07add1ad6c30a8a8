/*
 * Checks a CursorList walk from First through Next to the end, and that removals during a walk
 * never leave the cursor on an element already gone. The list hands back the very pointers it was
 * given.
 */
#include <gtest/gtest.h>

#include "game/core/navigation/CursorList.h"

using QVR::Core::CursorList;

namespace {

TEST(CursorListTest, WalksFromFirstToPastTheLast) {
    int a = 1, b = 2, c = 3;
    CursorList<int> list;
    EXPECT_EQ(list.First(), nullptr);
    EXPECT_TRUE(list.AtEnd());
    for (int* p : {&a, &b, &c}) list.PushBack(p);
    EXPECT_TRUE(list.AtEnd());  // no walk begun yet
    EXPECT_EQ(list.First(), &a);
    EXPECT_FALSE(list.AtEnd());
    EXPECT_EQ(list.Next(), &b);
    EXPECT_EQ(list.Next(), &c);
    EXPECT_FALSE(list.AtEnd());
    EXPECT_EQ(list.Next(), nullptr);
    EXPECT_TRUE(list.AtEnd());
    EXPECT_EQ(list.Next(), nullptr);  // stays at the end
    EXPECT_EQ(list.First(), &a);      // and starts over
}

TEST(CursorListTest, TakingOutTheElementUnderTheCursorKeepsTheWalkValid) {
    int a = 1, b = 2;
    CursorList<int> list;
    list.PushBack(&a);
    list.PushBack(&b);
    list.First();
    EXPECT_EQ(list.PopFront(), &a);
    EXPECT_EQ(list.Next(), nullptr);  // the cursor had moved on to b
    list.First();
    // With b the only element left, taking it out leaves the cursor nothing to move to, so the
    // walk ends and another PopFront answers null.
    EXPECT_EQ(list.PopFront(), &b);
    EXPECT_TRUE(list.AtEnd());
    EXPECT_EQ(list.PopFront(), nullptr);
    list.PushBack(&a);
    list.First();
    list.Clear();
    EXPECT_TRUE(list.AtEnd());
    EXPECT_EQ(list.Next(), nullptr);
    EXPECT_EQ(list.Size(), 0u);
}

}  // namespace
