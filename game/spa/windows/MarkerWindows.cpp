/*
 * Gives each marker window its class record, its factory and a static object that binds the class
 * name to that record, all from one macro.
 */
#include "game/spa/windows/MarkerWindows.h"

#include "game/core/screens/GameWindowTypes.h"

namespace QVR::Tovereld2 {

using Core::GameWindowClass;

// The name is pasted into kBind, so the binders do not clash in the shared unnamed namespace.
#define QVR_MARKER_WINDOW_DEFS(Name)                   \
    const TWindowClass Name::kClass{&Name::Create};    \
    TWindow* Name::Create() { return new Name(); }     \
    namespace {                                        \
    const GameWindowClass kBind##Name(#Name, &Name::kClass); \
    }

QVR_MARKER_WINDOW_DEFS(WndTutorialPopUp)
QVR_MARKER_WINDOW_DEFS(WndTutorialButton)
QVR_MARKER_WINDOW_DEFS(ComicWindow)
QVR_MARKER_WINDOW_DEFS(MixerTutorialButtonWindow)

}  // namespace QVR::Tovereld2
