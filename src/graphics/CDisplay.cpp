/*
 * Creates the device that draws into a window, windowed or full screen, and passes presents on to
 * it. Both creation methods drop the old device first, take a new one from the display hooks and
 * hand it a request. On success they record the window and the mode, and only then work out the
 * window's rectangle, which depends on both.
 */
#include "graphics/CDisplay.h"

#include <SDL.h>

#include "base/DebugLog.h"
#include "graphics/TDisplayHooks.h"

namespace {
const char* const kSource = "ddutil";
}

CDisplay::CDisplay() = default;

// Virtual calls in a destructor stop at this class, and the qualified name makes that plain: an
// override in a derived class does not run here.
CDisplay::~CDisplay() { CDisplay::ReleaseObjects(); }

void CDisplay::ReleaseObjects() {
    if (mDevice) mDevice->ReleaseDisplay();
    mDevice.reset();
}

// Retries by calling itself with the device index raised by one and the creation flags kept. Flags
// of 4 mean index 0; after a failure the call repeats with 0x10004, whose index 1 ends the walk.
// Failure therefore comes back as kDeviceFailed, and the device's own code goes only to
// ReportDeviceError.
int CDisplay::CreateFullScreen(SDL_Window* window, int width, int height, int bits, unsigned flags) {
    const unsigned index = flags >> 16;
    const unsigned creationFlags = flags & 0xFFFF;
    ReleaseObjects();
    // Only the default device exists; asking for the next one finds none.
    if (index > 0) {
        DebugLog("Failed to create a DirectDraw device after trying all GUIDs");
        // Windowed creation sets mEverSucceeded too, so the box appears only while no display has
        // been created in either mode.
        if (!mEverSucceeded)
            DisplayHooks().messageBox("Error",
                                      "Sorry, but this product isn't compatible with your display. Try using a "
                                      "different display (for instance, the main display in your laptop), if you "
                                      "have the option.",
                                      0x10);
        return kDeviceFailed;
    }
    mDevice = DisplayHooks().createDevice();
    if (!mDevice) {
        ReportDeviceError(kDeviceFailed, kSource, __LINE__);
        return CreateFullScreen(window, width, height, bits, (index + 1) << 16 | creationFlags);
    }
    TDisplayRequest request;
    request.window = window;
    request.width = width;
    request.height = height;
    request.fullScreen = true;
    request.bitsPerPixel = bits;
    request.flags = creationFlags;
    const int r = mDevice->CreateDisplay(request);
    if (r != kDeviceOk) {
        DebugLog("Failed to create screen at %d bpp.", bits);
        ReportDeviceError(r, kSource, __LINE__);
        return CreateFullScreen(window, width, height, bits, (index + 1) << 16 | creationFlags);
    }
    DebugLog("Created screen at %d bpp.", bits);
    mWindow = mDevice->GetWindow();
    mWindowed = false;
    UpdateWindowRect();
    mEverSucceeded = true;
    return kDeviceOk;
}

int CDisplay::CreateWindowed(SDL_Window* window, SDL_Window*, int width, int height, bool, unsigned flags) {
    ReleaseObjects();
    mDevice = DisplayHooks().createDevice();
    if (!mDevice) {
        ReportDeviceError(kDeviceFailed, kSource, __LINE__);
        return kDeviceFailed;
    }
    TDisplayRequest request;
    request.window = window;
    request.width = width;
    request.height = height;
    request.fullScreen = false;
    request.bitsPerPixel = 32;
    request.flags = flags & 0xFFFF;
    const int r = mDevice->CreateDisplay(request);
    if (r != kDeviceOk) {
        ReportDeviceError(r, kSource, __LINE__);
        // Keeps GetDevice from handing out a device that has no display. The full-screen path gets
        // the same from ReleaseObjects in its retry.
        mDevice.reset();
        return r;
    }
    mWindow = mDevice->GetWindow();
    mWindowed = true;
    UpdateWindowRect();
    mEverSucceeded = true;
    return kDeviceOk;
}

int CDisplay::Present() {
    if (!mDevice || !mDevice->HasDisplay()) return kDeviceNoObject;
    return mDevice->Present();
}

void CDisplay::UpdateWindowRect() {
    if (!mDevice) return;
    if (!mWindow) {
        mWindowRect = TRect(0, 0, mDevice->GetWidth(), mDevice->GetHeight());
        return;
    }
    // A window of 800x600 at 100,50 gives the rectangle 100,50,900,650, with right and bottom just
    // past the last pixel.
    if (mWindowed) {
        int x = 0, y = 0, w = 0, h = 0;
        SDL_GetWindowPosition(mWindow, &x, &y);
        SDL_GetWindowSize(mWindow, &w, &h);
        mWindowRect = TRect(x, y, x + w, y + h);
    } else {
        // Full screen: the window covers its monitor (SDL's desktop sizes are
        // those of the start).
        int w = 0, h = 0;
        SDL_GetWindowSize(mWindow, &w, &h);
        if (w > 0 && h > 0)
            mWindowRect = TRect(0, 0, w, h);
        else
            mWindowRect = TRect(0, 0, mDevice->GetWidth(), mDevice->GetHeight());
    }
}

TVec2 CDisplay::GetWindowOrigin() {
    // The window may have moved since the last call, so the rectangle is worked out afresh.
    UpdateWindowRect();
    return TVec2(float(mWindowRect.left), float(mWindowRect.top));
}

// Desktop full screen never changes the system's mode: nothing to restore.
void CDisplay::RestoreDisplayMode() {}
