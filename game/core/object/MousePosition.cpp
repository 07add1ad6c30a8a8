#include "game/core/object/MousePosition.h"

namespace QVR::Core {

MousePosition& MousePosition::Instance() {
    static MousePosition instance;
    return instance;
}

void MousePosition::Pressed(int x, int y, unsigned time) {
    mPress = Press{x, y, time, mTakenByField};
    mHasPress = true;
    mTakenByField = false;
}

}  // namespace QVR::Core
