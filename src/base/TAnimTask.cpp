/*
 * Times a repeating or one-shot task against its own clock, or engine time when it has none.
 * Schedule sets the due time, IsReady tests it, and Run advances it and calls Body, repeating to
 * catch up if asked.
 */
#include "base/TAnimTask.h"

#include <cstdint>

#include "base/TClock.h"

namespace {

// Goes through unsigned so that a wrapping time stays defined behaviour.
int Add(int a, int b) { return static_cast<int>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }
int Sub(int a, int b) { return static_cast<int>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); }

int TimeOn(const TClock* clock) {
    return clock ? clock->GetTime() : static_cast<int>(GetEngineTime());
}

// Beyond this lag the task skips the missed runs instead of catching up.
constexpr int kResyncLag = 1000;

}  // namespace

TAnimTask::TAnimTask(TClock* clock) : mClock(clock) { mDueTime = Now(); }

int TAnimTask::Now() const { return TimeOn(mClock); }

bool TAnimTask::IsReady(int phase) {
    if (phase == 1) return false;
    return mDueTime != kStopped && Sub(Now(), mDueTime) >= 0;
}

int TAnimTask::Schedule(int delay, bool repeat, bool fromNow, bool catchUp) {
    mFromNow = fromNow;
    mCatchUp = catchUp;
    // Counting from the old due time keeps a steady rhythm even when the task ran late.
    const int base = (fromNow || mDueTime == kStopped) ? Now() : mDueTime;
    mDueTime = Add(base, delay);
    mInterval = repeat ? delay : 0;
    return delay;
}

bool TAnimTask::Run() {
    const int now = Now();
    if (Sub(now, mDueTime) > kResyncLag) mDueTime = Now();
    bool result;
    do {
        // The due time moves before Body runs, so a Schedule call inside Body takes effect.
        // Catching up with interval 100, due 200 and now 450 runs Body three times and ends at
        // 500.
        mDueTime = mFromNow ? Add(now, mInterval) : Add(mDueTime, mInterval);
        result = Body();
        // Without a positive interval the due time cannot advance, so
        // catching up would never end.
    } while (result && mCatchUp && mInterval > 0 &&
             static_cast<uint32_t>(mDueTime) < static_cast<uint32_t>(now));
    return result;
}

int TAnimTask::GetOverdue() const {
    if (mDueTime == kStopped) return -1;
    return Sub(Now(), mDueTime);
}

void TAnimTask::SetClock(TClock* clock) {
    // Keeps the remaining wait: due 500 at time 300 becomes 1200 on a clock showing 1000.
    if (mDueTime != kStopped) mDueTime = Add(TimeOn(clock), Sub(mDueTime, TimeOn(mClock)));
    mClock = clock;
}
