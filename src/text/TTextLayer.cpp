#include "text/TTextLayer.h"

#include <algorithm>
#include <climits>

#include "graphics/TDrawParams.h"
#include "graphics/TRenderer.h"
#include "graphics/TTexture.h"

TTextLayer::TTextLayer() = default;
TTextLayer::~TTextLayer() = default;

// A picture gives the same pixels only where spans light exactly their own
// pixels, and only on the frame: a render target's alpha modes draw spans
// and textures differently.
bool TTextLayer::CanKeep() {
    const TRenderer* renderer = TRenderer::Peek();
    const TKzMiniVecDraw* draw = TKzMiniVecDraw::PeekInstance();
    if (!renderer || !draw || !renderer->IsIn2d() || renderer->GetState().inRenderTarget) return false;
    return draw->SpansAreExact() && !draw->mQuickSpans && !draw->HasBatchSink();
}

TTextLayer::Step TTextLayer::Next() {
    if (!CanKeep()) {
        mState = kNone;
        return kCallerDraws;
    }
    // A device restore empties the texture: the picture is made again.
    if (mState == kKept && mTexture && mTexture->GetRestoreCount() != mTextureRestores) mState = kNone;
    if (mState == kKept) {
        Show();
        return kShown;
    }
    if (mState == kNone) {
        mState = kSeenOnce;
        return kCallerDraws;
    }
    // The same state twice in a row: keep it.
    return kRecord;
}

void TTextLayer::StartRecording(std::vector<TKzSpan>& spans) {
    TKzMiniVecDraw& draw = *TKzMiniVecDraw::GetInstance();
    draw.Flush();
    draw.SetSpanRecorder(&spans);
}

bool TTextLayer::Keep(const std::vector<TKzSpan>& spans) {
    TKzMiniVecDraw& draw = *TKzMiniVecDraw::GetInstance();
    draw.SetSpanRecorder(nullptr);
    if (!Build(spans)) {
        // Too large to keep: drawn as spans, tried again when the state changes.
        mState = kNone;
        mKey.clear();
        draw.DrawSpans(spans);
        return true;
    }
    mState = kKept;
    Show();
    return true;
}

bool TTextLayer::Build(const std::vector<TKzSpan>& spans) {
    mOverflow.clear();
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    for (const TKzSpan& s : spans) {
        if (s.x1 <= s.x0) continue;
        left = std::min(left, s.x0);
        right = std::max(right, s.x1);
        top = std::min(top, s.y);
        bottom = std::max(bottom, s.y + 1);
    }
    if (right <= left) {
        mWidth = mHeight = 0;
        return true;
    }
    const long long w = (long long)right - left, h = (long long)bottom - top;
    if (w > kMaxSide || h > kMaxSide) return false;
    const int width = int(w), height = int(h);
    // A text that changes keeps its texture while it fits: a new texture
    // costs far more than the pixels it holds.
    if (!mTexture || int(mTexture->GetWidth()) < width || int(mTexture->GetHeight()) < height) {
        const int w0 = mTexture ? std::max(width, int(mTexture->GetWidth())) : width;
        const int h0 = mTexture ? std::max(height, int(mTexture->GetHeight())) : height;
        mTexture = TTexture::CreateRenderTarget(w0, h0, true);
        if (!mTexture) return false;
    }
    mTextureRestores = mTexture->GetRestoreCount();
    uint32_t* pixels = nullptr;
    int pitch = 0;
    if (!mTexture->Lock(&pixels, &pitch) || !pixels) return false;
    for (int y = 0; y < height; y++) std::fill_n(pixels + size_t(y) * size_t(pitch), width, 0u);
    // 0: no span yet; 1: the texel holds the first span; 2: a later span
    // lies here, so every span after it on this pixel must follow it.
    std::vector<uint8_t> taken(size_t(width) * size_t(height), 0);
    for (const TKzSpan& s : spans) {
        if (s.x1 <= s.x0) continue;
        uint8_t* row = taken.data() + size_t(s.y - top) * size_t(width) - left;
        const bool free = std::all_of(row + s.x0, row + s.x1, [](uint8_t t) { return t == 0; });
        if (free) {
            std::fill(row + s.x0, row + s.x1, uint8_t(1));
            uint32_t* px = pixels + size_t(s.y - top) * size_t(pitch) - left;
            std::fill(px + s.x0, px + s.x1, s.colour);
        } else {
            std::fill(row + s.x0, row + s.x1, uint8_t(2));
            mOverflow.push_back(s);
        }
    }
    mTexture->Unlock();
    mX = left;
    mY = top;
    mWidth = width;
    mHeight = height;
    return true;
}

void TTextLayer::Show() {
    TRenderer* renderer = TRenderer::Peek();
    if (!renderer) return;
    if (mWidth > 0 && mTexture) {
        TRect viewport;
        renderer->GetViewport(viewport);
        // One texel to one pixel: point sampling at the texel centres.
        renderer->SetTextureFilter(0);
        TDrawParams params(TVec2(float(mX - viewport.left), float(mY - viewport.top)), 1.0f, 1.0f,
                           TDrawParams::kRegistration | TDrawParams::kSourceRect);
        params.sourceRect = TRect(0, 0, mWidth, mHeight);
        mTexture->Draw(params);
        renderer->SetTextureFilter(1);
        renderer->SetTexture(nullptr);
    }
    if (!mOverflow.empty()) TKzMiniVecDraw::GetInstance()->DrawSpans(mOverflow);
}
