#include "game/spa/props/Food.h"

#include "game/core/entities/MessageDispatcher.h"
#include "game/spa/level/SpaHost.h"
#include "graphics/TSprite.h"
#include "graphics/TTexture.h"
#include "gui/TWindow.h"

namespace QVR::Tovereld2 {

namespace {

// Station kinds where customers queue to pay: there the cup must lie on
// the customer, not merely touch it, so a cup meant for a neighbour in the
// queue does not land on the wrong one.
constexpr int kCashRegister = 11;
constexpr int kCashRegisterSlot = 12;
// The cup's own picture reaches this far into its glow on each side.
constexpr int kCupMargin = 8;
// Play at the left and right of a queueing customer.
constexpr int kQueuePlay = 5;

std::shared_ptr<TSprite> CupSprite(int teaIndex) {
    SpaHost* host = SpaHost::Get();
    std::shared_ptr<TTexture> texture =
        host && host->IsSpaLevel() ? host->GetTexture(TString::Format("common/stations/foodtable/tea_%i", teaIndex))
                                   : nullptr;
    return TSprite::Create(0, texture);
}

bool Meets(const TRect& k, const TRect& r) {
    return k.left <= r.right && k.top <= r.bottom && r.left <= k.right && r.top <= k.bottom;
}

bool LiesOn(const TRect& k, const TRect& r) {
    return k.left + kQueuePlay >= r.left && k.right - kQueuePlay <= r.right && k.top >= r.top && k.bottom <= r.bottom;
}

}  // namespace

Food::Food(int teaIndex, bool special) : DraggableEntity(CupSprite(teaIndex)), mSpecial(special) {
    SpaHost* host = SpaHost::Get();
    const std::shared_ptr<TTexture> texture = GetSprite()->GetTexture();
    mHighlight = TSprite::Create(-1, host && texture ? host->GetGlowTexture(texture, 6, TVec4(1, 1, 1, 1), 6.0f, 1)
                                                     : nullptr);
    GetSprite()->AddChild(mHighlight);
    if (std::shared_ptr<TTexture> shadow = TTexture::Get(kShadowTexture)) {
        mShadow = TSprite::Create(-1, shadow);
        mShadow->params.SetPosition(TVec2(0, texture ? 0.5f * static_cast<float>(texture->GetHeight()) : 0.0f));
        GetSprite()->AddChild(mShadow);
    }
}

void Food::ShowHighlight() { mHighlight->SetVisible(true); }
void Food::HideHighlight() { mHighlight->SetVisible(false); }

bool Food::OnMouseMoveOwn(const TPoint& point) {
    DraggableEntity::OnMouseMoveOwn(point);
    // The cup alone, without its glow and shadow.
    if (GetSprite()->HitTest(point.x, point.y, GetParentWorldTransform(), -1, 0)) {
        ShowHighlight();
        return true;
    }
    HideHighlight();
    return false;
}

void Food::OnDragBegin(const TPoint&) {
    if (mShadow) mShadow->SetVisible(false);
}

void Food::OnDragCancel(const TPoint&) {
    if (mShadow) mShadow->SetVisible(true);
    ReturnToPickupPosition();
}

void Food::OnDrop(const TPoint&) {
    if (mShadow) mShadow->SetVisible(true);
    SpaHost* host = SpaHost::Get();
    if (!host || !host->IsSpaLevel()) {
        ReturnToPickupPosition();
        return;
    }
    TRect cup = GetSprite()->GetBounds(GetParentWorldTransform(), -1);
    cup.left += kCupMargin;
    cup.right -= kCupMargin;

    Core::Entity* best = nullptr;
    int bestZ = 0;
    for (const SpaHost::CupTarget& target : host->GetCupTargets()) {
        const bool queueing = target.stationKind == kCashRegister || target.stationKind == kCashRegisterSlot;
        if (!(queueing ? LiesOn(cup, target.bounds) : Meets(cup, target.bounds))) continue;
        // Equal z keeps the earlier customer.
        if (target.z > bestZ) {
            best = target.customer;
            bestZ = target.z;
        }
    }
    // Only the best candidate is asked.
    if (!best || !host->AcceptsFood(best)) {
        ReturnToPickupPosition();
        return;
    }
    if (Core::MessageDispatcher* dispatcher = host->GetDispatcher())
        dispatcher->Send(0, static_cast<Core::Entity*>(this), best, kMsgTea);
    host->OnCupServed(this);
    host->RemoveEntity(this);
    host->PlaySound(kPourSound);
}

}  // namespace QVR::Tovereld2
