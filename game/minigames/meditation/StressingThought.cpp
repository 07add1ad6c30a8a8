/*
 * Builds a stressing thought and runs its frame updates, its clicks, its score text and its search
 * for prey. The constructor translates the parameters for the base class, joins the game and
 * enters the borning state. From then on Update moves the thought, lets the current state decide
 * what to do, and ages the text. The states call FindTarget, GetTarget and AimAt to hunt. A fatal
 * click in OnPress switches to the dying state, scores the catch and starts the floating text. One
 * clock times both the catch and the text, so the score must be read before the text starts.
 */
#include "game/minigames/meditation/StressingThought.h"

#include <algorithm>
#include <cmath>

#include "base/MersenneTwister.h"
#include "game/core/display/ScreenAspect.h"
#include "game/minigames/meditation/MeditationMiniGame.h"
#include "game/minigames/meditation/RelaxingThought.h"
#include "game/minigames/meditation/ThoughtManager.h"
#include "game/minigames/meditation/ThoughtStates.h"
#include "graphics/TLuaParticleSystem.h"
#include "graphics/TSprite.h"
#include "text/TTextGraphic.h"

namespace QVR::SpaMeditation {

namespace {

// The base class is built before mParams, so its look has to come straight from the constructor's
// argument.
VezaThought::Look StressingLook(const StressingParams& p) {
    VezaThought::Look look;
    look.texture = p.texture;
    look.specificTexture = p.specificTexture;
    look.speed = p.speed;
    look.rotSpeed = p.rotSpeed;
    look.toughness = p.toughness;
    look.bodyOffsetX = 0;
    look.collisionRadius = p.radius;
    look.clickedSound = p.clickedSound;
    look.deadSound = p.deadSound;
    look.scale = p.scale;
    look.clickedParticleSystem = p.clickedParticleSystem;
    return look;
}

// Left squared to save the square root, so compare it only with squared lengths such as
// mVisionSquared. Depth is ignored.
float SquaredDistance(const TVec3& a, const TVec3& b) {
    const float dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy;
}

}  // namespace

StressingThought::StressingThought(MeditationMiniGame& game, const StressingParams& params)
    : VezaThought(game, StressingLook(params)),
      mParams(params),
      mVisionSquared(params.vision * params.vision),
      mMachine(this),
      mText(TTextGraphic::Create(TString(), 800, 600, 0, kFont, 30, TVec4(1, 1, 1, 1))),
      mDyingParticles(std::make_unique<TLuaParticleSystem>()) {
    // With limits 500 and 2000 the wait is 500 plus a draw from 0 to 1500. When the minimum is not
    // below the maximum, mWait keeps its initial 0 and the chasing state gives up in the same
    // update that finds no target.
    if (params.minWaitingTime < params.maxWaitingTime)
        mWait = static_cast<uint32_t>(params.minWaitingTime) +
                static_cast<uint32_t>(game.GetRandom().RandomInt(0, params.maxWaitingTime - params.minWaitingTime));
    mCatchClock.Start();
    SetZ(1);
    game.AddEntity(this);
    // Comes last because entering the borning state already positions the thought through its
    // game.
    mMachine.ChangeState(StressingBorningState::Instance());
}

StressingThought::~StressingThought() {
    // The activity must let go of the particle system before the unique_ptr member frees it.
    mActivity->RemoveFrontParticleSystem(mDyingParticles.get());
    if (mText) TTextGraphic::Delete(mText);
}

// The base moves the thought first, along the direction chosen in the previous frame; the
// direction a state sets now counts from the next one.
void StressingThought::Update() {
    VezaThought::Update();
    mMachine.Update();
    UpdateText();
}

void StressingThought::UpdateText() {
    if (!mTextShowing) return;
    // The frame after the time ran out is the last one shown.
    if (mTextEnding) {
        // Clearing the showing flag also releases StressingDyingState, which keeps the thought in
        // the scene while the text is up.
        mTextShowing = false;
        mTextEnding = false;
        return;
    }
    const int t = std::max(0, mCatchClock.GetTime());
    if (t > static_cast<int>(kTextMs) - 1) mTextEnding = true;
    // The text climbs 25 pixels per second, about 17 over its 700 ms, and stops at the top edge.
    mTextPosition.y = std::max(0.0f, mTextPosition.y - kTextRise * GetFrameTime());
    float width = 0;
    if (mText) {
        TRect bounds{};
        mText->GetLineBounds(bounds, 1.0f);
        width = static_cast<float>(bounds.Width());
    }
    // Keeps the whole line on screen: a text 100 wide may start no further right than 800 - 100 -
    // 45 = 655. For a line too wide to fit, the left margin wins, because the upper limit is never
    // below it.
    const float left = static_cast<float>(QVR::Core::ScreenAspect::Instance().GetOffset()) + kTextMargin;
    const float right = 800.0f - width - kTextMargin;
    mTextPosition.x = std::min(std::max(mTextPosition.x, left), std::max(left, right));
    // Fades linearly with the clock: at 350 of 700 ms the alpha is 0.5.
    mTextAlpha = 1.0f - static_cast<float>(t) / static_cast<float>(kTextMs);
    if (mText) mText->SetColor(TVec4(1, 1, 1, mTextAlpha));
}

void StressingThought::OnAfterDraw() {
    if (mTextShowing && mText) mText->DrawVector(TVec2(mTextPosition.x, mTextPosition.y), 600, 1.0f, 0, mTextAlpha);
}

// Returns true for every click that hits, fatal or not, and false for a miss. Only the click that
// brings toughness to zero goes on to score.
bool StressingThought::OnPress(const TPoint& point) {
    if (!VezaThought::OnPress(point)) return false;
    if (GetToughness() != 0) return true;
    mMachine.ChangeState(StressingDyingState::Instance());
    // The clock has run since construction, so this is the age at the catch. It is read before
    // ShowText restarts the clock.
    mCatchClock.Pause();
    const auto e = static_cast<uint32_t>(mCatchClock.GetTime());
    const MeditationMiniGame::CatchResult caught = mGame.ScoreCaughtThought(e);
    mTextPosition = GetPosition();
    ShowText(caught.points, caught.labelText);
    return true;
}

void StressingThought::ShowText(int points, const TString& labelText) {
    if (mText) mText->SetText(CatchText(labelText, points));
    mTextShowing = true;
    mTextEnding = false;
    // Restarts the catch clock from zero, now as the age of the text that UpdateText reads.
    mCatchClock.Stop();
    mCatchClock.Start();
}

BaseRelaxingThought* StressingThought::FindTarget() {
    mTarget = nullptr;
    const auto& relaxing = mGame.GetThoughtManager().GetRelaxing();
    BaseRelaxingThought* candidate = nullptr;
    float d0 = 0;
    // The first thought that takes input seeds the comparison even if it is out of sight; the
    // check at the end rejects it if nothing nearer was found.
    for (BaseRelaxingThought* t : relaxing)
        if (t->IsInputEnabled()) {
            candidate = t;
            d0 = SquaredDistance(t->GetPosition(), GetPosition());
            break;
        }
    if (!candidate) return nullptr;
    for (BaseRelaxingThought* t : relaxing) {
        if (!t->IsInputEnabled()) continue;
        const float d = SquaredDistance(t->GetPosition(), GetPosition());
        // Strictly nearer, so the earlier thought wins a tie. With vision 100 and distances 150,
        // 80 and 80, the seed 22500 gives way to the second at 6400, the third changes nothing,
        // and 6400 is within 10000.
        if (d <= mVisionSquared && d < d0) {
            candidate = t;
            d0 = d;
        }
    }
    if (d0 <= mVisionSquared) mTarget = candidate;
    return mTarget;
}

// A target that stops taking input is dropped for good: even if it took input again, only
// FindTarget could choose it anew.
BaseRelaxingThought* StressingThought::GetTarget() {
    if (mTarget && mTarget->IsInputEnabled()) return mTarget;
    mTarget = nullptr;
    return nullptr;
}

// Compares addresses without reading the entity, so other entities pass through with no effect.
void StressingThought::ForgetTarget(const QVR::Core::Entity* thought) {
    if (mTarget == thought) mTarget = nullptr;
}

void StressingThought::AimAt(const VezaThought& other) {
    const TVec3 d = other.GetPosition() - GetPosition();
    const float length = std::hypot(d.x, d.y);
    // Stores a unit vector, so an offset of (30, 40) becomes (0.6, 0.8). When both stand on the
    // same point the old direction stays, which avoids dividing by zero.
    if (length > 0) SetDirection(TVec3(d.x / length, d.y / length, 0));
}

void StressingThought::SetAlpha(float alpha) { GetSprite()->params.alpha = alpha; }

}  // namespace QVR::SpaMeditation
