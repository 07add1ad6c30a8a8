/*
 * Keeps a plain pointer to the installed transition object, null until Set gives one.
 */
#include "game/core/object/ScreenTransitions.h"

namespace QVR::Core {

namespace {
ScreenTransitions* gTransitions = nullptr;
}

ScreenTransitions* ScreenTransitions::Get() { return gTransitions; }
void ScreenTransitions::Set(ScreenTransitions* transitions) { gTransitions = transitions; }

}  // namespace QVR::Core
