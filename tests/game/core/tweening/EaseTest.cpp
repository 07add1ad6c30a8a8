/*
 * Checks the easing functions, and the tween kinds that shape values over time, against reference
 * shapes and hand-worked numbers. A reference shape maps the time fraction u to a fraction of the
 * change, while an easing function takes time t, start b, change c, duration d and optional
 * parameters; the tests join the two as b + c * shape(t / d, d). The registry tests call functions
 * by name without parameters, and the tween tests mostly build a kind from a small Lua table and
 * read its value.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "game/core/tweening/CurveEase.h"
#include "game/core/tweening/EasingRegistry.h"
#include "game/core/tweening/FunctionEase.h"
#include "game/core/tweening/SimpleEase.h"
#include "TweenTestSupport.h"

using namespace QVR::Core::Tweening;

namespace {

// Reference shapes in double, written from the curves' definitions as
// fractions of the change at a fraction u of the time.
constexpr double kPi = 3.14159265358979323846;

// Four parabolas of equal curvature that meet at 1. The factor 7.5625 is 2.75 squared, so the
// first reaches 1 at u = 1 / 2.75; the next two dip to 0.75 and 0.9375 at their middles, the last
// to 0.984375. At u = 2 / 2.75, for example, the second gives 0.25 + 0.75 = 1.
double BounceOutRef(double u) {
    const double k = 7.5625;
    if (u < 1 / 2.75) return k * u * u;
    if (u < 2 / 2.75) return k * std::pow(u - 1.5 / 2.75, 2) + 0.75;
    if (u < 2.5 / 2.75) return k * std::pow(u - 2.25 / 2.75, 2) + 0.9375;
    return k * std::pow(u - 2.625 / 2.75, 2) + 0.984375;
}

// A positive overshoot s pulls the curve below 0 while 0 < u < s / (s + 1), up to about 0.63 for
// 1.70158. With s = 0 it is plain u cubed.
double BackInRef(double u, double s) { return u * u * ((s + 1) * u - s); }
double BackOutRef(double u, double s) { return 1 - BackInRef(1 - u, s); }
double BackInOutRef(double u, double s) {
    return u < 0.5 ? 0.5 * BackInRef(2 * u, s * 1.525) : 0.5 + 0.5 * BackOutRef(2 * u - 1, s * 1.525);
}

// Elastic with amplitude a (as a fraction of c) and period p (in time units).
double ElasticOutRef(double u, double d, double p, double a = 1) {
    if (u == 0) return 0;
    // The envelope is still 2^-10 at u = 1, so the formula alone could miss the end by about 0.001
    // for an amplitude of 1.
    if (u == 1) return 1;
    // The shift makes the sine -1 / a at u = 0, so that the decaying wave starts at -1 and the
    // curve at 0. An amplitude up to 1 takes the quarter period p / 4 and is raised to 1
    // afterwards.
    const double shift = a <= 1 ? p / 4 : p / (2 * kPi) * std::asin(1 / a);
    if (a < 1) a = 1;
    return a * std::pow(2, -10 * u) * std::sin((u * d - shift) * 2 * kPi / p) + 1;
}
// The out curve turned round: the envelope grows from 2^-10 to 1, and the sine is -1 at u = 1,
// which the leading minus turns into the end value 1.
double ElasticInRef(double u, double d, double p) {
    if (u == 0) return 0;
    if (u == 1) return 1;
    return -std::pow(2, 10 * (u - 1)) * std::sin(((u - 1) * d - p / 4) * 2 * kPi / p);
}
double ElasticInOutRef(double u, double d) {
    if (u == 0) return 0;
    if (u == 1) return 1;
    // v runs from -1 to 1 over the duration, and one wave serves both halves. At v = 0 the wave is
    // -1 and both branches give 0.5, so the halves join without a jump.
    const double p = 0.45 * d, v = 2 * u - 1;
    const double wave = std::sin((v * d - p / 4) * 2 * kPi / p);
    return v < 0 ? -0.5 * std::pow(2, 10 * v) * wave : 0.5 * std::pow(2, -10 * v) * wave + 1;
}

// shape takes the duration as well because the elastic periods are measured in time; the other
// shapes ignore d.
struct EaseCase {
    const char* name;
    std::function<double(double u, double d)> shape;
};

const std::vector<EaseCase>& EaseCases() {
    static const std::vector<EaseCase> cases = {
        {"Back::easeIn", [](double u, double) { return BackInRef(u, 1.70158); }},
        {"Back::easeOut", [](double u, double) { return BackOutRef(u, 1.70158); }},
        {"Back::easeInOut", [](double u, double) { return BackInOutRef(u, 1.70158); }},
        {"Bounce::easeIn", [](double u, double) { return 1 - BounceOutRef(1 - u); }},
        {"Bounce::easeOut", [](double u, double) { return BounceOutRef(u); }},
        {"Bounce::easeInOut",
         [](double u, double) { return u < 0.5 ? 0.5 * (1 - BounceOutRef(1 - 2 * u)) : 0.5 + 0.5 * BounceOutRef(2 * u - 1); }},
        {"Circular::easeIn", [](double u, double) { return 1 - std::sqrt(1 - u * u); }},
        {"Circular::easeOut", [](double u, double) { return std::sqrt(1 - (u - 1) * (u - 1)); }},
        {"Circular::easeInOut",
         [](double u, double) {
             return u < 0.5 ? 0.5 * (1 - std::sqrt(1 - 4 * u * u)) : 0.5 * (1 + std::sqrt(1 - std::pow(2 * u - 2, 2)));
         }},
        {"Cubic::easeIn", [](double u, double) { return u * u * u; }},
        {"Cubic::easeOut", [](double u, double) { return 1 + std::pow(u - 1, 3); }},
        {"Cubic::easeInOut", [](double u, double) { return u < 0.5 ? 4 * u * u * u : 1 + 4 * std::pow(u - 1, 3); }},
        {"Elastic::easeIn", [](double u, double d) { return ElasticInRef(u, d, 0.3 * d); }},
        {"Elastic::easeOut", [](double u, double d) { return ElasticOutRef(u, d, 0.3 * d); }},
        {"Elastic::easeInOut", [](double u, double d) { return ElasticInOutRef(u, d); }},
        {"Exponential::easeIn", [](double u, double) { return u == 0 ? 0 : std::pow(2, 10 * (u - 1)); }},
        {"Exponential::easeOut", [](double u, double) { return u == 1 ? 1 : 1 - std::pow(2, -10 * u); }},
        {"Exponential::easeInOut",
         [](double u, double) {
             if (u == 0 || u == 1) return u;
             return u < 0.5 ? 0.5 * std::pow(2, 10 * (2 * u - 1)) : 1 - 0.5 * std::pow(2, -10 * (2 * u - 1));
         }},
        {"Linear::easeIn", [](double u, double) { return u; }},
        {"Linear::easeOut", [](double u, double) { return u; }},
        {"Linear::easeInOut", [](double u, double) { return u; }},
        {"Quadratic::easeIn", [](double u, double) { return u * u; }},
        {"Quadratic::easeOut", [](double u, double) { return u * (2 - u); }},
        {"Quadratic::easeInOut", [](double u, double) { return u < 0.5 ? 2 * u * u : 1 - 2 * (1 - u) * (1 - u); }},
        {"Quartic::easeIn", [](double u, double) { return std::pow(u, 4); }},
        {"Quartic::easeOut", [](double u, double) { return 1 - std::pow(u - 1, 4); }},
        {"Quartic::easeInOut", [](double u, double) { return u < 0.5 ? 8 * std::pow(u, 4) : 1 - 8 * std::pow(u - 1, 4); }},
        {"Quintic::easeIn", [](double u, double) { return std::pow(u, 5); }},
        {"Quintic::easeOut", [](double u, double) { return 1 + std::pow(u - 1, 5); }},
        {"Quintic::easeInOut", [](double u, double) { return u < 0.5 ? 16 * std::pow(u, 5) : 1 + 16 * std::pow(u - 1, 5); }},
        {"Sine::easeIn", [](double u, double) { return 1 - std::cos(u * kPi / 2); }},
        {"Sine::easeOut", [](double u, double) { return std::sin(u * kPi / 2); }},
        {"Sine::easeInOut", [](double u, double) { return 0.5 * (1 - std::cos(kPi * u)); }},
    };
    return cases;
}

TEST(EasingRegistry, HoldsThe33FunctionsAgreeingWithTheirCurves) {
    ASSERT_EQ(EaseCases().size(), 33u);
    // Quarter and three-quarter points too, so that each half of the
    // in-out functions and each bounce arc is visited.
    const float b = 10, c = 100;
    for (float d : {4.0f, 10.0f}) {
        for (const EaseCase& ease : EaseCases()) {
            const EasingFunction fn = FindEasingFunction(ease.name);
            ASSERT_NE(fn, nullptr) << ease.name;
            // For the bounce out curve, the fractions 0.25, 0.5, 0.75 and 1 fall in its first,
            // second, third and fourth arc, whose borders are at about 0.36, 0.73 and 0.91.
            for (float t : {0.0f, d / 4, d / 2, d * 3 / 4, d}) {
                const double expected = b + c * ease.shape(double(t) / d, d);
                EXPECT_NEAR(fn(t, b, c, d, nullptr), expected, 2e-3) << ease.name << " t=" << t << " d=" << d;
            }
        }
    }
}

TEST(EasingRegistry, EndPointsAreExactWhereTheCurvesOnlyApproachThem) {
    const float b = 3, c = -7, d = 5;
    // Exponential::easeOut is left out because 1 - 2^0 is exactly 0 at the start; its inexact side
    // is the end, checked below. Plain 2^(10 (u - 1)) would start easeIn at 3 - 7 / 1024.
    for (const char* name : {"Exponential::easeIn", "Exponential::easeInOut", "Elastic::easeIn", "Elastic::easeOut",
                             "Elastic::easeInOut"})
        EXPECT_EQ(FindEasingFunction(name)(0, b, c, d, nullptr), b) << name;
    for (const char* name : {"Exponential::easeOut", "Exponential::easeInOut", "Elastic::easeIn", "Elastic::easeOut",
                             "Elastic::easeInOut"})
        EXPECT_EQ(FindEasingFunction(name)(d, b, c, d, nullptr), b + c) << name;
}

TEST(EasingRegistry, RegistrationKeepsTheFirstFunctionOfAName) {
    const EasingFunction cubic = FindEasingFunction("Cubic::easeIn");
    // A name already taken is refused with false, and the lookup must still give the old function.
    EXPECT_FALSE(RegisterEasingFunction("Cubic::easeIn", FindEasingFunction("Linear::easeIn")));
    EXPECT_EQ(FindEasingFunction("Cubic::easeIn"), cubic);
    // A fresh name per run: the registry is program-wide and never shrinks.
    static int run = 0;
    const TString name = TString::Format("Test%d::easeIn", run++);
    EXPECT_TRUE(RegisterEasingFunction(name, cubic));
    EXPECT_EQ(FindEasingFunction(name), cubic);
    EXPECT_EQ(FindEasingFunction("Cubic::easeSideways"), nullptr);
}

class TweenTest : public TweenTableTest {};

TEST_F(TweenTest, SimpleEaseSlowsDownOrSpeedsUpByItsEase) {
    // At half time an ease of 1 moves the value by a quarter of the change, to 75 from the linear
    // 50. An ease of 0.5 moves it half as far, and a negative ease moves it the same distance the
    // other way.
    EXPECT_FLOAT_EQ(SimpleEase(Table("{ ease = 0.5 }").get()).GetValue(5, 0, 100, 10), 62.5f);
    EXPECT_FLOAT_EQ(SimpleEase(Table("{ ease = -0.5 }").get()).GetValue(5, 0, 100, 10), 37.5f);
    EXPECT_FLOAT_EQ(SimpleEase(Table("{ ease = 0 }").get()).GetValue(5, 0, 100, 10), 50.0f);
    // Out of range eases are clamped when read.
    SimpleEase strong(Table("{ ease = 3, target = 4.9 }").get());
    EXPECT_EQ(strong.GetEase(), 1.0f);
    // A fractional target is cut to a whole number, not rounded.
    EXPECT_EQ(strong.GetTargetProperty(), 4);
    EXPECT_FLOAT_EQ(strong.GetValue(5, 0, 100, 10), 75.0f);
    EXPECT_EQ(SimpleEase(Table("{ ease = -7 }").get()).GetEase(), -1.0f);
    EXPECT_FLOAT_EQ(SimpleEase(Table("{ ease = -7 }").get()).GetValue(5, 0, 100, 10), 25.0f);
    EXPECT_EQ(SimpleEase().GetEase(), 0.0f);
}

TEST_F(TweenTest, GuardedKindsClampTimeAndRefuseEmptyDurationsFunctionsDoNot) {
    SimpleEase simple(Table("{ ease = 0.3 }").get());
    CustomEase custom(Table("{ points = { {x = 0.25, y = 0.8}, {x = 0.75, y = 1.0} } }").get());
    BezierEase bezier(Table("{ points = { {x = 0.25, y = 80}, {x = 0.75, y = 100} } }").get());
    const Tween* guarded[] = {&simple, &custom, &bezier};
    const float b = 20, c = 50;
    const struct {
        float t, d, expected;
    } cases[] = {
        {3, 0, 0}, {3, -2, 0}, {-1, 0, 0},             // no duration: 0, not b
        {-1, 10, b}, {0, 10, b},                        // before the start
        {10, 10, b + c}, {25, 10, b + c},               // from the end on
    };
    // The duration check has to win over the start clamp, or the row {-1, 0, 0} would give b. The
    // comparison is exact, so the curve kinds must return b + c itself at the end, not a solved
    // approximation.
    for (const Tween* tween : guarded)
        for (const auto& k : cases) EXPECT_EQ(tween->GetValue(k.t, b, c, k.d), k.expected) << k.t << "/" << k.d;

    // Function eases run their function as it is: beyond the end, below
    // the start, and with no duration.
    FunctionEase linear(Table("{ functionName = 'Linear' }").get());
    EXPECT_FLOAT_EQ(linear.GetValue(20, b, c, 10), b + 2 * c);
    FunctionEase back(Table("{ functionName = 'Back', easingMethod = 'easeIn' }").get());
    // Back easeIn is below its start at a fifth of the time: 0.04 * (2.70158 * 0.2 - 1.70158) is
    // about -0.046 of the change.
    EXPECT_LT(back.GetValue(2, b, c, 10), b);
    EXPECT_FALSE(std::isfinite(linear.GetValue(3, b, c, 0)));
}

TEST_F(TweenTest, CurvePointsAreFractionsForCustomAndValuesForBezier) {
    CustomEase custom(Table("{ points = { {x = 0.25, y = 0.8}, 'skipped', {x = 0.75, y = 1.0} } }").get());
    ASSERT_EQ(custom.GetPoints().size(), 2u);
    // Faster than linear all the way.
    for (float t : {1.0f, 2.5f, 5.0f, 7.5f, 9.0f}) EXPECT_GT(custom.GetValue(t, 0, 100, 10), t * 10) << t;
    // The two points are the control points between (0, 0) and (1, 1). At parameter 0.5, x = (0.75
    // + 2.25 + 1) / 8 = 0.5 and y = (2.4 + 3 + 1) / 8 = 0.8, so half time gives 80 percent of the
    // change.
    EXPECT_NEAR(custom.GetValue(5, 0, 100, 10), 80.0f, 1e-3);
    EXPECT_NEAR(custom.GetValue(5, 50, 100, 10), 130.0f, 1e-3);

    BezierEase bezier(Table("{ points = { {x = 0.25, y = 80}, {x = 0.75, y = 100} } }").get());
    // Here y is in value units, but x is still a fraction of the time.
    EXPECT_NEAR(bezier.GetValue(5, 0, 100, 10), 80.0f, 1e-3);
    // No points: a straight line.
    EXPECT_NEAR(CustomEase(Table("{}").get()).GetValue(3, 0, 100, 10), 30.0f, 1e-4);
    EXPECT_NEAR(BezierEase().GetValue(3, 0, 100, 10), 30.0f, 1e-4);
}

TEST_F(TweenTest, PointListsOfTheWrongLengthEndInAStraightLine) {
    // 3 points: one whole segment up to (0.9, 0.5), then straight to (1, 1).
    CustomEase three(Table("{ points = { {x=0.25, y=0.8}, {x=0.75, y=1.0}, {x=0.9, y=0.5} } }").get());
    // 0.95 is halfway between 0.9 and 1, so the result is halfway between 0.5 and 1.
    EXPECT_NEAR(three.GetValue(9.5f, 0, 1, 10), 0.75f, 1e-5);
    EXPECT_NEAR(three.GetValue(9.0f, 0, 1, 10), 0.5f, 1e-5);
    // 4 points: the fourth is dropped, the line runs from the third.
    CustomEase four(Table("{ points = { {x=0.25, y=0.8}, {x=0.75, y=1.0}, {x=0.9, y=0.5}, {x=0.95, y=0} } }").get());
    // Using the fourth point would pull the value to 0 at this x.
    EXPECT_NEAR(four.GetValue(9.5f, 0, 1, 10), 0.75f, 1e-5);
    // 1 point: no whole segment, the line runs from the start.
    EXPECT_NEAR(CustomEase(Table("{ points = { {x=0.5, y=0.9} } }").get()).GetValue(4, 0, 1, 10), 0.4f, 1e-5);
    EXPECT_NEAR(BezierEase(Table("{ points = { {x=0.5, y=90} } }").get()).GetValue(4, 0, 100, 10), 40.0f, 1e-3);
}

TEST_F(TweenTest, FunctionEaseFindsItsFunctionOrStaysLinear) {
    const struct {
        const char* table;
        const char* function;
    } cases[] = {
        {"{ functionName = 'Cubic', easingMethod = 'easeIn' }", "Cubic::easeIn"},
        {"{ functionName = 'Bounce' }", "Bounce::easeOut"},
        {"{ easingMethod = 'easeInOut' }", "Linear::easeInOut"},
        {"{ functionName = 'Cubic', easingMethod = 'easeSideways' }", "Linear::easeOut"},
        {"{ functionName = 'Wobbly', easingMethod = 'easeIn' }", "Linear::easeOut"},
        {"{ functionName = 'cubic', easingMethod = 'easeIn' }", "Linear::easeOut"},
    };
    // Compares function pointers. A missing name stands for Linear and a missing method for
    // easeOut. A pair that is not registered falls back to Linear::easeOut as a whole, so a
    // requested easeIn is dropped as well. Names are case-sensitive.
    for (const auto& k : cases) EXPECT_EQ(FunctionEase(Table(k.table).get()).GetFunction(), FindEasingFunction(k.function)) << k.table;
    EXPECT_EQ(FunctionEase().GetFunction(), FindEasingFunction("Linear::easeOut"));
    EXPECT_FLOAT_EQ(FunctionEase(Table("{ functionName = 'Cubic', easingMethod = 'easeIn' }").get()).GetValue(5, 0, 80, 10), 10.0f);
}

TEST_F(TweenTest, FunctionEaseParametersTuneBackAndElastic) {
    const float b = 10, c = 100, d = 10;
    // Without overshoot Back is the cubic curve.
    FunctionEase flat(Table("{ functionName = 'Back', easingMethod = 'easeIn', params = { overshootAmount = 0 } }").get());
    EXPECT_EQ(flat.GetParams().size(), 1u);
    for (float t : {2.0f, 5.0f, 8.0f}) EXPECT_NEAR(flat.GetValue(t, b, c, d), b + c * std::pow(t / d, 3), 1e-3) << t;
    FunctionEase strong(Table("{ functionName = 'Back', easingMethod = 'easeOut', params = { overshootAmount = 3 } }").get());
    EXPECT_NEAR(strong.GetValue(5, b, c, d), b + c * BackOutRef(0.5, 3), 1e-3);
    FunctionEase strongInOut(Table("{ functionName = 'Back', easingMethod = 'easeInOut', params = { overshootAmount = 3 } }").get());
    EXPECT_NEAR(strongInOut.GetValue(2, b, c, d), b + c * BackInOutRef(0.2, 3), 1e-3);

    // An amplitude below |c| is the same as none.
    FunctionEase plain(Table("{ functionName = 'Elastic' }").get());
    FunctionEase weak(Table("{ functionName = 'Elastic', params = { sinWaveAmplitude = 40 } }").get());
    // The amplitude is in value units and is measured against the change of 100, so 40 falls under
    // the limit.
    for (float t : {1.0f, 3.0f, 5.0f, 7.0f}) EXPECT_FLOAT_EQ(weak.GetValue(t, b, c, d), plain.GetValue(t, b, c, d)) << t;
    // A larger amplitude shifts the phase; a period replaces 0.3 d.
    FunctionEase wide(Table("{ functionName = 'Elastic', params = { sinWaveAmplitude = 200, sinWavePeriod = 4 } }").get());
    // An amplitude of 200 over a change of 100 is the reference's a = 2, with a period of 4 time
    // units. The shift is then 4 / (2 pi) * asin(0.5) = 1 / 3, where an amplitude of 1 would give
    // 1.
    for (float t : {1.0f, 3.0f, 5.0f}) EXPECT_NEAR(wide.GetValue(t, b, c, d), b + c * ElasticOutRef(t / d, d, 4, 2), 2e-3) << t;
    FunctionEase slow(Table("{ functionName = 'Elastic', easingMethod = 'easeIn', params = { sinWavePeriod = 5 } }").get());
    EXPECT_NEAR(slow.GetValue(7, b, c, d), b + c * ElasticInRef(0.7, d, 5), 2e-3);
    // Other functions ignore parameters; junk entries are skipped.
    FunctionEase cubic(Table("{ functionName = 'Cubic', params = { overshootAmount = 9, [1] = 4, name = 'x' } }").get());
    // The one entry kept is a number under a string key: [1] has a number as its key, and name has
    // a string as its value.
    EXPECT_EQ(cubic.GetParams().size(), 1u);
    EXPECT_NEAR(cubic.GetValue(5, b, c, d), b + c * (1 + std::pow(-0.5, 3)), 1e-3);
}

TEST_F(TweenTest, FromTableBuildsTheKindItsTypeNames) {
    EXPECT_NE(dynamic_cast<SimpleEase*>(Tween::FromTable(*Table("{ type = 'SimpleEase' }")).get()), nullptr);
    EXPECT_NE(dynamic_cast<CustomEase*>(Tween::FromTable(*Table("{ type = 'CustomEase' }")).get()), nullptr);
    EXPECT_NE(dynamic_cast<BezierEase*>(Tween::FromTable(*Table("{ type = 'BezierEase' }")).get()), nullptr);
    EXPECT_NE(dynamic_cast<FunctionEase*>(Tween::FromTable(*Table("{ type = 'FunctionEase', target = 7 }")).get()), nullptr);
    EXPECT_EQ(Tween::FromTable(*Table("{ type = 'FunctionEase', target = 7 }"))->GetTargetProperty(), 7);
    EXPECT_EQ(Tween::FromTable(*Table("{ type = 'Wobble' }")), nullptr);
    // A table without a type gives null, even though it holds an ease.
    EXPECT_EQ(Tween::FromTable(*Table("{ ease = 1 }")), nullptr);
}

}  // namespace
