/*
 * Runs a platform from creation to teardown inside one test. SetUp resets the configuration and
 * the clock, Start makes the window, the Push helpers queue SDL events stamped with that window's
 * id, and Drain or ReadUntilIdle pulls events out until an idle one comes. Start has to come
 * before any Push helper, since they find the window through data. Describe and Types turn what
 * was read into values a test can compare.
 */
#pragma once
// A platform on SDL's dummy video driver with a fake clock: events are
// pushed into SDL's queue and read back through the pump.

#include <SDL.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <string>
#include <vector>

#include "app/TPlatformData.h"
#include "base/TEvent.h"
#include "base/TPlatform.h"

namespace platform_test {

inline uint32_t gFakeNow = 1000;
inline uint32_t FakeTicks() { return gFakeNow; }
// Moves the clock instead of waiting: FakeSleep(50) at 1000 returns at once, and FakeTicks then
// gives 1050.
inline void FakeSleep(unsigned ms) { gFakeNow += ms; }

class PlatformFixture : public ::testing::Test {
protected:
    void SetUp() override {
        char buf[PATH_MAX];
        ASSERT_NE(getcwd(buf, sizeof(buf)), nullptr);
        mCwd = buf;
        TPlatform::ClearConfig();
        gFakeNow = 1000;
        TPlatformData::SetClockForTest(FakeTicks, FakeSleep);
    }
    void TearDown() override {
        // Deleted while the fake clock is still installed; if Start was never called this is a
        // null delete, which does nothing.
        delete platform;  // deletes data too
        platform = nullptr;
        data = nullptr;
        TPlatformData::SetClockForTest(nullptr, nullptr);
        TPlatform::ClearConfig();
        // SDL keeps the modifier state outside the platform object, so a modifier left set would
        // carry over into the next test.
        SDL_SetModState(KMOD_NONE);
        ASSERT_EQ(chdir(mCwd.c_str()), 0);
    }

    // Builds the platform and its window, and reads events until the queue
    // is empty.
    void Start(const char* commandLine = "--multiple") {
        data = new TPlatformData(commandLine, true);
        platform = new TPlatform(data);
        // A failed ASSERT returns from Start alone: Drain is skipped, but the test's body carries
        // on.
        ASSERT_TRUE(platform->CreateMainWindow());
        Drain();
    }

    void Drain() {
        TEvent e;
        for (int i = 0; i < 1000; ++i) {
            platform->GetEvent(&e);
            if (e.type == kEventIdle) return;
        }
        FAIL() << "the pump never went idle";
    }

    // Every event up to (not including) the next idle event.
    std::vector<TEvent> ReadUntilIdle() {
        std::vector<TEvent> events;
        TEvent e;
        // The cap turns a pump that never idles into a failure instead of a hang. The idle event
        // takes one read too, so at most 999 events can come before it.
        for (int i = 0; i < 1000; ++i) {
            platform->GetEvent(&e);
            if (e.type == kEventIdle) return events;
            events.push_back(e);
        }
        // FAIL returns no value, so it can't be used here; the events read so far still go back to
        // the caller.
        ADD_FAILURE() << "the pump never went idle";
        return events;
    }

    uint32_t WindowId() const { return SDL_GetWindowID(data->window.GetWindow()); }

    void PushWindowEvent(uint8_t which) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = WindowId();
        e.window.event = which;
        // SDL returns 1 only when the event was queued; 0 means a filter dropped it.
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }

    void PushKey(bool down, SDL_Keycode key, SDL_Scancode scancode, uint16_t mod) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.windowID = WindowId();
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = key;
        e.key.keysym.scancode = scancode;
        // Only this event carries the modifiers; pushing it leaves SDL_GetModState as it was.
        e.key.keysym.mod = mod;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }

    void PushText(const char* utf8) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        e.text.windowID = WindowId();
        SDL_strlcpy(e.text.text, utf8, sizeof(e.text.text));
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }

    void PushMotion(int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = WindowId();
        e.motion.x = x;
        e.motion.y = y;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }

    void PushButton(bool down, uint8_t button, int x = 0, int y = 0) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.windowID = WindowId();
        e.button.button = button;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x;
        e.button.y = y;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }

    void PushWheel(int y, bool flipped = false, int x = 0) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.windowID = WindowId();
        e.wheel.x = x;
        e.wheel.y = y;
        e.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }

    TPlatformData* data = nullptr;
    TPlatform* platform = nullptr;

private:
    std::string mCwd;
};

// Type 3 with data 7 at (10, 20) and flags 0 gives "{3 d7 10,20 f0} ", trailing space included; no
// events give an empty string.
inline std::string Describe(const std::vector<TEvent>& events) {
    std::string s;
    for (const TEvent& e : events)
        s += "{" + std::to_string(e.type) + " d" + std::to_string(e.data) + " " + std::to_string(e.x) + "," +
             std::to_string(e.y) + " f" + std::to_string(e.flags) + "} ";
    return s;
}

inline std::vector<int> Types(const std::vector<TEvent>& events) {
    std::vector<int> types;
    for (const TEvent& e : events) types.push_back(e.type);
    return types;
}

}  // namespace platform_test
