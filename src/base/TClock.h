#pragma once
// Engine time and pausable clocks on it.
//
// Engine time is milliseconds from one process-wide timer source. Until the
// platform installs its own timer (TPlatform::GetTimer, which leaves out the
// time a portal host held the game), a monotonic millisecond counter stands
// in. The platform calls SetEngineTimer(&TPlatform::GetTimer) at start-up and
// SetEngineTimer(nullptr) at shutdown; tests install a fake timer the same way.

// Returns engine milliseconds; wraps around at 2^32.
using TEngineTimer = unsigned (*)();

// Installs the timer every clock and timed task counts on (null: the
// monotonic fallback).
void SetEngineTimer(TEngineTimer timer);
// The current engine time from the installed timer.
unsigned GetEngineTime();

// A pausable millisecond clock. Paused from construction until the first Start.
class TClock {
public:
    TClock() = default;
    virtual ~TClock() = default;

    // The clock's time: frozen while paused.
    int GetTime() const;
    // Sets the clock's time to t; the paused state does not change.
    int SetTime(int t);
    // Resumes a paused clock at the time it was paused. Returns the length of
    // the pause that ended (0 on the first start or when not paused).
    int Start();
    // Pauses the clock; returns whether it already was paused.
    bool Pause();
    // Sets the time to 0 and pauses.
    void Stop();

    bool IsPaused() const { return mPaused; }

private:
    bool mPaused = true;
    bool mStarted = false;
    int mStartTime = 0;    // engine time when the clock was last set
    int mBase = 0;         // clock time at mStartTime
    int mPausedAt = 0;     // clock time frozen while paused
    int mPausedTotal = 0;  // pause durations since the clock was last set
};
