#pragma once
// The game state: a key -> text store through which scripts, the engine and
// outside parties (plug-in modules, a portal host) exchange the level being
// played, the score, pause and mute, and host messages. Every change is
// offered to the handlers in order, and every read passes through them.

#include <map>
#include <vector>

#include "base/TString.h"

class TGameStateHandler;

// Well-known keys.
namespace GameStateKey {
constexpr const char kCommandLine[] = "cmdline";
constexpr const char kCommonDataDir[] = "commondatadir";
constexpr const char kUserDataDir[] = "userdatadir";
constexpr const char kWindowMessage[] = "windowmessage";
constexpr const char kLoadBroadcast[] = "loadbroadcast";
constexpr const char kSessionReady[] = "sessionready";
constexpr const char kLevel[] = "level";
constexpr const char kSublevel[] = "sublevel";
constexpr const char kPause[] = "pause";
constexpr const char kMute[] = "mute";
constexpr const char kBreakNow[] = "breaknow";
constexpr const char kScore[] = "score";
constexpr const char kGameMode[] = "gamemode";
constexpr const char kGameOver[] = "gameover";
constexpr const char kSystemMode[] = "systemmode";
}  // namespace GameStateKey

class TGameState {
public:
    // The one instance: made on the first call once the platform facade
    // exists; null before. A TGameState built directly becomes the instance.
    static TGameState* GetInstance();

    TGameState();
    // Deletes every handler and clears the instance.
    virtual ~TGameState();
    TGameState(const TGameState&) = delete;
    TGameState& operator=(const TGameState&) = delete;

    // A key beginning with "++" increments the current value (as the
    // handlers report it) instead of storing value. The value is stored
    // whether or not a handler claims the change; "mute" silences and
    // restores the sound manager's master volume unless a handler claims it.
    void SetState(const TString& key, const TString& value);
    void SetStateInt(const TString& key, int n);
    // An absent key is added with an empty value.
    TString GetState(const TString& key);

    // Takes ownership; handlers are asked in the order they were added.
    void AddHandler(TGameStateHandler* handler);

    bool QueryMuteGame();
    bool QueryRestartMode();
    bool QueryJumpToMenu();
    bool IsHoldingGame();

    float GetSavedVolume() const { return mSavedVolume; }

private:
    std::map<TString, TString> mValues;
    float mSavedVolume = 0.0f;
    std::vector<TGameStateHandler*> mHandlers;
};
