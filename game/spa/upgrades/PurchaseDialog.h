#pragma once
// What the upgrade shop's purchase dialogs share: their start (animation
// task and keyboard focus), their texts and the shop they ask.

#include "base/TString.h"

class TWindow;

namespace QVR::Core {
class Entity;
}

namespace QVR::Tovereld2 {

class UpgradeActivity;
struct UpgradeEntry;

namespace PurchaseDialog {

// Redrawn every 16 ms from now on; takes the keyboard focus.
void Start(TWindow& dialog);
// Requests a redraw; the task goes on.
bool Animate();
// The string table's text of the label (the label itself without a table).
TString Text(const TString& label);
// The same with %1% and %2% replaced by the arguments.
TString Text(const TString& label, const TString& a1, const TString& a2 = TString());
// Sets the label of the text child of that name; a missing child is skipped.
void SetText(TWindow* dialog, const char* name, const TString& text);
// The shown name of one of the entry's two variations: the eco title for
// eco when the catalogue gives one, else the entry's title.
TString VariationTitle(const UpgradeEntry& entry, bool eco);
// "<cash label>: $cash" in red or green mark-up.
TString CashText(bool red, float cash);
// The cash of the game object; 0 without one.
float Cash();
// A staff member for hire: moves, is not dragged and is not the heroine.
bool IsWorker(UpgradeActivity& shop, Core::Entity* entity);

}  // namespace PurchaseDialog
}  // namespace QVR::Tovereld2
