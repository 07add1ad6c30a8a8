#include "app/InstanceLock.h"
#include "app/VirtualKeys.h"
#include "graphics/TDisplayHooks.h"
#include "graphics/TPlatformDisplay.h"
#include "gui/TWindowManager.h"
#include "support/PlatformFixture.h"
#include "support/VfsFixture.h"

namespace platform_test {
namespace {

struct Ev {
    int type, data, flags;
};

void ExpectEvents(const std::vector<TEvent>& got, const std::vector<Ev>& want, const std::string& what) {
    ASSERT_EQ(got.size(), want.size()) << what << ": " << Describe(got);
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].type, want[i].type) << what << " #" << i << ": " << Describe(got);
        EXPECT_EQ(got[i].data, want[i].data) << what << " #" << i << ": " << Describe(got);
        EXPECT_EQ(got[i].flags, want[i].flags) << what << " #" << i << ": " << Describe(got);
    }
}

class EventPumpTest : public PlatformFixture {
protected:
    // A window that has had the focus for a while (its next click is input),
    // and its size.
    void StartWithFocus(int* width, int* height) {
        Start();
        PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
        ReadUntilIdle();
        gFakeNow += 1000;
        data->window.GetWindowSize(width, height);
    }
};

TEST(TranslateKeyTest, EngineCodesForVirtualKeys) {
    const struct {
        int vk, code;
    } cases[] = {
        {kVkUp, -128},        {kVkDown, -127},      {kVkLeft, -126},     {kVkRight, -125},
        {kVkInsert, -124},    {kVkPrior, -123},     {kVkNext, -122},     {kVkDelete, -1},
        {kVkNumpad0, '0'},    {kVkNumpad0 + 5, '5'}, {kVkNumpad9, '9'},  {kVkMultiply, '*'},
        {kVkAdd, '+'},        {kVkSubtract, '-'},   {kVkDecimal, '.'},   {kVkDivide, '/'},
        {kVkSeparator, 10},   {kVkOem1, ';'},       {kVkOemPlus, '+'},   {kVkOemComma, ','},
        {kVkOemMinus, '-'},   {kVkOemPeriod, '.'},  {kVkOem2, '/'},      {kVkOem3, '`'},
        {kVkOem4, '['},       {kVkOem5, '\\'},      {kVkOem6, ']'},      {kVkOem7, '\''},
        // Everything else passes unchanged.
        {'A', 'A'},           {'Z', 'Z'},           {'0', '0'},          {kVkF1, 0x70},
        {kVkReturn, 13},      {kVkEscape, 27},      {kVkTab, 9},         {kVkBack, 8},
        {kVkHome, kVkHome},   {kVkEnd, kVkEnd},     {kVkShift, kVkShift}, {kVkOem102, kVkOem102},
    };
    for (const auto& c : cases) EXPECT_EQ(TPlatformData::TranslateKey(c.vk), c.code) << "vk 0x" << std::hex << c.vk;
}

TEST(VirtualKeyFromSdlTest, KeysMapToTheirVirtualKeys) {
    const struct {
        int keycode, scancode;
        bool numLock;
        int vk;
        bool extended;
    } cases[] = {
        {SDLK_a, SDL_SCANCODE_A, true, 'A', false},
        {SDLK_z, SDL_SCANCODE_Z, true, 'Z', false},
        {SDLK_7, SDL_SCANCODE_7, true, '7', false},
        {SDLK_F1, SDL_SCANCODE_F1, true, kVkF1, false},
        {SDLK_F12, SDL_SCANCODE_F12, true, kVkF1 + 11, false},
        {SDLK_F13, SDL_SCANCODE_F13, true, kVkF1 + 12, false},
        {SDLK_UP, SDL_SCANCODE_UP, true, kVkUp, true},
        {SDLK_INSERT, SDL_SCANCODE_INSERT, true, kVkInsert, true},
        {SDLK_DELETE, SDL_SCANCODE_DELETE, true, kVkDelete, true},
        {SDLK_RETURN, SDL_SCANCODE_RETURN, true, kVkReturn, false},
        {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, true, kVkReturn, true},
        {SDLK_KP_5, SDL_SCANCODE_KP_5, true, kVkNumpad0 + 5, false},
        {SDLK_KP_0, SDL_SCANCODE_KP_0, true, kVkNumpad0, false},
        {SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, true, kVkDecimal, false},
        // Without num lock the keypad is a second set of navigation keys.
        {SDLK_KP_8, SDL_SCANCODE_KP_8, false, kVkUp, false},
        {SDLK_KP_0, SDL_SCANCODE_KP_0, false, kVkInsert, false},
        {SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, false, kVkDelete, false},
        {SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS, false, kVkAdd, false},
        {SDLK_KP_DIVIDE, SDL_SCANCODE_KP_DIVIDE, true, kVkDivide, true},
        {SDLK_RCTRL, SDL_SCANCODE_RCTRL, true, kVkControl, true},
        {SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, true, kVkShift, false},
        {SDLK_SEMICOLON, SDL_SCANCODE_SEMICOLON, true, kVkOem1, false},
        {SDLK_QUOTE, SDL_SCANCODE_APOSTROPHE, true, kVkOem7, false},
        // A layout whose key reports a non-ASCII character: by position.
        {0xF6 /* o umlaut */, SDL_SCANCODE_SEMICOLON, true, kVkOem1, false},
        {0x3B1 /* alpha */, SDL_SCANCODE_A, true, 'A', false},
        {SDLK_UNKNOWN, SDL_SCANCODE_UNKNOWN, true, 0, false},
    };
    for (const auto& c : cases) {
        bool extended = !c.extended;
        EXPECT_EQ(VirtualKeyFromSdl(c.keycode, c.scancode, c.numLock, &extended), c.vk) << "key " << c.keycode;
        EXPECT_EQ(extended, c.extended) << "key " << c.keycode;
    }
}

TEST_F(EventPumpTest, KeyDownEvents) {
    Start();
    const uint16_t num = KMOD_NUM;
    const struct {
        const char* what;
        SDL_Keycode key;
        SDL_Scancode scancode;
        uint16_t mod;
        std::vector<Ev> events;
    } cases[] = {
        {"up", SDLK_UP, SDL_SCANCODE_UP, num, {{11, -128, 8}}},
        {"down", SDLK_DOWN, SDL_SCANCODE_DOWN, num, {{11, -127, 8}}},
        {"left", SDLK_LEFT, SDL_SCANCODE_LEFT, num, {{11, -126, 8}}},
        {"right", SDLK_RIGHT, SDL_SCANCODE_RIGHT, num, {{11, -125, 8}}},
        {"page up", SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, 0, {{11, -123, 8}}},
        {"delete", SDLK_DELETE, SDL_SCANCODE_DELETE, 0, {{11, -1, 8}}},
        {"insert", SDLK_INSERT, SDL_SCANCODE_INSERT, 0, {{2, 0, 0}}},
        {"shift+insert", SDLK_INSERT, SDL_SCANCODE_INSERT, KMOD_LSHIFT, {{11, -124, 9}}},
        {"ctrl+shift+insert", SDLK_INSERT, SDL_SCANCODE_INSERT, KMOD_LSHIFT | KMOD_LCTRL, {{2, 0, 0}}},
        {"ctrl+insert", SDLK_INSERT, SDL_SCANCODE_INSERT, KMOD_RCTRL, {{2, 0, 0}}},
        {"keypad 5", SDLK_KP_5, SDL_SCANCODE_KP_5, num, {{11, '5', 0}}},
        {"keypad *", SDLK_KP_MULTIPLY, SDL_SCANCODE_KP_MULTIPLY, num, {{11, '*', 0}}},
        {"keypad /", SDLK_KP_DIVIDE, SDL_SCANCODE_KP_DIVIDE, num, {{11, '/', 8}}},
        {"keypad 8 without num lock", SDLK_KP_8, SDL_SCANCODE_KP_8, 0, {{11, -128, 0}}},
        {"a", SDLK_a, SDL_SCANCODE_A, 0, {{11, 'A', 0}}},
        {"shift+a", SDLK_a, SDL_SCANCODE_A, KMOD_RSHIFT, {{11, 'A', 1}}},
        {"ctrl+v", SDLK_v, SDL_SCANCODE_V, KMOD_LCTRL, {{11, 'V', 2}}},
        {"semicolon", SDLK_SEMICOLON, SDL_SCANCODE_SEMICOLON, 0, {{11, ';', 0}}},
        {"equals", SDLK_EQUALS, SDL_SCANCODE_EQUALS, 0, {{11, '+', 0}}},
        {"F1", SDLK_F1, SDL_SCANCODE_F1, 0, {{11, 0x70, 0}}},
        // Alt combinations carry the raw virtual-key code.
        {"alt+x", SDLK_x, SDL_SCANCODE_X, KMOD_LALT, {{11, 'X', 4}}},
        {"ctrl+alt+up", SDLK_UP, SDL_SCANCODE_UP, KMOD_LALT | KMOD_LCTRL, {{11, kVkUp, 14}}},
        {"alt+keypad 5", SDLK_KP_5, SDL_SCANCODE_KP_5, KMOD_LALT | num, {{11, kVkNumpad0 + 5, 4}}},
        {"alt", SDLK_LALT, SDL_SCANCODE_LALT, KMOD_LALT, {{11, kVkMenu, 4}}},
        {"alt+F10", SDLK_F10, SDL_SCANCODE_F10, KMOD_LALT, {{2, 0, 0}}},
        {"F10", SDLK_F10, SDL_SCANCODE_F10, 0, {{11, kVkF10, 0}}},
        // Without a display there is no full screen to switch to.
        {"alt+enter", SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT, {{19, 0, 0}}},
        // Keys that type a control character.
        {"backspace", SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, 0, {{11, 8, 0}, {13, 8, 0}}},
        {"tab", SDLK_TAB, SDL_SCANCODE_TAB, 0, {{11, 9, 0}, {13, 9, 0}}},
        {"shift+tab", SDLK_TAB, SDL_SCANCODE_TAB, KMOD_LSHIFT, {{11, 9, 1}, {13, 9, 1}}},
        {"enter", SDLK_RETURN, SDL_SCANCODE_RETURN, 0, {{11, 13, 0}, {13, 13, 0}}},
        {"keypad enter", SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, num, {{11, 13, 8}, {13, 13, 8}}},
        {"escape", SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 0, {{11, 27, 0}, {13, 27, 0}}},
        {"ctrl+backspace", SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, KMOD_LCTRL, {{11, 8, 2}}},
        {"unknown key", SDLK_UNKNOWN, SDL_SCANCODE_UNKNOWN, 0, {{2, 0, 0}}},
    };
    for (const auto& c : cases) {
        PushKey(true, c.key, c.scancode, c.mod);
        ExpectEvents(ReadUntilIdle(), c.events, c.what);
    }
}

TEST_F(EventPumpTest, KeyUpEvents) {
    Start();
    const struct {
        const char* what;
        SDL_Keycode key;
        SDL_Scancode scancode;
        uint16_t mod;
        std::vector<Ev> events;
    } cases[] = {
        {"a", SDLK_a, SDL_SCANCODE_A, 0, {{12, 'A', 0}}},
        {"shift+left", SDLK_LEFT, SDL_SCANCODE_LEFT, KMOD_LSHIFT, {{12, -126, 9}}},
        {"insert", SDLK_INSERT, SDL_SCANCODE_INSERT, 0, {{12, -124, 8}}},
        {"keypad 3", SDLK_KP_3, SDL_SCANCODE_KP_3, KMOD_NUM, {{12, '3', 0}}},
        {"enter", SDLK_RETURN, SDL_SCANCODE_RETURN, 0, {{12, 13, 0}}},
        // Releases while Alt is held, and Alt's own, mean nothing to the engine.
        {"alt+x", SDLK_x, SDL_SCANCODE_X, KMOD_LALT, {{2, 0, 0}}},
        {"alt", SDLK_LALT, SDL_SCANCODE_LALT, 0, {{2, 0, 0}}},
    };
    for (const auto& c : cases) {
        PushKey(false, c.key, c.scancode, c.mod);
        ExpectEvents(ReadUntilIdle(), c.events, c.what);
    }
}

TEST_F(EventPumpTest, TextInputGivesOneCharacterEventPerCodePoint) {
    const struct {
        bool wide;
        const char* text;
        std::vector<Ev> events;
    } cases[] = {
        {true, "a", {{14, 'a', 0}}},
        {true, "\xC3\xA9", {{14, 0xE9, 0}}},
        {true, "\xE2\x82\xAC", {{14, 0x20AC, 0}}},
        {true, "\xF0\x9F\x98\x80", {{14, 0x1F600, 0}}},
        {true, "ab", {{14, 'a', 0}, {14, 'b', 0}}},
        {true, "\xFFz", {{14, 'z', 0}}},
        {false, "a", {{13, 'a', 0}}},
        {false, "\xC3\xA9", {{13, 0xE9, 0}}},
        // A character with no 8-bit form gives a narrow window nothing.
        {false, "\xF0\x9F\x98\x80", {{2, 0, 0}}},
    };
    for (bool wide : {false, true}) {
        TPlatform::SetConfig("utf8mode", wide ? "1" : "0");
        Start();
        for (const auto& c : cases) {
            if (c.wide != wide) continue;
            PushText(c.text);
            ExpectEvents(ReadUntilIdle(), c.events, std::string(wide ? "wide " : "narrow ") + c.text);
        }
        // The characters of control keys come the same way.
        PushKey(true, SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, 0);
        ExpectEvents(ReadUntilIdle(), {{11, 8, 0}, {wide ? 14 : 13, 8, 0}}, "backspace");
        delete platform;
        platform = nullptr;
    }
}

// The game's settings ask for the wide window: every letter its fonts draw
// reaches the name field as itself, those past 255 too.
TEST_F(EventPumpTest, TheShippedSettingsGiveEveryLetterAsItsCodePoint) {
    // The facade reads "assets/settings.xml" from the working folder.
    data = new TPlatformData("--multiple", true);
    ASSERT_EQ(chdir((std::string(QVR_ASSETS_DIR) + "/..").c_str()), 0);
    platform = new TPlatform(data);
    ASSERT_TRUE(platform->CreateMainWindow());
    Drain();
    const struct {
        const char* text;
        int codePoint;
    } cases[] = {{"\xC3\xAB", 0xEB}, {"\xC3\xB1", 0xF1}, {"\xC5\x81", 0x141}, {"\xCE\xA9", 0x3A9}, {"\xD0\x96", 0x416}};
    for (const auto& c : cases) {
        PushText(c.text);
        ExpectEvents(ReadUntilIdle(), {{kEventWideChar, c.codePoint, 0}}, c.text);
    }
}

TEST_F(EventPumpTest, TextTypedWithAltIsNotACharacter) {
    Start();
    SDL_SetModState(KMOD_LALT);
    PushText("x");
    ExpectEvents(ReadUntilIdle(), {{2, 0, 0}}, "alt+x text");
}

TEST_F(EventPumpTest, MouseButtonsAndWheel) {
    Start();
    // Not an activating click: the window has had the focus for a while.
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    ReadUntilIdle();
    gFakeNow += 1000;

    PushMotion(10, 20);
    ExpectEvents(ReadUntilIdle(), {{8, 0, 0}}, "move");
    const struct {
        const char* what;
        bool down;
        uint8_t button;
        SDL_Keymod mod;
        Ev event;
    } cases[] = {
        {"left down", true, SDL_BUTTON_LEFT, KMOD_NONE, {5, 0, 0}},
        {"shift left down", true, SDL_BUTTON_LEFT, KMOD_LSHIFT, {5, 0, 1}},
        {"left up", false, SDL_BUTTON_LEFT, KMOD_LSHIFT, {7, 0, 0}},
        {"ctrl right down", true, SDL_BUTTON_RIGHT, KMOD_LCTRL, {6, 1, 2}},
        {"right up", false, SDL_BUTTON_RIGHT, KMOD_LCTRL, {6, 0, 0}},
        {"middle down", true, SDL_BUTTON_MIDDLE, KMOD_NONE, {6, 3, 0}},
        {"middle up", false, SDL_BUTTON_MIDDLE, KMOD_NONE, {6, 2, 0}},
        {"first extra down", true, SDL_BUTTON_X1, KMOD_LSHIFT, {6, 4, 0}},
        {"second extra down", true, SDL_BUTTON_X2, KMOD_NONE, {6, 5, 0}},
        {"first extra up", false, SDL_BUTTON_X1, KMOD_NONE, {2, 0, 0}},
    };
    for (const auto& c : cases) {
        SDL_SetModState(c.mod);
        PushButton(c.down, c.button, 10, 20);
        const auto events = ReadUntilIdle();
        ExpectEvents(events, {c.event}, c.what);
        if (events.size() == 1 && c.event.type != 2) {
            EXPECT_EQ(events[0].x, 10) << c.what;
            EXPECT_EQ(events[0].y, 20) << c.what;
        }
    }
    SDL_SetModState(KMOD_LCTRL);
    PushWheel(1);
    ExpectEvents(ReadUntilIdle(), {{6, 6, 2}}, "wheel forward");
    PushWheel(-2);
    ExpectEvents(ReadUntilIdle(), {{6, 7, 2}}, "wheel backward");
    SDL_SetModState(KMOD_NONE);
    PushWheel(1, true);
    ExpectEvents(ReadUntilIdle(), {{6, 7, 0}}, "flipped wheel");
    PushWheel(0, false, 3);
    ExpectEvents(ReadUntilIdle(), {{2, 0, 0}}, "sideways wheel");
}

// The window keeps the mouse while a button is held, so a release outside
// it arrives there: it counts at the window's edge, where the pointer left,
// so that a window under that edge (the game, with a customer in hand) lets
// go. A release that went elsewhere altogether is made up once the pointer
// comes back or the window has the focus again.
TEST_F(EventPumpTest, ReleaseOutsideTheWindowCountsAtItsEdge) {
    int width = 0, height = 0;
    StartWithFocus(&width, &height);
    ASSERT_GT(width, 100);
    const struct {
        int x, y;     // where the release happened
        int atX, atY;  // where it counts
    } cases[] = {
        {-80, 140, 0, 140},
        {width + 30, 20, width - 1, 20},
        {50, -7, 50, 0},
        {width + 5, height + 9, width - 1, height - 1},
        {40, 50, 40, 50},  // inside: where it happened
    };
    for (const auto& c : cases) {
        PushButton(true, SDL_BUTTON_LEFT, 40, 50);
        PushMotion(c.x, c.y);
        PushButton(false, SDL_BUTTON_LEFT, c.x, c.y);
        const auto events = ReadUntilIdle();
        ExpectEvents(events, {{5, 0, 0}, {8, 0, 0}, {7, 0, 0}}, "release at " + std::to_string(c.x));
        if (events.size() != 3) continue;
        EXPECT_EQ(events[2].x, c.atX) << c.x << "," << c.y;
        EXPECT_EQ(events[2].y, c.atY) << c.x << "," << c.y;
    }

    // The right button's release outside comes at the edge as well.
    PushButton(true, SDL_BUTTON_RIGHT, 40, 50);
    PushButton(false, SDL_BUTTON_RIGHT, -3, 50);
    const auto right = ReadUntilIdle();
    ExpectEvents(right, {{6, 1, 0}, {6, 0, 0}}, "right button");
    if (right.size() == 2) {
        EXPECT_EQ(right[1].x, 0);
    }
}

TEST_F(EventPumpTest, ReleaseThatWentElsewhereIsMadeWhenThePointerComesBack) {
    int width = 0, height = 0;
    StartWithFocus(&width, &height);
    // Pressed inside, then the pointer left and the button went up where
    // this window never heard of it (the window system's own state, which
    // these pushed events never change, says it is up).
    for (uint8_t comeBack : {uint8_t(SDL_WINDOWEVENT_ENTER), uint8_t(SDL_WINDOWEVENT_FOCUS_GAINED)}) {
        PushButton(true, SDL_BUTTON_LEFT, 40, 50);
        PushMotion(width + 40, 50);
        PushWindowEvent(SDL_WINDOWEVENT_LEAVE);
        ReadUntilIdle();
        PushWindowEvent(comeBack);
        const auto events = ReadUntilIdle();
        ASSERT_FALSE(events.empty()) << "window event " << int(comeBack);
        EXPECT_EQ(events[0].type, kEventLeftUp) << Describe(events);
        EXPECT_EQ(events[0].x, width - 1);
        EXPECT_EQ(events[0].y, 50);
        int ups = 0;
        for (const TEvent& e : events) ups += e.type == kEventLeftUp;
        EXPECT_EQ(ups, 1) << Describe(events);
        // Nothing is held any more: a second return makes nothing up.
        PushWindowEvent(comeBack);
        for (const TEvent& e : ReadUntilIdle()) EXPECT_NE(e.type, kEventLeftUp);
    }
    // Without a press, coming back releases nothing.
    PushWindowEvent(SDL_WINDOWEVENT_ENTER);
    EXPECT_EQ(Types(ReadUntilIdle()), (std::vector<int>{2}));
}

// The button state read when the pointer comes back is the one of now: a
// release that came back with the pointer may still wait in the queue, and
// it is the one that counts, where it happened. A release that comes after
// one was made up is not a second one.
TEST_F(EventPumpTest, ReleaseThatCameBackWithThePointerCountsOnce) {
    int width = 0, height = 0;
    StartWithFocus(&width, &height);
    const struct {
        const char* what;
        bool readBeforeTheRelease;  // the pump made one up before the real one came
        int atX, atY;
    } cases[] = {
        {"release queued behind the return", false, 60, 70},
        {"release after the made-up one", true, width - 1, 50},
    };
    for (const auto& c : cases) {
        PushButton(true, SDL_BUTTON_LEFT, 40, 50);
        PushMotion(width + 40, 50);
        PushWindowEvent(SDL_WINDOWEVENT_LEAVE);
        PushWindowEvent(SDL_WINDOWEVENT_ENTER);
        PushMotion(60, 70);
        std::vector<TEvent> events;
        if (c.readBeforeTheRelease) events = ReadUntilIdle();
        PushButton(false, SDL_BUTTON_LEFT, 60, 70);
        for (const TEvent& e : ReadUntilIdle()) events.push_back(e);
        std::vector<TEvent> ups;
        for (const TEvent& e : events)
            if (e.type == kEventLeftUp) ups.push_back(e);
        ASSERT_EQ(ups.size(), 1u) << c.what << ": " << Describe(events);
        EXPECT_EQ(ups[0].x, c.atX) << c.what;
        EXPECT_EQ(ups[0].y, c.atY) << c.what;
    }
}

// A whole new click may already wait behind the pointer's return. Its
// release is not the held button's: that one is made up at the edge first,
// so the new press finds the button up (a dragged customer is let go where
// the pointer left, not where the new click is). A release queued before the
// new press is still the held button's own.
TEST_F(EventPumpTest, ReleaseLostBeforeANewClickIsMadeUpBeforeThatClick) {
    int width = 0, height = 0;
    StartWithFocus(&width, &height);
    const struct {
        const char* what;
        bool releaseCameBack;  // the held button's release waits in the queue too
        std::vector<int> buttons;  // left-button events after the return
        std::vector<int> xs;       // and where they count
    } cases[] = {
        {"release lost", false, {kEventLeftUp, kEventLeftDown, kEventLeftUp}, {width - 1, 90, 90}},
        {"release came back", true, {kEventLeftUp, kEventLeftDown, kEventLeftUp}, {60, 90, 90}},
    };
    for (const auto& c : cases) {
        PushButton(true, SDL_BUTTON_LEFT, 40, 50);
        PushMotion(width + 40, 50);
        PushWindowEvent(SDL_WINDOWEVENT_LEAVE);
        ReadUntilIdle();
        PushWindowEvent(SDL_WINDOWEVENT_ENTER);
        PushMotion(60, 70);
        if (c.releaseCameBack) PushButton(false, SDL_BUTTON_LEFT, 60, 70);
        PushButton(true, SDL_BUTTON_LEFT, 90, 70);
        PushButton(false, SDL_BUTTON_LEFT, 90, 70);
        std::vector<int> buttons, xs;
        const auto events = ReadUntilIdle();
        for (const TEvent& e : events) {
            if (e.type != kEventLeftDown && e.type != kEventLeftUp) continue;
            buttons.push_back(e.type);
            xs.push_back(e.x);
        }
        EXPECT_EQ(buttons, c.buttons) << c.what << ": " << Describe(events);
        EXPECT_EQ(xs, c.xs) << c.what << ": " << Describe(events);
    }
}

TEST_F(EventPumpTest, PositionsAreSixteenBitSigned) {
    Start();
    PushMotion(70000, -3);
    const auto events = ReadUntilIdle();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].x, 70000 - 65536);
    EXPECT_EQ(events[0].y, -3);
}

// A click on the game is answered: the one that comes with the focus, or
// one on a window that has none (no window manager hands it over), presses
// what it lands on, as do the clicks after it.
TEST_F(EventPumpTest, ClicksThatComeWithTheFocusOrWithoutItAreInput) {
    const struct {
        const char* what;
        uint8_t focusEvent;       // before the clicks; 0: none
        std::vector<int> first;   // the first press and release
        std::vector<int> second;  // 100 ms later
    } cases[] = {
        // The press that brought the focus: the focus change, then the click.
        {"focus with the click", SDL_WINDOWEVENT_FOCUS_GAINED, {2, 18, 18, 5, 7}, {5, 7}},
        // No focus ever comes: each press also asks for it.
        {"focus elsewhere", SDL_WINDOWEVENT_FOCUS_LOST, {2, 18, 18, 2, 5, 7}, {2, 5, 7}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Start();
        if (c.focusEvent == SDL_WINDOWEVENT_FOCUS_GAINED) {
            PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
            ReadUntilIdle();
        }
        gFakeNow += 5000;
        PushWindowEvent(c.focusEvent);
        PushButton(true, SDL_BUTTON_LEFT);
        PushButton(false, SDL_BUTTON_LEFT);
        EXPECT_EQ(Types(ReadUntilIdle()), c.first);
        gFakeNow += 100;
        PushButton(true, SDL_BUTTON_LEFT);
        PushButton(false, SDL_BUTTON_LEFT);
        EXPECT_EQ(Types(ReadUntilIdle()), c.second);
        PushWheel(1);
        EXPECT_EQ(Types(ReadUntilIdle()), (std::vector<int>{6}));
        delete platform;
        platform = nullptr;
    }
    // SDL itself drops a press that comes within a moment of the focus
    // unless it is told not to.
    EXPECT_TRUE(SDL_GetHintBoolean(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, SDL_FALSE));
}

TEST_F(EventPumpTest, APlayingMovieThatTakesTheMouseKeepsButtonsAndWheel) {
    int width = 0, height = 0;
    StartWithFocus(&width, &height);
    TWindowManager* wm = platform->GetWindowManager();
    ASSERT_NE(wm, nullptr);
    // A movie that leaves input to the game: clicks are input.
    wm->SetMoviePlaying(true);
    PushButton(true, SDL_BUTTON_LEFT);
    PushButton(false, SDL_BUTTON_LEFT);
    EXPECT_EQ(Types(ReadUntilIdle()), (std::vector<int>{5, 7}));

    // A movie that takes the mouse: buttons and wheel are not game input.
    wm->SetMovieTakesInput(true);
    PushButton(true, SDL_BUTTON_RIGHT);
    PushButton(false, SDL_BUTTON_RIGHT);
    PushWheel(1);
    EXPECT_EQ(Types(ReadUntilIdle()), (std::vector<int>{2, 2, 2}));
    PushMotion(5, 5);
    EXPECT_EQ(Types(ReadUntilIdle()), (std::vector<int>{8})) << "moves still reach the game";

    wm->SetMovieTakesInput(false);
    wm->SetMoviePlaying(false);
    PushButton(true, SDL_BUTTON_LEFT);
    PushButton(false, SDL_BUTTON_LEFT);
    EXPECT_EQ(Types(ReadUntilIdle()), (std::vector<int>{5, 7}));
}

TEST_F(EventPumpTest, ActivationChangesBeforeAReadCancelOut) {
    Start();
    data->SetActive(false);
    data->SetActive(true);
    EXPECT_EQ(Types(ReadUntilIdle()), std::vector<int>{});

    data->SetActive(false);
    auto events = ReadUntilIdle();
    ExpectEvents(events, {{18, 0, 0}}, "deactivated");
}

TEST_F(EventPumpTest, FocusChangesReportActivation) {
    Start();
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    ExpectEvents(ReadUntilIdle(), {{2, 0, 0}, {18, 0, 0}, {18, 0, 0}}, "focus lost");
    EXPECT_FALSE(data->active);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    ExpectEvents(ReadUntilIdle(), {{2, 0, 0}, {18, 1, 0}, {18, 1, 0}}, "focus gained");
    EXPECT_TRUE(data->active);
    // A repeated notice changes nothing.
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    ExpectEvents(ReadUntilIdle(), {{2, 0, 0}}, "focus gained again");
}

TEST_F(EventPumpTest, MinimisingHidesAndRestoringShows) {
    Start();
    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    const auto events = ReadUntilIdle();
    EXPECT_TRUE(data->hidden);
    EXPECT_FALSE(data->active);
    int deactivations = 0;
    for (const TEvent& e : events) deactivations += e.type == 18 && e.data == 0;
    EXPECT_GE(deactivations, 1) << Describe(events);
    PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    ReadUntilIdle();
    EXPECT_FALSE(data->hidden);
    EXPECT_TRUE(data->active);
    EXPECT_TRUE(data->appActive);
}

// A later start knocks: the window is shown (and raised) at the next idle
// step, once the pump's look comes round.
TEST_F(EventPumpTest, AKnockFromASecondStartShowsTheWindow) {
    Start();
    vfstest::TempFolder folder(sizeof "/knock");
    const TString socket = (folder / "knock").c_str();
    ASSERT_TRUE(data->instanceListener.Open(socket));
    SDL_Window* window = data->window.GetWindow();
    SDL_HideWindow(window);
    Drain();
    ASSERT_EQ(SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN, 0u);
    ASSERT_EQ(AskRunningInstanceToShow(socket, 0), ShowRequestResult::kSent);
    gFakeNow += 1000;
    Drain();
    EXPECT_NE(SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN, 0u);
    data->instanceListener.Close();
    EXPECT_NE(access(socket.CStr(), F_OK), 0) << "the socket goes with the listener";
}

TEST_F(EventPumpTest, ClosingRequestsAndNeverQuits) {
    Start();
    PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    EXPECT_EQ(Types(ReadUntilIdle()), (std::vector<int>{2, 3}));
    // The window stays: the game decides.
    EXPECT_NE(data->window.GetWindow(), nullptr);
    EXPECT_EQ(Types(ReadUntilIdle()), std::vector<int>{});
}

TEST_F(EventPumpTest, PostedQuitComesAfterWaitingMessages) {
    Start();
    PushMotion(1, 1);
    TPlatform::PostQuit(0);
    EXPECT_EQ(Types(ReadUntilIdle()), (std::vector<int>{8, 4}));
}

TEST_F(EventPumpTest, ExposureAsksForRedraw) {
    Start();
    PushWindowEvent(SDL_WINDOWEVENT_EXPOSED);
    EXPECT_EQ(Types(ReadUntilIdle()), (std::vector<int>{15, 15}));
}

TEST_F(EventPumpTest, LeavingTheWindowAfterAMoveReportsOnce) {
    Start();
    PushWindowEvent(SDL_WINDOWEVENT_LEAVE);
    EXPECT_EQ(Types(ReadUntilIdle()), (std::vector<int>{2})) << "no move yet: nothing tracked";
    PushMotion(30, 40);
    PushWindowEvent(SDL_WINDOWEVENT_LEAVE);
    const auto events = ReadUntilIdle();
    ExpectEvents(events, {{8, 0, 0}, {2, 0, 0}, {9, 0, 0}}, "leave");
    EXPECT_EQ(events.back().x, 30);
    EXPECT_EQ(events.back().y, 40);
    PushWindowEvent(SDL_WINDOWEVENT_LEAVE);
    EXPECT_EQ(Types(ReadUntilIdle()), (std::vector<int>{2})) << "tracking ended with the first leave";
}

TEST_F(EventPumpTest, HoverFiresWhileThePointerRests) {
    Start();
    PushMotion(50, 60);
    EXPECT_EQ(Types(ReadUntilIdle()), (std::vector<int>{8}));
    gFakeNow += 399;
    EXPECT_EQ(Types(ReadUntilIdle()), std::vector<int>{});
    gFakeNow += 1;
    auto events = ReadUntilIdle();
    ExpectEvents(events, {{10, 0, 0}}, "hover");
    EXPECT_EQ(events[0].x, 50);
    // Moving more than a few pixels restarts the wait.
    gFakeNow += 300;
    PushMotion(60, 60);
    ReadUntilIdle();
    gFakeNow += 399;
    EXPECT_EQ(Types(ReadUntilIdle()), std::vector<int>{});
    gFakeNow += 1;
    EXPECT_EQ(Types(ReadUntilIdle()), (std::vector<int>{10}));
}

class RecordingDisplay : public TPlatformDisplay {
public:
    bool IsDeviceReady() override { return ready; }
    void Restore() override { ++restores; }
    void RereadDesktopMode() override { ++rereads; }
    bool IsFullScreen() override { return fullScreen; }
    bool SetFullScreen(bool on) override {
        fullScreen = on;
        return true;
    }
    void GetCursorPosition(int* x, int* y) override {
        *x = cx;
        *y = cy;
    }
    void MoveCursor(int x, int y, int* outX, int* outY) override {
        // The display shows the window at half size.
        PointFromWindow(x, y, &cx, &cy);
        *outX = cx;
        *outY = cy;
    }
    void PointFromWindow(int x, int y, int* outX, int* outY) override {
        *outX = x / 2;
        *outY = y / 2;
    }
    bool ready = true;
    bool fullScreen = false;
    int restores = 0;
    int rereads = 0;
    int cx = -1, cy = -1;
};

TEST_F(EventPumpTest, DisplayPositionsAndFullScreenToggle) {
    Start();
    RecordingDisplay display;
    data->SetDisplay(&display);
    PushMotion(100, 50);
    auto events = ReadUntilIdle();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].x, 50);
    EXPECT_EQ(events[0].y, 25);

    PushKey(true, SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_RALT);
    ExpectEvents(ReadUntilIdle(), {{19, 1, 0}}, "to full screen");
    PushKey(true, SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_RALT);
    ExpectEvents(ReadUntilIdle(), {{19, 0, 0}}, "back to a window");

    // A lost device is restored from the pump.
    display.ready = false;
    TEvent e;
    platform->GetEvent(&e);
    EXPECT_EQ(e.type, 2);
    EXPECT_EQ(display.restores, 1);
    display.ready = true;
    data->SetDisplay(nullptr);
}

// SDL tells nothing of a resolution changed while the game runs: the window
// system looks at the monitors every so often and reports a change once,
// and the display follows it whether the game is in front or not.
TEST_F(EventPumpTest, ADesktopChangeIsReportedOnceAndTheDisplayFollowsIt) {
    std::vector<TRect> monitors{TRect(0, 0, 2560, 1440)};
    DisplayHooks().monitors = [&monitors](SDL_Window*) { return monitors; };
    struct ResetHooks {
        ~ResetHooks() { ResetDisplayHooks(); }
    } resetHooks;
    constexpr uint32_t kInterval = TSdlWindowSystem::kDesktopCheckInterval;
    Start();
    RecordingDisplay display;
    data->SetDisplay(&display);
    gFakeNow += kInterval;
    EXPECT_EQ(Types(ReadUntilIdle()), std::vector<int>{}) << "nothing changed";

    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    ReadUntilIdle();
    monitors = {TRect(0, 0, 1280, 720)};
    gFakeNow += kInterval - 1;
    EXPECT_EQ(Types(ReadUntilIdle()), std::vector<int>{}) << "not looked at yet";
    gFakeNow += 1;
    EXPECT_EQ(Types(ReadUntilIdle()), std::vector<int>{2});
    EXPECT_EQ(display.rereads, 1) << "followed while another program is in front";
    gFakeNow += kInterval;
    ReadUntilIdle();
    EXPECT_EQ(display.rereads, 1) << "one change, one report";

    // A monitor more, with the game in front; a desktop that cannot be
    // asked is no change.
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    ReadUntilIdle();
    monitors.push_back(TRect(1280, 0, 2304, 768));
    gFakeNow += kInterval;
    ReadUntilIdle();
    EXPECT_EQ(display.rereads, 2);
    monitors.clear();
    gFakeNow += kInterval;
    ReadUntilIdle();
    EXPECT_EQ(display.rereads, 2);
    data->SetDisplay(nullptr);
}

// A hand that presses and moves on at once queues the move behind the press
// before the game reads either, and the system's pointer is at the end of
// the move by then: each event still carries the position it happened at.
TEST_F(EventPumpTest, PointerEventsCarryTheirOwnPositionsNotWhereThePointerIsNow) {
    Start();
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    ReadUntilIdle();
    gFakeNow += 1000;
    struct PointerNowDisplay : RecordingDisplay {
        // The system's pointer, wherever the queued messages say it was.
        void GetCursorPosition(int* x, int* y) override { PointFromWindow(nowX, nowY, x, y); }
        void MoveCursor(int, int, int* outX, int* outY) override { GetCursorPosition(outX, outY); }
        int nowX = 0, nowY = 0;
    } display;
    data->SetDisplay(&display);
    display.nowX = 400;
    display.nowY = 300;
    PushMotion(100, 200);
    PushButton(true, SDL_BUTTON_LEFT, 100, 200);
    PushMotion(400, 300);
    PushButton(false, SDL_BUTTON_LEFT, 400, 300);
    const auto events = ReadUntilIdle();
    ASSERT_EQ(events.size(), 4u);
    const int expected[4][3] = {{8, 50, 100}, {5, 50, 100}, {8, 200, 150}, {7, 200, 150}};
    for (size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].type, expected[i][0]) << i;
        EXPECT_EQ(events[i].x, expected[i][1]) << "event " << i << " in display coordinates";
        EXPECT_EQ(events[i].y, expected[i][2]) << "event " << i;
    }
    data->SetDisplay(nullptr);
}

TEST_F(EventPumpTest, FirstReadPausesHalfASecond) {
    data = new TPlatformData("--multiple", true);
    platform = new TPlatform(data);
    ASSERT_TRUE(platform->CreateMainWindow());
    const uint32_t before = gFakeNow;
    TEvent e;
    platform->GetEvent(&e);
    EXPECT_EQ(gFakeNow - before, 500u);
    const uint32_t after = gFakeNow;
    platform->GetEvent(&e);
    EXPECT_EQ(gFakeNow, after);
}

}  // namespace
}  // namespace platform_test

namespace platform_test {
namespace {

class CountingTask : public TTask {
public:
    CountingTask(int* runs, int* phase1Runs, int life) : mRuns(runs), mPhase1(phase1Runs), mLife(life) {}
    bool IsReady(int phase) override {
        if (phase == 1) ++*mPhase1;
        return phase == 0;
    }
    bool Run() override {
        ++*mRuns;
        return --mLife > 0;
    }

private:
    int* mRuns;
    int* mPhase1;
    int mLife;
};

TEST_F(EventPumpTest, IdleStepRunsThePerFrameTasks) {
    Start();
    int runs = 0, phase1 = 0;
    const int standing = platform->GetTaskList().Count();  // the GUI script
    platform->AddTask(new CountingTask(&runs, &phase1, 3));
    TEvent e;
    for (int i = 0; i < 5; ++i) {
        platform->GetEvent(&e);
        EXPECT_EQ(e.type, kEventIdle);
    }
    EXPECT_EQ(runs, 3) << "a finished task leaves the list";
    EXPECT_EQ(phase1, 0) << "the pump runs only the idle pass";
    EXPECT_EQ(platform->GetTaskList().Count(), standing);
}

}  // namespace
}  // namespace platform_test

#include "gui/TGameState.h"
#include "gui/TGameStateHandler.h"

namespace platform_test {
namespace {

// Holds the game for a number of questions and records what it is told.
class HoldingHandler : public TGameStateHandler {
public:
    HoldingHandler(int holds, std::vector<std::string>* seen) : mHolds(holds), mSeen(seen) {}
    bool OnSetState(const char* key, const char* value) override {
        mSeen->push_back(std::string(key) + "=" + value + "@" + std::to_string(gFakeNow));
        return false;
    }
    bool IsHoldingGame() override { return mHolds > 0 && mHolds--; }

private:
    int mHolds;
    std::vector<std::string>* mSeen;
};

TEST_F(EventPumpTest, FirstReadAnnouncesLoadingAndReadinessAroundItsPause) {
    data = new TPlatformData("--multiple", true);
    platform = new TPlatform(data);
    ASSERT_TRUE(platform->CreateMainWindow());
    std::vector<std::string> seen;
    TGameState::GetInstance()->AddHandler(new HoldingHandler(0, &seen));
    const std::string t0 = std::to_string(gFakeNow);
    const std::string t1 = std::to_string(gFakeNow + 500);
    TEvent e;
    platform->GetEvent(&e);
    platform->GetEvent(&e);
    EXPECT_EQ(seen, (std::vector<std::string>{"loadbroadcast=0@" + t0, "sessionready=0@" + t1}));
}

TEST_F(EventPumpTest, HeldGameHandlesMessagesButReturnsNothingUntilReleased) {
    Start();
    std::vector<std::string> seen;
    TGameState::GetInstance()->AddHandler(new HoldingHandler(20, &seen));
    PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    PushMotion(5, 5);
    const uint32_t before = gFakeNow;
    TEvent e;
    platform->GetEvent(&e);
    // The close was handled while held; the move waited in the queue.
    EXPECT_EQ(e.type, kEventClose);
    EXPECT_GE(gFakeNow - before, 20u) << "the hold loop sleeps 1 ms per turn";
    EXPECT_EQ(Types(ReadUntilIdle()), std::vector<int>{}) << "the move was taken during the hold";
}

TEST_F(EventPumpTest, QuitEndsAHold) {
    Start();
    std::vector<std::string> seen;
    TGameState::GetInstance()->AddHandler(new HoldingHandler(1000000, &seen));
    TPlatform::PostQuit(0);
    TEvent e;
    platform->GetEvent(&e);
    EXPECT_EQ(e.type, kEventQuit);
}

}  // namespace
}  // namespace platform_test
