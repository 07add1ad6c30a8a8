/*
 * Works out at construction how one picture is stretched into a left band and a mirrored right
 * one, then draws both from the stored parameters; a later change of the aspect needs a new
 * object.
 */
#include "game/core/display/WidescreenBorders.h"

#include "game/core/display/ScreenAspect.h"
#include "graphics/TTexture.h"

namespace QVR::Core {

WidescreenBorders::WidescreenBorders() : WidescreenBorders(ScreenAspect::Instance().offset) {}

WidescreenBorders::WidescreenBorders(int offset) {
    mTexture = TTexture::Get(kTexture);
    // Keeps a zero width out of the division below.
    if (!mTexture || mTexture->GetWidth() == 0) return;
    // Each band covers offset + 1 pixels and the picture's full height.
    const float factor = static_cast<float>(offset + 1) / static_cast<float>(mTexture->GetWidth());
    mLeft = TDrawParams(TVec2(0, 0), 1.0f, 1.0f, TDrawParams::kRegistration);
    mLeft.matrix.Scale(factor, 1.0f);
    // With offset 128 the band is 129 wide and runs from x 895 to 1024.
    mRight = TDrawParams(TVec2(static_cast<float>(1024 - offset - 1), 0), 1.0f, 1.0f,
                         TDrawParams::kRegistration | TDrawParams::kFlipHorizontal);
    mRight.matrix.Scale(factor, 1.0f);
}

void WidescreenBorders::Draw() {
    if (!mTexture) return;
    mTexture->Draw(mLeft);
    mTexture->Draw(mRight);
}

}  // namespace QVR::Core
