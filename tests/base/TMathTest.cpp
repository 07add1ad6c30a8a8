/*
 * Fixes the conventions of the vector, matrix, colour and rectangle types, which calling code
 * relies on without restating them. Points are row vectors: a matrix keeps its translation in the
 * last row, and a product applies its left factor first. Colours pack alpha in the top byte, and
 * rectangles leave out their right and bottom edges.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "base/TMath.h"

namespace {

TEST(TMath, VectorBasics) {
    TVec3 z(0, 0, 0);
    // A zero vector has no direction and must come back unchanged instead of being divided by its
    // length of 0.
    z.Normalize();
    EXPECT_EQ(z, TVec3(0, 0, 0));
    TVec3 v(3, 0, 4);
    EXPECT_FLOAT_EQ(v.Length(), 5.0f);
    v.Normalize();
    EXPECT_FLOAT_EQ(v.x, 0.6f);
    EXPECT_FLOAT_EQ(v.z, 0.8f);
    EXPECT_EQ(TVec2(1, 2) + TVec2(3, 4), TVec2(4, 6));
    EXPECT_EQ(-TVec2(1, -2), TVec2(-1, 2));
    EXPECT_FLOAT_EQ(TVec3(1, 2, 3).Dot(TVec3(4, 5, 6)), 32.0f);
}

TEST(TMath, TransformPointAndProductOrder) {
    TMat3 t(1, 0, 0, 0, 1, 0, 10, 20, 1);
    EXPECT_EQ(t.TransformPoint(TVec2(1, 2)), TVec2(11, 22));

    TMat3 r;
    r.Rotate(static_cast<float>(M_PI / 2));
    TVec2 p = r.TransformPoint(TVec2(1, 0));
    EXPECT_NEAR(p.x, 0.0f, 1e-6);
    EXPECT_NEAR(p.y, 1.0f, 1e-6);

    // A*B applies A, then B, for a set of non-commuting transforms.
    TMat3 a(1, 0, 0, 0, 1, 0, 5, -3, 1);
    a.Rotate(0.7f);
    a.Scale(2.0f, 0.5f);
    TMat3 b;
    b.Scale(3.0f);
    b.Rotate(-1.1f);
    b[2] = TVec3(-7, 4, 1);
    const TVec2 pts[] = {{0, 0}, {1, 2}, {-3.5f, 8}, {100, -50}};
    for (const auto& q : pts) {
        TVec2 viaProduct = (a * b).TransformPoint(q);
        TVec2 stepwise = b.TransformPoint(a.TransformPoint(q));
        // The tolerance is wide because the last point is scaled up into the hundreds, where float
        // rounding is coarser.
        EXPECT_NEAR(viaProduct.x, stepwise.x, 1e-3);
        EXPECT_NEAR(viaProduct.y, stepwise.y, 1e-3);
    }
    TMat3 c = a;
    c *= b;
    EXPECT_EQ(c, a * b);
}

TEST(TMath, RotateAndScaleKeepTranslation) {
    TMat3 m(1, 0, 0, 0, 1, 0, 10, 20, 1);
    m.Rotate(1.0f);
    m.Scale(2.0f);
    // Only the upper two rows change. If scaling reached the translation, this row would read 20,
    // 40.
    EXPECT_EQ(m[2], TVec3(10, 20, 1));
    EXPECT_EQ(m[0].z, 0.0f);
    EXPECT_EQ(m[1].z, 0.0f);
}

TEST(TMath, Perspective) {
    TMat4 m;
    m.SetPerspective(1, 101, static_cast<float>(M_PI / 2), 0.75f, TVec2(0.5f, 1.0f));
    EXPECT_NEAR(m[0].x, 0.75f, 1e-6);
    EXPECT_NEAR(m[1].y, 1.0f, 1e-6);
    EXPECT_FLOAT_EQ(m[2].x, -1.0f);
    EXPECT_FLOAT_EQ(m[2].y, -10000.0f);
    // Depth runs from 0 to 1. At z = 1 it is 1.01 - 1.01 = 0; at z = 101 it is 102.01 - 1.01 =
    // 101, divided by w, which is z itself, giving 1.
    EXPECT_FLOAT_EQ(m[2].z, 101.0f / 100.0f);
    EXPECT_FLOAT_EQ(m[2].w, 1.0f);
    EXPECT_FLOAT_EQ(m[3].z, -101.0f / 100.0f);
    EXPECT_FLOAT_EQ(m[3].w, 0.0f);
}

TEST(TMath, ColorPacking) {
    // 0.5 * 255 is 127.5 and is cut to 127, 0x7F, not rounded up to 0x80.
    EXPECT_EQ(TColor(TVec4(1, 0.5f, 0, 1)).packed, 0xFFFF7F00u);
    EXPECT_EQ(TColor(255, 128, 0, 255).packed, 0xFFFF8000u);
    // Channels keep their low eight bits: 257 becomes 1 and does not spill into alpha.
    EXPECT_EQ(TColor(256 + 1, 2, 3, 4).packed, 0x04010203u);
    TColor c(1, 2, 3, 4);
    c.SetAlpha(0x1FF);
    c.SetGreen(9);
    EXPECT_EQ(c.GetAlpha(), 0xFF);
    EXPECT_EQ(c.GetRed(), 1);
    EXPECT_EQ(c.GetGreen(), 9);
    EXPECT_EQ(c.GetBlue(), 3);
}

TEST(TMath, Rects) {
    TRect i = TRect::Intersect({0, 0, 10, 10}, {20, 20, 30, 30});
    // Disjoint rectangles give an inverted result, left 20 beyond right 10, not a zeroed one. Code
    // that uses an intersection has to test for that.
    EXPECT_EQ(i, TRect(20, 20, 10, 10));
    EXPECT_EQ(TRect::Union({0, 5, 10, 10}, {-2, 7, 3, 30}), TRect(-2, 5, 10, 30));
    TRect r(0, 0, 10, 10);
    EXPECT_TRUE(r.Contains(0, 0));
    EXPECT_FALSE(r.Contains(10, 5));
    EXPECT_FALSE(r.Contains(5, 10));
}

}  // namespace
