#include "game/minigames/mixerminigame/Mixer.h"

// The level script's functions, globals of the GUI script bound to the mixer
// constructed last; they do nothing once it is deleted.

#include "game/core/scripting/GuiScript.h"
#include "script/TLuaBinding.h"
#include "script/TScript.h"

namespace QVR::MixerMinigame {

void Mixer::PublishScriptFunctions() {
    TScript* script = Core::GetGuiScript();
    lua_State* L = script ? script->GetState() : nullptr;
    if (!L) return;
    mBindings->Global(L, "CreateWheel", &mWheels, &WheelSet::CreateWheel);
    mBindings->Global(L, "WhiteIngredient", this, &Mixer::WhiteIngredient);
    mBindings->Global(L, "FinishTutorial", this, &Mixer::FinishTutorial);
}

}  // namespace QVR::MixerMinigame
