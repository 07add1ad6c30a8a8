/*
 * Composes the two matrices that carry vertices to the clip space of a whole render target, one
 * for world-space vertices and one for vertices already in pixels. Both end with the same
 * placement step, which shrinks the viewport's clip space to its part of the target. Products are
 * formed in double and become float in Store.
 */
#include "graphics/TTargetTransform.h"

#include <algorithm>

namespace {

// Row-vector 4 x 4 matrices in double while they are composed.
struct Mat4d {
    double m[4][4] = {};
    static Mat4d From(const TMat4& t) {
        Mat4d r;
        for (int i = 0; i < 4; ++i) {
            r.m[i][0] = t.m[i].x;
            r.m[i][1] = t.m[i].y;
            r.m[i][2] = t.m[i].z;
            r.m[i][3] = t.m[i].w;
        }
        return r;
    }
    Mat4d operator*(const Mat4d& b) const {
        Mat4d r;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) {
                double s = 0;
                for (int k = 0; k < 4; ++k) s += m[i][k] * b.m[k][j];
                r.m[i][j] = s;
            }
        return r;
    }
    void Store(float out[16]) const {
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) out[i * 4 + j] = static_cast<float>(m[i][j]);
    }
};

}  // namespace

TTargetTransform TTargetTransform::Make(const TDeviceRenderState& state, int targetWidth, int targetHeight,
                                        bool flip) {
    const TDeviceViewport& vp = state.viewport;
    const double vw = std::max(1, vp.width), vh = std::max(1, vp.height);
    const double tw = std::max(1, targetWidth), th = std::max(1, targetHeight), f = flip ? -1.0 : 1.0;
    const double sz = double(vp.maxZ) - double(vp.minZ);
    // The viewport's clip space inside the target's.
    Mat4d place;
    place.m[0][0] = vw / tw;
    place.m[1][1] = vh / th * f;
    place.m[2][2] = sz;
    // A viewport at x 200, 400 wide, in an 800 wide target scales by 0.5 and moves by (400 + 400)
    // / 800 - 1 = 0, so -1..1 becomes -0.5..0.5.
    place.m[3][0] = (2.0 * vp.x + vw) / tw - 1.0;
    place.m[3][1] = ((2.0 * vp.y + vh) / th - 1.0) * f;
    place.m[3][2] = 2.0 * vp.minZ - 1.0 + sz;
    place.m[3][3] = 1.0;
    // Half a pixel, y downwards, z to -1..1.
    Mat4d half;
    half.m[0][0] = 1;
    half.m[1][1] = -1;
    half.m[2][2] = 2;
    // Clip space is 2 wide over vw pixels, so half a pixel is 1 / vw.
    half.m[3][0] = 1.0 / vw;
    half.m[3][1] = 1.0 / vh;
    half.m[3][2] = -1;
    half.m[3][3] = 1;
    TTargetTransform t;
    (Mat4d::From(state.world) * Mat4d::From(state.view) * Mat4d::From(state.projection) * half * place).Store(t.world);
    // Pre-transformed vertices are pixels of the target already.
    Mat4d screen;
    screen.m[0][0] = 2.0 / vw;
    screen.m[1][1] = 2.0 / vh;
    screen.m[2][2] = 2.0;
    // The viewport's x cancels out against place, leaving (2x + 1) / tw - 1; likewise y. Its depth
    // range still applies.
    screen.m[3][0] = (0.5 - vp.x) * 2.0 / vw - 1.0;
    screen.m[3][1] = (0.5 - vp.y) * 2.0 / vh - 1.0;
    screen.m[3][2] = -1.0;
    screen.m[3][3] = 1.0;
    (screen * place).Store(t.screen);
    return t;
}
