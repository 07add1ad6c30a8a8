#pragma once
// The game's main window on SDL's X11 driver, and nothing else of the
// platform: for tests of what the display layer does over a real window
// (the message box). Another driver would set up without a display and show
// no box, so the driver is forced.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "graphics/TDisplayPlatform.h"

class WindowOnly : public TDisplayPlatform {
public:
    explicit WindowOnly(SDL_Window* window) : mWindow(window) {}
    SDL_Window* GetMainWindow() override { return mWindow; }
    void ReadEnvironment(TDisplayEnvironment&) override {}
    void SetDisplay(TPlatformDisplay*) override {}
    TPlatformDisplay* GetDisplay() override { return nullptr; }
    void MarkDisplayResetPending() override {}

private:
    SDL_Window* mWindow;
};

// SDL's video on the X11 driver, on the display the test runs on.
inline ::testing::AssertionResult OpenX11Video() {
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "x11", SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return ::testing::AssertionSuccess();
    const char* display = std::getenv("DISPLAY");
    return ::testing::AssertionFailure() << "cannot open the X display "
                                         << (display ? display : "(DISPLAY is not set)") << ": " << SDL_GetError();
}
