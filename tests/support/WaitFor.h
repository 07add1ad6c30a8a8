#pragma once
// Waiting on what another process, a thread, a timer or the display does.
// A sanitizer build run with twice as many tests as cores can take many
// seconds for what is instant on an idle machine (a process's start, its
// exit, a thread's first pass), so a test polls for the condition and the
// deadline only bounds a hang: it is never a measure of speed.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

namespace testwait {

// Far past anything a loaded machine needs, well inside the test runner's
// own limit for a test.
inline constexpr std::chrono::seconds kDeadline{300};
// A step that could block for good (on a pipe, a lock, a child) and needs
// far less than this when it does not.
inline constexpr std::chrono::seconds kStepDeadline{60};

class Deadline {
public:
    explicit Deadline(std::chrono::steady_clock::duration span = kDeadline)
        : mEnd(std::chrono::steady_clock::now() + span) {}
    bool Passed() const { return std::chrono::steady_clock::now() >= mEnd; }

private:
    std::chrono::steady_clock::time_point mEnd;
};

// Asks `done` every `every` until it holds; false when it still did not at
// the deadline.
template <class Condition>
bool Until(Condition&& done, std::chrono::milliseconds every = std::chrono::milliseconds(10),
           std::chrono::steady_clock::duration span = kDeadline) {
    const Deadline deadline(span);
    for (;;) {
        // Passed first: a condition that comes true while the last poll
        // sleeps still counts.
        const bool last = deadline.Passed();
        if (done()) return true;
        if (last) return false;
        std::this_thread::sleep_for(every);
    }
}

// Reaps `child` once it has ended, its status in `status`; false when it
// still runs at the deadline.
inline bool ChildEnded(pid_t child, int* status, std::chrono::steady_clock::duration span = kDeadline) {
    return Until(
        [&] {
            const pid_t ended = waitpid(child, status, WNOHANG);
            return ended == child || (ended < 0 && errno != EINTR);
        },
        std::chrono::milliseconds(10), span);
}

// Runs a step that could block for good in a child process of its own, so
// that a step that blocks fails the test instead of holding the suite up.
// The step's own failures are told by the child and fail it; a step still
// running at the deadline is killed and said to have blocked. What the step
// changes in memory stays in the child: it leaves its results on disk.
inline ::testing::AssertionResult InChildWithin(const std::function<void()>& step,
                                                std::chrono::seconds span = kStepDeadline) {
    fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) return ::testing::AssertionFailure() << "no child process: " << strerror(errno);
    if (child == 0) {
        step();
        fflush(nullptr);
        _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    if (!ChildEnded(child, &status, span)) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        return ::testing::AssertionFailure() << "the step blocked: still running after " << span.count()
                                             << " s, it was killed";
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return ::testing::AssertionFailure() << "the step failed (its failures are told above), status " << status;
    return ::testing::AssertionSuccess();
}

// A command for popen that is killed when it still runs at the deadline.
inline std::string WithDeadline(const std::string& command, std::chrono::seconds span = kDeadline) {
    return "timeout -s KILL " + std::to_string(span.count()) + " " + command;
}

}  // namespace testwait
