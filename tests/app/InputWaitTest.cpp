// The idle wait on a real X display: input that arrives while the pump
// waits reaches it. Needs a display (the suite runs under Xvfb).
#include <SDL.h>
#include <X11/Xlib.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/DisplayConnection.h"
#include "app/TSdlWindowSystem.h"
#include "support/WaitFor.h"

namespace {

TEST(InputWaitTest, PointerMotionReachesThePumpThroughTheIdleWait) {
    const char* display = std::getenv("DISPLAY");
    if (!display) GTEST_SKIP() << "no X display";
    setenv("SDL_VIDEODRIVER", "x11", 1);
    TSdlWindowSystem ws(SDL_GetTicks);
    // A display that is there but cannot be opened is a failure, not a pass.
    ASSERT_TRUE(ws.InitVideo()) << "cannot open the X display " << display << ": " << SDL_GetError();
    ASSERT_TRUE(ws.CreateWindow("wait", 200, 150));
    ASSERT_GE(DisplayConnectionFd(ws.GetWindow()), 0) << "the wait must be on the connection";
    EXPECT_EQ(DisplayConnectionFd(nullptr), -1);
    ws.ShowWindow(200, 150);
    // Away from the corner where other tests' windows open on the shared display.
    SDL_SetWindowPosition(ws.GetWindow(), 700, 500);

    Display* other = XOpenDisplay(nullptr);
    ASSERT_NE(other, nullptr);
    int x = 0, y = 0;
    SDL_GetWindowPosition(ws.GetWindow(), &x, &y);
    // Settles the window, then another client moves the pointer across it.
    bool moved = false;
    const testwait::Deadline deadline;
    for (int i = 0; !moved && !deadline.Passed(); ++i) {
        if (i % 100 == 0) {
            ws.RaiseWindow();
            XWarpPointer(other, None, DefaultRootWindow(other), 0, 0, 0, 0, x + 40 + i / 100 % 50, y + 30);
            XSync(other, False);
        }
        ws.WaitForMessage(1);
        TPlatformMessage msg;
        while (ws.PeekMessage(&msg))
            if (msg.kind == TPlatformMessage::kMouseMove) moved = true;
    }
    XCloseDisplay(other);
    EXPECT_TRUE(moved) << "no pointer motion came through the pump";
}

}  // namespace
