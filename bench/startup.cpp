// Start-up and idle cost of the game on the demo assets: the time from process
// start to the first presented frame of the main menu, and the CPU the
// process uses per second while the main menu sits idle (its bubbles move).
// Needs a display (Xvfb will do); runs the real game once.
//
// Goals: first frame under 0.5 s; idle under 10% of one core.

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "app/PlatformMain.h"
#include "base/TPlatform.h"
#include "game/main/GameMain.h"

#include "PresentHook.h"

namespace {

double BootSeconds() {
    timespec ts;
    clock_gettime(CLOCK_BOOTTIME, &ts);
    return ts.tv_sec + ts.tv_nsec * 1e-9;
}

// When the kernel started this process, on the boot clock (10 ms steps).
double ProcessStartSeconds() {
    FILE* f = std::fopen("/proc/self/stat", "r");
    if (!f) return BootSeconds();
    char buf[4096];
    const size_t n = std::fread(buf, 1, sizeof(buf) - 1, f);
    std::fclose(f);
    buf[n] = 0;
    // Field 22 (start time in clock ticks); the name in field 2 may hold blanks.
    const char* p = std::strrchr(buf, ')');
    unsigned long long start = 0;
    int field = 2;
    for (; p && *p; ++p) {
        if (*p != ' ') continue;
        if (++field == 22) {
            start = std::strtoull(p + 1, nullptr, 10);
            break;
        }
    }
    return static_cast<double>(start) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double CpuSeconds() {
    rusage u;
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

const double gProcessStart = ProcessStartSeconds();
std::atomic<double> gFirstPresent{0};
std::atomic<int> gPresents{0};

}  // namespace

// Every frame the window manager presents passes here.
void OnPresent() {
    double expected = 0;
    gFirstPresent.compare_exchange_strong(expected, BootSeconds());
    ++gPresents;
}

static void BM_StartToMainMenuAndIdle(benchmark::State& state) {
    const double idleSeconds = 3.0;
    double firstFrame = 0, cpuShare = 0;
    int idleFrames = 0;
    for (auto _ : state) {
        // A watcher waits for the first frame, lets the screen settle, measures
        // the idle second(s), then asks the game to quit.
        std::thread watcher([&] {
            const double limit = BootSeconds() + 30;
            while (gFirstPresent.load() == 0 && BootSeconds() < limit)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            std::this_thread::sleep_for(std::chrono::seconds(1));
            const double cpu0 = CpuSeconds(), wall0 = BootSeconds();
            const int frames0 = gPresents.load();
            std::this_thread::sleep_for(std::chrono::duration<double>(idleSeconds));
            cpuShare = (CpuSeconds() - cpu0) / (BootSeconds() - wall0);
            idleFrames = gPresents.load() - frames0;
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        });
        ApplyGameSettings();
        const std::string commandLine = std::string("-wd=") + QVR_ASSETS_DIR + "/.. --multiple";
        PlatformMain(commandLine.c_str(), GameMain, true);
        watcher.join();
        const double first = gFirstPresent.load();
        firstFrame = first > 0 ? first - gProcessStart : -1;
        state.SetIterationTime(firstFrame);
    }
    state.counters["first_frame_s"] = firstFrame;
    state.counters["idle_cpu_share"] = cpuShare;
    state.counters["idle_frames_per_s"] = idleFrames / idleSeconds;
}
BENCHMARK(BM_StartToMainMenuAndIdle)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
