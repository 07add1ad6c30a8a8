#include "game/core/entities/TransformMath.h"

#include <cmath>

#include "base/TMath.h"

namespace QVR::Core {

namespace {

float RowLength(const TVec3& row) { return std::sqrt(row.x * row.x + row.y * row.y); }

}  // namespace

bool InverseAffine2D(TMat3& out, const TMat3& m) {
    const float a = m[0].x, b = m[0].y, c = m[1].x, d = m[1].y, e = m[2].x, f = m[2].y;
    const float det = a * d - c * b;
    TMat3 inverse(d / det, -b / det, 0.0f,             //
                  -c / det, a / det, 0.0f,             //
                  (f * c - e * d) / det, -(f * a - e * b) / det, 1.0f);
    bool finite = det != 0.0f;
    for (int r = 0; r < 3 && finite; ++r)
        finite = std::isfinite(inverse[r].x) && std::isfinite(inverse[r].y);
    out = finite ? inverse : TMat3();
    return finite;
}

float GetTransformScaleY(const TMat3& m) { return RowLength(m[1]); }

void SetTransformAxisXAngle(TMat3& m, float angle) {
    const float length = RowLength(m[0]);
    m[0].x = length * std::cos(angle);
    m[0].y = length * std::sin(angle);
}

void SetTransformAxisYAngle(TMat3& m, float angle) {
    const float length = RowLength(m[1]);
    m[1].x = -length * std::sin(angle);
    m[1].y = length * std::cos(angle);
}

void SetTransformRotation(TMat3& m, float angle) {
    // The x axis row turns to the angle and the y axis row keeps the skew
    // between them: both rows turn by the same step d = angle - (angle of
    // the x row), whose cosine and sine follow from the x row's direction,
    // without the two arc tangents of the skew.
    const float length = RowLength(m[0]);
    const float c = std::cos(angle), s = std::sin(angle);
    if (!(length > 0.0f) || !std::isfinite(length) || !std::isfinite(m[1].x) || !std::isfinite(m[1].y)) {
        // A row without a direction: the skew from the arc tangents.
        const float skew = std::atan2(-m[1].x, m[1].y) - std::atan2(m[0].y, m[0].x);
        SetTransformAxisYAngle(m, angle + skew);
        SetTransformAxisXAngle(m, angle);
        return;
    }
    const float ux = m[0].x / length, uy = m[0].y / length;
    const float cd = c * ux + s * uy, sd = s * ux - c * uy;
    const float x1 = m[1].x, y1 = m[1].y;
    m[1].x = x1 * cd - y1 * sd;
    m[1].y = x1 * sd + y1 * cd;
    m[0].x = length * c;
    m[0].y = length * s;
}

void SetVectorLength(TVec3& v, float length) {
    const float current = RowLength(v);
    if (current == 0.0f) {
        v.x = length;
        v.y = 0.0f;
        return;
    }
    v.x *= length / current;
    v.y *= length / current;
}

}  // namespace QVR::Core
