// A window tree of about 500 windows (20 panels of 24 tiles on the screen):
// mouse moves dispatched through it, and whole frames drawn on the recording
// null device, with tiles that fill their rectangle (argument 1) or draw
// nothing (argument 0, the tree's own cost: flags, clipping, viewports).
// Goal: under 1 ms a frame. The null device keeps each device call as its
// format and arguments; the text is written only when a test reads it.
// Also: closing and reopening a DoModal dialog of 200 windows from its
// script (goal: under 12 ms).

#include <benchmark/benchmark.h>

#include <memory>

#include <string>

#include "base/TClock.h"
#include "base/TEvent.h"
#include "fs/FileIndex.h"
#include "fs/TAsset.h"
#include "graphics/TRenderer.h"
#include "graphics/null/TNullDisplayDevice.h"
#include "gui/TModalWindow.h"
#include "gui/TWindowManager.h"
#include "gui/TWindowScript.h"
#include "support/NullScreen.h"

namespace {

unsigned gNow = 1000;
unsigned FakeTime() { return gNow; }

bool gFillTiles = true;

class Tile : public TWindow {
public:
    void Draw() override {
        if (gFillTiles) TRenderer::GetInstance()->FillRect(GetLocalRect(), TVec4(0.2f, 0.4f, 0.6f, 1.0f), nullptr);
    }
    bool OnMouseMove(const TPoint& p) override { return p.x > 1000; }
};

struct Scene {
    Scene() {
        SetEngineTimer(&FakeTime);
        renderer = OpenNullScreen(800, 600, &device);
        wm = new TWindowManager();
        screen = new TScreen();
        wm->SetScreen(screen);
        screen->SetSize(800, 600);
        for (int p = 0; p < 20; ++p) {
            auto* panel = new TWindow();
            panel->SetPosition((p % 5) * 160, (p / 5) * 150);
            panel->SetSize(160, 150);
            screen->AddChild(panel, false);
            for (int t = 0; t < 24; ++t) {
                auto* tile = new Tile();
                tile->SetPosition((t % 6) * 26, (t / 6) * 36);
                tile->SetSize(24, 34);
                panel->AddChild(tile, false);
            }
        }
    }
    ~Scene() {
        delete wm;
        CloseNullScreen();
        SetEngineTimer(nullptr);
    }
    TNullDisplayDevice* device = nullptr;
    TRenderer* renderer = nullptr;
    TWindowManager* wm = nullptr;
    TScreen* screen = nullptr;
};

void BM_MouseMoves(benchmark::State& state) {
    Scene scene;
    TEvent move;
    move.type = kEventMouseMove;
    int i = 0;
    for (auto _ : state) {
        move.x = (i * 37) % 800;
        move.y = (i * 53) % 600;
        ++i;
        scene.wm->HandleEvent(move);
    }
}
BENCHMARK(BM_MouseMoves);

void BM_DrawFrame(benchmark::State& state) {
    gFillTiles = state.range(0) != 0;
    Scene scene;
    TEvent idle;
    idle.type = kEventIdle;
    for (auto _ : state) {
        gNow += 20;
        scene.wm->Invalidate();
        scene.wm->HandleEvent(idle);
        scene.device->ClearCalls();
    }
    state.counters["frames"] = scene.device->presents;
}
BENCHMARK(BM_DrawFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_DoModalOf200Windows(benchmark::State& state) {
    Scene scene;
    TAssetManager assets;
    auto* gui = new TWindowScript();
    scene.wm->InitScript(gui);
    std::string dialog = "MakeDialog{\n";
    for (int i = 0; i < 200; ++i)
        dialog += "  Window{ name = 'w" + std::to_string(i) + "', x = " + std::to_string((i % 20) * 30) +
                  ", y = " + std::to_string((i / 20) * 30) + ", w = 20, h = 20 },\n";
    dialog += "}\n";
    RegisterMemoryFile("scripts/windows/bench_dialog.lua", dialog.data(), unsigned(dialog.size()));
    gui->DoLuaString("return function() while true do DoModal('scripts/windows/bench_dialog.lua') end end");
    TEvent idle;
    idle.type = kEventIdle;
    for (auto _ : state) {
        // The dialog closes; its close notice ends DoModal, which opens the
        // next one at once.
        scene.wm->DoPopModal(scene.wm->GetTopModal()->GetIdText());
        scene.wm->HandleEvent(idle);
    }
    if (scene.wm->GetTopModal()->GetChildren().size() != 200) state.SkipWithError("the dialog was not rebuilt");
    delete scene.wm;
    scene.wm = nullptr;
    delete gui;
    RegisterMemoryFile("scripts/windows/bench_dialog.lua", nullptr, 0);
}
BENCHMARK(BM_DoModalOf200Windows)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
