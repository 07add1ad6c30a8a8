#pragma once
// The display context: owns the display and its device, refuses devices that
// cannot run the game, recognises adapters that need work-arounds and shows
// each finished frame. It also keeps the software cursor: the game's cursor
// image is shown over every presented frame, and moving the pointer shows
// the frame again with the image at its new place. OpenGL draws from the
// main thread only, so the mouse-poll thread keeps the bookkeeping (rate
// limit, known position) while the drawing waits for the main thread: an
// explicit move, the idle pass or the next present. One context lives as
// long as the display handler.

#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "base/TTaskList.h"
#include "graphics/CDisplay.h"
#include "graphics/CursorSpan.h"

struct SDL_Window;
class TDXContext;
class TTexture;

// Sets the cursor image again after every device restore.
class MouseTextureListener final : public TTask {
public:
    explicit MouseTextureListener(TDXContext* context) : mContext(context) {}
    ~MouseTextureListener() override;
    bool Run() override;
    void Unlink() { mContext = nullptr; }

private:
    TDXContext* mContext;
};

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
    // take it again, and the mouse-poll thread waits for it only briefly.
    std::recursive_timed_mutex& GetCursorMutex() { return mCursorMutex; }

    // Cursor. Positions are logical pixels of the client area; (-1, -1)
    // means unknown.
    bool SetCursorImage(const std::shared_ptr<TTexture>& texture, int hotX, int hotY);
    // x = -1: a polling update; otherwise an explicit move on the main
    // thread (the position still comes from the system). Answers the
    // position as known now.
    CursorPoint UpdateCursor(int x, int y, bool toBackBuffer);
    void HideCursorImage();
    void ResetCursorState();
    CursorPoint GetCursorPosition();
    // A window point, as an input event gives it, in the display coordinates
    // of the cursor position.
    CursorPoint PointFromWindow(int x, int y) const;
    void RestoreMouseImage();
    // The image when it has a size, else none.
    std::shared_ptr<TTexture> GetCursorTexture() const;
    bool CreateCursorSurfaces();
    void ShowCursor(bool show);
    // After the window moved or changed size.
    void UpdateClientRect();
    // Whether the frame may be shown again now (no scene or render target
    // open); the display handler answers it.
    std::function<bool()> mayPresent;

    // Cursor state, for tests and the display set-up.
    bool IsCursorEnabled() const { return mCursorEnabled; }
    bool IsCursorDrawn() const { return mCursorDrawn; }
    bool IsCursorLost() const { return mCursorLost; }
    bool AreCursorSurfacesLost() const { return mCursorSurfacesLost; }
    bool IsCursorPositionKnown() const { return mPositionKnown; }
    CursorPoint GetDrawnPosition() const { return mDrawnPosition; }
    CursorPoint GetHotOffset() const { return mHotOffset; }
    const std::vector<CursorSpan>& GetCursorSpans() const { return mSpans; }
    TDeviceTexture* GetCursorImageSurface() const { return mCursorImage.get(); }
    MouseTextureListener* GetListener() const { return mListener; }
    void ForgetListener() { mListener = nullptr; }

private:
    void ApplyAdapterWorkArounds(const TString& description);
    bool IsMainThread() const { return std::this_thread::get_id() == mMainThread; }
    void ReadCursorPosition();
    bool ShouldDrawOnFront(bool isExplicit);
    bool PointerInsideWindow(CursorPoint display) const;
    // Shows the frame again with the image at `position` (none: without it).
    int ShowFrame(const CursorPoint* position);
    bool CanShowFrame() const;
    void HideCursorImage(bool showFrame);
    void SetOverlay(const CursorPoint* position);
    void BuildColourKeySpans(TTexture& texture);
    void ReleaseCursorSurfaces();
    void HideSystemCursor();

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

    // Cursor.
    MouseTextureListener* mListener = nullptr;
    uint32_t mLastCursorUpdate = 0;
    std::unique_ptr<TDeviceTexture> mCursorImage;  // the image as the overlay shows it
    bool mCursorDrawn = false;
    bool mCursorSurfacesLost = false;
    bool mCursorLost = false;
    bool mNeedCursorSurfaces = false;
    CursorPoint mCursorPosition, mDrawnPosition;
    CursorPoint mHotOffset{0, 0};
    int mCursorWidth = 0, mCursorHeight = 0;
    bool mPositionKnown = false;
    std::shared_ptr<TTexture> mCursorTexture;
    std::vector<CursorSpan> mSpans;
    bool mCursorEnabled = true;
    // The display's logical size and scale, for the clip of the image.
    int mWidth = 0, mHeight = 0;
    float mScale = 1.0f;
    std::thread::id mMainThread;

    bool mVSync = false;
    std::recursive_timed_mutex mCursorMutex;
};
