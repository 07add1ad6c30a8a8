#include "game/core/screens/BrokenScreen.h"

#include "base/DebugLog.h"
#include "graphics/TDisplayHooks.h"

namespace QVR::Core {

namespace {
constexpr unsigned kErrorBox = 0x10;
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

}  // namespace QVR::Core
