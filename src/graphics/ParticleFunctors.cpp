/*
 * Evaluates the functions that particle expressions are built from. A functor takes its arguments
 * from the TParticleContext stack, checks their count or sizes where it depends on them, and
 * pushes its result, if it has one; false means the evaluation failed. GetResultSize announces a
 * result size from the argument sizes without evaluating. Access to the particle's floats goes
 * through TParticleView and is checked against its capacity. The random functors draw from one
 * shared generator, so an extra draw changes those that follow. The two tables at the end connect
 * names to the Create functions.
 */
#include "graphics/ParticleFunctors.h"

#include <cmath>
#include <cstring>

#include "base/MersenneTwister.h"
#include "base/TFailure.h"

namespace {

// Largest value a slot can hold: sizes are 8-bit.
constexpr int kMaxValue = 256;
// Slightly less than 1 / 2^32, so even the largest draw, 4294967295, gives about 0.99999997 and
// rounds to a float below 1.
constexpr double kUInt32ToUnit = 2.3283063671497593e-10;

float Scalar(const TParticleContext* ctx, int i) { return ctx->ArgFloat(i, 0); }

// Truncated component number minus one, wide enough that INT_MIN stays out of range.
long long ComponentIndex(float v) { return static_cast<long long>(TruncateToInt(v)) - 1; }

float RandomUnit() { return static_cast<float>(ParticleRandom().RandomUInt32() * kUInt32ToUnit); }

// A null size list counts as size 0. FIndex asks that way, with no arguments, so a functor whose
// size follows its argument then reports 0 and cannot be indexed.
uint8_t Size0(uint8_t count, const uint8_t* sizes) { return count >= 1 && sizes ? sizes[0] : 0; }
uint8_t Size1(uint8_t count, const uint8_t* sizes) { return count >= 2 && sizes ? sizes[1] : 0; }

// Applies op to each float of argument 0 and the same float of argument 1.
template <class Op>
bool Componentwise(TParticleContext* ctx, Op op) {
    // A size is at most 255, so the buffer holds any result. Values are gathered here and pushed
    // together, after all arguments have been read.
    float out[kMaxValue];
    const int n = ctx->ArgSize(0);
    const float* a0 = ctx->Arg(0);
    for (int i = 0; i < n; ++i) out[i] = op(a0[i], ctx->ArgFloat(1, i));
    return ctx->Push(out, n);
}

}  // namespace

// Each call makes a new object, which matters for the cycle functors because they keep a counter.
#define QVR_CREATOR(Name) \
    TParticleFunction* Name::Create() { return new Name(); }

QVR_CREATOR(FAssign)
QVR_CREATOR(FTimeScale)
QVR_CREATOR(FExpire)
QVR_CREATOR(FAge)
QVR_CREATOR(FVec)
QVR_CREATOR(FAdd)
QVR_CREATOR(FSub)
QVR_CREATOR(FMul)
QVR_CREATOR(FDiv)
QVR_CREATOR(FUnm)
QVR_CREATOR(FLt)
QVR_CREATOR(FLe)
QVR_CREATOR(FDistance)
QVR_CREATOR(FDebug)
QVR_CREATOR(FAlpha)
QVR_CREATOR(FVIndex)
QVR_CREATOR(FIndex)
QVR_CREATOR(FNewIndex)
QVR_CREATOR(FRange)
QVR_CREATOR(FPick)
QVR_CREATOR(FFade)
QVR_CREATOR(F2dRadius)
QVR_CREATOR(F2dRotation)
QVR_CREATOR(FOpenCycle)
QVR_CREATOR(FClosedCycle)

// ---- particle access

uint8_t FAssign::GetResultSize(uint8_t, const uint8_t*) { return 0; }

// Copies argument 0 into the particle, starting at the float named by argument 1, and pushes
// nothing. Three arguments are required. With capacity 16, four floats fit at 12 but are refused
// at 13.
bool FAssign::Evaluate(TParticleView* view, TParticleContext* ctx) {
    if (ctx->argCount != 3) return false;
    const int at = TruncateToInt(Scalar(ctx, 1));
    if (at < 0) return false;
    const int n = ctx->ArgSize(0);
    // The sum is made in long long, so a huge start position cannot overflow and slip past the
    // check.
    if (static_cast<long long>(at) + n > view->capacity) {
        ReportOnce("FAssign: %d floats at %d do not fit the particle's %d", n, at, view->capacity);
        return false;
    }
    CopyParticleFloats(view->data + at, ctx->Arg(0), n);
    return true;
}

uint8_t FGetParticleParam::GetResultSize(uint8_t, const uint8_t*) {
    return static_cast<uint8_t>(HandleSize(mHandle));
}

// A negative base stands for a registered functor: base -3 evaluates number 3, which pushes its
// own result. Otherwise the low eight bits of the base give the first float to read from the
// particle.
bool FGetParticleParam::Evaluate(TParticleView* view, TParticleContext* ctx) {
    const int base = HandleBase(mHandle);
    if (base < 0) {
        TParticleFunction* registered = ctx->GetRegistered(-base);
        if (!registered) {
            ReportOnce("Particle functor number %d is not registered", -base);
            return false;
        }
        return registered->Evaluate(view, ctx);
    }
    const int at = base & 0xFF, n = HandleSize(mHandle);
    if (at + n > view->capacity) {
        ReportOnce("Particle attribute of %d floats at %d lies past the particle's %d", n, at, view->capacity);
        return false;
    }
    return ctx->Push(view->data + at, n);
}

uint8_t FIndex::GetResultSize(uint8_t, const uint8_t*) { return 1; }

// Reads one component, counted from 1, of either a particle attribute or a registered functor's
// result; the owner's sign decides which. Owner 12 with component 2 reads float 13 of the
// particle.
bool FIndex::Evaluate(TParticleView* view, TParticleContext* ctx) {
    if (ctx->argCount != 2 || ctx->ArgSize(0) != 1 || ctx->ArgSize(1) != 1) return false;
    const float owner = Scalar(ctx, 0);
    const long long k = ComponentIndex(Scalar(ctx, 1));
    if (owner >= 0) {
        const long long at = k + (TruncateToInt(owner) & 0xFF);
        // k needs its own test, because adding the owner can hide a negative one: component 0 of
        // owner 12 would read float 11, which belongs to something else.
        if (k < 0 || at >= view->capacity) {
            TFailure::Get()->Report(TString::Format("Out of range parameter index [%lld]", k + 1).CStr(), __LINE__,
                                    "ParticleFunctors.cpp");
            return false;
        }
        const float value = view->data[at];
        return ctx->Push(&value, 1);
    }
    const int number = TruncateToInt(-owner);
    TParticleFunction* registered = ctx->GetRegistered(number);
    if (!registered) {
        ReportOnce("Particle functor number %d is not registered", number);
        return false;
    }
    if (k < 0 || k >= registered->GetResultSize(0, nullptr)) {
        TFailure::Get()->Report(TString::Format("Out of range parameter index [%lld] when indexing %s", k + 1,
                                                registered->GetName().CStr())
                                    .CStr(),
                                __LINE__, "ParticleFunctors.cpp");
        return false;
    }
    // The functor is run on top of the same stack, with top moved back to base. Both arguments of
    // FIndex have already been copied into locals, so they may be overwritten.
    const int base = ctx->base;
    ctx->top = base;
    float value = 0.0f;
    // A base that has grown shows that a result was pushed, and its slot is the old base. If the
    // functor fails or pushes too few floats, the value stays 0 and FIndex still succeeds.
    if (registered->Evaluate(view, ctx) && ctx->base > base && k < ctx->stack->sizes[base])
        value = ctx->stack->data[ctx->stack->offsets[base] + k];
    // Drops the functor's whole result, so that only the chosen float is left on the stack.
    ctx->base = base;
    return ctx->Push(&value, 1);
}

uint8_t FNewIndex::GetResultSize(uint8_t, const uint8_t*) { return 1; }

// Stores argument 2 in the particle and pushes the stored value as the result. Owner 12 with
// component 3 writes float 14.
bool FNewIndex::Evaluate(TParticleView* view, TParticleContext* ctx) {
    if (ctx->argCount != 3 || ctx->ArgSize(0) != 1 || ctx->ArgSize(1) != 1 || ctx->ArgSize(2) != 1) return false;
    const float owner = Scalar(ctx, 0);
    // A negative owner means a registered functor, which has no floats to write to. The negated
    // test also refuses NaN.
    if (!(owner >= 0)) return false;
    const long long at = ComponentIndex(Scalar(ctx, 1)) + (TruncateToInt(owner) & 0xFF);
    if (at < 0 || at >= view->capacity) {
        ReportOnce("FNewIndex: float %lld lies outside the particle's %d", at, view->capacity);
        return false;
    }
    const float value = Scalar(ctx, 2);
    view->data[at] = value;
    return ctx->Push(&value, 1);
}

// ---- time and life

uint8_t FTimeScale::GetResultSize(uint8_t count, const uint8_t* sizes) { return Size0(count, sizes); }

// Turns an amount per second into the amount for elapsedMs: 50 with 20 ms gives 50 * 20 / 1000 =
// 1.
bool FTimeScale::Evaluate(TParticleView* view, TParticleContext* ctx) {
    if (ctx->argCount != 1) return false;
    const float ms = static_cast<float>(view->elapsedMs);
    float out[kMaxValue];
    const int n = ctx->ArgSize(0);
    const float* a0 = ctx->Arg(0);
    for (int i = 0; i < n; ++i) out[i] = a0[i] * ms / 1000.0f;
    return ctx->Push(out, n);
}

uint8_t FExpire::GetResultSize(uint8_t, const uint8_t*) { return 1; }

// Any nonzero argument clears alive and pushes 1. Zero pushes 0 and leaves alive as it was, so
// this functor cannot revive a particle.
bool FExpire::Evaluate(TParticleView* view, TParticleContext* ctx) {
    if (ctx->argCount != 1 || ctx->ArgSize(0) != 1) return false;
    float result = 0.0f;
    if (Scalar(ctx, 0) != 0.0f) {  // NaN expires too
        view->alive = false;
        result = 1.0f;
    }
    return ctx->Push(&result, 1);
}

uint8_t FAge::GetResultSize(uint8_t, const uint8_t*) { return 1; }

// The result is in milliseconds, not scaled to seconds.
bool FAge::Evaluate(TParticleView* view, TParticleContext* ctx) {
    if (ctx->argCount != 0) return false;
    const float ms = static_cast<float>(view->elapsedMs);
    return ctx->Push(&ms, 1);
}

// ---- arithmetic

uint8_t FVec::GetResultSize(uint8_t, const uint8_t*) { return 1; }

bool FVec::Evaluate(TParticleView*, TParticleContext* ctx) {
    const int n = ctx->argCount;
    if (n < 1 || n > 4) return false;
    float out[4];
    // Reads one float for each argument, counting on from the start of argument 0. This relies on
    // the arguments being single floats stored end to end.
    for (int i = 0; i < n; ++i) out[i] = ctx->ArgFloat(0, i);
    return ctx->Push(out, n);
}

uint8_t FAdd::GetResultSize(uint8_t count, const uint8_t* sizes) { return Size0(count, sizes); }

bool FAdd::Evaluate(TParticleView*, TParticleContext* ctx) {
    if (ctx->argCount != 2) return false;
    return Componentwise(ctx, [](float a, float b) { return a + b; });
}

uint8_t FSub::GetResultSize(uint8_t count, const uint8_t* sizes) { return Size0(count, sizes); }

bool FSub::Evaluate(TParticleView*, TParticleContext* ctx) {
    if (ctx->argCount != 2) return false;
    return Componentwise(ctx, [](float a, float b) { return a - b; });
}

uint8_t FMul::GetResultSize(uint8_t count, const uint8_t* sizes) { return Size0(count, sizes); }

// The factor must be argument 1 and a single float: (1, 2, 3) times 2 gives (2, 4, 6), while a
// vector in second place is refused.
bool FMul::Evaluate(TParticleView*, TParticleContext* ctx) {
    if (ctx->argCount != 2 || ctx->ArgSize(1) != 1) return false;
    const float s = Scalar(ctx, 1);
    // The factor is captured and the paired second value ignored, since Componentwise would
    // otherwise step through argument 1 together with argument 0.
    return Componentwise(ctx, [s](float a, float) { return a * s; });
}

uint8_t FDiv::GetResultSize(uint8_t count, const uint8_t* sizes) { return Size0(count, sizes); }

// The divisor must be a single float. Zero is not refused and yields infinities or NaN.
bool FDiv::Evaluate(TParticleView*, TParticleContext* ctx) {
    if (ctx->argCount != 2 || ctx->ArgSize(1) != 1) return false;
    const float s = Scalar(ctx, 1);
    return Componentwise(ctx, [s](float a, float) { return a / s; });
}

uint8_t FUnm::GetResultSize(uint8_t count, const uint8_t* sizes) { return Size0(count, sizes); }

bool FUnm::Evaluate(TParticleView*, TParticleContext* ctx) {
    if (ctx->argCount != 1) return false;
    return Componentwise(ctx, [](float a, float) { return -a; });
}

uint8_t FLt::GetResultSize(uint8_t, const uint8_t*) { return 1; }

// Truth is pushed as 1 and falsehood as 0, a form FExpire can take directly. A NaN on either side
// gives 0.
bool FLt::Evaluate(TParticleView*, TParticleContext* ctx) {
    if (ctx->argCount != 2 || ctx->ArgSize(0) != 1 || ctx->ArgSize(1) != 1) return false;
    const float r = Scalar(ctx, 0) < Scalar(ctx, 1) ? 1.0f : 0.0f;
    return ctx->Push(&r, 1);
}

uint8_t FLe::GetResultSize(uint8_t, const uint8_t*) { return 1; }

bool FLe::Evaluate(TParticleView*, TParticleContext* ctx) {
    if (ctx->argCount != 2 || ctx->ArgSize(0) != 1 || ctx->ArgSize(1) != 1) return false;
    const float r = Scalar(ctx, 0) <= Scalar(ctx, 1) ? 1.0f : 0.0f;
    return ctx->Push(&r, 1);
}

uint8_t FDistance::GetResultSize(uint8_t, const uint8_t*) { return 1; }

// Square root of the summed squared differences, over as many floats as argument 0 has: (0, 0) and
// (3, 4) give 5.
bool FDistance::Evaluate(TParticleView*, TParticleContext* ctx) {
    if (ctx->argCount != 2) return false;
    const int n = ctx->ArgSize(0);
    const float* a0 = ctx->Arg(0);
    float sum = 0.0f;
    for (int i = 0; i < n; ++i) {
        const float d = a0[i] - ctx->ArgFloat(1, i);
        sum += d * d;
    }
    const float r = std::sqrt(sum);
    return ctx->Push(&r, 1);
}

uint8_t FAlpha::GetResultSize(uint8_t, const uint8_t*) { return 4; }

bool FAlpha::Evaluate(TParticleView*, TParticleContext* ctx) {
    if (ctx->argCount < 1 || ctx->ArgSize(0) < 3) return false;
    const float* a0 = ctx->Arg(0);
    // The fourth value is the float just past the end of argument 0, which is the start of the
    // next argument when they lie end to end. A four-float colour therefore has its own alpha
    // replaced.
    const float out[4] = {a0[0], a0[1], a0[2], ctx->ArgFloat(0, ctx->ArgSize(0))};
    return ctx->Push(out, 4);
}

uint8_t FVIndex::GetResultSize(uint8_t, const uint8_t*) { return 1; }

// Picks a component, counted from 1, out of a value on the stack, where FIndex reads from the
// particle. For a three-float value, 1 to 3 are accepted.
bool FVIndex::Evaluate(TParticleView*, TParticleContext* ctx) {
    if (ctx->argCount != 2) return false;
    const long long k = ComponentIndex(Scalar(ctx, 1));
    if (k < 0 || k >= ctx->ArgSize(0)) return false;
    const float value = ctx->Arg(0)[k];
    return ctx->Push(&value, 1);
}

// ---- cycles

uint8_t FOpenCycle::GetResultSize(uint8_t, const uint8_t*) { return 1; }

// The step count is read as the float right after argument 1. Only the first float of each end
// value takes part.
bool FOpenCycle::Step(TParticleContext* ctx, bool closed) {
    if (ctx->argCount != 3 || ctx->ArgSize(0) != ctx->ArgSize(1)) return false;
    const float r = Advance(Scalar(ctx, 0), Scalar(ctx, 1), ctx->ArgFloat(1, ctx->ArgSize(1)), closed);
    return ctx->Push(&r, 1);
}

// The position comes from a counter in the functor object, so each evaluation moves it on,
// whichever particle asked. From 0 to 10 in 5 steps, the open cycle gives 0, 2, 4, 6, 8 and starts
// again; the closed one gives 0, 2.5, 5, 7.5, 10 and so reaches its end value.
float FOpenCycle::Advance(float from, float to, float steps, bool closed) {
    const float f = static_cast<float>(mCounter) / (closed ? steps - 1.0f : steps);
    const float r = from + (to - from) * f;
    ++mCounter;
    // Written as a negated test so that a NaN step count also resets the counter.
    if (!(static_cast<float>(mCounter) < steps)) mCounter = 0;
    return r;
}

bool FOpenCycle::Evaluate(TParticleView*, TParticleContext* ctx) { return Step(ctx, false); }
bool FClosedCycle::Evaluate(TParticleView*, TParticleContext* ctx) { return Step(ctx, true); }

// ---- debugging

uint8_t FDebug::GetResultSize(uint8_t, const uint8_t*) { return 0; }

// Reports each argument in brackets and pushes nothing. Arguments (1, 2) and 3 appear as
// (1.000000,2.000000) (3.000000).
bool FDebug::Evaluate(TParticleView*, TParticleContext* ctx) {
    TString values;
    for (int i = 0; i < ctx->argCount; ++i) {
        values += "(";
        const float* a = ctx->Arg(i);
        for (int k = 0; k < ctx->ArgSize(i); ++k) {
            if (k) values += ",";
            values += TString::Format("%f", a[k]);
        }
        values += ") ";
    }
    TFailure::Get()->Report(TString::Format("Particle Values: %s", values.CStr()).CStr());
    return true;
}

// ---- random values

uint8_t FRange::GetResultSize(uint8_t count, const uint8_t* sizes) { return Size0(count, sizes); }

bool FRange::Evaluate(TParticleView*, TParticleContext* ctx) {
    if (ctx->argCount != 2 || ctx->ArgSize(0) != ctx->ArgSize(1)) return false;
    // Each component makes its own draw, so the floats of a vector vary independently. Between 10
    // and 20, a draw of 0.25 gives 12.5.
    return Componentwise(ctx, [](float lo, float hi) { return lo + RandomUnit() * (hi - lo); });
}

uint8_t FPick::GetResultSize(uint8_t count, const uint8_t* sizes) { return Size0(count, sizes); }

bool FPick::Evaluate(TParticleView*, TParticleContext* ctx) {
    const int n = ctx->argCount;
    if (n < 1) {
        ReportOnce("FPick: nothing to pick from");
        return false;
    }
    // Scales the draw to an argument number: 0.7 with three arguments gives 2.1, hence number 2.
    // The next line keeps the index in range should the product reach n. The result has the size
    // of the argument picked.
    int j = static_cast<int>(ParticleRandom().RandomReal53() * n);
    if (j >= n) j = n - 1;
    return ctx->Push(ctx->Arg(j), ctx->ArgSize(j));
}

uint8_t F2dRadius::GetResultSize(uint8_t, const uint8_t*) { return 2; }

// Gives a random point on a circle around the origin; the distance is always the given radius and
// only the angle is random. Radius 5 with a draw of 0.25 gives about (0, 5).
bool F2dRadius::Evaluate(TParticleView*, TParticleContext* ctx) {
    if (ctx->argCount < 1 || ctx->ArgSize(0) != 1) return false;
    if (ctx->argCount >= 2 && ctx->ArgSize(1) != 2) return false;
    const float u = RandomUnit();
    const double angle = u * 2.0 * 3.141592653589793;
    const float radius = Scalar(ctx, 0);
    const float out[2] = {static_cast<float>(std::cos(angle)) * radius, static_cast<float>(std::sin(angle)) * radius};
    return ctx->Push(out, 2);
}

uint8_t F2dRotation::GetResultSize(uint8_t, const uint8_t*) { return 2; }

// Turns an angle in radians into a unit direction: 0 gives (1, 0). Nothing is random here.
bool F2dRotation::Evaluate(TParticleView*, TParticleContext* ctx) {
    if (ctx->argCount < 1 || ctx->ArgSize(0) != 1) return false;
    const float a = Scalar(ctx, 0);
    const float out[2] = {std::cos(a), std::sin(a)};
    return ctx->Push(out, 2);
}

// ---- piecewise linear animation

uint8_t FFade::GetResultSize(uint8_t count, const uint8_t* sizes) { return Size1(count, sizes); }

// Arguments are a time, then values with durations between them. For time 30 and 0, 20, 10, 40,
// 50, the first duration of 20 is used up, leaving 10 of the next 40, so the result lies a quarter
// of the way from 10 to 50, at 20.
bool FFade::Evaluate(TParticleView*, TParticleContext* ctx) {
    const int count = ctx->argCount;
    if (count < 2) {
        ReportOnce("fFade needs a time and a value");
        return false;
    }
    float b = Scalar(ctx, 0);
    // A time before the start shows the first value.
    if (b < 0) b = 0;
    int i = 1;
    float c = 0.0f;
    while (i + 1 < count) {
        c = Scalar(ctx, i + 1);
        if (b < c) break;
        b -= c;
        i += 2;
    }
    // Reached when the time has used up a duration that no value follows. Until then such a list
    // passes this check and holds its last value.
    if (i >= count) {
        ReportOnce("fFade ends with a duration and no value");
        return false;
    }
    // No later value remains to fade towards, so the current one is pushed unchanged.
    if (i >= count - 2) return ctx->Push(ctx->Arg(i), ctx->ArgSize(i));
    float out[kMaxValue];
    const int n = ctx->ArgSize(i);
    const float* from = ctx->Arg(i);
    // Getting here means the loop stopped on b < c with b not negative, so c is above 0 and t lies
    // from 0 up to but not including 1.
    const float t = b / c;
    for (int k = 0; k < n; ++k) out[k] = from[k] + t * (ctx->ArgFloat(i + 2, k) - from[k]);
    return ctx->Push(out, n);
}

// Entries hold Create functions, so each use of a name can make its own object. The array bound is
// written out and must change with the list, as a larger bound would leave null entries.
const TParticleOperator kParticleOperators[11] = {
    {"assign", &FAssign::Create}, {"lt", &FLt::Create},       {"le", &FLe::Create},
    {"add", &FAdd::Create},       {"unm", &FUnm::Create},     {"mul", &FMul::Create},
    {"div", &FDiv::Create},       {"sub", &FSub::Create},     {"index", &FIndex::Create},
    {"vindex", &FVIndex::Create}, {"newindex", &FNewIndex::Create},
};

// fLess and fLessEqual share their classes with the operators lt and le, so a change to FLt or FLe
// affects both tables.
const TParticleOperator kParticleBuilders[16] = {
    {"fTimeScale", &FTimeScale::Create},   {"fAge", &FAge::Create},
    {"fPick", &FPick::Create},             {"fFade", &FFade::Create},
    {"fOpenCycle", &FOpenCycle::Create},   {"fClosedCycle", &FClosedCycle::Create},
    {"fAlpha", &FAlpha::Create},           {"fDebug", &FDebug::Create},
    {"fDistance", &FDistance::Create},     {"f2dRadius", &F2dRadius::Create},
    {"f2dRotation", &F2dRotation::Create}, {"fVec", &FVec::Create},
    {"fRange", &FRange::Create},           {"fExpire", &FExpire::Create},
    {"fLess", &FLt::Create},               {"fLessEqual", &FLe::Create},
};
