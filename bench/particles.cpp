// 10,000 particles with gravity, an alpha fade and expiry after two seconds:
// microseconds per update and per draw (through the renderer on the recording
// null device), and the same update loop in plain Lua under the reference
// interpreter lua5.1 for comparison.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "base/MersenneTwister.h"
#include "base/TPlatform.h"
#include "graphics/TDisplayHooks.h"
#include "graphics/TDxDisplayHandler.h"
#include "graphics/TLuaParticleSystem.h"
#include "graphics/TParticleFunction.h"
#include "graphics/TRenderer.h"
#include "graphics/null/TNullDisplayDevice.h"

namespace {

// Times one update and one draw of a scripted particle system, and runs a separate Lua program
// under lua5.1 for comparison. SteadySystem loads this script and advances it before timing, so
// the loops measure a populated system. The draw benchmark sends the particles through the
// renderer to a null device. The particle counter is reported with each result, so that the loads
// can be compared.
const char* const kScript =
    "pAge = Allocate(1)\n"
    "SetUpGravity(300)\n"
    "SetNumParticles(10000)\n"
    "pVelocity:Init(fRange(Vec2(-60, -260), Vec2(60, -200)))\n"
    "pPosition:Anim(pPosition + fTimeScale(pVelocity))\n"
    "pAge:Anim(pAge + fAge())\n"
    "pColor:Anim(fAlpha(pColor, fFade(pAge, 1, 1500, 1, 500, 0)))\n"
    "Anim(fExpire(fGreaterEqual(pAge, 2000)))\n"
    "local rate = NewParticleGenerator()\n"
    "function Create() end\n"
    "function Update(s) Spawn(rate(5000, s * 1000)) end\n";

constexpr int kStep = 16;

std::unique_ptr<TLuaParticleSystem> SteadySystem() {
    auto system = std::make_unique<TLuaParticleSystem>();
    // Seeded before loading and warming up, so that each benchmark starts from the same random
    // state.
    ParticleRandom().Seed(5);
    system->Load(kScript);
    // 150 steps of 16 make 2400, past the age of 2000 at which the script expires particles, so
    // spawning and expiry are both under way when timing starts.
    for (int i = 0; i < 150; ++i) system->Update(kStep);
    return system;
}

void BM_ParticleUpdate(benchmark::State& state) {
    auto system = SteadySystem();
    for (auto _ : state) system->Update(kStep);
    state.counters["particles"] = system->GetParticleCount();
}
BENCHMARK(BM_ParticleUpdate)->Unit(benchmark::kMicrosecond);

void BM_ParticleDraw(benchmark::State& state) {
    // Installed before the renderer is fetched and the display set up, so that the device they
    // create is the null one. The cast in the loop depends on this.
    DisplayHooks().createDevice = [] { return std::unique_ptr<TDisplayDevice>(new TNullDisplayDevice()); };
    TRenderer* renderer = TRenderer::GetInstance();
    renderer->GetDisplayHandler()->SetDisplay(1024, 768, false, true, true, false);
    auto system = SteadySystem();
    const TVec3 origin(512, 700, 0);
    for (auto _ : state) {
        renderer->BeginFrame();
        renderer->Begin2d();
        system->Draw(origin);
        renderer->End2d();
        renderer->EndFrame(false);
        // The device records its calls, so without this the record would grow with each pass.
        static_cast<TNullDisplayDevice*>(renderer->GetDisplayHandler()->GetDevice())->ClearCalls();
    }
    state.counters["particles"] = system->GetParticleCount();
    // The system goes before the renderer it draws through; the hooks are reset last.
    system.reset();
    TRenderer::DestroyInstance();
    ResetDisplayHooks();
}
BENCHMARK(BM_ParticleDraw)->Unit(benchmark::kMicrosecond);

// The reference interpreter times its own loop (start-up excluded) and
// prints microseconds per update.
void BM_ParticleUpdateLua51(benchmark::State& state) {
    const std::string cmd = std::string("lua5.1 '") + QVR_PARTICLES_REFERENCE + "' 300 2>/dev/null";
    for (auto _ : state) {
        FILE* p = popen(cmd.c_str(), "r");
        double us = 0;
        int count = 0;
        // Both numbers must be read, or the run counts as failed; a failed popen stops the test
        // before fscanf.
        const bool ok = p && std::fscanf(p, "%lf %d", &us, &count) == 2;
        if (p) pclose(p);
        if (!ok) {
            state.SkipWithError("lua5.1 is not installed");
            return;
        }
        // Converts microseconds to the seconds expected here: 850 becomes 0.00085.
        state.SetIterationTime(us / 1e6);
        state.counters["particles"] = count;
    }
}
BENCHMARK(BM_ParticleUpdateLua51)->UseManualTime()->Iterations(3)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
