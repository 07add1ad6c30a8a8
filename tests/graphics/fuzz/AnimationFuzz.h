#pragma once
// What the animation readers' fuzz targets check of a description that
// read: every frame keeps to the coordinate bound, and its rectangle and
// draw parameters come out whole for each flip.
#include "graphics/AnimationDescription.h"
#include "graphics/TAnimatedTexture.h"
#include "graphics/TDrawParams.h"

inline void CheckAnimationFrames(const TAnimationDescription& description) {
    const auto inBound = [](int v) { return v >= -kMaxFrameCoordinate && v <= kMaxFrameCoordinate; };
    for (const TAnimationFrame& f : description.frames) {
        if (f.w < 0 || f.h < 0 || !inBound(f.x) || !inBound(f.y) || !inBound(f.w) || !inBound(f.h) ||
            !inBound(f.regx) || !inBound(f.regy))
            __builtin_trap();
        for (const TAnimationAnchor& a : f.anchors)
            if (!inBound(a.x) || !inBound(a.y)) __builtin_trap();
        const TRect r = f.Rect();
        if (r.right < r.left || r.bottom < r.top) __builtin_trap();
        for (unsigned flags = 0; flags < 16; ++flags) {
            TDrawParams in;
            in.flags = flags;
            in.sourceRect = TRect(-3, -3, 1 << 30, 7);
            TDrawParams out;
            TAnimatedTexture::FrameDrawParams(f, in, out);
        }
    }
    if (description.maxWidth < 0 || description.maxHeight < 0) __builtin_trap();
}
