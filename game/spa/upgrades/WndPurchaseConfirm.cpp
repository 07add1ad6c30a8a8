/*
 * Fills and runs the yes/no dialog that settles what the shop already has selected. Construction
 * binds the two script functions, and PostChildrenInit then reads the hovered offer, the recorded
 * variation and the cash to pick one text. The answer comes back through the script into
 * PurchaseSelectedItem or DestroyPurchasePopUpWindow, which pass it on to the current
 * UpgradeActivity. The dialog keeps no copy of the offer, so the shop's selection must be set
 * before it opens.
 */
#include "game/spa/upgrades/WndPurchaseConfirm.h"

#include "base/DebugLog.h"
#include "game/core/entities/Entity.h"
#include "game/core/screens/GameWindowTypes.h"
#include "game/core/widgets/QvrButton.h"
#include "game/core/widgets/WindowHelpers.h"
#include "game/spa/upgrades/PurchaseDialog.h"
#include "game/spa/upgrades/UpgradeActivity.h"
#include "game/spa/upgrades/UpgradeRegistry.h"
#include "gui/TWindowManager.h"
#include "script/TLuaBinding.h"

namespace QVR::Tovereld2 {

const TWindowClass WndPurchaseConfirm::kClass{&WndPurchaseConfirm::Create};

TWindow* WndPurchaseConfirm::Create() { return new WndPurchaseConfirm(); }

namespace {
const Core::GameWindowClass kBind("WndPurchaseConfirm", &WndPurchaseConfirm::kClass);

// The windows this dialog covers lose every state flag (they are hidden).
void HideCovered(const char* name) {
    TWindow* root = Core::GetRootWindow();
    if (TWindow* window = root ? root->FindChild(name, -1) : nullptr)
        window->SetFlags(window->GetFlags() & TWindow::kStructuralMask);
}
}  // namespace

using namespace PurchaseDialog;

WndPurchaseConfirm::WndPurchaseConfirm() : mBindings(std::make_unique<TLuaBindings>()) { BindScriptFunctions(); }

// The script globals were bound with this object as their target, so they are revoked before it
// goes away.
WndPurchaseConfirm::~WndPurchaseConfirm() { mBindings->Revoke(); }

void WndPurchaseConfirm::Init(TWindowStyle& style) {
    TWindow::Init(style);
    Start(*this);
}

bool WndPurchaseConfirm::OnTaskAnimate() { return Animate(); }

void WndPurchaseConfirm::PostChildrenInit(TWindowStyle& style) {
    TWindow::PostChildrenInit(style);
    HideCovered("WndPurchaseItem");
    HideCovered("WndPurchaseItemVariation");
    UpgradeActivity* shop = UpgradeActivity::Current();
    const std::optional<UpgradeEntry> entry = shop ? shop->GetHoveredOffer() : std::nullopt;
    // Without a shop or an offer the scripted texts and both buttons stay as they are. Past this
    // line shop is not null, because an entry can only come from one.
    if (!entry) return;
    const int recorded = UpgradeRegistry::Instance().GetChosenVariation(*entry);
    float price = entry->cost;
    // Buying one of the two variations: which one, by its title.
    const bool variation = entry->hasEco && recorded == -1;
    const bool eco = variation && shop->GetChosenVariation() != 0;
    if (variation) price = eco ? entry->ecoCost : entry->cost;
    const TString chosen = VariationTitle(*entry, eco);
    const bool worker = IsWorker(*shop, shop->GetClickedEntity());

    // A variation owned already: the other one is a free switch, however
    // the dialog was reached (past the eco advice too), never a purchase.
    const auto describeSwap = [&] {
        // The question names the side switched to, not the one owned: recorded 1 (eco) asks index
        // 1, "confirm_swap_tech". With -1 neither branch writes, so a plain item keeps its
        // scripted description.
        if (recorded == 1)
            SetText(this, "txtDescription", Text(kQuestionLabels[1]));
        else if (recorded == 0)
            SetText(this, "txtDescription", Text(kQuestionLabels[2]));
    };
    // The price compared is that of the chosen side. With cost 100, ecoCost 150 and cash 120,
    // choosing eco lands in the short-cash branch with label 3, while choosing tech asks question
    // 3.
    if (price <= Cash()) {
        if (worker)
            SetText(this, "txtDescription", Text(kQuestionLabels[0]));
        else if (variation)
            SetText(this, "txtDescription",
                    Text(kQuestionLabels[eco ? 4 : 3], chosen, TString::Format("%.2f", price)));
        else
            describeSwap();
    } else if (recorded == -1) {
        Core::SetWindowVisible(false, Core::FindChildButton(this, kShortCashHidden));
        if (TWindow* no = FindChild("btnNo", -1)) {
            const int x = static_cast<int>(Width() * 0.5) - static_cast<int>(no->Width() * 0.35);
            no->SetPosition(ScreenToClient(TPoint{x, 0}).x, no->Top());
        }
        if (variation && !worker)
            SetText(this, "txtDescription", Text(kShortCashLabels[eco ? 3 : 2], chosen));
        else
            SetText(this, "txtDescription", Text(kShortCashLabels[worker ? 0 : 1]));
    } else {
        // A switch costs nothing, so a price above the cash does not matter here: "btnYes" stays
        // visible and the swap question is asked.
        describeSwap();
    }
}

void WndPurchaseConfirm::PurchaseSelectedItem() {
    UpgradeActivity* shop = UpgradeActivity::Current();
    if (!shop) {
        DebugLog("PurchaseSelectedItem: no upgrade shop is running; nothing bought");
        return;
    }
    shop->PurchaseSelectedItem();
}

void WndPurchaseConfirm::DestroyPurchasePopUpWindow() {
    UpgradeActivity* shop = UpgradeActivity::Current();
    if (!shop) {
        DebugLog("DestroyPurchasePopUpWindow: no upgrade shop is running; nothing closed");
        return;
    }
    shop->ClosePurchaseWindow();
}

}  // namespace QVR::Tovereld2
