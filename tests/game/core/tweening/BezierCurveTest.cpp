/*
 * Tests curve evaluation from the bottom up: solving a polynomial for its real roots, picking one
 * root as the curve parameter, and reading y at a given x on a chain of cubic segments. The solver
 * and the picker share CurveRoots, so an empty root set has to be read together with the picker's
 * answer for it, which is parameter 0.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/core/tweening/BezierCurve.h"

using namespace QVR::Core::Tweening;

namespace {

std::vector<float> Sorted(const CurveRoots& r) {
    std::vector<float> v(r.value, r.value + r.count);
    std::sort(v.begin(), v.end());
    return v;
}

TEST(BezierCurve, SolverTakesTheBranchItsCoefficientsCallFor) {
    // Coefficients run from the highest power down. The three-root row is (x - 0.2)(x - 0.5)(x -
    // 0.9): the roots sum to 1.6, their pair products to 0.73, and their product is 0.09. The
    // scaled row multiplies it by -2, which must leave the roots alone.
    const struct {
        const char* what;
        float a3, a2, a1, a0;
        std::vector<float> roots;  // sorted
    } cases[] = {
        {"cubic, one real root", 1, 0, 0, -1, {1}},
        {"cubic, one root scaled", 2, 0, 0, -0.25f, {0.5f}},
        {"cubic, three roots", 1, -1.6f, 0.73f, -0.09f, {0.2f, 0.5f, 0.9f}},
        {"cubic, three roots scaled", -2, 3.2f, -1.46f, 0.18f, {0.2f, 0.5f, 0.9f}},
        {"cubic, q = 0 gives none", 1, 0, 0, 0, {}},
        {"quadratic, two roots", 0, 2, -3, 1, {0.5f, 1}},
        {"quadratic, double root", 0, 1, -2, 1, {1}},
        {"quadratic, no real root", 0, 1, 0, 1, {}},
        {"linear", 0, 0, 2, -1, {0.5f}},
        {"constant: none", 0, 0, 0, 3, {}},
    };
    for (const auto& k : cases) {
        const std::vector<float> got = Sorted(SolveCurveCubic(k.a3, k.a2, k.a1, k.a0));
        ASSERT_EQ(got.size(), k.roots.size()) << k.what;
        for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], k.roots[i], 1e-4) << k.what;
    }
    // Quadratic roots come smaller-first for a positive leading coefficient.
    const CurveRoots q = SolveCurveCubic(0, 2, -3, 1);
    EXPECT_FLOAT_EQ(q.value[0], 0.5f);
    EXPECT_FLOAT_EQ(q.value[1], 1.0f);
}

TEST(BezierCurve, ParameterChoiceFollowsTheRootCount) {
    // Starts at -1 so that the 0 written for an empty root set shows up.
    float s = -1;
    EXPECT_TRUE(PickCurveParameter(CurveRoots{0, {}}, s));
    EXPECT_EQ(s, 0.0f);
    EXPECT_TRUE(PickCurveParameter(CurveRoots{1, {1.5f}}, s));
    EXPECT_EQ(s, 1.5f) << "a single root is used even outside 0..1";
    EXPECT_TRUE(PickCurveParameter(CurveRoots{3, {1.5f, 0.3f, 0.7f}}, s));
    EXPECT_EQ(s, 0.3f) << "the first root inside 0..1";
    EXPECT_TRUE(PickCurveParameter(CurveRoots{2, {-0.5f, 1.0f}}, s));
    EXPECT_EQ(s, 1.0f);
    // Several roots with none inside 0..1 count as failure, unlike a single root outside.
    EXPECT_FALSE(PickCurveParameter(CurveRoots{3, {-1, 2, 3}}, s));
}

TEST(BezierCurve, SegmentsAreChosenByTheirXRangeWithEndsExact) {
    // Two segments joined at (0.3, 0.6), each a straight run with evenly
    // spaced control points.
    const std::vector<TVec2> middle = {{0.1f, 0.2f},
                                       {0.2f, 0.4f},
                                       {0.3f, 0.6f},
                                       {0.3f + 0.7f / 3, 0.6f + 0.4f / 3},
                                       {0.3f + 1.4f / 3, 0.6f + 0.8f / 3}};
    const TVec2 first(0, 0), last(1, 1);
    EXPECT_EQ(CurveYAtX(first, middle, last, 0.3f), 0.6f) << "the joint belongs to the first segment, exactly";
    EXPECT_NEAR(CurveYAtX(first, middle, last, 0.15f), 0.3f, 1e-5);
    // Rounding leaves the cubic term a hair off 0 here.
    EXPECT_NEAR(CurveYAtX(first, middle, last, 0.65f), 0.8f, 1e-3);
    EXPECT_EQ(CurveYAtX(first, middle, last, 0.0f), 0.0f);
    EXPECT_EQ(CurveYAtX(first, middle, last, 1.0f), 1.0f);
    // Outside every range: the first segment, whose ends clamp.
    EXPECT_EQ(CurveYAtX(first, middle, last, -0.5f), 0.0f);
    // 1.5 lies past the last point, yet the answer is the first segment's end, 0.6, and not 1.
    EXPECT_EQ(CurveYAtX(first, middle, last, 1.5f), 0.6f);
    // A segment running right to left clamps the other way round.
    const std::vector<TVec2> back = {{0.7f, 0.2f}, {0.3f, 0.8f}};
    EXPECT_EQ(CurveYAtX(TVec2(1, 0), back, TVec2(0, 1), 1.2f), 0.0f);
    EXPECT_EQ(CurveYAtX(TVec2(1, 0), back, TVec2(0, 1), -0.2f), 1.0f);
    // By symmetry the parameter is 0.5: x = (1 + 2.1 + 0.9 + 0) / 8 and y = (0 + 0.6 + 2.4 + 1) /
    // 8, both 0.5.
    EXPECT_NEAR(CurveYAtX(TVec2(1, 0), back, TVec2(0, 1), 0.5f), 0.5f, 1e-4);
}

}  // namespace
