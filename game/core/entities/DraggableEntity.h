#pragma once
// An entity the player picks up with the left button, moves with the pointer
// and drops. At most one entity program-wide is being dragged; it keeps the
// point where it was grabbed under the pointer, in its parent's space.

#include "game/core/entities/MovableEntity.h"

namespace QVR::Core {

class DraggableEntity : public MovableEntity {
    QVR_GAME_CLASS(DraggableEntity, MovableEntity)

    explicit DraggableEntity(std::shared_ptr<TSprite> sprite);
    // A dragged entity that goes stops the drag, without OnDrop.
    ~DraggableEntity() override;

    // While dragged: follows the pointer (no frame time is measured here).
    void Update() override;
    // A hit press starts a drag.
    bool OnMouseDownOwn(const TPoint& point) override;
    // The dragged entity's release ends the drag.
    bool OnMouseUpOwn(const TPoint& point) override;
    // The dragged entity notes the pointer.
    bool OnMouseMoveOwn(const TPoint& point) override;

    // ---- virtual operations after MovableEntity's, in slot order
    // Called at the end of BeginDrag.
    virtual void OnDragBegin(const TPoint& /*point*/) {}
    // The drag ended through a release, or another entity began one.
    virtual void OnDrop(const TPoint& /*point*/) {}
    // The drag was broken off without a release (CancelDrag). By default the
    // entity goes back where it was picked up and is let go there, as after
    // a click in place; the press point of the pick-up is given.
    virtual void OnDragCancel(const TPoint& pickupPoint);

    // The entity being dragged, or null.
    static DraggableEntity* GetDragged();
    // Stops any drag without telling anybody.
    static void ClearDragged();
    // Ends the drag in progress without a release (a window that opened over
    // the scene took the pointer): the dragged entity's OnDragCancel.
    static void CancelDrag();

    // Drops the entity dragged so far at the point and picks this one up.
    void BeginDrag(const TPoint& point);
    // Drops this entity (OnDrop) when it is the dragged one.
    void EndDrag(const TPoint& point);
    // Puts the sprite back where the drag began.
    void ReturnToPickupPosition();

    // Alpha threshold of the hit test that starts a drag (-1: rectangle).
    void SetHitTestParam(int alphaThreshold) { mHitTestAlpha = alphaThreshold; }
    bool IsDraggable() const { return mDraggable; }
    void SetDraggable(bool draggable) { mDraggable = draggable; }
    // Pointer minus sprite position at pick-up, in the parent's space.
    const TVec3& GetGrabOffset() const { return mGrabOffset; }
    const TVec3& GetPickupPosition() const { return mPickupPosition; }

private:
    // Calls entity's OnDrop, which may begin another drag.
    static void Drop(DraggableEntity* entity, const TPoint& point);
    // The pointer position in the parent's space.
    TVec3 PointerInParent() const;

    TVec3 mGrabOffset;
    TVec3 mMousePosition{0.0f, 0.0f, 1.0f};
    TVec3 mPickupPosition;
    // The press that picked the entity up.
    int mPickupX = 0, mPickupY = 0;
    bool mDraggable = true;
    int mHitTestAlpha = -1;
};

}  // namespace QVR::Core
