#pragma once
// The shop's yes/no dialog over the purchase or variation window: it asks
// to confirm a purchase, a hire or a switch of variation, or says the cash
// is short and offers only "btnNo". Its script calls "PurchaseSelectedItem"
// for yes and "DestroyPurchasePopUpWindow" for no; both act only on a
// running shop.

#include <memory>

#include "gui/TWindow.h"

class TLuaBindings;

namespace QVR::Tovereld2 {

class WndPurchaseConfirm : public TWindow {
public:
    static const TWindowClass kClass;
    static TWindow* Create();

    // The texts the dialog puts in "txtDescription": a question with both
    // buttons, or, when the cash is short, a notice with kShortCashHidden
    // hidden and only the other button left. Buying one of a station's two
    // variations names the one chosen (%1% its title, %2% the price), so the
    // player sees which of the two the choice took.
    static constexpr const char* kQuestionLabels[] = {"hire_confirm", "confirm_swap_tech", "confirm_swap_eco",
                                                      "confirm_purchase_tech", "confirm_purchase_eco"};
    static constexpr const char* kShortCashLabels[] = {"not_enough_money_to_hire", "not_enough_money_to_purchase",
                                                       "not_enough_money_for_tech", "not_enough_money_for_eco"};
    static constexpr const char* kShortCashHidden = "btnYes";

    // Binds the two script functions to this, the newest dialog.
    WndPurchaseConfirm();
    ~WndPurchaseConfirm() override;
    const char* GetClassName() const override { return "WndPurchaseConfirm"; }
    bool IsKindOf(TWindowClassId id) const override { return id == &kClass || TWindow::IsKindOf(id); }
    void Init(TWindowStyle& style) override;
    void PostChildrenInit(TWindowStyle& style) override;
    bool OnTaskAnimate() override;

    // ---- script functions: nothing (logged) unless a shop is the current activity
    void PurchaseSelectedItem();
    void DestroyPurchasePopUpWindow();

private:
    void BindScriptFunctions();

    std::unique_ptr<TLuaBindings> mBindings;
};

}  // namespace QVR::Tovereld2
