/*
 * Stateless helpers for the purchase dialogs that look up the window manager, the string table and
 * the game anew at each call. When one of these is absent the step is skipped or a plain default
 * is given, so callers need no checks of their own. VariationTitle() and CashText() both pass
 * their labels through Text().
 */
#include "game/spa/upgrades/PurchaseDialog.h"

#include "fs/TStringTable.h"
#include "game/core/entities/DraggableEntity.h"
#include "game/core/object/BaseGame.h"
#include "game/core/widgets/WindowHelpers.h"
#include "game/spa/upgrades/ShopLevel.h"
#include "game/spa/upgrades/UpgradeActivity.h"
#include "game/spa/upgrades/UpgradeEntry.h"
#include "gui/TText.h"
#include "gui/TWindow.h"
#include "gui/TWindowManager.h"
#include "gui/WidgetServices.h"

namespace QVR::Tovereld2::PurchaseDialog {

void Start(TWindow& dialog) {
    dialog.StartAnimation(16, true, true, false);
    if (TWindowManager* windows = GetWindowManager()) windows->SetFocus(&dialog);
}

bool Animate() {
    if (TWindowManager* windows = GetWindowManager()) windows->Invalidate();
    return true;
}

TString Text(const TString& label) { return Text(label, TString()); }

TString Text(const TString& label, const TString& a1, const TString& a2) {
    // The table the widgets read, so the dialogs' own texts match theirs.
    const TStringTable* strings = WidgetStringTable();
    return strings ? strings->GetString(label, a1, a2) : label;
}

void SetText(TWindow* dialog, const char* name, const TString& text) {
    if (TText* child = Core::FindChildText(dialog, name)) child->SetLabel(text);
}

TString VariationTitle(const UpgradeEntry& entry, bool eco) {
    // An eco variation whose own title is empty shares the plain title, and the label picked is
    // then looked up in the string table.
    return Text(eco && !entry.ecoTitle.IsEmpty() ? entry.ecoTitle : entry.title);
}

TString CashText(bool red, float cash) {
    // The amount has two decimals: 12.5 reads $12.50.
    return TString::Format(red ? "%s: <font color='932601'>$%.2f</font>" : "%s: <font color='08f639'>$%.2f</font>",
                           Text("cash").CStr(), cash);
}

float Cash() {
    Core::BaseGame* game = Core::BaseGame::Instance();
    return game ? game->GetCash() : 0.0f;
}

bool IsWorker(UpgradeActivity& shop, Core::Entity* entity) {
    // The null test comes first, so an absent entity counts as no worker.
    return entity && entity->IsA(Core::MovableEntity::ClassId()) && !entity->IsA(Core::DraggableEntity::ClassId()) &&
           entity != shop.GetLevel().GetHeroine();
}

}  // namespace QVR::Tovereld2::PurchaseDialog
