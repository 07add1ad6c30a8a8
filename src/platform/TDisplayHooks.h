#pragma once
// What the display layer needs from the rest of the engine, as replaceable
// functions. Start-up connects them to the platform facade, the window
// manager, the asset manager and the texture code; until then each has a safe
// default (the facade's engine time and foreground state, no movie, message
// boxes logged, the facade's main window).

#include <cstdint>
#include <functional>
#include <memory>

class TDisplayDevice;
class TDeviceTexture;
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

struct TDisplayHooks {
    // Engine time in milliseconds.
    std::function<uint32_t()> getTimer;
    std::function<bool()> isForeground;
    // A movie covers the window: frames are not presented.
    std::function<bool()> isMoviePlaying;
    // Asks the window manager for a full redraw.
    std::function<void()> invalidate;
    // Blocking message box of the display set-up; flags as the system's.
    std::function<void(const char* caption, const char* text, unsigned flags)> messageBox;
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
    // restored after it (with the platform's restore tasks).
    std::function<void()> releaseAssets;
    std::function<void()> restoreAssets;
    // Makes the display device of a set-up; default: the OpenGL device.
    std::function<std::unique_ptr<TDisplayDevice>()> createDevice;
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
