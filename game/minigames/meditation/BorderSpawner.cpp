/*
 * Picks positions for new thoughts from one shared spawner, which remembers the last inside point
 * and a count of rejected draws between calls.
 */
#include "game/minigames/meditation/BorderSpawner.h"

#include <cmath>

#include "base/MersenneTwister.h"
#include "game/minigames/meditation/MeditatingVeza.h"
#include "game/minigames/meditation/MeditationMiniGame.h"
#include "game/minigames/meditation/StressingThought.h"

namespace QVR::SpaMeditation {

namespace {

// Returns the pointer by reference so that ResetInstance can replace it; references got from
// Instance before that are then dangling.
BorderSpawner*& Holder() {
    static BorderSpawner* spawner = new BorderSpawner();
    return spawner;
}

}  // namespace

BorderSpawner& BorderSpawner::Instance() { return *Holder(); }

void BorderSpawner::ResetInstance() {
    delete Holder();
    Holder() = new BorderSpawner();
}

TVec3 BorderSpawner::RandomBorderPoint(MersenneTwister& random) {
    const int side = random.RandomInt(0, 2);
    // Top, left, right: the sides' lengths at indices 0, 2 and 3.
    const float length = mSides[side == 0 ? 0 : side + 1];
    // The factor turns a 32-bit draw into a fraction from 0 to just under 1; on the left and right
    // sides c stays below 600 - 60 - 49 = 491.
    const float c = length * static_cast<float>(random.RandomUInt32() * 2.3283063671497593e-10);
    switch (side) {
        case 0: return TVec3(c, 0, 1);
        case 1: return TVec3(0, c, 1);
        default: return TVec3(kWidth, c, 1);
    }
}

TVec3 BorderSpawner::PlaceInside(StressingThought& thought) {
    MeditationMiniGame& game = thought.GetGame();
    // Draws on this copy don't advance the game's generator.
    MersenneTwister random = game.GetRandom();
    MeditatingVeza* veza = game.GetHeroine();
    const int w = thought.HalfWidth(), h = thought.HalfHeight();
    TVec3 point;
    for (;;) {
        const int x = w + random.RandomInt(0, static_cast<int>(kWidth) - 2 * w);
        const int y = h + random.RandomInt(0, game.GetPlayHeight() - 2 * h);
        point = TVec3(static_cast<float>(x), static_cast<float>(y), 1);
        const bool nearHeroine = veza && veza->IsWithinRadius(point);
        // The thought's rectangle around both points.
        const bool overlaps = std::fabs(point.x - mLastPoint.x) < 2.0f * w && std::fabs(point.y - mLastPoint.y) < 2.0f * h;
        if (!nearHeroine && !overlaps) break;
        // The count outlives the call, so rejections add up over several thoughts; the 15th
        // rejected point is used as it is.
        if (++mRedrawCount >= kRedrawLimit) {
            mRedrawCount = 0;
            break;
        }
    }
    mLastPoint = point;
    return point;
}

}  // namespace QVR::SpaMeditation
