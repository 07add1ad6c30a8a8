// The upgrade shop over the demo spa level at its shop sublevel: the shop's
// Start (offers, overlays with their animators and price texts, glows,
// sparkles, greyed pictures, recommendation, variation icons) and the
// rebuild after a purchase (an eco purchase whose swap offer gets a new
// overlay and glow). Goal: each under one 12-ms frame; the median and p99
// are reported as counters.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "DemoSpaBench.h"
#include "game/core/activities/ActivityManager.h"
#include "game/core/entities/Entity.h"
#include "game/core/object/BaseGame.h"
#include "game/core/scripting/GuiScript.h"
#include "game/spa/level/BaseLevel.h"
#include "game/spa/upgrades/UpgradeActivity.h"
#include "game/spa/upgrades/UpgradeRegistry.h"
#include "support/GameTestSupport.h"

using namespace QVR::Tovereld2;

namespace {

// The demo level started at its second sublevel, where the shop opens.
struct Spa : DemoSpaEngine {
    Spa() {
        QVR::Core::SetGuiScriptOverride(gui);
        QVR::Core::BaseGame* real = QVR::Core::BaseGame::Create();
        real->GetUserData().cash = 1e6f;
        game.sharedRecord = &real->GetUserData();
        game.activities = std::make_unique<QVR::Core::ActivityManager>();
        LevelGame::Set(&game);
        game.activities->StartActivity("demo_spa", 1, nullptr);
        level = QVR::Core::GameCast<BaseLevel>(game.activities->GetCurrentActivity());
        // Loaded after the level started, so that the level opens no shop
        // of its own: the benchmarks make theirs.
        UpgradeRegistry::Instance().Load();
    }
    QVR::Core::Entity* Find(const char* name) const {
        return gametest::FindOnMainLayer(*level, name);
    }

    BaseLevel* level = nullptr;
};

Spa& Shared() {
    // One level for every run: the script constructors go to one GUI script.
    static Spa* spa = new Spa;
    return *spa;
}

// Takes the shop's marks off the level again, untimed.
void Close(std::unique_ptr<UpgradeActivity>& shop) {
    shop->RemoveAllGlows();
    shop->RestoreEntityTextures();
    shop.reset();
}

void BM_ShopStart(benchmark::State& state) {
    Spa& spa = Shared();
    if (!spa.level) {
        state.SkipWithError("the demo level did not start");
        return;
    }
    std::vector<double> micros;
    for (auto _ : state) {
        auto shop = std::make_unique<UpgradeActivity>(*spa.level, 0, 1);
        const auto start = std::chrono::steady_clock::now();
        shop->Start();
        micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        state.counters["offers"] = double(shop->GetOfferedEntities().size());
        state.counters["greyed"] = double(shop->GetEntitiesWithoutOffer().size());
        state.PauseTiming();
        Close(shop);
        state.ResumeTiming();
    }
    ReportMedianAndP99(state, micros);
}
BENCHMARK(BM_ShopStart)->Unit(benchmark::kMicrosecond);

void BM_ShopPurchaseRebuild(benchmark::State& state) {
    Spa& spa = Shared();
    QVR::Core::Entity* mat = spa.level ? spa.Find("shiatsumat1") : nullptr;
    if (!mat) {
        state.SkipWithError("no shiatsu mat on the demo level");
        return;
    }
    GameUserData& record = QVR::Core::BaseGame::Instance()->GetUserData();
    auto shop = std::make_unique<UpgradeActivity>(*spa.level, 0, 1);
    shop->Start();
    std::vector<double> micros;
    for (auto _ : state) {
        state.PauseTiming();
        // Not bought yet: the eco purchase is a real one each time.
        record.upgradeBought[2] = 0;
        record.upgradeVariation[2] = -1;
        mat->SetEcoLevel(-1);
        mat->SetUpgradeState(0);
        shop->OpenEntity(mat);
        shop->SetChosenVariation(1);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        const bool bought = shop->PurchaseSelectedItem();
        micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        if (!bought) {
            state.SkipWithError("the purchase failed");
            break;
        }
        shop->Update();  // closes the variation window, as the next frame does
    }
    ReportMedianAndP99(state, micros);
    Close(shop);
}
BENCHMARK(BM_ShopPurchaseRebuild)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
