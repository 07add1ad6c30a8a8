/*
 * Gives the balloon game one pixel test, whose threshold is shared by the whole program, and a
 * float-to-int conversion defined for every float.
 */
#include "game/minigames/balloon/BalloonHitTest.h"

#include <cmath>

#include "base/MersenneTwister.h"
#include "game/core/entities/Entity.h"
#include "gui/TWindow.h"

namespace QVR::SpaBalloon {

namespace {

int gHitAlpha = 255;

}  // namespace

bool HitsEntity(QVR::Core::Entity& entity, int x, int y) {
    return entity.HitTest(TPoint{x, y}, entity.GetParentWorldTransform(), gHitAlpha) != nullptr;
}

void SetHitAlphaThreshold(int threshold) { gHitAlpha = threshold; }

int GetHitAlphaThreshold() { return gHitAlpha; }

int RandomInRange(MersenneTwister& random, int lo, int hi) {
    const double r = random.RandomReal53();
    // With lo 3, hi 5 and r 0.99 this gives 3 + floor(2.97) = 5; r stays below 1, so hi is not
    // passed.
    return lo + static_cast<int>(std::floor(r * (static_cast<double>(hi) - lo + 1.0)));
}

int TruncToInt(float value) {
    // Only NaN differs from itself; casting it, or a value outside int, would be undefined.
    if (!(value == value)) return 0;
    if (value >= 2147483647.0f) return 2147483647;
    if (value <= -2147483648.0f) return -2147483647 - 1;
    return static_cast<int>(value);
}

unsigned EntityWidth(QVR::Core::Entity& entity) { return static_cast<unsigned>(entity.GetWidth()); }

unsigned EntityHeight(QVR::Core::Entity& entity) { return static_cast<unsigned>(entity.GetHeight()); }

}  // namespace QVR::SpaBalloon
