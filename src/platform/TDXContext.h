#pragma once
// The display context: owns the display and its device, refuses devices that
// cannot run the game, recognises adapters that need work-arounds and shows
// each finished frame. One context lives as long as the display handler.

#include <mutex>

#include "platform/CDisplay.h"

struct SDL_Window;

class TDXContext {
public:
    TDXContext();
    virtual ~TDXContext();

    // width and height are logical pixels; flags: 2 child window, 4 hint
    // antialiasing.
    bool Create(SDL_Window* window, bool fullScreen, int width, int height, int bitsPerPixel, unsigned flags);
    void ReleaseDevice();
    int Present();
    // Clears the current viewport: flags of TDisplayDevice::Clear, colour 0, z 1.
    void Clear(unsigned flags);

    bool IsDesktopTooSmall(int width, int height) const;
    void SetDesktopCaps(int colours, int width, int height);
    // Reads the desktop's size and colours again (kept when unknown).
    void RefreshDesktopMode();

    TDisplayDevice* GetDevice() const { return mDisplay.GetDevice(); }
    CDisplay& GetDisplay() { return mDisplay; }
    TVec2 GetClientOrigin() { return mDisplay.GetWindowOrigin(); }
    // Bits per pixel of the display mode in use.
    int GetDisplayBitDepth() const { return mDisplayBits; }
    void SetClipperWindow(SDL_Window* window) { mClipperWindow = window; }
    void SetVSync(bool on);
    bool GetVSync() const { return mVSync; }

    bool IsHardwareDevice() const { return mHardwareDevice; }
    bool HasTooFewColours() const { return mTooFewColours; }
    bool IsWindowOutOfVideoMemory() const { return mWindowOutOfVideoMemory; }
    int GetDesktopColours() const { return mDesktopColours; }
    int GetDesktopWidth() const { return mDesktopWidth; }
    int GetDesktopHeight() const { return mDesktopHeight; }
    // Set for the adapter whose indexed draws must be expanded.
    bool NeedsIndexedDrawExpansion() const { return mIndexedDrawExpansion; }

    // Guards the cursor state and the display's surfaces; the same thread may
    // take it again.
    std::recursive_mutex& GetCursorMutex() { return mCursorMutex; }

private:
    void ApplyAdapterWorkArounds(const TString& description);

    SDL_Window* mClipperWindow = nullptr;
    CDisplay mDisplay;
    int mDisplayBits = 0;
    bool mHardwareDevice = false;
    bool mTooFewColours = false;
    bool mWindowOutOfVideoMemory = false;
    bool mBackBufferInVideoMemory = false;
    int mDesktopColours = -1;
    int mDesktopWidth = 0, mDesktopHeight = 0;  // 0: unknown
    bool mIndexedDrawExpansion = false;
    bool mVSync = false;
    std::recursive_mutex mCursorMutex;
};
