/*
 * Shows a tanning customer as pictures inside the bed instead of its own figure. SetCustomer hides
 * the figure, shows a front and a back picture and stores the customer's tanning time as the
 * working time; Update keeps the front picture on the customer's current animation. The timer
 * message, or an early departure through SetCustomer, leads to LeaveBed, which swaps the figure
 * back in. The station's own sprite is only the bottom of the bed: the level picture, glow and
 * pulse all follow the cover, so a change of the cover's texture has to go through RebuildSprite.
 */
#include "game/spa/stations/StationTanningBed.h"

#include <algorithm>

#include "base/DebugLog.h"
#include "game/core/entities/EntityMessage.h"
#include "game/core/entities/TopModalClock.h"
#include "game/core/scripting/ScriptConstructorRegistry.h"
#include "game/core/tweening/Animator.h"
#include "game/spa/level/SpaHost.h"
#include "game/spa/stations/StationConfiguredValues.h"
#include "game/spa/stations/StationKindConfig.h"
#include "game/spa/stations/StationLinks.h"
#include "game/spa/stations/StationStates.h"
#include "game/spa/stations/TanningBedMinigame.h"
#include "graphics/TAnimatedSprite.h"
#include "graphics/TAnimatedTexture.h"
#include "graphics/TSprite.h"
#include "graphics/TTexture.h"

namespace QVR::Tovereld2 {

namespace {

StationKindConfig* Config() { return StationKindConfig::ForTable(StationTanningBed::kConfigTable); }

// Null for a missing entity and also for a sprite that is not animated, so callers test the
// result.
std::shared_ptr<TAnimatedSprite> AnimatedOf(const Core::Entity* entity) {
    return entity ? std::dynamic_pointer_cast<TAnimatedSprite>(entity->GetSprite()) : nullptr;
}

// A hidden entity with an animated sprite on the screen's clock.
Core::Entity* NewLyingPicture(float y) {
    std::shared_ptr<TAnimatedSprite> sprite = TAnimatedSprite::Create(0);
    sprite->SetClock(Core::GetTopModalClock());
    auto* entity = new Core::Entity(sprite);
    entity->SetPosition(TVec3(0, y, 1));
    entity->SetVisible(false);
    return entity;
}

}  // namespace

StationTanningBed::StationTanningBed(StationHost* host) : Station(host), mPulseSprite(TSprite::Create(-1)) {
    const std::shared_ptr<TTexture> bottom = TTexture::Get(kBottomPicture);
    GetSprite()->SetTexture(bottom);
    // A missing bottom picture gives sizes of 0 and leaves the hotspot alone; the cover and the
    // lying pictures then sit around the station's origin.
    const float w = bottom ? static_cast<float>(bottom->GetWidth()) : 0.0f;
    const float h = bottom ? static_cast<float>(bottom->GetHeight()) : 0.0f;
    if (bottom) SetHotspot(TVec2(static_cast<float>(bottom->GetWidth() / 2), h));

    std::shared_ptr<TSprite> cover = TSprite::Create(1);
    BuildSpriteName(cover, TString());
    mCover = new Core::Entity(cover);
    // The hotspot is on the bottom edge and negative y goes up. For a bottom picture 200 pixels
    // high the cover and the back picture sit at y = -100 and the front picture at -100 - 38 =
    // -138.
    mCover->SetPosition(TVec3(0, -h / 2, 1));
    AddChild(mCover);

    mTanningCustomer = NewLyingPicture(-h / 2 - kCustomerLift);
    InsertChild(mTanningCustomer, 1);
    mTanningCustomerBack = NewLyingPicture(-h / 2);
    InsertChild(mTanningCustomerBack, 0);

    GetStateMachine().ChangeState(StateStationIdle::Instance());
    PlayPulse(mPulseSprite);
    // The pulse uses the glow made from the cover's texture, so it can be fetched only after the
    // cover has been created and named.
    if (const std::shared_ptr<TTexture> glow = FetchCoverGlow()) mPulseSprite->SetTexture(glow);
    mShadow = AddShadowSprite(*this, TVec2(0.05f * w, -0.45f * h));
}

StationTanningBed::~StationTanningBed() = default;

// ---- configuration

uint16_t StationTanningBed::GetBaseWorkingTime() { return Config()->GetBaseWorkingTime(); }
int32_t StationTanningBed::GetBasePatienceIncrement() { return Config()->GetBasePatienceIncrement(); }
uint16_t StationTanningBed::GetBaseGreenPoints() { return Config()->GetBaseGreenPoints(); }
float StationTanningBed::GetBasePatienceUpkeepIncrement() { return Config()->GetBasePatienceUpkeepIncrement(); }
const StationUpgradeRecord* StationTanningBed::GetUpgradeRecord(uint32_t index) {
    return Config()->GetUpgradeRecord(index);
}
TVec3 StationTanningBed::GetWorkingOverlayDisp() { return Config()->GetWorkingOverlayDisp(); }
TVec3 StationTanningBed::GetGreenPointsDisp() { return Config()->GetGreenPointsDisp(); }

// ---- frame and messages

void StationTanningBed::Update() {
    Station::Update();
    if (StationCustomer* customer = GetCustomer()) {
        // Rebuilding starts the animation anew, so it is done only when the name differs from the
        // one last played, not each frame.
        if (customer->GetTanningAnimationName() != mTanningAnimation) RebuildTanningCustomer(customer);
        return;
    }
    // Reached only without a customer; both pictures are stopped, not just the one that follows
    // the animation name.
    for (Core::Entity* picture : {mTanningCustomer, mTanningCustomerBack})
        if (std::shared_ptr<TAnimatedSprite> sprite = AnimatedOf(picture)) sprite->StopAnimation();
}

bool StationTanningBed::HandleMessage(const Core::EntityMessage& message) {
    // Both messages are handled before the base class passes them on. At the end of the timer the
    // customer is therefore already waiting and out of the bed when the station's state reacts.
    if (message.message == kMsgWorkerArrived) {
        if (Core::Tweening::Animator* pulse = GetPulseAnimator()) pulse->Reset();
        // Hidden separately, because there may be no animator to reset.
        mPulseSprite->SetVisible(false);
    } else if (message.message == kMsgTimerFinished) {
        if (StationCustomer* customer = GetCustomer()) {
            customer->StartWaiting();
            LeaveBed(customer, true);
        }
    }
    return Station::HandleMessage(message);
}

// While the pulse plays nothing can be dropped here, whatever the base class would answer.
bool StationTanningBed::AcceptsDragged() { return !IsPulsePlaying() && Station::AcceptsDragged(); }

// The press is passed on in two cases: an empty bed without a worker, where the result is still
// false, and a customer that is not waiting with no worker set, where OnMousePress decides the
// result. A worker already set, even one still on its way, blocks both.
bool StationTanningBed::OnMouseDownOwn(const TPoint& point) {
    if (!IsPressHit(point)) return false;
    StationCustomer* customer = GetCustomer();
    if (!customer) {
        if (!GetWorker()) OnMousePress(point);
        return false;
    }
    if (!customer->IsWaiting() && !GetWorker()) return OnMousePress(point);
    return false;
}

// ---- the customer in the bed

void StationTanningBed::SetCustomer(StationCustomer* customer, bool ready) {
    // Read before the base call replaces it. The visibility test further down matters after a
    // normal end: the timer has already hidden the pictures, so removing the customer then does
    // not run LeaveBed a second time.
    StationCustomer* previous = GetCustomer();
    Station::SetCustomer(customer, ready);
    // A customer that leaves the bed before its end gets up again.
    if (previous && (previous != customer || !ready) && mTanningCustomer->IsSpriteVisible()) LeaveBed(previous, false);
    // Only a customer that has arrived lies down; one on its way (reserved)
    // still walks.
    if (!customer || !ready) return;
    customer->HideFigure();
    // Called directly and not left to Update, which compares only animation names: a new customer
    // with the same animation but another texture would otherwise keep the previous one's picture.
    RebuildTanningCustomer(customer);
    if (std::shared_ptr<TAnimatedSprite> back = AnimatedOf(mTanningCustomerBack)) {
        // The back picture borrows the texture of the customer's own body. If that sprite is
        // missing or not animated, the texture is cleared, so nothing remains from the customer
        // before.
        const std::shared_ptr<TAnimatedSprite> body = std::dynamic_pointer_cast<TAnimatedSprite>(customer->GetBodySprite());
        back->SetTexture(body ? body->GetAnimatedTexture() : nullptr);
        back->Play("Jacuzzi");
    }
    mTanningCustomer->SetVisible(true);
    mTanningCustomerBack->SetVisible(true);
    // The kind's time, shared by every bed, in its 16-bit field.
    const int ms = customer->GetTanningTime();
    // Clamped before the cast, which would wrap: 70000 would become 4464, but is kept as 65535. A
    // negative time becomes 0.
    const int kept = std::clamp(ms, 0, 65535);
    if (kept != ms) DebugLog("[QVR]: StationTanningBed: a tanning time of %d ms is kept as %d ms", ms, kept);
    Config()->SetBaseWorkingTime(static_cast<uint16_t>(kept));
}

void StationTanningBed::RebuildTanningCustomer(StationCustomer* customer) {
    // Stored even if the sprite turns out to be missing, so Update sees a matching name and does
    // not try again every frame.
    mTanningAnimation = customer->GetTanningAnimationName();
    std::shared_ptr<TAnimatedSprite> sprite = AnimatedOf(mTanningCustomer);
    if (!sprite) return;
    const TString name = customer->GetTanningTextureName();
    // An empty name clears the texture instead of asking for a picture without a name.
    sprite->SetTexture(name.IsEmpty() ? nullptr : TAnimatedTexture::Get(name));
    sprite->Play(mTanningAnimation);
}

// Leaves the customer's figure untouched; a customer that should be seen again has to go through
// LeaveBed.
void StationTanningBed::HideBedPictures() {
    mTanningCustomer->SetVisible(false);
    mTanningCustomerBack->SetVisible(false);
}

// The pictures go before the figure returns, so the customer is not shown twice. The robe is for
// the end of the timer only; one that leaves early passes false and just gets its figure back.
void StationTanningBed::LeaveBed(StationCustomer* customer, bool robed) {
    HideBedPictures();
    customer->ShowFigure();
    if (robed) customer->PlayRobedStatic();
}

// The extra test on waiting shuts out a customer whose tanning is over, since HandleMessage makes
// it wait at that point.
bool StationTanningBed::IsReadyForItem() {
    StationCustomer* customer = GetCustomer();
    return GetWorker() && IsWorkerReady() && customer && GetStateMachine().IsInState(*StateStationIdle::Instance()) &&
           !customer->IsWaiting();
}

void StationTanningBed::Reset() {
    Station::Reset();
    // Hides the pictures without a customer at hand, so no figure is shown from here.
    HideBedPictures();
}

// ---- pictures

std::shared_ptr<TTexture> StationTanningBed::GetOverlayTexture() const {
    // Despite the name this is the cover's texture, not that of the sprite from GetOverlaySprite
    // which ShowOverlay fills.
    const std::shared_ptr<TSprite> cover = mCover ? mCover->GetSprite() : nullptr;
    return cover ? cover->GetTexture() : nullptr;
}

std::shared_ptr<TTexture> StationTanningBed::FetchCoverGlow() const {
    const std::shared_ptr<TTexture> texture = GetOverlayTexture();
    StationHost* host = GetHost();
    // The glow is made from the cover's texture by the host, so without either there is none;
    // callers then keep the texture they have.
    if (!texture || !host) return nullptr;
    return host->GetGlowTexture(texture, 6, TVec4(1, 1, 1, 1), 6.0f, 1);
}

void StationTanningBed::ShowCoverGlow(bool visible) {
    const std::shared_ptr<TSprite> glow = GetGlowSprite();
    const std::shared_ptr<TSprite> cover = mCover ? mCover->GetSprite() : nullptr;
    if (!glow || !cover) return;
    if (const std::shared_ptr<TTexture> texture = FetchCoverGlow()) {
        // The glow is anchored again only when its texture changes, as after a new level picture.
        if (glow->GetTexture() != texture) {
            glow->SetTexture(texture);
            AnchorGlow(*glow);
        }
        if (glow->GetParent() != cover.get()) {
            // The glow is moved from its former parent to the cover once; later calls find it
            // there and skip this. The local shared pointer keeps it alive between removal and
            // adding.
            if (TSprite* parent = glow->GetParent()) parent->RemoveChild(glow.get());
            cover->AddChild(glow);
        }
    }
    // A glow that never got a texture stays hidden even when asked to show.
    glow->SetVisible(visible && glow->GetTexture());
}

void StationTanningBed::RebuildSprite() {
    // Called from the base constructor's states too, before the cover exists.
    if (!mCover) return;
    std::shared_ptr<TSprite> cover = mCover->GetSprite();
    BuildSpriteName(cover, TString());
    // Does more than hide: it also fetches the glow for the cover's new texture and anchors it,
    // which is why it runs after BuildSpriteName and before the pulse is placed like the glow. A
    // highlight that was on ends here.
    ShowCoverGlow(false);
    PlaceLikeGlow(*mPulseSprite);
    if (const std::shared_ptr<TTexture> texture = FetchCoverGlow()) mPulseSprite->SetTexture(texture);
}

void StationTanningBed::HighlightOn() { ShowCoverGlow(true); }

void StationTanningBed::ShowOverlay(const TString& animation, const TString& overlay) {
    const std::shared_ptr<TAnimatedSprite> sprite = GetOverlaySprite();
    const std::shared_ptr<TAnimatedTexture> texture = TAnimatedTexture::Get(AssetPath(overlay));
    // Tested before the sprite is detached, so a missing texture leaves the current overlay as it
    // was.
    if (!sprite || !texture) return;
    if (TSprite* parent = sprite->GetParent()) parent->RemoveChild(sprite.get());
    sprite->Die();
    sprite->SetTexture(texture);
    sprite->SetClock(Core::GetTopModalClock());
    const std::shared_ptr<TTexture> cover = GetOverlayTexture();
    const TVec3 disp = GetWorkingOverlayDisp();
    const float w = cover ? static_cast<float>(cover->GetWidth()) : 0.0f;
    const float h = cover ? static_cast<float>(cover->GetHeight()) : 0.0f;
    // The displacement is a fraction of the cover's size: (0.5, -0.25) on a cover of 200 by 120
    // pixels gives (100, -30). Without a cover texture it is (0, 0).
    sprite->params.SetPosition(TVec2(disp.x * w, disp.y * h));
    // Attached to the lying customer's sprite, so the position above counts from that picture and
    // not from the station.
    if (const std::shared_ptr<TSprite> lying = mTanningCustomer->GetSprite()) lying->AddChild(sprite);
    sprite->SetVisible(true);
    sprite->Play(animation);
}

// ---- the game and the script

StationMinigameActivity* StationTanningBed::CreateMinigame(Customer* customer, Station* station) {
    // A new game for each call; the station keeps no pointer to it.
    return new TanningBedMinigame(customer, station);
}

StationMinigameActivity* StationTanningBed::CreateMinigameFor(Customer* customer) {
    return CreateMinigame(customer, this);
}

void StationTanningBed::CreateFromScript(TLuaTable* description) {
    SpaHost* spa = SpaHost::Get();
    StationHost* host = spa ? spa->GetStationHost() : nullptr;
    // Without a running level the script call only leaves a log line.
    if (!host) {
        DebugLog("StationTanningBed: no spa level running, nothing made");
        return;
    }
    auto* station = new StationTanningBed(host);
    // The cover and both lying pictures exist by now, so a description that leads to RebuildSprite
    // finds the cover in place.
    station->ReadDescription(description);
}

namespace {
// Ties the script name to CreateFromScript when this static object is constructed, so no other
// code here has to call it.
const Core::ScriptConstructorRegistration kRegistration("StationTanningBed", &StationTanningBed::CreateFromScript);
}  // namespace

}  // namespace QVR::Tovereld2
