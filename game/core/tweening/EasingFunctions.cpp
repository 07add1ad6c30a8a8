// The 33 named easing functions, in the common (t, b, c, d) form: time t of
// duration d, start value b, change c. Single precision throughout. Nothing
// clamps t: callers that need 0 <= t <= d keep to it themselves.

#include <cmath>

#include "game/core/tweening/EasingRegistry.h"

namespace QVR::Core::Tweening {

namespace {

constexpr float kPi = 3.1415927f;

// Only a missing map or name gives def. A stored 0 is returned as 0, so an overshootAmount of 0
// turns the Back functions into plain cubics.
float Param(const EasingParams* params, const char* name, float def) {
    if (!params) return def;
    const auto it = params->find(name);
    return it == params->end() ? def : it->second;
}

// ---- Back: overshoots by "overshootAmount" before (or after) settling.

float BackIn(float t, float b, float c, float d, const EasingParams* p) {
    const float s = Param(p, "overshootAmount", 1.70158f);
    t /= d;
    // Negative while t < s / (s + 1), about 0.63 for the default s. The lowest point, near t =
    // 0.42, lies about 10% of c on the far side of b.
    return c * t * t * ((s + 1) * t - s) + b;
}

float BackOut(float t, float b, float c, float d, const EasingParams* p) {
    const float s = Param(p, "overshootAmount", 1.70158f);
    // Shifts t to -1..0 so that the BackIn shape runs mirrored and the overshoot falls near the
    // end, past b + c.
    t = t / d - 1;
    return c * (t * t * ((s + 1) * t + s) + 1) + b;
}

float BackInOut(float t, float b, float c, float d, const EasingParams* p) {
    // Each half covers only c / 2, so s is enlarged to keep the overshoot near 10% of c: the
    // default becomes about 2.595, which dips 0.2 of a half.
    const float s = Param(p, "overshootAmount", 1.70158f) * 1.525f;
    t /= d / 2;
    if (t < 1) return c / 2 * (t * t * ((s + 1) * t - s)) + b;
    t -= 2;
    return c / 2 * (t * t * ((s + 1) * t + s) + 2) + b;
}

// ---- Bounce

float BounceOut(float t, float b, float c, float d, const EasingParams*) {
    // Four parabolas that meet at height 1. The first reaches it at t = 1 / 2.75, since 7.5625 is
    // 2.75 squared; the later ones are centred on 1.5, 2.25 and 2.625 over 2.75 and raised so that
    // their edges touch 1 again. The tests must stay in ascending order, because each relies on
    // the earlier ones having returned.
    t /= d;
    if (t < 1 / 2.75f) return c * (7.5625f * t * t) + b;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return c * (7.5625f * t * t + 0.75f) + b;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return c * (7.5625f * t * t + 0.9375f) + b;
    }
    t -= 2.625f / 2.75f;
    return c * (7.5625f * t * t + 0.984375f) + b;
}

// BounceOut run backwards in time. It gets a start of 0 because b is added here; passing b as well
// would cancel it out.
float BounceIn(float t, float b, float c, float d, const EasingParams* p) { return c - BounceOut(d - t, 0, c, d, p) + b; }

float BounceInOut(float t, float b, float c, float d, const EasingParams* p) {
    // Each half plays a full bounce at double speed and half height, again from 0 so that b is not
    // halved. At t = 0.75d, BounceOut at half time gives 0.766c, and the result is about 0.883c +
    // b.
    if (t < d / 2) return BounceIn(t * 2, 0, c, d, p) * 0.5f + b;
    return BounceOut(t * 2 - d, 0, c, d, p) * 0.5f + c * 0.5f + b;
}

// ---- Circular

float CircularIn(float t, float b, float c, float d, const EasingParams*) {
    // Needs t within -d..d: beyond that 1 - t * t is negative and the square root gives NaN.
    t /= d;
    return -c * (std::sqrt(1 - t * t) - 1) + b;
}

float CircularOut(float t, float b, float c, float d, const EasingParams*) {
    // The shift moves the valid range to 0..2d, so here a negative time gives NaN.
    t = t / d - 1;
    return c * std::sqrt(1 - t * t) + b;
}

float CircularInOut(float t, float b, float c, float d, const EasingParams*) {
    // t now runs 0..2, one unit for each half. The second half shifts it to -1..0, and both halves
    // give c / 2 at the middle.
    t /= d / 2;
    if (t < 1) return -c / 2 * (std::sqrt(1 - t * t) - 1) + b;
    t -= 2;
    return c / 2 * (std::sqrt(1 - t * t) + 1) + b;
}

// ---- Cubic

float CubicIn(float t, float b, float c, float d, const EasingParams*) {
    t /= d;
    return c * t * t * t + b;
}

float CubicOut(float t, float b, float c, float d, const EasingParams*) {
    // With t in -1..0 the odd power is negative, so adding 1 makes the factor rise from 0 to 1.
    t = t / d - 1;
    return c * (t * t * t + 1) + b;
}

float CubicInOut(float t, float b, float c, float d, const EasingParams*) {
    t /= d / 2;
    if (t < 1) return c / 2 * t * t * t + b;
    t -= 2;
    // The factor runs from 1 to 2, taking over at c / 2 where the first half stops.
    return c / 2 * (t * t * t + 2) + b;
}

// ---- Elastic: a damped sine of period "sinWavePeriod" and amplitude
// "sinWaveAmplitude"; an amplitude below |c| cannot reach the end value, so
// it is replaced by c.

struct ElasticShape {
    // period and shift are in the same time units as d, not fractions of it.
    float amplitude, period, shift;
};

ElasticShape Elastic(const EasingParams* p, float c, float defaultPeriod) {
    ElasticShape e;
    // Unlike in Param, a stored 0 counts as not given here, which also keeps the period from being
    // a zero divisor.
    e.period = Param(p, "sinWavePeriod", 0);
    if (e.period == 0) e.period = defaultPeriod;
    e.amplitude = Param(p, "sinWaveAmplitude", 0);
    if (e.amplitude == 0 || e.amplitude < std::fabs(c)) {
        // Takes c with its sign, so a falling tween swings the right way round. A quarter period
        // is the shift that puts the sine at its peak.
        e.amplitude = c;
        e.shift = e.period / 4;
    } else {
        // Chosen so that amplitude times the sine of the shift equals c. With period 0.3, c = 10
        // and amplitude 20, asin(0.5) is 0.5236 and the shift 0.025.
        e.shift = e.period / (2 * kPi) * std::asin(c / e.amplitude);
    }
    return e;
}

float ElasticIn(float t, float b, float c, float d, const EasingParams* p) {
    // The end points are returned exactly: at t = 0 the envelope is still 2^-10, not 0. This test
    // also comes before the division by d.
    if (t == 0) return b;
    t /= d;
    if (t == 1) return b + c;
    const ElasticShape e = Elastic(p, c, d * 0.3f);
    t -= 1;
    // t * d turns the fraction back into time units to match shift and period.
    return -(e.amplitude * std::pow(2.0f, 10 * t) * std::sin((t * d - e.shift) * (2 * kPi) / e.period)) + b;
}

float ElasticOut(float t, float b, float c, float d, const EasingParams* p) {
    if (t == 0) return b;
    t /= d;
    if (t == 1) return b + c;
    const ElasticShape e = Elastic(p, c, d * 0.3f);
    // At t = 0 the wave term equals -c and cancels the added c; it then dies away and leaves b +
    // c.
    return e.amplitude * std::pow(2.0f, -10 * t) * std::sin((t * d - e.shift) * (2 * kPi) / e.period) + c + b;
}

float ElasticInOut(float t, float b, float c, float d, const EasingParams* p) {
    if (t == 0) return b;
    t /= d / 2;
    if (t == 2) return b + c;
    // t runs over 0..2 here, so the wave is measured in doubled time and the default period is
    // longer, 0.45d.
    const ElasticShape e = Elastic(p, c, d * (0.3f * 1.5f));
    t -= 1;
    const float wave = std::sin((t * d - e.shift) * (2 * kPi) / e.period);
    // The envelope grows up to the middle and shrinks after it. At t = 0 the wave term is -c, so
    // both branches give b + c / 2.
    if (t < 0) return -0.5f * (e.amplitude * std::pow(2.0f, 10 * t) * wave) + b;
    return e.amplitude * std::pow(2.0f, -10 * t) * wave * 0.5f + c + b;
}

// ---- Exponential: exact end points, which the curve itself only nears.

float ExponentialIn(float t, float b, float c, float d, const EasingParams*) {
    // Without the test the start would be off by c / 1024.
    return t == 0 ? b : c * std::pow(2.0f, 10 * (t / d - 1)) + b;
}

float ExponentialOut(float t, float b, float c, float d, const EasingParams*) {
    // Only an exact t == d gets the end value; the curve itself stops c / 1024 short there.
    return t == d ? b + c : c * (-std::pow(2.0f, -10 * t / d) + 1) + b;
}

float ExponentialInOut(float t, float b, float c, float d, const EasingParams*) {
    // Both tests compare unscaled time, so they must come before t is divided.
    if (t == 0) return b;
    if (t == d) return b + c;
    t /= d / 2;
    if (t < 1) return c / 2 * std::pow(2.0f, 10 * (t - 1)) + b;
    t -= 1;
    return c / 2 * (-std::pow(2.0f, -10 * t) + 2) + b;
}

// ---- Linear: the same function under all three names.

float Linear(float t, float b, float c, float d, const EasingParams*) { return c * t / d + b; }

// ---- Quadratic

float QuadraticIn(float t, float b, float c, float d, const EasingParams*) {
    t /= d;
    return c * t * t + b;
}

float QuadraticOut(float t, float b, float c, float d, const EasingParams*) {
    t /= d;
    // -t * (t - 2) is 2t - t^2, which rises from 0 to 1 and is flat at t = 1.
    return -c * t * (t - 2) + b;
}

float QuadraticInOut(float t, float b, float c, float d, const EasingParams*) {
    t /= d / 2;
    if (t < 1) return c / 2 * t * t + b;
    t -= 1;
    // After the shift t runs 0..1 and the factor 1 + 2t - t^2 goes from 1 to 2.
    return -c / 2 * (t * (t - 2) - 1) + b;
}

// ---- Quartic

float QuarticIn(float t, float b, float c, float d, const EasingParams*) {
    t /= d;
    return c * t * t * t * t + b;
}

float QuarticOut(float t, float b, float c, float d, const EasingParams*) {
    t = t / d - 1;
    // An even power loses the sign of the shifted t, hence -c and - 1 where the cubic and quintic
    // forms use c and + 1.
    return -c * (t * t * t * t - 1) + b;
}

float QuarticInOut(float t, float b, float c, float d, const EasingParams*) {
    t /= d / 2;
    if (t < 1) return c / 2 * t * t * t * t + b;
    t -= 2;
    return -c / 2 * (t * t * t * t - 2) + b;
}

// ---- Quintic

float QuinticIn(float t, float b, float c, float d, const EasingParams*) {
    t /= d;
    return c * t * t * t * t * t + b;
}

float QuinticOut(float t, float b, float c, float d, const EasingParams*) {
    t = t / d - 1;
    return c * (t * t * t * t * t + 1) + b;
}

float QuinticInOut(float t, float b, float c, float d, const EasingParams*) {
    t /= d / 2;
    if (t < 1) return c / 2 * t * t * t * t * t + b;
    t -= 2;
    return c / 2 * (t * t * t * t * t + 2) + b;
}

// ---- Sine

float SineIn(float t, float b, float c, float d, const EasingParams*) {
    // The cosine falls from 1 to 0 over a quarter wave, so the sum climbs from b to b + c.
    return -c * std::cos(t / d * (kPi / 2)) + c + b;
}

float SineOut(float t, float b, float c, float d, const EasingParams*) { return c * std::sin(t / d * (kPi / 2)) + b; }

float SineInOut(float t, float b, float c, float d, const EasingParams*) {
    // A half wave: the cosine goes from 1 to -1, so the change grows from 0 to c.
    return -c / 2 * (std::cos(kPi * t / d) - 1) + b;
}

// Fills the registry before main. The game core is linked as object files,
// so this object is always part of the program.
struct Registration {
    // The names are the keys FunctionEase builds from "functionName", "::" and "easingMethod", so
    // a changed spelling here makes scripts fall back to the linear function.
    Registration() {
        const struct {
            const char* name;
            EasingFunction function;
        } entries[] = {
            {"Back::easeIn", &BackIn},
            {"Back::easeOut", &BackOut},
            {"Back::easeInOut", &BackInOut},
            {"Bounce::easeIn", &BounceIn},
            {"Bounce::easeOut", &BounceOut},
            {"Bounce::easeInOut", &BounceInOut},
            {"Circular::easeIn", &CircularIn},
            {"Circular::easeOut", &CircularOut},
            {"Circular::easeInOut", &CircularInOut},
            {"Cubic::easeIn", &CubicIn},
            {"Cubic::easeOut", &CubicOut},
            {"Cubic::easeInOut", &CubicInOut},
            {"Elastic::easeIn", &ElasticIn},
            {"Elastic::easeOut", &ElasticOut},
            {"Elastic::easeInOut", &ElasticInOut},
            {"Exponential::easeIn", &ExponentialIn},
            {"Exponential::easeOut", &ExponentialOut},
            {"Exponential::easeInOut", &ExponentialInOut},
            {"Linear::easeIn", &Linear},
            {"Linear::easeOut", &Linear},
            {"Linear::easeInOut", &Linear},
            {"Quadratic::easeIn", &QuadraticIn},
            {"Quadratic::easeOut", &QuadraticOut},
            {"Quadratic::easeInOut", &QuadraticInOut},
            {"Quartic::easeIn", &QuarticIn},
            {"Quartic::easeOut", &QuarticOut},
            {"Quartic::easeInOut", &QuarticInOut},
            {"Quintic::easeIn", &QuinticIn},
            {"Quintic::easeOut", &QuinticOut},
            {"Quintic::easeInOut", &QuinticInOut},
            {"Sine::easeIn", &SineIn},
            {"Sine::easeOut", &SineOut},
            {"Sine::easeInOut", &SineInOut},
        };
        // The result is ignored: a name registered earlier keeps its function.
        for (const auto& e : entries) RegisterEasingFunction(e.name, e.function);
    }
};

// Constructing this object is what does the registering; nothing else refers to it.
const Registration registration;

}  // namespace

}  // namespace QVR::Core::Tweening
