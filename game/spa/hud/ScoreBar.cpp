/*
 * Lays up to three progress bars end to end, each followed by a mark that appears with a sound and
 * a particle burst once its bar is full. The first bar glides as soon as it gets a target. The
 * second and third merely store theirs, and Update starts them when chained and the bars before
 * them are at rest. A mark's visibility doubles as the record that its segment has been
 * celebrated.
 */
#include "game/spa/hud/ScoreBar.h"

#include "game/spa/hud/AnimatedProgressBar.h"
#include "game/spa/level/SpaHost.h"
#include "graphics/TLuaParticleSystem.h"
#include "graphics/TSprite.h"
#include "graphics/TTexture.h"

namespace QVR::Tovereld2 {

namespace {

// A missing sprite or texture counts as width 0, so an absent segment takes no room in the layout.
int TextureWidth(const std::shared_ptr<TSprite>& sprite) {
    const std::shared_ptr<TTexture> texture = sprite ? sprite->GetTexture() : nullptr;
    return texture ? static_cast<int>(texture->GetWidth()) : 0;
}

int BarWidth(const AnimatedProgressBar* bar) { return bar ? TextureWidth(bar->GetBarSprite()) : 0; }
int MarkWidth(const Core::Entity* mark) { return mark ? TextureWidth(mark->GetSprite()) : 0; }

// Without a spa host the bar gets no picture. Should the easing name not be found and yield null,
// the bar glides linearly.
AnimatedProgressBar* MakeBar(const TString& name) {
    SpaHost* host = SpaHost::Get();
    auto* bar = new AnimatedProgressBar(nullptr, host ? host->GetTexture(name) : nullptr,
                                        Core::ProgressBar::kFromLeft,
                                        Core::Tweening::FindEasingFunction("Quadratic::easeOut"));
    bar->SetHotspot(TVec2(0, 0));
    return bar;
}

Core::Entity* MakeMark(const TString& name) {
    auto* mark = new Core::Entity(TSprite::Create(0, TTexture::Get(name)));
    mark->SetVisible(false);
    mark->SetHotspot(TVec2(0, 0));
    return mark;
}

void Place(Core::Entity* entity, int x, int y) {
    if (entity) entity->SetPosition(TVec3(static_cast<float>(x), static_cast<float>(y), 1.0f));
}

}  // namespace

ScoreBar::ScoreBar(const TString& bar1, const TString& mark1, const TString& bar2, const TString& mark2,
                   bool chainSecond, const TString& bar3, const TString& mark3, bool chainThird)
    : Entity(TSprite::Create(0)),
      mParticles(std::make_unique<TLuaParticleSystem>()),
      mChainSecond(chainSecond),
      mChainThird(chainThird) {
    const TString* barNames[3] = {&bar1, &bar2, &bar3};
    const TString* markNames[3] = {&mark1, &mark2, &mark3};
    // The first bar and mark are made even for empty names, which lets SetFirstTarget use its bar
    // without a null check. Later ones stay null unless named.
    for (int k = 0; k < 3; ++k) {
        if (k == 0 || !barNames[k]->IsEmpty()) mBars[k] = MakeBar(*barNames[k]);
        if (k == 0 || !markNames[k]->IsEmpty()) mMarks[k] = MakeMark(*markNames[k]);
    }
    for (AnimatedProgressBar* bar : mBars) AddChild(bar);
    for (Core::Entity* mark : mMarks) AddChild(mark);

    // With bars 100 and 80 wide and marks 20 wide, the first mark sits at x 100, the second bar at
    // 120, its mark at 200 and the third bar at 220.
    const int w1 = BarWidth(mBars[0]), m1 = MarkWidth(mMarks[0]);
    const int w2 = BarWidth(mBars[1]), m2 = MarkWidth(mMarks[1]);
    const int w3 = BarWidth(mBars[2]);
    Place(mBars[0], 0, 0);
    Place(mMarks[0], w1, -4);
    const int x2 = w1 + m1;
    Place(mBars[1], x2, 0);
    // The expert mark of a two-segment bar is the taller picture.
    Place(mMarks[1], x2 + w2, mBars[2] ? -4 : -8);
    const int x3 = w1 + m1 + w2 + m2;
    Place(mBars[2], x3, 0);
    Place(mMarks[2], x3 + w3, -4);
}

// The host was handed a reference to the particle system, so it must let go before the member is
// destroyed after this body.
ScoreBar::~ScoreBar() {
    if (SpaHost* host = SpaHost::Get()) host->RemoveParticles(*mParticles);
}

// Counts segments from 1, unlike AddGoalMarker and CheckMark, which count from 0.
AnimatedProgressBar* ScoreBar::GetBar(int k) const { return k >= 1 && k <= 3 ? mBars[k - 1] : nullptr; }
Core::Entity* ScoreBar::GetMark(int k) const { return k >= 1 && k <= 3 ? mMarks[k - 1] : nullptr; }

// The target must come first: StartAnimation does nothing when the bar already shows its target.
void ScoreBar::SetFirstTarget(float x) {
    mBars[0]->SetTarget(x);
    mBars[0]->StartAnimation();
}

void ScoreBar::SetSecondTarget(float x) {
    if (mBars[1]) mBars[1]->SetTarget(x);
}

void ScoreBar::SetThirdTarget(float x) {
    if (mBars[2]) mBars[2]->SetTarget(x);
}

// Finishing at once also ends a glide in progress. The zero targets keep Update from starting the
// chained bars, and the hidden marks can be earned again.
void ScoreBar::Reset() {
    for (AnimatedProgressBar* bar : mBars) {
        if (!bar) continue;
        bar->SetTarget(0);
        bar->FinishAnimation();
    }
    for (Core::Entity* mark : mMarks)
        if (mark) mark->SetVisible(false);
}

void ScoreBar::AddGoalMarker(int k) {
    const std::shared_ptr<TTexture> texture = TTexture::Get(kGoalMarker);
    auto* marker = new Core::Entity(TSprite::Create(0, texture));
    TVec3 at(0, 0, 1);
    // An index outside 0 to 2, or a segment without a mark, leaves the marker based at the origin.
    // For a mark at (100, -4) and a 20 by 30 picture it lands at (110, -19).
    if (Core::Entity* mark = k >= 0 && k <= 2 ? mMarks[k] : nullptr) at = mark->GetPosition();
    if (texture) {
        at.x += static_cast<float>(texture->GetWidth()) / 2;
        at.y -= static_cast<float>(texture->GetHeight()) / 2;
    }
    marker->SetPosition(at);
    AddChild(marker);
}

void ScoreBar::Update() {
    CheckMark(0, kTargetSound);
    if (mChainSecond && mBars[1]) {
        // Waits for the first bar to come to rest, not to be full. Calling this again after the
        // glide is harmless, since StartAnimation returns when the target is already shown.
        if (mBars[1]->GetTarget() > 0 && !mBars[0]->IsAnimating() && !mBars[1]->IsAnimating())
            mBars[1]->StartAnimation();
        CheckMark(1, mGoalSound);
    }
    if (mChainThird && mBars[2]) {
        // A missing second bar does not hold up the third.
        if (mBars[2]->GetTarget() > 0 && !mBars[0]->IsAnimating() && !(mBars[1] && mBars[1]->IsAnimating()) &&
            !mBars[2]->IsAnimating())
            mBars[2]->StartAnimation();
        CheckMark(2, mGoalSound);
    }
}

void ScoreBar::CheckMark(int k, const TString& sound) {
    AnimatedProgressBar* bar = mBars[k];
    Core::Entity* mark = mMarks[k];
    if (!bar || !mark || mark->IsSpriteVisible()) return;
    // The cast drops the fraction, so 0.99 becomes 0 and a bar must reach 1 to count. A bar still
    // gliding waits until it has settled.
    if (static_cast<int>(bar->GetFraction()) < 1 || bar->IsAnimating()) return;
    // Shown before the host is looked up, so the mark appears even when there is no host for the
    // sound and burst.
    mark->SetVisible(true);
    SpaHost* host = SpaHost::Get();
    if (!host) return;
    host->PlaySound(sound);
    Burst(mark);
}

void ScoreBar::Burst(Core::Entity* mark) {
    SpaHost* host = SpaHost::Get();
    if (!host) return;
    const TVec3 own = GetPosition();
    // Centres the burst on the mark: own x 50, mark x 100 and width 20 give 160. The height is the
    // score bar's own y, without the mark's offset.
    const float x = mark->GetPosition().x + own.x + static_cast<float>(mark->GetWidth()) / 2;
    host->RunParticles(*mParticles, x, own.y, mParticleScript);
}

void ScoreBar::Draw(const TDrawParams& params) {
    // Skipping the whole entity draw hides the bars and marks together with the score bar's own
    // sprite.
    if (IsSpriteVisible()) Entity::Draw(params);
}

}  // namespace QVR::Tovereld2
