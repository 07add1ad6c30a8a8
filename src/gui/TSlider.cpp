/*
 * Draws a rail from three textures and keeps a thumb child placed to match a value between 0 and
 * 1. Init reads the style and sets the textures, after which the thickness follows from the
 * pictures and the thumb position from the value and the size. Mouse input drives a small state
 * machine: a press on the thumb starts a drag and takes the capture, moves turn pointer positions
 * into values, and the release ends the drag. Changes go up from the parent as messages, so a
 * slider without a parent changes silently.
 */
#include "gui/TSlider.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "graphics/TRenderer.h"
#include "graphics/TTexture.h"
#include "graphics/TVertexList.h"
#include "gui/TImage.h"
#include "gui/TMessage.h"
#include "gui/TWindowManager.h"
#include "gui/TWindowStyle.h"
#include "script/TLuaObjectWrapper.h"

namespace {

constexpr int kTriangleList = 4;

std::shared_ptr<TTexture> LoadTexture(const TString& name) {
    return name.IsEmpty() ? nullptr : TTexture::Get(name, 0);
}

// One rail part: `start` and `length` along the slider, `across` and
// `width` across it, all in the slider's coordinates.
void DrawRailPart(TRenderer* renderer, const std::shared_ptr<TTexture>& texture, bool horizontal, float start,
                  float length, float across, float width, uint32_t colour) {
    if (!texture || length <= 0) return;
    int surfaceWidth = 0, surfaceHeight = 0;
    texture->GetTextureSize(&surfaceWidth, &surfaceHeight);
    // The surface can be larger than the picture, so the far texture edge is the picture's share
    // of it: 20 texels on a 32 wide surface give u1 = 0.625. An unknown size falls back to the
    // whole surface.
    const float u1 = surfaceWidth > 0 ? static_cast<float>(texture->GetWidth()) / static_cast<float>(surfaceWidth) : 1.0f;
    const float v1 =
        surfaceHeight > 0 ? static_cast<float>(texture->GetHeight()) / static_cast<float>(surfaceHeight) : 1.0f;
    // Corners as (across, along) with their texture coordinates; the
    // textures run along v.
    const float a[4] = {across, across + width, across + width, across};
    const float l[4] = {start, start, start + length, start + length};
    const float u[4] = {0, u1, u1, 0};
    const float v[4] = {0, 0, v1, v1};
    TLitVertex vertices[6];
    const int order[6] = {0, 1, 2, 0, 2, 3};
    for (int i = 0; i < 6; ++i) {
        const int c = order[i];
        TLitVertex& out = vertices[i];
        // Swapping the axes turns the part for a horizontal slider, with v still running along the
        // rail.
        out.x = horizontal ? l[c] : a[c];
        out.y = horizontal ? a[c] : l[c];
        out.z = 0;
        out.reserved = 0;
        out.diffuse = colour;
        out.specular = 0;
        out.u = u[c];
        out.v = v[c];
    }
    renderer->SetTexture(texture);
    TVertexList list;
    list.kind = 2;
    list.vertices = vertices;
    list.count = 6;
    renderer->DrawVertices(kTriangleList, list);
}

}  // namespace

const TWindowClass TSlider::kClass{&TSlider::Create};

TWindow* TSlider::Create() { return new TSlider(); }

TSlider::TSlider() : mThumb(new TImage()) {}

TSlider::~TSlider() {
    // Once attached, the thumb goes with the other children.
    if (!mThumb->GetParent()) delete mThumb;
}

void TSlider::Init(TWindowStyle& style) {
    TWindow::Init(style);
    if (mInitialised) return;
    mInitialised = true;

    // "hslider" decides when present (false counts); otherwise the longer
    // side does.
    if (TLuaTable* present = style.GetTable("hslider")) {
        delete present;
        mHorizontal = style.GetBool("hslider", false);
    } else {
        mHorizontal = style.GetInt("h", 0) < style.GetInt("w", 0);
    }
    const TString railTop = style.GetString("railtop", "");
    const TString railMiddle = style.GetString("railmid", "");
    const TString railBottom = style.GetString("railbot", "");
    const TString thumb = style.GetString("sliderimage", "");
    const TString thumbRoll = style.GetString("sliderrollimage", "");
    // Scale and offset must be set before the textures, which size the thumb and the thickness
    // with them.
    mScale = static_cast<float>(style.GetNumber("scale", 1.0));
    mThumbOffset = style.GetInt("yoffset", 0);
    SetValue(static_cast<float>(style.GetNumber("value", 0)), true);

    const auto thumbTexture = LoadTexture(thumb), thumbRollTexture = LoadTexture(thumbRoll);
    const auto top = LoadTexture(railTop), middle = LoadTexture(railMiddle), bottom = LoadTexture(railBottom);
    SetRailTextures(top, middle, bottom);
    SetThumbTextures(thumbTexture, thumbRollTexture);
    // The first placing, in SetValue, ran with the thumb still without its picture; its size is
    // known only now.
    UpdateThumbPosition();
}

void TSlider::SetValue(float value, bool silent) {
    // NaN (say, from a slider without length) reads as 0.
    mValue = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
    UpdateThumbPosition();
    if (!silent) SendUp(TMessage::kSliderValChanged);
}

void TSlider::SendUp(int type) {
    if (TWindow* parent = GetParent()) parent->SendMessageUp(new TMessage(type, GetName(), nullptr));
}

void TSlider::SetRailTextures(const std::shared_ptr<TTexture>& top, const std::shared_ptr<TTexture>& middle,
                              const std::shared_ptr<TTexture>& bottom) {
    mRailTop = top;
    mRailMiddle = middle;
    mRailBottom = bottom;
    UpdateThickness();
}

void TSlider::SetThumbTextures(const std::shared_ptr<TTexture>& normal, const std::shared_ptr<TTexture>& rollOver) {
    mThumbImage = normal;
    mThumbRollImage = rollOver;
    mThumb->SetTexture(normal, mScale);
    // The thumb becomes a child with the first call; until then the slider owns it itself and
    // OnMouseDown ignores presses.
    if (!mThumb->GetParent()) AddChild(mThumb, false);
    UpdateThickness();
}

void TSlider::UpdateThickness() {
    int thickness = 0;
    for (const auto* rail : {&mRailTop, &mRailMiddle, &mRailBottom})
        if (*rail) thickness = std::max(thickness, static_cast<int>(mScale * static_cast<float>((*rail)->GetWidth())));
    // The offset adds to the thumb's extent whichever way it points: a 24 pixel thumb at offset -3
    // needs 27. The widest scaled rail wins if it is larger; the length of the slider stays as it
    // was.
    thickness = std::max(thickness, std::abs(mThumbOffset) + (mHorizontal ? mThumb->Height() : mThumb->Width()));
    mThickness = thickness;
    if (mHorizontal)
        SetSize(Width(), thickness);
    else
        SetSize(thickness, Height());
}

void TSlider::UpdateThumbPosition() {
    // The thumb travels over the length less its own: width 200, thumb 20 and value 0.5 place it
    // at 90.
    if (mHorizontal)
        mThumb->SetPosition(static_cast<int>(mValue * static_cast<float>(Width() - mThumb->Width())), mThumbOffset);
    else
        mThumb->SetPosition(mThumbOffset, static_cast<int>(mValue * static_cast<float>(Height() - mThumb->Height())));
}

bool TSlider::OnThumb(const TPoint& p) const {
    const TRect& r = mThumb->GetRect();
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

bool TSlider::Inside(const TPoint& p) const { return p.x >= 0 && p.y >= 0 && p.x < Width() && p.y < Height(); }

void TSlider::ShowThumb(bool rollOver) {
    const auto& texture = rollOver ? mThumbRollImage : mThumbImage;
    if (mThumb->GetTexture() != texture) mThumb->SetTexture(texture, mScale);
}

bool TSlider::OnMouseDown(const TPoint& p) {
    if (!mThumb->GetParent()) return false;
    if (OnThumb(p)) {
        mDragging = 1;
        if (TWindowManager* wm = GetWindowManager()) wm->SetCapture(this);
        return true;
    }
    const TRect& thumb = mThumb->GetRect();
    const bool before = mHorizontal ? p.x < thumb.left : p.y < thumb.top;
    SendUp(before ? TMessage::kSliderPageUp : TMessage::kSliderPageDown);
    return true;
}

bool TSlider::OnMouseMove(const TPoint& p) {
    ShowThumb(OnThumb(p) || mDragging);
    if (TWindowManager* wm = GetWindowManager()) {
        if (Inside(p) || mDragging) {
            // The capture is taken on mere hovering too, so that the slider hears the pointer go
            // and can drop the roll-over picture.
            wm->SetCapture(this);
        } else {
            wm->ReleaseCapture(this);
            ShowThumb(false);
        }
    }
    if (!mDragging) return false;
    const int position = mHorizontal ? p.x : p.y;
    const int length = mHorizontal ? Width() : Height();
    // The pointer is measured against the full length, not the thumb's travel: position 50 of 200
    // gives 0.25, which puts a 20 pixel thumb at 45, still under the pointer. Positions past
    // either end are clamped by SetValue.
    SetValue(length > 0 ? static_cast<float>(position) / static_cast<float>(length) : 0.0f, false);
    return true;
}

bool TSlider::OnMouseUp(const TPoint& p) {
    if (!mDragging) return false;
    // The drag ends before the message goes out, so a receiver that asks IsDragging gets false.
    mDragging = 0;
    ShowThumb(OnThumb(p));
    if (!Inside(p)) {
        if (TWindowManager* wm = GetWindowManager()) wm->ReleaseCapture(this);
        ShowThumb(false);
    }
    SendUp(TMessage::kSliderMouseUp);
    return true;
}

bool TSlider::OnMouseLeave() {
    // A drag goes on outside the slider, so neither the capture nor the roll-over picture is given
    // up.
    if (mDragging) return true;
    ShowThumb(false);
    if (TWindowManager* wm = GetWindowManager()) wm->ReleaseCapture(this);
    return true;
}

void TSlider::Draw() {
    TRenderer* renderer = TRenderer::Peek();
    if (!renderer) return;
    // The 2D mode is opened only if the caller has not done so, and closed below only in that
    // case.
    const bool began = !renderer->IsIn2d() && renderer->Begin2d();
    if (!renderer->IsIn2d()) return;
    renderer->SetBlendMode(0);
    renderer->SetCullMode(1);
    // Opacity fills the top byte over plain white: 0.5 becomes 127, so the colour is 0x7FFFFFFF.
    const uint32_t colour = (static_cast<uint32_t>(std::clamp(mRailOpacity, 0.0f, 1.0f) * 255.0f) << 24) | 0xFFFFFF;
    const float length = static_cast<float>(mHorizontal ? Width() : Height());
    const float thickness = static_cast<float>(mHorizontal ? Height() : Width());
    auto height = [](const std::shared_ptr<TTexture>& t) { return t ? static_cast<float>(t->GetHeight()) : 0.0f; };
    auto across = [thickness](const std::shared_ptr<TTexture>& t) {
        return t ? (thickness - static_cast<float>(t->GetWidth())) / 2 : 0.0f;
    };
    auto width = [](const std::shared_ptr<TTexture>& t) { return t ? static_cast<float>(t->GetWidth()) : 0.0f; };
    const float top = height(mRailTop), bottom = height(mRailBottom);
    DrawRailPart(renderer, mRailTop, mHorizontal, 0, top, across(mRailTop), width(mRailTop), colour);
    // The middle takes what the caps leave: 200 with two caps of 10 gives 180. Caps longer than
    // the slider make this negative, and DrawRailPart draws nothing.
    DrawRailPart(renderer, mRailMiddle, mHorizontal, top, length - top - bottom, across(mRailMiddle), width(mRailMiddle),
                 colour);
    DrawRailPart(renderer, mRailBottom, mHorizontal, length - bottom, bottom, across(mRailBottom), width(mRailBottom),
                 colour);
    if (began) renderer->End2d();
}
