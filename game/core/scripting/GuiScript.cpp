/*
 * Picks the script that the game layer works with: an override wins, otherwise the window manager
 * is asked afresh each time.
 */
#include "game/core/scripting/GuiScript.h"

#include "gui/TWindowManager.h"
#include "gui/TWindowScript.h"

namespace QVR::Core {

namespace {
TScript* gOverride = nullptr;
}

TScript* GetGuiScript() {
    if (gOverride) return gOverride;
    TWindowManager* wm = GetWindowManager();
    return wm ? wm->GetWindowScript() : nullptr;
}

void SetGuiScriptOverride(TScript* script) { gOverride = script; }

}  // namespace QVR::Core
