#include "game/core/activities/ClockWidget.h"

namespace QVR::Core {

namespace {
// Constant-initialised, so a registration from another file's static
// initialiser never runs before it.
ClockWidget::Creator gCreator = nullptr;
}  // namespace

ClockWidget* ClockWidget::Create(const TString& faceTexture, const TString& handTexture, unsigned duration) {
    return gCreator ? gCreator(faceTexture, handTexture, duration) : nullptr;
}

ClockWidget::Creator ClockWidget::SetCreator(Creator creator) {
    Creator previous = gCreator;
    gCreator = creator;
    return previous;
}

}  // namespace QVR::Core
