#pragma once
// What the display layer reads of the platform layer under the facade: the
// main window and its state, and where the display handler registers
// itself. The composition root provides one while the facade exists;
// without it the display has no main window and the default environment.

struct SDL_Window;
struct TDisplayEnvironment;
class TPlatformDisplay;

class TDisplayPlatform {
public:
    virtual ~TDisplayPlatform() = default;

    virtual SDL_Window* GetMainWindow() = 0;
    // Fills the window's and the edition's state; harness mode is the
    // caller's.
    virtual void ReadEnvironment(TDisplayEnvironment& env) = 0;
    // The display handler registers itself here (null: none).
    virtual void SetDisplay(TPlatformDisplay* display) = 0;
    virtual TPlatformDisplay* GetDisplay() = 0;
    // Tells the event pump that the display was set up anew.
    virtual void MarkDisplayResetPending() = 0;

    // The one in use; null when there is none.
    static TDisplayPlatform* Get();
    static void Set(TDisplayPlatform* platform);
};
