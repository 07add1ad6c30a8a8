/*
 * Draws a random index and draws again while it equals the previous one; a single node skips the
 * loop, which could otherwise never end.
 */
#include "game/spa/level/EntryNodePicker.h"

#include "base/MersenneTwister.h"

namespace QVR::Tovereld2 {

int EntryNodePicker::Pick(MersenneTwister& random, int count) {
    if (count <= 0) return -1;
    int index = 0;
    if (count > 1) {
        do {
            index = static_cast<int>(random.RandomReal53() * count);
        } while (index == mLast);
    }
    mLast = index;
    return index;
}

}  // namespace QVR::Tovereld2
