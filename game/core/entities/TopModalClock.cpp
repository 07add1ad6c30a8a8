/*
 * Looks the clock up on each call, so the result follows changes of the top modal window.
 */
#include "game/core/entities/TopModalClock.h"

#include "gui/TModalWindow.h"
#include "gui/TWindowManager.h"

namespace QVR::Core {

TClock* GetTopModalClock() {
    TWindowManager* wm = GetWindowManager();
    TModalWindow* top = wm ? wm->GetTopModal() : nullptr;
    return top ? &top->GetClock() : nullptr;
}

}  // namespace QVR::Core
