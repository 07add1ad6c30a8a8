// The script function the hint window's script closes itself with.

#include "game/core/scripting/GuiScript.h"
#include "game/spa/reminders/ReminderManager.h"
#include "script/TLuaBinding.h"
#include "script/TScript.h"

namespace QVR::Tovereld2 {

void ReminderManager::BindScriptFunctions() {
    if (TScript* script = Core::GetGuiScript())
        mBindings->Global(script->GetState(), "DestroyReminderWindow", this, &ReminderManager::DestroyReminderWindow);
}

}  // namespace QVR::Tovereld2
