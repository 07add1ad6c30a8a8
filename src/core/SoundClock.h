#pragma once
// A pausable millisecond clock over a time the caller reads: the sound thread
// and the main thread share one time source, which tests replace.

#include <cstdint>

class SoundClock {
public:
    uint32_t GetTime(uint32_t now) const {
        return mPaused ? mPausedAt : mBase + (now - mStartTime) - mPausedTotal;
    }
    // Resumes where it was paused; the first start after a reset starts at 0.
    void Start(uint32_t now) {
        if (!mPaused) return;
        mPaused = false;
        if (!mStarted) {
            mStarted = true;
            SetTime(now, 0);
            return;
        }
        mPausedTotal += mBase + (now - mStartTime) - mPausedTotal - mPausedAt;
    }
    void Pause(uint32_t now) {
        if (mPaused) return;
        mPausedAt = GetTime(now);
        mPaused = true;
    }
    // Back to 0, paused.
    void Stop(uint32_t now) {
        SetTime(now, 0);
        mPaused = true;
    }
    // Stop, then start: running from 0.
    void Restart(uint32_t now) {
        Stop(now);
        Start(now);
    }
    bool IsPaused() const { return mPaused; }

private:
    void SetTime(uint32_t now, uint32_t t) {
        mStartTime = now;
        mBase = t;
        mPausedAt = t;
        mPausedTotal = 0;
    }

    bool mPaused = true;
    bool mStarted = false;
    uint32_t mStartTime = 0;
    uint32_t mBase = 0;
    uint32_t mPausedAt = 0;
    uint32_t mPausedTotal = 0;
};
