#include "game/core/object/MousePosition.h"

namespace QVR::Core {

MousePosition& MousePosition::Instance() {
    static MousePosition instance;
    return instance;
}

}  // namespace QVR::Core
