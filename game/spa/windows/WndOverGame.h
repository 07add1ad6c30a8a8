#pragma once
// A panel that stands over the game area while play goes on (a hint, a
// tutorial pop-up): a press, a release or another button that lands on it is
// its own and never passes on to what is drawn beneath, as an unhandled click
// on a window would.

#include "gui/TWindow.h"

namespace QVR::Tovereld2 {

class WndOverGame : public TWindow {
public:
    bool OnMouseDown(const TPoint&) override { return true; }
    bool OnMouseButton(const TPoint&, int) override { return true; }
    bool OnMouseUp(const TPoint&) override { return true; }
};

}  // namespace QVR::Tovereld2
