#pragma once
// The platform layer behind the facade: the process's folders and identity,
// the main window and its event pump, activation bookkeeping and the
// mouse-poll thread. One instance, owned by TPlatform.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "app/InstanceLock.h"
#include "app/PlatformMessage.h"
#include "app/TSdlWindowSystem.h"
#include "base/MersenneTwister.h"
#include "base/TString.h"
#include "base/TTaskList.h"
#include "fs/UserFolderGuard.h"

struct TEvent;
class TPlatformDisplay;
class TTexture;
class TWindowManager;
class TAssetManager;
class TSoundManager;
class TStringTable;

class TPlatformData : public TUserFolderGuard {
public:
    using TickSource = uint32_t (*)();
    using SleepFunction = void (*)(unsigned ms);

    // Builds the platform; allowMultiple lets a start run beside another
    // on the same player data (see TakeInstanceLock).
    TPlatformData(const TString& commandLine, bool allowMultiple);
    ~TPlatformData() override;
    TPlatformData(const TPlatformData&) = delete;
    TPlatformData& operator=(const TPlatformData&) = delete;

    // The user, common and desktop folders for a game name; "-wd=" changes
    // the working folder. A user folder that cannot be had is told on
    // standard error and leaves the run without one ("").
    void SetupDataFolders(const TString& gameName);
    // What the single-instance check of a start found.
    enum class StartCheck {
        kRun,
        // Another copy runs on the same player data: this start has asked it
        // to bring its window to the front and said on standard error what it
        // knows of that; it ends with status 0.
        kOtherCopyRuns,
        // No lock can be had on the data folder: said on standard error; the
        // start ends with status 1 rather than run unlocked.
        kNoLock,
    };
    // The check, once the data folders are set (multiple starts allowed, or
    // no data folder: kRun). A copy that does not answer is given a moment
    // to end: a start right after a crash runs.
    StartCheck TakeInstanceLock();
    // What the check has to say in the log, once there is one ("": nothing).
    const TString& GetLockNote() const { return mLockNote; }

    // Saves into the user folder go only where this run holds the lock
    // (see UserFolderGuard.h).
    bool HoldsFolderAtPath() override;
    int TakeFolderAtPath() override;

    bool CreateMainWindow();
    // The event pump: fills the record with exactly one event.
    void GetEvent(TEvent* event);
    static void MakeEvent(TEvent* event, int type, int x, int y, int data, int flags);
    // Virtual-key code in, engine key code out.
    static int TranslateKey(int virtualKey);
    void SetActive(bool active);
    void OnActivateApp(bool active);
    void KeepInFront();
    // Brings the window to the front when a later start asked for it.
    void TakeShowRequest();
    // The window's handling of a message, after the pump has mapped it.
    void HandleMessage(const TPlatformMessage& msg);

    bool SetFullScreen(bool on);
    void SetDisplayMode(int width, int height, int flags);
    void OnSettingChanged(const TString& key, const TString& value);

    // The display handler registers itself here (null: none). Once this
    // returns, the mouse-poll thread no longer uses the previous display.
    void SetDisplay(TPlatformDisplay* display) {
        std::lock_guard<std::mutex> lock(mMouseMutex);
        mDisplay.store(display);
    }
    TPlatformDisplay* GetDisplay() const { return mDisplay.load(); }
    // Deletes the window manager once the mouse-poll thread can no longer
    // be looking at it.
    void DeleteWindowManager();
    TSdlWindowSystem& GetWindowSystem() { return window; }

    // Milliseconds of the monotonic clock (32-bit, wrapping) and the sleep the
    // platform uses; tests replace both with fakes.
    static uint32_t Ticks();
    static void SleepMs(unsigned ms);
    static void SetClockForTest(TickSource ticks, SleepFunction sleep);

    // Fields.
    bool mEmbedded = false;
    bool mActiveXTest = false;
    float mViewportScale = 1.0f;

    bool cursorVisible = true;
    std::shared_ptr<TTexture> cursorTexture;
    int hotSpotX = 0;
    int hotSpotY = 0;

    // Event flags.
    bool displayResetPending = false;
    bool active = true;
    bool activationPending = false;
    bool closeRequested = false;
    bool appActive = true;
    bool appActivationPending = false;
    bool hidden = false;
    bool paintPending = false;

    // Folders; the folder paths end with '/', the data folders do not.
    TString assetsFolder;
    TString exeFolder;
    TString exePath;
    TString userFolder;
    TString commonFolder;
    TString desktopFolder;
    TString startFolder;

    uint32_t startTime = 0;
    int timeOffset = 0;

    // Mouse bookkeeping.
    bool hoverTracking = false;
    bool mouseLeftPending = false;
    bool leaveTracking = false;

    // Owned engine objects. The window manager is created with the platform
    // once it exists; the sound manager by TPlatform::InitSound.
    TWindowManager* windowManager = nullptr;
    TAssetManager* assetManager = nullptr;
    TSoundManager* soundManager = nullptr;
    TStringTable* stringTable = nullptr;

    int mouseMode = 0;  // absolute coordinates; nothing changes it
    MersenneTwister random;
    TTaskList mTasks;  // per-frame tasks

    TSdlWindowSystem window;
    // Embedded mode: the window the view lives in (here only ever the main
    // window itself, under "--axtest").
    bool mExternalWindowParent = false;

    std::shared_ptr<TTexture> systemCursorTexture;
    TString mGameName;
    TString mVersion;
    TString mBuildTag;
    bool mWideApi = false;
    bool mAllowMultiple = false;
    HeldInstanceLock instanceLock;
    InstanceListener instanceListener;
    int screenWidth = 0;
    int screenHeight = 0;

    // Harness mode: the full-screen state last requested of the host.
    bool harnessFullScreen = false;

private:
    void MapMessage(const TPlatformMessage& msg, TEvent* event);
    void MapMouseButton(const TPlatformMessage& msg, TEvent* event);
    int KeyFlags(const TPlatformMessage& msg) const;
    void CursorPosition(int* x, int* y) const;
    void MousePollThread();

    std::atomic<TPlatformDisplay*> mDisplay{nullptr};
    static constexpr uint32_t kKnockCheckMs = 100;
    // How long, counted from its knock, a later start waits for the running
    // copy to answer or to end: meanwhile it tries the lock again, every
    // step, and runs once it is free (a copy that has just been killed).
    static constexpr int kLaterStartWaitMs = 2000;
    static constexpr int kLockRetryStepMs = 20;
    // The program's file name, for what a start says on standard error.
    TString ProgramName() const;
    // What the log says when the folder itself could not be locked ("" when
    // it was).
    TString FolderLockFallbackNote(const HeldInstanceLock& lock) const;
    TString mLockNote;
    uint32_t mLastKnockCheck = 0;
    bool mFirstEvent = true;
    bool mHiddenByMove = false;
    bool mFirstDisplayMode = true;
    int mCursorX = 0;
    int mCursorY = 0;

    std::thread mMouseThread;
    std::mutex mMouseMutex;
    std::condition_variable mMouseWake;
    bool mMouseStop = false;
};
