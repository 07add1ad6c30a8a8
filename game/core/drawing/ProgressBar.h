#pragma once
// A value shown as a partly drawn bar over a frame picture. The bar is a
// child sprite of the frame sprite that draws only the filled part of its
// own texture, measured from the texture's visible (not fully transparent)
// pixels, so the fill shows the bar picture's pixels rather than a
// stretched copy.
//
// Fill directions: 0 from the left, 1 from the right, 2 from the top, 3
// from the bottom.

#include <memory>

#include "base/TString.h"
#include "game/core/entities/Entity.h"

class TSprite;
class TTexture;

namespace QVR::Core {

class ProgressBar : public Entity {
public:
    enum : int { kFromLeft = 0, kFromRight = 1, kFromTop = 2, kFromBottom = 3 };

    // Frame "name" and bar "name" + "_bar"; an empty name leaves both
    // sprites without textures.
    ProgressBar(const TString& textureName, int direction);
    ProgressBar(const std::shared_ptr<TTexture>& frame, const std::shared_ptr<TTexture>& bar, int direction);

    // Refreshes the bar once the frame has been drawn, while it is visible.
    void OnAfterDraw() override;
    // Creates the bar sprite and sets up both sprites (the constructors call it).
    virtual void CreateSprites();
    // Gives the bar sprite the filled part of its texture when it changed.
    virtual void UpdateBar();

    // Each texture found is set; a missing one leaves its sprite as it was.
    void SetTextures(const TString& name);
    // Stores the direction and measures the bar texture's visible part.
    void MeasureBar(int direction);
    void SetMin(float value) { mMinValue = value; }
    void SetMax(float value) { mMaxValue = value; }
    // The value clamped to [min, max] as a fraction of the range; with equal
    // bounds 0 below the maximum and 1 at it.
    void SetValue(float value);
    void SetFraction(float fraction);
    float GetFraction() const { return mFraction; }
    std::shared_ptr<TSprite> GetBarSprite() const { return mBarSprite; }

    int GetDirection() const { return mDirection; }
    int GetExtent() const { return mExtent; }
    bool IsDirty() const { return mDirty; }

private:
    void StoreFraction(float fraction);

    float mFraction = 0;
    float mMaxValue = 100.0f;
    float mMinValue = 0;
    int mDirection;
    int mExtent = 0;
    float mBarX = 0;
    bool mDirty = true;
    int mBarAnchorX = 0, mBarAnchorY = 0;
    std::shared_ptr<TSprite> mBarSprite;
};

}  // namespace QVR::Core
