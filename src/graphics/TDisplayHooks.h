#pragma once
// What the display layer needs from the rest of the engine, as replaceable
// functions. Start-up connects them to the platform facade, the window
// manager, the asset manager and the texture code; until then each has a safe
// default (the facade's engine time and foreground state, no movie, message
// boxes logged, the facade's main window).

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "base/TMath.h"

class TDisplayDevice;
class TDeviceTexture;
class TTask;
class TTexture;
struct SDL_Window;

// Texture data that mirrors its pixels onto a device texture implements this,
// so the default texture hooks find the surface.
class TDeviceTextureOwner {
public:
    virtual ~TDeviceTextureOwner() = default;
    virtual TDeviceTexture* GetDeviceTexture() const = 0;
};

// The device side of a texture, as the texture code describes it.
struct TTextureSurface {
    TDeviceTexture* surface = nullptr;
    int width = 0, height = 0;  // the picture's size
    bool plainSurface = false;  // not usable as a device texture
    bool hasAlpha = false;
};

// What the display set-up reads of the platform layer.
struct TDisplayEnvironment {
    bool hasPlatform = false;  // the facade and its platform data exist
    bool minimized = false;
    bool active = true;
    bool appActive = true;
    bool appActivationPending = false;
    bool embedded = false;
    bool activeXTest = false;
    bool externalParent = false;       // the view lives in an outside window
    bool externalParentAlive = true;   // ... which still exists
    bool harness = false;              // run by the test harness
    bool portal = false;               // a portal edition
    float scale = 1.0f;                // viewport scale
};

struct TDisplayHooks {
    // Engine time in milliseconds.
    std::function<uint32_t()> getTimer;
    std::function<bool()> isForeground;
    // A movie covers the window: frames are not presented.
    std::function<bool()> isMoviePlaying;
    // Asks the window manager for a full redraw.
    std::function<void()> invalidate;
    // The one sink for what the display set-up shows the user and how it
    // ends the process, so tests can record instead of block or exit.
    // Blocking message box; flags as the system's (0x10 error, 0x30 warning).
    // Default: the window system's box (below) over the main window, or the
    // log line alone without a window on a real display; SIGTERM and SIGINT
    // close it (see signalsQuitTheGame), unless the program ignores them. The
    // keyboard focus the box takes from the window comes back to it, and the
    // game hears of no loss.
    std::function<void(const char* caption, const char* text, unsigned flags)> messageBox;
    // The window system's own box, which waits for its button; false when
    // none can be shown. Default: SDL's.
    std::function<bool(SDL_Window* parent, const char* caption, const char* text, unsigned flags)> systemBox;
    // Ends the process with the code.
    std::function<void(int code)> exitProcess;
    // Asks the event pump to end the game.
    std::function<void()> postQuit;

    std::function<TDisplayEnvironment()> environment;
    std::function<void(unsigned ms)> sleep;
    // Tells the event pump that the display was set up anew.
    std::function<void()> displayResetPending;
    // The asset manager exists and holds at least one asset.
    std::function<bool()> hasAssets;
    // Runs the platform's device-restore tasks once (phase 0).
    std::function<void()> runRestoreTasks;
    // Hands a task to the platform's restore list, which then owns it;
    // false when there is no list (the caller keeps the task).
    std::function<bool(TTask* task)> addRestoreTask;
    // Gives the display the built-in cursor image (hot spot 2, 2).
    std::function<void()> applyDefaultCursor;
    // Where the system's pointer is relative to the window's client area, in
    // window pixels (outside it too); false when unknown. Main thread only.
    std::function<bool(int& x, int& y)> pointerPosition;
    // A point of the window (an input event's) in the picture's pixels: full
    // screen scales the picture into the middle of the window, keeping its
    // shape. Main thread only.
    std::function<void(int& x, int& y)> windowToPicture;
    // The monitors' rectangles in desktop pixels as they are now, asked
    // through the window's display connection (null: the main window's).
    // Default: QueryMonitors (DesktopArea.h). Main thread only.
    std::function<std::vector<TRect>(SDL_Window* window)> monitors;
    // The platform's report of video memory running out.
    std::function<void()> reportOutOfVideoMemory;
    // Describes a texture's device surface; false when it has none. Default:
    // from the texture and its data (see TDeviceTextureOwner).
    std::function<bool(const TTexture& texture, TTextureSurface& out)> describeTexture;
    // Tells the texture code that the device changed its pixels (render
    // targets, captures, fills), so a CPU copy must be read back. Default:
    // marks the memory copy of the texture's data stale.
    std::function<void(const TTexture& texture)> deviceWroteTexture;
    // Device objects of every asset are released before a display set-up and
    // restored after it; default: the asset manager's.
    std::function<void()> releaseAssets;
    std::function<void()> restoreAssets;
    // Makes the display device of a set-up; default: the OpenGL device.
    std::function<std::unique_ptr<TDisplayDevice>()> createDevice;
    // What SIGTERM and SIGINT do besides closing the default box: false, end
    // the process (nothing to save yet); true, while the game's loop reads
    // its quit, go on to the program's own handler once the box is down, so
    // the game quits as on any such signal.
    bool signalsQuitTheGame = false;
    // The window the display is shown in; null: the facade's main window, or
    // without a facade a window the device opens.
    SDL_Window* mainWindow = nullptr;
};

// The process-wide hooks.
TDisplayHooks& DisplayHooks();
// Puts every hook back to its default.
void ResetDisplayHooks();

// Engine time through the hook.
uint32_t DisplayTime();

// The device-call convention: out of video memory goes to the platform's
// report first; then "DX Error: %s (0x%x), File %s, Line %d" is logged.
void ReportDeviceError(int result, const char* file, int line);
