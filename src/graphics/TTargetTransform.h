#pragma once
// Device vertices to the clip space of a whole render target, as the
// display devices that draw on the CPU's side compute it: the viewport's
// projection, pixel centres moved by half a pixel (the devices' pixel
// centres lie on whole coordinates), y downwards with row 0 on top (or
// upwards when the target's rows run the other way), z from 0..1 to -1..1,
// and the viewport placed inside the target.

#include <cstdint>
#include <cstring>

#include "graphics/TDisplayDevice.h"

// A caller's vertex, whatever its format: eight words read as floats or
// colours by the format's layout.
struct TRawVertex {
    uint32_t w[8];
    float F(int i) const {
        float f;
        std::memcpy(&f, &w[i], 4);
        return f;
    }
    void SetF(int i, float f) { std::memcpy(&w[i], &f, 4); }
};
static_assert(sizeof(TRawVertex) == 32);

struct TTargetTransform {
    // Row-vector 4 x 4 matrices, row-major: world-space vertices (the
    // world, view and projection transforms) and pre-transformed ones.
    float world[16];
    float screen[16];

    // flip: the target's rows run bottom-up.
    static TTargetTransform Make(const TDeviceRenderState& state, int targetWidth, int targetHeight, bool flip);

    // (x, y, z) to clip coordinates; rhw > 0 divides pre-transformed ones.
    static void Apply(const float m[16], float x, float y, float z, float out[4]) {
        out[0] = x * m[0] + y * m[4] + z * m[8] + m[12];
        out[1] = x * m[1] + y * m[5] + z * m[9] + m[13];
        out[2] = x * m[2] + y * m[6] + z * m[10] + m[14];
        out[3] = x * m[3] + y * m[7] + z * m[11] + m[15];
    }
};
