#include "game/core/activities/TutorialGuide.h"

namespace QVR::Core {

namespace {
// Constant-initialised, so a registration from another file's static
// initialiser never runs before it.
TutorialGuide::Creator gCreator = nullptr;
}  // namespace

TutorialGuide* TutorialGuide::Create(int popupX, int popupY) { return gCreator ? gCreator(popupX, popupY) : nullptr; }

TutorialGuide::Creator TutorialGuide::SetCreator(Creator creator) {
    Creator previous = gCreator;
    gCreator = creator;
    return previous;
}

}  // namespace QVR::Core
