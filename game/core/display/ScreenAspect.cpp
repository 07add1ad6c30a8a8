#include "game/core/display/ScreenAspect.h"

namespace QVR::Core {

ScreenAspect& ScreenAspect::Instance() {
    static ScreenAspect instance;
    return instance;
}

void ScreenAspect::Compute(unsigned width, unsigned height) {
    // No shape to keep for an empty desktop.
    if (width == 0 || height == 0) return;
    // Float arithmetic throughout: the two-decimal cut depends on it
    // (1680 x 1050 must give 0.83, 1366 x 768 0.74).
    const float ratio = static_cast<float>(width) / static_cast<float>(height);
    float s = 1.3333334f / ratio;
    if (s > 1.0f) s = 1.0f;
    s = static_cast<float>(static_cast<int>(s * 100.0f)) / 100.0f;
    scale = s;
    offset = static_cast<int>((1024.0f - 1024.0f * s) * 0.5f + 0.5f);
    savedScale = scale;
    savedOffset = offset;
}

void ScreenAspect::Reset() {
    Save();
    scale = 1.0f;
    offset = 0;
}

void ScreenAspect::Save() {
    savedScale = scale;
    savedOffset = offset;
}

}  // namespace QVR::Core
