/*
 * Searches by name with depth -1 and lets QvrBitmap::Cast turn other classes into null.
 */
#include "game/spa/windows/FindQvrBitmap.h"

#include "base/TString.h"
#include "game/core/widgets/QvrBitmap.h"

namespace QVR::Core {

QvrBitmap* FindQvrBitmap(const TString& name, TWindow* window) {
    return window ? QvrBitmap::Cast(window->FindChild(name, -1)) : nullptr;
}

}  // namespace QVR::Core
