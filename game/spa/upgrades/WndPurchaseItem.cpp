/*
 * Fills the two single-item windows of the shop from the offer of the hovered entity: one shows
 * the price against the cash, the other explains a missing prerequisite. Both follow the same
 * path, with Start run from Init, the texts set once the children exist, and Animate called on
 * each animation task. Neither keeps state of its own.
 */
#include "game/spa/upgrades/WndPurchaseItem.h"

#include "game/core/screens/GameWindowTypes.h"
#include "game/spa/upgrades/PurchaseDialog.h"
#include "game/spa/upgrades/UpgradeActivity.h"
#include "game/spa/upgrades/UpgradeRegistry.h"

namespace QVR::Tovereld2 {

// IsKindOf compares the addresses of these objects, so each window type needs its own.
const TWindowClass WndPurchaseItem::kClass{&WndPurchaseItem::Create};
const TWindowClass WndPurchaseItemDepends::kClass{&WndPurchaseItemDepends::Create};

TWindow* WndPurchaseItem::Create() { return new WndPurchaseItem(); }
TWindow* WndPurchaseItemDepends::Create() { return new WndPurchaseItemDepends(); }

namespace {
const Core::GameWindowClass kBindItem("WndPurchaseItem", &WndPurchaseItem::kClass);
const Core::GameWindowClass kBindDepends("WndPurchaseItemDepends", &WndPurchaseItemDepends::kClass);

constexpr const char* kDependsLabel = "food_helper_upgrade_1_depends_on_table";
}  // namespace

using namespace PurchaseDialog;

void WndPurchaseItem::Init(TWindowStyle& style) {
    TWindow::Init(style);
    Start(*this);
}

bool WndPurchaseItem::OnTaskAnimate() { return Animate(); }

void WndPurchaseItem::PostChildrenInit(TWindowStyle& style) {
    TWindow::PostChildrenInit(style);
    UpgradeActivity* shop = UpgradeActivity::Current();
    const std::optional<UpgradeEntry> entry = shop ? shop->GetHoveredOffer() : std::nullopt;
    if (!entry) return;
    SetText(this, "txtTitle", Text(entry->title));
    // The description's text key is built from the title's: a title "x" looks up "x_desc".
    SetText(this, "txtDescription", Text(entry->title + "_desc"));
    const float cash = Cash();
    // The flag passed to CashText is set when nothing is on offer or the cash is below the cost.
    // Cash equal to the cost does not set it: 50 against 50 is enough.
    SetText(this, "txtDisposablaCash", CashText(shop->IsHoveredEntityWithoutOffer() || cash < entry->cost, cash));
    SetText(this, "txtCost", TString::Format("%s: $%.2f", Text("price").CStr(), entry->cost));
}

void WndPurchaseItemDepends::Init(TWindowStyle& style) {
    TWindow::Init(style);
    Start(*this);
}

bool WndPurchaseItemDepends::OnTaskAnimate() { return Animate(); }

void WndPurchaseItemDepends::PostChildrenInit(TWindowStyle& style) {
    TWindow::PostChildrenInit(style);
    UpgradeActivity* shop = UpgradeActivity::Current();
    const std::optional<UpgradeEntry> entry = shop ? shop->GetHoveredOffer() : std::nullopt;
    if (!entry) return;
    SetText(this, "txtTitle", Text(entry->title));
    const std::optional<UpgradeRegistry::Dependency> dependency =
        UpgradeRegistry::Instance().FindDependency(shop->GetHoveredEntityName());
    // Two cases fall back to the fixed label: no prerequisite recorded for this entity, and one
    // recorded with an empty message.
    const TString message = dependency && !dependency->second.IsEmpty() ? dependency->second : TString(kDependsLabel);
    SetText(this, "txtDescription", Text(message));
}

}  // namespace QVR::Tovereld2
