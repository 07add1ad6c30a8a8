/*
 * Checks the 2D matrix helpers: inversion, and setting the rotation or a single axis angle without
 * changing axis lengths. Rows 0 and 1 of a matrix are the x and y axes, and row 2 is the
 * translation. Results are compared with properties that must survive, such as length and skew,
 * and with a second, trigonometric form of the same rotation. Degenerate input is covered too:
 * zero rows, mirrored axes and values near the limits of float.
 */
#include "game/core/entities/TransformMath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "base/TMath.h"

using namespace QVR::Core;

namespace {

float Length(const TVec3& row) { return std::hypot(row.x, row.y); }
// The angle of the y axis, measured from its own unrotated direction, minus that of the x axis. A
// plain rotation gives 0, because both axes turn by the same amount.
float Skew(const TMat3& m) { return std::atan2(-m[1].x, m[1].y) - std::atan2(m[0].y, m[0].x); }

TEST(TransformMathTest, InverseUndoesTheTransform) {
    TMat3 m;
    m.Scale(2.0f, 0.5f);
    m.Rotate(0.6f);
    m[1].x += 0.3f;  // a skew
    m[2] = TVec3(40, -12, 1);
    TMat3 inverse;
    ASSERT_TRUE(InverseAffine2D(inverse, m));
    // Should be the identity, so row 2 is expected to have no translation left.
    const TMat3 product = m * inverse;
    for (int r = 0; r < 3; ++r) {
        EXPECT_NEAR(product[r].x, r == 0 ? 1 : 0, 1e-5) << r;
        EXPECT_NEAR(product[r].y, r == 1 ? 1 : 0, 1e-5) << r;
    }
    EXPECT_EQ(inverse[0].z, 0.0f);
    EXPECT_EQ(inverse[2].z, 1.0f);
    const TVec2 p = m.TransformPoint(TVec2(7, 9));
    const TVec2 back = inverse.TransformPoint(p);
    EXPECT_NEAR(back.x, 7, 1e-4);
    EXPECT_NEAR(back.y, 9, 1e-4);
}

TEST(TransformMathTest, SingularGivesIdentityAndFailure) {
    TMat3 zero;
    zero.Scale(0.0f);
    zero[2] = TVec3(5, 5, 1);
    // The second row is twice the first, so the determinant is 1 * 4 - 2 * 2 = 0.
    TMat3 line(1, 2, 0, 2, 4, 0, 3, 3, 1);  // rows in line
    TMat3 tiny(1e-30f, 0, 0, 0, 1e-30f, 0, 0, 0, 1);    // the determinant underflows
    // The determinant, 1e-10, is usable here, but undoing the translation needs 1e35 / 1e-5 =
    // 1e40, beyond the range of float.
    TMat3 far(1e-5f, 0, 0, 0, 1e-5f, 0, 1e35f, 0, 1);  // the translation overflows
    for (const TMat3& m : {zero, line, tiny, far}) {
        // Filled with nines to show that a failed call writes the identity rather than leaving the
        // output alone.
        TMat3 out(9, 9, 9, 9, 9, 9, 9, 9, 9);
        EXPECT_FALSE(InverseAffine2D(out, m));
        EXPECT_EQ(out, TMat3());
    }
}

TEST(TransformMathTest, RotationKeepsAxisLengthsAndSkew) {
    TMat3 m;
    m.Scale(3.0f, 1.5f);
    m[1].x = 0.8f;  // skewed y axis
    m[2] = TVec3(11, 22, 1);
    const float lx = Length(m[0]), ly = Length(m[1]), skew = Skew(m);
    for (float angle : {0.0f, 0.5f, 2.0f, -1.2f, 3.1f}) {
        // The angle is absolute. The same matrix is used for the whole loop, and no turn adds to
        // the one before.
        SetTransformRotation(m, angle);
        EXPECT_NEAR(Length(m[0]), lx, 1e-5) << angle;
        EXPECT_NEAR(Length(m[1]), ly, 1e-5) << angle;
        // Two equal skews may differ by a full turn when computed with atan2, and the remainder
        // removes that.
        EXPECT_NEAR(std::remainder(Skew(m) - skew, 6.2831853f), 0.0f, 1e-5) << angle;
        EXPECT_NEAR(std::atan2(m[0].y, m[0].x), std::remainder(angle, 6.2831853f), 1e-5) << angle;
        EXPECT_EQ(m[2], TVec3(11, 22, 1));
    }
    EXPECT_NEAR(GetTransformScaleY(m), ly, 1e-5);
    // Turns the x axis alone and keeps its length, so the row becomes (lx, 0).
    SetTransformAxisXAngle(m, 0.0f);
    EXPECT_NEAR(m[0].x, lx, 1e-5);
    EXPECT_NEAR(m[0].y, 0.0f, 1e-5);
    // For the y axis, angle 0 means pointing along y: the row becomes (0, ly).
    SetTransformAxisYAngle(m, 0.0f);
    EXPECT_NEAR(m[1].x, 0.0f, 1e-5);
    EXPECT_NEAR(m[1].y, ly, 1e-5);
}

// The rotation as the skew of the two rows defines it, for comparison.
TMat3 RotatedByTheSkew(TMat3 m, float angle) {
    // Skew and lengths are taken from the old rows before any element is overwritten.
    const float skew = std::atan2(-m[1].x, m[1].y) - std::atan2(m[0].y, m[0].x);
    const float lx = Length(m[0]), ly = Length(m[1]);
    m[1].x = -ly * std::sin(angle + skew);
    m[1].y = ly * std::cos(angle + skew);
    m[0].x = lx * std::cos(angle);
    m[0].y = lx * std::sin(angle);
    return m;
}

TEST(TransformMathTest, RotationMatchesTheSkewOfTheRows) {
    const struct {
        const char* what;
        TMat3 m;
    } cases[] = {
        {"identity", TMat3()},
        {"scaled and turned", TMat3(0.0f, 2.0f, 0, -0.5f, 0.0f, 0, 3, 4, 1)},
        {"skewed", TMat3(1.5f, 0.4f, 0, 0.9f, 1.1f, 0, 0, 0, 1)},
        {"mirrored x", TMat3(-1.0f, 0.0f, 0, 0.0f, 1.0f, 0, 0, 0, 1)},
        {"mirrored y", TMat3(0.7f, -0.7f, 0, 0.7f, 0.7f, 0, 0, 0, 1)},
        {"no y row", TMat3(2.0f, 1.0f, 0, 0.0f, 0.0f, 0, 0, 0, 1)},
        {"no x row", TMat3(0.0f, 0.0f, 0, 1.0f, 2.0f, 0, 0, 0, 1)},
        {"no x row, negative zeros", TMat3(-0.0f, 0.0f, 0, 1.0f, 2.0f, 0, 0, 0, 1)},
        {"tiny", TMat3(1e-20f, 1e-20f, 0, -1e-20f, 1e-20f, 0, 0, 0, 1)},
    };
    for (const auto& c : cases) {
        // 7.0 is more than a full turn, so the angle need not be reduced by the caller.
        for (float angle : {0.0f, 0.3f, -2.5f, 3.14159f, 7.0f}) {
            TMat3 got = c.m;
            SetTransformRotation(got, angle);
            const TMat3 want = RotatedByTheSkew(c.m, angle);
            for (int r = 0; r < 3; ++r) {
                // The tolerance grows with the row: a row (3, 4) has length 5 and may differ by
                // 5e-5. Rows shorter than 1 use the plain 1e-5.
                const float scale = std::max(1.0f, Length(c.m[r]));
                EXPECT_NEAR(got[r].x, want[r].x, 1e-5f * scale) << c.what << " " << angle << " row " << r;
                EXPECT_NEAR(got[r].y, want[r].y, 1e-5f * scale) << c.what << " " << angle << " row " << r;
                // The third column takes no part in the rotation and must stay exactly as it was.
                EXPECT_EQ(got[r].z, c.m[r].z) << c.what;
            }
        }
    }
}

}  // namespace
