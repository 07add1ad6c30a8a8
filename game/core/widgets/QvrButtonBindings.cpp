#include "game/core/widgets/QvrButton.h"
#include "gui/TModalWindow.h"
#include "gui/TWindowManager.h"
#include "script/TLuaBinding.h"

// The framework button's script function for screens: descriptions carry
// no particle key, so a screen script gives a button its effect by name.

namespace QVR::Core {

namespace {

// "SetButtonParticleSystem"(button name, effect file): the named button of
// the top modal window carries the effect; nothing for another window or a
// missing file.
void SetButtonParticleSystem(TString name, TString file) {
    TWindowManager* wm = GetWindowManager();
    TWindow* top = wm ? wm->GetTopModal() : nullptr;
    if (QvrButton* button = QvrButton::Cast(top ? top->FindChild(name, -1) : nullptr)) button->SetParticleSystem(file);
}

}  // namespace

void RegisterQvrButtonFunctions(lua_State* L) {
    TLuaBindings::Function(L, "SetButtonParticleSystem", &SetButtonParticleSystem);
}

}  // namespace QVR::Core
