#pragma once
// The upgrade shop's screen window: cash, hint and the finish button. Its
// destruction ends the shop.

#include "base/TString.h"
#include "gui/TWindow.h"

namespace QVR::Tovereld2 {

class WndUpgradeActivity : public TWindow {
public:
    static const TWindowClass kClass;
    static TWindow* Create();

    ~WndUpgradeActivity() override;
    const char* GetClassName() const override { return "WndUpgradeActivity"; }
    bool IsKindOf(TWindowClassId id) const override { return id == &kClass || TWindow::IsKindOf(id); }
    void PostChildrenInit(TWindowStyle& style) override;
    // Keys go on to the parent.
    bool OnKeyDown(int /*key*/, int /*flags*/) override { return false; }

    // The style key "bgm".
    const TString& GetMusic() const { return mMusic; }

private:
    TString mMusic;
};

}  // namespace QVR::Tovereld2
