#include "game/core/entities/DraggableEntity.h"

#include "game/core/entities/TransformMath.h"
#include "gui/TWindow.h"

namespace QVR::Core {

namespace {
DraggableEntity* gDragged = nullptr;
// The entity whose OnDrop runs: a drag begun inside it does not drop it a
// second time (which would begin the drag again, without end).
DraggableEntity* gDropping = nullptr;
}  // namespace

void DraggableEntity::Drop(DraggableEntity* entity, const TPoint& point) {
    DraggableEntity* outer = gDropping;
    gDropping = entity;
    entity->OnDrop(point);
    gDropping = outer;
}

DraggableEntity::DraggableEntity(std::shared_ptr<TSprite> sprite) : MovableEntity(std::move(sprite), 4.0f) {}

DraggableEntity::~DraggableEntity() {
    if (gDragged == this) gDragged = nullptr;
}

DraggableEntity* DraggableEntity::GetDragged() { return gDragged; }

void DraggableEntity::ClearDragged() { gDragged = nullptr; }

void DraggableEntity::CancelDrag() {
    DraggableEntity* entity = gDragged;
    if (!entity || entity == gDropping) return;
    // As EndDrag: the hook runs while the entity still is the dragged one.
    if (entity->mDraggable) {
        DraggableEntity* outer = gDropping;
        gDropping = entity;
        entity->OnDragCancel(TPoint{entity->mPickupX, entity->mPickupY});
        gDropping = outer;
    }
    if (gDragged == entity) gDragged = nullptr;
}

void DraggableEntity::OnDragCancel(const TPoint& pickupPoint) {
    ReturnToPickupPosition();
    OnDrop(pickupPoint);
}

TVec3 DraggableEntity::PointerInParent() const {
    if (!GetParent()) return mMousePosition;
    // A parent scaled to zero has no inverse: the identity keeps the pointer.
    TMat3 inverse;
    InverseAffine2D(inverse, GetParentWorldTransform().matrix);
    return inverse.TransformVector(mMousePosition);
}

void DraggableEntity::BeginDrag(const TPoint& point) {
    if (gDragged && gDragged != gDropping && gDragged->mDraggable) Drop(gDragged, point);
    gDragged = this;
    mMousePosition.x = static_cast<float>(point.x);
    mMousePosition.y = static_cast<float>(point.y);
    const TVec3 position = GetPosition();
    mGrabOffset = PointerInParent() - position;
    mPickupPosition = position;
    mPickupX = point.x;
    mPickupY = point.y;
    OnDragBegin(point);
}

void DraggableEntity::EndDrag(const TPoint& point) {
    if (mDraggable) {
        if (gDragged != this) return;
        Drop(this, point);
    }
    // An OnDrop that began another drag keeps it.
    if (gDragged == this) gDragged = nullptr;
}

void DraggableEntity::ReturnToPickupPosition() { SetPosition(mPickupPosition); }

void DraggableEntity::Update() {
    if (gDragged != this) return;
    SetPosition(PointerInParent() - mGrabOffset);
}

bool DraggableEntity::OnMouseDownOwn(const TPoint& point) {
    // Hit-tested first, even when no drag can start: an overriding HitTest
    // sees every press.
    Entity* hit = HitTest(point, GetParentWorldTransform(), mHitTestAlpha);
    if (!mDraggable || gDragged == this || !hit) return false;
    BeginDrag(point);
    return true;
}

bool DraggableEntity::OnMouseUpOwn(const TPoint& point) {
    if (!mDraggable || gDragged != this) return false;
    // A quick hand lets go in the frame of its last move: the entity goes
    // where it was let go before the drop looks where it is.
    mMousePosition.x = static_cast<float>(point.x);
    mMousePosition.y = static_cast<float>(point.y);
    SetPosition(PointerInParent() - mGrabOffset);
    EndDrag(point);
    return true;
}

bool DraggableEntity::OnMouseMoveOwn(const TPoint& point) {
    if (!mDraggable || gDragged != this) return false;
    mMousePosition.x = static_cast<float>(point.x);
    mMousePosition.y = static_cast<float>(point.y);
    return true;
}

}  // namespace QVR::Core
