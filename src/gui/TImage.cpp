/*
 * Loads a texture as the window style describes it, sizes the window to it and draws it with the
 * current scale, mirroring, turn and fade. Init and SetImage both end in SetTexture, which stores
 * texture and scale together and then derives the window size from them. Setters that change the
 * look ask the window manager for a redraw, and Draw reads the stored fields each time.
 */
#include "gui/TImage.h"

#include <cmath>

#include "graphics/TDrawParams.h"
#include "graphics/TRenderer.h"
#include "graphics/TTexture.h"
#include "gui/TWindowManager.h"
#include "gui/TWindowStyle.h"
#include "gui/WidgetServices.h"

namespace {

void RequestRedraw() {
    if (TWindowManager* wm = GetWindowManager()) wm->Invalidate();
}

// Adding a half and taking the floor sends 2.5 to 3 and -2.5 to -2; a bare cast would cut toward
// zero.
int RoundHalfUp(float value) { return static_cast<int>(std::floor(value + 0.5f)); }

constexpr float kQuarterTurn = 1.57079632679489661923f;

}  // namespace

const TWindowClass TImage::kClass{&TImage::Create};

TWindow* TImage::Create() { return new TImage(); }

TImage::TImage() { AddFlagsQuietly(kOpaque); }

TImage::~TImage() = default;

// An 800x600 texture on a 1920x1080 display has the ratios 2.4 and 1.8, and the vertical 1.8 is
// taken because it exceeds 1. On 640x480 both are 0.8 and the horizontal one is used. A texture
// side of 0 counts as ratio 1, which avoids the division by zero.
float TImage::AutoScale(int textureWidth, int textureHeight, int displayWidth, int displayHeight) {
    const float sx = textureWidth == 0 ? 1.0f : static_cast<float>(displayWidth) / static_cast<float>(textureWidth);
    const float sy = textureHeight == 0 ? 1.0f : static_cast<float>(displayHeight) / static_cast<float>(textureHeight);
    return sy > 1.0f ? sy : sx;
}

void TImage::Init(TWindowStyle& style) {
    const TString image = style.GetString("image", "");
    const TString mask = style.GetString("mask", "");
    float scale = static_cast<float>(style.GetNumber("scale", 1.0));
    const bool alpha = style.GetBool("alpha", false);
    const bool mipmap = style.GetBool("mipmap", false);
    int flip = 0;
    if (style.GetBool("hflip", false)) flip |= 1;
    if (style.GetBool("vflip", false)) flip |= 2;
    mFlip = flip;
    mRotated = style.GetBool("rotate", false);

    if (alpha) SetFlags(GetFlags() & ~kOpaque);
    const int options = (alpha ? TTexture::kForceAlpha : 0) | (mipmap ? TTexture::kMipmap : 0);
    std::shared_ptr<TTexture> texture;
    if (!image.IsEmpty())
        texture = mask.IsEmpty() ? TTexture::Get(image, options) : TTexture::GetWithMask(image, mask, options);
    // A style scale other than 1 wins over autoscale, and without a texture there is nothing to
    // measure.
    if (texture && scale == 1.0f && style.GetBool("autoscale", false)) {
        int width = 0, height = 0;
        WidgetDisplaySize(&width, &height);
        scale = AutoScale(static_cast<int>(texture->GetWidth()), static_cast<int>(texture->GetHeight()), width, height);
    }
    SetTexture(texture, scale);
    TWindow::Init(style);
}

void TImage::PostChildrenInit(TWindowStyle& style) {
    // A style that names no image is not a failure, so such a window keeps its size even when that
    // is 0.
    const bool pictureMissing = !mTexture && !style.GetString("image", "").IsEmpty();
    if (pictureMissing && (Width() == 0 || Height() == 0)) FitToChildren();
    TWindow::PostChildrenInit(style);
}

void TImage::ApplySize() {
    if (!mTexture) return;
    int width = RoundHalfUp(static_cast<float>(mTexture->GetWidth()) * mScale);
    int height = RoundHalfUp(static_cast<float>(mTexture->GetHeight()) * mScale);
    // Swapped after rounding: a 101x50 texture at scale 0.5 gives 51x25, turned 25x51.
    if (mRotated) std::swap(width, height);
    SetSize(width, height);
}

void TImage::SetTexture(const std::shared_ptr<TTexture>& texture, float scale) {
    mTexture = texture;
    mScale = scale;
    ApplySize();
    RequestRedraw();
}

void TImage::SetImage(const TString& path, float scale) { SetTexture(TTexture::Get(path, 0), scale); }

void TImage::SetFlip(int bits) {
    mFlip = bits;
    RequestRedraw();
}

void TImage::SetRotate(bool on) {
    if (on == mRotated) return;
    mRotated = on;
    ApplySize();
    RequestRedraw();
}

void TImage::SetAlpha(float alpha) {
    mAlpha = alpha;
    // Without a texture the window does not count as opaque, whatever the alpha.
    const bool opaque = alpha == 1.0f && mTexture && !mTexture->HasAlpha();
    SetFlags(opaque ? (GetFlags() | kOpaque) : (GetFlags() & ~kOpaque));
    RequestRedraw();
}

void TImage::Draw() {
    TRenderer* renderer = TRenderer::Peek();
    if (!mTexture || !renderer) return;
    // Draw may run inside a 2D pass that is already open. Only a pass begun here is ended here, so
    // the caller's pass stays open.
    const bool began = !renderer->IsIn2d() && renderer->Begin2d();
    TDrawParams params(TVec2(0, 0), mAlpha, mScale, mFlip | TDrawParams::kRegistration);
    if (mRotated) {
        params.offset = TVec2(0, static_cast<float>(mTexture->GetHeight()));
        params.matrix.Rotate(kQuarterTurn);
    }
    mTexture->Draw(params);
    if (began) renderer->End2d();
}
