#pragma once
// A task due at a time on a clock (or on engine time), optionally repeating.
// Scripts and window animations derive from it.

#include "base/TTaskList.h"

class TClock;

class TAnimTask : public TTask {
public:
    // A new task is due at once.
    explicit TAnimTask(TClock* clock = nullptr);

    // Timed tasks run only in the idle pass (phase 0), once due.
    bool IsReady(int phase) override;
    // Advances the due time and runs Body (several times with catch-up).
    bool Run() override;
    // The timed work; false ends the task.
    virtual bool Body() = 0;

    // Due `delay` ms after now (fromNow, or when stopped) or after the
    // previous due time; repeats every `delay` ms when `repeat`.
    int Schedule(int delay, bool repeat, bool fromNow, bool catchUp);
    // How late the task is (-1 when stopped).
    int GetOverdue() const;
    void Stop() { mDueTime = kStopped; }
    bool IsStopped() const { return mDueTime == kStopped; }
    // Moves the task to another clock, keeping the time left until due.
    void SetClock(TClock* clock);
    TClock* GetClock() const { return mClock; }
    // The task's clock time (engine time without a clock).
    int Now() const;

    int GetDueTime() const { return mDueTime; }
    int GetInterval() const { return mInterval; }

private:
    static constexpr int kStopped = -1;

    int mDueTime;
    int mInterval = 0;  // 0 = single shot
    bool mFromNow = false;
    bool mCatchUp = false;
    TClock* mClock;
};
