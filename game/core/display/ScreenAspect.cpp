/*
 * Holds the one shared aspect record, built on first use.
 */
#include "game/core/display/ScreenAspect.h"

namespace QVR::Core {

ScreenAspect& ScreenAspect::Instance() {
    static ScreenAspect instance;
    return instance;
}

}  // namespace QVR::Core
