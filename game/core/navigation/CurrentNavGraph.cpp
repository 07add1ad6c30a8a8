/*
 * Keeps one shared function pointer and calls it on every request, caching no graph.
 */
#include "game/core/navigation/CurrentNavGraph.h"

namespace QVR::Core {

namespace {
NavGraphSource gSource = nullptr;
}

void SetNavGraphSource(NavGraphSource source) { gSource = source; }

GraphNavigation::NavGraph* GetCurrentNavGraph() { return gSource ? gSource() : nullptr; }

}  // namespace QVR::Core
