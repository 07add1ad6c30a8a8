// The busiest frame of the demo spa sublevel: the level's Update (entities,
// sorting, messages, spawner, reminders) plus its Draw on the recording null
// device, with every station the demo floor builds, the heroine and her
// staff, the props, the HUD, and a customer at every chair, station and
// register place. Goal: under 2 ms a frame; the median and p99 of the
// frames are reported as counters.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "app/TPlatformData.h"
#include "base/MersenneTwister.h"
#include "base/TClock.h"
#include "base/TPlatform.h"
#include "fs/FileIndex.h"
#include "game/core/ActivityManager.h"
#include "game/core/GameUserData.h"
#include "game/core/ScriptConstructorRegistry.h"
#include "game/spa/customers/Customer.h"
#include "game/spa/level/BaseLevel.h"
#include "game/spa/level/LevelGame.h"
#include "game/spa/stations/Station.h"
#include "graphics/TDeviceTextureData.h"
#include "graphics/TRenderer.h"
#include "graphics/TSprite.h"
#include "graphics/TTexture.h"
#include "graphics/TTextureData.h"
#include "graphics/null/TNullDisplayDevice.h"
#include "gui/TModalWindow.h"
#include "gui/TWindowManager.h"
#include "gui/TWindowScript.h"
#include "script/LuaFileSystem.h"
#include "support/NullScreen.h"

using namespace QVR::Tovereld2;

namespace {

unsigned gNow = 1000;
unsigned FakeTime() { return gNow; }

class Game : public LevelGame {
public:
    QVR::Core::ActivityManager* GetActivityManager() override { return activities.get(); }
    GameUserData* GetUserData() override { return &record; }
    MersenneTwister* GetRandom() override { return &random; }
    QVR::Core::BGMManager* GetMusic() override { return nullptr; }
    void StoreUserData() override {}
    void SubmitHighScore(float) override {}

    std::unique_ptr<QVR::Core::ActivityManager> activities;
    GameUserData record;
    MersenneTwister random;
};

struct Spa {
    Spa() {
        data = new TPlatformData("--multiple", true);
        platform = new TPlatform(data);
        ShutdownFileSystem();
        TFileSystemSetup files;
        files.assetsFolder = QVR_ASSETS_DIR;
        InitFileSystem(files);
        UseEngineFilesForScripts();
        SetEngineTimer(&FakeTime);
        TDeviceTextureData::Install();
        renderer = OpenNullScreen(1024, 768, &device);
        wm = new TWindowManager();
        screen = new TScreen();
        wm->SetScreen(screen);
        screen->GetClock().Start();
        gui = new TWindowScript();
        wm->InitScript(gui);
        // The level's windows are not measured.
        gui->DoLuaString("function DoModal() end function SwapToModal() end");
        TTexture::RegisterAssetKinds();
        QVR::Core::ScriptConstructorRegistry::Instance().ExportToLua(gui->GetState());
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
    ~Spa() {
        game.activities.reset();
        LevelGame::Set(nullptr);
        delete wm;
        delete gui;
        CloseNullScreen();
        SetTextureDataFactory(nullptr);
        SetEngineTimer(nullptr);
        ShutdownFileSystem();
        // The platform stays: the display handler's tasks went with the
        // renderer, and the process ends next.
    }
    void Frame() {
        gNow += 16;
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

    TPlatformData* data = nullptr;
    TPlatform* platform = nullptr;
    TNullDisplayDevice* device = nullptr;
    TRenderer* renderer = nullptr;
    TWindowManager* wm = nullptr;
    TScreen* screen = nullptr;
    TWindowScript* gui = nullptr;
    Game game;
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
    std::sort(micros.begin(), micros.end());
    if (!micros.empty()) {
        state.counters["median_us"] = micros[micros.size() / 2];
        state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
    }
    state.counters["stations"] = double(spa.level->GetRegistry().GetStations().size());
    state.counters["customers"] = spa.customers;
    state.counters["quads_per_frame"] = double(spa.device->CallsStartingWith("DrawPrimitive").size());
}
BENCHMARK(BM_SpaLevelFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
