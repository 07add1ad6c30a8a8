#pragma once
// The game's own window base: a plain window whose type tests also answer
// for the game's screens derived from it.

#include "gui/TWindow.h"

namespace QVR::Core {

class WndQvr : public TWindow {
public:
    static const TWindowClass kClass;
    static TWindow* Create();

    const char* GetClassName() const override { return "WndQvr"; }
    bool IsKindOf(TWindowClassId id) const override { return id == &kClass || TWindow::IsKindOf(id); }
};

}  // namespace QVR::Core
