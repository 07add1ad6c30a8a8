/*
 * Ties the upgrade shop to its window: building the window reads its music name and fills in the
 * level's purchase hint, and destroying it ends the shop activity. Both steps ask
 * UpgradeActivity::Current for the shop and do without it when there is none.
 */
#include "game/spa/upgrades/WndUpgradeActivity.h"

#include "fs/TStringTable.h"
#include "game/core/object/BaseGame.h"
#include "game/core/screens/GameWindowTypes.h"
#include "game/core/widgets/QvrBitmap.h"
#include "game/core/widgets/WindowHelpers.h"
#include "game/spa/upgrades/ShopLevel.h"
#include "game/spa/upgrades/UpgradeActivity.h"
#include "gui/TText.h"
#include "gui/TWindowStyle.h"
#include "gui/WidgetServices.h"

namespace QVR::Tovereld2 {

const TWindowClass WndUpgradeActivity::kClass{&WndUpgradeActivity::Create};

TWindow* WndUpgradeActivity::Create() { return new WndUpgradeActivity(); }

namespace {
const Core::GameWindowClass kBind("WndUpgradeActivity", &WndUpgradeActivity::kClass);
}  // namespace

WndUpgradeActivity::~WndUpgradeActivity() {
    // Only the shop ends with its window; another activity on top stays.
    if (UpgradeActivity* shop = UpgradeActivity::Current()) {
        // The shop is told before the pop, while it is still on the activity manager.
        shop->OnShopWindowGone();
        Core::BaseGame::Instance()->GetActivityManager().PopActivity();
    }
}

void WndUpgradeActivity::PostChildrenInit(TWindowStyle& style) {
    TWindow::PostChildrenInit(style);
    if (TWindow* parent = GetParent())
        if (TWindow* background = parent->FindChild("qvrBackground", 1)) PlaceRelativeTo(background);
    mMusic = style.GetString("bgm", TString());
    // The hint is searched for from the top modal window, not from this one.
    TWindow* top = Core::GetTopModalWindow();
    TText* hint = Core::FindChildText(top, "txtHint");
    if (!hint) return;
    UpgradeActivity* shop = UpgradeActivity::Current();
    const TString label = shop ? shop->GetLevel().GetPurchaseHint() : TString();
    if (!label.IsEmpty()) {
        // The level gives a string table key; without a table the key itself is shown.
        const TStringTable* strings = WidgetStringTable();
        hint->SetLabel(strings ? strings->GetString(label) : label);
    } else {
        // With no shop or no hint the picture is hidden, and the text keeps the label it had.
        Core::SetWindowVisible(false, Core::FindChildWindow<Core::QvrBitmap>(top, "imgHint"));
    }
}

}  // namespace QVR::Tovereld2
