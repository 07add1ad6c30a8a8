#pragma once
// Keeps a window from being answered by the gesture that opened it. A press
// that comes before the window was first drawn, or within the guard time
// after, was aimed at what lay there before (the second click of a double
// click, a click on the floor as a panel opened): it does not reach the
// window. Times are those of the clock the owner counts on, so time under a
// covering window need not count.

class TPressGuard {
public:
    // Milliseconds a fresh question or panel takes no press for.
    static constexpr int kDefaultTime = 250;

    // 0, or below: no guard.
    void SetTime(int ms) { mTime = ms > 0 ? ms : 0; }
    // The window was drawn at `now`; only its first drawing counts.
    void Shown(int now);
    // The window went out of sight: its next drawing counts as a first.
    void Hidden() { mShown = false; }
    // A press at `now` does not reach the window.
    bool IsEarly(int now) const;

private:
    int mTime = 0;
    bool mShown = false;
    int mShownAt = 0;
};
