#include "core/TPlatform.h"

#include <cstdio>

#include "core/DebugLog.h"
#include "core/TEvent.h"
#include "platform/CommandLine.h"
#include "platform/TPlatformData.h"
#include "platform/TPlatformDisplay.h"
#include "platform/UrlLauncher.h"

namespace {

TPlatform* gInstance = nullptr;
TPlatform::PauseTotalSource gPauseTotal = nullptr;

}  // namespace

TPlatform::TPlatform(TPlatformData* platformData) {
    // Image codecs register their extra formats here once they exist.
    gInstance = this;

    // The only built-in defaults; "settings.xml" may override them.
    SetConfig("memorymax", "100000000");
    SetConfig("texturememorymax", "100000000");

    const TString& commandLine = GetProcessCommandLine();
    TString url;
    if (ParseSwitchWord(commandLine, "-url=", &url)) SetConfig("downloadurl", url);
    if (HasSwitch(commandLine, "--stringtest")) SetConfig("stringtest", "1");
    SetConfig("utf8modeinit", GetConfig("utf8mode", ""));

    data = platformData;
    SetSettingChangedHook([](const TString& key, const TString& value) {
        if (gInstance && gInstance->data) gInstance->data->OnSettingChanged(key, value);
    });

    // In this order, as each subsystem provides them: the platform's random
    // generator seeded from rand(); the GUI script state attached to the
    // window manager; "computerid"; the children of the "settings" element
    // of "::assets/settings.xml"; the data folders handed to the file
    // system; the file index; the string tables.

    SetConfig("buildtag", data->mBuildTag);
    DebugLog("%s, version %s.", data->mGameName.CStr(), data->mVersion.CStr());
    SetConfig("gamename", data->mGameName);
    SetConfig("version", data->mVersion);

    // The Ogg sound builder and the game state register here.
}

TPlatform::~TPlatform() {
    // Reverse order: window manager, per-frame tasks, sound manager (its
    // thread stops), glyph rasteriser and renderer go first as they exist.
    SetSettingChangedHook(nullptr);
    gInstance = nullptr;
    // Then the game state, string table and asset manager.
    delete data;
    data = nullptr;
    ClearConfig();
    // The file index and the image codecs' registrations are emptied last.
}

TPlatform* TPlatform::GetInstance() { return gInstance; }

unsigned TPlatform::GetTimer() {
    const uint32_t now = TPlatformData::Ticks();
    const unsigned held = gPauseTotal ? gPauseTotal() : 0u;
    if (!gInstance || !gInstance->data) {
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

void TPlatform::InitSound() {
    // Creates and starts the sound manager once it exists.
}

void TPlatform::SetWindowTitle(const TString& title) { data->window.SetTitle(title.CStr()); }

TString TPlatform::GetWindowTitle() const { return data->window.GetTitle(); }

bool TPlatform::IsForeground() const { return data->window.IsForeground(); }

bool TPlatform::IsFullscreen() const {
    if (IsHarnessMode()) return data->harnessFullScreen;
    TPlatformDisplay* display = data->GetDisplay();
    return display && display->IsFullScreen();
}

void TPlatform::GetDisplayInfo(int* width, int* height, bool* fullScreen) const {
    TPlatformDisplay* display = data->GetDisplay();
    if (display) {
        display->GetClientSize(width, height);
    } else {
        data->window.GetWindowSize(width, height);
    }
    *fullScreen = IsFullscreen();
}

void TPlatform::InitDisplay(int width, int height, int flags) {
    // The window manager's root screen is created and sized here once it
    // exists.
    data->SetDisplayMode(width, height, flags);
    // The renderer's clip stack is reset to the new screen here once it exists.
}

bool TPlatform::IsReadyToDraw() const {
    TPlatformDisplay* display = data->GetDisplay();
    return !display || display->IsReadyToDraw();
}

void TPlatform::ReportOutOfVideoMemory() {
    if (TPlatformDisplay* display = data->GetDisplay()) display->ReportOutOfVideoMemory();
}

void TPlatform::SetCursor(const std::shared_ptr<TTexture>& texture, int hotSpotX, int hotSpotY) {
    data->cursorTexture = texture;
    data->hotSpotX = hotSpotX;
    data->hotSpotY = hotSpotY;
    if (!data->cursorVisible) return;
    // An empty texture stands for the built-in cursor, loaded on first need
    // as "__systemcursor__.png" once textures exist.
    const std::shared_ptr<TTexture>& image = texture ? texture : data->systemCursorTexture;
    if (TPlatformDisplay* display = data->GetDisplay()) display->SetCursorImage(image, hotSpotX, hotSpotY);
}

void TPlatform::ShowCursor(bool visible) {
    if (visible == data->cursorVisible) return;
    data->cursorVisible = visible;
    if (TPlatformDisplay* display = data->GetDisplay()) display->ShowCursor(visible);
}

int TPlatform::OpenURL(const char* url) {
    if (!IsOpenableUrl(url)) {
        DebugLog("OpenURL refused: not an http, https or mailto address");
        return kUrlRefused;
    }
    // With "-host=" an embedded view asks that program to show the address;
    // otherwise the desktop's browser does.
    TString host;
    const bool useHost = data->mEmbedded && ParseSwitchWord(GetProcessCommandLine(), "-host=", &host) && !host.IsEmpty();
    const bool started = LaunchUrl(useHost ? host.Substr(0, 259).CStr() : nullptr, url);
    return started ? kUrlOpened : kUrlFailed;
}

bool TPlatform::StringToClipboard(const TString& text) { return data->window.SetClipboardText(text.CStr()); }

TString TPlatform::GetClipboardText() {
    if (!data->window.HasClipboardText()) return TString();
    return data->window.GetClipboardText();
}

TWindowManager* TPlatform::GetWindowManager() const { return data->windowManager; }
TAssetManager* TPlatform::GetAssetManager() const { return data->assetManager; }
TSoundManager* TPlatform::GetSoundManager() const { return data->soundManager; }
TStringTable* TPlatform::GetStringTable() const { return data->stringTable; }
TString TPlatform::GetGameName() const { return data->mGameName; }
TString TPlatform::GetVersion() const { return data->mVersion; }

bool IsHarnessMode() { return HasSwitch(GetProcessCommandLine(), "-pq="); }
