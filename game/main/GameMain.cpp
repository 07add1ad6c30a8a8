#include "main/GameMain.h"

#include <memory>

#include "core/BGMManager.h"
#include "core/CheatMode.h"
#include "core/DisplayMode.h"
#include "core/GameEventLoop.h"
#include "core/GameObjectLink.h"
#include "core/GameWindowTypes.h"
#include "core/GuiScript.h"
#include "core/ScriptConstructorRegistry.h"
#include "core/TEvent.h"
#include "core/TFile.h"
#include "core/TLuaBinding.h"
#include "core/TPlatform.h"
#include "core/TRenderer.h"
#include "core/TScript.h"
#include "core/TStringTable.h"
#include "core/TText.h"
#include "core/TTexture.h"
#include "core/TModalWindow.h"
#include "core/TWindowManager.h"
#include "core/WatermarkText.h"
#include "main/TitleScreen.h"
#include "platform/PlatformMain.h"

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

int GameEntry(const char* commandLine) {
    ApplyGameSettings();
    return PlatformMain(commandLine, GameMain, false);
}

namespace {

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
    void ReapplyDisplayMode() override { DisplayMode::Instance().ToggleFullScreen(true); }
    GameObjectLink* GetGame() override { return GameObjectLink::Get(); }

private:
    TPlatform* mPlatform;
};

void SetWindowTitle(TPlatform* platform) {
    if (TStringTable* strings = platform->GetStringTable()) platform->SetWindowTitle(strings->GetString("windowtitle"));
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

}  // namespace

int GameMain(TPlatform* platform, const char*) {
    TPlatform::SetConfig("automergemask", "1");
    TRenderer* renderer = TRenderer::GetInstance();
    renderer->SetOption("new_subtractive", "1");
    renderer->SetOption("new_render_blend", "1");
    SetWindowTitle(platform);
    // Cheats are for testers: the setting "cheats" makes them available.
    CheatMode::Instance().SetAvailable(TPlatform::IsEnabled("cheats"));

    DisplayMode::Instance().Init("scripts/config.lua");
    SetCursorImage(platform);

    if (TWindowManager* windows = platform->GetWindowManager()) {
        RegisterGameWindowTypes(*windows);
        // The demo's title screen frame.
        windows->RegisterWindowType("TitleScreen", &TitleScreen::kClass);
    }
    ScriptConstructorRegistry::Instance().ExportToLua();
    TScript* gui = GetGuiScript();
    if (gui) {
        // "FileExists"(path): whether the path can be read.
        TLuaBindings::Function(gui->GetState(), "FileExists", &TFile::Exists);
        gui->RunScript("scripts/mainloop.lua");
    }
    ShowWatermark(platform);

    // The game object is created here once it exists; until then the music
    // manager it owns lives in its place.
    auto music = std::make_unique<BGMManager>();

    EngineLoopHost host(platform);
    GameEventLoop(host).Run();

    // The game object goes here, then the player profiles, once they exist.
    // Nothing is saved at this point.
    music.reset();
    return 0;
}
