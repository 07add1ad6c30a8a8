#pragma once
// Opening window scripts and placing or finding windows, shared by the
// framework, the spa level, the screens and the minigames.

#include "gui/TWindow.h"

class TImage;
class TScript;
class TString;
class TText;
class TWindowStyle;

namespace QVR::Core {

class QvrButton;

// Calls the GUI script's DoModal with "scripts/windows/<file>" as its
// argument (the name is never read as Lua text), the top modal window as
// parent, and answers that script; null, doing nothing, without a window
// manager script.
TScript* DoModalScript(const TString& file);
// The same with SwapToModal.
TScript* SwapToModalScript(const TString& file);
// Opens a pause window through the game window's "OpenPause", which tells a
// pause that cannot open and asks its way back to the map in its place;
// without a game window, as DoModalScript.
TScript* OpenPauseScript(const TString& file);

// Sets or clears the window's visible flag; a null window is ignored.
void SetWindowVisible(bool visible, TWindow* window);

// The window of that name in the window's subtree when it is an image
// window; null for a null window, a missing name or another class.
TImage* FindImageWindow(const TString& name, TWindow* window);

// Moves the window to the style's "x" and "y" in its parent (or the root
// window). A coordinate at or above 80000 minus the parent's size in that
// direction centres the window there, shifted by the coordinate - 80000.
void SetWindowPositionFromTable(TWindow* window, TWindowStyle& style);

// True when a window of that name exists anywhere in the window tree.
bool WindowExists(const TString& name);

// The window of that name anywhere below `window` (or the window itself)
// when it is of the class asked for; null for a null window, a missing name
// or another class.
template <class W = TWindow>
W* FindChildWindow(TWindow* window, const TString& name) {
    TWindow* found = window ? window->FindChild(name, -1) : nullptr;
    return found && found->IsKindOf(&W::kClass) ? static_cast<W*>(found) : nullptr;
}
TText* FindChildText(TWindow* window, const TString& name);
QvrButton* FindChildButton(TWindow* window, const TString& name);

// The window manager's root window and top modal window, or null.
TWindow* GetRootWindow();
TWindow* GetTopModalWindow();

}  // namespace QVR::Core
