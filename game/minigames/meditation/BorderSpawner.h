#pragma once
// Where new stressing thoughts appear: on the top, left or right edge, or at
// a free point inside the play area away from the last one placed.

#include <cstdint>

#include "base/TMath.h"

class MersenneTwister;

namespace QVR::SpaMeditation {

class StressingThought;

class BorderSpawner {
public:
    static constexpr float kWidth = 800, kHeight = 600, kMargin = 49;
    static constexpr int kRedrawLimit = 15;

    static BorderSpawner& Instance();
    // Tests start from a fresh spawner.
    static void ResetInstance();

    // A point on the top, left or right edge (never the bottom).
    TVec3 RandomBorderPoint(MersenneTwister& random);
    // A point inside, drawn on a copy of the game's generator.
    TVec3 PlaceInside(StressingThought& thought);

    const TVec3& GetLastPoint() const { return mLastPoint; }
    int GetRedrawCount() const { return mRedrawCount; }
    // Top, bottom, left, right.
    float GetSideLength(int side) const { return mSides[side]; }

private:
    float mSides[4] = {kWidth, kWidth, kHeight - 60 - kMargin, kHeight - 60 - kMargin};
    TVec3 mLastPoint{0, 0, 1};
    int mRedrawCount = 0;
};

}  // namespace QVR::SpaMeditation
