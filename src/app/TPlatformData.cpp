/*
 * Connects the window system to the game: it prepares folders, the instance lock and the window,
 * then turns window messages into game events. GetEvent fills one event per call, serving flags
 * left by earlier messages before it takes a new message. MapMessage translates that message, and
 * HandleMessage then updates the state and may set flags for later calls. At start-up the data
 * folders must be settled before the lock is taken, as the lock belongs to the user folder. A
 * second thread refreshes the cursor and shares the window manager pointer under mMouseMutex.
 */
#include "app/TPlatformData.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <thread>

#include "BuildInfo.h"
#include "app/InstanceLock.h"
#include "app/PlatformMain.h"
#include "app/VirtualKeys.h"
#include "base/CommandLine.h"
#include "base/DebugLog.h"
#include "base/PlatformClock.h"
#include "base/TEvent.h"
#include "base/TPlatform.h"
#include "fs/DataFolders.h"
#include "fs/TAsset.h"
#include "fs/TStringTable.h"
#include "graphics/TAnimatedTexture.h"
#include "graphics/TDisplayHooks.h"
#include "graphics/TModel.h"
#include "graphics/TPlatformDisplay.h"
#include "graphics/TRenderer.h"
#include "graphics/TTexture.h"
#include "gui/TGameState.h"
#include "gui/TModalWindow.h"
#include "gui/TWindowManager.h"
#include "gui/TWindowScript.h"
#include "sound/TSoundManager.h"
#include "text/TFontCache.h"
#include "text/TKzMiniVecDraw.h"

namespace {

// readlink adds no terminating null, so the returned length builds the string. On failure the path
// is empty, and the constructor falls back to "./" as the program's folder.
TString ExecutablePath() {
    char buf[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    if (n <= 0) return TString();
    return TString(buf, static_cast<int>(n));
}

TString CurrentFolder() {
    char buf[PATH_MAX];
    return getcwd(buf, sizeof(buf)) ? TString(buf) : TString();
}

// The display layer and the renderer ask the window manager about movies,
// redraws and the screen's size.
void ConnectWindowManagerHooks() {
    // The hooks look the window manager up on each call and keep no pointer, because it can be
    // deleted before the display layer stops asking.
    DisplayHooks().isMoviePlaying = [] {
        TWindowManager* wm = GetWindowManager();
        return wm && wm->IsMoviePlaying();
    };
    DisplayHooks().invalidate = [] {
        if (TWindowManager* wm = GetWindowManager()) wm->Invalidate();
    };
    TRenderer::Hooks().rootWindowSize = [](int& width, int& height) {
        TWindowManager* wm = GetWindowManager();
        const TWindow* screen = wm ? wm->GetScreen() : nullptr;
        // False tells the renderer that no root window exists; width and height are then left
        // untouched.
        if (!screen) return false;
        width = screen->Width();
        height = screen->Height();
        return true;
    };
}

}  // namespace

uint32_t TPlatformData::Ticks() { return PlatformTicks(); }

void TPlatformData::SleepMs(unsigned ms) { PlatformSleep(ms); }

void TPlatformData::SetClockForTest(TickSource ticks, SleepFunction sleep) { SetPlatformClock(ticks, sleep); }

// "/opt/game/run" gives "run"; a path without a slash is returned whole.
TString TPlatformData::ProgramName() const {
    const int slash = exePath.Find('/', TString::kBackwards);
    return slash >= 0 ? exePath.Substr(slash + 1) : exePath;
}

// Decides whether this start may run. On kRun the lock is held, except when several copies are
// allowed or there is no user folder. SetupDataFolders must have run before, since the folder it
// picks is the one locked.
TPlatformData::StartCheck TPlatformData::TakeInstanceLock() {
    // Without a data folder nothing is written: there are no saves two
    // copies could share.
    if (mAllowMultiple || userFolder.IsEmpty()) return StartCheck::kRun;
    const TString program = ProgramName();
    const TString lockPath = InstanceLockPath(userFolder);
    switch (AcquireInstanceLock(userFolder, &instanceLock)) {
    case InstanceLockResult::kHeldElsewhere: {
        // Another copy runs on this player data: it keeps it and comes to
        // the front. A copy that has just ended (killed, crashed) may hold
        // the lock a moment longer while its files close: a start that
        // hears no answer tries the lock again, during its knock and after,
        // and runs once it is free. One window from the knock bounds both.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLaterStartWaitMs);
        // This test has an effect: when it succeeds, instanceLock is filled, which is why the code
        // below asks IsHeld and not the result of the knock.
        const auto lockFreed = [this] {
            return AcquireInstanceLock(userFolder, &instanceLock) == InstanceLockResult::kAcquired;
        };
        const ShowRequestResult knock =
            AskRunningInstanceToShow(NotedInstanceSocket(lockPath), kLaterStartWaitMs, lockFreed);
        // An answer proves that a live copy holds the lock, so no retry follows it. Otherwise the
        // loop only uses what the knock left of the window: after a knock of 400 ms in a window of
        // 1000 ms, 600 ms remain.
        while (knock != ShowRequestResult::kAnswered && !instanceLock.IsHeld() &&
               std::chrono::steady_clock::now() < deadline && !lockFreed())
            std::this_thread::sleep_for(std::chrono::milliseconds(kLockRetryStepMs));
        // This leaves the outer switch, so a start that got the lock late goes on below exactly
        // like one that got it at once.
        if (instanceLock.IsHeld()) break;
        switch (knock) {
        case ShowRequestResult::kAnswered:
            fprintf(stderr, "%s: the game is already running; its window was brought to the front.\n",
                    program.CStr());
            break;
        case ShowRequestResult::kSent:
            fprintf(stderr, "%s: the game is already running; it was asked to bring its window to the front.\n",
                    program.CStr());
            break;
        case ShowRequestResult::kNotSent:
            fprintf(stderr, "%s: the game is already running.\n", program.CStr());
            break;
        }
        return StartCheck::kOtherCopyRuns;
    }
    case InstanceLockResult::kUnavailable:
        // Unlocked, a second start could write the same saves at once.
        fprintf(stderr,
                "%s: the game does not start: no instance lock can be had on %s (%s), so a second copy could write "
                "the same saves (--multiple starts it all the same).\n",
                program.CStr(), userFolder.CStr(), strerror(errno));
        return StartCheck::kNoLock;
    case InstanceLockResult::kAcquired:
        break;
    }
    // Kept for PlatformMain, which logs it once the log is open.
    mLockNote = FolderLockFallbackNote(instanceLock);
    // What an earlier run noted goes: until this one listens, a later start
    // knocks nowhere. Told here: the log is not open yet.
    NoteInstanceSocket(instanceLock, TString());
    // A failure in any of these steps costs only the ability to be called forward. The lock still
    // guards the saves, so the start goes on. The socket's path is noted last, when the listener
    // is already open.
    const TString socketPath = InstanceSocketPath(InstanceFolder(), userFolder);
    if (socketPath.IsEmpty())
        fprintf(stderr, "%s: a later start cannot bring this window forward: no private folder for its socket.\n",
                program.CStr());
    else if (!instanceListener.Open(socketPath))
        fprintf(stderr, "%s: a later start cannot bring this window forward: no socket at %s (%s).\n",
                program.CStr(), socketPath.CStr(), strerror(errno));
    else if (!NoteInstanceSocket(instanceLock, socketPath))
        fprintf(stderr, "%s: a later start cannot bring this window forward: %s cannot say where it listens (%s).\n",
                program.CStr(), lockPath.CStr(), strerror(errno));
    return StartCheck::kRun;
}

// A negative lock.folder means that only the lock file is held, with the reason in folderError;
// when the folder itself is locked there is nothing to tell and the note is empty.
TString TPlatformData::FolderLockFallbackNote(const HeldInstanceLock& lock) const {
    if (lock.folder >= 0) return TString();
    return TString::Format(
        "The data folder %s cannot be locked (%s): its lock file %s alone keeps a second copy of the game off its "
        "saves",
        userFolder.CStr(), strerror(lock.folderError), InstanceLockPath(userFolder).CStr());
}

// A run that holds no lock also answers true, since it has nothing to take back.
bool TPlatformData::HoldsFolderAtPath() {
    return !instanceLock.IsHeld() || HoldsFolderAt(instanceLock, userFolder);
}

// Moves the lock to the folder that now stands at the user path. Returns 0, or an errno value when
// it could not be locked; EWOULDBLOCK means another copy holds it.
int TPlatformData::TakeFolderAtPath() {
    // A folder that went is made again, as at the start.
    MakeFolderPath(userFolder);
    HeldInstanceLock fresh;
    switch (AcquireInstanceLock(userFolder, &fresh)) {
    case InstanceLockResult::kAcquired:
        break;
    case InstanceLockResult::kHeldElsewhere:
        return EWOULDBLOCK;
    case InstanceLockResult::kUnavailable:
        return errno;
    }
    // The old lock is given up only after the new one is held, so the failing returns above leave
    // the run with the lock it had.
    ReleaseInstanceLock(&instanceLock);
    instanceLock = fresh;
    DebugLog("The data folder %s was replaced while the game ran: the game holds the folder there now and saves "
             "into it",
             userFolder.CStr());
    const TString note = FolderLockFallbackNote(instanceLock);
    if (!note.IsEmpty()) DebugLog("%s", note.CStr());
    // Later starts find this run through the new folder's lock file, at a
    // socket made anew: a copy that ran on that folder meanwhile listened at
    // the same place and took its socket along when it ended.
    if (instanceListener.IsOpen()) {
        const TString socketPath = instanceListener.GetPath();
        if (!instanceListener.Open(socketPath))
            DebugLog("A later start cannot bring this window forward: no socket at %s (%s)", socketPath.CStr(),
                     strerror(errno));
        else if (!NoteInstanceSocket(instanceLock, socketPath))
            DebugLog("A later start cannot bring this window forward: %s cannot say where it listens (%s)",
                     InstanceLockPath(userFolder).CStr(), strerror(errno));
    }
    return 0;
}

// Builds the parts that need no data folder or window. The folder members get provisional values
// here, which SetupDataFolders replaces unless the run is embedded outside harness mode.
TPlatformData::TPlatformData(const TString& commandLine, bool allowMultiple) : window(&TPlatformData::Ticks) {
    mAllowMultiple = allowMultiple;
    mWideApi = TPlatform::IsEnabled("utf8mode");
    SetProcessCommandLine(commandLine);
    mouseMode = 0;
    // Without video the screen size keeps the values it had, and construction continues.
    if (window.InitVideo()) window.GetDesktopSize(&screenWidth, &screenHeight);
    windowManager = new TWindowManager();
    ConnectWindowManagerHooks();
    assetManager = new TAssetManager();
    TTexture::RegisterAssetKinds();
    TAnimatedTexture::RegisterAssetKinds();
    TModel::RegisterAssetKind();
    stringTable = new TStringTable();

    exePath = ExecutablePath();
    const int slash = exePath.Find('/', TString::kBackwards);
    // The slash is kept, so "/opt/game/run" gives "/opt/game/" and file names can be appended
    // directly.
    exeFolder = slash >= 0 ? exePath.Substr(0, slash + 1) : TString("./");
    // This has to be read before the chdir below, which would otherwise make it the program's
    // folder.
    startFolder = ToShortPath(CurrentFolder());

    // From here on relative paths start at the program's folder.
    if (chdir(exeFolder.CStr()) != 0) DebugLog("Could not change to %s", exeFolder.CStr());

    assetsFolder = exeFolder + "assets/";
    startTime = Ticks();
    timeOffset = 0;
    userFolder = exeFolder;
    commonFolder = exeFolder;
    desktopFolder = exeFolder;

    // Adding 0 keeps the expression valid when a version macro is defined as empty: it then reads
    // "+ 0" and counts as 0.
    mVersion = TString::Format("%d.%d.%d.%d", QVR_VERSION_MAJOR + 0, QVR_VERSION_MINOR + 0, QVR_VERSION_PATCH + 0,
                               QVR_VERSION_TWEAK + 0);
    mBuildTag = QVR_BUILD_TAG;
    mGameName = TPlatform::GetConfig("gamename", "");
    if (mGameName.IsEmpty()) mGameName = TPlatform::GetConfig("gamename", "Kestrowind Application");

    // Started last, because the thread reads the window manager and the mutex as soon as it runs.
    mMouseThread = std::thread(&TPlatformData::MousePollThread, this);
}

// The order matters: the window manager goes first, the cursor thread is joined next, and only
// then is the window destroyed, so the thread never works on a window that is gone.
TPlatformData::~TPlatformData() {
    // Normally the facade has deleted it already.
    DeleteWindowManager();
    systemCursorTexture.reset();
    cursorTexture.reset();
    {
        // The flag is set under the mutex so that the thread cannot test it, find it false and
        // then miss the wake-up before it starts waiting.
        std::lock_guard<std::mutex> lock(mMouseMutex);
        mMouseStop = true;
    }
    mMouseWake.notify_all();
    if (mMouseThread.joinable()) mMouseThread.join();
    // The socket goes while the lock still says whose it is.
    instanceListener.Close();
    ReleaseInstanceLock(&instanceLock);
    window.DestroyWindow();
    mTasks.Clear();
    TFontCache::GetInstance().Clear();
}

// Settles the user, common and desktop folders, then applies a working folder from the command
// line. It depends on mEmbedded, which therefore has to be set before the call.
void TPlatformData::SetupDataFolders(const TString& gameName) {
    if (!mEmbedded || IsHarnessMode()) {
        // Without its data folder the run has none: nothing is saved, and
        // nothing goes to the program's folder, where the next start would
        // not look (nor, in a system-wide install, would the same player).
        TString problem;
        userFolder = MakeDataFolder(false, gameName, &problem);
        if (userFolder.IsEmpty())
            fprintf(stderr, "%s: %s; nothing can be saved in this run.\n", ProgramName().CStr(), problem.CStr());
        commonFolder = MakeDataFolder(true, gameName, nullptr);
        // The common folder falls back to the user folder, and is empty too when that one could
        // not be made.
        if (commonFolder.IsEmpty()) commonFolder = userFolder;
        char buf[PATH_MAX];
        if (GetDesktopFolder(buf, sizeof(buf)) == 0)
            desktopFolder = buf;
        else
            desktopFolder = userFolder;
    }
    // A trailing slash is cut, so "/home/a/game/" becomes "/home/a/game". The length test keeps
    // the root folder "/" from turning into an empty path.
    for (TString* folder : {&userFolder, &commonFolder}) {
        if (folder->Length() > 1 && folder->CharAt(folder->Length() - 1) == '/')
            *folder = folder->Substr(0, folder->Length() - 1);
    }

    TString folder;
    // Comes after the constructor's change to the program's folder and so overrides it for
    // relative paths; if this chdir fails, the earlier folder stays in force.
    if (ParseWorkingFolder(GetProcessCommandLine(), &folder)) {
        DebugLog("Switching current directory to: %s", folder.CStr());
        if (chdir(folder.CStr()) != 0) DebugLog("Could not change to %s", folder.CStr());
    }
}

bool TPlatformData::CreateMainWindow() {
    // Looked up again because the setting may have been made after construction. It can only
    // switch the wide mode on here, never off.
    if (TPlatform::IsEnabled("utf8mode")) mWideApi = true;
    if (!window.CreateWindow("Quillaxon", 480, 360)) return false;
    TPlatform::SetConfig("hwnd", TString::Format("%d", static_cast<int>(window.GetWindowId())));
    if (mActiveXTest) window.ShowWindow(960, 720);
    return true;
}

// Positions are stored in 16 bits, so x and y must lie between -32768 and 32767; small negative
// values, such as -5 left of the window, are kept.
void TPlatformData::MakeEvent(TEvent* event, int type, int x, int y, int data, int flags) {
    event->type = type;
    event->data = data;
    event->x = static_cast<int16_t>(x);
    event->y = static_cast<int16_t>(y);
    event->flags = flags;
}

// Turns a virtual key into the game's key code. Punctuation keys give one fixed character whatever
// Shift does, keypad digits become '0' to '9' (kVkNumpad0 + 7 gives '7'), and other keys pass
// through unchanged.
int TPlatformData::TranslateKey(int vk) {
    switch (vk) {
    case kVkUp: return kKeyUp;
    case kVkDown: return kKeyDown;
    case kVkLeft: return kKeyLeft;
    case kVkRight: return kKeyRight;
    case kVkInsert: return kKeyInsert;
    case kVkPrior: return kKeyPageUp;
    case kVkNext: return kKeyPageDown;
    case kVkDelete: return kKeyDelete;
    case kVkMultiply: return '*';
    case kVkAdd: return '+';
    case kVkSubtract: return '-';
    case kVkDecimal: return '.';
    case kVkDivide: return '/';
    case kVkSeparator: return 10;
    case kVkOem1: return ';';
    case kVkOemPlus: return '+';
    case kVkOemComma: return ',';
    case kVkOemMinus: return '-';
    case kVkOemPeriod: return '.';
    case kVkOem2: return '/';
    case kVkOem3: return '`';
    case kVkOem4: return '[';
    case kVkOem5: return '\\';
    case kVkOem6: return ']';
    case kVkOem7: return '\'';
    default: break;
    }
    if (vk >= kVkNumpad0 && vk <= kVkNumpad9) return '0' + (vk - kVkNumpad0);
    return vk;
}

void TPlatformData::SetActive(bool isActive) {
    if (isActive == active) return;
    if (soundManager) soundManager->EnableSound(isActive);
    // Toggled and not set, so that two changes before the next GetEvent cancel out: off and on
    // again takes the flag from false to true to false, and the game hears nothing.
    activationPending = !activationPending;
    active = isActive;
}

// Tracks the foreground separately from SetActive, which minimising also uses. Each change sets
// its own pending flag, so one loss of the foreground can reach the game as two kEventActivate
// events with data 0.
void TPlatformData::OnActivateApp(bool isActive) {
    if (isActive == appActive) return;
    SetActive(isActive);
    appActive = isActive;
    appActivationPending = true;
    TPlatformDisplay* display = GetDisplay();
    // Repeated here because SetActive returns early when the window was already in that state, for
    // example after being minimised.
    if (soundManager) soundManager->EnableSound(isActive);
    if (!isActive) {
        // Only a full-screen display counts as hidden when it loses the foreground; a plain window
        // may still be visible and can go on being restored.
        if (display && display->IsFullScreen()) hidden = true;
    } else {
        hidden = false;
    }
}

// Called from idle GetEvent calls in full screen. While hidden it sleeps instead of raising the
// window, which also slows the event loop down.
void TPlatformData::KeepInFront() {
    if (hidden) {
        SleepMs(50);
        return;
    }
    if (!window.IsForeground()) window.RaiseWindow();
}

void TPlatformData::TakeShowRequest() {
    // A later start knocks rarely; a look every so often is enough.
    const uint32_t now = Ticks();
    // The unsigned difference stays right when the tick counter wraps: from 4294967290 to 5 it
    // gives 11.
    if (!instanceListener.IsOpen() || now - mLastKnockCheck < kKnockCheckMs) return;
    mLastKnockCheck = now;
    if (!instanceListener.TakeShowRequest()) return;
    DebugLog("Another start of the game: this window comes to the front");
    window.BringToFront();
    // Answered after the window was raised, because the later start tells its player on an answer
    // that the window has come to the front.
    instanceListener.AnswerShowRequests();
}

// Without a display this gives the position of the last pointer message, as GetEvent stored it.
void TPlatformData::CursorPosition(int* x, int* y) const {
    if (TPlatformDisplay* display = GetDisplay()) {
        display->GetCursorPosition(x, y);
        return;
    }
    *x = mCursorX;
    *y = mCursorY;
}

int TPlatformData::KeyFlags(const TPlatformMessage& msg) const {
    // Only Shift (1) and Ctrl (2) pass; modifiers of 5, Shift with Alt, become 1. Alt is added by
    // the system-key branch of MapMessage.
    return (msg.modifiers & 3) | (msg.extended ? kEventExtended : 0);
}

// Fills exactly one event per call; the order of the tests is their priority. Each pending flag is
// cleared as it is reported, so several flags take several calls, and new messages wait in the
// queue meanwhile.
void TPlatformData::GetEvent(TEvent* event) {
    TPlatformDisplay* display = GetDisplay();

    // No host window exists to be lost here, so the host-window check of
    // embedded editions never ends the stream.

    TGameState* gameState = TGameState::GetInstance();
    if (mFirstEvent) {
        mFirstEvent = false;
        // A host uses this pause to settle between the two announcements.
        if (gameState) gameState->SetStateInt(GameStateKey::kLoadBroadcast, 0);
        SleepMs(500);
        if (gameState) gameState->SetStateInt(GameStateKey::kSessionReady, 0);
    }

    // While a host holds the game, messages are handled but nothing returns
    // except a quit.
    while (gameState && gameState->IsHoldingGame()) {
        SleepMs(1);
        TPlatformMessage msg;
        if (!window.PeekMessage(&msg)) continue;
        if (msg.kind == TPlatformMessage::kQuit) {
            MakeEvent(event, kEventQuit, 0, 0, 0, 0);
            return;
        }
        // State changes still count during a hold: a close request sets its flag here and is
        // reported after the hold ends, while key presses are dropped.
        HandleMessage(msg);
    }

    if (activationPending) {
        activationPending = false;
        if (!active && display) display->ResetFrameCounter();
        MakeEvent(event, kEventActivate, 0, 0, active ? 1 : 0, 0);
        return;
    }
    // Stands before the restore below, which returns on each call while the device stays unready
    // and would keep a quit from being seen.
    if (display && !display->IsDeviceReady() && window.TakeQuit()) {
        MakeEvent(event, kEventQuit, 0, 0, 0, 0);
        return;
    }
    // One restore attempt is made per call, and the empty event hands control back to the game
    // between attempts.
    if (!hidden && active && !activationPending && display && !display->IsDeviceReady()) {
        display->Restore();
        MakeEvent(event, kEventOther, 0, 0, 0, 0);
        return;
    }
    if (displayResetPending) {
        displayResetPending = false;
        MakeEvent(event, kEventDisplayReset, 0, 0, 0, 0);
        return;
    }
    if (paintPending) {
        paintPending = false;
        MakeEvent(event, kEventRedraw, 0, 0, 0, 0);
        if (display && !display->IsDeviceReady() && !hidden) display->Restore();
        return;
    }
    if (appActivationPending) {
        appActivationPending = false;
        MakeEvent(event, kEventActivate, 0, 0, appActive ? 1 : 0, 0);
        return;
    }
    if (closeRequested) {
        closeRequested = false;
        // The movie is stopped before the game sees the close event; either pointer may be null.
        if (TWindowScript* script = windowManager ? windowManager->GetWindowScript() : nullptr)
            script->StopActiveMovie();
        MakeEvent(event, kEventClose, 0, 0, 0, 0);
        return;
    }
    if (mouseLeftPending) {
        mouseLeftPending = false;
        int x, y;
        // The position is taken when the event is reported, not when the pointer left.
        CursorPosition(&x, &y);
        MakeEvent(event, kEventMouseLeave, x, y, 0, 0);
        return;
    }

    TPlatformMessage msg;
    // An empty queue is the chance for background work: later starts, the full-screen window's
    // place in front, sound and tasks. The wait comes last, so that an idle game does not spin
    // through this loop.
    if (!window.PeekMessage(&msg)) {
        TakeShowRequest();
        if (display && display->IsFullScreen() && active && !activationPending) KeepInFront();
        if (soundManager) soundManager->Update();
        mTasks.Run(0);
        MakeEvent(event, kEventIdle, 0, 0, 0, 0);
        window.WaitForMessage(1);
        return;
    }

    // Pointer events carry the position they happened at, the message's own:
    // the system's pointer may be further on already (a hand that moves on
    // at once after a press). The cursor follows the pointer.
    if (msg.kind == TPlatformMessage::kMouseMove || msg.kind == TPlatformMessage::kMouseHover ||
        msg.kind == TPlatformMessage::kButtonDown || msg.kind == TPlatformMessage::kButtonUp ||
        msg.kind == TPlatformMessage::kWheel) {
        // The window position is stored first, so it stands when there is no display to convert
        // it. The mapping below reads these members and not the message.
        mCursorX = msg.x;
        mCursorY = msg.y;
        if (display) display->PointFromWindow(msg.x, msg.y, &mCursorX, &mCursorY);
        if (display && msg.kind == TPlatformMessage::kMouseMove) {
            int dx, dy;
            display->MoveCursor(msg.x, msg.y, &dx, &dy);
        }
    }
    // Translated first, so the event reflects the state before the message took effect. A close
    // message thus gives kEventOther now, sets closeRequested in HandleMessage, and yields
    // kEventClose on a later call.
    MapMessage(msg, event);
    HandleMessage(msg);
}

// Translates one message into one event. Pointer positions come from mCursorX and mCursorY, so
// GetEvent must have updated them first.
void TPlatformData::MapMessage(const TPlatformMessage& msg, TEvent* event) {
    using M = TPlatformMessage;
    switch (msg.kind) {
    case M::kKeyDown: {
        const int flags = KeyFlags(msg);
        // Insert passes only with Shift as its sole modifier; the extended bit is masked out
        // because it tells the two Insert keys apart. Plain Insert and Ctrl+Insert become
        // kEventOther.
        if (msg.vk == kVkInsert && (flags & ~kEventExtended) != kEventShift) {
            MakeEvent(event, kEventOther, 0, 0, 0, 0);
        } else {
            MakeEvent(event, kEventKeyDown, 0, 0, TranslateKey(msg.vk), flags);
        }
        return;
    }
    case M::kSysKeyDown:
        if (msg.vk == kVkReturn) {
            if (mEmbedded && !IsHarnessMode()) {
                MakeEvent(event, kEventOther, 0, 0, 0, 0);
                return;
            }
            TPlatform* platform = TPlatform::GetInstance();
            const bool now = platform ? platform->IsFullscreen() : false;
            SetFullScreen(!now);
            // The state is read again because the switch may fail; the event reports the mode that
            // resulted, not the one requested.
            const bool after = platform ? platform->IsFullscreen() : false;
            MakeEvent(event, kEventFullScreen, 0, 0, after ? 1 : 0, 0);
            return;
        }
        if (msg.vk == kVkF10) {
            if (TPlatformDisplay* display = GetDisplay()) display->ToggleDebugOverlay();
            MakeEvent(event, kEventOther, 0, 0, 0, 0);
            return;
        }
        // With Alt held the key code is passed on as it came, without TranslateKey.
        MakeEvent(event, kEventKeyDown, 0, 0, msg.vk, kEventAlt | KeyFlags(msg));
        return;
    case M::kKeyUp:
        MakeEvent(event, kEventKeyUp, 0, 0, TranslateKey(msg.vk), KeyFlags(msg));
        return;
    case M::kChar:
        if (mWideApi) {
            // Values from 0xD800 to 0xDFFF are halves of UTF-16 pairs and no characters. In wide
            // mode 0x20AC passes whole; in narrow mode it is dropped, while 0xE9 still fits.
            if (msg.codePoint >= 0xD800 && msg.codePoint <= 0xDFFF)
                MakeEvent(event, kEventOther, 0, 0, 0, 0);
            else
                MakeEvent(event, kEventWideChar, 0, 0, static_cast<int>(msg.codePoint), 0);
        } else if (msg.codePoint < 256) {
            MakeEvent(event, kEventChar, 0, 0, static_cast<int>(msg.codePoint), KeyFlags(msg));
        } else {
            // No 8-bit form: a narrow window sees no character.
            MakeEvent(event, kEventOther, 0, 0, 0, 0);
        }
        return;
    case M::kQuit:
        MakeEvent(event, kEventQuit, 0, 0, 0, 0);
        return;
    case M::kPaint:
        MakeEvent(event, kEventRedraw, 0, 0, 0, 0);
        hoverTracking = false;
        return;
    case M::kMouseMove:
        MakeEvent(event, kEventMouseMove, mCursorX, mCursorY, 0, 0);
        // The result of arming is stored, so a failed attempt is repeated on the next move, and a
        // successful one is not repeated until the flag is cleared.
        if (!hoverTracking) hoverTracking = window.ArmHover();
        if (!leaveTracking) leaveTracking = window.ArmLeave();
        return;
    case M::kMouseHover:
        // Armed again at each hover, so a pointer that goes on resting can report once more.
        hoverTracking = window.ArmHover();
        MakeEvent(event, kEventMouseHover, mCursorX, mCursorY, 0, 0);
        return;
    case M::kButtonDown:
    case M::kButtonUp:
    case M::kWheel:
        MapMouseButton(msg, event);
        return;
    default:
        MakeEvent(event, kEventOther, 0, 0, 0, 0);
        return;
    }
}

void TPlatformData::MapMouseButton(const TPlatformMessage& msg, TEvent* event) {
    using M = TPlatformMessage;
    // A movie that takes the mouse keeps every button and the wheel.
    if (windowManager && windowManager->MovieTakesInput()) {
        MakeEvent(event, kEventOther, 0, 0, 0, 0);
        return;
    }
    const int x = mCursorX, y = mCursorY;
    const int mods = msg.modifiers & 3;
    if (msg.kind == M::kWheel) {
        // Only the sign counts: a wheel value of 120 and one of 240 each give a single forward
        // step.
        MakeEvent(event, kEventMouseButton, x, y, msg.wheel > 0 ? kWheelForward : kWheelBackward, mods);
        return;
    }
    if (msg.kind == M::kButtonDown) {
        // The left button has its own event types; the others share kEventMouseButton and are told
        // apart by the data value. Extra buttons carry no modifiers.
        switch (msg.button) {
        case M::kLeft: MakeEvent(event, kEventLeftDown, x, y, 0, mods); return;
        case M::kRight: MakeEvent(event, kEventMouseButton, x, y, kRightDown, mods); return;
        case M::kMiddle: MakeEvent(event, kEventMouseButton, x, y, kMiddleDown, mods); return;
        case M::kExtra1: MakeEvent(event, kEventMouseButton, x, y, kExtra1Down, 0); return;
        case M::kExtra2: MakeEvent(event, kEventMouseButton, x, y, kExtra2Down, 0); return;
        }
    } else {
        // Releases carry no modifiers, and those of the extra buttons fall through to kEventOther.
        switch (msg.button) {
        case M::kLeft: MakeEvent(event, kEventLeftUp, x, y, 0, 0); return;
        case M::kRight: MakeEvent(event, kEventMouseButton, x, y, kRightUp, 0); return;
        case M::kMiddle: MakeEvent(event, kEventMouseButton, x, y, kMiddleUp, 0); return;
        default: break;
        }
    }
    MakeEvent(event, kEventOther, 0, 0, 0, 0);
}

// Applies a message to the state without producing an event. GetEvent also calls it during a hold,
// so it must not rely on MapMessage having run.
void TPlatformData::HandleMessage(const TPlatformMessage& msg) {
    using M = TPlatformMessage;
    TPlatformDisplay* display = GetDisplay();
    switch (msg.kind) {
    case M::kSize:
        SetActive(msg.on);
        break;
    case M::kPaint:
        if (windowManager) windowManager->Invalidate();
        paintPending = true;
        break;
    case M::kClose:
        closeRequested = true;
        break;
    case M::kActivateApp:
        OnActivateApp(msg.on);
        break;
    case M::kMouseActivate:
        // The click is input all the same (the player clicked what is
        // shown); where nothing else hands the focus over (no window
        // manager), it takes it.
        if (!mEmbedded) window.TakeFocus();
        break;
    case M::kPosChanged:
        if (msg.on) {
            hidden = false;
            // Becoming visible activates the application only if an earlier hide message
            // deactivated it; otherwise a mere move would claim the foreground.
            if (mHiddenByMove) OnActivateApp(true);
            mHiddenByMove = false;
        } else {
            hidden = true;
            OnActivateApp(false);
            mHiddenByMove = true;
        }
        break;
    case M::kDisplayChange:
        // Full screen never changes the desktop's mode here: every change
        // comes from outside, and the display follows it, active or not.
        if (display) display->RereadDesktopMode();
        break;
    case M::kMouseLeave:
        if (display) display->HideCursorImage();
        // Both tracking flags are cleared so that the first move back into the window arms hover
        // and leave again.
        hoverTracking = false;
        mouseLeftPending = true;
        leaveTracking = false;
        break;
    default:
        break;
    }
}

// In harness mode the answer is true although the display stays windowed; otherwise it is the
// display's own result, or false without a display.
bool TPlatformData::SetFullScreen(bool on) {
    TPlatformDisplay* display = GetDisplay();
    if (IsHarnessMode()) {
        // The host owns full screen: remember the request, keep a window.
        harnessFullScreen = on;
        if (display) display->SetFullScreen(false);
        return true;
    }
    return display ? display->SetFullScreen(on) : false;
}

void TPlatformData::SetDisplayMode(int width, int height, int flags) {
    if (IsHarnessMode()) {
        // Any non-zero flags count as a full-screen request, which is recorded for the host before
        // the flags are cleared.
        harnessFullScreen = flags != 0;
        flags = 0;
    }
    mViewportScale = 1.0f;
    if (mEmbedded) {
        int w, h;
        window.GetWindowSize(&w, &h);
        // An embedded window keeps its size, so the picture is scaled to it: a window 960 wide and
        // a requested width of 640 give 1.5. The requested width must not be 0.
        mViewportScale = static_cast<float>(w) / static_cast<float>(static_cast<unsigned>(width));
        flags = 0;
    }
    TPlatformDisplay* display = GetDisplay();
    if (display) {
        display->SetDisplay(width, height, flags, mExternalWindowParent);
    } else {
        window.ShowWindow(width, height);
    }
    // Calibrated once, and only after the first display mode has been set above.
    if (mFirstDisplayMode) {
        mFirstDisplayMode = false;
        TKzMiniVecDraw::GetInstance()->Calibrate();
        // The renderer clears the screen window here once both exist.
    }
    if (display) display->CalibrateTexelOffset();
    window.StartTimer(250);
}

void TPlatformData::OnSettingChanged(const TString& key, const TString& value) {
    if (key == TString("vsync")) {
        if (TPlatformDisplay* display = GetDisplay()) display->SetVSync(atoi(value.CStr()) != 0);
    } else if (key == TString("viewportscale")) {
        // Holds until the next SetDisplayMode, which works the scale out anew.
        mViewportScale = static_cast<float>(atof(value.CStr()));
    }
}

void TPlatformData::DeleteWindowManager() {
    TWindowManager* wm;
    {
        // The cursor thread holds this mutex while it draws, so the swap waits for it, and
        // afterwards the thread finds null. The delete runs outside the lock, so a long teardown
        // does not block the thread.
        std::lock_guard<std::mutex> lock(mMouseMutex);
        wm = windowManager;
        windowManager = nullptr;
    }
    delete wm;
}

// Holds the mutex except while waiting, so the window manager cannot be taken away in the middle
// of a cursor update.
void TPlatformData::MousePollThread() {
    std::unique_lock<std::mutex> lock(mMouseMutex);
    while (!mMouseStop) {
        int wait = 250;
        TPlatformDisplay* display = GetDisplay();
        // The cursor is redrawn only while the window manager exists and no
        // movie covers the window.
        if (display && windowManager && display->CanDraw()) {
            int x, y;
            display->MoveCursor(-1, -1, &x, &y);
            // A returned x of -1 keeps the slow pace of 250 ms; any other value shortens the wait
            // to 16 ms, about 60 updates a second.
            if (x != -1) wait = 16;
        }
        // The wait releases the mutex and ends early once mMouseStop is set, so the destructor
        // need not sit out the full 250 ms.
        mMouseWake.wait_for(lock, std::chrono::milliseconds(wait), [this] { return mMouseStop; });
    }
}
