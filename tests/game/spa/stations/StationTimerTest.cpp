// Work and set-up timers, the work bar, particles, sounds and green points.

#include <cmath>

#include "game/core/drawing/ProgressBar.h"
#include "graphics/TLuaParticleSystem.h"
#include "lua/lua.h"
#include "script/TScript.h"
#include "support/StationTestSupport.h"

namespace stationtest {
namespace {

// A particle script that keeps its two switches where a test can read them.
constexpr const char* kParticleScript =
    "gActive = true\n"
    "continueWave = true\n"
    "function Update(seconds) end\n";

// Drives a station's work and set-up timers by hand and checks what it shows and sends. A test
// starts a timer, moves the clock, then calls the matching update, since in these tests the bar
// and the end message are checked right after that call. Messages, green points and particles are
// read back through the trace and the host, which the fixture base shares with the station. The
// picture sizes put down in the constructor feed the expected positions, so changing one breaks
// the numbers in the tests below.
class StationTimerTest : public StationTest {
protected:
    StationTimerTest() : customer(&trace, "c") {
        // Width 40 and height 20 are the units of the displacements used below: a displacement of
        // 0.25, 0.5 moves a particle system by 10, 10.
        PutPicture("common/stations/teststation/1", 40, 20);
        PutPicture("common/gui/patience", 30, 8);
        PutPicture("common/gui/patience_bar", 30, 8);
    }

    // The global as the particle script sees it: "true", "false" or "nil".
    static std::string Switch(TLuaParticleSystem* system, const char* name) {
        // A raw get swaps the pushed name for its value, so one pop leaves the script's stack as
        // it was found. Nil is tested first because lua_toboolean gives 0 for nil as well as for
        // false, and the tests must tell a missing switch from one that is off.
        lua_State* L = system->GetScript()->GetState();
        lua_pushstring(L, name);
        lua_rawget(L, LUA_GLOBALSINDEX);
        const std::string out = lua_isnil(L, -1) ? "nil" : lua_toboolean(L, -1) ? "true" : "false";
        lua_pop(L, 1);
        return out;
    }

    FakeCustomer customer;
};

TEST_F(StationTimerTest, ProgressOfExactlyOneSendsNothingTheFirstFrameAboveSendsEight) {
    auto st = MakeStation(KindFlags());
    st->traceOwnMessages = true;
    st->StartWorkTimer(400);
    EXPECT_TRUE(st->GetWorkBar()->IsSpriteVisible());
    EXPECT_EQ(st->GetWorkBar()->GetFraction(), 0.0f);

    struct Step {
        // Added to the clock on top of the earlier steps, so the elapsed times are 100, 400, 401
        // and 417 of 400.
        unsigned advance;
        float fraction;
        Lines lines;
    };
    const Step steps[] = {
        {100, 0.25f, {}},
        {300, 1.0f, {}},  // exactly 1.0
        {1, 1.0f, {"st<8 st"}},
        {16, 1.0f, {"st<8 st"}},  // Idle ignores it: it comes again
    };
    for (const Step& s : steps) {
        // At 400 of 400 the bar is full but nothing is sent; at 401 the progress passes one, the
        // message goes out and the bar stays held at 1. Take empties the trace, so the line at 417
        // is a second message and not the first one seen again.
        timer.Advance(s.advance);
        st->UpdateTimer();
        EXPECT_EQ(st->GetWorkBar()->GetFraction(), s.fraction);
        EXPECT_EQ(trace.Take(), s.lines);
    }
    // The set-up timer counts the same way.
    st->StartSetupTimer(10);
    timer.Advance(10);
    st->UpdateSetupTimer();
    EXPECT_EQ(trace.Take(), Lines{});
    timer.Advance(1);
    st->UpdateSetupTimer();
    EXPECT_EQ(trace.Take(), Lines{"st<8 st"});
}

TEST_F(StationTimerTest, ZeroLengthTimerEndsOnceTimePassed) {
    auto st = MakeStation(KindFlags());
    st->traceOwnMessages = true;
    // No time over no length would be 0 / 0, which is not a number. The bar has to read full at
    // once instead, while the end message still waits until the clock has moved by one.
    st->StartWorkTimer(0);
    st->UpdateTimer();
    EXPECT_TRUE(std::isfinite(st->GetWorkBar()->GetFraction()));
    EXPECT_EQ(st->GetWorkBar()->GetFraction(), 1.0f);
    EXPECT_EQ(trace.Take(), Lines{});
    timer.Advance(1);
    st->UpdateTimer();
    EXPECT_EQ(st->GetWorkBar()->GetFraction(), 1.0f);
    EXPECT_EQ(trace.Take(), Lines{"st<8 st"});
}

TEST_F(StationTimerTest, ClockBeforeTheStartCountsAsNoTime) {
    auto st = MakeStation(KindFlags());
    st->traceOwnMessages = true;
    st->StartWorkTimer(500);
    // The clock now stands 2000 before the start of a timer of 500. An unclamped progress would be
    // -4, and an unsigned difference would wrap to a huge one and end the work at once.
    screen->GetClock().SetTime(screen->GetClock().GetTime() - 2000);
    st->UpdateTimer();
    EXPECT_EQ(st->GetTimerProgress(), 0.0);
    EXPECT_EQ(st->GetWorkBar()->GetFraction(), 0.0f);
    EXPECT_EQ(trace.Take(), Lines{});
}

TEST_F(StationTimerTest, WorkBarSitsOverTheStationWhileATimerRuns) {
    auto st = MakeStation(KindFlags());
    st->SetWorkBarOffset(TVec3(3, -2, 0));
    st->StartWorkTimer(100);
    EXPECT_TRUE(st->GetWorkBar()->IsSpriteVisible());
    // The x is the picture's width of 40 divided by 2.65, plus the offset of 3, about 18.09. The y
    // is minus the bar picture's height of 8, less another 2, so -10.
    EXPECT_FLOAT_EQ(st->GetWorkBar()->GetPosition().x, 40 / 2.65f + 3);
    EXPECT_FLOAT_EQ(st->GetWorkBar()->GetPosition().y, -8 - 2);
    st->StopWork();
    EXPECT_FALSE(st->GetWorkBar()->IsSpriteVisible());
    // Both timers share one bar, so the set-up has to show again what StopWork has just hidden.
    st->StartSetupTimer(100);
    EXPECT_TRUE(st->GetWorkBar()->IsSpriteVisible());
    st->StopSetup();
    EXPECT_FALSE(st->GetWorkBar()->IsSpriteVisible());
}

TEST_F(StationTimerTest, GreenPointsAtTheEndOfTheWork) {
    WriteAsset("particlesystems/eco_particles.lua", kParticleScript);
    struct Row {
        // Green points need both a base value above zero and a customer. The amount is points
        // times hearts plus one: 2 * 3 + 1 = 7, 1 * 5 + 1 = 6, and a customer without hearts still
        // gives 1.
        uint16_t points;
        bool customer;
        int hearts;
        Lines lines;
    };
    const Row rows[] = {
        {0, true, 3, {}},
        {2, false, 3, {}},
        {2, true, 0, {"green 1"}},
        {2, true, 3, {"green 7"}},
        {1, true, 5, {"green 6"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.points << " points, " << r.hearts << " hearts");
        // Declared ahead of the station, which is handed its address, so that it is destroyed
        // after the station.
        StationKindConfig config(0xFFFFFFFFu, 100);
        config.SetBaseConfiguration(100, 0, 0, 0, 0, 0, r.points, TVec3(0, 0, 1), TVec3(0.5f, -1, 1), 0);
        auto st = MakeStation(KindFlags(), "st", &config);
        st->SetPosition(TVec3(100, 100, 1));
        customer.hearts = r.hearts;
        if (r.customer) st->SetCustomer(&customer, true);
        // No work timer was started here: StopWork by itself hands out the points.
        st->StopWork();
        EXPECT_EQ(trace.Take(), r.lines);
        const bool played = !r.lines.empty();
        // An assertion that stops the test, because the subscript below would insert an entry for
        // a system that isn't listed.
        ASSERT_EQ(host.particles.count(st->GetEcoParticles()), played ? 1u : 0u);
        if (played) {
            // The displacement of 0.5, -1 scales with the 40 by 20 picture: 100 + 0.5 * 40 = 120
            // and 100 - 1 * 20 = 80.
            EXPECT_EQ(host.particles[st->GetEcoParticles()], TVec3(120, 80, 1));
        }
    }
}

TEST_F(StationTimerTest, WorkingParticlesStartAndDieOut) {
    WriteAsset("common/stations/teststation/working_particles.lua", kParticleScript);
    StationKindConfig config(0xFFFFFFFFu, 100);
    config.SetBaseConfiguration(100, 0, 0, 0, 0, 0, 0, TVec3(0.25f, 0.5f, 1), TVec3(0, 0, 1), 0);
    auto st = MakeStation(KindFlags(), "st", &config);
    st->SetPosition(TVec3(100, 100, 1));
    st->StartWorkTimer(100);
    TLuaParticleSystem* particles = st->GetWorkingParticles();
    ASSERT_EQ(host.particles.count(particles), 1u);
    EXPECT_EQ(host.particles[particles], TVec3(110, 110, 1));
    EXPECT_EQ(Switch(particles, "gActive"), "true");
    // Stopping doesn't clear the script's state. It turns both switches off, and they can still be
    // read afterwards.
    st->StopWork();
    EXPECT_EQ(Switch(particles, "gActive"), "false");
    EXPECT_EQ(Switch(particles, "continueWave"), "false");

    // Without a set-up script nothing is listed, and stopping is harmless.
    st->StartSetupTimer(100);
    // Starting the set-up takes the earlier working system off the host's list, although its
    // object lives on and can still be asked for its script.
    EXPECT_EQ(host.particles.count(particles), 0u);
    st->StopSetup();
    // The switch reads nil and not false, so the old script's globals are gone and StopSetup wrote
    // no new ones.
    EXPECT_EQ(Switch(particles, "gActive"), "nil");

    // The activity forgets the systems with the station.
    st->StartWorkTimer(100);
    // The pointer held in particles must not be used after this; just the host's list is looked
    // at.
    st.reset();
    EXPECT_TRUE(host.particles.empty());
}

TEST_F(StationTimerTest, SoundsPlayOnlyWhenTheirFileExists) {
    WriteAsset("audio/sfx/core/core_test.ogg", "not really a sound");
    KindFlags f;
    f.workingSound = "core_test";
    f.setupSound = "core_missing";
    auto st = MakeStation(f);
    // Drops whatever was requested while the station was being built, so that the list holds the
    // timers' sounds alone.
    host.soundRequests.clear();
    st->StartWorkTimer(100);
    EXPECT_EQ(host.soundRequests, Lines{"audio/sfx/core/core_test.ogg"});
    // The list keeps its single entry: core_missing has no file, so no request reaches the host.
    st->StartSetupTimer(100);
    EXPECT_EQ(host.soundRequests, Lines{"audio/sfx/core/core_test.ogg"});
}

}  // namespace
}  // namespace stationtest
