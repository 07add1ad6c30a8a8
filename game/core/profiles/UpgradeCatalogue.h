#pragma once
// How the game object loads the upgrade catalogue: the shop's catalogue
// installs its loader; until one does, loading does nothing.

namespace QVR::Core {

class UpgradeCatalogue {
public:
    using Loader = void (*)();

    // Runs the installed loader, if any.
    static void Load();
    // Installs the loader (null: none); answers the one it replaces.
    static Loader SetLoader(Loader loader);
};

}  // namespace QVR::Core
