#include <gtest/gtest.h>

#include <cmath>

#include "game/spa/level/DayMoney.h"
#include "game/spa/level/LevelScoring.h"

using namespace QVR::Tovereld2;

namespace {

TEST(LevelScoringTest, OutcomesAreDecidedInOrderAtTheirBoundaries) {
    struct Case {
        float s, min, exp;
        unsigned t;
        float g;
        int outcome;
    };
    const Case cases[] = {
        {60, 60, 120, 0, 0, 5},      // S = Min reaches the minimum
        {120, 60, 120, 0, 0, 6},     // S = Exp is expert
        {59.9f, 60, 120, 0, 99, 2},  // T = 0: only 2, 5 and 6, whatever G is
        {200, 60, 120, 0, 0, 6},
        {100, 60, 120, 0, 0, 5},
        {130, 60, 120, 10, 9.5f, 3},  // green missed, money expert
        {10, 60, 120, 10, 10, 2},     // green met, money missed
        {10, 60, 120, 10, 9.5f, 4},
        {130, 60, 120, 10, 10, 8},
        {100, 60, 120, 10, 12, 7},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ComputeOutcome(c.s, c.min, c.exp, c.t, c.g), c.outcome) << c.s << " " << c.t << " " << c.g;
}

TEST(LevelScoringTest, MoneyIsShownAsWholeDollarsAndTwoDigitCents) {
    struct Case {
        float money;
        const char* whole;
        const char* cents;
    };
    const Case cases[] = {
        {12.05f, "$12.", "05"}, {7.5f, "$7.", "50"}, {0.0f, "$0.", "00"}, {99.99f, "$99.", "99"}, {100.01f, "$100.", "01"},
        // Never below 0, past what an int holds, nor garbage for what no
        // day earns.
        {-5.25f, "$0.", "00"}, {5e9f, "$5000000000.", "00"}, {std::nanf(""), "$0.", "00"}, {1e30f, "$0.", "00"},
    };
    for (const Case& c : cases) {
        const MoneyText text = FormatMoney(c.money);
        EXPECT_STREQ(text.whole.CStr(), c.whole) << c.money;
        EXPECT_STREQ(text.cents.CStr(), c.cents) << c.money;
    }
}

// NaN and amounts past what a day can earn are no cents at all, rather
// than what an undefined cast gives.
TEST(LevelScoringTest, CentsOfNaNAndHugeAmountsAreNone) {
    for (float money : {std::nanf(""), 1e30f, -1e30f, INFINITY, -INFINITY}) EXPECT_EQ(ToCents(money), 0) << money;
    EXPECT_EQ(ToCents(-2.5f), -250);
    EXPECT_EQ(ToCents(1e9f), 100000000000LL);
}

TEST(LevelScoringTest, TheMoneyBarSharesStayFiniteWhenTheExpertAmountIsNotAboveTheMinimum) {
    MoneyBarTargets below = ComputeMoneyBarTargets(30, 60, 120);
    EXPECT_FLOAT_EQ(below.first, 0.5f);
    EXPECT_FALSE(below.hasSecond);
    MoneyBarTargets above = ComputeMoneyBarTargets(90, 60, 120);
    EXPECT_FLOAT_EQ(above.first, 1.0f);
    EXPECT_FLOAT_EQ(above.second, 0.5f);
    for (float exp : {0.0f, 60.0f, 30.0f}) {
        MoneyBarTargets equal = ComputeMoneyBarTargets(60, 60, exp);
        ASSERT_TRUE(equal.hasSecond);
        EXPECT_FLOAT_EQ(equal.second, 1.0f) << exp;
    }
    // Both zero (the defaults): no 0/0.
    MoneyBarTargets zero = ComputeMoneyBarTargets(0, 0, 0);
    EXPECT_TRUE(std::isfinite(zero.first) && std::isfinite(zero.second));
}

// Whatever the total was before, every segment below the one filling is
// full: a total reached in one jump from 0 fills them all.
TEST(LevelScoringTest, TheGreenBarFillsEverySegmentUpToTheOneHoldingTheTotal) {
    const GreenThresholds t{4, 10, 15};
    using V = std::vector<SegmentTarget>;
    EXPECT_EQ(ComputeGreenFill(2, t), (V{{1, 0.5f}}));
    EXPECT_EQ(ComputeGreenFill(7, t), (V{{1, 1.0f}, {2, 0.5f}}));
    EXPECT_EQ(ComputeGreenFill(12.5f, t), (V{{1, 1.0f}, {2, 1.0f}, {3, 0.5f}}));
    EXPECT_EQ(ComputeGreenFill(15, t), (V{{1, 1.0f}, {2, 1.0f}, {3, 1.0f}}));
}

TEST(LevelScoringTest, TheGreenLevelLabelAndLeafFollowTheThresholds) {
    const GreenThresholds t{4, 10, 15};
    struct Case {
        float g;
        const char* label;
        const char* leaf;
    };
    const Case cases[] = {
        {3.9f, "none_level_greenpoints", "common/gui/leaf_none"},
        {4, "low_level_greenpoints", "common/gui/leaf_low"},
        {10, "medium_level_greenpoints", "common/gui/leaf_medium"},
        {15, "high_level_greenpoints", "common/gui/leaf_higth"},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(GreenLevelLabel(GreenLevelReached(c.g, t)), c.label) << c.g;
        EXPECT_STREQ(GreenLevelLeaf(GreenLevelReached(c.g, t)), c.leaf) << c.g;
    }
    EXPECT_STREQ(RequiredGreenLevelLabel(0), "low_level_greenpoints");
    EXPECT_STREQ(RequiredGreenLevelLabel(2), "high_level_greenpoints");
    EXPECT_STREQ(RequiredGreenLevelLabel(3), "none_level_greenpoints");
}

TEST(LevelScoringTest, LevelZeroSublevelZeroAndOneHaveTheirOwnHudRules) {
    EXPECT_TRUE(IsFirstSublevelOfGame(0, 0));
    EXPECT_FALSE(IsFirstSublevelOfGame(0, 1));
    EXPECT_FALSE(IsFirstSublevelOfGame(1, 0));
    EXPECT_FALSE(ShowsEvidenceHoles(0, 0));
    EXPECT_FALSE(ShowsEvidenceHoles(0, 1));
    EXPECT_TRUE(ShowsEvidenceHoles(0, 2));
    EXPECT_TRUE(ShowsEvidenceHoles(1, 0));
}

TEST(LevelScoringTest, EvidenceHolesAndCaughtMoles) {
    // Three required, one caught, four holes.
    const EvidenceIcon expected[] = {EvidenceIcon::kFilled, EvidenceIcon::kEmpty, EvidenceIcon::kEmpty,
                                     EvidenceIcon::kNone};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(EvidenceIconFor(i, 1, 3), expected[i]) << i;
    // With three holes the first two caught moles show, the third does not.
    EXPECT_EQ(CaughtMoleHole(1, 3), 0);
    EXPECT_EQ(CaughtMoleHole(2, 3), 1);
    EXPECT_EQ(CaughtMoleHole(3, 3), -1);
    EXPECT_EQ(CaughtMoleHole(1, 0), -1);
}

}  // namespace
