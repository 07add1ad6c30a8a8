/*
 * Builds the text of the damaged-data box and shows it through the display hooks, and passes a
 * window script's failure on to the Lua screen flow. The two ways do not call each other here:
 * ScreenScriptFailed opens no box itself, it only calls the flow's global function or logs that
 * there is none.
 */
#include "game/core/screens/BrokenScreen.h"

#include "base/DebugLog.h"
#include "graphics/TDisplayHooks.h"
#include "gui/TModalWindow.h"
#include "gui/TWindowManager.h"
#include "gui/TWindowScript.h"
#include "lua/lua.h"
#include "script/TLuaBinding.h"
#include "script/TLuaObjectWrapper.h"

namespace QVR::Core {

namespace {
constexpr unsigned kErrorBox = 0x10;
// The screen flow's function for a window script that failed.
constexpr const char* kFailureHandler = "OnScreenScriptFailed";
}  // namespace

TString WhereTheLogIs() {
    const TString log = GetLogPath();
    return log.IsEmpty() ? TString("No log was written.")
                         : TString::Format("The log %s tells what went wrong.", log.CStr());
}

void ShowErrorBox(const TString& text) { DisplayHooks().messageBox("Error", text.CStr(), kErrorBox); }

void TellBrokenScreen(const TString& script, const TString& wayOn) {
    ShowErrorBox(TString::Format("The game's data is damaged: the script %s could not be run.\n%s\n%s",
                                 script.CStr(), wayOn.CStr(), WhereTheLogIs().CStr()));
}

void ScreenScriptFailed(const TString& script) {
    TWindowManager* wm = GetWindowManager();
    TWindowScript* gui = wm ? wm->GetWindowScript() : nullptr;
    if (!gui) return;
    lua_State* L = gui->GetState();
    LuaStackGuard guard(L);
    // From here to PopWindow there must be no early return, or the pushed parent would stay behind
    // for later scripts.
    gui->PushParent(wm->GetTopModal());
    LuaSafeGetGlobal(L, kFailureHandler);
    if (lua_isfunction(L, -1)) {
        // (script, error, loading): the error is in the log already.
        PushLuaString(L, script);
        // The empty error text keeps its place, so that true still arrives as the third argument,
        // loading.
        lua_pushliteral(L, "");
        lua_pushboolean(L, 1);
        // A handler that fails itself is only logged; reporting it through the same handler could
        // go round forever.
        if (gui->RunFunction(3, 0) != 0) DebugLog("%s: the failure of %s was not handled", kFailureHandler, script.CStr());
    } else {
        DebugLog("%s: no screen flow takes the failure of %s", kFailureHandler, script.CStr());
    }
    gui->PopWindow();
}

}  // namespace QVR::Core
