#pragma once
// A party that watches the game state: it may act on every change and claim
// it, and may rewrite every value read. Plug-in modules derive from this
// class too, so it stays header-only: a module needs nothing else of the
// engine to implement it.

class TGameStateHandler {
public:
    virtual ~TGameStateHandler() = default;
    // True claims the change: the handlers after this one do not see it.
    virtual bool OnSetState(const char* key, const char* value) = 0;
    // The value to report for a key; the pointer stays valid until the next
    // call on this handler.
    virtual const char* FilterState(const char* /*key*/, const char* value) { return value; }
    virtual bool QueryRestartMode() { return false; }
    virtual bool QueryJumpToMenu() { return false; }
    virtual bool QueryMuteGame() { return false; }
    // While true the event pump only pumps messages.
    virtual bool IsHoldingGame() { return false; }
};

// What a plug-in module exports, with C linkage.
using TCreateHandlerFunc = TGameStateHandler* (*)();
using TDestroyHandlerFunc = void (*)(TGameStateHandler*);
