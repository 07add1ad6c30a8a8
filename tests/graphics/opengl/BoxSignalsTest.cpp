// The default message box over the game's window during play: SIGTERM and
// SIGINT close it whenever they come, and go on to the program's own handler
// once the box is down. A stand-in box works as SDL's X11 box does, in a
// child process of the thread that shows it.

#include <gtest/gtest.h>

#include <SDL.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>

#include "graphics/TDisplayHooks.h"
#include "graphics/TDisplayPlatform.h"
#include "support/LogCapture.h"
#include "support/WaitFor.h"

namespace {

// The game's main window, and nothing else of the platform.
class WindowOnly : public TDisplayPlatform {
public:
    explicit WindowOnly(SDL_Window* window) : mWindow(window) {}
    SDL_Window* GetMainWindow() override { return mWindow; }
    void ReadEnvironment(TDisplayEnvironment&) override {}
    void SetDisplay(TPlatformDisplay*) override {}
    TPlatformDisplay* GetDisplay() override { return nullptr; }
    void MarkDisplayResetPending() override {}

private:
    SDL_Window* mWindow;
};

volatile sig_atomic_t gReceived = 0;
volatile sig_atomic_t gReceivedCount = 0;

void Record(int signalNumber) {
    gReceived = signalNumber;
    gReceivedCount = gReceivedCount + 1;
}

// When the signal comes.
enum class When { kBeforeTheBox, kWhileTheBoxIsSetUp, kWhileTheBoxIsUp };

struct Seen {
    bool shown = false;
    bool boxEnded = false;
    int errnoAfterSignal = 0;
};

// Sends the signal while the handler's own calls fail (no file can be
// opened): the code it interrupted must find its errno as it was.
void SignalWithErrno(int signalNumber, Seen* seen) {
    rlimit files{};
    getrlimit(RLIMIT_NOFILE, &files);
    rlimit none = files;
    none.rlim_cur = 0;
    setrlimit(RLIMIT_NOFILE, &none);
    errno = EDOM;
    raise(signalNumber);
    seen->errnoAfterSignal = errno;
    setrlimit(RLIMIT_NOFILE, &files);
}

bool StandInBox(When when, int signalNumber, Seen* seen) {
    seen->shown = true;
    // Still setting up: no process to end yet.
    if (when == When::kWhileTheBoxIsSetUp) SignalWithErrno(signalNumber, seen);
    const pid_t box = fork();
    if (box == 0) {
        for (;;) pause();
    }
    if (when == When::kWhileTheBoxIsUp) raise(signalNumber);
    int status = 0;
    seen->boxEnded = testwait::ChildEnded(box, &status);
    if (!seen->boxEnded) {
        kill(box, SIGKILL);
        waitpid(box, nullptr, 0);
    }
    return true;
}

class BoxSignalsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << "these tests need an X display: " << SDL_GetError();
    }
    void SetUp() override {
        ResetDisplayHooks();
        window = SDL_CreateWindow("box", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        platform = std::make_unique<WindowOnly>(window);
        TDisplayPlatform::Set(platform.get());
    }
    void TearDown() override {
        SetLogObserver(nullptr);
        ResetDisplayHooks();
        TDisplayPlatform::Set(nullptr);
        if (window) SDL_DestroyWindow(window);
    }

    SDL_Window* window = nullptr;
    std::unique_ptr<WindowOnly> platform;
};

// A signal already received when the box would come up means no box; one
// that comes while the box is set up, before its process exists, closes it
// as soon as it is up, as one does while it is up. The handler leaves
// errno as it found it, and the program's own handler gets the signal once.
TEST_F(BoxSignalsTest, DuringPlayASignalClosesTheBoxWheneverItComes) {
    for (const int signalNumber : {SIGTERM, SIGINT}) {
        for (const When when : {When::kBeforeTheBox, When::kWhileTheBoxIsSetUp, When::kWhileTheBoxIsUp}) {
            const std::string name = signalNumber == SIGINT ? "SIGINT" : "SIGTERM";
            SCOPED_TRACE(name + ", case " + std::to_string(static_cast<int>(when)));
            ClearCapturedLog();
            struct sigaction recording {}, saved {};
            recording.sa_handler = Record;
            sigaction(signalNumber, &recording, &saved);
            gReceived = 0;
            gReceivedCount = 0;

            Seen seen;
            DisplayHooks().signalsQuitTheGame = true;
            DisplayHooks().systemBox = [when, signalNumber, &seen](SDL_Window*, const char*, const char*, unsigned) {
                return StandInBox(when, signalNumber, &seen);
            };
            // The box's log line is out: the signal comes right after it.
            SetLogObserver([when, signalNumber](const std::string& line) {
                if (when == When::kBeforeTheBox && line == "Caption: Text") raise(signalNumber);
            });
            DisplayHooks().messageBox("Caption", "Text", 0x30);
            SetLogObserver(nullptr);
            sigaction(signalNumber, &saved, nullptr);

            EXPECT_EQ(gReceived, signalNumber);
            EXPECT_EQ(gReceivedCount, 1);
            if (when == When::kBeforeTheBox) {
                EXPECT_FALSE(seen.shown) << "a box after the signal";
                EXPECT_TRUE(LogHas("Caption: " + name + " came before the box; the game quits"));
                continue;
            }
            EXPECT_TRUE(seen.boxEnded) << "the box outlived the signal";
            if (when == When::kWhileTheBoxIsSetUp) {
                EXPECT_EQ(seen.errnoAfterSignal, EDOM) << std::strerror(seen.errnoAfterSignal);
            }
            EXPECT_TRUE(LogHas("Caption: the box was closed by " + name + "; the game quits"));
        }
    }
}

}  // namespace
