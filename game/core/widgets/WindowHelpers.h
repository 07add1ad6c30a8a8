#pragma once
// Opening window scripts and placing or finding windows, shared by the
// framework, the spa level, the screens and the minigames.

#include "gui/TWindow.h"

class TImage;
class TLuaFunction;
class TModalWindow;
class TScript;
class TString;
class TText;
class TWindowStyle;

namespace QVR::Core {

class QvrButton;

// The folder of the window scripts the openers below open by file name.
inline constexpr const char* kWindowFolder = "scripts/windows/";

// Calls the GUI script's DoModal with kWindowFolder + file as its argument
// (the name is never read as Lua text), the top modal window as parent, and
// answers that script; null, doing nothing, without a window manager
// script.
TScript* DoModalScript(const TString& file);
// The same with SwapToModal.
TScript* SwapToModalScript(const TString& file);

// Reads a window script (path from the assets' root) into `parent` at once,
// through the GUI library's ReadWindowScript, which tells the player of a
// script that fails. True when it ran to its end; false when it failed, or
// without a GUI script.
bool ReadWindowScript(TWindow* parent, const TString& file);

// Hands the function to the screen flow as a command, as a button's press
// is handed: it runs inside the GUI coroutine, so it may wait for windows,
// and a failure in it is told as a broken screen's. False (nothing run) when
// the coroutine does not wait for a message.
bool RunAsScreenCommand(const TLuaFunction& command);

// The window takes the keys and keeps them: it becomes the keyboard focus
// and its level's default focus, so a click elsewhere in the level, or a
// dialog closing over it, gives the keys back to it. Null is ignored.
void TakeKeys(TWindow* window);

// Takes the window out of the tree now and has the window manager delete it
// later (windows may still be in use this frame); a null window is ignored.
void DestroyWindowLater(TWindow* window);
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

// The first window of that name and class anywhere below `window` (or the
// window itself), in the order FindChild walks; null for a null window or
// when none is. A window of that name and another class is passed over: a
// name may be any text (a player's), shared by a picture or a heading.
TWindow* FindChildOfClass(TWindow* window, const TString& name, TWindowClassId kind);
template <class W = TWindow>
W* FindChildWindow(TWindow* window, const TString& name) {
    return static_cast<W*>(FindChildOfClass(window, name, &W::kClass));
}
TText* FindChildText(TWindow* window, const TString& name);
QvrButton* FindChildButton(TWindow* window, const TString& name);

// The topmost open modal level of that name or id text, or null.
TModalWindow* FindOpenLevel(const TString& nameOrId);
// Closes every modal level above the topmost level of that name or id text
// (as its close buttons would, from the top down); false, closing nothing,
// when no open level has it.
bool CloseLevelsAbove(const TString& nameOrId);

// The window manager's root window and top modal window, or null.
TWindow* GetRootWindow();
TWindow* GetTopModalWindow();

}  // namespace QVR::Core
