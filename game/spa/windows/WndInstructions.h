#pragma once
// The how-to-play window: its "ContentWindow" shows one page script at a
// time; a page's roll-over pictures start hidden until the page shows them.

#include <memory>

#include "gui/TWindow.h"

class TLuaBindings;

namespace QVR::Tovereld2 {

// Hides each window it visits.
class InstructionsSpider : public TWindowSpider {
public:
    bool Visit(TWindow* window) override;
};

class WndInstructions : public TWindow {
public:
    static const TWindowClass kClass;
    static TWindow* Create();
    static constexpr const char* kFirstPage = "scripts/windows/howto/basics.lua";

    // Binds "FillContentWindow".
    WndInstructions();
    ~WndInstructions() override;

    const char* GetClassName() const override { return "WndInstructions"; }
    bool IsKindOf(TWindowClassId id) const override { return id == &kClass || TWindow::IsKindOf(id); }
    void PostChildrenInit(TWindowStyle& style) override;

    // Replaces the content of "ContentWindow" by the page script's windows.
    void FillContentWindow(const TString& script);

private:
    std::unique_ptr<TLuaBindings> mBindings;
};

}  // namespace QVR::Tovereld2
