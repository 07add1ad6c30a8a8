#include "game/spa/windows/WndChangePlayer.h"

#include "game/core/profiles/UserProfiles.h"
#include "game/core/screens/GameWindowTypes.h"
#include "game/core/scripting/GuiScript.h"
#include "game/core/widgets/WindowHelpers.h"
#include "gui/TButton.h"
#include "gui/TText.h"
#include "script/TLuaBinding.h"
#include "script/TScript.h"

namespace QVR::Tovereld2 {

const TWindowClass WndChangePlayer::kClass{&WndChangePlayer::Create};

TWindow* WndChangePlayer::Create() { return new WndChangePlayer(); }

namespace {
const Core::GameWindowClass kBind("WndChangePlayer", &WndChangePlayer::kClass);
}  // namespace

WndChangePlayer::WndChangePlayer() : mBindings(std::make_unique<TLuaBindings>()) {
    TScript* script = Core::GetGuiScript();
    if (!script) return;
    lua_State* L = script->GetState();
    mBindings->Global(L, "GetSelectedPlayer", this, &WndChangePlayer::GetSelectedPlayer);
    mBindings->Global(L, "SelectFirstValidPlayer", this, &WndChangePlayer::SelectFirstValidPlayer);
    mBindings->Global(L, "UpdatePlayerGUI", this, &WndChangePlayer::UpdatePlayerGUI);
    mCheckboxY = static_cast<int32_t>(script->GetGlobalNumber("cbxPy"));
    mLabelY = static_cast<int32_t>(script->GetGlobalNumber("lblPy"));
    mSpacing = static_cast<int32_t>(script->GetGlobalNumber("space"));
}

WndChangePlayer::~WndChangePlayer() = default;

TButton* WndChangePlayer::PlayerButton(int slot) {
    return Core::FindChildWindow<TButton>(this, Core::UserProfiles::Instance().GetUserName(slot));
}

void WndChangePlayer::PostChildrenInit(TWindowStyle& style) {
    TWindow::PostChildrenInit(style);
    const Core::UserProfiles& profiles = Core::UserProfiles::Instance();
    for (int slot = 0; slot < profiles.UserCount(); ++slot) {
        if (profiles.GetUserName(slot) != profiles.GetCurrentUser()) continue;
        if (TButton* button = PlayerButton(slot)) {
            button->SetToggleState(true);
            break;
        }
    }
}

int WndChangePlayer::GetSelectedPlayer() {
    const int count = Core::UserProfiles::Instance().UserCount();
    for (int slot = 0; slot < count; ++slot) {
        TButton* button = PlayerButton(slot);
        if (button && button->GetToggleState()) return slot;
    }
    return -1;
}

void WndChangePlayer::SelectFirstValidPlayer() {
    if (Core::UserProfiles::Instance().UserCount() == 0) return;
    if (TButton* button = PlayerButton(0)) button->SetToggleState(true);
}

void WndChangePlayer::UpdatePlayerGUI() {
    const Core::UserProfiles& profiles = Core::UserProfiles::Instance();
    for (int slot = 0; slot < profiles.UserCount(); ++slot) {
        const TString name = profiles.GetUserName(slot);
        if (TButton* button = Core::FindChildWindow<TButton>(this, name))
            button->SetPosition(button->Left(), mCheckboxY + slot * mSpacing);
        if (TText* label = Core::FindChildWindow<TText>(this, TString::Format("lbl%s", name.CStr())))
            label->SetPosition(label->Left(), mLabelY + slot * mSpacing);
    }
}

}  // namespace QVR::Tovereld2
