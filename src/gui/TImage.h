#pragma once
// Shows one texture at the window's top-left corner, optionally scaled,
// mirrored, turned by a quarter turn and faded; the window takes the size of
// the scaled (and turned) texture.

#include <memory>

#include "gui/TWidgetRoles.h"
#include "gui/TWindow.h"

class TTexture;

class TImage : public TWindow, public TImageRole {
public:
    static const TWindowClass kClass;
    static TWindow* Create();

    TImage();
    ~TImage() override;

    const char* GetClassName() const override { return "TImage"; }
    bool IsKindOf(TWindowClassId id) const override { return id == &kClass || TWindow::IsKindOf(id); }
    void Init(TWindowStyle& style) override;
    // A picture that failed to load leaves the window its configured size
    // or, without one, the size its children need, so they stay reachable.
    void PostChildrenInit(TWindowStyle& style) override;
    void Draw() override;

    // Sizes the window to the texture times the scale, halves rounding up.
    void SetTexture(const std::shared_ptr<TTexture>& texture, float scale);
    const std::shared_ptr<TTexture>& GetTexture() const { return mTexture; }
    float GetScale() const { return mScale; }
    // 1 mirrors horizontally, 2 vertically.
    void SetFlip(int bits);
    int GetFlip() const { return mFlip; }
    void SetRotate(bool on);
    bool IsRotated() const { return mRotated; }
    // Opaque exactly when fully opaque over a texture without alpha.
    void SetAlpha(float alpha);
    float GetAlpha() const { return mAlpha; }

    void SetImage(const TString& path, float scale) override;
    bool HasImage() const override { return mTexture != nullptr; }

    // The scale that fits a texture to the display: the vertical ratio when
    // it enlarges, else the horizontal one.
    static float AutoScale(int textureWidth, int textureHeight, int displayWidth, int displayHeight);

private:
    void ApplySize();

    std::shared_ptr<TTexture> mTexture;
    float mScale = 1.0f;
    float mAlpha = 1.0f;
    int mFlip = 0;
    bool mRotated = false;
};
