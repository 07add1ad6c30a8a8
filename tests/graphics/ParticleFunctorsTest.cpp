/*
 * Exercises the particle functors by assembling small postfix programs and running them against
 * one hand-made particle. A test chains calls on Stream to queue instructions, then Run binds the
 * particle, the scratch stack and the registered functors to the context and executes the queue.
 * Results are read back from the top of the scratch stack, from the particle's floats, from the
 * view's alive flag or from captured log text. Most tests are tables of small builders, each given
 * a new Stream so that nothing carries over between cases. The last two tests skip the stream and
 * query class identity and result sizes on the functors directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "base/MersenneTwister.h"
#include "graphics/ParticleFunctors.h"
#include "support/VfsFixture.h"

namespace {

// Builds a postfix stream by hand and runs it over one 12-float particle
// laid out as the 2D renderer's attributes plus a velocity.
struct Stream {
    // Sizes in floats, which must add up to the particle's 12. The running sums give the offsets
    // used below: 0, 2, 4, 5, 9 and 10, so the four-float colour covers floats 5 to 8.
    std::vector<uint8_t> attributes = {2, 2, 1, 4, 1, 2};
    std::vector<float> particle = std::vector<float>(12, 0.0f);
    std::vector<TParticleInstruction> code;
    // Reached through negative bases: -1 is entry 0, -2 is entry 1. The pointers are not owned, so
    // the functors must outlive the stream's runs.
    std::vector<TParticleFunction*> registered;
    TParticleView view;
    TParticleScratch scratch;
    TParticleContext ctx;

    Stream& Num(float v) { return Add(std::make_shared<FPush<1>>(&v), 0); }
    // Sizes other than 2 and 3 take the four-float branch, so a list has to hold two, three or
    // four values.
    Stream& Vec(std::initializer_list<float> v) {
        const float* p = v.begin();
        switch (v.size()) {
            case 2: return Add(std::make_shared<FPush<2>>(p), 0);
            case 3: return Add(std::make_shared<FPush<3>>(p), 0);
            default: return Add(std::make_shared<FPush<4>>(p), 0);
        }
    }
    // A base of zero or more is a float offset into the particle; a negative one selects a
    // registered functor.
    Stream& Param(int base, int size) {
        return Add(std::make_shared<FGetParticleParam>(FGetParticleParam::MakeHandle(base, size)), 0);
    }
    Stream& Op(TParticleCreator create, int args) { return Add(std::shared_ptr<TParticleFunction>(create()), args); }
    // Instructions execute in the order they were added, so operands have to be queued before the
    // operation that consumes them. The count is narrowed to a byte.
    Stream& Add(std::shared_ptr<TParticleFunction> f, int args) {
        TParticleInstruction in;
        in.functor = std::move(f);
        in.argCount = static_cast<uint8_t>(args);
        code.push_back(in);
        return *this;
    }

    // May be called repeatedly on one stream. The view is rebuilt and alive is set again each
    // time, while the particle's floats and the functor objects keep whatever an earlier run left
    // in them. The raw pointers are taken here, not at construction, because tests fill the
    // vectors in between.
    bool Run(uint32_t elapsedMs = 0) {
        EXPECT_TRUE(BuildParticleView(view, attributes, static_cast<int>(particle.size())));
        view.data = particle.data();
        view.elapsedMs = elapsedMs;
        view.alive = true;
        ctx.stack = &scratch.regs;
        ctx.registered = registered.data();
        ctx.registeredCount = static_cast<int>(registered.size());
        return RunParticleStream(code, view, ctx);
    }
    // The value on top of the stack after Run.
    std::vector<float> Top() const {
        if (ctx.top == 0) return {};
        // top counts values, not floats, so the last value sits in slot top - 1. Its offset and
        // size then locate its floats: after pushing a scalar and a vec2, slot 1 starts at float 1
        // and is 2 long.
        const int slot = ctx.top - 1;
        const float* p = scratch.regs.data + scratch.regs.offsets[slot];
        return std::vector<float>(p, p + scratch.regs.sizes[slot]);
    }
};

using Floats = std::vector<float>;

// Compares with a small relative tolerance: results go through float maths.
void ExpectFloats(const Floats& got, const Floats& want, const std::string& what) {
    // A fatal assertion leaves only this helper, which keeps the loop from indexing past a shorter
    // result; the calling test carries on.
    ASSERT_EQ(got.size(), want.size()) << what;
    // The added 1 keeps the tolerance above zero when the wanted value is 0. For 0 it is 0.00001,
    // for 40 it is 0.00041.
    for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-5f * (1 + std::fabs(want[i]))) << what;
}

}  // namespace

TEST(ParticleFunctors, ResultsOfWellShapedArguments) {
    struct Case {
        const char* what;
        std::function<void(Stream&)> build;
        uint32_t elapsedMs;
        Floats want;
    };
    // Some rows need their numbers traced. Component indices start at 1, so index 2 of (7, 8, 9)
    // is 8. Time scale multiplies by elapsed seconds: 250 ms turns (10, -4) into (2.5, -1). The
    // range with equal ends and the pick from one value have a single possible outcome, so the
    // random draw cannot affect them.
    const Case cases[] = {
        {"vec2 + vec2", [](Stream& s) { s.Vec({1, 2}).Vec({10, 20}).Op(FAdd::Create, 2); }, 0, {11, 22}},
        {"vec3 - vec3", [](Stream& s) { s.Vec({1, 2, 3}).Vec({1, 1, 1}).Op(FSub::Create, 2); }, 0, {0, 1, 2}},
        {"vec2 * scalar", [](Stream& s) { s.Vec({1, -2}).Num(3).Op(FMul::Create, 2); }, 0, {3, -6}},
        {"vec4 / scalar", [](Stream& s) { s.Vec({2, 4, 6, 8}).Num(2).Op(FDiv::Create, 2); }, 0, {1, 2, 3, 4}},
        {"-vec2", [](Stream& s) { s.Vec({1, -2}).Op(FUnm::Create, 1); }, 0, {-1, 2}},
        {"1 < 2", [](Stream& s) { s.Num(1).Num(2).Op(FLt::Create, 2); }, 0, {1}},
        {"2 < 2", [](Stream& s) { s.Num(2).Num(2).Op(FLt::Create, 2); }, 0, {0}},
        {"2 <= 2", [](Stream& s) { s.Num(2).Num(2).Op(FLe::Create, 2); }, 0, {1}},
        {"3 <= 2", [](Stream& s) { s.Num(3).Num(2).Op(FLe::Create, 2); }, 0, {0}},
        {"distance", [](Stream& s) { s.Vec({0, 0}).Vec({3, 4}).Op(FDistance::Create, 2); }, 0, {5}},
        {"vindex 2", [](Stream& s) { s.Vec({7, 8, 9}).Num(2).Op(FVIndex::Create, 2); }, 0, {8}},
        {"alpha", [](Stream& s) { s.Vec({0.1f, 0.2f, 0.3f}).Num(0.5f).Op(FAlpha::Create, 2); }, 0,
         {0.1f, 0.2f, 0.3f, 0.5f}},
        {"vec of scalars", [](Stream& s) { s.Num(1).Num(2).Num(3).Op(FVec::Create, 3); }, 0, {1, 2, 3}},
        {"time scale", [](Stream& s) { s.Vec({10, -4}).Op(FTimeScale::Create, 1); }, 250, {2.5f, -1}},
        {"age", [](Stream& s) { s.Op(FAge::Create, 0); }, 40, {40}},
        {"age at spawn", [](Stream& s) { s.Op(FAge::Create, 0); }, 0, {0}},
        {"rotation", [](Stream& s) { s.Num(0).Op(F2dRotation::Create, 1); }, 0, {1, 0}},
        {"particle read", [](Stream& s) { s.particle[5] = 0.25f; s.particle[6] = 0.5f; s.Param(5, 2); }, 0,
         {0.25f, 0.5f}},
        {"pick of one", [](Stream& s) { s.Vec({4, 5, 6}).Op(FPick::Create, 1); }, 0, {4, 5, 6}},
        {"range of equal ends", [](Stream& s) { s.Vec({3, 3}).Vec({3, 3}).Op(FRange::Create, 2); }, 0, {3, 3}},
        // A two-element postfix list: (1 + 2) * 4.
        {"nested", [](Stream& s) { s.Num(1).Num(2).Op(FAdd::Create, 2).Num(4).Op(FMul::Create, 2); }, 0, {12}},
    };
    for (const Case& c : cases) {
        Stream s;
        c.build(s);
        EXPECT_TRUE(s.Run(c.elapsedMs)) << c.what;
        ExpectFloats(s.Top(), c.want, c.what);
    }
}

TEST(ParticleFunctors, ShapeMismatchesStopTheStream) {
    struct Case {
        const char* what;
        std::function<void(Stream&)> build;
    };
    // The NaN index deserves its own row because NaN compares false against both bounds, so a
    // check written as "below 1 or above the size" would let it through.
    const Case cases[] = {
        {"scalar * vector", [](Stream& s) { s.Num(2).Vec({1, 1}).Op(FMul::Create, 2); }},
        {"vector / vector", [](Stream& s) { s.Vec({1, 1}).Vec({1, 1}).Op(FDiv::Create, 2); }},
        {"vector < scalar", [](Stream& s) { s.Vec({1, 1}).Num(2).Op(FLt::Create, 2); }},
        {"vindex 0", [](Stream& s) { s.Vec({1, 2}).Num(0).Op(FVIndex::Create, 2); }},
        {"vindex 3 of 2", [](Stream& s) { s.Vec({1, 2}).Num(3).Op(FVIndex::Create, 2); }},
        {"vindex NaN", [](Stream& s) { s.Vec({1, 2}).Num(NAN).Op(FVIndex::Create, 2); }},
        {"alpha of a vec2", [](Stream& s) { s.Vec({1, 2}).Num(1).Op(FAlpha::Create, 2); }},
        {"range of unequal sizes", [](Stream& s) { s.Vec({1, 2}).Vec({1, 2, 3}).Op(FRange::Create, 2); }},
        {"vec of five", [](Stream& s) { s.Num(1).Num(1).Num(1).Num(1).Num(1).Op(FVec::Create, 5); }},
        {"expire of a vector", [](Stream& s) { s.Vec({1, 1}).Op(FExpire::Create, 1); }},
        {"age with an argument", [](Stream& s) { s.Num(1).Op(FAge::Create, 1); }},
        {"assign at -1", [](Stream& s) { s.Num(5).Num(-1).Num(1).Op(FAssign::Create, 3); }},
        {"cycle of unequal ends", [](Stream& s) { s.Num(0).Vec({1, 1}).Num(5).Op(FOpenCycle::Create, 3); }},
        {"radius of a vector", [](Stream& s) { s.Vec({1, 1}).Op(F2dRadius::Create, 1); }},
        {"radius with a scalar centre", [](Stream& s) { s.Num(1).Num(1).Op(F2dRadius::Create, 2); }},
    };
    for (const Case& c : cases) {
        Stream s;
        c.build(s);
        s.Num(99);  // never reached
        EXPECT_FALSE(s.Run()) << c.what;
        // The false return alone would not show that execution halted. Had the run continued past
        // the failing instruction, the trailing 99 would be on top.
        EXPECT_NE(s.Top(), Floats{99}) << c.what;
    }
}

TEST(ParticleFunctors, AddAndSubUseTheFirstArgumentsSize) {
    Stream s;
    // The scalar comes first, so the result is one float: 1 + 10 = 11, and the 20 plays no part.
    // The reverse shape rules of multiply and compare are stricter and fail instead.
    s.Num(1).Vec({10, 20}).Op(FAdd::Create, 2);
    EXPECT_TRUE(s.Run());
    ExpectFloats(s.Top(), {11}, "scalar + vec2");
}

TEST(ParticleFunctors, FadeIsPiecewiseLinear) {
    struct Case {
        float t;
        Floats want;
    };
    // fFade(t, 0, 1000, 10)
    for (const Case& c : {Case{250, {2.5f}}, Case{1000, {10}}, Case{5000, {10}}, Case{-5, {0}}}) {
        Stream s;
        // Arguments are the time, a start value, then pairs of duration and next value. At 250 the
        // result is 0 + 10 * 250 / 1000 = 2.5; times before 0 hold the first value and times past
        // the end hold the last.
        s.Num(c.t).Num(0).Num(1000).Num(10).Op(FFade::Create, 4);
        EXPECT_TRUE(s.Run());
        ExpectFloats(s.Top(), c.want, "fade at " + std::to_string(c.t));
    }
    // Two segments over colours: (1,1,1,1) -> 500 ms -> (1,0,0,1) -> 1000 ms -> (1,0,0,0).
    for (const Case& c : {Case{250, {1, 0.5f, 0.5f, 1}}, Case{1000, {1, 0, 0, 0.5f}}, Case{2000, {1, 0, 0, 0}}}) {
        Stream s;
        // Durations are per segment, not absolute times. At 250 the first segment is half done, so
        // green and blue are 0.5. At 1000 the second has run 500 of its 1000 ms, giving alpha 0.5.
        // The whole fade ends at 1500, so 2000 yields the final colour.
        s.Num(c.t).Vec({1, 1, 1, 1}).Num(500).Vec({1, 0, 0, 1}).Num(1000).Vec({1, 0, 0, 0}).Op(FFade::Create, 6);
        EXPECT_TRUE(s.Run());
        ExpectFloats(s.Top(), c.want, "colour fade at " + std::to_string(c.t));
    }
    // A trailing duration is harmless while t stays before it.
    Stream s;
    // With no value after the duration there is nothing to blend towards, so the result is the
    // plain start value 3. The same shape with a time past the duration is a failure, covered by
    // the out-of-bounds table.
    s.Num(10).Num(3).Num(100).Op(FFade::Create, 3);
    EXPECT_TRUE(s.Run());
    ExpectFloats(s.Top(), {3}, "trailing duration, early");
}

TEST(ParticleFunctors, CyclesStepPerParticleAcrossPasses) {
    struct Case {
        TParticleCreator create;
        Floats want;
    };
    // Both cycles go from 0 to 10 in 5 steps and wrap on the sixth run. The open one advances by
    // 10 / 5 = 2 and never yields the end value; the closed one advances by 10 / (5 - 1) = 2.5 and
    // includes it.
    const Case cases[] = {
        {FOpenCycle::Create, {0, 2, 4, 6, 8, 0, 2}},
        {FClosedCycle::Create, {0, 2.5f, 5, 7.5f, 10, 0, 2.5f}},
    };
    for (const Case& c : cases) {
        // One stream serves all the runs of a case, since a new one would start the cycle again at
        // its first step.
        Stream s;
        s.Num(0).Num(10).Num(5).Op(c.create, 3);
        Floats got;
        for (size_t i = 0; i < c.want.size(); ++i) {
            EXPECT_TRUE(s.Run());
            got.push_back(s.Top().at(0));
        }
        ExpectFloats(got, c.want, s.code.back().functor->GetClassName());
    }
}

TEST(ParticleFunctors, ExpireClearsAliveForAnyNonZero) {
    for (float v : {1.0f, -0.5f, NAN, 0.0f}) {
        Stream s;
        s.Num(v).Op(FExpire::Create, 1);
        EXPECT_TRUE(s.Run());
        // NaN differs from 0, so it counts as expiring, as does a negative value. Run sets alive
        // to true first, so a false flag afterwards comes from the functor.
        const bool expires = v != 0.0f;
        EXPECT_EQ(s.view.alive, !expires) << v;
        ExpectFloats(s.Top(), {expires ? 1.0f : 0.0f}, "expire");
    }
}

TEST(ParticleFunctors, AssignAndNewIndexWriteTheParticle) {
    Stream s;
    // pColor := (0.5, 0.25, 1, 1); float 10 := 7 through newindex(base 10, component 1).
    s.Vec({0.5f, 0.25f, 1, 1}).Num(5).Num(4).Op(FAssign::Create, 3);
    // The component counts from 1, so the target is 10 + 1 - 1 = float 10. Unlike the assignment
    // before it, this leaves the written value on the stack.
    s.Num(10).Num(1).Num(7).Op(FNewIndex::Create, 3);
    EXPECT_TRUE(s.Run());
    ExpectFloats(Floats(s.particle.begin() + 5, s.particle.begin() + 9), {0.5f, 0.25f, 1, 1}, "assigned colour");
    EXPECT_EQ(s.particle[10], 7.0f);
    ExpectFloats(s.Top(), {7}, "newindex result");
}

// A functor the game registers: always the same 3-float value.
class Constant3 : public TParticleFunction {
public:
    // Has to agree with the number of floats Evaluate pushes; the arguments do not matter.
    uint8_t GetResultSize(uint8_t, const uint8_t*) override { return 3; }
    // Returns the outcome of Push, so a full scratch stack stops the stream here as it does for
    // the built-in functors.
    bool Evaluate(TParticleView*, TParticleContext* ctx) override {
        const float v[3] = {4, 5, 6};
        return ctx->Push(v, 3);
    }
};

TEST(ParticleFunctors, IndexReadsAttributesAndRegisteredFunctors) {
    vfstest::LogCapture log;
    // Declared outside the blocks because the streams hold only its address. Its name shows up in
    // the out-of-range message checked below.
    Constant3 colour;
    colour.SetName("glow");
    {
        Stream s;  // pPosition[2]
        s.particle[0] = 3;
        s.particle[1] = 9;
        // Base 0 and component 2 address float 0 + 2 - 1 = 1, which holds 9.
        s.Num(0).Num(2).Op(FIndex::Create, 2);
        EXPECT_TRUE(s.Run());
        ExpectFloats(s.Top(), {9}, "pPosition[2]");
    }
    {
        Stream s;  // glow[3] of registered functor 1, below an unrelated value
        s.registered = {&colour};
        s.Num(42).Num(-1).Num(3).Op(FIndex::Create, 2);
        EXPECT_TRUE(s.Run());
        // The 42 and the selected 6 remain. The functor's own three floats and both index operands
        // must be gone, and the value underneath must be untouched.
        EXPECT_EQ(s.ctx.top, 2);
        ExpectFloats(s.Top(), {6}, "glow[3]");
    }
    {
        Stream s;  // the handle itself evaluates the functor
        s.registered = {&colour};
        s.Param(-1, 3);
        EXPECT_TRUE(s.Run());
        ExpectFloats(s.Top(), {4, 5, 6}, "registered handle");
    }
    {
        Stream s;  // the last float of the particle is in range; one past it is not
        // 11 + 1 - 1 = 11 is the last of the 12 floats, while component 2 would land on 12.
        s.Num(11).Num(1).Op(FIndex::Create, 2);
        EXPECT_TRUE(s.Run());
        Stream t;
        t.Num(11).Num(2).Op(FIndex::Create, 2);
        EXPECT_FALSE(t.Run());
        EXPECT_TRUE(log.Contains("Out of range parameter index [2]"));
    }
    {
        Stream s;
        s.registered = {&colour};
        // The functor yields three floats, so component 4 is one too many.
        s.Num(-1).Num(4).Op(FIndex::Create, 2);
        EXPECT_FALSE(s.Run());
        EXPECT_TRUE(log.Contains("Out of range parameter index [4] when indexing glow"));
    }
    for (float component : {0.0f, -3.0f}) {
        Stream s;  // components below 1 are out of range for functors too
        s.registered = {&colour};
        s.Num(-1).Num(component).Op(FIndex::Create, 2);
        EXPECT_FALSE(s.Run()) << component;
    }
    {
        Stream s;  // a handle to a functor that was never registered
        // Nothing is registered in these two streams, so a negative base has no entry to resolve
        // to, whether it is read directly or through an index.
        s.Param(-2, 4);
        EXPECT_FALSE(s.Run());
        Stream t;
        t.Num(-7).Num(1).Op(FIndex::Create, 2);
        EXPECT_FALSE(t.Run());
    }
}

TEST(ParticleFunctors, RandomFunctorsDrawFromTheParticleGenerator) {
    ParticleRandom().Seed(1234);
    MersenneTwister twin;
    // Sharing the seed lets the twin predict each draw, provided it draws in the same order and
    // number as the functors. An extra draw in the range would also upset the pick that follows.
    twin.Seed(1234);

    Stream range;
    range.Vec({0, 10}).Vec({1, 20}).Op(FRange::Create, 2);
    EXPECT_TRUE(range.Run());
    const float u0 = static_cast<float>(twin.RandomUInt32() * 2.3283063671497593e-10);
    const float u1 = static_cast<float>(twin.RandomUInt32() * 2.3283063671497593e-10);
    // The range makes one draw per component, in order: the first spans 0 to 1, the second 10 to
    // 20.
    ExpectFloats(range.Top(), {u0, 10 + u1 * 10}, "range");

    Stream pick;
    pick.Num(1).Vec({2, 3}).Num(4).Op(FPick::Create, 3);
    EXPECT_TRUE(pick.Run());
    // One draw selects among the three arguments whatever their sizes, so the result may be one or
    // two floats wide.
    const int j = static_cast<int>(twin.RandomReal53() * 3);
    ExpectFloats(pick.Top(), j == 0 ? Floats{1} : j == 1 ? Floats{2, 3} : Floats{4}, "pick");

    for (int i = 0; i < 20; ++i) {
        Stream radius;
        radius.Num(5).Vec({1, 1}).Op(F2dRadius::Create, 2);
        EXPECT_TRUE(radius.Run());
        const Floats p = radius.Top();
        // Fatal, so that p[1] is not read from a shorter result.
        ASSERT_EQ(p.size(), 2u);
        // The angle is random, so only the length is checked. It is measured from the origin,
        // which means the (1, 1) argument must not shift the result.
        EXPECT_NEAR(std::hypot(p[0], p[1]), 5.0f, 1e-4f);
    }
}

TEST(ParticleFunctors, DebugReportsEveryArgument) {
    vfstest::LogCapture log;
    Stream s;
    // The 3 is pushed after the print, so a stack depth of 1 shows that the print consumed its two
    // arguments and pushed nothing of its own.
    s.Vec({1, 2}).Num(0.5f).Op(FDebug::Create, 2).Num(3);
    EXPECT_TRUE(s.Run());
    EXPECT_TRUE(log.Contains("Particle Values: (1.000000,2.000000) (0.500000) ")) << log.Text();
    EXPECT_EQ(s.ctx.top, 1);  // the debug print removed its arguments
}

// Bad input: each case fails the instruction, logs once, and touches nothing
// outside the particle record and the scratch stack (the sanitizers watch).
TEST(ParticleFunctors, OutOfBoundsRequestsFailWithOneLogLine) {
    struct Case {
        const char* what;
        std::function<void(Stream&)> build;
        const char* logged;
    };
    // The logged numbers follow from the operands: 10 + 4 passes 12, 10 + 3 - 1 is 12, and 0 - 4 -
    // 1 is -5. In the last row the print consumes the only value and pushes none, so the addition
    // finds 0 of its 2 operands.
    const Case cases[] = {
        {"assign past the record", [](Stream& s) { s.Vec({1, 2, 3, 4}).Num(10).Num(4).Op(FAssign::Create, 3); },
         "FAssign: 4 floats at 10 do not fit the particle's 12"},
        {"newindex past the record", [](Stream& s) { s.Num(10).Num(3).Num(1).Op(FNewIndex::Create, 3); },
         "FNewIndex: float 12 lies outside the particle's 12"},
        {"newindex before the record", [](Stream& s) { s.Num(0).Num(-4).Num(1).Op(FNewIndex::Create, 3); },
         "FNewIndex: float -5 lies outside the particle's 12"},
        {"pick of nothing", [](Stream& s) { s.Op(FPick::Create, 0); }, "FPick: nothing to pick from"},
        {"fade of one argument", [](Stream& s) { s.Num(1).Op(FFade::Create, 1); }, "fFade needs a time and a value"},
        {"fade past a trailing duration",
         [](Stream& s) { s.Num(500).Num(0).Num(100).Op(FFade::Create, 3); }, "fFade ends with a duration and no value"},
        {"attribute past the record", [](Stream& s) { s.Param(10, 4); },
         "Particle attribute of 4 floats at 10 lies past the particle's 12"},
        {"operands missing", [](Stream& s) { s.Num(1).Op(FDebug::Create, 1).Op(FAdd::Create, 2); },
         "Particle functor FAdd is missing arguments (0 of 2)"},
    };
    for (const Case& c : cases) {
        vfstest::LogCapture log;
        Stream s;
        c.build(s);
        // Taken after the build step, because a builder may itself write to the particle.
        const std::vector<float> before = s.particle;
        EXPECT_FALSE(s.Run()) << c.what;
        // The second run must fail as well but add no further log line, which the repeated search
        // below confirms.
        EXPECT_FALSE(s.Run()) << c.what;
        EXPECT_EQ(s.particle, before) << c.what;
        const std::string text = log.Text();
        const size_t first = text.find(c.logged);
        EXPECT_NE(first, std::string::npos) << c.what << "\n" << text;
        EXPECT_EQ(text.find(c.logged, first + 1), std::string::npos) << c.what << ": logged twice";
    }
}

TEST(ParticleFunctors, ScratchStackOverflowFailsTheInstruction) {
    vfstest::LogCapture log;
    Stream slots;  // 256 scalars: one more than the stack has slots
    // These reach the slot limit with only 255 floats in use, so the two limits are tested apart.
    // The last push fails and leaves the depth at 255.
    for (int i = 0; i < 256; ++i) slots.Num(static_cast<float>(i));
    EXPECT_FALSE(slots.Run());
    EXPECT_EQ(slots.ctx.top, 255);

    Stream floats;  // 86 copies of the 12-float particle: more than the 1020 floats
    // 85 copies fill exactly 85 * 12 = 1020 floats, far below the slot limit, and the 86th is
    // refused.
    for (int i = 0; i < 86; ++i) floats.Param(0, 12);
    EXPECT_FALSE(floats.Run());
    EXPECT_EQ(floats.ctx.top, 85);
    // The entry at index top is where the next value would start, so it equals the total number of
    // floats in use.
    EXPECT_EQ(floats.scratch.regs.offsets[floats.ctx.top], 1020);
    EXPECT_TRUE(log.Contains("Particle functor TParticleFunction: the scratch stack holds at most 255 values of 1020 floats"))
        << log.Text();
}

TEST(ParticleFunctors, ClassNamesAndKinds) {
    struct Case {
        TParticleCreator create;
        const char* name;
    };
    const Case cases[] = {
        {FAssign::Create, "FAssign"},       {FTimeScale::Create, "FTimeScale"}, {FExpire::Create, "FExpire"},
        {FAge::Create, "FAge"},             {FVec::Create, "FVec"},             {FAdd::Create, "FAdd"},
        {FSub::Create, "FSub"},             {FMul::Create, "FMul"},             {FDiv::Create, "FDiv"},
        {FUnm::Create, "FUnm"},             {FLt::Create, "FLt"},               {FLe::Create, "FLe"},
        {FDistance::Create, "FDistance"},   {FOpenCycle::Create, "FOpenCycle"}, {FClosedCycle::Create, "FClosedCycle"},
        {FDebug::Create, "FDebug"},         {FAlpha::Create, "FAlpha"},         {FVIndex::Create, "FVIndex"},
        {FIndex::Create, "FIndex"},         {FNewIndex::Create, "FNewIndex"},   {FRange::Create, "FRange"},
        {FPick::Create, "FPick"},           {FFade::Create, "FFade"},           {F2dRadius::Create, "F2dRadius"},
        {F2dRotation::Create, "F2dRotation"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<TParticleFunction> f(c.create());
        EXPECT_STREQ(f->GetClassName(), c.name);
        // The cast holds only while a class's id is the address of its Create function, so this
        // ties the two together for each class listed.
        EXPECT_TRUE(f->IsKindOf(reinterpret_cast<TClassId>(c.create))) << c.name;
        EXPECT_TRUE(f->IsKindOf(TParticleFunction::ClassId())) << c.name;
        EXPECT_TRUE(f->GetName().IsEmpty());
    }
    std::unique_ptr<TParticleFunction> closed(FClosedCycle::Create());
    // The two cycles behave alike but neither name nor kind may be confused: a closed cycle is not
    // a kind of open cycle.
    EXPECT_FALSE(closed->IsKindOf(FOpenCycle::ClassId()));
    const float v[2] = {1, 2};
    FPush<2> push(v);
    // A push has no class name of its own and reports the base class's.
    EXPECT_STREQ(push.GetClassName(), "TParticleFunction");
    EXPECT_FALSE(push.IsKindOf(FAdd::ClassId()));
}

TEST(ParticleFunctors, ResultSizesAsTheCompilerSeesThem) {
    // One array serves all rows, and count says how many entries are valid. Add therefore reports
    // the first size, 3, and a fade of three arguments reports that of its first value, 2; a fade
    // with only a time reports 0.
    const uint8_t sizes[] = {3, 2, 4};
    struct Case {
        TParticleCreator create;
        uint8_t count;
        uint8_t want;
    };
    const Case cases[] = {
        {FAssign::Create, 3, 0}, {FAdd::Create, 2, 3},   {FMul::Create, 2, 3},    {FUnm::Create, 1, 3},
        {FLt::Create, 2, 1},     {FVec::Create, 3, 1},   {FAlpha::Create, 2, 4},  {FRange::Create, 2, 3},
        {FPick::Create, 3, 3},   {FFade::Create, 3, 2},  {FFade::Create, 1, 0},   {F2dRadius::Create, 1, 2},
        {FAge::Create, 0, 1},    {FDebug::Create, 2, 0}, {FTimeScale::Create, 1, 3}, {FIndex::Create, 2, 1},
    };
    for (const Case& c : cases) {
        std::unique_ptr<TParticleFunction> f(c.create());
        // The count is converted to int because a uint8_t would be printed as a character.
        EXPECT_EQ(f->GetResultSize(c.count, sizes), c.want) << f->GetClassName() << " of " << int(c.count);
    }
    FGetParticleParam param(FGetParticleParam::MakeHandle(-3, 4));
    // The size comes from the handle alone, so no argument sizes are needed and null is accepted.
    EXPECT_EQ(param.GetResultSize(0, nullptr), 4);
    // -3 checks that the sign survives packing, and 200 that a base above 127 is not mistaken for
    // a negative one.
    EXPECT_EQ(FGetParticleParam::HandleBase(FGetParticleParam::MakeHandle(-3, 4)), -3);
    EXPECT_EQ(FGetParticleParam::HandleBase(FGetParticleParam::MakeHandle(200, 1)), 200);
}
