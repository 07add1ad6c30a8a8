#pragma once
// Windows without behaviour of their own: window scripts build them so that
// other code can find them by name (the event loop looks for an open
// "WndTutorialPopUp" before pausing the game). The tutorial's pop-up stands
// over the game: a click on it is its own.

#include "game/spa/windows/WndOverGame.h"
#include "gui/TWindow.h"

namespace QVR::Tovereld2 {

#define QVR_MARKER_WINDOW(Name, Base)                                                                 \
    class Name : public Base {                                                                        \
    public:                                                                                           \
        static const TWindowClass kClass;                                                             \
        static TWindow* Create();                                                                     \
        const char* GetClassName() const override { return #Name; }                                   \
        bool IsKindOf(TWindowClassId id) const override { return id == &kClass || Base::IsKindOf(id); } \
    };

QVR_MARKER_WINDOW(WndTutorialPopUp, WndOverGame)
QVR_MARKER_WINDOW(WndTutorialButton, TWindow)
QVR_MARKER_WINDOW(ComicWindow, TWindow)
QVR_MARKER_WINDOW(MixerTutorialButtonWindow, TWindow)

#undef QVR_MARKER_WINDOW

}  // namespace QVR::Tovereld2
