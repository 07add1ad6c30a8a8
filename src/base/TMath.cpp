/*
 * Holds the longer operations of the maths types. Rotate and Scale both go through Mul2x2, which
 * multiplies on the right and leaves the translation row alone.
 */
#include "base/TMath.h"

#include <algorithm>
#include <cmath>

float TVec3::Length() const { return std::sqrt(LengthSquared()); }

void TVec3::Normalize() {
    const float len = Length();
    // A zero vector has no direction and stays zero instead of turning into NaNs.
    if (len != 0.0f) *this /= len;
}

TMat3 TMat3::operator*(const TMat3& b) const {
    TMat3 r;
    for (int i = 0; i < 3; ++i) {
        const TVec3& a = m[i];
        r.m[i] = b.m[0] * a.x + b.m[1] * a.y + b.m[2] * a.z;
    }
    return r;
}

// this.2x2 := this.2x2 * [[a, b], [c, d]]; row 2 (translation) is kept and the
// third column of rows 0 and 1 becomes 0.
void TMat3::Mul2x2(float a, float b, float c, float d) {
    for (int i = 0; i < 2; ++i) {
        // Both old values are read first, because each new component needs both.
        const float x = m[i].x, y = m[i].y;
        m[i] = TVec3(x * a + y * c, x * b + y * d, 0.0f);
    }
}

void TMat3::Rotate(float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    Mul2x2(c, s, -s, c);
}

void TMat3::Scale(float sx, float sy) { Mul2x2(sx, 0.0f, 0.0f, sy); }

void TMat4::SetPerspective(float nearZ, float farZ, float fov, float widthFactor, const TVec2& off) {
    // The y scale is cot(fov / 2) with fov in radians, so a right angle gives about 1.
    const float c = std::cos(fov / 2) / std::sin(fov / 2);
    for (auto& row : m) row = TVec4();
    m[0].x = c * widthFactor;
    m[1].y = c;
    m[2].x = std::fabs(off.x) == 1.0f ? -10000.0f : -off.x / (1.0f - std::fabs(off.x));
    m[2].y = std::fabs(off.y) == 1.0f ? -10000.0f : off.y / (1.0f - std::fabs(off.y));
    // After division by w, which equals the input z, nearZ lands on depth 0 and farZ on 1.
    m[2].z = farZ / (farZ - nearZ);
    m[2].w = 1.0f;
    m[3].z = -nearZ * farZ / (farZ - nearZ);
}

TColor::TColor(const TVec4& c) {
    // Unmasked on purpose: components outside 0..1 spill into their neighbours.
    const auto a = uint32_t(int(c.w * 255.0f)), r = uint32_t(int(c.x * 255.0f));
    const auto g = uint32_t(int(c.y * 255.0f)), b = uint32_t(int(c.z * 255.0f));
    packed = (((a << 8) | r) << 8 | g) << 8 | b;
}

// Empty rectangles are not skipped: a default one at the origin stretches the result to include
// (0, 0).
TRect TRect::Union(const TRect& a, const TRect& b) {
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

// Without overlap the result is inverted: spans 0..10 and 20..30 give left 20 and right 10, which
// Contains never matches.
TRect TRect::Intersect(const TRect& a, const TRect& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}
