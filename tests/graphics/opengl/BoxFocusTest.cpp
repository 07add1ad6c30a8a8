// The default message box over the game's window takes the keyboard focus
// from it, as a desktop gives a new window the focus. The game hears of that
// loss only once the box is answered, when the answer has already led
// somewhere (the menu, the map, a day going on): the loss is the box's, so the
// game's window gets the focus back and hears of no loss. A stand-in box on
// the same display works as a real one does to the focus, so these tests need
// SDL's X11 driver.

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <memory>
#include <vector>

#include "graphics/TDisplayHooks.h"
#include "graphics/TDisplayPlatform.h"
#include "support/WaitFor.h"
#include "support/WindowOnlyPlatform.h"

namespace {

bool HasFocus(SDL_Window* window) { return (SDL_GetWindowFlags(window) & SDL_WINDOW_INPUT_FOCUS) != 0; }

// Gives the window the keyboard focus and waits until the display has.
bool Focus(SDL_Window* window) {
    SDL_SetWindowInputFocus(window);
    return testwait::Until([window] {
        SDL_PumpEvents();
        return HasFocus(window);
    });
}

// The window events of the queue, taken out of it.
std::vector<SDL_WindowEvent> TakeWindowEvents() {
    SDL_PumpEvents();
    std::vector<SDL_WindowEvent> events;
    SDL_Event e;
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT) == 1) events.push_back(e.window);
    return events;
}

bool Lost(const std::vector<SDL_WindowEvent>& events, SDL_Window* window) {
    for (const SDL_WindowEvent& e : events)
        if (e.event == SDL_WINDOWEVENT_FOCUS_LOST && e.windowID == SDL_GetWindowID(window)) return true;
    return false;
}

class BoxFocusTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(OpenX11Video()); }
    void SetUp() override {
        ResetDisplayHooks();
        game = SDL_CreateWindow("game", 0, 0, 64, 64, SDL_WINDOW_SHOWN);
        elsewhere = SDL_CreateWindow("elsewhere", 100, 0, 64, 64, SDL_WINDOW_SHOWN);
        ASSERT_TRUE(game && elsewhere) << SDL_GetError();
        platform = std::make_unique<WindowOnly>(game);
        TDisplayPlatform::Set(platform.get());
        ASSERT_TRUE(Focus(game));
        TakeWindowEvents();
    }
    void TearDown() override {
        ResetDisplayHooks();
        TDisplayPlatform::Set(nullptr);
        if (game) SDL_DestroyWindow(game);
        if (elsewhere) SDL_DestroyWindow(elsewhere);
        TakeWindowEvents();
    }

    // A box that takes the focus as a desktop gives it, holds it until
    // answered, and goes; what came meanwhile waits for the game. `alsoQueued`
    // is an event of the game that comes while it is up; `returnTo` a window
    // the desktop gives the focus back to as the box goes.
    void ShowBoxThatTakesTheFocus(const SDL_Event* alsoQueued = nullptr, SDL_Window* returnTo = nullptr) {
        bool tookIt = false;
        DisplayHooks().systemBox = [&](SDL_Window*, const char*, const char*, unsigned) {
            SDL_Window* box = SDL_CreateWindow("Error", 0, 0, 32, 32, SDL_WINDOW_SHOWN);
            if (!box) return false;
            tookIt = Focus(box) && !HasFocus(game);
            if (alsoQueued) SDL_PushEvent(const_cast<SDL_Event*>(alsoQueued));
            SDL_DestroyWindow(box);
            if (returnTo) SDL_SetWindowInputFocus(returnTo);
            return true;
        };
        DisplayHooks().messageBox("Error", "Text", 0x10);
        ASSERT_TRUE(tookIt) << "the box had the focus";
    }

    SDL_Window* game = nullptr;
    SDL_Window* elsewhere = nullptr;
    std::unique_ptr<WindowOnly> platform;
};

// The focus the box took comes back to the game's window once it is
// answered, and the game hears of no loss; what else came while the box was
// up still reaches the game.
TEST_F(BoxFocusTest, TheFocusTheBoxTookComesBackAndIsNotALoss) {
    SDL_Event other{};
    other.type = SDL_WINDOWEVENT;
    other.window.windowID = SDL_GetWindowID(game);
    other.window.event = SDL_WINDOWEVENT_EXPOSED;
    ShowBoxThatTakesTheFocus(&other);

    EXPECT_TRUE(testwait::Until([&] {
        SDL_PumpEvents();
        return HasFocus(game);
    })) << "the game's window has the focus again";
    const std::vector<SDL_WindowEvent> events = TakeWindowEvents();
    EXPECT_FALSE(Lost(events, game)) << "a loss reaches the game, which would pause over the box's way on";
    bool exposed = false;
    for (const SDL_WindowEvent& e : events) exposed = exposed || e.event == SDL_WINDOWEVENT_EXPOSED;
    EXPECT_TRUE(exposed) << "the game's other events are kept";

    // The player leaving the game afterwards is heard as before.
    ASSERT_TRUE(Focus(elsewhere));
    EXPECT_TRUE(Lost(TakeWindowEvents(), game));
}

// A box shown while the player is elsewhere: the focus stays where it was
// once the box is answered, and the loss the game had not yet read still
// reaches it.
TEST_F(BoxFocusTest, ABoxShownWhileTheGameLacksTheFocusLeavesTheFocusAndTheLoss) {
    ASSERT_TRUE(Focus(elsewhere));
    ShowBoxThatTakesTheFocus(nullptr, elsewhere);
    // Whatever the box's end asked of the display is done, its events in.
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(game, &info) && info.subsystem == SDL_SYSWM_X11) << SDL_GetError();
    XSync(info.info.x11.display, False);
    ASSERT_TRUE(testwait::Until([&] {
        SDL_PumpEvents();
        return HasFocus(elsewhere) || HasFocus(game);
    }));
    EXPECT_TRUE(HasFocus(elsewhere));
    EXPECT_FALSE(HasFocus(game)) << "the box gave the game a focus it did not have";
    EXPECT_TRUE(Lost(TakeWindowEvents(), game)) << "the player's leaving is not heard";
}

}  // namespace
