// The busiest frame of the demo spa sublevel: the level's Update (entities,
// sorting, messages, spawner, reminders) plus its Draw on the recording null
// device, with every station the demo floor builds, the heroine and her
// staff, the props, the HUD, and a customer at every chair, station and
// register place. Goal: under 2 ms a frame; the median and p99 of the
// frames are reported as counters.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "DemoSpaBench.h"
#include "base/TPlatform.h"
#include "game/core/activities/ActivityManager.h"
#include "game/spa/customers/Customer.h"
#include "game/spa/level/BaseLevel.h"
#include "game/spa/stations/Station.h"
#include "graphics/TRenderer.h"
#include "graphics/TSprite.h"
#include "graphics/null/TNullDisplayDevice.h"

using namespace QVR::Tovereld2;

namespace {

struct Spa : DemoSpaEngine {
    Spa() {
        game.activities = std::make_unique<QVR::Core::ActivityManager>();
        LevelGame::Set(&game);
        game.activities->StartActivity("demo_spa", 1, nullptr);
        level = QVR::Core::GameCast<BaseLevel>(game.activities->GetCurrentActivity());
        if (!level) return;
        for (int i = 0; i < 3; ++i) Frame();
        // A customer wherever one can be: at each station (the register's
        // places included) and on each chair.
        const char* kinds[] = {"common/characters/businessman/businessman",
                               "common/characters/elegantlady/elegantlady"};
        int n = 0;
        for (Station* station : std::vector<Station*>(level->GetRegistry().GetStations())) {
            auto* customer = new Customer(level->GetCustomerLevel());
            customer->SetAppearance(kinds[n++ % 2]);
            customer->SetHearts(3);
            customer->SetPosition(station->GetCustomerPosition());
            level->GetRegistry().AddCustomer(customer);
        }
        customers = n;
    }
    void Frame() {
        Now() += 16;
        platform->GetTaskList().Run(0);
        level->Update();
        device->ClearCalls();
        renderer->BeginFrame();
        {
            Draw2dScope scope(renderer->Begin2d());
            level->Draw();
        }
        renderer->EndFrame(false);
    }

    BaseLevel* level = nullptr;
    int customers = 0;
};

void BM_SpaLevelFrame(benchmark::State& state) {
    // One level for every run: the script constructors go to one GUI script
    // only, and the level keeps its state between runs like a played one.
    static Spa* shared = new Spa;
    Spa& spa = *shared;
    if (!spa.level) {
        state.SkipWithError("the demo level did not start");
        return;
    }
    std::vector<double> micros;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        spa.Frame();
        micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    ReportMedianAndP99(state, micros);
    state.counters["stations"] = double(spa.level->GetRegistry().GetStations().size());
    state.counters["customers"] = spa.customers;
    state.counters["quads_per_frame"] = double(spa.device->CallsStartingWith("DrawPrimitive").size());
}
BENCHMARK(BM_SpaLevelFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
