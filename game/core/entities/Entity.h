#pragma once
// The game's scene object: one engine sprite (picture and local transform)
// and an ordered list of owned child entities. The entity tree is separate
// from the sprite tree: an entity draws its sprite with the parameters it is
// drawn with and hands its children those parameters combined with its
// sprite's transform. Mouse input walks down the tree, last child first.
//
// A parent owns its children. Removing a child hands it back to the caller;
// deleting an entity deletes its subtree and takes it out of its parent.
// Virtual operations are declared in their fixed slot order: subclasses of
// the spa and the minigames override them.

#include <memory>
#include <vector>

#include "base/TMath.h"
#include "base/TString.h"
#include "game/core/entities/GameClass.h"
#include "graphics/TDrawParams.h"

class TLuaTable;
class TSprite;
struct TPoint;

namespace QVR::Core {

struct EntityMessage;

class Entity {
public:
    static GameClassId ClassId();

    explicit Entity(std::shared_ptr<TSprite> sprite);
    Entity(const Entity&) = delete;
    Entity& operator=(const Entity&) = delete;

    // ---- virtual operations, in slot order
    virtual const char* GetClassName() const { return "Entity"; }
    // True for this class's id and its bases' ids.
    virtual bool IsA(GameClassId id) const { return id == ClassId(); }
    virtual ~Entity();
    virtual void ReservedHook() {}
    // Per-frame step; UpdateTree calls it.
    virtual void Update() {}
    // Draws the sprite (unless hidden) among the children, then OnAfterDraw.
    virtual void Draw(const TDrawParams& params);
    virtual void OnAfterDraw() {}
    // True when handled.
    virtual bool HandleMessage(const EntityMessage& message);
    // Reads the keys every entity description shares.
    virtual void ReadDescription(TLuaTable* description);
    // The upgrade shop calls it on its root layer when it closes.
    virtual void OnReset() {}
    virtual bool SetUpgradeState(int state);
    virtual bool SetEcoLevel(int level);
    // Mouse walk: the children last to first, then the own handler (28-31).
    virtual bool OnMouseDown(const TPoint& point);
    virtual bool OnMouse2(const TPoint& point);
    virtual bool OnMouseUp(const TPoint& point);
    // Every child gets the move; then the own handler.
    virtual bool OnMouseMove(const TPoint& point);
    // Scales the sprite so that the bounds become width x height.
    virtual void SetSize(unsigned width, unsigned height);
    virtual int GetWidth();
    virtual int GetHeight();
    // Sprite and children bounds; empty without a sprite.
    virtual TRect GetBounds(const TDrawParams& params);
    // The topmost entity under the point (children last to first, then the
    // own sprite), or null. alphaThreshold -1 tests the rectangle only.
    virtual Entity* HitTest(const TPoint& point, const TDrawParams& parent, int alphaThreshold);
    // The explicit hotspot, else the texture's centre; (0, 0) without one.
    virtual TVec2 GetHotspot();
    virtual void SetHotspot(const TVec2& hotspot);
    virtual void ClearHotspot();
    virtual void ShowHighlight() {}
    virtual void HideHighlight() {}
    // Whether this entity takes the entity being dragged.
    virtual bool AcceptsDragged() { return false; }
    // z, or the sprite's y when z is -1 (0 without a sprite).
    virtual int GetZ();
    virtual bool OnMouseDownOwn(const TPoint& point);
    virtual bool OnMouse2Own(const TPoint& point);
    virtual bool OnMouseUpOwn(const TPoint& point);
    virtual bool OnMouseMoveOwn(const TPoint& point);
    virtual void OnVisibilityChanged(bool visible);

    // ---- tree
    // Appends the child, taking it from its parent (also from this one).
    void AddChild(Entity* child);
    // As AddChild, before the child at index (clamped to the count).
    void InsertChild(Entity* child, int index);
    // False when not a child; the child is not deleted.
    bool RemoveChild(Entity* child);
    int IndexOfChild(const Entity* child) const;
    Entity* GetChild(unsigned index) const;
    unsigned GetChildCount() const { return static_cast<unsigned>(mChildren.size()); }
    Entity* GetParent() const { return mParent; }
    // Update, then every child's UpdateTree in list order.
    void UpdateTree();

    // ---- transforms
    // The sprite's transform combined with the parents' down from the root.
    TDrawParams GetWorldTransform() const;
    // The parent's world transform; identity for a root.
    TDrawParams GetParentWorldTransform() const;
    // The two sprites' world bounds meet (touching edges count).
    bool Overlaps(const Entity& other) const;

    // ---- sprite
    std::shared_ptr<TSprite> GetSprite() const { return mSprite; }
    // The sprite without taking a share of it, for per-frame code; null
    // without one.
    TSprite* GetSpritePtr() const { return mSprite.get(); }
    // A copy of the sprite's transform (identity without a sprite).
    TDrawParams GetTransform() const;
    // The translation row; (0, 0, 1) without a sprite.
    TVec3 GetPosition() const;
    // Sets x and y of the translation row.
    void SetPosition(const TVec3& position);
    bool IsSpriteVisible() const;
    // Shows or hides the sprite (and so the subtree), then OnVisibilityChanged.
    void SetVisible(bool visible);
    void SetSpriteDrawIndex(int index) { mSpriteDrawIndex = index; }

    // ---- state
    const TString& GetName() const { return mName; }
    void SetName(const TString& name) { mName = name; }
    // The name without its last character ("tanningbed1" -> "tanningbed").
    TString GetBaseName() const;
    bool IsInputEnabled() const { return mInputEnabled; }
    void SetInputEnabled(bool enabled) { mInputEnabled = enabled; }
    void SetForwardInput(bool forward) { mForwardInput = forward; }
    void SetHitTestChildren(bool on) { mHitTestChildren = on; }
    void SetHitTestable(bool on) { mHitTestable = on; }
    // -1: depth from the sprite's y.
    void SetZ(int z) { mZ = z; }
    int GetUpgradeState() const { return mUpgradeState; }
    int GetEcoLevel() const { return mEcoLevel; }
    void MarkEco() { mEco = true; }
    bool IsEco() const { return mEco; }
    bool IsHiddenInPurchaseScreen() const { return mHideInPurchaseScreen; }

private:
    bool WalkButton(const TPoint& point, bool (Entity::*slot)(const TPoint&),
                    bool (Entity::*own)(const TPoint&));
    // The parameters the children are drawn with.
    TDrawParams ChildParams(const TDrawParams& params) const;

    Entity* mParent = nullptr;
    std::vector<Entity*> mChildren;
    std::shared_ptr<TSprite> mSprite;
    TString mName;
    bool mForwardInput = true;
    bool mInputEnabled = true;
    int mSpriteDrawIndex = 0;
    int mUpgradeState = 0;
    int mEcoLevel = -1;
    bool mEco = false;
    bool mHitTestChildren = true;
    bool mHitTestable = true;
    int mZ = 0;
    bool mHideInPurchaseScreen = false;
};

}  // namespace QVR::Core
