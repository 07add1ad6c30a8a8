#pragma once
// What the demo spa level's benchmarks share: the engine on the tests' null
// screen with a clock the benchmark moves, a GUI script whose modal windows
// do nothing (they are not measured), the stand-in game object, and the
// median and p99 counters.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "app/TPlatformData.h"
#include "base/TClock.h"
#include "base/TPlatform.h"
#include "fs/FileIndex.h"
#include "game/core/scripting/ScriptConstructorRegistry.h"
#include "game/spa/level/LevelGame.h"
#include "graphics/TDeviceTextureData.h"
#include "graphics/TRenderer.h"
#include "graphics/TTexture.h"
#include "graphics/TTextureData.h"
#include "graphics/null/TNullDisplayDevice.h"
#include "gui/TModalWindow.h"
#include "gui/TWindowManager.h"
#include "gui/TWindowScript.h"
#include "script/LuaFileSystem.h"
#include "support/DemoLevelGame.h"
#include "support/NullScreen.h"

struct DemoSpaEngine {
    DemoSpaEngine() {
        data = new TPlatformData("--multiple", true);
        platform = new TPlatform(data);
        ShutdownFileSystem();
        TFileSystemSetup files;
        files.assetsFolder = QVR_ASSETS_DIR;
        InitFileSystem(files);
        UseEngineFilesForScripts();
        SetEngineTimer(&ReadNow);
        TDeviceTextureData::Install();
        renderer = OpenNullScreen(1024, 768, &device);
        wm = new TWindowManager();
        screen = new TScreen();
        wm->SetScreen(screen);
        screen->GetClock().Start();
        gui = new TWindowScript();
        wm->InitScript(gui);
        gui->DoLuaString("function DoModal() end function SwapToModal() end");
        TTexture::RegisterAssetKinds();
        QVR::Core::ScriptConstructorRegistry::Instance().ExportToLua(gui->GetState());
    }
    ~DemoSpaEngine() {
        game.activities.reset();
        QVR::Tovereld2::LevelGame::Set(nullptr);
        delete wm;
        delete gui;
        CloseNullScreen();
        SetTextureDataFactory(nullptr);
        SetEngineTimer(nullptr);
        ShutdownFileSystem();
        // The platform stays: the display handler's tasks went with the
        // renderer, and the process ends next.
    }
    DemoSpaEngine(const DemoSpaEngine&) = delete;
    DemoSpaEngine& operator=(const DemoSpaEngine&) = delete;

    // The engine clock, in ms.
    static unsigned& Now() {
        static unsigned now = 1000;
        return now;
    }

    TPlatformData* data = nullptr;
    TPlatform* platform = nullptr;
    TNullDisplayDevice* device = nullptr;
    TRenderer* renderer = nullptr;
    TWindowManager* wm = nullptr;
    TScreen* screen = nullptr;
    TWindowScript* gui = nullptr;
    DemoLevelGame game;

private:
    static unsigned ReadNow() { return Now(); }
};

// The median and p99 of the timed runs, in microseconds.
inline void ReportMedianAndP99(benchmark::State& state, std::vector<double>& micros) {
    std::sort(micros.begin(), micros.end());
    if (micros.empty()) return;
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
}
