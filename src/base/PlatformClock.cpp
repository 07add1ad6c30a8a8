/*
 * Supplies millisecond ticks and sleeping through two replaceable function pointers, which start
 * out as the real versions.
 */
#include "base/PlatformClock.h"

#include <cerrno>
#include <ctime>

namespace {

uint32_t MonotonicTicks() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Summed in 64 bits and then cut to 32, so the count wraps to 0 after about 49.7 days.
    return static_cast<uint32_t>(static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u);
}

void RealSleep(unsigned ms) {
    timespec ts{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
    // nanosleep writes the unslept time back into ts, so an interrupted sleep continues with only
    // the remainder.
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}

TPlatformTickSource gTicks = MonotonicTicks;
TPlatformSleepFunction gSleep = RealSleep;

}  // namespace

uint32_t PlatformTicks() { return gTicks(); }

void PlatformSleep(unsigned ms) { gSleep(ms); }

void SetPlatformClock(TPlatformTickSource ticks, TPlatformSleepFunction sleep) {
    gTicks = ticks ? ticks : MonotonicTicks;
    gSleep = sleep ? sleep : RealSleep;
}
