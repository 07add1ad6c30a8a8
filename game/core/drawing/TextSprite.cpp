/*
 * Renders a text into a texture of its own to be shown as a sprite, or in direct mode draws the
 * text graphic itself. Setters store their value and set mChanged; the new look waits for Render,
 * which handles all changes since the last pass at once, works out the size and fills a new render
 * target. Draw then shows that texture or places the text directly. A refresh task on the
 * platform's restore list has the text rendered again; sprite and task clear each other's raw
 * pointer when destroyed.
 */
#include "game/core/drawing/TextSprite.h"

#include <algorithm>
#include <cmath>

#include "base/DebugLog.h"
#include "base/TPlatform.h"
#include "graphics/TRenderer.h"
#include "graphics/TTexture.h"
#include "text/TTextGraphic.h"

namespace QVR::Core {

TextSpriteRefreshTask::~TextSpriteRefreshTask() {
    // The list may go first (at shutdown): the sprite must not reach back.
    if (mSprite) mSprite->mRefreshTask = nullptr;
}

bool TextSpriteRefreshTask::Run() {
    if (!mSprite) return false;
    mSprite->MarkChanged();
    // Rendered again at once where it can be: a sprite whose owner renders
    // it only from its own window's tasks (a text under a dialog) would
    // otherwise show an empty texture until that dialog closes.
    TRenderer* renderer = TRenderer::Peek();
    // While drawing is under way no target is rendered here; that waits for a later Render.
    if (renderer && !renderer->IsDrawing()) mSprite->Render();
    return true;
}

TClassId TextSprite::ClassId() { return reinterpret_cast<TClassId>(&TextSprite::ClassId); }

TextSprite::TextSprite(int layer) : TSprite(layer), mText(nullptr, &TTextGraphic::Delete) {}

std::shared_ptr<TextSprite> TextSprite::Create(int layer, int textWidth, int textHeight, uint32_t textFlags,
                                               const TString& fontName) {
    std::shared_ptr<TextSprite> sprite(new TextSprite(layer));
    sprite->mText.reset(
        TTextGraphic::Create(TString(), textWidth, textHeight, textFlags, fontName, 12, TVec4(0, 0, 0, 1)));
    sprite->params.flags |= TDrawParams::kRegistration;
    sprite->mBoxWidth = textWidth + 2 * kMargin;
    sprite->mBoxHeight = textHeight + 2 * kMargin;
    sprite->mRefreshTask = new TextSpriteRefreshTask(sprite.get());
    if (TPlatform* platform = TPlatform::GetInstance()) platform->AddRestoreTask(sprite->mRefreshTask);
    else sprite->mOwnsRefreshTask = true;
    return sprite;
}

TextSprite::~TextSprite() {
    if (TextSpriteRefreshTask* task = mRefreshTask) {
        task->mSprite = nullptr;
        if (mOwnsRefreshTask) {
            delete task;
        } else if (TPlatform* platform = TPlatform::GetInstance()) {
            // Outside a pass the task leaves at once; during one the list
            // drops it when it next runs it.
            TTaskList& list = platform->GetRestoreTaskList();
            if (!list.IsIterating() && list.Remove(task)) delete task;
        }
    }
}

void TextSprite::SetText(const TString& text) {
    mText->SetText(text);
    mChanged = true;
}

void TextSprite::SetColor(const TVec4& colour) {
    mColour = colour;
    mText->SetColor(colour);
    mChanged = true;
}

void TextSprite::SetFontSize(int size) {
    mFontSize = size;
    mText->SetFontSize(size);
    mChanged = true;
}

void TextSprite::SetBoxSize(int width, int height) {
    mBoxWidth = width;
    mBoxHeight = height;
    mChanged = true;
}

void TextSprite::SetSizingMode(int mode) {
    mSizingMode = mode;
    mChanged = true;
}

void TextSprite::SetWrap(bool wrap) {
    mWrap = wrap;
    mChanged = true;
}

void TextSprite::SetDirectDraw(bool direct) {
    mDirect = direct;
    mChanged = true;
}

int TextSprite::GetLineCount() const { return mText->GetLineCount(); }

TString TextSprite::GetText() const { return mText->GetText(); }

void TextSprite::Render() {
    if (!mChanged) return;
    mChanged = false;
    // Dropped up front, so an empty text or an early return below shows nothing instead of the
    // previous picture.
    SetTexture(nullptr);
    if (mText->GetText().IsEmpty()) return;

    int w = mBoxWidth - 2 * kMargin, h = mBoxHeight - 2 * kMargin;
    mText->SetSize(std::max(w, 0), std::max(h, 0));
    if (mSizingMode != kFixed) {
        if (mWrap) {
            if (w < 1) return;
            // The width was set above, so the lines are counted for it: 3 lines at size 20 make
            // 60.
            h = mText->GetLineCount() * mFontSize;
            mText->SetSize(w, h);
        } else {
            // Measured as one line at the largest width, then narrowed: a text 120 wide gets 123,
            // while one that leaves no room for the 3 extra pixels takes the full side.
            mText->SetSize(kMaxTextureSide, mFontSize);
            TRect bounds;
            mText->GetLineBounds(bounds, 1.0f);
            const int width = bounds.right - bounds.left;
            if (width < kMaxTextureSide - 3) {
                w = width + 3;
                mText->SetSize(w, mFontSize);
            } else {
                w = kMaxTextureSide;
            }
            h = mFontSize;
        }
    }
    if (w < 1) {
        // A zero side makes Draw fall back to TSprite::Draw, with no texture set, rather than draw
        // the text directly.
        mBoxWidth = 0;
        return;
    }
    if (h < 1) {
        mBoxHeight = 0;
        return;
    }
    mBoxWidth = w + 2 * kMargin;
    mBoxHeight = h + 2 * kMargin;
    if (mDirect) return;

    // Only the target is capped; the box and the text area keep their size, so what lies beyond
    // the cap is cut.
    const int tw = std::min(mBoxWidth, kMaxTextureSide), th = std::min(mBoxHeight, kMaxTextureSide);
    std::shared_ptr<TTexture> texture = TTexture::CreateRenderTarget(tw, th, true);
    if (!texture) {
        DebugLog("TextSprite::Render: could not create a %dx%d render target for \"%s\"", tw, th,
                 mText->GetText().CStr());
        return;
    }
    SetTexture(texture);
    PlaceAnchor();
    mText->SetCompositeReplace();
    // The clip height is the whole text area: a line as high as the area
    // would otherwise be left out.
    mText->DrawWithParams(TRect(kMargin, kMargin, kMargin + w, kMargin + h), 1.0f, 0, 1.0f, texture);
}

void TextSprite::PlaceAnchor() {
    TVec2 anchor;
    // A box 200 wide is anchored at 200 for right and 100 for centre, so a changing text keeps its
    // right edge or middle in place.
    if (!mWrap) {
        if (mSizingMode == kFitRight) anchor = TVec2(static_cast<float>(mBoxWidth), 0);
        else if (mSizingMode == kFitCentre) anchor = TVec2(static_cast<float>(mBoxWidth) * 0.5f, 0);
    }
    params.offset = anchor;
}

void TextSprite::Draw(const TDrawParams& parent, int depth) {
    if (!IsVisible()) return;
    if (!mDirect || mBoxWidth <= 2 * kMargin || mBoxHeight <= 2 * kMargin) {
        TSprite::Draw(parent, depth);
        return;
    }
    const TDrawParams combined = TDrawParams::Concatenate(params, parent);
    const TMat3& m = combined.matrix;
    // Only the position comes from the matrix here, cut to whole pixels; the rectangle stays
    // unscaled and the scale is passed separately.
    const int left = static_cast<int>(m[2].x + kMargin), top = static_cast<int>(m[2].y + kMargin);
    const TRect rect(left, top, left + mBoxWidth - 2 * kMargin, top + mBoxHeight - 2 * kMargin);
    // Lengths of the two axes, so rotation does not count; scaled by 2 across and 1.5 down, the
    // text gets 1.5 and keeps its proportions.
    const float scale = std::min(std::hypot(m[0].x, m[0].y), std::hypot(m[1].x, m[1].y));
    mText->SetCompositeBlend();
    // Scale and alpha stay fractional: a fading or scaled text must show.
    mText->DrawWithParams(rect, scale, 0, combined.alpha);
}

}  // namespace QVR::Core
