#include "game/core/profiles/UpgradeCatalogue.h"

namespace QVR::Core {

namespace {
// Constant-initialised, so a registration from another file's static
// initialiser never runs before it.
UpgradeCatalogue::Loader gLoader = nullptr;
}  // namespace

void UpgradeCatalogue::Load() {
    if (gLoader) gLoader();
}

UpgradeCatalogue::Loader UpgradeCatalogue::SetLoader(Loader loader) {
    Loader previous = gLoader;
    gLoader = loader;
    return previous;
}

}  // namespace QVR::Core
