/*
 * Runs the room where arriving customers change, built around a stock of robes and a door sprite
 * that moves between parents. Each finished visit takes one robe, and at zero NeedsSetupAfterWork
 * and AcceptsVeza turn true, so the room can call the janitor and be pressed to send him.
 * StopSetup fills the stock again. While a customer changes, the door hangs on her body sprite;
 * StopWork and Reset bring it back to the station's sprite. The robe count also picks the room's
 * picture through the "robes_" suffix.
 */
#include "game/spa/stations/StationChangingRoomIn.h"

#include <algorithm>

#include "game/core/tweening/Animator.h"
#include "game/spa/stations/StationLinks.h"
#include "game/spa/stations/StationStates.h"
#include "graphics/TAnimatedSprite.h"
#include "graphics/TSprite.h"
#include "graphics/TTexture.h"

namespace QVR::Tovereld2 {

namespace {

// The door hangs from its foot, drawn over whatever it is attached to.
void AnchorDoor(TSprite& door) {
    // The offset is the middle of the lower edge: a texture 120 wide and 200 high gives (60, 200).
    // It depends on the texture's size, so it has to be set again whenever the door's picture
    // changes.
    door.params.flags |= TDrawParams::kRegistration;
    if (const std::shared_ptr<TTexture> texture = door.GetTexture())
        door.params.offset = TVec2(static_cast<float>(texture->GetWidth()) / 2, static_cast<float>(texture->GetHeight()));
}

// The door leaves its old parent before joining the new one, so it never hangs on two sprites.
// With no new parent it stays where it is.
void MoveDoorTo(const std::shared_ptr<TSprite>& door, const std::shared_ptr<TSprite>& parent) {
    if (!parent) return;
    if (TSprite* old = door->GetParent()) old->RemoveChild(door.get());
    parent->AddChild(door);
}

}  // namespace

StationChangingRoomIn::StationChangingRoomIn(StationHost* host)
    : Station(host), mDoor(TSprite::Create(0)), mAttention(TSprite::Create(-1)) {
    mAttention->SetVisible(false);
    RefillRobes();
    GetStateMachine().ChangeState(StateStationIdle::Instance());
    SetFootHotspot(*this);
    AnchorDoor(*mDoor);
    MoveDoorTo(mDoor, GetSprite());
    AttachGlow();
}

void StationChangingRoomIn::RefillRobes() {
    // A capacity below 0 would show "robes_-1" and never restock.
    mRobes = std::max(0, GetCapacity());
}

bool StationChangingRoomIn::AcceptsDragged() {
    if (IsPulsePlaying()) return false;
    return Station::AcceptsDragged();
}

bool StationChangingRoomIn::OnMouseDownOwn(const TPoint& point) {
    if (GetWorker() || !AcceptsVeza()) return false;
    if (!IsPressHit(point)) return false;
    OnCalled();
    // Clears the worker before the janitor is booked as not yet ready. Without a janitor the press
    // still counts as handled, but the pulse goes on.
    SetWorker(nullptr, false);
    StationHost* host = GetHost();
    // Robes are the janitor's work, never the heroine's.
    if (StationWorker* janitor = host ? host->GetJanitor() : nullptr) {
        Send(janitor->GetEntity(), kMsgGoToStation);
        SetWorker(janitor, false);
        StopPulse();
        mAttention->SetVisible(false);
    }
    if (host && host->IsTutorialRunning()) ReportTutorialEvent(28);
    return true;
}

bool StationChangingRoomIn::SetUpgradeState(int state) {
    Station::SetUpgradeState(state);
    RefillRobes();
    // The base rebuilt the picture without its robes; the room shows them at
    // once, not only from its next customer on.
    SetSpriteStateSuffix(TString::Format("%s%i", "robes_", mRobes));
    RebuildSprite();
    return true;
}

void StationChangingRoomIn::StopWork() {
    Station::StopWork();
    // Taking the last robe, 1 to 0, makes NeedsSetupAfterWork true. The floor at 0 covers robes
    // already thrown away during the visit.
    mRobes = std::max(0, mRobes - 1);
    MoveDoorTo(mDoor, GetSprite());
    OnIdle();
}

void StationChangingRoomIn::StopSetup() {
    Station::StopSetup();
    RefillRobes();
    ReportTutorialEvent(35);
}

void StationChangingRoomIn::ThrowRobesAway() {
    mRobes = 0;
    OnIdle();
}

void StationChangingRoomIn::OnIdle() {
    // With three robes left the suffix is "robes_3". Suffix and door variant are set before
    // RebuildSprite, which builds the pictures from them.
    SetSpriteStateSuffix(TString::Format("%s%i", "robes_", mRobes));
    mDoorVariant = "open";
    RebuildSprite();
    mDoor->SetVisible(true);
}

void StationChangingRoomIn::OnWaitingSetup() {
    SetSpriteStateSuffix("robes_0");
    RebuildSprite();
    // An empty room calls for attention only if some customer wants it.
    if (StationHost* host = GetHost())
        for (StationCustomer* customer : host->GetCustomers())
            if (customer && customer->GetWishedKind() == kChangingRoomIn) PlayNeedsSetupEffect();
}

void StationChangingRoomIn::PlayNeedsSetupEffect() {
    // Does nothing once a worker is assigned or outside the waiting-for-setup state, so callers
    // need not check first. The janitor is sent 11 whether or not PlayPulse reports success.
    if (GetWorker() || !GetStateMachine().IsInState(*StateStationWaitingSetup::Instance())) return;
    if (PlayPulse(mAttention))
        if (Core::Tweening::Animator* pulse = GetPulseAnimator()) pulse->SetRepeatCount(-1);
    StationHost* host = GetHost();
    if (StationWorker* janitor = host ? host->GetJanitor() : nullptr) Send(janitor->GetEntity(), 11);
}

void StationChangingRoomIn::ShowWorkingOverlay() {
    Station::ShowWorkingOverlay();
    mDoorVariant = "closed";
    // The closed picture is built and anchored first, then the door moves to the customer. With no
    // customer it closes on the station itself.
    RebuildSprite();
    // The closed door hides the customer.
    if (StationCustomer* customer = GetCustomer()) MoveDoorTo(mDoor, customer->GetBodySprite());
}

void StationChangingRoomIn::OnCustomerArrived() { ReportTutorialEvent(3); }

void StationChangingRoomIn::Reset() {
    RefillRobes();
    StationHost* host = GetHost();
    int level = -1;
    int sublevel = -1;
    // The first sublevel's tutorial shows the restocking at once.
    if (host && host->IsTutorialRunning() && host->GetActivityInfo(&level, &sublevel) && level == 0 && sublevel == 0)
        mRobes = 1;
    MoveDoorTo(mDoor, GetSprite());
    Station::Reset();
}

void StationChangingRoomIn::RebuildSprite() {
    Station::RebuildSprite();
    if (const std::shared_ptr<TSprite> glow = GetGlowSprite()) {
        if (glow->GetTexture()) mAttention->SetTexture(glow->GetTexture());
        PlaceLikeGlow(*mAttention);
    }
    // The door is a separate sprite, so the base rebuild is followed by building its own picture.
    // Anchoring comes after that, as the open and closed textures may differ in size.
    BuildSpriteName(mDoor, "door");
    AnchorDoor(*mDoor);
    mDoor->SetVisible(true);
}

}  // namespace QVR::Tovereld2
