/*
 * Links the game to a host that it talks to in text commands and that answers with numbered
 * events. State changes reach OnSetState, which turns them into commands for SendHostCommand or,
 * for a window message, passes the number to OnHostEvent. Both work on one shared PortalState, and
 * the Query methods let the game pick up what the host asked for. Many commands take a hold that
 * lasts until a host event releases it. Sound, cursor and play clock follow from the hold, pause,
 * mute and ready flags.
 */
#include "app/TWubYarloHandler.h"

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "base/CommandLine.h"
#include "base/DebugLog.h"
#include "base/TClock.h"
#include "base/TPlatform.h"
#include "gui/TGameState.h"
#include "sound/TSoundManager.h"

namespace {

// The narrowing to unsigned wraps after about 49.7 days, so ticks may only be compared by
// subtracting them, never by order.
unsigned MonotonicTicks() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<unsigned>(static_cast<unsigned long long>(ts.tv_sec) * 1000ull +
                                 static_cast<unsigned long long>(ts.tv_nsec) / 1000000ull);
}

constexpr unsigned kScoreBroadcastInterval = 5000;

struct PortalState {
    bool wubEdition = false;
    bool yarloEdition = false;
    bool sessionReadySent = false;
    bool menuRequested = false;
    bool restartRequested = false;
    bool hostMuted = false;
    bool gameMuted = false;
    bool silenced = false;
    // Meaningful only while silenced is true: the volume to put back when the last reason for
    // silence goes.
    float savedVolume = 0.0f;
    bool hostPaused = false;
    bool gameReady = false;
    bool gamePaused = false;
    int breakpointCount = 0;
    unsigned pauseStartTick = 0;
    // Grows only when a hold ends, so a hold still running is not in it yet.
    unsigned pausedTotal = 0;
    unsigned lastScoreBroadcast = 0;
    int level = 0;
    int sublevel = 0;
    // True until the host's first start event, and again after a return to the menu; it tells a
    // first start from a restart.
    bool firstStart = true;
    bool warnedNoChannel = false;
    TClock portalClock;  // paused until the host starts a game
};

PortalState& Portal() {
    static PortalState state;
    return state;
}

TPortalChannel* gChannel = nullptr;
TPortalTickSource gTicks = &MonotonicTicks;

unsigned Ticks() { return gTicks(); }

// Commands and events act only in the two editions that talk to a host.
bool Active() { return Portal().wubEdition || Portal().yarloEdition; }

void ShowGameCursor(bool visible) {
    if (TPlatform* platform = TPlatform::GetInstance()) platform->ShowCursor(visible);
}

TString StoredState(const char* key) {
    TGameState* state = TGameState::GetInstance();
    return state ? state->GetState(key) : TString();
}

// Works out silence afresh from all the flags, so each place that changes one of them calls this
// afterwards instead of touching the volume itself.
void UpdateSoundMute() {
    PortalState& p = Portal();
    if (!Active()) return;
    // Outside the yarlo edition the game also stays silent until it is ready.
    const bool off = p.hostMuted || p.gamePaused || p.hostPaused || p.gameMuted || (!p.yarloEdition && !p.gameReady);
    TSoundManager* sound = TSoundManager::GetInstance();
    if (off) {
        // A second reason for silence must not save the volume again: it would store the 0 set
        // below and the real level would be lost.
        if (p.silenced) return;
        p.silenced = true;
        p.savedVolume = sound ? sound->GetGroupVolume(-1) : 1.0f;
        if (sound) sound->SetMasterVolume(0.0f);
    } else if (p.silenced) {
        p.silenced = false;
        if (sound) sound->SetMasterVolume(p.savedVolume);
        p.savedVolume = 0.0f;
    }
}

// Leaves the sound alone; callers run UpdateSoundMute once their own flags are set. A repeated
// hold is ignored, so the first start tick stands.
void HoldForHost() {
    PortalState& p = Portal();
    if (p.hostPaused) return;
    p.hostPaused = true;
    p.pauseStartTick = Ticks();
    if (!p.gamePaused) {
        p.portalClock.Pause();
        ShowGameCursor(false);
    }
}

void ResumeFromHost() {
    PortalState& p = Portal();
    if (!p.hostPaused) return;
    p.hostPaused = false;
    // Unsigned subtraction stays right across a wrap: a hold from tick 4294967000 to tick 704 adds
    // 1000 ms.
    p.pausedTotal += Ticks() - p.pauseStartTick;
    p.pauseStartTick = 0;
    // With the game itself still paused the clock stays stopped; SetGamePaused starts it later.
    if (!p.gamePaused) {
        p.portalClock.Start();
        ShowGameCursor(true);
    }
}

void SetGamePaused(bool paused) {
    PortalState& p = Portal();
    if (paused == p.gamePaused) return;
    p.gamePaused = paused;
    // During a hold the clock is already stopped, so only the flag changes, and ResumeFromHost
    // goes by that flag when the hold ends.
    if (!p.hostPaused) {
        if (paused)
            p.portalClock.Pause();
        else
            p.portalClock.Start();
        if (p.yarloEdition)
            SendHostCommand(paused ? "GamePause(\"<data>true</data>\")" : "GamePause(\"<data>false</data>\")", true);
    }
    UpdateSoundMute();
}

long PortalSeconds() { return static_cast<long>(Portal().portalClock.GetTime() / 1000); }

void SendLoadBroadcast(int percent) {
    PortalState& p = Portal();
    // Load progress makes no sense to the host once SessionReady has gone out, so later calls send
    // nothing.
    if (!p.wubEdition || p.sessionReadySent) return;
    percent = percent < 0 ? 0 : percent > 100 ? 100 : percent;
    const TString text =
        TString::Format("LoadBroadcast(\"<data><percentcomplete>%d</percentcomplete></data>\")", percent);
    SendHostCommand(text.CStr(), true);
}

void SendScoreBroadcast(long score) {
    PortalState& p = Portal();
    if (!p.gameReady) return;
    const unsigned now = Ticks();
    // At most one score per interval: after one at tick 12000, a score at 16999 is dropped and one
    // at 17000 goes out. Dropped scores are not queued.
    if (now - p.lastScoreBroadcast < kScoreBroadcastInterval) return;
    p.lastScoreBroadcast = now;
    const TString text =
        TString::Format("ScoreBroadcast(\"<game><score>%ld</score><time>%ld</time></game>\")", score, PortalSeconds());
    SendHostCommand(text.CStr(), false);
}

void SendGameOver() {
    PortalState& p = Portal();
    const long score = atoi(StoredState(GameStateKey::kScore).CStr());
    TString submit;
    if (p.yarloEdition)
        submit = TString::Format(
            "ScoreSubmit(\"<game><score>%ld</score><time>%ld</time><level>%d</level><sublevel>%d</sublevel></game>\")",
            score, PortalSeconds(), p.level, p.sublevel);
    else
        submit = TString::Format("ScoreSubmit(\"<game><score>%ld</score><time>%ld</time></game>\")", score,
                                 PortalSeconds());
    SendHostCommand(submit.CStr(), false);
    // Cleared between the two commands, so the sound update inside the GameEnd send already sees a
    // game that is over.
    p.gameReady = false;
    SendHostCommand("GameEnd(\"<gamedata></gamedata>\")", true);
}

// Edition flags are only ever switched on here. With both arguments false the handler is still
// added, but Active() stays false unless another install sets an edition.
void Install(bool wub, bool yarlo) {
    if (wub) Portal().wubEdition = true;
    if (yarlo) Portal().yarloEdition = true;
    TPlatform::SetPauseTotalSource(&GetPortalPauseTotal);
    TGameState* state = TGameState::GetInstance();
    if (state)
        state->AddHandler(new TWubYarloHandler);
    else
        DebugLog("ERROR: Portal handler installed before the game state exists; it is not connected");
}

}  // namespace

void SetPortalChannel(TPortalChannel* channel) { gChannel = channel; }
void SetPortalTickSource(TPortalTickSource source) { gTicks = source ? source : &MonotonicTicks; }

void InstallWubHandler() { Install(true, false); }
void InstallYarloHandler() { Install(false, true); }
void InstallIxoHandler() { Install(false, false); }

void InstallPortalHandlers(const TString& commandLine) {
    if (HasSwitch(commandLine, "-wub")) InstallWubHandler();
    if (HasSwitch(commandLine, "-yarlo")) InstallYarloHandler();
    if (HasSwitch(commandLine, "-ixo")) InstallIxoHandler();
    if (HasSwitch(commandLine, "-pq=")) InstallWubHandler();
}

bool IsWubEdition() { return Portal().wubEdition; }
bool IsYarloEdition() { return Portal().yarloEdition; }

unsigned GetPortalPauseTotal() { return Active() ? Portal().pausedTotal : 0u; }
const TClock& GetPortalClock() { return Portal().portalClock; }

// Puts back the defaults and drops the channel, but keeps the tick source and any handler already
// added.
void ResetPortalState() {
    Portal() = PortalState();
    gChannel = nullptr;
}

void SendHostCommand(const char* text, bool holdAfter) {
    PortalState& p = Portal();
    if (!Active() || !text) return;
    // Under the harness nothing is posted and no hold is taken; the game simply counts as ready.
    if (IsHarnessMode()) {
        p.gameReady = true;
        return;
    }
    // In the yarlo edition a command never holds the game; only the host's own event 4 does.
    if (p.yarloEdition) holdAfter = false;
    if (!gChannel) {
        // Nothing could ever resume a hold, so none is taken.
        if (!p.warnedNoChannel) DebugLog("Portal host: no host to talk to; commands are dropped");
        p.warnedNoChannel = true;
        UpdateSoundMute();
        return;
    }
    // The text and its NUL in pieces of 8 bytes; what follows the NUL in the
    // last piece is zero.
    uint8_t piece[8];
    // A text of exactly 8 characters takes two pieces, the second all zero, because the NUL is
    // always sent. "GameEnd" fits in one.
    int filled = 0;
    for (const char* c = text;; ++c) {
        piece[filled++] = static_cast<uint8_t>(*c);
        if (filled == 8 || *c == '\0') {
            for (int i = filled; i < 8; ++i) piece[i] = 0;
            // The first character lands in the lowest byte, so "Game" becomes 0x656D6147. The cast
            // keeps the top byte from being shifted into the sign bit of an int.
            const uint32_t w = piece[0] | piece[1] << 8 | piece[2] << 16 | static_cast<uint32_t>(piece[3]) << 24;
            const uint32_t l = piece[4] | piece[5] << 8 | piece[6] << 16 | static_cast<uint32_t>(piece[7]) << 24;
            gChannel->Post(w, l);
            filled = 0;
        }
        if (*c == '\0') break;
    }
    if (holdAfter) HoldForHost();
    UpdateSoundMute();
}

void OnHostEvent(int kind) {
    PortalState& p = Portal();
    if (!Active()) return;
    switch (kind) {
        case 1: p.menuRequested = true; break;
        case 2: p.hostMuted = true; break;
        case 3: p.hostMuted = false; break;
        case 4: HoldForHost(); break;
        case 5:
        case 6:
        case 9:
        case 10: ResumeFromHost(); break;
        case 7:
            p.gameReady = true;
            p.lastScoreBroadcast = 0;
            // Cleared before ResumeFromHost, which would otherwise leave the clock stopped and the
            // cursor hidden.
            p.gamePaused = false;
            ResumeFromHost();
            p.portalClock.SetTime(0);
            // Needed even after ResumeFromHost, which returns early when no hold was in force.
            p.portalClock.Start();
            p.breakpointCount = 0;
            if (p.firstStart)
                p.firstStart = false;
            else
                p.restartRequested = true;
            break;
        case 8: p.restartRequested = true; break;
        default: break;
    }
    UpdateSoundMute();
}

bool TWubYarloHandler::OnSetState(const char* key, const char* value) {
    PortalState& p = Portal();
    const auto is = [key](const char* name) { return strcmp(key, name) == 0; };
    // A null value counts as empty, which atoi reads as 0.
    if (!value) value = "";
    if (is(GameStateKey::kWindowMessage)) {
        OnHostEvent(atoi(value));
        return true;
    }
    if (is(GameStateKey::kLoadBroadcast)) {
        if (Active()) SendLoadBroadcast(100);
        return true;
    }
    if (is(GameStateKey::kSessionReady)) {
        if (Active() && !p.sessionReadySent) {
            // Set before sending, so SessionReady goes out once and load broadcasts stop from here
            // on.
            p.sessionReadySent = true;
            SendHostCommand("SessionReady(\"<data></data>\")", true);
        }
        return true;
    }
    // Handled ahead of the Active() check because the ixo edition sets neither edition flag.
    if (is(GameStateKey::kCommandLine)) {
        if (!p.yarloEdition && strstr(value, "-ixo")) mIxoEdition = true;
        return false;
    }
    if (!Active()) return is(GameStateKey::kMute);
    if (is(GameStateKey::kLevel)) {
        p.level = atoi(value);
        // Only one of the pair arrives at a time, so the other is read from the stored state to
        // keep both current for the score submission.
        p.sublevel = atoi(StoredState(GameStateKey::kSublevel).CStr());
    } else if (is(GameStateKey::kSublevel)) {
        p.level = atoi(StoredState(GameStateKey::kLevel).CStr());
        p.sublevel = atoi(value);
    } else if (is(GameStateKey::kPause)) {
        SetGamePaused(atoi(value) != 0);
    } else if (is(GameStateKey::kMute)) {
        p.gameMuted = atoi(value) != 0;
        UpdateSoundMute();
        return true;
    } else if (is(GameStateKey::kBreakNow)) {
        // Counted before sending, so the first break after a start event is number 1.
        ++p.breakpointCount;
        SendHostCommand(
            TString::Format("GameBreak(\"<data><breakpoint>%d</breakpoint></data>\")", p.breakpointCount).CStr(), true);
    } else if (is(GameStateKey::kScore)) {
        SendScoreBroadcast(atoi(value));
    } else if (is(GameStateKey::kGameMode)) {
        SendHostCommand(TString::Format("GameReady(\"<data><mode>%s</mode></data>\")", value).CStr(), true);
    } else if (is(GameStateKey::kGameOver)) {
        SendGameOver();
    }
    return false;
}

// Replaces only the system mode. Later tests win: ixo over wub, wub over yarlo; with none set the
// value passes through.
const char* TWubYarloHandler::FilterState(const char* key, const char* value) {
    if (strcmp(key, GameStateKey::kSystemMode) != 0) return value;
    const char* name = nullptr;
    if (Portal().yarloEdition) name = "yarlo";
    if (Portal().wubEdition) name = "wub";
    if (mIxoEdition) name = "ixo";
    return name ? name : value;
}

// Reports a request once: the flag is cleared on reading, and the game counts as ready again.
bool TWubYarloHandler::QueryRestartMode() {
    PortalState& p = Portal();
    if (!Active() || !p.restartRequested) return false;
    p.restartRequested = false;
    p.gameReady = true;
    UpdateSoundMute();
    return true;
}

bool TWubYarloHandler::QueryJumpToMenu() {
    PortalState& p = Portal();
    if (!Active() || !p.menuRequested) return false;
    p.menuRequested = false;
    // The next start event then begins a first game rather than asking for a restart.
    p.firstStart = true;
    p.gameReady = false;
    UpdateSoundMute();
    return true;
}

bool TWubYarloHandler::QueryMuteGame() { return Active() && Portal().silenced; }
bool TWubYarloHandler::IsHoldingGame() { return Active() && Portal().hostPaused; }
