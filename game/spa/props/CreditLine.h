#pragma once
// One line of the credits screen, scrolling up at its speed (pixels per
// second): hidden until it has come up to its appear y, hidden again once
// it is above its vanish y. The credits window draws it.

#include "base/TMath.h"
#include "base/TString.h"
#include "game/core/entities/MovableEntity.h"

class TTextGraphic;

namespace QVR::Tovereld2 {

class CreditLine : public Core::MovableEntity {
public:
    // The text box is the screen; the line starts at (x, startY).
    CreditLine(const TString& text, const TString& fontName, int fontSize, const TVec4& colour, int startY,
               int vanishY, float x);
    ~CreditLine() override;

    // Moves up by speed x the frame time, then decides visibility.
    void Update() override;

    // Back to the start y; visibility stays as it is.
    void ResetPosition();
    // The text at the line's position onto the screen, while visible. The
    // entity's own drawing stays as it is.
    void Draw();
    using MovableEntity::Draw;

    void SetAppearY(float y) { mAppearY = y; }
    void SetTextVisible(bool visible) { mVisible = visible; }
    bool IsTextVisible() const { return mVisible; }
    TTextGraphic* GetTextGraphic() const { return mTextGraphic; }

private:
    TTextGraphic* mTextGraphic;  // owned
    int mFontSize;
    int mScreenWidth;
    int mScreenHeight;
    bool mVisible = false;
    float mStartY;
    float mX;
    float mAppearY = 0.0f;
    float mVanishY;
};

}  // namespace QVR::Tovereld2
