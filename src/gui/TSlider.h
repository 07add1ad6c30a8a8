#pragma once
// A horizontal or vertical slider with a value from 0 to 1: a rail drawn
// from three textures (two caps and a stretched middle, authored for a
// vertical slider) and a thumb image that shows a roll-over picture under
// the pointer. Dragging the thumb changes the value; clicks beside it only
// report a page step.

#include <memory>

#include "gui/TWindow.h"

class TImage;
class TTexture;

class TSlider : public TWindow {
public:
    static const TWindowClass kClass;
    static TWindow* Create();

    TSlider();
    ~TSlider() override;

    const char* GetClassName() const override { return "TSlider"; }
    bool IsKindOf(TWindowClassId id) const override { return id == &kClass || TWindow::IsKindOf(id); }
    void Init(TWindowStyle& style) override;
    void Draw() override;
    bool OnMouseDown(const TPoint& p) override;
    bool OnMouseUp(const TPoint& p) override;
    bool OnMouseMove(const TPoint& p) override;
    bool OnMouseLeave() override;

    float GetValue() const { return mValue; }
    // Clamps to 0..1 and moves the thumb; unless silent, a kSliderValChanged
    // message goes up from the parent at once.
    void SetValue(float value, bool silent);
    void SetRailTextures(const std::shared_ptr<TTexture>& top, const std::shared_ptr<TTexture>& middle,
                         const std::shared_ptr<TTexture>& bottom);
    void SetThumbTextures(const std::shared_ptr<TTexture>& normal, const std::shared_ptr<TTexture>& rollOver);
    void UpdateThickness();
    void UpdateThumbPosition();

    bool IsHorizontal() const { return mHorizontal; }
    void SetHorizontal(bool on) { mHorizontal = on; }
    bool IsDragging() const { return mDragging != 0; }
    int GetThickness() const { return mThickness; }
    TImage* GetThumb() const { return mThumb; }
    void SetScale(float scale) { mScale = scale; }
    void SetThumbOffset(int offset) { mThumbOffset = offset; }

private:
    bool OnThumb(const TPoint& p) const;
    bool Inside(const TPoint& p) const;
    void ShowThumb(bool rollOver);
    void SendUp(int type);

    int mDragging = 0;
    bool mInitialised = false;
    TImage* mThumb;
    std::shared_ptr<TTexture> mThumbImage, mThumbRollImage;
    std::shared_ptr<TTexture> mRailTop, mRailMiddle, mRailBottom;
    float mValue = 0.0f;
    float mScale = 1.0f;
    float mRailOpacity = 1.0f;
    int mThumbOffset = 0;
    int mThickness = 0;
    bool mHorizontal = false;
};
