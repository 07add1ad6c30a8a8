/*
 * Derives pausable clock time from a replaceable millisecond timer. A running clock reads its base
 * plus the engine time since it was last set, less the pauses since then; a paused one returns a
 * frozen value. Pause freezes that value, and Start adds the gap to the pause total so that time
 * resumes where it stopped.
 */
#include "base/TClock.h"

#include <chrono>
#include <cstdint>

namespace {

unsigned MonotonicMillis() {
    static const auto origin = std::chrono::steady_clock::now();
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - origin).count();
    return static_cast<unsigned>(ms);
}

TEngineTimer gTimer = &MonotonicMillis;

// Clock arithmetic wraps like the 32-bit timer under it; done unsigned so the
// wrap is defined.
int Add(int a, int b) { return static_cast<int>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }
int Sub(int a, int b) { return static_cast<int>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); }

int Now() { return static_cast<int>(GetEngineTime()); }

}  // namespace

void SetEngineTimer(TEngineTimer timer) { gTimer = timer ? timer : &MonotonicMillis; }

unsigned GetEngineTime() { return gTimer(); }

int TClock::GetTime() const {
    if (mPaused) return mPausedAt;
    return Sub(Add(mBase, Sub(Now(), mStartTime)), mPausedTotal);
}

int TClock::SetTime(int t) {
    mStartTime = Now();
    mBase = t;
    mPausedAt = t;
    mPausedTotal = 0;
    return t;
}

int TClock::Start() {
    if (!mPaused) return 0;
    mPaused = false;
    if (!mStarted) {
        mStarted = true;
        SetTime(0);
        return 0;
    }
    // The time the clock would show without this pause, less the frozen one: set to 0 at engine
    // time 1000, paused at 1500 and resumed at 1800, it gives 800 - 500 = 300.
    const int pause = Sub(Sub(Add(mBase, Sub(Now(), mStartTime)), mPausedTotal), mPausedAt);
    mPausedTotal = Add(mPausedTotal, pause);
    return pause;
}

bool TClock::Pause() {
    if (mPaused) return true;
    mPausedAt = GetTime();
    mPaused = true;
    return false;
}

void TClock::Stop() {
    SetTime(0);
    mPaused = true;
}
