#pragma once
// The platform's monotonic millisecond counter (32-bit, wrapping) and the
// sleep it uses; tests replace both with fakes.

#include <cstdint>

using TPlatformTickSource = uint32_t (*)();
using TPlatformSleepFunction = void (*)(unsigned ms);

uint32_t PlatformTicks();
void PlatformSleep(unsigned ms);
// Null puts the real counter or sleep back.
void SetPlatformClock(TPlatformTickSource ticks, TPlatformSleepFunction sleep);
