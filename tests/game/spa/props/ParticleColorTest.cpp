/*
 * Checks the particle functors that hold one colour, first alone, then in a hand-built instruction
 * stream, then in a particle system loaded from a script. A colour set with SetColor travels as
 * one value of four floats onto the context's stack, and an assignment writes it into the
 * particle's record. In the stream and system tests the functors belong to the test and are handed
 * over as plain pointers, so they must live as long as whatever runs them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/spa/props/ParticleColor.h"
#include "graphics/ParticleFunctors.h"
#include "graphics/TLuaParticleSystem.h"
#include "graphics/TParticleCollection.h"

using namespace QVR::Tovereld2;

TEST(ParticleColor, ClassesAnswerTheirNamesAndKinds) {
    struct Case {
        TParticleCreator create;
        TClassId id;
        const char* name;
    };
    const Case cases[] = {
        {ParticleColor::Create, ParticleColor::ClassId(), "ParticleColor"},
        {ParticleInitialColor::Create, ParticleInitialColor::ClassId(), "ParticleInitialColor"},
        {ParticleFinalColor::Create, ParticleFinalColor::ClassId(), "ParticleFinalColor"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<TParticleFunction> f(c.create());
        EXPECT_STREQ(f->GetClassName(), c.name);
        EXPECT_TRUE(f->IsKindOf(c.id)) << c.name;
        EXPECT_TRUE(f->IsKindOf(TParticleFunction::ClassId())) << c.name;
        // The three ids must be unrelated: a class that also answered to a sibling's id would pass
        // the checks above and fail only here.
        for (const Case& other : cases) {
            if (other.id == c.id) continue;
            EXPECT_FALSE(f->IsKindOf(other.id)) << c.name << " is not " << other.name;
        }
        const uint8_t sizes[] = {4, 4};
        EXPECT_EQ(f->GetResultSize(0, nullptr), 0);
        EXPECT_EQ(f->GetResultSize(2, sizes), 0);
    }
}

TEST(ParticleColor, UntouchedColourIsTransparentWhite) {
    ParticleColor colour;
    EXPECT_EQ(colour.GetColor(), TVec4(1, 1, 1, 0));
    TParticleScratch scratch;
    TParticleContext ctx;
    // The context only points at the scratch registers, so scratch has to outlive its use, and the
    // pointer must be set before Evaluate pushes a value.
    ctx.stack = &scratch.regs;
    EXPECT_TRUE(colour.Evaluate(nullptr, &ctx));
    ASSERT_EQ(ctx.top, 1) << "one value of four floats";
    ASSERT_EQ(scratch.regs.sizes[0], 4);
    const float* v = scratch.regs.data + scratch.regs.offsets[0];
    EXPECT_EQ(std::vector<float>(v, v + 4), (std::vector<float>{1, 1, 1, 0}));
}

// As a particle script uses it: pColor:Init(initialColor) compiles to the
// registered functor's handle, the colour's base and size, and an assignment.
TEST(ParticleColor, RegisteredColourIsAssignedToTheParticle) {
    ParticleInitialColor colour;
    colour.SetColor(TVec4(0.25f, 0.5f, 0.75f, 1.0f));
    TParticleFunction* registered[] = {&colour};

    std::vector<TParticleInstruction> stream(4);
    // Handle -1 selects registered[0]; the system test below gets -1 and -2 for its first and
    // second function.
    stream[0].functor = std::make_shared<FGetParticleParam>(FGetParticleParam::MakeHandle(-1, 0));
    // The attribute sizes below are 2, 2, 1, 4 and 1 floats, so the four-float colour starts at 2
    // + 2 + 1 = 5 in a record of 10.
    const float base = 5, size = 4;
    stream[1].functor = std::make_shared<FPush<1>>(&base);
    stream[2].functor = std::make_shared<FPush<1>>(&size);
    stream[3].functor.reset(FAssign::Create());
    stream[3].argCount = 3;

    std::vector<uint8_t> attributes = {2, 2, 1, 4, 1};
    std::vector<float> particle(10, 0.0f);
    TParticleView view;
    ASSERT_TRUE(BuildParticleView(view, attributes, 10));
    view.data = particle.data();
    TParticleScratch scratch;
    TParticleContext ctx;
    ctx.stack = &scratch.regs;
    ctx.registered = registered;
    ctx.registeredCount = 1;
    EXPECT_TRUE(RunParticleStream(stream, view, ctx));
    EXPECT_EQ(std::vector<float>(particle.begin() + 5, particle.begin() + 9),
              (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f}));
    // The assignment takes its three arguments off the stack and leaves nothing behind.
    EXPECT_EQ(ctx.top, 0);
}

// The level's use: registered after Reset and before Load, kept by the game.
TEST(ParticleColor, LevelColoursFadeParticlesAndOutliveTheSystem) {
    ParticleInitialColor initial;
    ParticleFinalColor final;
    initial.SetColor(TVec4(1, 0, 0, 1));
    final.SetColor(TVec4(0, 0, 1, 0));
    {
        TLuaParticleSystem system;
        system.Reset();
        EXPECT_EQ(system.RegisterFunction("initialColor", &initial), -1);
        EXPECT_EQ(system.RegisterFunction("finalColor", &final), -2);
        ASSERT_TRUE(system.Load("pAge = Allocate(1) SetNumParticles(4) pAge:Anim(pAge + fAge())\n"
                                "pColor:Init(initialColor) pColor:Anim(fFade(pAge, initialColor, 1000, finalColor))\n"
                                "CreateParticles(1)"));
        const TParticleCollection& c = system.GetCollection();
        const float* p = c.Record(c.FirstLive());
        EXPECT_EQ(std::vector<float>(p + 5, p + 9), (std::vector<float>{1, 0, 0, 1}));
        system.Update(250);
        // At age 250 of 1000 the fade is a quarter done: red 1 - 0.25 = 0.75, blue 0.25, alpha
        // 0.75.
        EXPECT_EQ(std::vector<float>(p + 5, p + 9), (std::vector<float>{0.75f, 0, 0.25f, 0.75f}));
        final.SetColor(TVec4(0, 1, 0, 1));  // the game may change a colour at any time
        system.Update(250);
        // Age 500 is halfway from red to the new green, with both alphas 1. The colour is read at
        // each update, not copied at Load.
        EXPECT_EQ(std::vector<float>(p + 5, p + 9), (std::vector<float>{0.5f, 0.5f, 0, 1}));
    }
    EXPECT_STREQ(initial.GetName().CStr(), "initialColor");
    EXPECT_STREQ(final.GetName().CStr(), "finalColor");
}
