/*
 * Ties the engine's services to one TPlatform object, which takes over the TPlatformData given to
 * its constructor and deletes it at the end. Construction fills the settings, seeds the random
 * generator, opens file access and then loads strings, each step relying on earlier ones;
 * destruction follows an order of its own. In between, most methods forward to the window,
 * display, task lists or sound manager held in data. GetTimer and PostQuit go through gInstance
 * instead and cope with its absence.
 */
#include "core/TPlatform.h"

#include "core/LuaFileSystem.h"

#include <cstdio>
#include <cstdlib>

#include "core/DebugLog.h"
#include "core/FileIndex.h"
#include "core/LuaFileSystem.h"
#include "core/MachineId.h"
#include "core/TAsset.h"
#include "core/TClock.h"
#include "core/TEvent.h"
#include "core/TGameState.h"
#include "core/TKzMiniVecDraw.h"
#include "core/TRenderer.h"
#include "core/TSoundDataSource.h"
#include "core/TSoundManager.h"
#include "core/TStringTable.h"
#include "core/TTexture.h"
#include "core/TModalWindow.h"
#include "core/TWindowManager.h"
#include "core/TWindowScript.h"
#include "core/TXmlNode.h"
#include "platform/CommandLine.h"
#include "platform/TPlatformData.h"
#include "platform/TPlatformDisplay.h"
#include "platform/UrlLauncher.h"

namespace {

TPlatform* gInstance = nullptr;
// Optional source of the milliseconds spent paused, which GetTimer subtracts; null counts as no
// pause.
TPlatform::PauseTotalSource gPauseTotal = nullptr;

}  // namespace

namespace {

// Every child of the "settings" element becomes a setting.
void LoadSettingsFile(const TString& path) {
    TXmlNode root;
    // A settings file that fails to load, or has no "settings" element, leaves the values set so
    // far as they are.
    if (!root.LoadFile(path)) return;
    const TXmlNode* settings = root.FindChild("settings");
    if (!settings) return;
    for (const TXmlNode* child : settings->Children()) TPlatform::SetConfig(child->GetName(), child->GetText());
}

}  // namespace

TPlatform::TPlatform(TPlatformData* platformData) {
    // The image codecs need no registration of their formats here.
    gInstance = this;
    SetEngineTimer(&TPlatform::GetTimer);

    // The only built-in defaults; "settings.xml" may override them.
    SetConfig("memorymax", "100000000");
    SetConfig("texturememorymax", "100000000");

    const TString& commandLine = GetProcessCommandLine();
    TString url;
    if (ParseSwitchWord(commandLine, "-url=", &url)) SetConfig("downloadurl", url);
    if (HasSwitch(commandLine, "--stringtest")) SetConfig("stringtest", "1");
    // Copies the value "utf8mode" has at this point, before settings.xml is read, so a change made
    // by that file does not show in "utf8modeinit".
    SetConfig("utf8modeinit", GetConfig("utf8mode", ""));

    data = platformData;
    // Installed after data is set, because the handler passes changes on to it; the settings made
    // above come too early to be reported through this handler.
    SetSettingChangedHook([](const TString& key, const TString& value) {
        if (gInstance && gInstance->data) gInstance->data->OnSettingChanged(key, value);
    });

    uint32_t seed[4];
    for (uint32_t& word : seed) {
        const uint32_t a = static_cast<uint32_t>(rand());
        const uint32_t b = static_cast<uint32_t>(rand());
        const uint32_t c = static_cast<uint32_t>(rand());
        // Unsigned arithmetic wraps modulo 2^32. The product is a multiple of 8, so the low three
        // bits of each word come from c alone.
        word = b * (a * 8u) + (c >> 3);
    }
    data->random.SeedByArray(seed, 4);

    if (data->windowManager) data->windowManager->InitScript(new TWindowScript());

    SetConfig("computerid", GetMachineId());
    // Read after the defaults, the command line and the computer id, so an entry of the same name
    // in the file replaces them. It also precedes InitFileSystem, whose index depends on a
    // setting.
    LoadSettingsFile("::assets/settings.xml");

    // The data folders, then the file index (which honours "firstpeek").
    TFileSystemSetup files;
    files.userFolder = data->userFolder;
    files.commonFolder = data->commonFolder;
    files.desktopFolder = data->desktopFolder;
    InitFileSystem(files);
    // Scripts' loadfile/require read through the same index as everything else.
    UseEngineFilesForScripts();

    // Labels are translated once the string table is there.
    if (data->stringTable->LoadStartupStrings() && data->windowManager) data->windowManager->SwapScriptFlag(true);

    // Set after settings.xml, so the build tag, game name and version from the platform data win
    // over entries of those names in the file.
    SetConfig("buildtag", data->mBuildTag);
    DebugLog("%s, version %s.", data->mGameName.CStr(), data->mVersion.CStr());
    SetConfig("gamename", data->mGameName);
    SetConfig("version", data->mVersion);

    RegisterOggSoundBuilder();
    TGameState::GetInstance();
}

// Windows and tasks go first, while the sound manager, renderer, string table and asset manager
// still exist for their destructors to use. The data object goes after the members deleted through
// it, and the settings and file system come last.
TPlatform::~TPlatform() {
    data->DeleteWindowManager();
    data->mTasks.Clear();
    delete data->soundManager;  // stops the sound thread
    data->soundManager = nullptr;
    TKzMiniVecDraw::DestroyInstance();
    TRenderer::DestroyInstance();

    // The hook and gInstance are cleared before data is deleted, so a later setting change or
    // timer call cannot reach freed memory through them.
    SetSettingChangedHook(nullptr);
    gInstance = nullptr;
    SetEngineTimer(nullptr);

    delete TGameState::GetInstance();
    delete data->stringTable;
    data->stringTable = nullptr;
    delete data->assetManager;
    data->assetManager = nullptr;
    delete data;
    data = nullptr;

    ClearConfig();
    ShutdownFileSystem();
}

TPlatform* TPlatform::GetInstance() { return gInstance; }

// Milliseconds since the start, less the paused time. With now 5000, startTime 2000, timeOffset 0
// and 500 held, the result is 2500. Unsigned subtraction keeps differences right when the tick
// counter wraps.
unsigned TPlatform::GetTimer() {
    const uint32_t now = TPlatformData::Ticks();
    const unsigned held = gPauseTotal ? gPauseTotal() : 0u;
    if (!gInstance || !gInstance->data) {
        // Initialised once, by the first call that comes here without a platform, so that call
        // returns 0 when nothing is held.
        static const uint32_t processStart = now;
        return now - processStart - held;
    }
    const TPlatformData* d = gInstance->data;
    return now + static_cast<uint32_t>(d->timeOffset) - d->startTime - held;
}

void TPlatform::SetPauseTotalSource(PauseTotalSource source) { gPauseTotal = source; }

void TPlatform::Sleep(unsigned ms) { TPlatformData::SleepMs(ms); }

void TPlatform::PostQuit(int /*code*/) {
    if (gInstance && gInstance->data) gInstance->data->window.PostQuit();
}

void TPlatform::GetEvent(TEvent* event) { data->GetEvent(event); }

bool TPlatform::CreateMainWindow() { return data->CreateMainWindow(); }

// The manager is created on the first call and kept until the destructor, but Init runs on each
// call.
void TPlatform::InitSound() {
    if (!data->soundManager) data->soundManager = new TSoundManager();
    data->soundManager->Init();
}

void TPlatform::SetWindowTitle(const TString& title) { data->window.SetTitle(title.CStr()); }

TString TPlatform::GetWindowTitle() const { return data->window.GetTitle(); }

bool TPlatform::IsForeground() const { return data->window.IsForeground(); }

bool TPlatform::IsFullscreen() const {
    // In harness mode the answer comes from a stored flag, and the real display is not asked.
    if (IsHarnessMode()) return data->harnessFullScreen;
    TPlatformDisplay* display = data->GetDisplay();
    return display && display->IsFullScreen();
}

void TPlatform::GetDisplayInfo(int* width, int* height, bool* fullScreen) const {
    TPlatformDisplay* display = data->GetDisplay();
    if (display) {
        display->GetClientSize(width, height);
    } else {
        // Without a display the window's own size stands in for the client size.
        data->window.GetWindowSize(width, height);
    }
    *fullScreen = IsFullscreen();
}

void TPlatform::InitDisplay(int width, int height, int flags) {
    TWindowManager* wm = data->windowManager;
    // The screen is created and sized just once; a later call changes the display mode and clip
    // rectangle but leaves an existing screen's size alone.
    if (wm && !wm->GetScreen()) {
        auto* screen = new TScreen();
        wm->SetScreen(screen);
        screen->SetSize(width, height);
    }
    data->SetDisplayMode(width, height, flags);
    if (TRenderer* renderer = TRenderer::Peek()) {
        // Swaps the top clip rectangle for one of the new size; pushing without the pop would make
        // the stack grow with each mode change.
        renderer->PopClipRect();
        renderer->PushClipRect(TRect(0, 0, width, height));
    }
}

bool TPlatform::IsReadyToDraw() const {
    TPlatformDisplay* display = data->GetDisplay();
    // Having no display counts as ready, so callers are not held up waiting for one.
    return !display || display->IsReadyToDraw();
}

void TPlatform::ReportOutOfVideoMemory() {
    if (TPlatformDisplay* display = data->GetDisplay()) display->ReportOutOfVideoMemory();
}

// The texture and hot spot are remembered even while the cursor is hidden, but the display is
// handed an image only when it is visible.
void TPlatform::SetCursor(const std::shared_ptr<TTexture>& texture, int hotSpotX, int hotSpotY) {
    data->cursorTexture = texture;
    data->hotSpotX = hotSpotX;
    data->hotSpotY = hotSpotY;
    if (!data->cursorVisible) return;
    // An empty texture stands for the built-in cursor image.
    if (!texture && !data->systemCursorTexture) data->systemCursorTexture = TTexture::GetPlainSurface("__systemcursor__.png");
    const std::shared_ptr<TTexture>& image = texture ? texture : data->systemCursorTexture;
    if (TPlatformDisplay* display = data->GetDisplay()) display->SetCursorImage(image, hotSpotX, hotSpotY);
}

void TPlatform::ShowCursor(bool visible) {
    // Repeated calls with the same state stop here, so the display hears of changes only.
    if (visible == data->cursorVisible) return;
    data->cursorVisible = visible;
    if (TPlatformDisplay* display = data->GetDisplay()) display->ShowCursor(visible);
}

// Returns kUrlRefused for an address that fails the check, before anything is launched, kUrlFailed
// when the launch does not start, and kUrlOpened otherwise.
int TPlatform::OpenURL(const char* url) {
    if (!IsOpenableUrl(url)) {
        DebugLog("OpenURL refused: not an http, https or mailto address");
        return kUrlRefused;
    }
    // With "-host=" an embedded view asks that program to show the address;
    // otherwise the desktop's browser does.
    TString host;
    // A missing or empty "-host=" value falls back to the desktop's browser, as does a program
    // that is not embedded.
    const bool useHost = data->mEmbedded && ParseSwitchWord(GetProcessCommandLine(), "-host=", &host) && !host.IsEmpty();
    // The host is cut to 259 characters. The temporary string lives until the end of this full
    // expression, so its pointer stays valid during the call.
    const bool started = LaunchUrl(useHost ? host.Substr(0, 259).CStr() : nullptr, url);
    return started ? kUrlOpened : kUrlFailed;
}

bool TPlatform::StringToClipboard(const TString& text) { return data->window.SetClipboardText(text.CStr()); }

TString TPlatform::GetClipboardText() {
    if (!data->window.HasClipboardText()) return TString();
    return data->window.GetClipboardText();
}

uint32_t TPlatform::Random() { return data->random.RandomUInt32(); }

// The leading :: picks the global function; without it the name would find this member, which
// would call itself.
void TPlatform::CreateGuid(uint32_t out[4]) { ::CreateGuid(out); }

void TPlatform::AddTask(TTask* task) { data->mTasks.Add(task); }
// Hands the task back undeleted, so the caller owns it again; false means it was not listed.
bool TPlatform::RemoveTask(TTask* task) { return data->mTasks.Remove(task); }
TTaskList& TPlatform::GetTaskList() { return data->mTasks; }
void TPlatform::AddRestoreTask(TTask* task) { mRestoreTasks.Add(task); }
bool TPlatform::RemoveRestoreTask(TTask* task) { return mRestoreTasks.Remove(task); }

TWindowManager* TPlatform::GetWindowManager() const { return data->windowManager; }
TAssetManager* TPlatform::GetAssetManager() const { return data->assetManager; }
TSoundManager* TPlatform::GetSoundManager() const { return data->soundManager; }
TStringTable* TPlatform::GetStringTable() const { return data->stringTable; }
TString TPlatform::GetGameName() const { return data->mGameName; }
TString TPlatform::GetVersion() const { return data->mVersion; }

bool IsHarnessMode() { return HasSwitch(GetProcessCommandLine(), "-pq="); }
