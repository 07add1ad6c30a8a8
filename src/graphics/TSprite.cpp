/*
 * Draws a tree of sprites, measures it and finds out whether a point hits it. Each call joins the
 * sprite's own params with its parent's and hands the result down to the children, with depth
 * limiting how far it goes. Hit tests go from cheap to costly: visibility and bounds first, then a
 * probe on the CPU, and a draw on the display only when the probe has no answer; without a display
 * that draws, texels are read from memory. The code relies on children being sorted by layer.
 * Sprites share one live count and one small hit-test target.
 */
#include "graphics/TSprite.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "base/TPlatform.h"
#include "graphics/TAnimatedTexture.h"
#include "graphics/TMemoryTextureData.h"
#include "graphics/TRenderer.h"
#include "graphics/TTexture.h"

namespace {

int gLiveSprites = 0;

// The 4x4 alpha target every alpha hit test draws into; made on first need,
// released with the last sprite.
std::shared_ptr<TTexture>& HitTestTarget() {
    // Returned by reference, so that HitTestOnDisplay can fill it and the last sprite's destructor
    // can empty it.
    static std::shared_ptr<TTexture> target;
    return target;
}

// The renderer's overlay reads its sprite figure from this setting.
void PublishCount() { TPlatform::SetConfig("current_sprite_count", TString::Format("%d", gLiveSprites)); }

// Callers use this only when depth is not 0. Otherwise 0 would become -1, which means the whole
// subtree. A depth of 2 gives 1, then 0; a negative depth stays as it is.
int ChildDepth(int depth) { return depth < 0 ? depth : depth - 1; }

// Truncation toward zero, kept inside the int range (NaN gives 0).
int TruncToInt(float v) {
    // NaN is the one value that differs from itself. It and values beyond the int range are caught
    // first, because casting them is undefined.
    if (!(v == v)) return 0;
    if (v >= 2147483647.0f) return INT_MAX;
    if (v <= -2147483648.0f) return INT_MIN;
    return static_cast<int>(v);
}

// The alpha (0..255, times the drawing alpha) the texture would draw at
// the centre of pixel (x, y) under `combined`; 0 off the picture.
float TexelAlpha(TTexture& texture, const TDrawParams& combined, int x, int y) {
    TRect src(0, 0, static_cast<int>(texture.GetWidth()), static_cast<int>(texture.GetHeight()));
    if (combined.flags & TDrawParams::kSourceRect) src = combined.sourceRect;
    const float w = static_cast<float>(src.right - src.left), h = static_cast<float>(src.bottom - src.top);
    // The picture's top left corner in the sprite's own space: the negated offset when a
    // registration point is set, otherwise centred, so a 4 x 4 picture starts at (-2, -2).
    const TVec2 corner = (combined.flags & TDrawParams::kRegistration) ? -combined.offset : TVec2(-w * 0.5f, -h * 0.5f);
    const TMat3& m = combined.matrix;
    const float det = m[0].x * m[1].y - m[0].y * m[1].x;
    // A determinant of 0 means the matrix flattens the picture and has no inverse.
    if (!(det != 0.0f) || w <= 0 || h <= 0) return 0.0f;
    const float qx = static_cast<float>(x) + 0.5f - m[2].x, qy = static_cast<float>(y) + 0.5f - m[2].y;
    // Inverts the 2 x 2 part to go from screen to picture. With scale 2, translation 10 and a
    // centred picture 4 wide, x = 11 gives qx = 1.5, then 0.75, and less the corner of -2 it is
    // 2.75: column 2.
    float lx = (qx * m[1].y - qy * m[1].x) / det - corner.x;
    float ly = (qy * m[0].x - qx * m[0].y) / det - corner.y;
    if (!(lx >= 0 && lx < w && ly >= 0 && ly < h)) return 0.0f;
    if (combined.flags & TDrawParams::kFlipHorizontal) lx = w - lx;
    if (combined.flags & TDrawParams::kFlipVertical) ly = h - ly;
    // Flipping turns a position of 0 into w, one past the last column, so the index is held to w -
    // 1.
    const int tx = src.left + std::min(static_cast<int>(lx), static_cast<int>(w) - 1);
    const int ty = src.top + std::min(static_cast<int>(ly), static_cast<int>(h) - 1);
    float alpha = 255.0f;
    if (texture.HasAlpha()) {
        auto* data = dynamic_cast<TMemoryTextureData*>(texture.GetData());
        const uint32_t* pixels = data ? data->Pixels() : nullptr;
        if (!pixels || tx < 0 || ty < 0 || tx >= static_cast<int>(data->surfaceWidth) ||
            ty >= static_cast<int>(data->surfaceHeight))
            return 0.0f;
        // Rows are surfaceWidth apart, which may be more than the picture's width.
        const size_t at = static_cast<size_t>(ty) * data->surfaceWidth + static_cast<size_t>(tx);
        alpha = static_cast<float>(pixels[at] >> 24);
    }
    return alpha * std::clamp(combined.alpha, 0.0f, 1.0f);
}

}  // namespace

// The function's own address serves as the class id, unique without a table of numbers.
TClassId TSprite::ClassId() { return reinterpret_cast<TClassId>(&TSprite::ClassId); }

TSprite::TSprite(int layer) : params(TVec2(), 1.0f, 1.0f, 0), mLayer(layer) {
    ++gLiveSprites;
    PublishCount();
}

TSprite::~TSprite() {
    // Children that are also held elsewhere outlive this sprite, so their parent pointers must be
    // cleared here.
    RemoveAllChildren();
    if (--gLiveSprites == 0) HitTestTarget().reset();
    PublishCount();
}

int TSprite::GetLiveCount() { return gLiveSprites; }

std::shared_ptr<TSprite> TSprite::Create(int layer, const std::shared_ptr<TTexture>& texture) {
    // The constructor is protected, which rules out make_shared.
    std::shared_ptr<TSprite> sprite(new TSprite(layer));
    if (texture) sprite->SetTexture(texture);
    return sprite;
}

void TSprite::SetLayer(int layer) {
    if (layer == mLayer) return;
    mLayer = layer;
    // The parent's list must be put back in order at once, as Draw stops its first pass at the
    // first layer that is not negative.
    if (mParent) mParent->SortChildren();
}

void TSprite::SetTexture(const std::shared_ptr<TTexture>& texture) { mTexture = texture; }

void TSprite::AddChild(const std::shared_ptr<TSprite>& child) {
    if (!child || child->mParent == this) return;
    // Holds the child while it changes hands: its old parent may own the
    // only reference.
    std::shared_ptr<TSprite> keep = child;
    if (child->mParent) child->mParent->RemoveChild(child.get());
    mChildren.push_back(child);
    SortChildren();
    // Set after the removal from the old parent, because RemoveChild clears this pointer.
    child->mParent = this;
}

bool TSprite::RemoveChild(TSprite* child) {
    auto it = std::find_if(mChildren.begin(), mChildren.end(),
                           [child](const std::shared_ptr<TSprite>& c) { return c.get() == child; });
    if (it == mChildren.end()) return false;
    (*it)->mParent = nullptr;
    // Erased before the last reference goes, so the child's destructor sees
    // a consistent list.
    std::shared_ptr<TSprite> dropped = std::move(*it);
    mChildren.erase(it);
    return true;
}

void TSprite::RemoveAllChildren() {
    for (const auto& child : mChildren) child->mParent = nullptr;
    // The list is emptied before the children are released, so a destructor that runs here finds
    // no half-cleared list.
    std::vector<std::shared_ptr<TSprite>> dropped;
    dropped.swap(mChildren);
}

void TSprite::SortChildren() {
    // The sort must be stable, since equal layers keep the order in which they were added.
    std::stable_sort(mChildren.begin(), mChildren.end(),
                     [](const std::shared_ptr<TSprite>& a, const std::shared_ptr<TSprite>& b) {
                         return a->mLayer < b->mLayer;
                     });
}

void TSprite::Draw(const TDrawParams& parent, int depth) {
    // A hidden sprite hides its whole subtree.
    if (!mVisible) return;
    const TDrawParams combined = TDrawParams::Concatenate(params, parent);
    // The list may change while children draw: positions are re-checked,
    // and each child is held while it draws.
    size_t i = 0;
    // The first pass draws negative layers and leaves i at the first other child, where the second
    // pass goes on. Layers -2, -1, 0 and 3 give -2, -1, the sprite's own texture, 0, 3.
    if (depth != 0) {
        for (; i < mChildren.size(); ++i) {
            std::shared_ptr<TSprite> child = mChildren[i];
            if (child->mLayer >= 0) break;
            child->Draw(combined, ChildDepth(depth));
        }
    }
    if (mTexture) mTexture->Draw(combined);
    if (depth != 0) {
        for (; i < mChildren.size(); ++i) {
            std::shared_ptr<TSprite> child = mChildren[i];
            child->Draw(combined, ChildDepth(depth));
        }
    }
}

TRect TSprite::GetBounds(const TDrawParams& parent, int depth) {
    const TDrawParams combined = TDrawParams::Concatenate(params, parent);
    // Left lies beyond right and top beyond bottom, so this start value contains no point.
    TRect r(10000000, 10000000, -10000000, -10000000);
    if (mTexture) {
        float w, h;
        if (combined.flags & TDrawParams::kSourceRect) {
            w = static_cast<float>(combined.sourceRect.right - combined.sourceRect.left);
            h = static_cast<float>(combined.sourceRect.bottom - combined.sourceRect.top);
        } else {
            w = static_cast<float>(mTexture->GetWidth());
            h = static_cast<float>(mTexture->GetHeight());
        }
        const TVec2 c = (combined.flags & TDrawParams::kRegistration) ? -combined.offset : TVec2(-w * 0.5f, -h * 0.5f);
        // All four corners are transformed, because rotation or mirroring can make any of them the
        // outermost. A 4 x 2 picture turned by 90 degrees measures 2 x 4.
        const TVec2 corners[4] = {c, c + TVec2(w, 0), c + TVec2(0, h), c + TVec2(w, h)};
        float minX = 0, minY = 0, maxX = 0, maxY = 0;
        for (int i = 0; i < 4; ++i) {
            const TVec2 p = combined.matrix.TransformPoint(corners[i]);
            if (i == 0 || p.x < minX) minX = p.x;
            if (i == 0 || p.y < minY) minY = p.y;
            if (i == 0 || p.x > maxX) maxX = p.x;
            if (i == 0 || p.y > maxY) maxY = p.y;
        }
        r = TRect(TruncToInt(minX), TruncToInt(minY), TruncToInt(maxX), TruncToInt(maxY));
    }
    if (depth != 0) {
        // Visibility is not looked at here, so hidden children count towards the bounds too.
        for (size_t i = 0; i < mChildren.size(); ++i) {
            std::shared_ptr<TSprite> child = mChildren[i];
            r = TRect::Union(r, child->GetBounds(combined, ChildDepth(depth)));
        }
    }
    return r;
}

Draw2dScope::~Draw2dScope() {
    // Only a bracket this scope's owner opened is ended; one that was already open stays with its
    // opener.
    if (!mBegan) return;
    mBegan = false;
    if (TRenderer* renderer = TRenderer::Peek()) renderer->End2d();
}

bool TSprite::HitTestBounds(int x, int y, const TDrawParams& parent, int depth) {
    if (!mTexture && !TPlatform::IsEnabled("hittestchildren")) return false;
    if (!mVisible) return false;
    const TRect r = GetBounds(parent, depth);
    // Left and top belong to the bounds, right and bottom do not: from 10 to 20, x hits at 10 to
    // 19.
    return r.left <= x && x < r.right && r.top <= y && y < r.bottom;
}

// The caller must have a renderer and an open probe or render target; neither is checked here.
void TSprite::DrawHitProbe(int x, int y, const TDrawParams& parent, int depth) {
    TRenderer* renderer = TRenderer::Peek();
    // Pixel (1, 1) starts transparent; the tested point is drawn onto it.
    renderer->FillRect(TRect(1, 1, 2, 2), TVec4(0, 0, 0, 0), nullptr);
    Draw2dScope scope(renderer->Begin2d());
    TDrawParams p = parent;
    // Moves the scene so that the tested point lands on pixel (1, 1). For x = 50 everything shifts
    // left by 49.
    p.matrix[2].x -= static_cast<float>(x - 1);
    p.matrix[2].y -= static_cast<float>(y - 1);
    Draw(p, depth);
}

namespace {

// 16-bit displays keep four bits of alpha.
int EffectiveThreshold(const TRenderer& renderer, int threshold) {
    // Clears the low four bits, so a threshold of 255 becomes 240, which four bits of alpha can
    // still reach.
    if (threshold > 240 && renderer.GetOption("16bitmode").ToInt() != 0) threshold &= ~0xF;
    return threshold;
}

}  // namespace

bool TSprite::HitTest(int x, int y, const TDrawParams& parent, int threshold, int depth) {
    if (!HitTestBounds(x, y, parent, depth)) return false;
    if (threshold < 0) return true;
    TRenderer* renderer = TRenderer::Peek();
    if (!renderer || !renderer->DrawsPixels()) return HitTestMemoryPixels(x, y, parent, threshold, depth);
    int alpha = 0;
    switch (renderer->ProbeAlpha([&] { DrawHitProbe(x, y, parent, depth); }, &alpha)) {
        // No attempt on the display follows, since an open frame or target would make
        // BeginRenderTarget refuse as well.
        case TRenderer::TProbeResult::Refused: return false;
        case TRenderer::TProbeResult::Known: return alpha >= EffectiveThreshold(*renderer, threshold);
        case TRenderer::TProbeResult::Unknown: break;
    }
    return HitTestOnDisplay(x, y, parent, threshold, depth);
}

bool TSprite::HitTestOnDisplay(int x, int y, const TDrawParams& parent, int threshold, int depth) {
    // Checked again because this method is public and can be called without HitTest.
    if (!HitTestBounds(x, y, parent, depth)) return false;
    if (threshold < 0) return true;
    TRenderer* renderer = TRenderer::Peek();
    if (!renderer) return false;
    std::shared_ptr<TTexture>& target = HitTestTarget();
    if (!target) target = TTexture::CreateRenderTarget(4, 4, true);
    if (!target || !renderer->BeginRenderTarget(target, 4)) return false;
    DrawHitProbe(x, y, parent, depth);
    renderer->EndRenderTarget();

    threshold = EffectiveThreshold(*renderer, threshold);
    // Only read: a lock would upload the unchanged pixels again on unlock.
    if (auto* data = dynamic_cast<TMemoryTextureData*>(target->GetData())) {
        const uint32_t* pixels = data->Pixels();
        // Row 1, column 1: one full row plus one pixel, with alpha in the top byte.
        return pixels && static_cast<int>(pixels[data->surfaceWidth + 1] >> 24) >= threshold;
    }
    uint32_t* pixels = nullptr;
    int pitch = 0;
    if (!target->Lock(&pixels, &pitch)) return false;
    // The pitch counts pixels here, not bytes. The result is taken before Unlock, after which the
    // pointer must not be used.
    const bool hit = static_cast<int>(pixels[pitch + 1] >> 24) >= threshold;
    target->Unlock();
    return hit;
}

bool TSprite::HitTestMemoryPixels(int x, int y, const TDrawParams& parent, int threshold, int depth) {
    const TDrawParams combined = TDrawParams::Concatenate(params, parent);
    if (mTexture) {
        // An animated texture draws its current frame of the sheet.
        TDrawParams drawn = combined;
        auto* animated = dynamic_cast<TAnimatedTexture*>(mTexture.get());
        const bool drawsSomething = !animated || animated->GetFrameDrawParams(combined, drawn);
        // Each sprite's alpha is compared on its own, without blending it with the others. When
        // the animation has no frame to draw, the search goes on with the children.
        if (drawsSomething && TexelAlpha(*mTexture, drawn, x, y) >= static_cast<float>(threshold)) return true;
    }
    if (depth == 0) return false;
    // Children in front are tested first, as they would cover the others.
    for (size_t i = mChildren.size(); i-- > 0;) {
        std::shared_ptr<TSprite> child = mChildren[i];
        // Calling HitTest applies the child's own visibility and bounds checks and any override
        // before its texels are read.
        if (child->HitTest(x, y, combined, threshold, ChildDepth(depth))) return true;
    }
    return false;
}
