/*
 * Turns a value into a visible slice of the bar texture. MeasureBar finds how long the visible
 * part is and from which edge it grows; SetValue and SetFraction reduce their input to a fraction.
 * These calls only mark the bar dirty, and OnAfterDraw later lets UpdateBar compute the source
 * rectangle. A texture put on the bar sprite directly needs MeasureBar afterwards, as the extent
 * and anchors still describe the old one.
 */
#include "game/core/drawing/ProgressBar.h"

#include "base/TMath.h"
#include "game/core/drawing/TextureManager.h"
#include "graphics/TSprite.h"
#include "graphics/TTexture.h"

namespace QVR::Core {

ProgressBar::ProgressBar(const TString& textureName, int direction)
    : Entity(TSprite::Create(0)), mDirection(direction) {
    // While a constructor runs, this virtual call reaches ProgressBar's own version, whatever a
    // derived class overrides. It has to come first, as SetTextures uses mBarSprite.
    CreateSprites();
    if (!textureName.IsEmpty()) SetTextures(textureName);
}

ProgressBar::ProgressBar(const std::shared_ptr<TTexture>& frame, const std::shared_ptr<TTexture>& bar, int direction)
    : Entity(TSprite::Create(0)), mDirection(direction) {
    CreateSprites();
    if (frame) GetSprite()->SetTexture(frame);
    if (bar) mBarSprite->SetTexture(bar);
    MeasureBar(direction);
}

void ProgressBar::CreateSprites() {
    mBarSprite = TSprite::Create(0);
    GetSprite()->AddChild(mBarSprite);
    SetHotspot(TVec2(0, 0));
    mBarSprite->params.flags |= TDrawParams::kRegistration | TDrawParams::kSourceRect;
    mBarSprite->params.sourceRect = TRect(0, 0, 0, 0);
    mBarSprite->params.offset = TVec2(0, 0);
}

void ProgressBar::SetTextures(const TString& name) {
    if (auto frame = TTexture::Get(name)) GetSprite()->SetTexture(frame);
    if (auto bar = TTexture::Get(name + "_bar")) mBarSprite->SetTexture(bar);
    MeasureBar(mDirection);
}

void ProgressBar::MeasureBar(int direction) {
    mDirection = direction;
    // Without a texture or a visible pixel the rectangle stays empty: no bar.
    TRect visible(0, 0, 0, 0);
    if (auto texture = mBarSprite->GetTexture())
        Texture::TextureManager::Instance().GetColorBoundsRect(texture.get(), visible, 0xff000000u, 0, false);
    const bool horizontal = direction == kFromLeft || direction == kFromRight;
    // Visible pixels from x 10 to 110 give an extent of 100; the anchor is 10 when filling from
    // the left, 110 from the right.
    mExtent = horizontal ? visible.Width() : visible.Height();
    mBarAnchorX = direction == kFromRight ? visible.right : visible.left;
    mBarAnchorY = direction == kFromBottom ? visible.bottom : visible.top;
    mDirty = true;
}

void ProgressBar::SetValue(float value) {
    // Equal bounds leave no range to divide: empty below the maximum, full at it.
    if (mMaxValue == mMinValue) {
        StoreFraction(value >= mMaxValue ? 1.0f : 0.0f);
        return;
    }
    // NaN counts as the minimum.
    if (!(value >= mMinValue)) value = mMinValue;
    if (value > mMaxValue) value = mMaxValue;
    // With bounds 20 and 120, 45 gives 0.25. SetMin and SetMax leave the stored fraction alone, so
    // new bounds count from the next SetValue.
    StoreFraction((value - mMinValue) / (mMaxValue - mMinValue));
}

void ProgressBar::SetFraction(float fraction) {
    if (!(fraction >= 0)) fraction = 0;
    if (fraction > 1) fraction = 1;
    StoreFraction(fraction);
}

void ProgressBar::StoreFraction(float fraction) {
    if (fraction == mFraction) return;
    mFraction = fraction;
    mDirty = true;
}

void ProgressBar::UpdateBar() {
    if (!mDirty) return;
    mDirty = false;
    const std::shared_ptr<TTexture> texture = mBarSprite->GetTexture();
    const int w = texture ? static_cast<int>(texture->GetWidth()) : 0;
    const int h = texture ? static_cast<int>(texture->GetHeight()) : 0;
    // Cut to whole pixels: an extent of 101 at 0.5 shows 50.
    const int fill = static_cast<int>(static_cast<float>(mExtent) * mFraction);
    const int ax = mBarAnchorX, ay = mBarAnchorY;
    TRect source(ax, ay, ax, ay);
    float y = static_cast<float>(ay);
    switch (mDirection) {
        case kFromLeft: source = TRect(ax, ay, ax + fill, ay + h); break;
        case kFromRight: source = TRect(ax - fill, ay, ax, ay + h); break;
        case kFromTop: source = TRect(ax, ay, ax + w, ay + fill); break;
        case kFromBottom:
            // The slice ends at the anchor and grows upward, so the sprite moves with its top
            // edge: anchor 20 and fill 8 start it at y 12.
            source = TRect(ax, ay - fill, ax + w, ay);
            y = static_cast<float>(ay - fill);
            break;
        default: break;  // an unknown direction shows nothing
    }
    mBarSprite->params.sourceRect = source;
    mBarSprite->params.SetPosition(TVec2(mBarX, y));
}

void ProgressBar::OnAfterDraw() {
    // A hidden bar stays dirty and is brought up to date after it shows again.
    if (GetSprite() && GetSprite()->IsVisible()) UpdateBar();
}

}  // namespace QVR::Core
