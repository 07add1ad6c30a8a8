#pragma once
// The bands beside the 4:3 picture when it is squeezed for a wide desktop:
// the picture "common/screens/full_screen" stretched over the free pixels at
// the left and, mirrored, at the right. Activities own one while the aspect
// scale is not 1.

#include <memory>

#include "graphics/TDrawParams.h"

class TTexture;

namespace QVR::Core {

class WidescreenBorders {
public:
    static constexpr const char* kTexture = "common/screens/full_screen";

    // Bands for the current screen aspect.
    WidescreenBorders();
    // Bands leaving `offset` pixels on each side free.
    explicit WidescreenBorders(int offset);

    // Draws both bands inside an open 2D block; nothing without the picture.
    void Draw();

    const std::shared_ptr<TTexture>& GetTexture() const { return mTexture; }
    const TDrawParams& GetLeft() const { return mLeft; }
    const TDrawParams& GetRight() const { return mRight; }

private:
    std::shared_ptr<TTexture> mTexture;
    TDrawParams mLeft;
    TDrawParams mRight;
};

}  // namespace QVR::Core
