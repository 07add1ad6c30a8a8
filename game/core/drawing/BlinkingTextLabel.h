#pragma once
// One text graphic and where it is drawn: the text record the blinking-text
// window keeps. A plain record held by value; its owner calls Reset once
// when it is built, Draw from its own drawing (inside the renderer's 2D
// block) and Release when it goes.

#include <cstdint>

#include "base/TMath.h"

class TTextGraphic;

namespace QVR::Core {

struct BlinkingTextLabel {
    // Owned; null for none.
    TTextGraphic* text = nullptr;
    // Carried for the owner; the record's operations read neither of these.
    TVec4 colour{1, 1, 1, 1};
    int32_t value = 1;
    // Left and top place the text, bottom - top is its height.
    TRect rect{0, 0, 0, 0};
    // Centred both ways.
    int32_t textFlags = 5;

    // Every field back to the values above (the text is not freed).
    BlinkingTextLabel& Reset();
    // Frees the text graphic, when there is one.
    void Release();
    // Draws the text at the rectangle's top-left corner within its height,
    // at scale 1 and alpha 1; nothing without a text graphic.
    void Draw() const;
};

}  // namespace QVR::Core
