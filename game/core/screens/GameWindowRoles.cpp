/*
 * Looks up a window by name inside the top modal window and casts it to its role. No manager, no
 * modal window, no such child or a child without the role all end as null, so callers need a
 * single test.
 */
#include "game/core/screens/GameWindowRoles.h"

#include "gui/TModalWindow.h"
#include "gui/TWindow.h"
#include "gui/TWindowManager.h"

namespace QVR::Core {

namespace {

TWindow* FindInTopModalWindow(const char* name) {
    TWindowManager* windows = GetWindowManager();
    TWindow* top = windows ? windows->GetTopModal() : nullptr;
    return top ? top->FindChild(name, -1) : nullptr;
}

}  // namespace

LoadingWindowRole* LoadingWindowRole::Of(TWindow* window) { return dynamic_cast<LoadingWindowRole*>(window); }

LoadingWindowRole* LoadingWindowRole::FindInTopModal() { return Of(FindInTopModalWindow(kWindowName)); }

EndOfGameStatsRole* EndOfGameStatsRole::Of(TWindow* window) { return dynamic_cast<EndOfGameStatsRole*>(window); }

EndOfGameStatsRole* EndOfGameStatsRole::FindInTopModal() { return Of(FindInTopModalWindow(kWindowName)); }

}  // namespace QVR::Core
