// The display handler's set-up: choosing between a window and full screen
// with the fallbacks and the user's messages, the fixed initial device state,
// the remembered low-video-memory mode, device-loss recovery, and the
// cursor operations the platform layer calls.

#include <SDL.h>

#include <algorithm>

#include "base/DebugLog.h"
#include "base/TPlatform.h"
#include "graphics/DesktopArea.h"
#include "graphics/DisplaySettingsFile.h"
#include "graphics/TDXContext.h"
#include "graphics/TDisplayPlatform.h"
#include "graphics/TDxDisplayHandler.h"

namespace {

const char* const kSource = "dxdisplayhandler";
// LoadDisplaySettings reads this file and OnOutOfVideoMemory writes it, so both must go on naming
// the same one for the low-memory mode to outlast a run.
const char* const kDisplaySettingsFile = "common:display.xml";

// Message box flags as the system has them.
constexpr unsigned kBoxOk = 0x00;
constexpr unsigned kBoxIconError = 0x10;
constexpr unsigned kBoxIconWarning = 0x30;

const char* const kOutOfMemoryText =
    "You cannot run this application at your current screen resolution or bit depth (out of memory). Change your "
    "display settings and run again. Closing other applications might also help.";
const char* const kPalettedText =
    "You cannot run this application when your video mode is 8 bits or less. Change your display settings and run "
    "again.";
const char* const kSmallText =
    "You cannot run this application at your current screen resolution. Change your display settings and run again.";
const char* const kReconfiguringText =
    "Your video card doesn't have enough memory in the current mode. Changing to another mode. This setting will be "
    "saved so you won't see this box again. This will take less than a minute. Press OK to continue.";
const char* const kTooFewColoursText =
    "DirectX requires that you have your screen set to 256 color mode or higher for any DirectX application to run. "
    "Please go to your control panel and select 256 color mode or install new video drivers to run this game. "
    "Exiting.";
const char* const kFallbackFailedText =
    "Failed to initialize window. Please try running the game again. If that doesn't help, try changing the screen "
    "resolution and color depth. If that fails, then your video card does not support this game.";

constexpr int kExitCode = -1;

}  // namespace

// The size is kept and only the position changes. Centring 800 x 600 in a 1920 x 1080 area at (0,
// 0) gives left 560 and top 240.
void ClipOrCenterRect(TRect& rect, const TRect& area, int flags) {
    const int w = rect.Width(), h = rect.Height();
    if (area.Width() < w || area.Height() < h) return;
    int left, top;
    if (flags & kMonitorCenter) {
        left = area.left + (area.Width() - w) / 2;
        top = area.top + (area.Height() - h) / 2;
    } else {
        // The inner min holds the far edge and the outer max the near one; the size test above
        // ensures that both can be met. With width 800 in an area from 0 to 1920, a left of 1500
        // becomes 1120 and a left of -50 becomes 0.
        left = std::max(area.left, std::min(area.right - w, rect.left));
        top = std::max(area.top, std::min(area.bottom - h, rect.top));
    }
    rect = TRect(left, top, left + w, top + h);
}

// Leaves the rectangle as it was when SDL video is not running or no monitor is found for its
// centre.
void ClipOrCenterRectToMonitor(TRect& rect, int flags, SDL_Window* window) {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    // The monitor nearest to the rectangle's centre, as it is now.
    TRect area;
    if (!MonitorAt(window, (rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2, &area)) return;
    if (flags & kMonitorWorkArea) {
        // The work area SDL knows, while its monitor is still where it was.
        for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
            SDL_Rect b, u;
            // Displays are matched by their exact bounds, since MonitorAt gives a rectangle and no
            // SDL index. Without a match, or when the usable bounds cannot be read, the whole
            // monitor stays the area.
            if (SDL_GetDisplayBounds(i, &b) == 0 && TRect(b.x, b.y, b.x + b.w, b.y + b.h) == area &&
                SDL_GetDisplayUsableBounds(i, &u) == 0) {
                area = TRect(u.x, u.y, u.x + u.w, u.y + u.h);
                break;
            }
        }
    }
    ClipOrCenterRect(rect, area, flags);
}

// Works on the position and size SDL reports for the window and sets only the position, so the
// window is never resized here. A null window is ignored.
void ClipOrCenterWindowToMonitor(SDL_Window* window, int flags) {
    if (!window) return;
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(window, &x, &y);
    SDL_GetWindowSize(window, &w, &h);
    TRect rect(x, y, x + w, y + h);
    ClipOrCenterRectToMonitor(rect, flags, window);
    SDL_SetWindowPosition(window, rect.left, rect.top);
}

// ---------------------------------------------------------------------------
// Display set-up

void TDxDisplayHandler::LoadDisplaySettings() {
    // Harness runs do not read the remembered mode; SetDisplay treats lowMemoryVideo in a harness
    // as an error and exits the process.
    if (DisplayHooks().environment().harness) return;
    bool lowMemoryVideo = false;
    if (!ReadDisplaySettings(kDisplaySettingsFile, &lowMemoryVideo)) return;
    mState->lowMemoryVideo = lowMemoryVideo;
    DebugLog("Low memory video card setting enabled!");
}

// Runs in three parts: checks that may return early or turn a window into full screen, the release
// of the old device, and the creation of the new one with its fallbacks. Success ends in
// FinishSetDisplay. A failure marks the display broken, tries the other mode through a nested
// call, or ends the program. Without force, an inactive application or an unchanged mode stops the
// call before the old device is touched.
void TDxDisplayHandler::SetDisplay(int width, int height, bool fullScreen, bool force, bool quiet, bool childWindow) {
    DisplayState& s = *mState;
    TDXContext& c = *s.context;
    TDisplayHooks& hooks = DisplayHooks();
    // Cleared before waiting for the lock. Only the unchanged-mode exit and the end of
    // FinishSetDisplay set it again, so every other way out leaves the display not ready.
    s.displayReady = false;
    std::lock_guard<std::recursive_timed_mutex> lock(c.GetCursorMutex());
    // The mutex is recursive and does not stop the same thread from coming in again, for instance
    // from within a hook; this flag does.
    if (s.inSetDisplay) {
        hooks.sleep(50);
        return;
    }
    s.inSetDisplay = true;
    // Clears the flag on each of the many returns below. The fallback paths clear it earlier by
    // hand, and clearing it a second time does no harm.
    struct Leave {
        bool& flag;
        ~Leave() { flag = false; }
    } leave{s.inSetDisplay};
    auto exitProcess = [&] { hooks.exitProcess(kExitCode); };

    // A snapshot: the checks below use the state as it was on entry, even after message boxes and
    // sleeps. Only the foreground test asks the hooks afresh.
    const TDisplayEnvironment env = hooks.environment();
    if (env.portal) {
        fullScreen = false;
        quiet = true;
    }
    if (env.minimized) {
        hooks.sleep(100);
        return;
    }
    // Comes after the portal rule and so overrides it: with low video memory even a portal run
    // goes to full screen.
    if (s.lowMemoryVideo) {
        if (env.harness) {
            hooks.messageBox("Error", kOutOfMemoryText, kBoxIconWarning);
            exitProcess();
            return;
        }
        DebugLog("SetDisplay Forcing Fullscreen (MEMORY)");
        fullScreen = true;
    }
    // While an activation is pending, both flags must be set for the application to count as
    // active. The result is used again after a failed creation to choose between waiting and
    // falling back.
    bool wasActive = env.active;
    if (env.appActivationPending) wasActive = env.active && env.appActive;
    if (!wasActive && !force) return;

    SDL_Window* window = MainWindow();
    if (env.embedded && !env.activeXTest) {
        if (env.externalParent) {
            if (!env.externalParentAlive) {
                DebugLog("Error: mExternalWindowParent is lost, exiting!");
                exitProcess();
                return;
            }
            // The window cannot be handed to another program's window here;
            // in a window it is left as the parent shaped it.
            if (!fullScreen) childWindow = true;
            c.SetClipperWindow(window);
        } else {
            c.SetClipperWindow(nullptr);
        }
    }
    if (s.fatalDisplayError) {
        exitProcess();
        return;
    }
    // Limits an embedded display to one attempt per second after a break. everBroken is needed
    // because lastBrokenTime has no meaning before the first break.
    if (env.externalParent && s.everBroken && DisplayTime() - s.lastBrokenTime < 1000) return;
    s.workingCount = 0;

    // Any value other than -1 from GetDesktopColours is taken as a paletted desktop, which a
    // window cannot use. Inside another program's window full screen is no way out, so that case
    // exits instead; the two window checks further down follow the same pattern.
    if (!fullScreen && c.GetDesktopColours() != -1) {
        if (env.externalParent) {
            hooks.messageBox("Error", kPalettedText, kBoxOk);
            exitProcess();
            return;
        }
        DebugLog("SetDisplay Forcing Fullscreen (PALLETTED)");
        fullScreen = true;
    }
    // An unforced call for the mode already recorded costs nothing: asking again for 800 x 600 in
    // a window only sets displayReady. Callers that need a rebuild at the same size, such as
    // Restore, must pass force.
    if (!force && fullScreen == s.fullScreen && s.screenRect == TRect(0, 0, width, height)) {
        s.displayReady = true;
        return;
    }
    if (!fullScreen) {
        // The desktop is measured against the scaled size: 800 x 600 at a scale of 1.5 needs room
        // for 1200 x 900.
        if (!env.harness && c.IsDesktopTooSmall(int(float(width) * env.scale), int(float(height) * env.scale))) {
            if (env.externalParent) {
                hooks.messageBox("Error", kSmallText, kBoxOk);
                exitProcess();
                return;
            }
            DebugLog("SetDisplay Forcing Fullscreen (SMALL)");
            fullScreen = true;
        }
        if (!fullScreen && c.IsWindowOutOfVideoMemory()) {
            if (env.externalParent) {
                hooks.messageBox("Error", kOutOfMemoryText, kBoxIconWarning);
                exitProcess();
                return;
            }
            DebugLog("SetDisplay Forcing Fullscreen (MEMORY)");
            fullScreen = true;
        }
    }

    // From here on the old display is given up. Assets, the scratch texture and the stored device
    // pointer go first and ReleaseDevice comes last, so that nothing in the state record still
    // refers to the device once it is released.
    hooks.releaseAssets();
    hooks.displayResetPending();
    // Mode and size are recorded before creation is tried. After a failure Restore reads them back
    // from here to repeat the same request.
    s.fullScreen = fullScreen;
    s.viewport = s.screenRect = s.renderTargetViewport = s.clipRect = TRect(0, 0, width, height);
    s.viewportStack.clear();
    s.renderTargetScratch.reset();
    s.textureSurface = nullptr;
    s.device = nullptr;
    s.dxBroken = false;
    TPlatform::SetConfig("dxbroken", "0");
    c.ReleaseDevice();

    // Set by OnOutOfVideoMemory and shown once, even for a quiet call, before the switch to the
    // 16-bit mode.
    if (s.reconfigureMessagePending) {
        hooks.messageBox("Reconfiguring", kReconfiguringText, kBoxIconWarning);
        s.reconfigureMessagePending = false;
    }
    const int bits = s.lowMemoryVideo ? 16 : 32;
    // Bit 2 marks a child window and bit 4 asks for antialiasing. A child window with antialiasing
    // gives 1 + 2 + 4 = 7, and the retry below uses 3.
    unsigned flags = 1 | (childWindow ? 2u : 0u) | (s.hintAntialias ? 4u : 0u);
    bool ok = c.Create(window, fullScreen, width, height, bits, flags);
    // Runs at most once, because it clears the bit it tests. The hint is cleared as well, so later
    // set-ups do not ask for antialiasing again unless it is set anew.
    while (!ok && (flags & 4)) {
        s.antialias = s.hintAntialias = false;
        flags &= ~4u;
        ok = c.Create(window, fullScreen, width, height, bits, flags);
    }
    if (ok) {
        FinishSetDisplay(fullScreen, childWindow);
        return;
    }

    // Failure: give up, wait for the pump to try again, or fall back.
    if (c.HasTooFewColours()) {
        if (!quiet) hooks.messageBox("Error", kTooFewColoursText, kBoxOk);
        s.fatalDisplayError = true;
        exitProcess();
        return;
    }
    if (env.externalParent) {
        MarkBroken();
        return;
    }
    // Full screen has already worked in this run, so the failure is taken as temporary and the
    // mode is kept for a later attempt instead of dropping to a window.
    if (s.fullScreenWorked && fullScreen) {
        MarkBroken();
        hooks.sleep(150);
        return;
    }
    const bool foreground = hooks.isForeground();
    // In the background a failure says little about the card, so no fallback is spent on it. Once
    // a fallback is under way this test is skipped, so that the nested call reaches a final
    // result.
    if (!s.fallbackTried && (!wasActive || !foreground)) {
        DebugLog("SetDisplay marking DirectX Broken: %s, %s", wasActive ? "ACTIVE" : "INACTIVE",
                 foreground ? "BACKGROUND" : "FOREGROUND");
        MarkBroken();
        return;
    }
    if (!fullScreen && (c.GetDesktopColours() != -1 || c.IsDesktopTooSmall(width, height) ||
                        c.IsWindowOutOfVideoMemory())) {
        if (!quiet) {
            const char* text =
                c.GetDesktopColours() != -1
                    ? "Cannot run in 256 color mode or lower in a window. Switching to full screen."
                : c.IsDesktopTooSmall(width, height)
                    ? "Cannot run in a window when your desktop is set to 800x600 or lower resolution. Switching to "
                      "full screen."
                    : "Cannot run in a window: Insufficient video memory. Switching to full screen.";
            hooks.messageBox("Error", text, kBoxOk);
        }
        s.fallbackTried = true;
        // Without this the nested call would take itself for a re-entry, sleep and return. The
        // lock is still held, which the recursive mutex allows on the same thread.
        s.inSetDisplay = false;
        SetDisplay(width, height, true, force, false, false);
        return;
    }
    // Both modes have now failed. fatalDisplayError makes a later SetDisplay that gets as far as
    // its check exit the process; only a successful set-up clears fallbackTried.
    if (s.fallbackTried) {
        DebugLog("ERROR FALLBACK FAILED");
        hooks.messageBox("Error", kFallbackFailedText, kBoxIconError);
        hooks.postQuit();
        s.fatalDisplayError = true;
        return;
    }
    s.fallbackTried = true;
    // The other mode is tried for real: the nested set-up must not find this
    // one still running.
    s.inSetDisplay = false;
    // The window attempt keeps the caller's force, while the full-screen attempt is unforced and
    // so needs an active application. It is not stopped as an unchanged mode, because s.fullScreen
    // was set to false above.
    if (fullScreen) {
        SetDisplay(width, height, false, force, false, false);
        if (!quiet)
            hooks.messageBox("Error", "Failed to initialize full screen mode. Your video card is not supported. Trying "
                             "to run in a window.", kBoxOk);
    } else {
        if (!quiet) hooks.messageBox("Error", "Failed to initialize windowed mode. Trying full screen.", kBoxOk);
        SetDisplay(width, height, true, false, false, false);
    }
}

// Expects a device just created by the context. Takes over its pointer and capabilities, puts it
// in the fixed initial state, reloads the assets and only then declares the display ready.
void TDxDisplayHandler::FinishSetDisplay(bool fullScreen, bool childWindow) {
    DisplayState& s = *mState;
    TDXContext& c = *s.context;
    TDisplayHooks& hooks = DisplayHooks();
    s.fallbackTried = false;
    SDL_Window* window = c.GetDisplay().GetWindow();
    if (window && !childWindow) {
        if (!fullScreen) {
            int x = 0, y = 0;
            SDL_GetWindowPosition(window, &x, &y);
            // A window at exactly (0, 0) is taken as not yet placed and is centred; any other
            // position is kept. Child windows are neither moved nor shown here.
            if (x == 0 && y == 0) ClipOrCenterWindowToMonitor(window, kMonitorCenter);
        }
        SDL_ShowWindow(window);
        if (fullScreen) SDL_RaiseWindow(window);
    }
    s.device = c.GetDevice();
    const TDeviceCaps caps = s.device->GetCaps();
    s.separateTextureMemories = caps.separateTextureMemories;
    s.noSpecular = !caps.specularGouraud;
    // An aspect limit from 1 to 63 counts as square only: a limit of 8 sets the flag, while 64
    // does not. A limit of 0 or less is not treated as a restriction.
    s.squareTexturesOnly = caps.squareTexturesOnly || (caps.maxTextureAspectRatio > 0 && caps.maxTextureAspectRatio < 64);
    // Once switched on, the work-around stays on across later set-ups, whatever the new context
    // reports.
    indexedDrawExpansion = indexedDrawExpansion || c.NeedsIndexedDrawExpansion();
    ApplyInitialState();
    if (hooks.hasAssets() && !hooks.isMoviePlaying()) c.Present();
    // The device can be unusable straight after creation. Returning here leaves displayReady false
    // and the assets unloaded, with s.device already set.
    if (!IsDeviceReady()) return;
    SetWorldTransform(TMat4());
    SetViewTransform(TMat4());
    // The field of view is a quarter of pi, that is 45 degrees in radians.
    SetPerspective(0.1f, 1000.0f, 0.7853982f, 0.0f);
    SetAmbient(TVec4(1, 1, 1, 1));
    TDeviceMaterial material;
    material.diffuse = TVec4(1, 1, 1, 1);
    material.ambient = TVec4(0.5f, 0.5f, 0.5f, 1);
    material.specular = TVec4(1, 1, 1, 1);
    material.emissive = TVec4(0, 0, 0, 1);
    material.power = 1.0f;
    SetMaterial(material);
    // The default cursor is applied at most once per handler, and not when the context already has
    // a cursor texture, so a rebuild does not replace the cursor in use.
    if (!c.GetCursorTexture() && !s.defaultCursorApplied) {
        s.defaultCursorApplied = true;
        hooks.applyDefaultCursor();
    }
    RestoreAssets();
    hooks.invalidate();
    if (fullScreen) s.fullScreenWorked = true;
    int frequency = 0;
    SDL_DisplayMode mode;
    // SDL gives a negative index when it cannot tell the window's display; the first display is
    // asked then. If no mode can be read, the frequency is stored as 0.
    if (window && SDL_GetCurrentDisplayMode(std::max(0, SDL_GetWindowDisplayIndex(window)), &mode) == 0)
        frequency = mode.refresh_rate;
    TPlatform::SetConfig("monitorfrequency", TString::Format("%d", frequency));
    s.displayBitDepth = c.GetDisplayBitDepth();
    s.displayReady = true;
}

// Writes straight to the device, so s.device must be set. mStage is replaced along with it, to
// keep the remembered texture stage equal to what the device was given.
void TDxDisplayHandler::ApplyInitialState() {
    TDisplayDevice* d = mState->device;
    d->SetAmbient(0xFFFFFFFF);
    d->SetZEnable(true);
    d->SetZWrite(true);
    d->SetBlendFactors(TBlend::SrcAlpha, TBlend::InvSrcAlpha);
    d->SetBlendEnable(true);
    d->SetFilter(TFilter::Linear);
    mStage = TStageState{kArgTexture, kArgCurrent, TStageOp::Modulate, kArgTexture, kArgCurrent, TStageOp::Modulate,
                         0xFFFFFFFF};
    d->SetStage(mStage);
    d->SetAlphaTest(true, 1);
    d->SetShadeFlat(false);
}

// The window given through the hooks takes precedence over the platform's own; the result is null
// when neither exists.
SDL_Window* TDxDisplayHandler::MainWindow() const {
    SDL_Window* window = DisplayHooks().mainWindow;
    if (!window && TDisplayPlatform::Get()) window = TDisplayPlatform::Get()->GetMainWindow();
    return window;
}

void TDxDisplayHandler::SetVSync(bool on) { mState->context->SetVSync(on); }

// The platform's entry: any non-zero flags value means full screen. The call is unforced and not
// quiet, so it does nothing to an unchanged display and may show messages.
void TDxDisplayHandler::SetDisplay(int width, int height, int flags, bool childWindow) {
    SetDisplay(width, height, flags != 0, false, false, childWindow);
}

// Refuses to leave full screen when a window is known to be impossible, which SetDisplay would
// only turn back into full screen. True means that the change was asked for; SetDisplay may still
// return early or end in the other mode.
bool TDxDisplayHandler::SetFullScreen(bool on) {
    DisplayState& s = *mState;
    TDXContext& c = *s.context;
    if (!on && (c.GetDesktopColours() != -1 || c.IsDesktopTooSmall(s.screenRect.Width(), s.screenRect.Height()) ||
                c.IsWindowOutOfVideoMemory() || s.lowMemoryVideo))
        return false;
    SetDisplay(s.screenRect.Width(), s.screenRect.Height(), on, false, false, false);
    return true;
}

// Presenting finishes within the call here.
bool TDxDisplayHandler::IsReadyToDraw() { return mState->device && mState->device->HasDisplay(); }

bool TDxDisplayHandler::DrawsPixels() { return IsReadyToDraw() && mState->device->DrawsPixels(); }

bool TDxDisplayHandler::IsFlipDone() const { return mState->device && mState->device->HasDisplay(); }

// A child window over the display is always visible here.
void TDxDisplayHandler::FlipToGDISurface() {}

void TDxDisplayHandler::WaitForFlip() {}

void TDxDisplayHandler::RereadDesktopMode() {
    DisplayState& s = *mState;
    TDXContext& c = *s.context;
    c.RefreshDesktopMode();
    // A display set up already follows the desktop as it is now: full screen
    // covers the monitor again, a window stays on it or, when it no longer
    // fits there, the display becomes full screen as a start would.
    if (!s.device || s.inSetDisplay || s.inRestore) return;
    const TDisplayEnvironment env = DisplayHooks().environment();
    if (env.embedded && !env.activeXTest) return;
    SDL_Window* window = c.GetDisplay().GetWindow();
    const int w = s.screenRect.Width(), h = s.screenRect.Height();
    if (s.fullScreen) {
        TRect monitor;
        if (window && MonitorOfWindow(window, &monitor)) CoverMonitor(window, monitor);
    } else if (!env.harness && c.IsDesktopTooSmall(int(float(w) * env.scale), int(float(h) * env.scale))) {
        // Asks for a window on purpose: SetDisplay makes the same size test and changes to full
        // screen itself. Force is needed because size and mode match the current ones and the call
        // would otherwise end early.
        SetDisplay(w, h, false, true, false, false);
        return;
    } else {
        // Without the centre flag the window moves only as far as needed to lie inside the
        // monitor.
        ClipOrCenterWindowToMonitor(window, 0);
    }
    DisplayHooks().invalidate();
}

void TDxDisplayHandler::GetClientSize(int* width, int* height) {
    *width = mState->screenRect.Width();
    *height = mState->screenRect.Height();
}

// Shared by FinishSetDisplay and Restore. Assets come back before the restore tasks run, and the
// redraw is requested last.
void TDxDisplayHandler::RestoreAssets() {
    if (!IsDeviceReady()) {
        DebugLog("RestoreAssets: DX broken");
        return;
    }
    DisplayHooks().restoreAssets();
    DisplayHooks().runRestoreTasks();
    DisplayHooks().invalidate();
}

// Tries to bring back a lost display with the least work: it waits briefly for the device, then
// restores its surfaces in place, and falls back to a full SetDisplay whenever that is not enough.
// Those calls are forced, since mode and size are unchanged.
void TDxDisplayHandler::Restore() {
    DisplayState& s = *mState;
    TDisplayHooks& hooks = DisplayHooks();
    // A nested call does not restore; it marks the display broken again and leaves the running
    // restore to finish.
    if (s.inRestore) {
        MarkBroken();
        hooks.sleep(50);
        return;
    }
    s.inRestore = true;
    struct Leave {
        bool& flag;
        ~Leave() { flag = false; }
    } leave{s.inRestore};
    const TDisplayEnvironment env = hooks.environment();
    if (env.minimized) {
        hooks.sleep(100);
        return;
    }
    const int w = s.screenRect.Width(), h = s.screenRect.Height();
    // No display was asked for yet: there is nothing to restore.
    if (w <= 0 || h <= 0) return;
    hooks.releaseAssets();
    // Also taken with a working device after OnOutOfVideoMemory: the pending message shows that
    // the device must be rebuilt in the low-memory mode, and restoring surfaces would keep the old
    // one.
    if (!s.device || s.reconfigureMessagePending) {
        DebugLog("TPlatformData::Restore: mDirectDraw NULL. Calling SetDisplay()");
        SetDisplay(w, h, s.fullScreen, true, true, false);
        return;
    }
    int r = s.device->TestCooperativeLevel();
    // Only AcquireExclusive can change r. Other failures wait 100 ms per pass and give up on the
    // fifth, when count is 4, after about half a second. If the screen is won back, the display is
    // set up anew instead of being restored.
    for (int count = 0; r < 0;) {
        if (r == kDeviceWrongMode) {
            SetDisplay(w, h, s.fullScreen, true, false, false);
            return;
        }
        if (!env.appActive) return;
        hooks.sleep(100);
        // Another program holds the screen: wait until it lets go.
        if (r == kDeviceExclusiveModeAlreadySet) return;
        if (r == kDeviceNoExclusiveMode) r = s.device->AcquireExclusive();
        if (count > 3) return;
        ++count;
        if (r < 0) continue;
        if (r != kDeviceOk) Report(r, __LINE__);
        DebugLog("Restore: Test Cooperative level failed. Calling SetDisplay");
        SetDisplay(w, h, s.fullScreen, true, false, false);
        return;
    }
    // Fewer than three scenes since the last restore: it did not hold.
    if (s.workingCount < 3) {
        if (!env.appActive) {
            MarkBroken();
        } else {
            DebugLog("TPlatformData::Restore: Working count too small (%d). Calling SetDisplay()", int(s.workingCount));
            SetDisplay(w, h, s.fullScreen, true, false, false);
        }
        return;
    }
    // Counting starts again, so the next Restore restores in place only if at least three scenes
    // were counted since this one.
    s.workingCount = 0;
    s.dxBroken = false;
    TPlatform::SetConfig("dxbroken", "0");
    // Success needs only the assets reloaded on the same device; any other result leads to the
    // full set-up at the end.
    r = s.device->RestoreSurfaces();
    if (r == kDeviceOk) {
        RestoreAssets();
        hooks.invalidate();
        return;
    }
    if (r == kDeviceWrongMode) {
        DebugLog("Restore: RestoreAllSurfaces resulted in DDERR_WRONGMODE. Calling SetDisplay.");
    } else {
        DebugLog("RestoreAllSurfaces failed!\n");
        Report(r, __LINE__);
    }
    SetDisplay(w, h, s.fullScreen, true, false, false);
}

// Only records the change: the device stays in place until Restore sees the pending message and
// calls SetDisplay, which then chooses full screen at 16 bits. The first test makes this happen
// once, and a failed write still leaves the mode on for this run.
void TDxDisplayHandler::OnOutOfVideoMemory() {
    DisplayState& s = *mState;
    if (s.lowMemoryVideo || !s.device) return;
    DebugLog("OutOfVideoMemory triggered!");
    s.lowMemoryVideo = true;
    MarkBroken();
    s.reconfigureMessagePending = true;
    if (!WriteLowMemoryDisplaySettings(kDisplaySettingsFile))
        DebugLog("OutOfVideoMemory: %s could not be written", kDisplaySettingsFile);
}

// ---------------------------------------------------------------------------
// Cursor

void TDxDisplayHandler::SetCursorImage(const std::shared_ptr<TTexture>& texture, int hotSpotX, int hotSpotY) {
    mState->context->SetCursorImage(texture, hotSpotX, hotSpotY);
}

// Passes a real position to the context and returns the point it settles on, which need not be the
// one given. Both out pointers must be valid.
void TDxDisplayHandler::MoveCursor(int x, int y, int* outX, int* outY) {
    const CursorPoint p = mState->context->UpdateCursor(x, y, false);
    *outX = p.x;
    *outY = p.y;
}

void TDxDisplayHandler::GetCursorPosition(int* x, int* y) {
    const CursorPoint p = mState->context->GetCursorPosition();
    *x = p.x;
    *y = p.y;
}

void TDxDisplayHandler::PointFromWindow(int x, int y, int* outX, int* outY) {
    const CursorPoint p = mState->context->PointFromWindow(x, y);
    *outX = p.x;
    *outY = p.y;
}

void TDxDisplayHandler::HideCursorImage() { mState->context->HideCursorImage(); }

void TDxDisplayHandler::ResetCursorImage() { mState->context->ResetCursorState(); }

void TDxDisplayHandler::UpdateClientRect() { mState->context->UpdateClientRect(); }

// Hides the system's cursor whatever the handler's own cursor state is, and answers true even when
// SDL video is not running.
bool TDxDisplayHandler::ApplyCursorVisibility() {
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(SDL_DISABLE);
    return true;
}

void TDxDisplayHandler::ShowCursor(bool show) { mState->context->ShowCursor(show); }

void TDxDisplayHandler::PollCursor() {
    // As often as the poll thread would ask, not on every idle pass.
    const uint32_t now = DisplayTime();
    // The unsigned difference stays right when the clock wraps: from 0xFFFFFFFB to 5 is 10 ms,
    // still under the interval of 16.
    if (now - mLastCursorPoll < kCursorPollInterval) return;
    // Stored before the CanDraw test, so a display that cannot draw is also asked no more than
    // once per interval.
    mLastCursorPoll = now;
    if (CanDraw()) mState->context->UpdateCursor(-1, -1, false);
}
