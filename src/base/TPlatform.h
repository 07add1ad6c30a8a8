#pragma once
// The platform facade: the one object through which the engine and the game
// reach the platform (time, events, window title, clipboard, browser, display
// mode and cursor, and the engine's singletons), plus the process-wide
// settings store.
//
// The facade lives here, below every module, so that any of them may call
// it; what it hands out is only declared. The composition root builds it
// over the platform layer (its constructor and destructor live there) and
// gives it a TPlatformHost, to which the calls below are forwarded.

#include <cstdint>
#include <functional>
#include <memory>

#include "base/TString.h"
#include "base/TTaskList.h"

struct TEvent;
class TPlatformData;
class TPlatformHost;
class TTexture;
class TWindowManager;
class TAssetManager;
class TSoundManager;
class TStringTable;

class TPlatform {
public:
    // Settings store: one process-wide key -> value table.
    static void SetConfig(const TString& key, const TString& value);
    static TString GetConfig(const TString& key, const TString& def = TString());
    static bool IsEnabled(const TString& key);
    // Empties the store (the facade's destructor does this at shutdown).
    static void ClearConfig();
    // The facade's change hook, run by SetConfig once the facade exists.
    using SettingHook = std::function<void(const TString& key, const TString& value)>;
    static void SetSettingChangedHook(SettingHook hook);

    // Builds the facade over the platform layer it then owns: settings from
    // the command line and "settings.xml", the engine's services. Defined by
    // the composition root (app).
    explicit TPlatform(TPlatformData* data);
    // Tears the engine down in the reverse order and deletes the platform.
    ~TPlatform();
    TPlatform(const TPlatform&) = delete;
    TPlatform& operator=(const TPlatform&) = delete;

    // The facade; null before it is built and after it is destroyed.
    static TPlatform* GetInstance();

    // Engine time in milliseconds since the platform was built, less the
    // time a portal host held the game. The time base of every clock.
    static unsigned GetTimer();
    // Where the portal host's total hold time comes from (null: none).
    using PauseTotalSource = unsigned (*)();
    static void SetPauseTotalSource(PauseTotalSource source);
    static void Sleep(unsigned ms);
    // Asks the event pump to return a quit event (type 4) later.
    static void PostQuit(int code);

    // The next event; see TEvent.h for the codes.
    void GetEvent(TEvent* event);
    bool CreateMainWindow();
    void InitSound();

    void SetWindowTitle(const TString& title);
    TString GetWindowTitle() const;
    bool IsForeground() const;
    bool IsFullscreen() const;
    void GetDisplayInfo(int* width, int* height, bool* fullScreen) const;
    void InitDisplay(int width, int height, int flags);
    bool IsReadyToDraw() const;
    void ReportOutOfVideoMemory();

    // Cursor: an empty texture means the built-in cursor image.
    void SetCursor(const std::shared_ptr<TTexture>& texture, int hotSpotX, int hotSpotY);
    void ShowCursor(bool visible);
    int GetMouseMode() const { return 0; }

    // Opens a web address in the browser (only http, https and mailto).
    // Greater than 32 when the address was handed on; kUrlRefused or
    // kUrlFailed otherwise.
    int OpenURL(const char* url);
    enum : int { kUrlOpened = 33, kUrlFailed = 2, kUrlRefused = 5 };

    bool StringToClipboard(const TString& text);
    TString GetClipboardText();

    // The next value of the platform's random generator.
    uint32_t Random();
    // A new random GUID as four words.
    void CreateGuid(uint32_t out[4]);

    // Per-frame tasks, run by the event pump's idle step (phase 0) and
    // before each frame (phase 1). The list deletes tasks that finish.
    void AddTask(TTask* task);
    bool RemoveTask(TTask* task);
    TTaskList& GetTaskList();
    // Tasks run once the display device has been restored.
    void AddRestoreTask(TTask* task);
    bool RemoveRestoreTask(TTask* task);
    TTaskList& GetRestoreTaskList() { return mRestoreTasks; }

    TWindowManager* GetWindowManager() const;
    TAssetManager* GetAssetManager() const;
    TSoundManager* GetSoundManager() const;
    TStringTable* GetStringTable() const;
    TString GetGameName() const;
    TString GetVersion() const;

    // The view lives in another program's window.
    bool IsEmbedded() const;
    // The scale of the view over the window's pixels.
    float GetViewportScale() const;
    bool IsCursorVisible() const;
    // The platform layer is attached (false while the facade is being built
    // or torn down).
    bool HasHost() const { return host != nullptr; }

    // The platform layer; only the composition root and its tests read it.
    TPlatformData* data = nullptr;
    // What the calls above are forwarded to; null while there is none.
    TPlatformHost* host = nullptr;
    TTaskList mRestoreTasks;

private:
    static void SetInstance(TPlatform* platform);
};

// Harness mode: the command line holds "-pq=" (a host program owns the
// window and full screen). See CommandLine.cpp.
bool IsHarnessMode();

// Process-wide legacy line-wrap flag of the text layout: switched on by any
// write of "legacylinewrap", never off again.
bool IsLegacyLineWrap();
void ResetLegacyLineWrapForTest();
