#pragma once
// Waiting on what another process, a thread, a timer or the display does.
// A sanitizer build run with twice as many tests as cores can take many
// seconds for what is instant on an idle machine (a process's start, its
// exit, a thread's first pass), so a test polls for the condition and the
// deadline only bounds a hang: it is never a measure of speed.

#include <sys/types.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <thread>

namespace testwait {

// Far past anything a loaded machine needs, well inside the test runner's
// own limit for a test.
inline constexpr std::chrono::seconds kDeadline{300};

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
inline bool ChildEnded(pid_t child, int* status) {
    return Until([&] {
        const pid_t ended = waitpid(child, status, WNOHANG);
        return ended == child || (ended < 0 && errno != EINTR);
    });
}

}  // namespace testwait
