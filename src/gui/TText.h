#pragma once
// The static text window: one block of marked-up text laid out inside the
// window's rectangle. Its label may be a string-table key; runs of the text
// may be links, and releasing the mouse on the link it was pressed on fires
// the button named by the link's id.

#include "base/TMath.h"
#include "gui/TWidgetRoles.h"
#include "gui/TWindow.h"

class TTextGraphic;

class TText : public TWindow, public TLabelRole {
public:
    static const TWindowClass kClass;
    static TWindow* Create();

    TText();
    ~TText() override;

    const char* GetClassName() const override { return "TText"; }
    bool IsKindOf(TWindowClassId id) const override { return id == &kClass || TWindow::IsKindOf(id); }
    void Init(TWindowStyle& style) override;
    void Draw() override;
    void SetScroll(float fraction, int reserved) override;
    bool OnMouseDown(const TPoint& p) override;
    bool OnMouseUp(const TPoint& p) override;
    bool OnMouseMove(const TPoint& p) override;
    bool OnMouseLeave() override;

    // The shown text (marked up); nothing happens without a text graphic.
    void SetLabel(const TString& text) override;
    // Empty without a text graphic.
    TString GetLabel() override;

    // Makes the text graphic with a width x height box, sizes the window to
    // it and shows the label. False (nothing done) when either side is 0.
    bool CreateText(const TString& label, int width, int height, uint32_t flags, const TString& fontName, int size,
                    const TVec4& colour);
    void SetRotation(float degrees, int originX, int originY);

    TTextGraphic* GetTextGraphic() const { return mText; }
    // The scale the text is laid out and drawn at (widescreen layouts
    // squeeze it with the picture).
    float GetLineScale() const { return mLineScale; }
    void SetLineScale(float scale) { mLineScale = scale; }
    int GetPadding() const { return mPadding; }
    void SetPadding(int padding) { mPadding = padding; }
    const TString& GetPressedLink() const { return mPressedLink; }

    // A label as the window shows it once the string table has loaded: "#"
    // and the rest is taken literally, numbers stay as they are, anything
    // else is looked up.
    static TString TranslateLabel(const TString& label);

private:
    TTextGraphic* mText = nullptr;
    float mLineScale = 1.0f;
    float mDrawScale = 1.0f;
    int mPadding = 0;
    float mScrollOffset = 0.5f;
    TString mPressedLink;
};
