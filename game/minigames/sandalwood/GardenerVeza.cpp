/*
 * Moves the gardener towards the pointer and picks her animation from the distance left.
 * OnMouseMoveOwn only stores the target; Update does the moving, the choice among idle, walk, run
 * and turn, the mirroring and the placing of the basket. mAnimation remembers what was last
 * chosen, so an animation is started only on a change, and mFacing may run ahead of the sprite's
 * mirroring until that change comes.
 */
#include "game/minigames/sandalwood/GardenerVeza.h"

#include <cmath>

#include "base/DebugLog.h"
#include "game/core/entities/TopModalClock.h"
#include "game/core/scripting/ScriptConstructorRegistry.h"
#include "game/minigames/sandalwood/Basket.h"
#include "game/minigames/sandalwood/Sandalwood.h"
#include "graphics/TAnimatedSprite.h"
#include "graphics/TAnimatedTexture.h"
#include "gui/TWindow.h"
#include "script/TLuaObjectWrapper.h"

namespace QVR::SandalwoodMinigame {

namespace {

constexpr float kIdleDistance = 10.0f;
constexpr float kWalkDistance = 50.0f;
// A fixed floor line, not the display height.
constexpr float kFloor = 600.0f;
constexpr float kStartX = 400.0f;

const char* const kIdle = "Idle";
const char* const kRun = "Run";
const char* const kWalk = "Walk";
const char* const kTurn = "Turn";

}  // namespace

void GardenerVeza::Create(TLuaTable* description) {
    Sandalwood* game = Sandalwood::Current();
    if (!game) {
        DebugLog("GardenerVeza: no sandalwood garden running, nothing made");
        return;
    }
    auto* gardener = new GardenerVeza(game);
    // A description without the key gives a factor of 0, and she never moves. Without a
    // description the factor stays 1, which puts her on the target in one step.
    if (description) gardener->SetSpeedFactor(static_cast<float>(description->GetNumber("VelocityXPercentaje", 0)));
}

GardenerVeza::GardenerVeza(Sandalwood* game)
    : MovableEntity(TAnimatedSprite::Create(0)), mGame(game) {
    // The same sprite the base class holds, kept under its animated type. The static cast is valid
    // because the constructor passed a TAnimatedSprite to the base.
    mBody = std::static_pointer_cast<TAnimatedSprite>(GetSprite());
    mTexture = game ? game->FindAnimatedTexture(kTexture) : nullptr;
    if (mTexture) mBody->SetTexture(mTexture);
    SetHotspot(TVec2(static_cast<float>(TextureWidth() / 2), static_cast<float>(TextureHeight())));
    mShadow = TSprite::Create(-1, game ? game->FindTexture(kShadowTexture) : nullptr);
    mShadow->params.matrix[2].y = 0.5f * static_cast<float>(TextureHeight());
    mBody->AddChild(mShadow);
    if (mGame) mGame->SetGardener(this);
    mBasket = new Basket(game);
    Reset();
    mBasket->SetPosition(GetBasketHome());
    SetSpriteDrawIndex(1);
    Play(kIdle);
    mBody->SetClock(QVR::Core::GetTopModalClock());
    AddChild(mBasket);
}

GardenerVeza::~GardenerVeza() = default;

int GardenerVeza::TextureWidth() const { return mTexture ? static_cast<int>(mTexture->GetWidth()) : 0; }
int GardenerVeza::TextureHeight() const { return mTexture ? static_cast<int>(mTexture->GetHeight()) : 0; }

TVec3 GardenerVeza::GetBasketHome() const { return TVec3(static_cast<float>(TextureWidth()) / 1.6f, 0.0f, 1.0f); }

bool GardenerVeza::IsMirrored() const { return mBody->params.matrix[0].x < 0; }

void GardenerVeza::Play(const TString& animation) { mBody->Play(animation); }

void GardenerVeza::Reset() {
    // A texture 200 high gives y 400.
    const float y = kFloor - static_cast<float>(TextureHeight());
    SetPosition(TVec3(kStartX, y, 1.0f));
    mTarget = TVec3(kStartX, y, 1.0f);
    // The scale flips whatever is there, so it runs only on a mirrored sprite.
    if (IsMirrored()) mBody->params.matrix.Scale(-1.0f, 1.0f);
    if (mBasket) {
        mBasket->SetPosition(GetBasketHome());
        mBasket->ClearIcons();
    }
    SetSpriteDrawIndex(1);
}

bool GardenerVeza::OnMouseMoveOwn(const TPoint& point) {
    // Only x follows the pointer; the target's y stays as Reset left it.
    mTarget.x = static_cast<float>(point.x);
    return true;
}

void GardenerVeza::PlaceBasketAtAnchor(int frame) {
    int x = 0, y = 0;
    // Without an anchor on this frame the basket stays where it was.
    if (mBasket && mTexture && mTexture->GetFrameAnchor(frame, kBasketAnchor, &x, &y))
        mBasket->SetPosition(TVec3(static_cast<float>(x), static_cast<float>(y), 1.0f));
}

void GardenerVeza::Update() {
    TString next = mAnimation;
    float dx = mTarget.x - GetPosition().x;
    // Checked before anything else, so coming within 10 pixels ends even a turn under way.
    if (std::fabs(dx) < kIdleDistance) {
        if (mAnimation != kIdle) {
            mAnimation = kIdle;
            Play(kIdle);
            if (mBasket) mBasket->SetPosition(GetBasketHome());
        }
        return;
    }
    if (mAnimation != kTurn) {
        TVec3 position = GetPosition();
        // Covers a fraction of the remaining way, so she slows as she nears. With a factor of 0.1
        // and 55 pixels to go she moves 5.5, and the 49.5 left are below kWalkDistance, so she
        // walks.
        position.x += (mTarget.x - position.x) * mSpeedFactor;
        SetPosition(position);
        next = kRun;
        if (std::fabs(mTarget.x - position.x) < kWalkDistance) next = kWalk;
    } else {
        // She stands still during a turn and walks once it has played out. Frame 0 is passed over,
        // which leaves the basket at the anchor of frame 1 set when the turn began.
        next = kTurn;
        if (!mBody->IsPlaying(-1))
            next = kWalk;
        else if (mBody->GetCurrentFrame() != 0)
            PlaceBasketAtAnchor(mBody->GetCurrentFrame());
    }

    // Measured again because the step above may have moved her.
    dx = mTarget.x - GetPosition().x;
    if (dx < 0 && mFacing == kFacingRight) {
        mFacing = kFacingLeft;
        next = kTurn;
    } else if (dx > 0 && mFacing == kFacingLeft) {
        mFacing = kFacingRight;
        next = kTurn;
    }

    // Carrying on with the same animation must not restart it. A reversal in mid-turn also leaves
    // here with only mFacing changed; the flip below then waits for the next change of animation.
    if (next == mAnimation) return;
    Play(next);
    mAnimation = next;
    if (next != kTurn) {
        SetSpriteDrawIndex(1);
        if (mBasket) mBasket->SetPosition(GetBasketHome());
    } else {
        // The basket in front of her while she turns.
        SetSpriteDrawIndex(0);
        PlaceBasketAtAnchor(1);
    }
    // The sign of the matrix tells how the sprite faces now, so it is flipped only when it
    // disagrees with mFacing. A turn from right to left is therefore mirrored as soon as it
    // starts.
    const bool positive = mBody->params.matrix[0].x > 0;
    if ((positive && mFacing == kFacingLeft) || (!positive && mFacing == kFacingRight))
        mBody->params.matrix.Scale(-1.0f, 1.0f);
}

namespace {
const QVR::Core::ScriptConstructorRegistration kRegistration("GardenerVeza", &GardenerVeza::Create);
}  // namespace

}  // namespace QVR::SandalwoodMinigame
