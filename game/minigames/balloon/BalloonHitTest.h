#pragma once
// Point tests and random draws the balloon game's objects share.

#include "base/TMath.h"

class MersenneTwister;

namespace QVR::Core {
class Entity;
}

namespace QVR::SpaBalloon {

// Whether the entity's picture covers the point (screen pixels), drawn under
// its parent's world transform.
bool HitsEntity(QVR::Core::Entity& entity, int x, int y);
// The pixel test asks for a fully opaque pixel (255). Without a renderer
// (tests) -1 tests the picture's rectangle only.
void SetHitAlphaThreshold(int threshold);
int GetHitAlphaThreshold();

// An integer in [lo, hi] drawn as lo + floor(r x (hi - lo + 1)).
int RandomInRange(MersenneTwister& random, int lo, int hi);

// Truncated toward zero.
int TruncToInt(float value);

// An entity's width and height as whole pixels (0 when it has none).
unsigned EntityWidth(QVR::Core::Entity& entity);
unsigned EntityHeight(QVR::Core::Entity& entity);

}  // namespace QVR::SpaBalloon
