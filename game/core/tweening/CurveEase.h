#pragma once
// Tweens shaped by a Bezier chain (BezierCurve.h). CustomEase's points lie in
// the unit square, from (0, 0) to (1, 1): x is the fraction of the time, y
// the fraction of the change. BezierEase's points carry property values, from
// (0, b) to (1, b + c). Both read "points" as a list of {x = ..., y = ...}.

#include <vector>

#include "base/TMath.h"
#include "game/core/tweening/Tween.h"

namespace QVR::Core::Tweening {

class CurveEase : public Tween {
public:
    const std::vector<TVec2>& GetPoints() const { return mPoints; }

protected:
    // Null: no points, which is a straight line.
    explicit CurveEase(TLuaTable* table);

    std::vector<TVec2> mPoints;
};

class CustomEase : public CurveEase {
public:
    explicit CustomEase(TLuaTable* table = nullptr) : CurveEase(table) {}
    // 0 for d <= 0; b before the start and b + c from the end on.
    float GetValue(float t, float b, float c, float d) const override;
};

class BezierEase : public CurveEase {
public:
    explicit BezierEase(TLuaTable* table = nullptr) : CurveEase(table) {}
    // 0 for d <= 0; b before the start and b + c from the end on.
    float GetValue(float t, float b, float c, float d) const override;
};

}  // namespace QVR::Core::Tweening
