/*
 * Creates and replaces the display device, remembering what the desktop allows. Create drops the
 * old device, refuses modes the desktop cannot serve, asks the display for a window or full
 * screen, then checks the new device's abilities before applying work-arounds and vertical sync.
 * Refusals are kept in flags that callers can query. Creation, release and presenting hold the
 * cursor mutex, so they do not overlap.
 */
#include "platform/TDXContext.h"

#include <SDL.h>

#include "core/DebugLog.h"
#include "core/TPlatform.h"
#include "platform/TDisplayHooks.h"

namespace {
const char* const kSource = "directx";
// Room a framed window needs beyond its client area.
constexpr int kFrameWidth = 2 + 4;
// With both margins, an 800x600 window needs a desktop of at least 806x628.
constexpr int kFrameHeight = 2 + 4 + 22;
}  // namespace

TDXContext::TDXContext() { RefreshDesktopMode(); }

TDXContext::~TDXContext() { ReleaseDevice(); }

void TDXContext::RefreshDesktopMode() {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return;
    mDesktopWidth = mode.w;
    mDesktopHeight = mode.h;
    const int bits = int(SDL_BITSPERPIXEL(mode.format));
    // Only depths up to 8 bits give a colour count: 8 bits gives 256, while 32 bits gives -1,
    // which Create takes as no colour limit.
    mDesktopColours = bits > 0 && bits <= 8 ? 1 << bits : -1;
}

void TDXContext::SetDesktopCaps(int colours, int width, int height) {
    mDesktopColours = colours;
    mDesktopWidth = width;
    mDesktopHeight = height;
}

bool TDXContext::IsDesktopTooSmall(int width, int height) const {
    // An unknown desktop size does not rule a window out.
    if (mDesktopWidth <= 0 || mDesktopHeight <= 0) return false;
    return mDesktopWidth < width + kFrameWidth || mDesktopHeight < height + kFrameHeight;
}

void TDXContext::SetVSync(bool on) {
    mVSync = on;
    // Without a device the setting is just stored, and Create applies it later.
    if (GetDevice()) GetDevice()->SetVSync(on);
}

void TDXContext::ApplyAdapterWorkArounds(const TString& description) {
    const std::string_view d = description.View();
    const bool intel = d.find("Intel") != std::string_view::npos;
    // The leading space stops 915 from matching inside a longer number such as 82915; 965 needs a
    // space on both sides.
    for (const char* chip : {"82810E", "82945", "82845", " 915", " 965 "})
        if (intel && d.find(chip) != std::string_view::npos) {
            TPlatform::SetConfig("brokenindexedverts", "1");
            break;
        }
    // Unlike the chip search above, this needs the whole description to match.
    if (d == "SiS Mirage 3 Graphics") mIndexedDrawExpansion = true;
}

bool TDXContext::Create(SDL_Window* window, bool fullScreen, int width, int height, int bits, unsigned flags) {
    std::lock_guard<std::recursive_mutex> lock(mCursorMutex);
    // The old device goes before any check, so an early refusal leaves the context without one.
    // ReleaseDevice locks the mutex again, which works because it is recursive.
    ReleaseDevice();
    RefreshDesktopMode();
    if (!fullScreen && IsDesktopTooSmall(width, height)) return false;
    if (mDesktopColours != -1) {
        // A desktop of 16 colours or fewer is refused in both modes. One with 256 colours passes
        // this test but may only go full screen.
        if (mDesktopColours <= 16) {
            mTooFewColours = true;
            return false;
        }
        if (!fullScreen) return false;
    }
    // Once a window has run out of video memory, later windowed attempts fail here without trying;
    // full screen stays possible.
    if (mWindowOutOfVideoMemory && !fullScreen) return false;

    if (!fullScreen) {
        const int r = mDisplay.CreateWindowed(window, mClipperWindow, width, height, mBackBufferInVideoMemory, flags);
        if (r != kDeviceOk) {
            if (r == kDeviceOutOfVideoMemory) mWindowOutOfVideoMemory = true;
            ReportDeviceError(r, kSource, __LINE__);
            return false;
        }
    } else {
        const int r = mDisplay.CreateFullScreen(window, width, height, bits, flags & 0xFFFF);
        if (r != kDeviceOk) {
            ReportDeviceError(r, kSource, __LINE__);
            return false;
        }
    }
    TDisplayDevice* device = GetDevice();
    // A window shares the desktop's format; full screen keeps the asked depth.
    mDisplayBits = fullScreen ? bits : device->GetBackBufferFormat().bitsPerPixel;

    const TDeviceCaps caps = device->GetCaps();
    mHardwareDevice = caps.hardwareRasterization;
    if (!mHardwareDevice) {
        DebugLog("TDXContext::Create failed! Could not find a hardware renderer.");
        // The device already exists by now, so a failed check has to release it before returning.
        ReleaseDevice();
        return false;
    }
    if (caps.maxTextureWidth < 1024 || caps.maxTextureHeight < 1024) {
        DebugLog("TDXContext::Create - context does not support 1024x1024 textures! Failing!");
        ReleaseDevice();
        return false;
    }
    const TDeviceIdentifier id = device->GetIdentifier();
    DebugLog(
        "Device identifier:  \n  Driver: '%s'\n  Description: '%s'\n  Version: %x:%x\n  Vendor ID: %x (%d)\n  Device "
        "ID: %x (%d)\n  SubSys:  : %x (%d)\n  Revision:  %x (%d)\n  GUID:      %x:%x:%x:%x\n",
        id.driver.CStr(), id.description.CStr(), id.versionHigh, id.versionLow, id.vendorId, int(id.vendorId),
        id.deviceId, int(id.deviceId), id.subSysId, int(id.subSysId), id.revision, int(id.revision), id.guid[0],
        id.guid[1], id.guid[2], id.guid[3]);
    ApplyAdapterWorkArounds(id.description);
    device->SetVSync(mVSync);
    return true;
}

void TDXContext::ReleaseDevice() {
    std::lock_guard<std::recursive_mutex> lock(mCursorMutex);
    mDisplay.RestoreDisplayMode();
    mDisplay.ReleaseObjects();
}

int TDXContext::Present() {
    std::lock_guard<std::recursive_mutex> lock(mCursorMutex);
    mDisplay.UpdateWindowRect();
    return mDisplay.Present();
}

void TDXContext::Clear(unsigned flags) {
    TDisplayDevice* device = GetDevice();
    // Clearing without a device does nothing, so callers need not check first.
    if (!device) return;
    const int r = device->Clear(flags, 0, 1.0f);
    if (r != kDeviceOk) ReportDeviceError(r, kSource, __LINE__);
}
