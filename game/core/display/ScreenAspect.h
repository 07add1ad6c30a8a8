#pragma once
// The horizontal squeeze that keeps the game's 4:3 picture centred when it
// runs full screen on a wider desktop: the 1024-pixel-wide picture is drawn
// at `scale` and `offset` pixels stay free on each side. The display stretches
// the picture over the whole desktop, so the squeeze gives it back its shape.

namespace QVR::Core {

class ScreenAspect {
public:
    static ScreenAspect& Instance();

    // Scale and offset for a desktop of that size (scale 1 for desktops no
    // wider than 4:3); the saved pair takes the result too.
    void Compute(unsigned width, unsigned height);
    // Saves the current pair, then goes back to scale 1 and offset 0.
    void Reset();
    // Remembers the current pair as the layout in force.
    void Save();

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
