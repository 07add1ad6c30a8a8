#include "graphics/TDisplayHooks.h"

#include "base/DebugLog.h"
#include "base/TPlatform.h"
#include "base/TTaskList.h"
#include "fs/TAsset.h"
#include "graphics/DesktopArea.h"
#include "graphics/TDisplayPlatform.h"
#include "graphics/TMemoryTextureData.h"
#include "graphics/TPlatformDisplay.h"
#include "graphics/TTexture.h"
#include "graphics/opengl/TGLDisplayDevice.h"

#include <SDL.h>
#include <fcntl.h>
#include <semaphore.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <system_error>
#include <thread>

namespace {

TDisplayPlatform* gDisplayPlatform = nullptr;

SDL_Window* PlatformWindow() { return gDisplayPlatform ? gDisplayPlatform->GetMainWindow() : nullptr; }

// SDL's own handlers turn SIGTERM and SIGINT into a quit event, which no
// one reads while a box waits for its button: the box would outlive them.
// Meanwhile they close the box (SDL's X11 box runs in a child process of the
// thread that shows it, which is told to end). Before the game has anything
// to save they end the process too, as they end any program; while the
// game's loop runs they go on to the program's own handler once the box is
// down, so the game quits through its loop as on any such signal. A signal
// the program ignores (a start in the background) stays ignored.
char gBoxChildrenFile[64];
pid_t gBoxOwner = 0;
volatile sig_atomic_t gBoxSignal = 0;
// Wakes the box's watcher (see BoxSignals) when a signal came. Never
// destroyed: a handler on another thread may still post to it after the box.
sem_t gBoxWake;
bool gBoxWakeMade = false;

// A handler returns into code that may read errno next.
class KeepErrno {
public:
    KeepErrno() : mSaved(errno) {}
    ~KeepErrno() { errno = mSaved; }
    KeepErrno(const KeepErrno&) = delete;
    KeepErrno& operator=(const KeepErrno&) = delete;

private:
    int mSaved;
};

// Only what a signal handler may call.
void EndTheBox() {
    const int fd = open(gBoxChildrenFile, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    char bytes[128];
    pid_t pid = 0;
    ssize_t n;
    while ((n = read(fd, bytes, sizeof bytes)) > 0) {
        for (ssize_t i = 0; i < n; ++i) {
            if (bytes[i] >= '0' && bytes[i] <= '9') {
                pid = pid * 10 + (bytes[i] - '0');
            } else {
                if (pid > 0) kill(pid, SIGTERM);
                pid = 0;
            }
        }
    }
    if (pid > 0) kill(pid, SIGTERM);
    close(fd);
}

void EndWithTheBox(int signalNumber) {
    const KeepErrno keep;
    EndTheBox();
    signal(signalNumber, SIG_DFL);
    raise(signalNumber);
}

void CloseTheBox(int signalNumber) {
    const KeepErrno keep;
    // The box's own process starts out with this handler: it just ends.
    if (getpid() != gBoxOwner) {
        signal(signalNumber, SIG_DFL);
        raise(signalNumber);
        return;
    }
    gBoxSignal = signalNumber;
    EndTheBox();
    if (gBoxWakeMade) sem_post(&gBoxWake);
}

bool Ignored(const struct sigaction& action) {
    return !(action.sa_flags & SA_SIGINFO) && action.sa_handler == SIG_IGN;
}

class BoxSignals {
public:
    explicit BoxSignals(bool quitTheGame) {
        snprintf(gBoxChildrenFile, sizeof gBoxChildrenFile, "/proc/self/task/%ld/children",
                 static_cast<long>(syscall(SYS_gettid)));
        gBoxOwner = getpid();
        gBoxSignal = 0;
        // A signal that comes while the box is being set up finds no process
        // to end yet: from then on the watcher ends the box's process until
        // the box returns.
        if (quitTheGame) StartWatcher();
        struct sigaction closing {};
        closing.sa_handler = quitTheGame ? CloseTheBox : EndWithTheBox;
        closing.sa_mask = Both();
        for (size_t i = 0; i < kCount; ++i) {
            sigaction(kSignals[i], nullptr, &mSaved[i]);
            mTaken[i] = !Ignored(mSaved[i]);
            if (mTaken[i]) sigaction(kSignals[i], &closing, nullptr);
        }
    }
    ~BoxSignals() {
        // Held back while the handlers change: a signal of the box reaches
        // the program's own handler once that is back.
        const sigset_t both = Both();
        sigset_t previous;
        pthread_sigmask(SIG_BLOCK, &both, &previous);
        StopWatcher();
        for (size_t i = 0; i < kCount; ++i)
            if (mTaken[i]) sigaction(kSignals[i], &mSaved[i], nullptr);
        if (gBoxSignal != 0) raise(gBoxSignal);
        pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    }
    BoxSignals(const BoxSignals&) = delete;
    BoxSignals& operator=(const BoxSignals&) = delete;

    // The signal that closed the box; 0 for none.
    int Received() const { return gBoxSignal; }

private:
    static constexpr size_t kCount = 2;
    static constexpr int kSignals[kCount] = {SIGTERM, SIGINT};
    static sigset_t Both() {
        sigset_t set;
        sigemptyset(&set);
        for (size_t i = 0; i < kCount; ++i) sigaddset(&set, kSignals[i]);
        return set;
    }

    void StartWatcher() {
        if (!gBoxWakeMade) gBoxWakeMade = sem_init(&gBoxWake, 0, 0) == 0;
        if (!gBoxWakeMade) return;
        while (sem_trywait(&gBoxWake) == 0) {
        }
        // The signals are the game's threads' to take.
        const sigset_t both = Both();
        sigset_t previous;
        pthread_sigmask(SIG_BLOCK, &both, &previous);
        try {
            mWatcher = std::thread([this] {
                while (sem_wait(&gBoxWake) != 0 && errno == EINTR) {
                }
                while (!mStop) {
                    EndTheBox();
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                }
            });
        } catch (const std::system_error&) {
            // No thread: a signal still ends a box that is up.
        }
        pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    }
    void StopWatcher() {
        if (!mWatcher.joinable()) return;
        mStop = true;
        sem_post(&gBoxWake);
        mWatcher.join();
    }

    struct sigaction mSaved[kCount] {};
    bool mTaken[kCount] = {};
    std::thread mWatcher;
    std::atomic<bool> mStop{false};
};

const char* SignalName(int signalNumber) { return signalNumber == SIGINT ? "SIGINT" : "SIGTERM"; }

// A box takes the keyboard focus from the game's window, as a desktop gives
// a new window the focus; the game hears of it only once the box is answered.
// That loss is the box's, not the player's leaving the game: it must not
// pause the game over where the answer leads. The window had the focus: it
// gets it back, and the loss is forgotten.
class FocusLentToTheBox {
public:
    explicit FocusLentToTheBox(SDL_Window* window)
        : mWindow(window), mHadFocus((SDL_GetWindowFlags(window) & SDL_WINDOW_INPUT_FOCUS) != 0) {}

    void GiveBack() {
        if (!mHadFocus) return;
        SDL_PumpEvents();
        Uint32 id = SDL_GetWindowID(mWindow);
        SDL_FilterEvents(
            [](void* window, SDL_Event* event) -> int {
                return !(event->type == SDL_WINDOWEVENT && event->window.event == SDL_WINDOWEVENT_FOCUS_LOST &&
                         event->window.windowID == *static_cast<Uint32*>(window));
            },
            &id);
        SDL_RaiseWindow(mWindow);
        SDL_SetWindowInputFocus(mWindow);
    }

private:
    SDL_Window* mWindow;
    bool mHadFocus;
};

// A real, blocking box while the game shows a window on a real display;
// otherwise (no window, the dummy video driver) only the log line.
void ShowMessageBox(const char* caption, const char* text, unsigned flags) {
    SDL_Window* window = PlatformWindow();
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool shown = window && driver && SDL_strcmp(driver, "dummy") != 0 && SDL_strcmp(driver, "offscreen") != 0;
    // In force before the line is logged: from the line on, a signal closes
    // the box, up or still to come.
    std::optional<BoxSignals> signals;
    if (shown) signals.emplace(DisplayHooks().signalsQuitTheGame);
    DebugLog("%s: %s", caption, text);
    if (!shown) return;
    // A signal already received means no box.
    if (const int signalNumber = signals->Received()) {
        DebugLog("%s: %s came before the box; the game quits", caption, SignalName(signalNumber));
        return;
    }
    // So does one that came before the handlers above were in place: SDL's
    // took it, and its quit waits for the game's loop, which reads it once
    // this returns. Looking pumps SDL's events; the quit stays queued.
    if (SDL_QuitRequested()) {
        DebugLog("%s: a quit came before the box; the game quits", caption);
        return;
    }
    FocusLentToTheBox focus(window);
    const bool boxShown = DisplayHooks().systemBox(window, caption, text, flags);
    if (boxShown) focus.GiveBack();
    if (const int signalNumber = signals->Received()) {
        DebugLog("%s: the box was closed by %s; the game quits", caption, SignalName(signalNumber));
    } else if (!boxShown) {
        // A display without the fonts a box needs still leaves the text
        // where a player who started the game from a terminal sees it.
        std::fprintf(stderr, "%s: %s\n", caption, text);
    }
}

bool ShowSdlBox(SDL_Window* parent, const char* caption, const char* text, unsigned flags) {
    const Uint32 kind = (flags & 0xF0) == 0x10   ? SDL_MESSAGEBOX_ERROR
                        : (flags & 0xF0) == 0x30 ? SDL_MESSAGEBOX_WARNING
                                                 : SDL_MESSAGEBOX_INFORMATION;
    return SDL_ShowSimpleMessageBox(kind, caption, text, parent) == 0;
}

// Full screen scales the picture into the middle of the desktop, keeping its
// shape: a window point back to picture pixels.
void StretchToPicture(SDL_Window* window, int& x, int& y) {
    TPlatformDisplay* display = gDisplayPlatform ? gDisplayPlatform->GetDisplay() : nullptr;
    if (!window || !display || !(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN)) return;
    int ww = 0, wh = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(window, &ww, &wh);
    display->GetClientSize(&pw, &ph);
    if (ww <= 0 || wh <= 0 || pw <= 0 || ph <= 0 || (ww == pw && wh == ph)) return;
    AreaPointToPicture(FitPicture(pw, ph, ww, wh), pw, ph, x, y);
}

TDisplayEnvironment ReadEnvironment() {
    TDisplayEnvironment env;
    env.harness = IsHarnessMode();
    if (gDisplayPlatform) gDisplayPlatform->ReadEnvironment(env);
    return env;
}

void Defaults(TDisplayHooks& h) {
    h = TDisplayHooks();
    h.getTimer = [] { return uint32_t(TPlatform::GetTimer()); };
    h.isForeground = [] { return !TPlatform::GetInstance() || TPlatform::GetInstance()->IsForeground(); };
    h.isMoviePlaying = [] { return false; };
    h.invalidate = [] {};
    h.messageBox = ShowMessageBox;
    h.systemBox = ShowSdlBox;
    h.exitProcess = [](int code) {
        DebugLog("Exiting with code %d", code);
        std::exit(code);
    };
    h.postQuit = [] { TPlatform::PostQuit(0); };
    h.environment = ReadEnvironment;
    h.sleep = [](unsigned ms) { TPlatform::Sleep(ms); };
    h.displayResetPending = [] {
        if (gDisplayPlatform) gDisplayPlatform->MarkDisplayResetPending();
    };
    h.hasAssets = [] {
        const TAssetManager* manager = TAssetManager::GetInstance();
        return manager && manager->GetCount() > 0;
    };
    h.runRestoreTasks = [] {
        if (TPlatform* platform = TPlatform::GetInstance()) platform->GetRestoreTaskList().Run(0);
    };
    h.addRestoreTask = [](TTask* task) {
        TPlatform* platform = TPlatform::GetInstance();
        if (!platform) return false;
        platform->AddRestoreTask(task);
        return true;
    };
    h.applyDefaultCursor = [] {
        if (TPlatform* platform = TPlatform::GetInstance()) platform->SetCursor(nullptr, 2, 2);
    };
    h.pointerPosition = [](int& x, int& y) {
        SDL_Window* window = PlatformWindow();
        if (!window) return false;
        // Over the window SDL knows the position from its events; elsewhere
        // the system is asked.
        if (SDL_GetMouseFocus() == window) {
            SDL_GetMouseState(&x, &y);
        } else {
            int wx = 0, wy = 0;
            SDL_GetGlobalMouseState(&x, &y);
            SDL_GetWindowPosition(window, &wx, &wy);
            x -= wx;
            y -= wy;
        }
        StretchToPicture(window, x, y);
        return true;
    };
    h.windowToPicture = [](int& x, int& y) { StretchToPicture(PlatformWindow(), x, y); };
    h.monitors = [](SDL_Window* window) { return QueryMonitors(window ? window : PlatformWindow()); };
    h.reportOutOfVideoMemory = [] {};
    h.describeTexture = [](const TTexture& t, TTextureSurface& out) {
        out = TTextureSurface();
        out.width = int(t.GetWidth());
        out.height = int(t.GetHeight());
        out.plainSurface = t.IsPlainSurface();
        out.hasAlpha = t.HasAlpha();
        if (const auto* owner = dynamic_cast<const TDeviceTextureOwner*>(t.GetData()))
            out.surface = owner->GetDeviceTexture();
        return out.surface != nullptr;
    };
    h.deviceWroteTexture = [](const TTexture& t) {
        if (auto* data = dynamic_cast<TMemoryTextureData*>(t.GetData())) data->MarkDeviceWrote();
    };
    h.releaseAssets = [] {
        if (TAssetManager* manager = TAssetManager::GetInstance()) manager->ReleaseAll();
    };
    h.restoreAssets = [] {
        if (TAssetManager* manager = TAssetManager::GetInstance()) manager->RestoreAll();
    };
    h.createDevice = []() -> std::unique_ptr<TDisplayDevice> { return std::make_unique<TGLDisplayDevice>(); };
}

}  // namespace

TDisplayPlatform* TDisplayPlatform::Get() { return gDisplayPlatform; }

void TDisplayPlatform::Set(TDisplayPlatform* platform) { gDisplayPlatform = platform; }

TDisplayHooks& DisplayHooks() {
    static TDisplayHooks hooks = [] {
        TDisplayHooks h;
        Defaults(h);
        return h;
    }();
    return hooks;
}

void ResetDisplayHooks() { Defaults(DisplayHooks()); }

uint32_t DisplayTime() { return DisplayHooks().getTimer(); }

void ReportDeviceError(int result, const char* file, int line) {
    if (result == kDeviceOutOfVideoMemory) DisplayHooks().reportOutOfVideoMemory();
    DebugLog("DX Error: %s (0x%x), File %s, Line %d", "", unsigned(result), file, line);
}
