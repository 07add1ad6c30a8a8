#pragma once
// The name entry: Enter presses its OK button, and no key reaches a window
// behind it.

#include "game/spa/windows/WndQvr.h"

namespace QVR::Tovereld2 {

class WndUserName : public Core::WndQvr {
public:
    static const TWindowClass kClass;
    static TWindow* Create();

    WndUserName();
    ~WndUserName() override;

    const char* GetClassName() const override { return "WndUserName"; }
    bool IsKindOf(TWindowClassId id) const override { return id == &kClass || WndQvr::IsKindOf(id); }
    void PostChildrenInit(TWindowStyle& style) override;
    void Draw() override;
    bool OnTaskAnimate() override;
    bool OnKeyDown(int key, int modifiers) override;
};

}  // namespace QVR::Tovereld2
