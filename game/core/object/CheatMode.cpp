/*
 * Holds one shared cheat switch and tests keys for its toggle chord.
 */
#include "game/core/object/CheatMode.h"

#include "base/TEvent.h"

namespace QVR::Core {

CheatMode& CheatMode::Instance() {
    static CheatMode instance;
    return instance;
}

void CheatMode::Toggle() {
    if (mAvailable) mActive = !mActive;
}

bool CheatMode::IsToggleKey(int character, int flags) {
    const int both = kEventShift | kEventCtrl;
    // Other flag bits are masked off, so they do not matter.
    return character == 'C' && (flags & both) == both;
}

}  // namespace QVR::Core
