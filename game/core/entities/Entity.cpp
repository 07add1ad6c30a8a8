/*
 * Implements a node of the scene tree: an optional sprite plus an ordered list of child nodes that
 * it deletes with itself. Position, scale and hotspot are not stored in the node but in the
 * sprite's draw parameters, so without a sprite most queries return defaults. Drawing, measuring
 * and hit testing pass combined parameters down from parent to child, while the world transform is
 * gathered by walking up. List order is drawing order, so hit tests and mouse input go through the
 * children from last to first. A description table can fill in name, state, position and layer.
 */
#include "game/core/entities/Entity.h"

#include <algorithm>
#include <cmath>
#include <climits>

#include "game/core/entities/UpgradeState.h"
#include "game/core/object/BaseGame.h"
#include "graphics/TSprite.h"
#include "graphics/TTexture.h"
#include "gui/TWindow.h"
#include "script/TLuaObjectWrapper.h"

namespace QVR::Core {

namespace {

// What the sprite measures for nothing at all.
const TRect kEmptyBounds(10000000, 10000000, -10000000, -10000000);

// Truncation toward zero, kept inside the int range (NaN gives 0).
int TruncToInt(double v) {
    // NaN is the one value that differs from itself. The range is tested before the cast because
    // converting a double outside it is undefined.
    if (!(v == v)) return 0;
    if (v >= 2147483647.0) return INT_MAX;
    if (v <= -2147483648.0) return INT_MIN;
    return static_cast<int>(v);
}

}  // namespace

GameClassId Entity::ClassId() { return MakeGameClassId(&Entity::ClassId); }

Entity::Entity(std::shared_ptr<TSprite> sprite) : mSprite(std::move(sprite)) {}

Entity::~Entity() {
    // Children learn first that their parent is going, so they do not try to
    // leave a list that is being torn down.
    std::vector<Entity*> children;
    // The list is emptied before any child is deleted, so nothing that runs during the deletes can
    // reach a half-destroyed child through it.
    children.swap(mChildren);
    for (Entity* child : children) child->mParent = nullptr;
    for (Entity* child : children) delete child;
    // An entity deleted on its own takes itself out of its parent, so the parent does not delete
    // it again.
    if (mParent) mParent->RemoveChild(this);
}

// ---- tree

void Entity::AddChild(Entity* child) {
    // From here on the parent owns the child and deletes it in its destructor. The child leaves
    // its old parent first, so it is never in two lists; adding it again to the same parent moves
    // it to the end, which is drawn last.
    if (!child) return;
    if (child->mParent) child->mParent->RemoveChild(child);
    mChildren.push_back(child);
    child->mParent = this;
}

void Entity::InsertChild(Entity* child, int index) {
    if (!child) return;
    if (child->mParent) child->mParent->RemoveChild(child);
    // The index counts after the child has left its old place: moving A to index 2 in A, B, C
    // gives B, C, A. A negative index means the front, one past the end means append.
    const size_t at = std::min(static_cast<size_t>(std::max(index, 0)), mChildren.size());
    mChildren.insert(mChildren.begin() + static_cast<std::ptrdiff_t>(at), child);
    child->mParent = this;
}

// The child is only detached, not deleted; whoever removes it has to delete it or give it to
// another parent. False means it was not a child of this entity.
bool Entity::RemoveChild(Entity* child) {
    if (!child || child->mParent != this) return false;
    auto it = std::find(mChildren.begin(), mChildren.end(), child);
    if (it != mChildren.end()) mChildren.erase(it);
    child->mParent = nullptr;
    return true;
}

int Entity::IndexOfChild(const Entity* child) const {
    auto it = std::find(mChildren.begin(), mChildren.end(), child);
    return it == mChildren.end() ? -1 : static_cast<int>(it - mChildren.begin());
}

// A negative number passed as index turns into a huge unsigned one and gives null as well.
Entity* Entity::GetChild(unsigned index) const { return index < mChildren.size() ? mChildren[index] : nullptr; }

void Entity::UpdateTree() {
    // The entity moves before its children do, so they see its new position in the same call.
    // Children appended meanwhile are updated in this call too.
    Update();
    // By index: an update may add or remove children of this entity.
    for (size_t i = 0; i < mChildren.size(); ++i) mChildren[i]->UpdateTree();
}

// ---- drawing and measuring

TDrawParams Entity::ChildParams(const TDrawParams& params) const {
    // Children inherit the sprite's position, scale and other draw parameters. Without a sprite
    // the parameters pass through unchanged.
    return mSprite ? TDrawParams::Concatenate(mSprite->params, params) : params;
}

void Entity::Draw(const TDrawParams& params) {
    // A hidden or missing sprite hides the whole subtree, yet OnAfterDraw still runs.
    if (mSprite && mSprite->IsVisible()) {
        bool drawn = false;
        // mSpriteDrawIndex places the sprite among its children. Negative draws it behind them
        // all; with three children, 2 draws child 0, child 1, the sprite, then child 2. An index
        // past the last child draws the sprite on top, by the check after the loop.
        if (mSpriteDrawIndex <= -1) {
            mSprite->Draw(params, -1);
            drawn = true;
        }
        const TDrawParams childParams = ChildParams(params);
        for (size_t i = 0; i < mChildren.size(); ++i) {
            if (!drawn && static_cast<int>(i) == mSpriteDrawIndex) {
                mSprite->Draw(params, -1);
                drawn = true;
            }
            mChildren[i]->Draw(childParams);
        }
        if (!drawn) mSprite->Draw(params, -1);
    }
    OnAfterDraw();
}

TRect Entity::GetBounds(const TDrawParams& params) {
    // Without a sprite the children are not measured either. Visibility plays no part here, so
    // hidden sprites still count.
    if (!mSprite) return kEmptyBounds;
    TRect bounds = mSprite->GetBounds(params, -1);
    const TDrawParams childParams = ChildParams(params);
    for (size_t i = 0; i < mChildren.size(); ++i) bounds = TRect::Union(bounds, mChildren[i]->GetBounds(childParams));
    return bounds;
}

// Measured with default parameters, so the sprite's own scale and the children are included but
// the parents are not. The empty rectangle is inside out and would give a negative width, hence
// the floor of 0.
int Entity::GetWidth() { return std::max(0, GetBounds(TDrawParams()).Width()); }

int Entity::GetHeight() { return std::max(0, GetBounds(TDrawParams()).Height()); }

void Entity::SetSize(unsigned width, unsigned height) {
    const TRect bounds = GetBounds(TDrawParams());
    const int w = bounds.Width(), h = bounds.Height();
    // An empty size cannot be scaled and would divide by zero below.
    if (!mSprite || w <= 0 || h <= 0) return;
    // The factors are relative to the present size, children included: from 50 x 20 to 100 x 20
    // they are 2 and 1.
    mSprite->params.matrix.Scale(static_cast<float>(width) / static_cast<float>(w),
                                 static_cast<float>(height) / static_cast<float>(h));
}

Entity* Entity::HitTest(const TPoint& point, const TDrawParams& parent, int alphaThreshold) {
    // Switching hit testing off, or having no sprite, takes the children out of the test too.
    if (!mHitTestable || !mSprite) return nullptr;
    if (mHitTestChildren) {
        const TDrawParams world = TDrawParams::Concatenate(mSprite->params, parent);
        for (size_t i = mChildren.size(); i-- > 0;) {
            // An overriding HitTest may shorten the list, so the index is checked again before
            // use.
            if (i >= mChildren.size()) continue;
            if (Entity* hit = mChildren[i]->HitTest(point, world, alphaThreshold)) return hit;
        }
    }
    // The sprite gets the parent's parameters, not the combined ones the children get. It is asked
    // last, so a hit child wins over its parent.
    return mSprite->HitTest(point.x, point.y, parent, alphaThreshold, -1) ? this : nullptr;
}

TVec2 Entity::GetHotspot() {
    if (!mSprite) return TVec2();
    // The flag says whether the offset was set on purpose. Otherwise the hotspot is the middle of
    // the texture in whole pixels: a width of 65 gives 32.
    if (mSprite->params.flags & TDrawParams::kRegistration) return mSprite->params.offset;
    const std::shared_ptr<TTexture> texture = mSprite->GetTexture();
    if (!texture) return TVec2();
    return TVec2(static_cast<float>(texture->GetWidth() / 2), static_cast<float>(texture->GetHeight() / 2));
}

void Entity::SetHotspot(const TVec2& hotspot) {
    if (!mSprite) return;
    mSprite->params.offset = hotspot;
    mSprite->params.flags |= TDrawParams::kRegistration;
}

void Entity::ClearHotspot() {
    // The offset keeps its value, but without the flag GetHotspot goes back to the texture's
    // middle.
    if (mSprite) mSprite->params.flags &= ~TDrawParams::kRegistration;
}

int Entity::GetZ() {
    // -1 means no layer was given. The sprite's y then serves as layer, so entities lower on the
    // screen get a higher value.
    if (mZ != -1) return mZ;
    return mSprite ? TruncToInt(mSprite->params.matrix[2].y) : 0;
}

// ---- messages and description

bool Entity::HandleMessage(const EntityMessage&) { return false; }

bool Entity::SetUpgradeState(int state) {
    mUpgradeState = state;
    return true;
}

bool Entity::SetEcoLevel(int level) {
    mEcoLevel = level;
    return true;
}

void Entity::ReadDescription(TLuaTable* description) {
    if (!description) return;
    const TString name = description->GetString("EntityName");
    // A description without a name keeps the present one, but the game object below is passed the
    // empty name.
    if (!name.IsEmpty()) mName = name;
    const bool ecoUpgrade = description->GetBool("EcoUpgrade", false);
    if (ecoUpgrade) {
        mEco = true;
        SetEcoLevel(1);
    }
    // The progress record's part of it waits for a game object.
    if (BaseGame* game = BaseGame::Instance()) game->OnEntityDescribed(name, ecoUpgrade);

    const TString upgradeState = description->GetString("UpgradeState");
    if (!upgradeState.IsEmpty()) SetUpgradeState(ParseUpgradeState(upgradeState));

    const double x = description->GetNumber("x", -1.0);
    const double y = description->GetNumber("y", -1.0);
    // Both coordinates must be present and not negative, since a missing one reads as -1. The
    // point (0, 0) is accepted, while x alone moves nothing.
    if (x >= 0.0 && y >= 0.0 && mSprite) {
        mSprite->params.matrix[2].x = static_cast<float>(x);
        mSprite->params.matrix[2].y = static_cast<float>(y);
    }
    // A missing zLayer stores -1, which makes GetZ fall back to the sprite's y. Unlike the name,
    // an earlier layer is not kept.
    mZ = TruncToInt(description->GetNumber("zLayer", -1.0));
    mHideInPurchaseScreen = description->GetBool("hideInPurchaseScreen", false);
}

// ---- mouse

bool Entity::WalkButton(const TPoint& point, bool (Entity::*slot)(const TPoint&),
                        bool (Entity::*own)(const TPoint&)) {
    // Disabled input shuts out the children as well. Otherwise the first child that returns true
    // ends the walk, and this entity's own handler runs only when no child took the event. `slot`
    // is the walking method called on the children, `own` the handler for this entity alone.
    if (!mInputEnabled) return false;
    if (mForwardInput) {
        // Last to first: the child drawn on top is asked first. By index, as
        // a handler may change the list.
        for (size_t i = mChildren.size(); i-- > 0;) {
            if (i >= mChildren.size()) continue;
            if ((mChildren[i]->*slot)(point)) return true;
        }
    }
    return (this->*own)(point);
}

bool Entity::OnMouseDown(const TPoint& point) { return WalkButton(point, &Entity::OnMouseDown, &Entity::OnMouseDownOwn); }

bool Entity::OnMouse2(const TPoint& point) { return WalkButton(point, &Entity::OnMouse2, &Entity::OnMouse2Own); }

bool Entity::OnMouseUp(const TPoint& point) { return WalkButton(point, &Entity::OnMouseUp, &Entity::OnMouseUpOwn); }

// Unlike a button event, a move goes to all the children, and their answers are ignored. An entity
// can so follow the pointer even when another one lies above it; the result is this entity's own.
bool Entity::OnMouseMove(const TPoint& point) {
    if (!mInputEnabled) return false;
    if (mForwardInput) {
        for (size_t i = mChildren.size(); i-- > 0;) {
            if (i >= mChildren.size()) continue;
            mChildren[i]->OnMouseMove(point);
        }
    }
    return OnMouseMoveOwn(point);
}

// By default nothing is handled, so a button event goes on to the next entity in the walk.
bool Entity::OnMouseDownOwn(const TPoint&) { return false; }
bool Entity::OnMouse2Own(const TPoint&) { return false; }
bool Entity::OnMouseUpOwn(const TPoint&) { return false; }
bool Entity::OnMouseMoveOwn(const TPoint&) { return false; }
void Entity::OnVisibilityChanged(bool) {}

// ---- transforms and sprite

TDrawParams Entity::GetWorldTransform() const {
    // Recurses up to the root on every call, as nothing is cached. The entity's own transform is
    // applied first, then its parent's.
    const TDrawParams own = GetTransform();
    return mParent ? TDrawParams::Concatenate(own, mParent->GetWorldTransform()) : own;
}

TDrawParams Entity::GetParentWorldTransform() const {
    // This is the space in which the sprite's own position is given; for a root it is the default
    // transform.
    return mParent ? mParent->GetWorldTransform() : TDrawParams();
}

bool Entity::Overlaps(const Entity& other) const {
    if (!mSprite || !other.mSprite) return false;
    // Both rectangles are brought into world space, so entities under different parents can be
    // compared. Only the two sprites count, not their children.
    const TRect a = other.mSprite->GetBounds(other.GetParentWorldTransform(), -1);
    const TRect b = mSprite->GetBounds(GetParentWorldTransform(), -1);
    // Touching edges count as overlap: a rectangle ending at 10 meets one starting at 10.
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

TDrawParams Entity::GetTransform() const { return mSprite ? mSprite->params : TDrawParams(); }

TVec3 Entity::GetPosition() const { return mSprite ? mSprite->params.matrix[2] : TVec3(0, 0, 1); }

void Entity::SetPosition(const TVec3& position) {
    if (!mSprite) return;
    // Only x and y are set; the third component of that matrix row has to stay as it is for the
    // transform to work.
    mSprite->params.matrix[2].x = position.x;
    mSprite->params.matrix[2].y = position.y;
}

bool Entity::IsSpriteVisible() const { return mSprite && mSprite->IsVisible(); }

void Entity::SetVisible(bool visible) {
    if (mSprite) mSprite->SetVisible(visible);
    // The hook runs on every call, also without a sprite or when the state did not change.
    OnVisibilityChanged(visible);
}

TString Entity::GetBaseName() const {
    const int length = mName.Length();
    // Cuts off the last character whatever it is: "Table2" gives "Table", and a name of one
    // character gives an empty string.
    return length > 0 ? mName.Substr(0, length - 1) : TString();
}

}  // namespace QVR::Core
