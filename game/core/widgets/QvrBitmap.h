#pragma once
// The framework's image window: one picture (a plain image or an animated
// ".xml" one), optionally a recoloured copy, with a tint, an alpha, a
// transform and tweened enter and loop animations. Window scripts create it
// as "QvrBitmap"; screens also make one directly and give it a picture.
//
// Description keys (read through the window style, so the default style
// fills what the table leaves out): "image", "imageData" {colormatrix},
// "alpha", "tint", "positionMatrix" {x, y, scaleX, scaleY, rotation},
// "enteranimation" with "delay", "loopanimation", "fps", "scale", "w", "h",
// and the window's own "name", "x", "y", "align".

#include <memory>

#include "base/TMath.h"
#include "game/core/widgets/WidgetAnimations.h"
#include "gui/TWindow.h"

class TAnimatedSprite;
class TLuaTable;
class TTexture;

namespace QVR::Core {

class QvrBitmap : public TWindow {
public:
    static const TWindowClass kClass;
    static TWindow* Create();
    // The window as a bitmap, or null.
    static QvrBitmap* Cast(TWindow* window);

    QvrBitmap();
    ~QvrBitmap() override;

    const char* GetClassName() const override { return "QvrBitmap"; }
    bool IsKindOf(TWindowClassId id) const override { return id == &kClass || TWindow::IsKindOf(id); }
    void Init(TWindowStyle& style) override;
    void Draw() override;
    bool OnTaskAnimate() override;

    // Makes the sprite (anchored at its top-left corner) on the first call.
    void SetTexture(const std::shared_ptr<TTexture>& texture);
    // Multiply the transform by a scale, keeping its translation.
    void SetUniformScale(float factor);
    void SetScale(float sx, float sy);
    // Moves the picture inside the window.
    void SetPosition(const TVec3& position);
    // Recolours the whole texture by the table's "colormatrix", if it has one.
    static void ApplyColorMatrixTable(TLuaTable& table, TTexture* texture);

    std::shared_ptr<TAnimatedSprite> GetSprite() const { return mSprite; }
    const TMat3& GetPositionMatrix() const { return mPositionMatrix; }
    const WidgetAnimations& GetAnimations() const { return mAnimations; }

private:
    void ApplyScale(float sx, float sy);

    std::shared_ptr<TAnimatedSprite> mSprite;
    WidgetAnimations mAnimations;
    TMat3 mPositionMatrix;
};

}  // namespace QVR::Core
