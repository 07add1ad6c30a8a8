// The default message box over the game's window during play: SIGTERM and
// SIGINT close it whenever they come, and go on to the program's own handler
// once the box is down; a box no signal closes waits for its answer. A
// stand-in box works as SDL's X11 box does, in a child process of the thread
// that shows it, so these tests need SDL's X11 driver.

#include <gtest/gtest.h>

#include <SDL.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "graphics/TDisplayHooks.h"
#include "graphics/TDisplayPlatform.h"
#include "support/LogCapture.h"
#include "support/WindowOnlyPlatform.h"
#include "support/WaitFor.h"

namespace {

volatile sig_atomic_t gReceived = 0;
volatile sig_atomic_t gReceivedCount = 0;

void Record(int signalNumber) {
    gReceived = signalNumber;
    gReceivedCount = gReceivedCount + 1;
}

// When the signal comes.
enum class When {
    kBeforeTheBox,
    kWhileTheBoxIsSetUp,
    // ... and the box's process comes well after: the watcher looks for it
    // before it exists.
    kWhileTheBoxIsSetUpLongBeforeItsProcess,
    kWhileTheBoxIsUp,
};

// Long enough for a watcher to act before the stand-in goes on: a slow set-up
// of the box, a player reading it before the answer. Only the faults it shows
// depend on it; the right code passes however long the watcher takes.
constexpr std::chrono::milliseconds kAWhile{200};

struct Seen {
    bool shown = false;
    bool boxEnded = false;
    bool answered = false;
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

// A box that waits for its button until a signal ends it.
bool SignalledBox(When when, int signalNumber, Seen* seen) {
    seen->shown = true;
    // Still setting up: no process to end yet.
    if (when == When::kWhileTheBoxIsSetUp || when == When::kWhileTheBoxIsSetUpLongBeforeItsProcess)
        SignalWithErrno(signalNumber, seen);
    if (when == When::kWhileTheBoxIsSetUpLongBeforeItsProcess) std::this_thread::sleep_for(kAWhile);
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

// A box the player answers once he has read it: its process ends when the
// answer comes, or dies unanswered when something ends it first; like SDL's,
// false for a box whose process failed.
bool AnsweredBox(Seen* seen) {
    seen->shown = true;
    int answer[2];
    if (pipe(answer) != 0) return false;
    const pid_t box = fork();
    if (box == 0) {
        close(answer[1]);
        char byte;
        while (read(answer[0], &byte, 1) < 0 && errno == EINTR) {
        }
        _exit(0);
    }
    close(answer[0]);
    std::this_thread::sleep_for(kAWhile);
    close(answer[1]);
    int status = 0;
    if (!testwait::ChildEnded(box, &status)) {
        kill(box, SIGKILL);
        waitpid(box, nullptr, 0);
        return false;
    }
    seen->answered = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return seen->answered;
}

// Shows the box during play on this thread, as the game does. A box that
// never returns freezes the game, and nothing after it in this program could
// run: past the deadline (beyond the stand-ins' own waits, which come first)
// the program ends with that failure.
void ShowBox() {
    std::mutex mutex;
    std::condition_variable changed;
    bool back = false;
    std::thread watchdog([&] {
        std::unique_lock lock(mutex);
        if (changed.wait_for(lock, 2 * testwait::kDeadline, [&] { return back; })) return;
        ADD_FAILURE() << "the box never returned: the game would freeze behind it";
        std::fflush(stdout);
        std::_Exit(1);
    });
    DisplayHooks().signalsQuitTheGame = true;
    DisplayHooks().messageBox("Caption", "Text", 0x30);
    {
        const std::lock_guard lock(mutex);
        back = true;
    }
    changed.notify_one();
    watchdog.join();
}

class BoxSignalsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // SDL's own handlers go in, as the game has them: SDL leaves alone a
        // signal it finds ignored, as a start in the background leaves SIGINT.
        for (const int signalNumber : {SIGTERM, SIGINT}) {
            struct sigaction current {};
            sigaction(signalNumber, nullptr, &current);
            if (!(current.sa_flags & SA_SIGINFO) && current.sa_handler == SIG_IGN) std::signal(signalNumber, SIG_DFL);
        }
        // Another driver would show no box, and every case would read as a
        // fault of the signals.
        ASSERT_TRUE(OpenX11Video());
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

    // A box no signal closes waits for the player's answer and returns, and
    // the program's own handler gets nothing.
    static void ExpectTheBoxAnswered() {
        SCOPED_TRACE("a box the player answers");
        ClearCapturedLog();
        struct sigaction recording {}, savedTerm {}, savedInt {};
        recording.sa_handler = Record;
        sigaction(SIGTERM, &recording, &savedTerm);
        sigaction(SIGINT, &recording, &savedInt);
        gReceivedCount = 0;

        Seen seen;
        DisplayHooks().systemBox = [&seen](SDL_Window*, const char*, const char*, unsigned) {
            return AnsweredBox(&seen);
        };
        ShowBox();
        sigaction(SIGTERM, &savedTerm, nullptr);
        sigaction(SIGINT, &savedInt, nullptr);

        EXPECT_TRUE(seen.shown);
        EXPECT_TRUE(seen.answered) << "the box was ended, not answered";
        EXPECT_EQ(gReceivedCount, 0);
        EXPECT_EQ(CapturedLog(), std::vector<std::string>{"Caption: Text"});
    }

    SDL_Window* window = nullptr;
    std::unique_ptr<WindowOnly> platform;
};

// A signal already received when the box would come up means no box; one
// that comes while the box is set up, before its process exists, closes it
// as soon as it is up, as one does while it is up. The handler leaves
// errno as it found it, and the program's own handler gets the signal once.
// A box no signal closes waits for its answer, before any signal case and
// after each.
TEST_F(BoxSignalsTest, DuringPlayASignalClosesTheBoxWheneverItComes) {
    ExpectTheBoxAnswered();
    for (const int signalNumber : {SIGTERM, SIGINT}) {
        for (const When when : {When::kBeforeTheBox, When::kWhileTheBoxIsSetUp,
                                When::kWhileTheBoxIsSetUpLongBeforeItsProcess, When::kWhileTheBoxIsUp}) {
            const std::string name = signalNumber == SIGINT ? "SIGINT" : "SIGTERM";
            SCOPED_TRACE(name + ", case " + std::to_string(static_cast<int>(when)));
            ClearCapturedLog();
            struct sigaction recording {}, saved {};
            recording.sa_handler = Record;
            sigaction(signalNumber, &recording, &saved);
            gReceived = 0;
            gReceivedCount = 0;

            Seen seen;
            DisplayHooks().systemBox = [when, signalNumber, &seen](SDL_Window*, const char*, const char*, unsigned) {
                return SignalledBox(when, signalNumber, &seen);
            };
            // The box's log line is out: the signal comes right after it.
            SetLogObserver([when, signalNumber](const std::string& line) {
                if (when == When::kBeforeTheBox && line == "Caption: Text") raise(signalNumber);
            });
            ShowBox();
            SetLogObserver(nullptr);
            sigaction(signalNumber, &saved, nullptr);

            EXPECT_EQ(gReceived, signalNumber);
            EXPECT_EQ(gReceivedCount, 1);
            if (when == When::kBeforeTheBox) {
                EXPECT_FALSE(seen.shown) << "a box after the signal";
                EXPECT_TRUE(LogHas("Caption: " + name + " came before the box; the game quits"));
            } else {
                EXPECT_TRUE(seen.boxEnded) << "the box outlived the signal";
                if (when != When::kWhileTheBoxIsUp) {
                    EXPECT_EQ(seen.errnoAfterSignal, EDOM) << std::strerror(seen.errnoAfterSignal);
                }
                EXPECT_TRUE(LogHas("Caption: the box was closed by " + name + "; the game quits"));
            }
            ExpectTheBoxAnswered();
        }
    }
}

// A signal that comes just before the box's own handlers are in place goes
// to SDL's, whose quit waits for the game's loop: no box either, and the
// quit stays for the loop.
TEST_F(BoxSignalsTest, DuringPlayAQuitThatCameJustBeforeTheBoxMeansNoBox) {
    for (const int signalNumber : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signalNumber == SIGINT ? "SIGINT" : "SIGTERM");
        struct sigaction current {};
        sigaction(signalNumber, nullptr, &current);
        ASSERT_TRUE(current.sa_handler != SIG_DFL && current.sa_handler != SIG_IGN)
            << "SDL's handler is not in place (video was set up while the signal was taken or ignored)";
        ClearCapturedLog();
        Seen seen;
        DisplayHooks().systemBox = [&seen](SDL_Window*, const char*, const char*, unsigned) {
            return AnsweredBox(&seen);
        };
        raise(signalNumber);
        ShowBox();

        EXPECT_FALSE(seen.shown) << "a box after the quit";
        EXPECT_TRUE(LogHas("Caption: a quit came before the box; the game quits"));
        EXPECT_TRUE(SDL_HasEvent(SDL_QUIT)) << "the quit was not left for the game's loop";
        SDL_FlushEvent(SDL_QUIT);
    }
}

}  // namespace
