#pragma once
// A hand-driven engine timer for tests: installed for the fixture's lifetime.

#include "base/TClock.h"

class FakeTimer {
public:
    FakeTimer() {
        Value() = 0;
        SetEngineTimer(&Read);
    }
    ~FakeTimer() { SetEngineTimer(nullptr); }
    void Set(unsigned ms) { Value() = ms; }
    void Advance(unsigned ms) { Value() += ms; }

private:
    static unsigned& Value() {
        static unsigned value = 0;
        return value;
    }
    static unsigned Read() { return Value(); }
};
