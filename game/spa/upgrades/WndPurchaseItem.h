#pragma once
// The shop's purchase window for the clicked station or worker: title,
// description, price and the cash (red when it does not reach the price);
// and the window shown instead while a prerequisite is missing.

#include "gui/TWindow.h"

namespace QVR::Tovereld2 {

class WndPurchaseItem : public TWindow {
public:
    static const TWindowClass kClass;
    static TWindow* Create();

    const char* GetClassName() const override { return "WndPurchaseItem"; }
    bool IsKindOf(TWindowClassId id) const override { return id == &kClass || TWindow::IsKindOf(id); }
    void Init(TWindowStyle& style) override;
    void PostChildrenInit(TWindowStyle& style) override;
    bool OnTaskAnimate() override;
    bool OnMouseMove(const TPoint& /*point*/) override { return true; }
};

class WndPurchaseItemDepends : public TWindow {
public:
    static const TWindowClass kClass;
    static TWindow* Create();

    const char* GetClassName() const override { return "WndPurchaseItemDepends"; }
    bool IsKindOf(TWindowClassId id) const override { return id == &kClass || TWindow::IsKindOf(id); }
    void Init(TWindowStyle& style) override;
    // The title, and the prerequisite's message as description (the fixed
    // "food_helper_upgrade_1_depends_on_table" when the catalogue names none).
    void PostChildrenInit(TWindowStyle& style) override;
    bool OnTaskAnimate() override;
    bool OnMouseMove(const TPoint& /*point*/) override { return true; }
};

}  // namespace QVR::Tovereld2
