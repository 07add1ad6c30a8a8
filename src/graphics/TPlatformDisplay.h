#pragma once
// What the platform layer asks of the display handler: the event pump,
// the facade's display and cursor calls and the mouse-poll thread go
// through this interface. The display handler implements it and registers
// itself with TPlatformData::SetDisplay; without one, these defaults stand
// for "no display set up".

#include <memory>

class TTexture;

class TPlatformDisplay {
public:
    virtual ~TPlatformDisplay() = default;

    // Device state.
    virtual bool IsDeviceReady() { return true; }
    virtual void Restore() {}
    virtual void ResetFrameCounter() {}
    virtual bool IsReadyToDraw() { return true; }
    // Whether the mouse-poll thread may draw the cursor now.
    virtual bool CanDraw() { return false; }
    virtual void ReportOutOfVideoMemory() {}
    // The desktop changed (another resolution, a monitor more or less): read
    // it again and follow it.
    virtual void RereadDesktopMode() {}

    // Mode.
    virtual bool IsFullScreen() { return false; }
    virtual bool SetFullScreen(bool /*on*/) { return false; }
    virtual void SetDisplay(int /*width*/, int /*height*/, int /*flags*/, bool /*childWindow*/) {}
    virtual void CalibrateTexelOffset() {}
    virtual void GetClientSize(int* width, int* height) {
        *width = 0;
        *height = 0;
    }
    virtual void SetVSync(bool /*on*/) {}
    virtual void ToggleDebugOverlay() {}

    // Cursor. Positions are in display coordinates; -1, -1 = unknown.
    virtual void GetCursorPosition(int* x, int* y) {
        *x = -1;
        *y = -1;
    }
    // Moves the cursor to a window position (-1, -1: redraw where it is)
    // and answers the display position it now has.
    virtual void MoveCursor(int x, int y, int* outX, int* outY) {
        *outX = x;
        *outY = y;
    }
    // A pointer message's own window position in display coordinates: where
    // the pointer was when the message was made, which its event carries
    // (the pointer itself may have moved on).
    virtual void PointFromWindow(int x, int y, int* outX, int* outY) {
        *outX = x;
        *outY = y;
    }
    virtual void HideCursorImage() {}
    virtual void ShowCursor(bool /*visible*/) {}
    virtual void SetCursorImage(const std::shared_ptr<TTexture>& /*texture*/, int /*hotSpotX*/, int /*hotSpotY*/) {}
};
