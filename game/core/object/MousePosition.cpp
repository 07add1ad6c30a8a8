/*
 * Records a left press in two steps, so the previous press stays readable as the last one until
 * the new one closes.
 */
#include "game/core/object/MousePosition.h"

namespace QVR::Core {

MousePosition& MousePosition::Instance() {
    static MousePosition instance;
    return instance;
}

void MousePosition::OpenPress(int x, int y) {
    mOpenPress = Press{x, y, 0, false};
    mOpen = true;
}

void MousePosition::ClosePress(unsigned time) {
    if (!mOpen) return;
    mOpen = false;
    mPress = mOpenPress;
    mPress.time = time;
    mHasPress = true;
}

}  // namespace QVR::Core
