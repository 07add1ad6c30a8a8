// What the player sees of a customer: sprite set, walking pictures,
// thought bubble, effects, the die snapshot and the hit test.

#include <cmath>

#include "fs/TFile.h"
#include "game/core/drawing/TextSprite.h"
#include "game/core/tweening/AnimatedTSprite.h"
#include "game/core/tweening/Animator.h"
#include "game/spa/customers/Customer.h"
#include "game/spa/customers/CustomerLevel.h"
#include "graphics/TAnimatedSprite.h"
#include "graphics/TAnimatedTexture.h"
#include "graphics/TLuaParticleSystem.h"
#include "graphics/TRenderer.h"
#include "graphics/TSprite.h"
#include "graphics/TTexture.h"
#include "gui/TWindow.h"
#include "script/TScript.h"
#include "sound/TSound.h"

namespace QVR::Tovereld2 {

namespace {

constexpr const char* kShadowTexture = "common/characters/overlays/shadow";
constexpr const char* kMoleIcon = "common/characters/ideas/mole";
constexpr const char* kActionParticlesFile = "particlesystems/mole_evil_action_particles.lua";
constexpr const char* kFinishParticlesFile = "level/balloon/textures/clicked_particle.lua";
constexpr const char* kStopParticlesFile = "level/deliverytruck/particles/particle_crash.lua";
// Icons sit a little above the bubble's centre.
const TVec2 kIconPosition{0.0f, -5.0f};

// The picture of a wished station kind (1 to 10), or null.
const char* WishPicture(int kind) {
    switch (kind) {
        case 1: return "common/characters/ideas/changingin";
        case 2:
        case 5: return "common/characters/ideas/treatchair";
        case 3: return "common/characters/ideas/massage";
        case 4: return "common/characters/ideas/shiatsu";
        case 6: return "common/characters/ideas/shower";
        case 7: return "common/characters/ideas/jacuzzi";
        case 8: return "common/characters/ideas/changingout";
        case 9: return "common/characters/ideas/stonemassage";
        case 10: return "common/characters/ideas/tanningbed";
        default: return nullptr;
    }
}

// The walking pictures' suffix for a number of hearts.
TString MoodSuffix(int hearts, bool allergic) {
    // Three and four hearts are the normal mood and add no suffix. The count must not be negative:
    // the cast would turn -1 into a huge number, which picks the happy pictures.
    const unsigned h = static_cast<unsigned>(hearts);
    TString suffix = h == 0 ? "_mad" : h <= 2 ? "_impatient" : h <= 4 ? "" : "_happy";
    // The allergy part comes last, so two hearts with an allergy give "_impatient_allergy" and
    // four hearts give "_allergy" alone. The picture files have to be named in that order.
    if (allergic) suffix = suffix + "_allergy";
    return suffix;
}

// A negative horizontal scale is made positive.
void Unmirror(TSprite& sprite) {
    // The whole first row is negated, not just its x, so the axis keeps its length and slant and
    // only its direction turns round. A row of (-2, 1) becomes (2, -1).
    TMat3& m = sprite.params.matrix;
    if (m[0].x < 0) {
        m[0].x = -m[0].x;
        m[0].y = -m[0].y;
    }
}

// A sprite without a picture counts as zero wide, so offsets worked out from it fall back to the
// axis instead of failing.
unsigned TextureWidth(const std::shared_ptr<TSprite>& sprite) {
    const auto texture = sprite->GetTexture();
    return texture ? texture->GetWidth() : 0;
}

unsigned TextureHeight(const std::shared_ptr<TSprite>& sprite) {
    const auto texture = sprite->GetTexture();
    return texture ? texture->GetHeight() : 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// Sprite set and walking pictures

void Customer::SetAppearance(const TString& spriteSet) {
    // The bare name is kept because TurnWalkAnimation appends the mood suffix to it and
    // RestoreSpriteSet goes back to it.
    mSpriteSetName = spriteSet;
    mBody->SetTexture(mLevel.GetAnimatedTexture(spriteSet));
    PlayBody("Front");
    // The texture must be set before this line, as the offset comes from its height. The halving
    // is done in whole numbers and the cast comes before the minus, since negating an unsigned
    // value would wrap: a height of 181 gives -90.
    mHeadOffsetY = -static_cast<float>(TextureHeight(mBody) / 2);
    mFigure->params.matrix[2].y = mHeadOffsetY;
    // The head is optional. A set without this file leaves the head sprite and its set name as
    // they were.
    if (TFile::Exists(spriteSet + "_head.xml")) {
        mHeadSetName = spriteSet + "_head";
        mHead->SetTexture(mLevel.GetAnimatedTexture(mHeadSetName));
        PlayHeadAnimation("Normal");
        mHead->params.matrix[2].y = GetHeadOffsetY();
    }
    mShadow->SetTexture(TTexture::Get(kShadowTexture));
}

// Turns the customer towards the target, or stands her still when it is null. The set is chosen
// anew on each call, so the pictures follow the hearts she has at that moment, while an animation
// is started only when the direction changes.
void Customer::TurnWalkAnimation(const TVec3* target) {
    if (!mBody) return;
    const TString suffix = MoodSuffix(mHearts, mAllergic);
    mBody->SetTexture(mLevel.GetAnimatedTexture(mSpriteSetName + suffix));
    if (!target) {
        // No direction has the value -1, so the next walk starts its animation even if it goes the
        // same way as the last one.
        mWalkDirection = -1;
        PlayBody("Static");
        Unmirror(*mFigure);
        return;
    }
    const TVec3 position = GetPosition();
    const float dx = target->x - position.x, dy = target->y - position.y;
    // The longer axis decides. On a tie the signs matter: dx 3 and dy 3 count as vertical, dx 3
    // and dy -3 as sideways. With no distance at all both are equal, so she faces the front.
    if (std::fabs(dy) <= std::fabs(dx) && dy != dx) {
        const int direction = dx < 0 ? 1 : 0;
        if (direction != mWalkDirection) PlayBody(direction == 1 ? "SideL" : "SideR");
        mWalkDirection = direction;
        return;
    }
    // Screen y grows downwards, so a negative dy means walking away from the player and shows her
    // back.
    const int direction = dy < 0 ? 3 : 2;
    const int before = mWalkDirection;
    mWalkDirection = direction;
    // Leaving here also skips the unmirroring, which is done only on the turn to front or back.
    if (before == direction) return;
    PlayBody(direction == 3 ? "Back" : "Front");
    Unmirror(*mFigure);
}

// Only the picture set changes. Callers that need a certain animation have to start it themselves.
void Customer::RestoreSpriteSet() { mBody->SetTexture(mLevel.GetAnimatedTexture(mSpriteSetName)); }

std::shared_ptr<TSprite> Customer::GetBodySprite() const { return mBody; }

void Customer::PlayIdle() {
    PlayBody("Idle");
    // The robe and cash animations hide the head, so it has to be brought back here.
    mHead->SetVisible(true);
}

void Customer::PlayRobedStatic() { PlayBody("Robed_Static"); }

void Customer::PlayLayingRobed() { PlayBody("Laying_Robed"); }

// Only the body's own visibility changes here and in ShowAfterStation. The head has to be handled
// separately.
void Customer::HideForStation() { mBody->SetVisible(false); }

void Customer::ShowAfterStation() { mBody->SetVisible(true); }

bool Customer::IsBodyAnimationDone() const { return mBody->IsDead(-1); }

// ---------------------------------------------------------------------------
// Thought bubble

Core::Entity* Customer::GetBubbleIcon(int index) const {
    // ShowWish and ShowMoleBubble use the result without a check, so both icons must be in the
    // bubble before either is called.
    return index == 0 || index == 1 ? mIdeaBubble->GetChild(static_cast<unsigned>(index)) : nullptr;
}

void Customer::ShowWish(bool show) {
    // A wish outside 1 to 10, such as 0 for no wish, has no picture and hides the bubble just as
    // show being false does.
    const char* picture = show ? WishPicture(mWishedKind) : nullptr;
    if (!picture) {
        mIdeaBubble->SetVisible(false);
        return;
    }
    // An earlier fade would otherwise still apply to the new wish.
    mIdeaBubble->SetFade(1.0f);
    Core::Entity* icon = GetBubbleIcon(0);
    icon->GetSprite()->params.SetPosition(kIconPosition);
    icon->SetVisible(true);
    GetBubbleIcon(1)->SetVisible(false);
    icon->GetSprite()->SetTexture(mLevel.GetTexture(picture));
    mIdeaBubble->SetVisible(true);
    // Reached only when the wish is really shown, so hiding the bubble never calls for a setup.
    // Each repeated showing of kind 1 or 7 does call again.
    if (mWishedKind == 1 || mWishedKind == 7) mLevel.CallForSetup(mWishedKind);
}

void Customer::ShowMoleBubble() {
    GetBubbleIcon(1)->SetVisible(false);
    Core::Entity* icon = GetBubbleIcon(0);
    icon->SetVisible(true);
    mIdeaBubble->SetFade(1.0f);
    icon->GetSprite()->SetTexture(mLevel.GetTexture(kMoleIcon));
    mIdeaBubble->SetVisible(true);
    // Each showing starts the count afresh, so clicks made on an earlier bubble do not carry over.
    mClicksLeft = mLevel.GetMoleRequiredClicks();
}

// ---------------------------------------------------------------------------
// Hit test

Core::Entity* Customer::HitTest(const TPoint& point, const TDrawParams& /*parent*/, int /*alphaThreshold*/) {
    // The head and body hang in the figure, which is raised by half the body's height, so they are
    // tested with the figure's transform added. The bubble is tested with the customer's own. A
    // hit on any part returns the customer herself, never the part.
    const TDrawParams world = GetWorldTransform();
    const TDrawParams figure = TDrawParams::Concatenate(mFigure->params, world);
    if (mHead->HitTest(point.x, point.y, figure, -1, 0)) return this;
    if (mBody->HitTest(point.x, point.y, figure, -1, 0)) return this;
    // A hidden bubble keeps its icons: it must not catch clicks.
    if (!mIdeaBubble->IsSpriteVisible()) return nullptr;
    // A faded mole's bubble takes the next click as the full one did: its
    // fade is drawn, not held by its sprites.
    return mIdeaBubble->HitTest(point, world, 255) ? this : nullptr;
}

// ---------------------------------------------------------------------------
// Mole animations, sound and particles

void Customer::PlayThrowRobesAnimation() {
    int level = 0;
    // The tutorial has its own animation; otherwise level 4 still plays the easy one and level 5
    // the full one. When no level number can be had, the body keeps its present animation, but the
    // head is hidden all the same.
    if (mLevel.IsTutorialRunning())
        PlayBody("Throwing_Robes_Tutorial");
    else if (mLevel.GetLevelNumber(level))
        PlayBody(level > 4 ? "Throwing_Robes" : "Throwing_Robes_Easy");
    mHead->SetVisible(false);
}

void Customer::PlayRobCashAnimation() {
    int level = 0;
    // The choice follows the same order and the same level limit as PlayThrowRobesAnimation; keep
    // the two in step.
    if (mLevel.IsTutorialRunning())
        PlayBody("Robbing_Cash_Tutorial");
    else if (mLevel.GetLevelNumber(level))
        PlayBody(level > 4 ? "Robbing_Cash" : "Robbing_Cash_Easy");
    mHead->SetVisible(false);
}

void Customer::SetMoleWarning(bool on) {
    if (!mMoleWarningSound) return;
    if (on)
        mMoleWarningSound->Play(false);
    else
        mMoleWarningSound->Stop();
}

void Customer::StartParticles(TLuaParticleSystem& system, const char* file) {
    // The position is at the customer's feet, so half her height is taken off to reach her middle:
    // y 400 with a height of 120 gives 340.
    const TVec3 position = GetPosition();
    mLevel.RunParticles(system, position.x, position.y - static_cast<float>(GetHeight()) / 2, file);
}

void Customer::StartActionParticles() { StartParticles(*mActionParticles, kActionParticlesFile); }

void Customer::StopActionParticles() {
    // This only sets a global in the particle script and leaves the rest to that script. A system
    // that has no script yet has nothing to stop.
    if (TScript* script = mActionParticles->GetScript()) script->DoLuaString("gActive = false");
}

void Customer::StartFinishParticles() { StartParticles(*mFinishParticles, kFinishParticlesFile); }

void Customer::StartStopParticles() { StartParticles(*mStopParticles, kStopParticlesFile); }

// ---------------------------------------------------------------------------
// Heart effect and money pop-up

void Customer::CreateHeartOverlay() {
    // Without a head picture the effect sits on the body's axis.
    const float x = -static_cast<float>(TextureWidth(mHead) / 2);
    // The offset reaches the top of the body. A head 60 wide on a body 180 high gives (-30, -180),
    // so the pictures must be set before this is called.
    const float y = -static_cast<float>(TextureHeight(mBody));
    mLevel.CreateAnimatorFromScript(mHeartAnimator, mHeartOverlay, kStyleScript, "CustomerHeart",
                                    TTexture::Get(kHeartPlusPicture), x, y);
    if (!mHeartOverlay || !mHeartOverlay->GetSprite()) return;
    mHeartOverlay->GetSprite()->SetLayer(1);
    GetSprite()->AddChild(mHeartOverlay->GetSprite());
}

void Customer::PlayHeartEffect(const TString& picture) {
    if (!mHeartOverlay || !mHeartOverlay->GetSprite()) return;
    // One overlay serves both gains and losses, so the picture is swapped before each play.
    mHeartOverlay->GetSprite()->SetTexture(mLevel.GetTexture(picture));
    if (mHeartAnimator) mHeartAnimator->Play();
}

TSprite* Customer::GetHeartOverlay() const { return mHeartOverlay ? mHeartOverlay->GetSprite().get() : nullptr; }

void Customer::CreateScorePopup() {
    // A head 60 wide puts the text at x -45.
    const float x = 15.0f - static_cast<float>(TextureWidth(mHead));
    const float y = -static_cast<float>(TextureHeight(mBody));
    mLevel.CreateAnimatedTextSprite(mScoreAnimator, mScoreSprite, kStyleScript, "CustomerScore", x, y);
    if (!mScoreSprite || !mScoreSprite->GetSprite()) return;
    mScoreSprite->GetSprite()->SetLayer(2);
    // Each call would add another child entity, so this belongs in the building of a customer and
    // not in its updates.
    mScoreEntity = new Entity(mScoreSprite->GetSprite());
    AddChild(mScoreEntity);
}

Core::TextSprite* Customer::GetScoreSprite() const {
    TSprite* sprite = mScoreSprite ? mScoreSprite->GetSprite().get() : nullptr;
    // The sprite is made through a script, so its class is checked before the cast. Another kind
    // of sprite gives null, and ShowScore then does nothing.
    return sprite && sprite->IsKindOf(Core::TextSprite::ClassId()) ? static_cast<Core::TextSprite*>(sprite) : nullptr;
}

void Customer::ShowScore(const TString& text, bool red) {
    Core::TextSprite* score = GetScoreSprite();
    if (!score) return;
    score->SetText(text);
    if (red) score->SetColor(TVec4(0.7f, 0.2f, 0.0f, 1.0f));
    if (mScoreAnimator) mScoreAnimator->Play();
}

// ---------------------------------------------------------------------------
// Die effect

void Customer::PlayDieEffect(std::unique_ptr<Core::Tweening::Animator>& animator,
                             std::unique_ptr<Core::Tweening::AnimatedTSprite>& sprite) {
    // The body is stopped so that both drawing passes below catch the same pose. The caller owns
    // the animator and the sprite and must keep updating the animator, as CustomerBusiness::Update
    // does.
    mBody->StopAnimation();
    PlayHeadAnimation("Neutral");

    // With the figure's own matrix out of the way, the bounds and the drawing share the same plain
    // coordinates. It must stay so until both passes are done.
    const TMat3 saved = mFigure->params.matrix;
    mFigure->params.matrix = TMat3();
    const TRect bounds = mFigure->GetBounds(TDrawParams(), -1);
    mHead->SetVisible(false);
    const int width = bounds.right - bounds.left, height = bounds.bottom - bounds.top;
    std::shared_ptr<TTexture> target =
        width > 0 && height > 0 ? TTexture::CreateRenderTarget(width, height, true) : nullptr;

    // The figure is drawn into the picture twice: the colour pass, then the
    // pass that keeps its alpha.
    TRenderer* renderer = target ? TRenderer::Peek() : nullptr;
    // Without a target or a renderer the drawing is skipped, but the effect is still created.
    if (renderer) {
        for (int mode : {1, 4}) {
            // A pass that cannot begin is left out on its own, and EndRenderTarget is called only
            // for one that did begin.
            if (!renderer->BeginRenderTarget(target, mode)) continue;
            {
                // The inner braces end the 2d scope before the render target is closed.
                Draw2dScope scope(renderer->Begin2d());
                TDrawParams params;
                // The bounds' corner is moved to the picture's origin: with left -30 and top -90
                // the figure is drawn at (30, 90), so nothing is cut off on those sides.
                params.SetPosition(TVec2(static_cast<float>(-bounds.left), static_cast<float>(-bounds.top)));
                mFigure->Draw(params, -1);
            }
            renderer->EndRenderTarget();
        }
    }
    mFigure->params.matrix = saved;

    mLevel.CreateAnimatorFromScript(animator, sprite, kStyleScript, "CustomerDie", target, 0, 0);
    if (!animator || !sprite || !sprite->GetSprite()) return;
    TSprite& snapshot = *sprite->GetSprite();
    // The real texture size is read back because it may differ from the size asked for. A width of
    // 64 for a figure 60 wide moves the snapshot by 2, from left -30 to -28.
    const int tw = target ? static_cast<int>(target->GetWidth()) : 0;
    const int th = target ? static_cast<int>(target->GetHeight()) : 0;
    snapshot.params.SetPosition(TVec2(static_cast<float>(bounds.left + (tw - width) / 2),
                                      static_cast<float>(bounds.top + (th - height) / 2)));
    snapshot.params.flags |= TDrawParams::kRegistration;
    GetSprite()->AddChild(sprite->GetSprite());
    // The snapshot was placed after the animator had been created, so the animator has to take in
    // the new values before it plays.
    animator->RecaptureTarget();
    animator->Play();
}

}  // namespace QVR::Tovereld2
