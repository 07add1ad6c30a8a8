#pragma once
// The display: the device that owns the window's back buffer, created
// windowed or full screen, and presenting. Full-screen creation walks the
// available devices until one works (here there is one: the default device).

#include <memory>

#include "base/TMath.h"
#include "graphics/TDisplayDevice.h"

struct SDL_Window;

class CDisplay {
public:
    CDisplay();
    virtual ~CDisplay();
    virtual void ReleaseObjects();

    // flags: low 16 bits creation flags (2 child window, 4 hint antialiasing),
    // high 16 bits the index of the device to try.
    int CreateFullScreen(SDL_Window* window, int width, int height, int bitsPerPixel, unsigned flags);
    int CreateWindowed(SDL_Window* window, SDL_Window* clipperWindow, int width, int height,
                       bool backBufferInVideoMemory, unsigned flags);
    int Present();
    void UpdateWindowRect();
    TVec2 GetWindowOrigin();
    const TRect& GetWindowRect() const { return mWindowRect; }
    void RestoreDisplayMode();

    TDisplayDevice* GetDevice() const { return mDevice.get(); }
    SDL_Window* GetWindow() const { return mWindow; }
    bool IsWindowed() const { return mWindowed; }
    bool HasEverSucceeded() const { return mEverSucceeded; }

private:
    std::unique_ptr<TDisplayDevice> mDevice;
    SDL_Window* mWindow = nullptr;
    TRect mWindowRect;
    bool mWindowed = false;
    bool mEverSucceeded = false;
};
