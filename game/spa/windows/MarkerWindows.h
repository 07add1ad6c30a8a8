#pragma once
// Windows without behaviour of their own: window scripts build them so that
// other code can find them by name (the event loop looks for an open
// "WndTutorialPopUp" before pausing the game).

#include "gui/TWindow.h"

namespace QVR::Tovereld2 {

#define QVR_MARKER_WINDOW(Name)                                                                          \
    class Name : public TWindow {                                                                        \
    public:                                                                                              \
        static const TWindowClass kClass;                                                                \
        static TWindow* Create();                                                                        \
        const char* GetClassName() const override { return #Name; }                                      \
        bool IsKindOf(TWindowClassId id) const override { return id == &kClass || TWindow::IsKindOf(id); } \
    };

QVR_MARKER_WINDOW(WndTutorialPopUp)
QVR_MARKER_WINDOW(WndTutorialButton)
QVR_MARKER_WINDOW(ComicWindow)
QVR_MARKER_WINDOW(MixerTutorialButtonWindow)

#undef QVR_MARKER_WINDOW

}  // namespace QVR::Tovereld2
