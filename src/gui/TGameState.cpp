/*
 * Keeps named texts in one shared object and lets a list of owned handlers act on writes and
 * rewrite reads. A write is stored first and then offered to the handlers in turn; only a mute
 * change that none of them claims reaches the sound manager. A read starts from the stored text
 * and runs through the whole handler chain.
 */
#include "gui/TGameState.h"

#include <cstdlib>

#include "base/TPlatform.h"
#include "gui/TGameStateHandler.h"
#include "sound/TSoundManager.h"

namespace {

TGameState* gInstance = nullptr;

}  // namespace

TGameState* TGameState::GetInstance() {
    if (!gInstance && TPlatform::GetInstance()) new TGameState;  // registers itself
    return gInstance;
}

TGameState::TGameState() { gInstance = this; }

TGameState::~TGameState() {
    for (TGameStateHandler* handler : mHandlers) delete handler;
    mHandlers.clear();
    mValues.clear();
    // A newer object may have become the instance since, and destroying an older one must not
    // clear it.
    if (gInstance == this) gInstance = nullptr;
}

void TGameState::SetState(const TString& key, const TString& value) {
    TString name = key;
    TString stored = value;
    if (name.Length() >= 2 && name.CharAt(0) == '+' && name.CharAt(1) == '+') {
        name = name.Substr(2);
        // The old value comes from GetState, already filtered: "++score" over a reported "41"
        // stores "42", while an empty or non-numeric text counts as 0 and gives "1".
        stored = TString::Format("%d", atoi(GetState(name).CStr()) + 1);
    }
    const bool isMute = name == TString(GameStateKey::kMute);
    // Has to be read before the next line overwrites the old value.
    const bool wasMuted = isMute && atoi(mValues[name].CStr()) != 0;
    mValues[name] = stored;

    for (TGameStateHandler* handler : mHandlers)
        if (handler->OnSetState(name.CStr(), stored.CStr())) return;

    if (!isMute) return;
    TSoundManager* sound = TSoundManager::GetInstance();
    if (!sound) return;
    const bool mute = atoi(stored.CStr()) != 0;
    // Only a real switch acts. Muting twice would otherwise save the volume 0 and lose the one to
    // restore.
    if (mute && !wasMuted) {
        mSavedVolume = sound->GetGroupVolume(-1);
        sound->SetMasterVolume(0.0f);
    } else if (!mute && wasMuted) {
        sound->SetMasterVolume(mSavedVolume);
        mSavedVolume = 0.0f;
    }
}

void TGameState::SetStateInt(const TString& key, int n) { SetState(key, TString::Format("%d", n)); }

TString TGameState::GetState(const TString& key) {
    TString value = mValues[key];
    for (TGameStateHandler* handler : mHandlers) {
        // Each handler gets the result of the one before it; null from a handler turns into an
        // empty text.
        const char* filtered = handler->FilterState(key.CStr(), value.CStr());
        value = filtered ? TString(filtered) : TString();
    }
    return value;
}

void TGameState::AddHandler(TGameStateHandler* handler) {
    if (handler) mHandlers.push_back(handler);
}

bool TGameState::QueryMuteGame() {
    for (TGameStateHandler* handler : mHandlers)
        if (handler->QueryMuteGame()) return true;
    return atoi(GetState(GameStateKey::kMute).CStr()) != 0;
}

bool TGameState::QueryRestartMode() {
    for (TGameStateHandler* handler : mHandlers)
        if (handler->QueryRestartMode()) return true;
    return false;
}

bool TGameState::QueryJumpToMenu() {
    for (TGameStateHandler* handler : mHandlers)
        if (handler->QueryJumpToMenu()) return true;
    return false;
}

bool TGameState::IsHoldingGame() {
    for (TGameStateHandler* handler : mHandlers)
        if (handler->IsHoldingGame()) return true;
    return false;
}
