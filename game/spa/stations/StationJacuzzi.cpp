/*
 * Drives a bath that has to be filled before use. The state machine's waiting-setup state stands
 * for empty and its idle state for filled, and the hooks for the two swap the sprite suffix to
 * match. A press in the waiting state sends for the janitor, while a pulsing copy of the glow
 * shows the need until then. A poured bottle is held as the station's bottle item and leaves
 * through ReleaseBottle, used up after a bath or put back on a reset. Base numbers come from the
 * kind's shared StationKindConfig, not from the object.
 */
#include "game/spa/stations/StationJacuzzi.h"

#include "base/DebugLog.h"
#include "fs/TFile.h"
#include "game/core/scripting/ScriptConstructorRegistry.h"
#include "game/core/tweening/Animator.h"
#include "game/spa/level/SpaHost.h"
#include "game/spa/stations/JacuzziBottle.h"
#include "game/spa/stations/StationKindConfig.h"
#include "game/spa/stations/StationLinks.h"
#include "game/spa/stations/StationStates.h"
#include "graphics/TAnimatedSprite.h"
#include "graphics/TLuaParticleSystem.h"
#include "graphics/TSprite.h"
#include "graphics/TTexture.h"
#include "gui/TWindow.h"
#include "script/TScript.h"
#include "sound/TSound.h"

namespace QVR::Tovereld2 {

namespace {

// ForTable answers null for a name it does not list. This name is listed, so the getters below use
// the result unchecked; a changed kConfigTable needs the same change in that table.
StationKindConfig* Config() { return StationKindConfig::ForTable(StationJacuzzi::kConfigTable); }

// Indexed by the bottle's type, so the order must follow the numbering of the types. If kTypes
// grew without a new name here, the extra entries would be null pointers.
const char* const kBottleParticles[JacuzziBottle::kTypes] = {
    "bubbles_particles.lua",
    "rose_particles.lua",
    "salt_particles.lua",
};

}  // namespace

StationJacuzzi::StationJacuzzi(StationHost* host)
    : Station(host), mAttention(TSprite::Create(-1)), mBottleParticles(std::make_unique<TLuaParticleSystem>()) {
    mAttention->SetVisible(false);
    GetStateMachine().ChangeState(StateStationWaitingSetup::Instance());
    // The hotspot is the bottom centre: a picture of 100 by 80 gets (50, 80). RebuildSprite
    // repeats this, as another picture may have another size.
    if (const std::shared_ptr<TTexture> texture = GetSprite()->GetTexture())
        SetHotspot(TVec2(static_cast<float>(texture->GetWidth() / 2), static_cast<float>(texture->GetHeight())));
    SetWorkBarOffset(TVec3(-10, -15, 0));
    AttachGlow();
    // Without a host the sound stays empty, and PlayPourSound then does nothing.
    if (host) mPourSound = host->GetSound(kPourSound);
}

StationJacuzzi::~StationJacuzzi() {
    // The host works with a bare pointer to the system, and the member is destroyed right after
    // this body, so it must be detached here.
    if (StationHost* host = GetHost()) host->DetachParticles(mBottleParticles.get());
}

uint16_t StationJacuzzi::GetBaseWorkingTime() { return Config()->GetBaseWorkingTime(); }
uint16_t StationJacuzzi::GetBaseSetupTime() { return Config()->GetBaseSetupTime(); }
float StationJacuzzi::GetBasePrice() { return Config()->GetBasePrice(); }
int32_t StationJacuzzi::GetBasePatienceIncrement() { return Config()->GetBasePatienceIncrement(); }
uint16_t StationJacuzzi::GetBaseGreenPoints() { return Config()->GetBaseGreenPoints(); }
const StationUpgradeRecord* StationJacuzzi::GetUpgradeRecord(uint32_t index) {
    return Config()->GetUpgradeRecord(index);
}
TVec3 StationJacuzzi::GetWorkingOverlayDisp() { return Config()->GetWorkingOverlayDisp(); }
TVec3 StationJacuzzi::GetGreenPointsDisp() { return Config()->GetGreenPointsDisp(); }

// Depends on the bottle still being held: once OnPostWork has released it, the answer is 0.
int32_t StationJacuzzi::GetPatienceIncrement() { return GetBottleItem() ? 1 : 0; }

void StationJacuzzi::HideOverlay() {
    if (const std::shared_ptr<TAnimatedSprite> overlay = GetOverlaySprite()) overlay->SetVisible(false);
}

// Goes straight to the Entity version, not to Station's, and ignores its result. The suffix is set
// before the rebuild so that the new picture takes it up.
bool StationJacuzzi::SetUpgradeState(int state) {
    Entity::SetUpgradeState(state);
    SetSpriteStateSuffix(kEmptySuffix);
    RebuildSprite();
    HideOverlay();
    return true;
}

bool StationJacuzzi::AcceptsDragged() { return !IsPulsePlaying() && Station::AcceptsDragged(); }

// OnMouseDownOwn asks this before it calls the janitor, so a press is refused while he is already
// the worker.
bool StationJacuzzi::AcceptsVeza() {
    return GetStateMachine().IsInState(*StateStationWaitingSetup::Instance()) && !GetWorker() && !GetCustomer();
}

bool StationJacuzzi::IsReadyForItem() {
    return GetStateMachine().IsInState(*StateStationIdle::Instance()) && !GetBottleItem();
}

bool StationJacuzzi::OnMouseDownOwn(const TPoint& point) {
    if (GetWorker() || !AcceptsVeza()) return false;
    if (!IsPressHit(point)) return false;
    OnCalled();
    SetWorker(nullptr, false);
    StationWorker* janitor = GetHost() ? GetHost()->GetJanitor() : nullptr;
    // Without a janitor nobody refills it; the pulse goes on.
    if (!janitor) return true;
    // The janitor becomes the worker as soon as he is sent for. From then on AcceptsVeza and
    // PlayNeedsSetupEffect both refuse, so he is not sent twice and the pulse does not start
    // again.
    Send(janitor->GetEntity(), kMsgGoToStation);
    SetWorker(janitor, false);
    // The pulse repeats without end, so it has to be stopped here and its sprite hidden.
    if (Core::Tweening::Animator* pulse = GetPulseAnimator()) pulse->Reset();
    mAttention->SetVisible(false);
    return true;
}

void StationJacuzzi::OnItemApplied() {
    JacuzziBottle* bottle = GetBottleItem();
    StationHost* host = GetHost();
    if (!bottle || !host) return;
    const int type = bottle->GetType();
    // The type is checked before it indexes the file names. A failed check costs only the
    // particles; the bottle stays applied.
    if (type < 0 || type >= JacuzziBottle::kTypes) return;
    const TString file = AssetPath(kBottleParticles[type]);
    if (!TFile::Exists(file)) return;
    const TVec3 p = GetPosition();
    host->RunWindowParticles(*mBottleParticles, p.x, p.y, file);
    // Tells ReleaseBottle that there is a running script to stop.
    mBottleParticlesRunning = true;
}

void StationJacuzzi::PlayParticles(const TString& name, const TVec3& displacement) {
    Station::PlayParticles(name, TVec3(displacement.x, displacement.y + 0.1f, displacement.z));
}

// The "empty" suffix must go before the rebuild, or the filled bath would keep its empty picture.
void StationJacuzzi::OnIdle() {
    SetSpriteStateSuffix(TString());
    RebuildSprite();
    HideOverlay();
}

void StationJacuzzi::ShowWorkingOverlay() {
    Station::ShowWorkingOverlay();
    // The overlay plays on the jacuzzi, not on the bathing customer.
    if (const std::shared_ptr<TAnimatedSprite> overlay = GetOverlaySprite()) {
        // The local shared pointer keeps the overlay alive between leaving one parent and joining
        // the other.
        if (TSprite* parent = overlay->GetParent()) parent->RemoveChild(overlay.get());
        GetSprite()->AddChild(overlay);
    }
}

void StationJacuzzi::OnPostWork() {
    // The base step runs while the bottle is still held, so GetPatienceIncrement can still answer
    // 1 during it.
    Station::OnPostWork();
    ReleaseBottle(true);
}

void StationJacuzzi::OnWaitingSetup() {
    SetSpriteStateSuffix(kEmptySuffix);
    RebuildSprite();
    HideOverlay();
    // Comes after the rebuild, which refreshes the picture that the pulse uses.
    PromptWaitingCustomers();
}

void StationJacuzzi::Reset() {
    Station::Reset();
    ReleaseBottle(false);
    SetCustomer(nullptr, false);
    // PlayNeedsSetupEffect does nothing while a worker is set, so he is cleared before the state
    // changes.
    SetWorker(nullptr, false);
    SetTreatmentItem(nullptr);
    GetStateMachine().ChangeState(StateStationWaitingSetup::Instance());
}

void StationJacuzzi::RebuildSprite() {
    Station::RebuildSprite();
    // Anchored at the foot of the picture of the level.
    if (const std::shared_ptr<TTexture> texture = GetSprite()->GetTexture())
        SetHotspot(TVec2(static_cast<float>(texture->GetWidth() / 2), static_cast<float>(texture->GetHeight())));
    if (!mAttention) return;
    // The pulse sprite borrows the glow's texture and place, so it is refreshed with every
    // rebuild; without a glow it keeps what it had.
    if (const std::shared_ptr<TSprite> glow = GetGlowSprite()) {
        mAttention->SetTexture(glow->GetTexture());
        PlaceLikeGlow(*mAttention);
    }
}

void StationJacuzzi::PlayPourSound() {
    if (mPourSound) mPourSound->Play(false);
}

void StationJacuzzi::PlayNeedsSetupEffect() {
    if (GetWorker() || !GetStateMachine().IsInState(*StateStationWaitingSetup::Instance())) return;
    // The pulse runs until the janitor is called.
    if (PlayPulse(mAttention)) {
        Core::Tweening::Animator* pulse = GetPulseAnimator();
        pulse->SetRepeatCount(0);
        pulse->Play();
    }
    // The message goes out whether or not a pulse was started.
    if (StationWorker* janitor = GetHost() ? GetHost()->GetJanitor() : nullptr)
        Send(janitor->GetEntity(), kMsgAdvice);
}

void StationJacuzzi::PromptWaitingCustomers() {
    StationHost* host = GetHost();
    if (!host) return;
    for (StationCustomer* customer : host->GetCustomers()) {
        // Runs once for each matching customer: two who want a jacuzzi mean two messages to the
        // janitor.
        if (customer && customer->GetWishedKind() == kJacuzzi) PlayNeedsSetupEffect();
    }
}

void StationJacuzzi::ReleaseBottle(bool consumed) {
    JacuzziBottle* bottle = GetBottleItem();
    if (!bottle) return;
    if (mBottleParticlesRunning) {
        // The running script is told to stop through its globals; the particle system itself stays
        // for the next bottle.
        if (TScript* script = mBottleParticles->GetScript()) {
            script->DoLuaString("gActive = false");
            script->DoLuaString("continueWave = false");
        }
        mBottleParticlesRunning = false;
    }
    // The station lets go of the bottle before handing it on, so it holds no pointer to it
    // whatever happens to it next.
    SetBottleItem(nullptr);
    if (consumed) JacuzziBottle::Consume(bottle);
    else JacuzziBottle::ReturnToShelf(bottle);
}

void StationJacuzzi::CreateFromScript(TLuaTable* description) {
    SpaHost* spa = SpaHost::Get();
    StationHost* host = spa ? spa->GetStationHost() : nullptr;
    if (!host) {
        DebugLog("StationJacuzzi: no spa level running, nothing made");
        return;
    }
    auto* jacuzzi = new StationJacuzzi(host);
    // Read after construction, when virtual calls already reach the jacuzzi's own overrides.
    jacuzzi->ReadDescription(description);
}

namespace {
// Constructing this constant does the registration; nothing refers to it by name.
const Core::ScriptConstructorRegistration kRegistration("StationJacuzzi", &StationJacuzzi::CreateFromScript);
}  // namespace

}  // namespace QVR::Tovereld2
