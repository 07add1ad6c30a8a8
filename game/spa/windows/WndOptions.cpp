/*
 * Shows the stored settings and lets volume changes be heard before they are saved.
 * PostChildrenInit copies the profile's values into the controls, after which slider messages
 * change only the sound manager's group volumes. The profile is written by SaveVolumeLevels and
 * ToggleTrashCan, which the GUI script calls by name, while Escape brings the stored volumes back
 * and closes the window. The full-screen box is not stored here but follows the platform on each
 * tick.
 */
#include "game/spa/windows/WndOptions.h"

#include "base/DebugLog.h"
#include "base/TPlatform.h"
#include "game/core/object/BaseGame.h"
#include "game/core/object/SoundGroups.h"
#include "game/core/profiles/UserProfiles.h"
#include "game/core/screens/GameWindowTypes.h"
#include "game/core/scripting/GuiScript.h"
#include "game/core/widgets/WindowHelpers.h"
#include "game/spa/windows/WndTransition.h"
#include "gui/TButton.h"
#include "gui/TMessage.h"
#include "gui/TModalWindow.h"
#include "gui/TSlider.h"
#include "gui/TWindowManager.h"
#include "script/TLuaBinding.h"
#include "script/TScript.h"
#include "sound/TSoundManager.h"

namespace QVR::Tovereld2 {

const TWindowClass WndOptions::kClass{&WndOptions::Create};

TWindow* WndOptions::Create() { return new WndOptions(); }

namespace {

const Core::GameWindowClass kBind("WndOptions", &WndOptions::kClass);
constexpr int kEscape = 27;

// Writes the state only when it differs, since the full-screen box comes through here on each
// tick; a missing box is ignored.
void SyncBox(TButton* box, bool state) {
    if (box && box->GetToggleState() != state) box->SetToggleState(state);
}

// A name the window does not hold is passed over, so a script with fewer controls still opens.
void PlaceAt(TWindow* root, const char* name, int x, int y) {
    if (TWindow* w = Core::FindChildWindow(root, name)) w->SetPosition(x, y);
}

}  // namespace

WndOptions::WndOptions() : mBindings(std::make_unique<TLuaBindings>()) {
    if (TScript* script = Core::GetGuiScript()) {
        mBindings->Global(script->GetState(), "SaveVolumeLevels", this, &WndOptions::SaveVolumeLevels);
        mBindings->Global(script->GetState(), "ToggleTrashCan", this, &WndOptions::ToggleTrashCan);
    }
}

WndOptions::~WndOptions() = default;

void WndOptions::PostChildrenInit(TWindowStyle& style) {
    TWindow::PostChildrenInit(style);
    Core::UserProfiles& profiles = Core::UserProfiles::Instance();
    SyncFullScreenBox();
    // Kept in step although the box is hidden below, because ToggleTrashCan stores whatever state
    // it reads from it.
    SyncBox(Core::FindChildWindow<TButton>(this, "checkboxTrashCan"), profiles.IsTrashCanEnabled() != 0);
    if (TSlider* sound = Core::FindChildWindow<TSlider>(this, "soundVolumeSlider"))
        sound->SetValue(profiles.GetSoundVolume(), true);
    if (TSlider* music = Core::FindChildWindow<TSlider>(this, "musicVolumeSlider"))
        music->SetValue(profiles.GetMusicVolume(), true);
    StartAnimation(8, true, true, false);
    Core::TakeKeys(this);
    // The trash-can option is not offered on this screen.
    Core::SetWindowVisible(false, Core::FindChildWindow(this, "checkboxTrashCan"));
    Core::SetWindowVisible(false, Core::FindChildWindow(this, "txtTrashCan"));
    // These positions are set after the children's own initialisation and so replace what it gave
    // them. soundVolumeSlider lies 21 below sfxlevel2 (372 and 351), as musicVolumeSlider does
    // below musiclevel2 (429 and 408); moving one of a pair means moving the other.
    PlaceAt(this, "soundVolumeSlider", 418, 372);
    PlaceAt(this, "musicVolumeSlider", 418, 429);
    PlaceAt(this, "checkboxFullscreen", 536, 476);
    PlaceAt(this, "sfxlevel2", 444, 351);
    PlaceAt(this, "musiclevel2", 444, 408);
    PlaceAt(this, "fullscreen2", 455, 479);
}

void WndOptions::SyncFullScreenBox() {
    TPlatform* platform = TPlatform::GetInstance();
    // Without a platform object the box shows windowed mode.
    SyncBox(Core::FindChildWindow<TButton>(this, "checkboxFullscreen"), platform && platform->IsFullscreen());
}

bool WndOptions::OnTaskAnimate() {
    if (TWindowManager* wm = GetWindowManager()) wm->Invalidate();
    // Asked again on each tick, so a switch of mode made outside this window shows in the box too.
    SyncFullScreenBox();
    return true;
}

bool WndOptions::OnMessage(TMessage* message) {
    TSoundManager* sound = TSoundManager::GetInstance();
    if (!sound || message->type != TMessage::kSliderValChanged) return false;
    // The slider's name picks the sound group; for any other name the group stays null and the
    // message is reported as not handled.
    const char* group = message->name == "soundVolumeSlider"   ? "sfx_type"
                        : message->name == "musicVolumeSlider" ? "music_type"
                                                               : nullptr;
    TSlider* slider = group ? Core::FindChildWindow<TSlider>(this, message->name) : nullptr;
    if (!slider) return false;
    // Only the sound manager is told, so a drag is heard at once while the profile keeps its old
    // value until SaveVolumeLevels runs.
    sound->SetGroupVolume(Core::SoundGroups::Instance().GetId(group), slider->GetValue());
    return true;
}

bool WndOptions::OnKeyDown(int key, int modifiers) {
    if (key == kEscape) {
        // Nothing is stored, and what the sliders changed is not heard
        // either: the volumes stored are back.
        Core::UserProfiles::Instance().ApplyVolumes();
        Core::WndTransition::FadeOut();
        TWindowManager* wm = GetWindowManager();
        if (TModalWindow* top = wm ? wm->GetTopModal() : nullptr) wm->DoPopModal(top->GetName());
        return true;
    }
    // This window has taken the keys, so the ones it does not use are handed on to the game
    // object.
    Core::BaseGame* game = Core::BaseGame::Instance();
    return game && game->OnKey(key, modifiers);
}

void WndOptions::SaveVolumeLevels() {
    Core::UserProfiles& profiles = Core::UserProfiles::Instance();
    TSlider* sound = Core::FindChildWindow<TSlider>(this, "soundVolumeSlider");
    TSlider* music = Core::FindChildWindow<TSlider>(this, "musicVolumeSlider");
    // A broken script must not mute the player: the stored volume stays.
    if (!sound) DebugLog("ERROR: SaveVolumeLevels: no slider \"soundVolumeSlider\"; the sound volume stays");
    if (!music) DebugLog("ERROR: SaveVolumeLevels: no slider \"musicVolumeSlider\"; the music volume stays");
    // Each volume falls back on its own: if only the music slider is found, its new value is
    // stored beside the old sound volume.
    profiles.SetVolumes(sound ? sound->GetValue() : profiles.GetSoundVolume(),
                        music ? music->GetValue() : profiles.GetMusicVolume());
}

void WndOptions::ToggleTrashCan() {
    TButton* box = Core::FindChildWindow<TButton>(this, "checkboxTrashCan");
    // The profile takes this setting as a number, 1 for a ticked box and 0 otherwise.
    Core::UserProfiles::Instance().SetTrashCanEnabled(box && box->GetToggleState() ? 1 : 0);
}

}  // namespace QVR::Tovereld2
