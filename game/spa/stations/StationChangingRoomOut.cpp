/*
 * Hangs a door sprite on the station's own picture outside work and on the customer's body sprite
 * while work runs. GetSpriteVariant hands mDoorVariant to the base class, so the variant is set
 * before the sprite rebuild that should show it. A rebuild also renames and anchors the door, but
 * leaves it under its present parent.
 */
#include "game/spa/stations/StationChangingRoomOut.h"

#include "game/spa/stations/StationLinks.h"
#include "game/spa/stations/StationStates.h"
#include "graphics/TAnimatedSprite.h"
#include "graphics/TSprite.h"
#include "graphics/TTexture.h"

namespace QVR::Tovereld2 {

namespace {

void AnchorDoor(TSprite& door) {
    door.params.flags |= TDrawParams::kRegistration;
    if (const std::shared_ptr<TTexture> texture = door.GetTexture())
        door.params.offset = TVec2(static_cast<float>(texture->GetWidth()) / 2, static_cast<float>(texture->GetHeight()));
}

// A null parent leaves the door where it hangs. Otherwise the old parent lets go first, so two
// sprites don't hold it at once.
void MoveDoorTo(const std::shared_ptr<TSprite>& door, const std::shared_ptr<TSprite>& parent) {
    if (!parent) return;
    if (TSprite* old = door->GetParent()) old->RemoveChild(door.get());
    parent->AddChild(door);
}

}  // namespace

StationChangingRoomOut::StationChangingRoomOut(StationHost* host) : Station(host), mDoor(TSprite::Create(0)) {
    GetStateMachine().ChangeState(StateStationIdle::Instance());
    SetFootHotspot(*this);
    AnchorDoor(*mDoor);
    MoveDoorTo(mDoor, GetSprite());
}

void StationChangingRoomOut::OnIdle() {
    mDoorVariant = "open";
    Station::OnIdle();
}

void StationChangingRoomOut::RebuildSprite() {
    Station::RebuildSprite();
    BuildSpriteName(mDoor, "door");
    // The new picture may differ in size, so the foot anchor is worked out again.
    AnchorDoor(*mDoor);
    mDoor->SetVisible(true);
}

void StationChangingRoomOut::ShowWorkingOverlay() {
    mDoorVariant = "closed";
    RebuildSprite();
    if (StationCustomer* customer = GetCustomer()) MoveDoorTo(mDoor, customer->GetBodySprite());
}

void StationChangingRoomOut::StopWork() {
    Station::StopWork();
    MoveDoorTo(mDoor, GetSprite());
    mDoorVariant = "open";
    RebuildSprite();
}

void StationChangingRoomOut::OnCustomerArrived() {
    if (GetHost() && GetHost()->IsTutorialRunning()) ReportTutorialEvent(31);
}

}  // namespace QVR::Tovereld2
