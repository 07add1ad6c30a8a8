/*
 * Reads the control points once, at construction, then answers GetValue by looking up y at the
 * elapsed fraction of the duration with CurveYAtX. Both eases settle the ends themselves, so the
 * curve is asked only about fractions between 0 and 1.
 */
#include "game/core/tweening/CurveEase.h"

#include <memory>

#include "game/core/tweening/BezierCurve.h"
#include "game/core/tweening/ScriptTables.h"
#include "script/TLuaObjectWrapper.h"

namespace QVR::Core::Tweening {

CurveEase::CurveEase(TLuaTable* table) : Tween(table) {
    if (!table) return;
    std::unique_ptr<TLuaTable> points(table->GetTable("points"));
    if (!points) return;
    ForEachSubTable(*points, [this](TLuaTable& point) {
        mPoints.emplace_back(static_cast<float>(point.GetNumber("x", 0)), static_cast<float>(point.GetNumber("y", 0)));
    });
}

float CustomEase::GetValue(float t, float b, float c, float d) const {
    if (d <= 0) return 0;
    const float u = t / d;
    if (u <= 0) return b;
    if (u >= 1) return b + c;
    // y is a fraction of c: without points, b = 10, c = 20 and u = 0.25 give 15.
    return b + CurveYAtX(TVec2(0, 0), mPoints, TVec2(1, 1), u) * c;
}

float BezierEase::GetValue(float t, float b, float c, float d) const {
    if (d <= 0) return 0;
    const float u = t / d;
    if (u <= 0) return b;
    if (u >= 1) return b + c;
    // The curve yields the value itself, so c does not scale the inner points.
    return CurveYAtX(TVec2(0, b), mPoints, TVec2(1, b + c), u);
}

}  // namespace QVR::Core::Tweening
