#pragma once
// How a texture or sprite is put on screen: a local-to-parent transform, a
// registration point, a tint, an opacity, an optional source rectangle, flip
// and option flags and an optional blend mode. Sprites combine these records
// down their tree with Concatenate.

#include "base/TMath.h"

struct TDrawParams {
    enum : int {
        kFlipHorizontal = 1,
        kFlipVertical = 2,
        kSourceRect = 4,    // draw only sourceRect of the texture
        kRegistration = 8,  // put offset on the origin instead of centring
    };

    // The 2x2 part is scaled uniformly when scale is not 1; the position is
    // the translation row.
    explicit TDrawParams(TVec2 position = TVec2(), float alpha = 1.0f, float scale = 1.0f, int flags = 0);

    // own's transform applies first; alpha multiplies, the flip bits toggle,
    // a blend mode of -1 inherits the parent's. Colour, offset and source
    // rectangle stay own's; bits 4 and 8 are never inherited.
    static TDrawParams Concatenate(const TDrawParams& own, const TDrawParams& parent);

    TVec2 GetPosition() const { return TVec2(matrix[2].x, matrix[2].y); }
    void SetPosition(TVec2 p) {
        matrix[2].x = p.x;
        matrix[2].y = p.y;
    }

    TMat3 matrix;
    TVec2 offset;                       // registration point in texture pixels
    TVec4 colour{1.0f, 1.0f, 1.0f, 1.0f};  // r, g, b, a
    float alpha;
    TRect sourceRect;
    int flags;
    int blendMode = -1;  // -1: leave the renderer's blend mode as it is
};
