#pragma once
// Finding a picture window of the framework by name.

class TString;
class TWindow;

namespace QVR::Core {

class QvrBitmap;

// The window of that name anywhere in the window's subtree when it is a
// QvrBitmap; null for a null window, a missing name or another class.
QvrBitmap* FindQvrBitmap(const TString& name, TWindow* window);

}  // namespace QVR::Core
