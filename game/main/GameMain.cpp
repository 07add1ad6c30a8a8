#include "game/main/GameMain.h"

#include <filesystem>
#include <memory>
#include <system_error>

#include "app/PlatformMain.h"
#include "base/CommandLine.h"
#include "base/DebugLog.h"
#include "base/TEvent.h"
#include "base/TPlatform.h"
#include "fs/FileIndex.h"
#include "fs/TFile.h"
#include "fs/TStringTable.h"
#include "game/core/activities/BaseMiniGame.h"
#include "game/core/display/DisplayMode.h"
#include "game/core/object/BaseGame.h"
#include "game/core/object/CheatMode.h"
#include "game/core/object/GameEventLoop.h"
#include "game/core/object/SaveFailureNotice.h"
#include "game/core/profiles/UserProfiles.h"
#include "game/core/screens/BrokenScreen.h"
#include "game/core/screens/GameWindowTypes.h"
#include "game/core/screens/WatermarkText.h"
#include "game/core/scripting/GuiScript.h"
#include "game/core/scripting/ScriptConstructorRegistry.h"
#include "game/core/widgets/QvrButton.h"
#include "game/core/widgets/WindowHelpers.h"
#include "game/minigames/customization/CustomizeVezaGame.h"
#include "game/spa/level/BaseLevel.h"
#include "graphics/TDisplayHooks.h"
#include "graphics/TRenderer.h"
#include "graphics/TTexture.h"
#include "gui/TModalWindow.h"
#include "gui/TText.h"
#include "gui/TWindowManager.h"
#include "gui/TWindowScript.h"
#include "script/TLuaBinding.h"
#include "script/TScript.h"

using namespace QVR::Core;

void ApplyGameSettings() {
    TPlatform::SetConfig("gamename", "tovereld2");
    TPlatform::SetConfig("publisher", "qvr");
    // The preferences store's key: files written with it must stay readable.
    TPlatform::SetConfig("encryptionkey", "wjqkvmzrKPTF");
    TPlatform::SetConfig("kzgamehandle", "Tovereld");
    for (int i = 1; i <= 2; ++i) {
        TPlatform::SetConfig(TString::Format("%s%d", "kzgamemodename", i), TString::Format("kestrowind_gamemode%d", i));
        TPlatform::SetConfig(TString::Format("%s%d", "kzgamemedalname", i), TString::Format("kestrowind_medal%d", i));
    }
}

namespace {

constexpr char kMainLoopScript[] = "scripts/mainloop.lua";
// The engine ignores what GameMain returns; the program's status when the
// game could not start goes out through GameEntry.
int gStartFailure = 0;

}  // namespace

int GameEntry(const char* commandLine) {
    ApplyGameSettings();
    gStartFailure = 0;
    const int status = PlatformMain(commandLine, GameMain, false);
    return status != 0 ? status : gStartFailure;
}

namespace {

// A folder as the player would look for it: absolute, without "." steps.
TString FullPath(const TString& folder) {
    std::error_code error;
    const std::filesystem::path full = std::filesystem::absolute(folder.CStr(), error);
    return error ? folder : TString(full.lexically_normal().string().c_str());
}

// What keeps the main script from running, in the player's words: data that
// is not where the game looked for it (a wrong "-wd=", an empty folder), or
// data that is there but damaged.
TString DescribeMissingScript(const TString& script) {
    if (TFile::Exists(script))
        return TString::Format("The game's data is damaged: the script %s could not be run.", script.CStr());
    namespace fs = std::filesystem;
    std::error_code error;
    const TString assets = FullPath(GetAssetsFolder());
    TString text =
        fs::is_directory(assets.CStr(), error)
            ? TString::Format("The game's data was not found: the folder %s holds no %s.", assets.CStr(), script.CStr())
            : TString::Format("The game's data folder was not found: it was looked for at %s.", assets.CStr());
    TString named;
    if (ParseWorkingFolder(GetProcessCommandLine(), &named) && !fs::is_directory(named.CStr(), error)) {
        const bool exists = fs::exists(named.CStr(), error);
        text += TString::Format("\nThe folder %s given with -wd= %s.", FullPath(named).CStr(),
                                exists ? "is not a folder" : "does not exist");
    }
    return text;
}

// Without its main script the game would show a black window for ever:
// the player is told instead, where the details are written down.
void ReportDamagedData(const TString& script) {
    DebugLog("ERROR: %s could not be run; the game cannot start", script.CStr());
    ShowErrorBox(DescribeMissingScript(script) + "\n" + WhereTheLogIs());
}

// The event loop's view of the running engine.
class EngineLoopHost : public GameEventLoop::Host {
public:
    explicit EngineLoopHost(TPlatform* platform) : mPlatform(platform) {}

    void GetEvent(TEvent* event) override { mPlatform->GetEvent(event); }
    bool WindowExists(const TString& name) override {
        TWindowManager* wm = mPlatform->GetWindowManager();
        TWindow* screen = wm ? wm->GetScreen() : nullptr;
        return screen && screen->FindChild(name, -1);
    }
    void HandleEvent(const TEvent& event) override {
        if (TWindowManager* wm = mPlatform->GetWindowManager()) wm->HandleEvent(event);
    }
    void RunScriptString(const TString& text) override {
        if (TWindowManager* wm = mPlatform->GetWindowManager()) wm->RunScriptString(wm->GetTopModal(), text);
    }
    void OpenModal(const TString& file) override { DoModalScript(file); }
    void ReapplyDisplayMode() override { DisplayMode::Instance().ToggleFullScreen(true); }
    bool IsFullScreen() override { return mPlatform->IsFullscreen(); }
    void TellWindowRefused() override { DisplayMode::Instance().TellWindowRefused(); }
    bool ScreenFlowWaits() override {
        TWindowManager* wm = mPlatform->GetWindowManager();
        TWindowScript* script = wm ? wm->GetWindowScript() : nullptr;
        return script && script->IsWaitingForMessage();
    }

private:
    TPlatform* mPlatform;
};

void SetWindowTitle(TPlatform* platform) {
    // Without its strings (a start without data) the window still gets a
    // title a player reads: the game's name, not the missing-label marker.
    TStringTable* strings = platform->GetStringTable();
    if (strings && !strings->Labels().empty())
        platform->SetWindowTitle(strings->GetString("windowtitle"));
    else
        platform->SetWindowTitle(platform->GetGameName());
}

void SetCursorImage(TPlatform* platform) {
    // A missing image leaves the built-in cursor (the texture layer logs it).
    if (std::shared_ptr<TTexture> cursor = TTexture::GetPlainSurface("cursor/cursor"))
        platform->SetCursor(cursor, 1, 1);
}

// An optional text drawn above every screen.
void ShowWatermark(TPlatform* platform) {
    const TString& text = WatermarkText();
    TWindowManager* windows = platform->GetWindowManager();
    if (text.IsEmpty() || !windows) return;
    auto* label = new TText();
    label->CreateText(text, 300, 300, 0, "fonts/arial.mvec", 15, TVec4(1, 1, 1, 1));
    windows->AddOverlayWindow(label);
}

// The player profiles, opened as the display was set up, closed as the game
// ends: a start that could not run goes the same way. Nothing is saved here.
void CloseProfiles() {
    DisplayMode::SetSavedFullScreenSource(nullptr);
    UserProfiles::Destroy();
}

}  // namespace

int GameMain(TPlatform* platform, const char*) {
    TPlatform::SetConfig("automergemask", "1");
    TRenderer* renderer = TRenderer::GetInstance();
    renderer->SetOption("new_subtractive", "1");
    renderer->SetOption("new_render_blend", "1");
    SetWindowTitle(platform);
    // Cheats are for testers: the setting "cheats" makes them available.
    CheatMode::Instance().SetAvailable(TPlatform::IsEnabled("cheats"));

    // The player profiles come into being as the display is set up: a saved
    // full-screen choice wins over the script's, and the current player's
    // volumes apply before any music plays.
    DisplayMode::SetSavedFullScreenSource(&UserProfiles::GetSavedFullScreenChoice);
    DisplayMode::Instance().Init("scripts/config.lua");
    SetCursorImage(platform);

    if (TWindowManager* windows = platform->GetWindowManager()) RegisterGameWindowTypes(*windows);
    ScriptConstructorRegistry::Instance().ExportToLua();
    TScript* gui = GetGuiScript();
    if (gui) {
        // "FileExists"(path): whether the path can be read.
        TLuaBindings::Function(gui->GetState(), "FileExists", &TFile::Exists);
        RegisterQvrButtonFunctions(gui->GetState());
    }
    if (!gui || !gui->RunScript(kMainLoopScript)) {
        ReportDamagedData(kMainLoopScript);
        gStartFailure = 1;
        CloseProfiles();
        return 1;
    }
    ShowWatermark(platform);

    // The framework knows the spa level only by its class.
    BaseGame::SetSpaLevelClass(QVR::Tovereld2::BaseLevel::ClassId());
    BaseGame::AddMinigameClass(QVR::Core::BaseMiniGame::ClassId());
    BaseGame::AddMinigameClass(QVR::CustomizationMiniGame::CustomizeVezaGame::ClassId());
    BaseGame::Create();
    // A save that fails anywhere in the game is told once, over any screen.
    platform->AddTask(new SaveFailureNotice());

    // The loop reads a quit: a signal while a box waits closes the box and
    // ends the game here, as any SIGTERM does.
    DisplayHooks().signalsQuitTheGame = true;
    EngineLoopHost host(platform);
    GameEventLoop(host).Run();
    DisplayHooks().signalsQuitTheGame = false;

    // The game object goes first, then the player profiles.
    BaseGame::Destroy();
    CloseProfiles();
    return 0;
}
