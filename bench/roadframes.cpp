// CPU time per frame of every screen on the demo road: the real game runs
// on the demo assets and visits the main menu, the options, the level
// selector, the spa level, every minigame and the dress-up screen, a few
// seconds each. Each frame's CPU time (the main thread's, update and draw,
// from one finished frame to the next; the frame cap's sleep costs none) is
// counted for the screen it showed, once the screen runs steadily (the
// frames that load a screen and fade it in are not its own; the loading
// screen's are reported apart from the busiest). Reports each screen's mean and 99th
// percentile, and the busiest screen's, with the draw calls each frame sent to
// OpenGL. Needs a display (Xvfb will do).
//
// Goals: the busiest screen's 99th percentile under 2 ms (the frame cap is
// 12 ms); at most 20 draw calls a frame on the spa level.

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/PlatformMain.h"
#include "base/TEvent.h"
#include "base/TPlatform.h"
#include "base/TTaskList.h"
#include "game/core/activities/ActivityManager.h"
#include "game/core/object/BaseGame.h"
#include "game/core/object/ScreenTransitions.h"
#include "game/core/widgets/QvrButton.h"
#include "game/main/GameMain.h"
#include "game/spa/windows/WndLevelSelectorX.h"
#include "game/spa/windows/WndTransition.h"
#include "gui/TButton.h"
#include "gui/TModalWindow.h"
#include "graphics/TDxDisplayHandler.h"
#include "graphics/opengl/TGLDisplayDevice.h"
#include "gui/TWindowManager.h"

#include "PresentHook.h"

namespace {

double ThreadCpuMs() {
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec * 1e-6;
}

std::string gScreen;
std::map<std::string, std::vector<double>> gFrames;
std::map<std::string, std::vector<int>> gDrawCalls;
double gLastCpu = -1;
int gLastDrawCalls = -1;

// Draw calls the OpenGL device sent since its display was made; -1 without one.
int DrawCallsSoFar() {
    TRenderer* renderer = TRenderer::Peek();
    TDxDisplayHandler* handler = renderer ? renderer->GetDisplayHandler() : nullptr;
    auto* device = handler ? dynamic_cast<TGLDisplayDevice*>(handler->GetDevice()) : nullptr;
    return device ? device->GetFlushCount() : -1;
}

}  // namespace

// Every frame the window manager presents passes here.
void OnPresent() {
    const double now = ThreadCpuMs();
    const int calls = DrawCallsSoFar();
    if (gLastCpu >= 0 && !gScreen.empty()) {
        gFrames[gScreen].push_back(now - gLastCpu);
        // A new display starts counting again.
        if (gLastDrawCalls >= 0 && calls >= gLastDrawCalls) gDrawCalls[gScreen].push_back(calls - gLastDrawCalls);
    }
    gLastCpu = now;
    gLastDrawCalls = calls;
}

namespace {

using QVR::Core::BaseGame;

// Walks the road from the idle pass: each stage waits for its screen, stays
// a while, then moves on.
class Visitor : public TTask {
public:
    explicit Visitor(TPlatform* platform) : mPlatform(platform) {}

    bool Run() override {
        TWindowManager* wm = mPlatform->GetWindowManager();
        TModalWindow* top = wm ? wm->GetTopModal() : nullptr;
        if (!top) return true;
        BaseGame* game = BaseGame::Instance();
        QVR::Core::BaseActivity* activity = game ? game->GetCurrentActivity() : nullptr;
        TString key;
        std::string screen;
        if (activity && game->GetActivityManager().GetActivityInfo(activity, &key, nullptr, nullptr))
            screen = key.CStr();
        else if (Selector(top))
            screen = "level selector";
        else if (top->FindChild("WndLoading", -1))
            // Loaded into the menu's own modal, which keeps the menu's name.
            screen = "loading";
        else
            screen = Short(top->Name().CStr());
        // A screen's frames count once it runs steadily: the frames that
        // load it and its fade in belong to no screen.
        mSteady = (screen == mLastScreen && Quiet()) ? mSteady + 1 : 0;
        mLastScreen = screen;
        gScreen = mSteady >= 30 ? screen : std::string();
        const unsigned now = TPlatform::GetTimer();
        if (mStart == 0) mStart = now;
        // Acts only on a settled screen: the same for a few passes, nothing queued.
        mSettled = (top == mLastTop && wm->QueuedMessageCount() == 0) ? mSettled + 1 : 0;
        mLastTop = top;
        if (mSettled < 5) return true;
        if (now - mStart > 240000) TPlatform::PostQuit(0);
        // Answers that come between the screens.
        if (screen == "requestname.lua") {
            if (mNamed) return true;
            mNamed = true;
            SDL_Event e{};
            e.type = SDL_TEXTINPUT;
            std::snprintf(e.text.text, sizeof(e.text.text), "Bench");
            SDL_PushEvent(&e);
            SDL_Event k{};
            k.type = SDL_KEYDOWN;
            k.key.keysym.sym = SDLK_RETURN;
            k.key.keysym.scancode = SDL_SCANCODE_RETURN;
            SDL_PushEvent(&k);
            return true;
        }
        for (const char* button : {"btnFinish", "btnStartTutorial", "btnOK", "btnTutorialDone"}) {
            if (top->FindChild("WndLevelSelectorX", -1)) break;
            if (Press(top, button)) {
                mSettled = 0;
                return true;
            }
        }
        if (mStage >= kStages.size()) {
            TPlatform::PostQuit(0);
            return true;
        }
        const Stage& stage = kStages[mStage];
        if (!stage.ready(top, activity)) {
            mSince = now;
            return true;
        }
        if (now - mSince < stage.dwellMs) {
            if (activity && (now / 500) % 2 == 0 && game) {
                // A click now and then: some games wait for the first one.
                game->OnMouseDown(TPoint(512, 300));
                game->OnMouseUp(TPoint(512, 300));
            }
            return true;
        }
        stage.leave(top);
        ++mStage;
        mSettled = 0;
        mSince = now;
        return true;
    }

private:
    struct Stage {
        std::function<bool(TModalWindow*, QVR::Core::BaseActivity*)> ready;
        unsigned dwellMs;
        std::function<void(TModalWindow*)> leave;
    };

    static std::string Short(const std::string& name) { return name.substr(name.rfind('/') + 1); }
    static bool Press(TWindow* top, const char* name) {
        TWindow* w = top->FindChild(name, -1);
        if (!w || !w->IsShown()) return false;
        if (auto* qvr = QVR::Core::QvrButton::Cast(w)) return qvr->RunAction(QVR::Core::QvrButton::kRelease), true;
        if (w->IsKindOf(&TButton::kClass)) return static_cast<TButton*>(w)->Press(), true;
        return false;
    }
    static QVR::Core::WndLevelSelectorX* Selector(TModalWindow* top) {
        return dynamic_cast<QVR::Core::WndLevelSelectorX*>(top->FindChild("WndLevelSelectorX", -1));
    }
    // Neither kind of fade runs: the screen's own or the window swap's.
    static bool Quiet() {
        QVR::Core::ScreenTransitions* fades = QVR::Core::ScreenTransitions::Get();
        return (!fades || !fades->IsRunning()) && !QVR::Core::WndTransition::IsRunning();
    }
    static bool AtSelector(TModalWindow* top, QVR::Core::BaseActivity* activity) {
        return Selector(top) && !activity && Quiet();
    }
    static void Back(TModalWindow*) {
        if (BaseGame* game = BaseGame::Instance()) game->RequestReturnToLevelSelector();
    }
    static Stage Minigame(const char* name) {
        return {[name](TModalWindow* top, QVR::Core::BaseActivity* a) {
                    if (AtSelector(top, a)) Selector(top)->LaunchMiniGame(name, false);
                    return a && Quiet();
                },
                4000, Back};
    }

    const std::vector<Stage> kStages = {
        {[](TModalWindow* top, QVR::Core::BaseActivity*) { return Short(top->Name().CStr()) == "wndmainmenu.lua"; },
         2000, [](TModalWindow* top) { Press(top, "btnOptions"); }},
        {[](TModalWindow* top, QVR::Core::BaseActivity*) { return top->FindChild("soundVolumeSlider", -1) != nullptr; },
         1500, [](TModalWindow* top) { Press(top, "btnClose"); }},
        {[](TModalWindow* top, QVR::Core::BaseActivity*) { return Short(top->Name().CStr()) == "wndmainmenu.lua"; },
         200, [](TModalWindow* top) { Press(top, "btnPlay"); }},
        {AtSelector, 2000,
         [](TModalWindow* top) { Selector(top)->LaunchActivity("demo_spa", 0, true, false); }},
        {[](TModalWindow* top, QVR::Core::BaseActivity* a) {
             if (TWindow* finish = top->FindChild("btnFinishTutorial", -1))
                 if (finish->IsShown()) Press(top, "btnFinishTutorial");
             return a && Quiet() && Short(top->Name().CStr()) == "wndgame.lua";
         },
         6000, Back},
        Minigame("BalloonMiniGame"),
        Minigame("MeditationMiniGame"),
        Minigame("TreatmentFactoryMiniGame"),
        Minigame("DeliveryTruckMiniGame"),
        Minigame("Sandalwood"),
        Minigame("Mixer"),
        {[](TModalWindow* top, QVR::Core::BaseActivity* a) {
             if (AtSelector(top, a)) Selector(top)->LaunchActivity("CustomizeVezaGame", 0, false, false);
             return a && Quiet();
         },
         2000, Back},
        {AtSelector, 1000, [](TModalWindow*) {}},
    };

    TPlatform* mPlatform;
    size_t mStage = 0;
    unsigned mStart = 0, mSince = 0;
    bool mNamed = false;
    TModalWindow* mLastTop = nullptr;
    int mSettled = 0;
    std::string mLastScreen;
    int mSteady = 0;
};

int DrivenGameMain(TPlatform* platform, const char* commandLine) {
    platform->AddTask(new Visitor(platform));
    return GameMain(platform, commandLine);
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

}  // namespace

static void BM_RoadFrameCpu(benchmark::State& state) {
    char home[] = "/tmp/qvr_bench_XXXXXX";
    if (!mkdtemp(home)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    setenv("XDG_DATA_HOME", home, 1);
    setenv("XDG_CONFIG_HOME", home, 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string busiest;
    double busiestP99 = 0, spaDrawCalls = 0;
    for (auto _ : state) {
        gFrames.clear();
        gDrawCalls.clear();
        ApplyGameSettings();
        const std::string commandLine = std::string("-wd=") + QVR_ASSETS_DIR + "/.. --multiple";
        PlatformMain(commandLine.c_str(), DrivenGameMain, true);
        for (const auto& [screen, frames] : gFrames) {
            if (frames.size() < 20) continue;
            const double p99 = Percentile(frames, 0.99);
            double sum = 0;
            for (double f : frames) sum += f;
            const std::vector<int>& calls = gDrawCalls[screen];
            double callSum = 0;
            for (int c : calls) callSum += c;
            const double meanCalls = calls.empty() ? 0 : callSum / static_cast<double>(calls.size());
            std::printf("%-28s frames %5zu  mean %6.3f ms  p99 %6.3f ms  draw calls %6.1f\n", screen.c_str(),
                        frames.size(), sum / static_cast<double>(frames.size()), p99, meanCalls);
            if (screen == "demo_spa") spaDrawCalls = meanCalls;
            // The loading screen's frames carry the next screen's loading
            // steps: shown, but no screen's steady cost.
            if (screen == "loading") continue;
            if (p99 > busiestP99) {
                busiestP99 = p99;
                busiest = screen;
            }
        }
        state.SetIterationTime(busiestP99 / 1000.0);
    }
    state.SetLabel("busiest: " + busiest);
    state.counters["busiest_p99_ms"] = busiestP99;
    state.counters["screens"] = static_cast<double>(gFrames.size());
    state.counters["spa_draw_calls"] = spaDrawCalls;
    const std::string clean = std::string("rm -rf ") + home;
    if (std::system(clean.c_str()) != 0) std::fprintf(stderr, "could not remove %s\n", home);
}
BENCHMARK(BM_RoadFrameCpu)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
