#include "game/core/object/BGMManager.h"

#include <algorithm>

#include "fs/TAsset.h"
#include "fs/TFile.h"
#include "game/core/object/BaseGame.h"
#include "game/core/object/SoundGroups.h"
#include "game/core/scripting/GuiScript.h"
#include "script/TScript.h"
#include "sound/TSound.h"
#include "sound/TSoundManager.h"

namespace QVR::Core {

BGMManager::BGMManager() : BGMManager(GetGuiScript()) {}

BGMManager::BGMManager(TScript* script) {
    if (!script) return;
    lua_State* L = script->GetState();
    mBindings.Global(L, "PauseAllSounds", this, &BGMManager::PauseAllSounds);
    mBindings.Global(L, "ResumeAllSounds", this, &BGMManager::ResumeAllSounds);
    mBindings.Global(L, "PopSound", this, &BGMManager::PopSound);
    mBindings.Global(L, "SetSound", this, &BGMManager::SetSound);
}

BGMManager::~BGMManager() {
    for (const auto& sound : mEntries) sound->Stop();
}

std::shared_ptr<TSound> BGMManager::GetTop() const { return mEntries.empty() ? nullptr : mEntries.front(); }

void BGMManager::PushSound(const TString& name, bool keepOthers) {
    if (!TFile::Exists(name)) return;
    std::shared_ptr<TSound> sound;
    BaseGame* game = BaseGame::Instance();
    // The menu's music may come back after a launch released the menu's
    // asset map: then it is read from its file, with nothing to report.
    TAssetMap* map = game ? game->GetAssetMaps().Current() : nullptr;
    if (map && map->HasAsset(name)) sound = map->GetSound(name);
    if (!sound) sound = TSound::Get(name, true, SoundGroups::Music());
    if (!sound) return;
    if (!keepOthers) {
        for (const auto& entry : mEntries) entry->Pause(true);
        // A piece already on the stack keeps a single instance: the covered
        // one goes and the new top starts from the beginning.
        if (std::find(mEntries.begin(), mEntries.end(), sound) != mEntries.end()) sound->Stop();
    }
    mEntries.push_front(sound);
    if (!keepOthers) {
        sound->Play(true);
        mSounding = sound;
    }
}

void BGMManager::SetSound(const TString& name) {
    for (const auto& entry : mEntries) entry->Stop();
    mEntries.clear();
    mSounding = nullptr;
    PushSound(name, false);
}

void BGMManager::PopSound() {
    if (mEntries.empty()) return;
    mEntries.front()->Stop();
    mEntries.pop_front();
    for (const auto& entry : mEntries) entry->Pause(true);
    mSounding = nullptr;
    if (mEntries.empty()) return;
    // The instance paused when this piece was covered would otherwise sound
    // beside the new one at the next resume of all sounds.
    mSounding = mEntries.front();
    mSounding->Stop();
    mSounding->Play(true);
}

void BGMManager::PauseAllSounds() {
    if (TSoundManager* sound = TSoundManager::GetInstance()) sound->PauseAll(true, -1);
}

void BGMManager::ResumeAllSounds() {
    TSoundManager* manager = TSoundManager::GetInstance();
    if (!manager) return;
    // Under the lock the sound thread never sees covered music resumed.
    SoundLock lock(manager);
    manager->PauseAll(false, -1);
    for (const auto& entry : mEntries)
        if (entry != mSounding) entry->Pause(true);
}

}  // namespace QVR::Core
