/*
 * Finds y for a given x on a chain of cubic Bezier segments. CurveYAtX splits the points into
 * segments, picks one whose x range holds x and hands it to SegmentY. There x becomes a cubic
 * equation for the curve parameter: SolveCurveCubic lists real roots, PickCurveParameter chooses
 * one, and the y polynomial is evaluated with it. No state is kept between calls.
 */
#include "game/core/tweening/BezierCurve.h"

#include <algorithm>
#include <cmath>

namespace QVR::Core::Tweening {

namespace {

constexpr float kTolerance = 1e-16f;

struct Segment {
    TVec2 p[4];
    bool straight = false;  // the tail after the last whole segment
};

float SegmentY(const Segment& seg, float x) {
    const TVec2 &p0 = seg.p[0], &p1 = seg.p[1], &p2 = seg.p[2], &p3 = seg.p[3];
    // A segment may run in either x direction. An x at or beyond an end takes that end's y, so the
    // curve is not extrapolated.
    if (p3.x > p0.x) {
        if (x <= p0.x + kTolerance) return p0.y;
        if (x >= p3.x - kTolerance) return p3.y;
    } else {
        if (x >= p0.x + kTolerance) return p0.y;
        if (x <= p3.x - kTolerance) return p3.y;
    }
    if (seg.straight) {
        // Both ends share one x here, and the division below would be by 0.
        if (p3.x == p0.x) return p0.y;
        return p0.y + (x - p0.x) / (p3.x - p0.x) * (p3.y - p0.y);
    }
    // Coefficients of x(s) - x = 0. Control x values 0, 0, 1, 1 with x = 0.5 give -2s^3 + 3s^2 -
    // 0.5, whose roots are about -0.366, 1.366 and 0.5; only the last lies on the segment.
    const float a3 = 3 * p1.x - p0.x - 3 * p2.x + p3.x;
    const float a2 = 3 * p2.x + 3 * p0.x - 6 * p1.x;
    const float a1 = 3 * p1.x - 3 * p0.x;
    const float a0 = p0.x - x;
    float s;
    if (!PickCurveParameter(SolveCurveCubic(a3, a2, a1, a0), s)) return 0;
    // Bernstein form relative to p0.y: the weights add up to 1, so p0's own term drops out.
    return p0.y + s * (3 * (1 - s) * (s * (p2.y - p0.y) + (1 - s) * (p1.y - p0.y)) + s * s * (p3.y - p0.y));
}

}  // namespace

CurveRoots SolveCurveCubic(float A3, float A2, float A1, float A0) {
    CurveRoots out;
    if (A3 != 0) {
        float a2 = A2, a1 = A1, a0 = A0;
        if (A3 != 1) {
            a2 /= A3;
            a1 /= A3;
            a0 /= A3;
        }
        const float q = (a2 * a2 - 3 * a1) / 9;
        const float r = (2 * a2 * a2 * a2 - 9 * a2 * a1 + 27 * a0) / 54;
        const float disc = q * q * q - r * r;
        if (disc < 0) {
            // One real root. m is above 0 because -disc is, so q / m is defined.
            const float m = std::pow(std::sqrt(-disc) + std::fabs(r), 0.33333334f);
            const float sign = r > 0 ? 1.0f : (r < 0 ? -1.0f : 0.0f);
            out.count = 1;
            out.value[0] = -sign * (m + q / m) - a2 / 3;
        } else if (q != 0) {
            // Rounding can put the ratio a hair outside acos's domain.
            const float theta = std::acos(std::clamp(r / std::sqrt(q * q * q), -1.0f, 1.0f));
            // Three real roots in cosine form. q is above 0 here, since q^3 is at least r^2.
            const float k = -2 * std::sqrt(q);
            out.count = 3;
            out.value[0] = k * std::cos(theta / 3) - a2 / 3;
            out.value[1] = k * std::cos((theta + 6.2831855f) / 3) - a2 / 3;
            out.value[2] = k * std::cos((theta + 12.566371f) / 3) - a2 / 3;
        }
    } else if (A2 != 0) {
        const float disc = A1 * A1 - 4 * A2 * A0;
        const float g = -A1 / (2 * A2);
        if (disc == 0) {
            out.count = 1;
            out.value[0] = g;
        } else if (disc > 0) {
            // A negative A2 makes h negative too, so the larger root then comes first.
            const float h = std::sqrt(disc) / (2 * A2);
            out.count = 2;
            out.value[0] = g - h;
            out.value[1] = g + h;
        }
    } else if (A1 != 0) {
        out.count = 1;
        out.value[0] = -A0 / A1;
    }
    return out;
}

bool PickCurveParameter(const CurveRoots& roots, float& s) {
    s = 0;
    if (roots.count == 0) return true;
    if (roots.count == 1) {
        s = roots.value[0];
        return true;
    }
    for (int i = 0; i < roots.count; ++i) {
        if (roots.value[i] >= 0 && roots.value[i] <= 1) {
            s = roots.value[i];
            return true;
        }
    }
    return false;
}

float CurveYAtX(const TVec2& first, const std::vector<TVec2>& middle, const TVec2& last, float x) {
    // n is at least 2, so there is at least one segment. Three middle points give n = 5: one whole
    // segment over points 0 to 3, then a straight tail from point 3 to point 4.
    const int n = static_cast<int>(middle.size()) + 2;
    const auto point = [&](int i) -> const TVec2& { return i == 0 ? first : (i == n - 1 ? last : middle[size_t(i - 1)]); };
    const int whole = (n - 1) / 3;
    const bool tail = (n - 1) % 3 != 0;
    const int count = whole + (tail ? 1 : 0);
    const auto segment = [&](int j) {
        Segment seg;
        if (j < whole) {
            for (int i = 0; i < 4; ++i) seg.p[i] = point(3 * j + i);
        } else {
            const TVec2 a = point(3 * j), b = last;
            seg.p[0] = a;
            seg.p[1] = a;
            seg.p[2] = b;
            seg.p[3] = b;
            seg.straight = true;
        }
        return seg;
    };

    // Stays 0 when no segment's range holds x; SegmentY then returns the y of one of that
    // segment's ends. At a shared join the earlier segment wins.
    int chosen = 0;
    if (count > 1) {
        for (int j = 0; j < count; ++j) {
            const float x0 = point(3 * j).x;
            const float x3 = j < whole ? point(3 * j + 3).x : last.x;
            if (std::min(x0, x3) <= x && x <= std::max(x0, x3)) {
                chosen = j;
                break;
            }
        }
    }
    return SegmentY(segment(chosen), x);
}

}  // namespace QVR::Core::Tweening
