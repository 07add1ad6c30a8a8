#pragma once
// The portal host protocol: editions of the game that run inside a web
// portal's page tell the host about loading, readiness, scores, breaks,
// pauses and the end of a game with short text commands, and the host tells
// the game to pause, resume, mute, restart or go to the menu with numbered
// events. The game's scripts drive it only through game-state keys.
//
// The host is reached through a channel; without one (no host page exists
// on this platform) commands go nowhere and never hold the game.

#include <cstdint>

#include "base/TString.h"
#include "gui/TGameStateHandler.h"

class TClock;

// The way to the host page: one message per 8-byte piece of a command.
class TPortalChannel {
public:
    virtual ~TPortalChannel() = default;
    // The piece's first four bytes little-endian in wParam, the last four in
    // lParam.
    virtual void Post(uint32_t wParam, uint32_t lParam) = 0;
};

// The channel to the host (not owned); null: none.
void SetPortalChannel(TPortalChannel* channel);

// Millisecond ticks of the system clock (not engine time: the engine time
// leaves out host holds). Tests install their own.
using TPortalTickSource = unsigned (*)();
void SetPortalTickSource(TPortalTickSource source);

// Installing an edition's handler adds a TWubYarloHandler to the game state
// (which must exist by then) and makes the engine time leave out the host's
// holds.
void InstallWubHandler();
void InstallYarloHandler();
void InstallIxoHandler();
// Installs the handlers the command line asks for: "-wub", "-yarlo", "-ixo"
// in that order, then the "-wub" one again in harness mode ("-pq=").
void InstallPortalHandlers(const TString& commandLine);

bool IsWubEdition();
bool IsYarloEdition();

// Sends one command to the host; with holdAfter the game waits for the host
// to resume it.
void SendHostCommand(const char* text, bool holdAfter);
// An event number from the host.
void OnHostEvent(int kind);
// Total ms the host held the game ("-wub" and "-yarlo" editions; else 0).
unsigned GetPortalPauseTotal();
// The game time reported to the host.
const TClock& GetPortalClock();
// Back to the state at start (every flag cleared, the clock stopped).
void ResetPortalState();

class TWubYarloHandler : public TGameStateHandler {
public:
    bool OnSetState(const char* key, const char* value) override;
    // "systemmode" reads as the edition's name.
    const char* FilterState(const char* key, const char* value) override;
    // One-shot requests of the host.
    bool QueryRestartMode() override;
    bool QueryJumpToMenu() override;
    bool QueryMuteGame() override;
    bool IsHoldingGame() override;

private:
    bool mIxoEdition = false;
};
