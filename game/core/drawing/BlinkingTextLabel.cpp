/*
 * Draws and frees one optional text graphic; Release nulls the pointer, so a second Release or a
 * later Draw does nothing.
 */
#include "game/core/drawing/BlinkingTextLabel.h"

#include "text/TTextGraphic.h"

namespace QVR::Core {

BlinkingTextLabel& BlinkingTextLabel::Reset() {
    *this = BlinkingTextLabel();
    return *this;
}

void BlinkingTextLabel::Release() {
    if (text) TTextGraphic::Delete(text);
    text = nullptr;
}

void BlinkingTextLabel::Draw() const {
    if (text) text->DrawWithParams(rect, 1.0f, 0, 1.0f);
}

}  // namespace QVR::Core
