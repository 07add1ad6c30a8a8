#pragma once
// The game's display settings and the switch between windowed and full-screen
// display. The game always draws a 1024 x 768 picture; "scripts/config.lua"
// sets the window size, the starting mode and whether the cursor shows. Full
// screen shows the picture in its own shape on every desktop (the display
// puts bands beside it), so a switch lays nothing out anew.

#include <cstdint>

#include "base/TString.h"
#include "script/TLuaBinding.h"

class TScript;

namespace QVR::Core {

class DisplayMode {
public:
    // Everything outside the record that the switch uses. The default one
    // talks to the platform, the GUI script and the player profiles; tests
    // put a fake in its place. The game object, when there is one, is told
    // of every switch.
    class Backend {
    public:
        virtual ~Backend() = default;
        // The script that reads the configuration and shows dialogs; null
        // when there is none.
        virtual TScript* GetScript();
        virtual void InitDisplay(int width, int height, bool fullScreen);
        virtual bool IsFullScreen();
        virtual void ShowCursor(bool visible);
        // The players' saved full-screen choice; false while no player
        // profile exists.
        virtual bool GetSavedFullScreen(bool* fullScreen);
    };
    static Backend& DefaultBackend();

    // Where start-up hands in the player profiles' saved choice (null: no
    // profiles). The source returns false while no player profile exists;
    // it may create the profiles when first asked.
    using SavedFullScreenSource = bool (*)(bool* fullScreen);
    static void SetSavedFullScreenSource(SavedFullScreenSource source);
    static SavedFullScreenSource GetSavedFullScreenSource();

    static constexpr const char* kWindowedFailedDialog = "scripts/windows/dialogs/togglewindowedfailed.lua";
    // The window that dialog opens.
    static constexpr const char* kWindowedFailedWindow = "togglewindowedfailed";

    // The game's record, on the default backend.
    static DisplayMode& Instance();

    // Publishes "ToggleFullScreen" to the backend's script when it has one.
    explicit DisplayMode(Backend& backend);
    DisplayMode(const DisplayMode&) = delete;
    DisplayMode& operator=(const DisplayMode&) = delete;

    int GetWidth() const { return mWidth; }
    int GetHeight() const { return mHeight; }
    bool GetConfiguredFullScreen() const { return mFullScreen; }
    bool GetCursor() const { return mCursor; }

    // Publishes "ToggleFullScreen" to the backend's script, runs the
    // configuration script, then applies the display mode (a saved choice of
    // the players wins over the script's) and the cursor visibility.
    void Init(const TString& scriptFile);
    bool SetFullScreen(bool full);
    // Applies the platform's current mode again, or the other one.
    bool ToggleFullScreen(bool keepCurrent);
    // Tells the player that the switch to a window failed and the game stays
    // full screen (the dialog, when there is a script).
    void TellWindowRefused();

private:
    void ReadConfiguration();
    // SetFullScreen; a refused window is told only with `tellRefusal`.
    bool Apply(bool full, bool tellRefusal);

    Backend& mBackend;
    int32_t mWidth = 1024;
    int32_t mHeight = 768;
    bool mFullScreen = false;
    bool mCursor = true;
    TLuaBindings mBindings;
};

}  // namespace QVR::Core
