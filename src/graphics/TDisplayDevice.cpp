/*
 * Names device enums as text and checks that a viewport fits its target; nothing here keeps state.
 */
#include "graphics/TDisplayDevice.h"

const char* BlendName(TBlend b) {
    // Indexed by the enumerator's value, so the order must match TBlend: SrcAlpha is 4.
    static const char* const kNames[] = {"Zero",      "One",         "SrcColor",  "InvSrcColor", "SrcAlpha",
                                         "InvSrcAlpha", "DestAlpha", "InvDestAlpha", "DestColor", "InvDestColor"};
    const auto i = static_cast<unsigned>(b);
    return i < sizeof(kNames) / sizeof(kNames[0]) ? kNames[i] : "?";
}

const char* StageOpName(TStageOp op) {
    switch (op) {
        case TStageOp::Disable: return "Disable";
        case TStageOp::SelectArg1: return "SelectArg1";
        case TStageOp::SelectArg2: return "SelectArg2";
        case TStageOp::Modulate: return "Modulate";
    }
    return "?";
}

bool IsViewportValid(const TDeviceViewport& v, int targetWidth, int targetHeight) {
    if (v.width <= 0 || v.height <= 0 || v.x < 0 || v.y < 0) return false;
    // Touching the edge is allowed: on a 640-wide target x 600 with width 40 passes, 41 fails.
    if (v.x + v.width > targetWidth || v.y + v.height > targetHeight) return false;
    return v.minZ >= 0.0f && v.maxZ <= 1.0f && v.minZ <= v.maxZ;
}
