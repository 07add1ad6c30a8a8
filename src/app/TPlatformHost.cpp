/*
 * Brings the engine up and down around one TPlatformData, and answers the facade's and the display
 * layer's calls from that object. The constructor stores settings, publishes itself through global
 * hooks, seeds the random generator, loads the settings file and opens the file system, in an
 * order where later steps rely on earlier ones. The destructor removes the engine objects and
 * hooks before the platform data they depend on. The host methods forward to the window, to the
 * registered display, which may be absent, or to plain fields.
 */
#include "app/TPlatformHost.h"

#include <cstdio>
#include <cstdlib>

#include "app/TPlatformData.h"
#include "app/TWubYarloHandler.h"
#include "app/UrlLauncher.h"
#include "base/CommandLine.h"
#include "base/DebugLog.h"
#include "base/MachineId.h"
#include "base/TClock.h"
#include "base/TEvent.h"
#include "base/TPlatform.h"
#include "fs/FileIndex.h"
#include "fs/TAsset.h"
#include "fs/TStringTable.h"
#include "fs/UserFolderGuard.h"
#include "fs/SettingsFile.h"
#include "graphics/TDisplayHooks.h"
#include "graphics/TPlatformDisplay.h"
#include "graphics/TRenderer.h"
#include "graphics/TTexture.h"
#include "gui/TGameState.h"
#include "gui/TModalWindow.h"
#include "gui/TWindowManager.h"
#include "gui/TWindowScript.h"
#include "script/LuaFileSystem.h"
#include "sound/TSoundDataSource.h"
#include "sound/TSoundManager.h"
#include "text/TKzMiniVecDraw.h"

// Takes ownership of platformData, which the destructor deletes. It must not be null and its
// string table must already exist, as both are used unchecked; a null window manager only skips
// the script steps.
TPlatform::TPlatform(TPlatformData* platformData) {
    // The image codecs need no registration of their formats here.
    SetInstance(this);
    SetEngineTimer(&TPlatform::GetTimer);

    // The only built-in defaults; "settings.xml" may override them.
    SetConfig("memorymax", "100000000");
    SetConfig("texturememorymax", "100000000");

    const TString& commandLine = GetProcessCommandLine();
    TString url;
    if (ParseSwitchWord(commandLine, "-url=", &url)) SetConfig("downloadurl", url);
    if (HasSwitch(commandLine, "--stringtest")) SetConfig("stringtest", "1");
    // Keeps the value "utf8mode" has before settings.xml is loaded; a change the file makes to
    // that key is not copied here.
    SetConfig("utf8modeinit", GetConfig("utf8mode", ""));

    data = platformData;
    auto* platformHost = new TPlatformDataHost(data);
    host = platformHost;
    TDisplayPlatform::Set(platformHost);
    // The hook captures nothing and looks the platform up on each call, so it does nothing once
    // the instance or its data is gone.
    SetSettingChangedHook([](const TString& key, const TString& value) {
        TPlatform* platform = GetInstance();
        if (platform && platform->data) platform->data->OnSettingChanged(key, value);
    });

    uint32_t seed[4];
    for (uint32_t& word : seed) {
        // Separate statements fix the order of the three draws; inside one expression it would be
        // unspecified.
        const uint32_t a = static_cast<uint32_t>(rand());
        const uint32_t b = static_cast<uint32_t>(rand());
        const uint32_t c = static_cast<uint32_t>(rand());
        // Unsigned arithmetic lets the product wrap modulo 2^32 instead of overflowing a signed
        // int. With a = 3, b = 5, c = 17 the word is 5 * 24 + 2 = 122.
        word = b * (a * 8u) + (c >> 3);
    }
    data->random.SeedByArray(seed, 4);

    if (data->windowManager) data->windowManager->InitScript(new TWindowScript());

    SetConfig("computerid", GetMachineId());
    // Has to come before InitFileSystem, because the file index built there honours a setting.
    LoadSettingsFile("::assets/settings.xml");

    // The data folders, then the file index (which honours "firstpeek").
    TFileSystemSetup files;
    // The folders are copied as they stand now, so they must be set up before the facade is built.
    files.userFolder = data->userFolder;
    files.commonFolder = data->commonFolder;
    files.desktopFolder = data->desktopFolder;
    InitFileSystem(files);
    // Saves go only into the data folder this run holds.
    SetUserFolderGuard(data);
    // Scripts' loadfile/require read through the same index as everything else.
    UseEngineFilesForScripts();

    // Labels are translated once the string table is there.
    if (data->stringTable->LoadStartupStrings() && data->windowManager) data->windowManager->SwapScriptFlag(true);

    // Stored after settings.xml is read, so the platform data's build tag, name and version win
    // over entries the file has under these keys.
    SetConfig("buildtag", data->mBuildTag);
    DebugLog("%s, version %s.", data->mGameName.CStr(), data->mVersion.CStr());
    SetConfig("gamename", data->mGameName);
    SetConfig("version", data->mVersion);

    RegisterOggSoundBuilder();
    TGameState::GetInstance();
}

// The window manager goes first, through the platform data, because the mouse-poll thread may
// still be looking at it. The platform data itself must outlive the objects that are reached
// through its fields.
TPlatform::~TPlatform() {
    data->DeleteWindowManager();
    data->mTasks.Clear();
    delete data->soundManager;  // stops the sound thread
    data->soundManager = nullptr;
    TKzMiniVecDraw::DestroyInstance();
    TRenderer::DestroyInstance();

    // The hooks are cleared while data and host still exist, so that no setting change, display
    // question or clock query can reach a deleted object.
    SetSettingChangedHook(nullptr);
    SetInstance(nullptr);
    TDisplayPlatform::Set(nullptr);
    SetEngineTimer(nullptr);

    delete TGameState::GetInstance();
    delete data->stringTable;
    data->stringTable = nullptr;
    delete data->assetManager;
    data->assetManager = nullptr;
    // The guard is the platform data itself; left registered, it would dangle after the delete
    // below.
    SetUserFolderGuard(nullptr);
    delete data;
    data = nullptr;
    delete static_cast<TPlatformDataHost*>(host);
    host = nullptr;

    // Settings and the file system go last, so the destructors above can still use them.
    ClearConfig();
    ShutdownFileSystem();
}

// Works modulo 2^32, so a clock that wraps after the start does no harm, and a negative timeOffset
// subtracts. With ticks 5, offset 0 and startTime 4294967290 the result is 11.
uint32_t TPlatformDataHost::EngineTime() const {
    return TPlatformData::Ticks() + static_cast<uint32_t>(mData->timeOffset) - mData->startTime;
}

void TPlatformDataHost::PostQuit() { mData->window.PostQuit(); }

void TPlatformDataHost::GetEvent(TEvent* event) { mData->GetEvent(event); }

bool TPlatformDataHost::CreateMainWindow() { return mData->CreateMainWindow(); }

// A repeated call keeps the existing manager but runs Init on it again.
void TPlatformDataHost::InitSound() {
    if (!mData->soundManager) mData->soundManager = new TSoundManager();
    mData->soundManager->Init();
}

void TPlatformDataHost::SetWindowTitle(const TString& title) { mData->window.SetTitle(title.CStr()); }

TString TPlatformDataHost::GetWindowTitle() const { return mData->window.GetTitle(); }

bool TPlatformDataHost::IsForeground() const { return mData->window.IsForeground(); }

// In harness mode the last requested state counts and the display is not asked. Otherwise having
// no display means not full screen.
bool TPlatformDataHost::IsFullscreen() const {
    if (IsHarnessMode()) return mData->harnessFullScreen;
    TPlatformDisplay* display = mData->GetDisplay();
    return display && display->IsFullScreen();
}

// Without a display the size is the window's, which is 0 by 0 when there is no window either.
void TPlatformDataHost::GetDisplayInfo(int* width, int* height, bool* fullScreen) const {
    TPlatformDisplay* display = mData->GetDisplay();
    if (display) {
        display->GetClientSize(width, height);
    } else {
        mData->window.GetWindowSize(width, height);
    }
    *fullScreen = IsFullscreen();
}

void TPlatformDataHost::InitDisplay(int width, int height, int flags) {
    TWindowManager* wm = mData->windowManager;
    // Only a window manager without a screen gets one here; on later calls this block leaves the
    // existing screen's size alone.
    if (wm && !wm->GetScreen()) {
        auto* screen = new TScreen();
        wm->SetScreen(screen);
        screen->SetSize(width, height);
    }
    mData->SetDisplayMode(width, height, flags);
    // Swaps the top clip rectangle for one covering the new size, for example 0, 0, 1024, 768. The
    // pop has to pair with the push, or each mode change would leave another rectangle on the
    // stack.
    if (TRenderer* renderer = TRenderer::Peek()) {
        renderer->PopClipRect();
        renderer->PushClipRect(TRect(0, 0, width, height));
    }
}

// With no display the answer is true, so a caller waiting for readiness is not held up.
bool TPlatformDataHost::IsReadyToDraw() const {
    TPlatformDisplay* display = mData->GetDisplay();
    return !display || display->IsReadyToDraw();
}

void TPlatformDataHost::ReportOutOfVideoMemory() {
    if (TPlatformDisplay* display = mData->GetDisplay()) display->ReportOutOfVideoMemory();
}

// Texture and hot spot are stored even while the cursor is hidden or no display is registered. The
// built-in image is fetched on first need and then kept.
void TPlatformDataHost::SetCursor(const std::shared_ptr<TTexture>& texture, int hotSpotX, int hotSpotY) {
    mData->cursorTexture = texture;
    mData->hotSpotX = hotSpotX;
    mData->hotSpotY = hotSpotY;
    if (!mData->cursorVisible) return;
    // An empty texture stands for the built-in cursor image.
    if (!texture && !mData->systemCursorTexture)
        mData->systemCursorTexture = TTexture::GetPlainSurface("__systemcursor__.png");
    const std::shared_ptr<TTexture>& image = texture ? texture : mData->systemCursorTexture;
    if (TPlatformDisplay* display = mData->GetDisplay()) display->SetCursorImage(image, hotSpotX, hotSpotY);
}

void TPlatformDataHost::ShowCursor(bool visible) {
    if (visible == mData->cursorVisible) return;
    mData->cursorVisible = visible;
    if (TPlatformDisplay* display = mData->GetDisplay()) display->ShowCursor(visible);
}

bool TPlatformDataHost::IsCursorVisible() const { return mData->cursorVisible; }

// The address check must stay ahead of the launch, since the url is handed to another program.
int TPlatformDataHost::OpenURL(const char* url) {
    if (!IsOpenableUrl(url)) {
        DebugLog("OpenURL refused: not an http, https or mailto address");
        return TPlatform::kUrlRefused;
    }
    // With "-host=" an embedded view asks that program to show the address;
    // otherwise the desktop's browser does.
    TString hostProgram;
    // The switch counts only in embedded mode, and an empty value falls back to the browser.
    const bool useHost =
        mData->mEmbedded && ParseSwitchWord(GetProcessCommandLine(), "-host=", &hostProgram) && !hostProgram.IsEmpty();
    // The program name is cut to 259 characters. The temporary string lives until the whole
    // statement ends, so its CStr() pointer stays valid during the call.
    const bool started = LaunchUrl(useHost ? hostProgram.Substr(0, 259).CStr() : nullptr, url);
    return started ? TPlatform::kUrlOpened : TPlatform::kUrlFailed;
}

bool TPlatformDataHost::StringToClipboard(const TString& text) { return mData->window.SetClipboardText(text.CStr()); }

TString TPlatformDataHost::GetClipboardText() {
    if (!mData->window.HasClipboardText()) return TString();
    return mData->window.GetClipboardText();
}

uint32_t TPlatformDataHost::Random() { return mData->random.RandomUInt32(); }

TTaskList& TPlatformDataHost::Tasks() { return mData->mTasks; }

TWindowManager* TPlatformDataHost::GetWindowManager() const { return mData->windowManager; }
TAssetManager* TPlatformDataHost::GetAssetManager() const { return mData->assetManager; }
TSoundManager* TPlatformDataHost::GetSoundManager() const { return mData->soundManager; }
TStringTable* TPlatformDataHost::GetStringTable() const { return mData->stringTable; }
TString TPlatformDataHost::GetGameName() const { return mData->mGameName; }
TString TPlatformDataHost::GetVersion() const { return mData->mVersion; }
bool TPlatformDataHost::IsEmbedded() const { return mData->mEmbedded; }
float TPlatformDataHost::GetViewportScale() const { return mData->mViewportScale; }

SDL_Window* TPlatformDataHost::GetMainWindow() { return mData->window.GetWindow(); }

// Fills in a snapshot: later changes show only after another call. externalParentAlive is true
// whenever the main window exists, even if externalParent is false, so the two belong together.
void TPlatformDataHost::ReadEnvironment(TDisplayEnvironment& env) {
    env.portal = IsWubEdition() || IsYarloEdition();
    env.hasPlatform = true;
    env.minimized = mData->hidden;
    env.active = mData->active;
    env.appActive = mData->appActive;
    env.appActivationPending = mData->appActivationPending;
    env.embedded = mData->mEmbedded;
    env.activeXTest = mData->mActiveXTest;
    // The only outside parent this platform knows is the main window itself.
    env.externalParent = mData->mExternalWindowParent;
    env.externalParentAlive = mData->window.GetWindow() != nullptr;
    env.scale = mData->mViewportScale;
}

void TPlatformDataHost::SetDisplay(TPlatformDisplay* display) { mData->SetDisplay(display); }

TPlatformDisplay* TPlatformDataHost::GetDisplay() { return mData->GetDisplay(); }

void TPlatformDataHost::MarkDisplayResetPending() { mData->displayResetPending = true; }
