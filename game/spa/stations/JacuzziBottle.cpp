/*
 * Lets the player carry a bath additive from its shelf to a jacuzzi, using two objects of one
 * class: the shelf bottle stays in place, hidden, while a copy follows the mouse. OnMouseDownOwn
 * makes the copy and links the two through mShelf and mCopy; OnDrop offers it to the jacuzzi or
 * sends it back. ReturnToShelf, Consume and RemoveFromLevel end the copy's life in the level, and
 * each clears both links before removing it, so that neither bottle points at one that is gone.
 */
#include "game/spa/stations/JacuzziBottle.h"

#include "base/DebugLog.h"
#include "game/core/entities/MessageDispatcher.h"
#include "game/core/scripting/ScriptConstructorRegistry.h"
#include "game/core/tweening/ScriptTables.h"
#include "game/spa/level/SpaHost.h"
#include "game/spa/stations/StationJacuzzi.h"
#include "game/spa/stations/StationLinks.h"
#include "game/spa/stations/StationStates.h"
#include "graphics/TSprite.h"
#include "graphics/TTexture.h"
#include "gui/TWindow.h"
#include "script/TLuaObjectWrapper.h"

namespace QVR::Tovereld2 {

namespace {

// Indexed by type, so the order must follow kBubbles, kRose, kSalt.
const char* const kTextures[JacuzziBottle::kTypes] = {
    "common/stations/jacuzzi/traetment_bubbles",
    "common/stations/jacuzzi/traetment_rose",
    "common/stations/jacuzzi/traetment_salt",
};
// One cost per type, shared by all its bottles: the last description read for a type wins.
float gCosts[JacuzziBottle::kTypes] = {-1.0f, -1.0f, -1.0f};
// A dragged copy is drawn over the floor.
constexpr int kCopyZ = 65535;

// Can still be null when the fallback picture is not found either, which is why the constructor
// checks the texture before measuring it.
std::shared_ptr<TTexture> BottleTexture(int type) {
    std::shared_ptr<TTexture> texture = TTexture::Get(JacuzziBottle::TextureName(type));
    return texture ? texture : TTexture::Get(JacuzziBottle::kMissingTexture);
}

}  // namespace

const char* JacuzziBottle::TextureName(int type) {
    return type >= 0 && type < kTypes ? kTextures[type] : kMissingTexture;
}

float JacuzziBottle::GetCost(int type) { return type >= 0 && type < kTypes ? gCosts[type] : -1.0f; }

JacuzziBottle::JacuzziBottle(StationHost* host, int type)
    : DraggableEntity(TSprite::Create(0, BottleTexture(type))), mHost(host), mType(type) {
    if (mHost) mHost->AddJacuzziBottle(this);
    // The hotspot is the middle of the bottom edge: a 65 by 100 texture gives (32, 100), as the
    // halving drops the remainder.
    if (const std::shared_ptr<TTexture> texture = GetSprite()->GetTexture())
        SetHotspot(TVec2(static_cast<float>(texture->GetWidth() / 2), static_cast<float>(texture->GetHeight())));
    mGlow = TSprite::Create(-1, FetchGlow());
    GetSprite()->AddChild(mGlow);
    mGlow->SetVisible(false);
    // Stays off for a shelf bottle; OnMouseDownOwn turns it on for a copy and uses it to tell the
    // two apart.
    SetDraggable(false);
    if (const std::shared_ptr<TTexture> shadow = TTexture::Get(kShadowTexture)) {
        mShadow = TSprite::Create(-1, shadow);
        mShadow->params.SetPosition(TVec2(0, 0));
        GetSprite()->AddChild(mShadow);
    }
}

JacuzziBottle::~JacuzziBottle() {
    // A shelf bottle deleted before its copy leaves the copy without a shelf.
    if (mCopy && mCopy->mShelf == this) mCopy->mShelf = nullptr;
    // A copy deleted first clears just the pointer; showing the shelf bottle again is left to
    // ReturnToShelf.
    if (mShelf && mShelf->mCopy == this) mShelf->mCopy = nullptr;
    mShadow.reset();
    mGlow.reset();
}

std::shared_ptr<TTexture> JacuzziBottle::FetchGlow() const {
    const std::shared_ptr<TTexture> texture = GetSprite()->GetTexture();
    if (!texture || !mHost) return nullptr;
    return mHost->GetGlowTexture(texture, 6, TVec4(1, 1, 1, 1), 6.0f, 1);
}

void JacuzziBottle::ShowHighlight() {
    mGlow->SetTexture(FetchGlow());
    mGlow->SetVisible(true);
}

void JacuzziBottle::HideHighlight() { mGlow->SetVisible(false); }

// True as soon as one jacuzzi is ready, while OnDrop offers the copy to the first jacuzzi alone,
// so a highlighted bottle may still be refused.
bool JacuzziBottle::AcceptsDragged() {
    if (!mHost) return false;
    for (Station* station : mHost->GetStations())
        if (station && station->IsA(StationJacuzzi::ClassId()) && station->IsReadyForItem()) return true;
    return false;
}

StationJacuzzi* JacuzziBottle::FirstJacuzzi() const {
    if (!mHost) return nullptr;
    for (Station* station : mHost->GetStations())
        if (station && station->IsA(StationJacuzzi::ClassId())) return static_cast<StationJacuzzi*>(station);
    return nullptr;
}

bool JacuzziBottle::OnMouseMoveOwn(const TPoint& point) {
    DraggableEntity::OnMouseMoveOwn(point);
    if (GetSprite()->HitTest(point.x, point.y, GetParentWorldTransform(), -1, 0) && AcceptsDragged()) {
        ShowHighlight();
        return true;
    }
    HideHighlight();
    return false;
}

bool JacuzziBottle::OnMouseDownOwn(const TPoint& point) {
    DraggableEntity::OnMouseDownOwn(point);
    // One copy at a time: mCopyOut stays set until ReturnToShelf clears it, and a copy, being
    // draggable, never makes a copy of itself.
    if (mCopyOut || IsDraggable() || !mHost) return false;
    bool ready = false;
    for (Station* station : mHost->GetStations())
        if (station && station->IsA(StationJacuzzi::ClassId()) && station->IsReadyForItem()) ready = true;
    if (!ready || !HitTest(point, GetParentWorldTransform(), -1)) return false;

    auto* copy = new JacuzziBottle(mHost, mType);
    copy->mShelf = this;
    copy->SetPosition(GetPosition());
    copy->SetZ(kCopyZ);
    // A copy the host did not take is still owned here and is deleted. The shelf bottle needs no
    // repair, because it is hidden and marked only after this point.
    if (!mHost->AddEntity(copy)) {
        delete copy;
        return false;
    }
    copy->SetDraggable(true);
    copy->BeginDrag(TPoint{point.x, point.y});
    SetVisible(false);
    mCopyOut = true;
    mCopy = copy;
    return true;
}

void JacuzziBottle::OnDragBegin(const TPoint&) {
    if (mShadow) mShadow->SetVisible(false);
}

void JacuzziBottle::OnDrop(const TPoint& point) {
    if (mShadow) mShadow->SetVisible(true);
    StationJacuzzi* jacuzzi = FirstJacuzzi();
    if (jacuzzi && jacuzzi->HitTest(point, jacuzzi->GetParentWorldTransform(), -1)) {
        // Hidden before the message goes out; when the jacuzzi accepts, the early return leaves
        // the copy invisible in its keeping.
        SetVisible(false);
        Core::MessageDispatcher* dispatcher = mHost ? mHost->GetDispatcher() : nullptr;
        // A jacuzzi that left Idle during the drag, or holds a bottle,
        // refuses it: the bottle goes back rather than staying hidden.
        if (dispatcher && dispatcher->Send(0, this, jacuzzi, kMsgBottlePoured)) return;
    }
    // Reached by a drop beside the jacuzzi, a refusal or a missing dispatcher. It takes this very
    // copy out of the level, so it stays the last step.
    ReturnToShelf(this);
}

void JacuzziBottle::ReturnToShelf(JacuzziBottle* copy) {
    if (!copy) return;
    // A copy whose shelf bottle was deleted has no shelf to restore and is simply removed.
    if (JacuzziBottle* shelf = copy->mShelf) {
        shelf->SetVisible(true);
        shelf->mCopyOut = false;
        shelf->mCopy = nullptr;
        copy->mShelf = nullptr;
    }
    copy->SetDraggable(false);
    if (copy->mHost) copy->mHost->RemoveEntity(copy);
}

void JacuzziBottle::Consume(JacuzziBottle* copy) {
    if (!copy) return;
    // Kept in a local because the link is cleared before the shelf bottle itself is taken out of
    // the level.
    JacuzziBottle* shelf = copy->mShelf;
    if (!shelf) return;
    shelf->mCopy = nullptr;
    copy->mShelf = nullptr;
    if (copy->mHost) {
        copy->mHost->RemoveEntity(copy);
        copy->mHost->RemoveJacuzziBottle(shelf);
    }
}

void JacuzziBottle::RemoveFromLevel(JacuzziBottle* bottle) {
    if (!bottle || !bottle->mHost) return;
    // Without a copy out, just the shelf bottle goes. Otherwise the jacuzzi's pointer is cleared
    // before the copy is removed.
    if (JacuzziBottle* copy = bottle->mCopy) {
        // A jacuzzi must not keep a bottle that is gone.
        for (Station* station : bottle->mHost->GetStations())
            if (station && station->GetBottleItem() == copy) station->SetBottleItem(nullptr);
        bottle->mCopy = nullptr;
        copy->mShelf = nullptr;
        bottle->mHost->RemoveEntity(copy);
    }
    bottle->mHost->RemoveJacuzziBottle(bottle);
}

void JacuzziBottle::CreateFromScript(TLuaTable* description) {
    if (!description) return;
    const int type = Core::Tweening::TruncateToInt(description->GetNumber("type", -1.0));
    // The type indexes the per-type tables.
    if (type < 0 || type >= kTypes) {
        // -1, which a missing key also gives, and 3 are skipped silently; a type such as 4 or -2
        // leaves a log line.
        if (type != -1 && type != kTypes) DebugLog("JacuzziBottle: no bottle type %d, nothing made", type);
        return;
    }
    SpaHost* spa = SpaHost::Get();
    StationHost* host = spa ? spa->GetStationHost() : nullptr;
    if (!host) {
        DebugLog("JacuzziBottle: no spa level running, nothing made");
        return;
    }
    auto* bottle = new JacuzziBottle(host, type);
    bottle->ReadDescription(description);
    // Written last, so a description that made no bottle leaves the type's cost unchanged.
    gCosts[type] = static_cast<float>(description->GetNumber("cost", -1.0));
}

namespace {
const Core::ScriptConstructorRegistration kRegistration("JacuzziBottle", &JacuzziBottle::CreateFromScript);
}  // namespace

}  // namespace QVR::Tovereld2
