/*
 * Moves one text line up the screen frame by frame and draws it while it is visible. The
 * constructor builds the text graphic once, for the screen size at that moment, and the destructor
 * deletes it. Update works out position and visibility, which Draw then only reads. The appear y
 * stays 0 until SetAppearY is called.
 */
#include "game/spa/props/CreditLine.h"

#include "game/core/display/DisplayMode.h"
#include "graphics/TSprite.h"
#include "text/TTextGraphic.h"

namespace QVR::Tovereld2 {

CreditLine::CreditLine(const TString& text, const TString& fontName, int fontSize, const TVec4& colour, int startY,
                       int vanishY, float x)
    : MovableEntity(TSprite::Create(0)),
      mTextGraphic(nullptr),
      mFontSize(fontSize),
      mScreenWidth(Core::DisplayMode::Instance().GetWidth()),
      mScreenHeight(Core::DisplayMode::Instance().GetHeight()),
      mStartY(static_cast<float>(startY)),
      mX(x),
      mVanishY(static_cast<float>(vanishY)) {
    mTextGraphic = TTextGraphic::Create(text, mScreenWidth, mScreenHeight, TTextGraphic::kAlignCentre, fontName,
                                        mFontSize, colour);
    SetPosition(TVec3(mX, mStartY, 1.0f));
}

CreditLine::~CreditLine() {
    if (mTextGraphic) TTextGraphic::Delete(mTextGraphic);
}

void CreditLine::Update() {
    MovableEntity::Update();
    const float y = GetPosition().y - GetSpeed() * GetFrameTime();
    if (y <= mAppearY) mVisible = true;
    // The vanish test comes last, so it wins when both hold. With appear y 600 and vanish y 100
    // the line shows at 600 and still at 100, and is gone at 99.
    if (y < mVanishY && mTextGraphic) mVisible = false;
    SetPosition(TVec3(mX, y, 1.0f));
}

void CreditLine::ResetPosition() { SetPosition(TVec3(GetPosition().x, mStartY, 1.0f)); }

void CreditLine::Draw() {
    Entity::Draw(TDrawParams());
    if (!mTextGraphic || !mVisible) return;
    const TVec3 at = GetPosition();
    mTextGraphic->DrawWithParams(TRect(static_cast<int>(at.x), static_cast<int>(at.y), mScreenWidth, mScreenHeight),
                                 1.0f, 0, 1.0f);
}

}  // namespace QVR::Tovereld2
