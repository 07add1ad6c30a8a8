#pragma once
// Widescreen layout of HUD windows: texts and buttons that sit in the
// window tree (not in an activity's layers) follow the screen aspect's
// squeeze and offset by hand. Each looks its window up by name under the
// window manager's root window; a missing window, or one of another class,
// is left alone.

class TString;
class TWindow;

namespace QVR::Core {

// The text's width follows the aspect scale (a widescreen width is undone
// when the scale is back to 1), its text box takes the new size and its
// text is drawn at the aspect scale.
void ScaleTextForAspect(const TString& name);
// The button is squeezed horizontally by the aspect scale.
void ScaleButtonForAspect(const TString& name);

// The x of a window in the 1024-wide picture moved into the centred 4:3
// area, or, when the scale is back to 1, moved back from the area of the
// layout in force before.
int FitXToAspect(int x);
// Moves the window horizontally by FitXToAspect; null is ignored.
void FitWindowToAspect(TWindow* window);
// FitWindowToAspect for the text or button of that name.
void FitTextToAspect(const TString& name);
void FitButtonToAspect(const TString& name);
// A button of the HUD, squeezed with the picture and moved into its centred
// area: moved alone, its full width would reach into the side band.
void FitHudButtonToAspect(const TString& name);
// FitHudButtonToAspect for the activities' menu button ("menu_open").
void FitMenuButtonToAspect();

}  // namespace QVR::Core
