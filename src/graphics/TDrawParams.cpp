/*
 * Builds a drawing record from position, opacity and scale, and folds a parent's record into a
 * child's.
 */
#include "graphics/TDrawParams.h"

TDrawParams::TDrawParams(TVec2 position, float alpha_, float scale, int flags_) : alpha(alpha_), flags(flags_) {
    if (scale != 1.0f) matrix.Scale(scale);
    SetPosition(position);
}

TDrawParams TDrawParams::Concatenate(const TDrawParams& own, const TDrawParams& parent) {
    TDrawParams result = own;
    result.matrix = own.matrix * parent.matrix;
    result.alpha = own.alpha * parent.alpha;
    // Exclusive or, so two flips cancel: own 1 and parent 1 give 0.
    result.flags = own.flags ^ (parent.flags & (kFlipHorizontal | kFlipVertical));
    if (result.blendMode == -1) result.blendMode = parent.blendMode;
    return result;
}
