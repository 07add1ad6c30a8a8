/*
 * Latches the first drawing time; presses are early until mTime milliseconds later.
 */
#include "gui/TPressGuard.h"

void TPressGuard::Shown(int now) {
    if (mShown) return;
    mShown = true;
    mShownAt = now;
}

bool TPressGuard::IsEarly(int now) const {
    if (mTime <= 0) return false;
    return !mShown || now - mShownAt < mTime;
}
