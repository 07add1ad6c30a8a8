/*
 * Keeps a stack of background music whose front entry is the current piece. Pushing normally
 * pauses the entries below and plays the new one, and popping stops the front and plays the next.
 * The constructor also offers pop, set and the global pause and resume to scripts.
 */
#include "game/core/BGMManager.h"

#include "fs/TAsset.h"
#include "fs/TFile.h"
#include "game/core/GameObjectLink.h"
#include "game/core/GuiScript.h"
#include "game/core/SoundGroups.h"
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
    // Entries are shared pointers that others may hold too, so dropping them alone might not
    // silence them.
    for (const auto& sound : mEntries) sound->Stop();
}

std::shared_ptr<TSound> BGMManager::GetTop() const { return mEntries.empty() ? nullptr : mEntries.front(); }

void BGMManager::PushSound(const TString& name, bool keepOthers) {
    if (!TFile::Exists(name)) return;
    std::shared_ptr<TSound> sound;
    GameObjectLink* game = GameObjectLink::Get();
    if (TAssetMap* map = game ? game->GetCurrentAssetMap() : nullptr) sound = map->GetSound(name);
    // Falls back to a direct load when there is no game, no asset map or no such sound in it.
    if (!sound) sound = TSound::Get(name, true, SoundGroups::Instance().GetId("music_type"));
    if (!sound) return;
    if (!keepOthers)
        for (const auto& entry : mEntries) entry->Pause(true);
    // With keepOthers the sound becomes the front entry but is not started here.
    mEntries.push_front(sound);
    if (!keepOthers) sound->Play(true);
}

void BGMManager::SetSound(const TString& name) {
    for (const auto& entry : mEntries) entry->Stop();
    mEntries.clear();
    PushSound(name, false);
}

void BGMManager::PopSound() {
    if (mEntries.empty()) return;
    mEntries.front()->Stop();
    mEntries.pop_front();
    for (const auto& entry : mEntries) entry->Pause(true);
    if (!mEntries.empty()) mEntries.front()->Play(true);
}

void BGMManager::PauseAllSounds() {
    if (TSoundManager* sound = TSoundManager::GetInstance()) sound->PauseAll(true, -1);
}

void BGMManager::ResumeAllSounds() {
    if (TSoundManager* sound = TSoundManager::GetInstance()) sound->PauseAll(false, -1);
}

}  // namespace QVR::Core
