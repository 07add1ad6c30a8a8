#pragma once
// y at x on a chain of cubic Bezier segments through points in order: points
// 0-1-2-3 make the first segment, 3-4-5-6 the second, and so on, so k
// segments take 3k + 1 points. Points left over after the last whole segment
// are dropped and the chain ends in a straight line to its last point.

#include <vector>

#include "base/TMath.h"

namespace QVR::Core::Tweening {

struct CurveRoots {
    int count = 0;
    float value[3] = {};
};

// Real roots of a3 s^3 + a2 s^2 + a1 s + a0, falling back to the quadratic
// and linear forms when the leading coefficients are 0.
CurveRoots SolveCurveCubic(float a3, float a2, float a1, float a0);

// The curve parameter to use: 0 without roots, a single root as it is, of
// several the first in 0..1. False when several roots all lie outside 0..1.
bool PickCurveParameter(const CurveRoots& roots, float& s);

// The chain is first, then middle, then last.
float CurveYAtX(const TVec2& first, const std::vector<TVec2>& middle, const TVec2& last, float x);

}  // namespace QVR::Core::Tweening
