/*
 * Builds a picture window from its style and keeps sprite, base transform and animations in step.
 * Init makes the sprite first, because the animations are bound to it and the scale and size need
 * it. mPositionMatrix holds the transform without any animation; scaling and moving change it,
 * copy the change to the sprite and then update the animations. A window without an image has no
 * sprite, so the methods that use the sprite test for null.
 */
#include "game/core/widgets/QvrBitmap.h"

#include "game/core/widgets/WidgetSupport.h"
#include "game/core/widgets/WindowHelpers.h"
#include "graphics/TAnimatedSprite.h"
#include "graphics/TAnimatedTexture.h"
#include "graphics/TTexture.h"
#include "gui/TWindowManager.h"
#include "gui/TWindowStyle.h"
#include "script/TLuaObjectWrapper.h"

namespace QVR::Core {

const TWindowClass QvrBitmap::kClass{&QvrBitmap::Create};

TWindow* QvrBitmap::Create() { return new QvrBitmap(); }

QvrBitmap* QvrBitmap::Cast(TWindow* window) {
    return window && window->IsKindOf(&kClass) ? static_cast<QvrBitmap*>(window) : nullptr;
}

QvrBitmap::QvrBitmap() = default;

QvrBitmap::~QvrBitmap() = default;

void QvrBitmap::Init(TWindowStyle& style) {
    TWindow::Init(style);

    const TString image = style.GetString("image", "");
    if (!image.IsEmpty()) {
        // The text may stand anywhere in the name, not just at its end.
        const bool animated = image.Find(".xml") >= 0;
        std::shared_ptr<TTexture> texture;
        if (animated)
            texture = TAnimatedTexture::Get(image);
        else
            texture = TTexture::Get(image, 0);
        // Called even when loading gave null: it creates mSprite, which the lines below use
        // without a test.
        SetTexture(texture);

        // Without a loaded texture there is nothing to copy, so the recolouring is skipped.
        if (std::unique_ptr<TLuaTable> data{style.GetTable("imageData")}; data && texture) {
            if (std::shared_ptr<TTexture> copy = MakeRecolouredCopy(*texture, data.get())) {
                mSprite->SetTexture(copy);
                // The sprite draws the copy; its animation script still needs
                // the animated picture it came from.
                if (animated) mSprite->Load(image, TString(), TString());
            }
        }
        if (animated) mSprite->Play("DoAnim");

        mSprite->params.alpha = static_cast<float>(style.GetNumber("alpha", 1.0));
        mSprite->params.colour = style.GetColor("tint", TVec4(1, 1, 1, 1));
        if (std::unique_ptr<TLuaTable> matrix{style.GetTable("positionMatrix")}) {
            mSprite->params.matrix = ReadWidgetTransform(*matrix, false);
            // Kept as the base that later scaling multiplies; the sprite's own matrix may be
            // changed by animations.
            mPositionMatrix = mSprite->params.matrix;
        }
    }

    mAnimations.Read(style, mSprite);
    StartAnimation(AnimationInterval(style.GetNumber("fps", 30)), true, true, false);

    const float scale = static_cast<float>(style.GetNumber("scale", 1.0));
    // Has to follow the reading of the animations, whose offsets are scaled too, and precede the
    // measuring below.
    if (scale != 1.0f) SetUniformScale(scale);

    int width = style.GetInt("w", 0), height = style.GetInt("h", 0);
    if (mSprite) {
        const TRect bounds = GetSpriteTreeBounds(*mSprite);
        // Only a missing side comes from the picture: bounds from 10 to 74 with "w" 0 and "h" 20
        // give 64 by 20.
        if (width == 0) width = bounds.right - bounds.left;
        if (height == 0) height = bounds.bottom - bounds.top;
    }
    SetSize(width, height);

    mAnimations.Start();
    SetWindowPositionFromTable(this, style);
}

void QvrBitmap::SetTexture(const std::shared_ptr<TTexture>& texture) {
    if (!mSprite) {
        mSprite = TAnimatedSprite::Create(0);
        mSprite->params.flags |= TDrawParams::kRegistration;
    }
    mSprite->SetTexture(texture);
}

void QvrBitmap::Draw() {
    if (mSprite) DrawSpriteTree(*mSprite);
}

bool QvrBitmap::OnTaskAnimate() {
    mAnimations.Tick();
    if (TWindowManager* wm = GetWindowManager()) wm->Invalidate();
    return true;
}

void QvrBitmap::SetUniformScale(float factor) { ApplyScale(factor, factor); }

void QvrBitmap::SetScale(float sx, float sy) { ApplyScale(sx, sy); }

void QvrBitmap::ApplyScale(float sx, float sy) {
    // Factors accumulate: scaling by 2 and then by 3 leaves the picture six times its first size.
    mPositionMatrix.Scale(sx, sy);
    if (mSprite) mSprite->params.matrix = mPositionMatrix;
    mAnimations.ScaleOffsets(sx, sy);
}

void QvrBitmap::SetPosition(const TVec3& position) {
    // The animations take their base from the sprite: moving the sprite and
    // capturing it again moves them along.
    mPositionMatrix[2] = TVec3(position.x, position.y, 1);
    if (mSprite) {
        mSprite->params.matrix[2].x = position.x;
        mSprite->params.matrix[2].y = position.y;
    }
    mAnimations.Recapture();
}

void QvrBitmap::ApplyColorMatrixTable(TLuaTable& table, TTexture* texture) { RecolourByTable(table, texture); }

}  // namespace QVR::Core
