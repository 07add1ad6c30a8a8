#include "app/PlatformMain.h"

#include <climits>
#include <cstdio>
#include <cstdlib>

#include "app/TDllGameState.h"
#include "app/TPlatformData.h"
#include "app/TWubYarloHandler.h"
#include "base/CommandLine.h"
#include "base/DebugLog.h"
#include "base/TPlatform.h"
#include "fs/TAsset.h"
#include "fs/TStringTable.h"
#include "graphics/TDeviceTextureData.h"
#include "graphics/TRenderer.h"
#include "graphics/TTexture.h"
#include "graphics/opengl/TGLDisplayDevice.h"
#include "gui/TGameState.h"
#include "gui/TWindowManager.h"
#include "text/TextOverlay.h"

TString ToShortPath(const TString& path) {
    char buf[PATH_MAX];
    if (path.IsEmpty() || !realpath(path.CStr(), buf)) return path;
    TString result(buf);
    const bool trailing = path.CharAt(path.Length() - 1) == '/';
    if (trailing && (result.IsEmpty() || result.CharAt(result.Length() - 1) != '/')) result += '/';
    return result;
}

TPlatformData* CreatePlatformData(const TString& commandLine, bool allowMultiple) {
    srand((TPlatformData::Ticks() * 8627u) % 104729u);
    return new (std::nothrow) TPlatformData(commandLine, allowMultiple);
}

namespace {

// The platform data of a start that ends before the facade took it over.
void DeleteBarePlatformData(TPlatformData* data) {
    delete data->windowManager;
    data->windowManager = nullptr;
    delete data->stringTable;
    delete data->assetManager;
    delete data;
}

}  // namespace

int PlatformMain(const char* commandLineText, TGameMainFn gameMain, bool allowMultiple) {
    TGLDisplayDevice::PrepareProcess();
    const TString commandLine(commandLineText ? commandLineText : "");
    // No test harness library exists on this platform, so the command line
    // stays as given and no harness window is told when we quit.

    if (HasSwitch(commandLine, "-wnd=") || HasSwitch(commandLine, "--multiple")) allowMultiple = true;

    TPlatformData* data = CreatePlatformData(commandLine, allowMultiple);
    if (!data) return 1;

    if (HasSwitch(commandLine, "-wnd=")) {
        // Embedding into a foreign window needs a window handle this platform
        // cannot take: every handle is invalid.
        data->mEmbedded = true;
        TPlatform::SetConfig("activex", "1");
        fprintf(stderr, "-wnd=: no such window\n");
        DeleteBarePlatformData(data);
        exit(-1);
    }

    if (HasSwitch(commandLine, "--axtest")) {
        data->mActiveXTest = true;
        data->mEmbedded = true;
    }

    data->SetupDataFolders(data->mGameName);
    // A second start on the same player data leaves before any window or
    // log exists; so does one that cannot lock the data.
    switch (data->TakeInstanceLock()) {
    case TPlatformData::StartCheck::kRun:
        break;
    case TPlatformData::StartCheck::kOtherCopyRuns:
        DeleteBarePlatformData(data);
        exit(0);
    case TPlatformData::StartCheck::kNoLock:
        DeleteBarePlatformData(data);
        return 1;
    }
    if (!data->mEmbedded || IsHarnessMode()) InitLog(data->userFolder.CStr());
    if (!data->GetLockNote().IsEmpty()) DebugLog("%s", data->GetLockNote().CStr());

    TPlatform* platform = new TPlatform(data);
    // The portal editions' handlers ("-wub", "-yarlo", "-ixo", and "-wub"
    // again in harness mode) join the game state, which lives with the
    // facade; nothing reads the game state before this point.
    InstallPortalHandlers(commandLine);
    if (!platform->CreateMainWindow()) {
        DebugLog("Error: the main window could not be opened; exiting.");
        delete platform;
        return 1;
    }

    if (data->mActiveXTest) {
        data->mExternalWindowParent = true;
        TPlatform::SetConfig("activex", "1");
    }

    platform->InitSound();
    TRenderer::GetInstance();
    InstallTextOverlay();
    TDeviceTextureData::Install();

    TPlatform::SetConfig("installkey", ToShortPath(data->exeFolder));
    TPlatform::SetConfig("startupdir", data->startFolder);
    ApplyOptionsSwitch(commandLine);

    TGameState* gameState = TGameState::GetInstance();
    LoadPlugInModules(gameState);
    gameState->SetState(GameStateKey::kCommandLine, commandLine);
    gameState->SetState(GameStateKey::kCommonDataDir, data->commonFolder);
    gameState->SetState(GameStateKey::kUserDataDir, data->userFolder);

    gameMain(platform, commandLine.CStr());

    delete platform;
    // Textures made after this have no display device to mirror onto.
    SetTextureDataFactory(nullptr);
    return 0;
}
