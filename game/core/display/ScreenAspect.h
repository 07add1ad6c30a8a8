#pragma once
// The horizontal squeeze and offset the activities lay their 1024-pixel-wide
// picture out with: drawn at `scale`, `offset` pixels free on each side. The
// display shows the picture in its own shape on every desktop (full screen
// puts bands beside it), so the game keeps scale 1 and offset 0; the saved
// pair is the layout in force before, for code that undoes a placement.

namespace QVR::Core {

class ScreenAspect {
public:
    static ScreenAspect& Instance();

    // An x of the 1024-wide picture where it lies on the screen, and back.
    float ToScreenX(float pictureX) const { return pictureX * scale + static_cast<float>(offset); }
    float ToPictureX(float screenX) const {
        return (screenX - static_cast<float>(offset)) / (scale > 0.0f ? scale : 1.0f);
    }

    float GetScale() const { return scale; }
    int GetOffset() const { return offset; }
    float GetSavedScale() const { return savedScale; }
    int GetSavedOffset() const { return savedOffset; }

    float scale = 1.0f;
    int offset = 0;
    float savedScale = 1.0f;
    int savedOffset = 0;
};

}  // namespace QVR::Core
