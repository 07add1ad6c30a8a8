#pragma once
// The game without a screen: the demo asset set, a window manager with the
// game's window types and GUI library, a renderer on the null display
// device, sound on the virtual audio device, the game object with its random
// generator on a fixed seed, and a temporary player profile. The engine
// clock is stepped by hand, 16 ms a frame, so a minute of play takes no
// minute of real time. A frame is what the platform's idle pass does: the
// top modal window's tasks (the game window drives BaseGame), the queued
// window messages, then drawing.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/TEvent.h"
#include "base/TPlatform.h"
#include "fs/FileIndex.h"
#include "fs/TStringTable.h"
#include "game/core/activities/BaseMiniGame.h"
#include "game/core/activities/ClockWidget.h"
#include "game/core/display/ScreenAspect.h"
#include "game/core/entities/DraggableEntity.h"
#include "game/core/object/BaseGame.h"
#include "game/core/object/GameEventLoop.h"
#include "game/core/object/ScreenTransitions.h"
#include "game/core/profiles/UserProfiles.h"
#include "game/core/screens/GameWindowRoles.h"
#include "game/core/screens/GameWindowTypes.h"
#include "game/core/scripting/ScriptConstructorRegistry.h"
#include "game/core/widgets/QvrButton.h"
#include "game/core/widgets/WindowHelpers.h"
#include "game/spa/customers/Customer.h"
#include "game/spa/customers/CustomerStates.h"
#include "game/spa/level/BaseLevel.h"
#include "game/spa/level/LevelGame.h"
#include "game/spa/stations/Station.h"
#include "game/spa/upgrades/UpgradeRegistry.h"
#include "graphics/TAnimatedTexture.h"
#include "graphics/TDisplayHooks.h"
#include "graphics/TDxDisplayHandler.h"
#include "graphics/TModel.h"
#include "graphics/TRenderer.h"
#include "graphics/TTexture.h"
#include "graphics/null/TNullDisplayDevice.h"
#include "gui/TModalWindow.h"
#include "gui/TWindowScript.h"
#include "gui/WidgetServices.h"
#include "script/TLuaBinding.h"
#include "sound/TOggDataSource.h"
#include "sound/TSound.h"
#include "sound/TSoundManager.h"
#include "sound/virtual/VirtualAudioDevice.h"
#include "support/LevelConfigSnapshot.h"
#include "support/WindowTestSupport.h"

namespace headless {

// The screen transitions as the game runs them, without the fading: the
// target is noted and the callback runs at once (the level selector itself
// is not opened unless `swap` asks for it). The outcome of the spa level
// that ends is noted first.
class InstantTransitions : public QVR::Core::ScreenTransitions {
public:
    InstantTransitions() : mPrevious(Get()) { Set(this); }
    ~InstantTransitions() override { Set(mPrevious); }
    bool IsRunning() override { return running; }
    bool SwapToModalWithTransition(const TString& name, std::unique_ptr<TTask> before) override {
        if (QVR::Tovereld2::BaseLevel* level = QVR::Tovereld2::BaseLevel::GetCurrentLevel()) {
            endedLevelOutcome = level->ComputeOutcome();
            endedLevelMoney = level->GetMoney();
        }
        targets.push_back(name.CStr());
        if (coverFrames > 0) {
            running = true;
            mFramesLeft = coverFrames;
            mHeld = std::move(before);
            mHeldTarget = name;
            return true;
        }
        if (before) before->Run();
        if (swap) QVR::Core::SwapToModalScript(name);
        return true;
    }
    // After each frame: a held swap comes once its frames are over.
    void Step() {
        if (!mHeld && mHeldTarget.IsEmpty()) return;
        if (--mFramesLeft > 0) return;
        running = false;
        if (std::unique_ptr<TTask> before = std::move(mHeld)) before->Run();
        const TString target = mHeldTarget;
        mHeldTarget = TString();
        if (swap) QVR::Core::SwapToModalScript(target);
    }
    bool DoModalWithTransition(const TString& name) override {
        targets.push_back(name.CStr());
        if (swap) QVR::Core::DoModalScript(name);
        return true;
    }
    void FadeOut() override {}

    std::vector<std::string> targets;
    // What IsRunning answers: a test may hold a transition open.
    bool running = false;
    // The target replaces the top level's contents (or opens over it), as
    // once the screen is covered.
    bool swap = false;
    // The frames a swap waits, running, before its callback and target
    // come, as a real fade covers the screen first; 0: at once.
    int coverFrames = 0;
    int endedLevelOutcome = -1;
    float endedLevelMoney = 0.0f;

private:
    ScreenTransitions* mPrevious;
    int mFramesLeft = 0;
    std::unique_ptr<TTask> mHeld;
    TString mHeldTarget;
};

class HeadlessGame : public WindowTest {
public:
    static constexpr unsigned kFrameMs = 16;
    static constexpr uint32_t kDefaultSeed = 20261215u;
    // The GUI coroutine of the test: it waits for messages and runs the
    // commands it is handed, as the game's does.
    static constexpr const char* kMainScript = "harness/mainloop.lua";
    // The game's own screen flow, in its place.
    static constexpr const char* kShippedMainScript = "scripts/mainloop.lua";

protected:
    explicit HeadlessGame(const char* mainScript = kMainScript) {
        timer.Set(1000);
        TPlatform::ClearConfig();
        TPlatform::SetConfig("gamename", "tovereld2");
        TPlatform::SetConfig("publisher", "qvr");
        TPlatform::SetConfig("encryptionkey", "harnesskey");
        PutFile(kMainScript,
                "return function()\n"
                "  while true do\n"
                "    local message, command = HandleGetMessage()\n"
                "    if command then command() end\n"
                "  end\n"
                "end\n");
        // The renderer first: textures then reach the device as they load.
        ResetDisplayHooks();
        DisplayHooks().createDevice = [] { return std::make_unique<TNullDisplayDevice>(); };
        DisplayHooks().getTimer = [] { return GetEngineTime(); };
        DisplayHooks().isForeground = [] { return true; };
        DisplayHooks().sleep = [](unsigned) {};
        DisplayHooks().messageBox = [](const char*, const char*, unsigned) {};
        DisplayHooks().exitProcess = [](int) {};
        DisplayHooks().postQuit = [] {};
        TRenderer::GetInstance()->GetDisplayHandler()->SetDisplay(1024, 768, false, true, true, false);

        sound = std::make_unique<TSoundManager>(std::make_unique<VirtualAudioDevice>(), false);
        sound->Init();

        TTexture::RegisterAssetKinds();
        TAnimatedTexture::RegisterAssetKinds();
        TModel::RegisterAssetKind();
        RegisterOggSoundBuilder();
        ScanAssetFolder(QVR_ASSETS_DIR, ".");
        strings.Load("strings.xml");
        WidgetServices().stringTable = [this] { return &strings; };

        screen->SetSize(1024, 768);
        gui = new TWindowScript();
        wm->InitScript(gui);
        wm->isForeground = [] { return true; };
        wm->isReadyToDraw = [] { return true; };
        QVR::Core::RegisterGameWindowTypes(*wm);
        // Every test's GUI state gets the constructors (the registry exports
        // once per program).
        for (const auto& [constructorName, constructor] : QVR::Core::ScriptConstructorRegistry::Instance().GetEntries())
            TLuaBindings::Function(gui->GetState(), constructorName.CStr(), constructor);
        QVR::Core::RegisterQvrButtonFunctions(gui->GetState());
        QVR::Core::ScreenAspect::Instance() = QVR::Core::ScreenAspect();

        QVR::Core::BaseGame::SetSpaLevelClass(QVR::Tovereld2::BaseLevel::ClassId());
        QVR::Core::BaseGame::AddMinigameClass(QVR::Core::BaseMiniGame::ClassId());
        game = QVR::Core::BaseGame::Create();
        game->GetRandom().Seed(kDefaultSeed);
        auto& profiles = QVR::Core::UserProfiles::Instance();
        if (!profiles.UserExists("Tester")) profiles.InsertUser("Tester");
        profiles.LoadUserData();
        gui->RunScript(mainScript);
    }
    ~HeadlessGame() override {
        QVR::Core::DraggableEntity::ClearDragged();
        QVR::Core::BaseGame::Destroy();
        QVR::Core::BaseGame::ClearActivityClasses();
        // The game window loads the shop's catalogue into the process-wide
        // registry: a later test would find the demo's shop days in it.
        QVR::Tovereld2::UpgradeRegistry::Instance().Clear();
        QVR::Core::UserProfiles::Destroy();
        while (wm->GetTopModal() && wm->GetTopModal() != screen) wm->PopModal();
        wm->DeleteScheduledWindows();
        delete wm;
        wm = nullptr;
        delete gui;
        WidgetServices().stringTable = nullptr;
        QVR::Core::ScreenAspect::Instance() = QVR::Core::ScreenAspect();
        sound.reset();
        TRenderer::DestroyInstance();
        ResetDisplayHooks();
        TPlatform::ClearConfig();
    }

public:
    // The level selector's launch: the loading screen replaces what the
    // harness's screen shows and loads the activity's asset lists, then
    // opens the game window and starts the activity. Windows left over from
    // an earlier launch go first. False when nothing runs within a few
    // seconds. A minigame (isLevel false) starts the same way, with the
    // asset lists of a minigame.
    bool StartSublevel(const char* name, int sublevel, bool isLevel = true) {
        // What still runs ends, as on the way back to the level selector.
        while (game->GetCurrentActivity()) game->GetActivityManager().PopActivity();
        // The loading window closes the level it replaced: a fresh one each
        // time, as the level selector is.
        while (wm->GetTopModal() && wm->GetTopModal() != screen) wm->PopModal();
        auto* launcher = new TModalWindow();
        launcher->SetName("harness");
        wm->PushModal(launcher);
        // The GUI coroutine hears of the closed windows before it opens more.
        wm->DeliverQueuedMessages();
        transitions.targets.clear();
        frames = 0;
        gameModal = nullptr;
        QVR::Core::SwapToModalScript("wndloading.lua");
        TModalWindow* top = wm->GetTopModal();
        QVR::Core::LoadingWindowRole* role =
            QVR::Core::LoadingWindowRole::Of(top ? top->FindChild("WndLoading", -1) : nullptr);
        if (!role) return false;
        role->LoadAssetList(name, sublevel, isLevel);
        for (int i = 0; i < 2000 && !game->GetCurrentActivity(); ++i) Frame();
        TWindow* area = wm->GetTopModal() ? wm->GetTopModal()->FindChild("WndGameParent", -1) : nullptr;
        gameModal = area ? area->GetModalParent() : nullptr;
        frames = 0;
        return game->GetCurrentActivity() != nullptr && gameModal != nullptr;
    }

    // One frame, of 16 ms unless told otherwise (a coarser step where the
    // game allows, for long rounds).
    void Frame(unsigned ms = kFrameMs) {
        timer.Advance(ms);
        ++frames;
        TEvent idle{};
        idle.type = kEventIdle;
        wm->Invalidate();
        wm->HandleEvent(idle);
        transitions.Step();
    }

    // `n` frames as heard: each frame, the sound thread's pass and the
    // frame's share of the virtual output (interleaved stereo).
    std::vector<int16_t> Listen(int n) {
        auto* device = static_cast<VirtualAudioDevice*>(sound->GetDevice());
        std::vector<int16_t> heard;
        for (int i = 0; i < n; ++i) {
            Frame();
            sound->Tick();
            const std::vector<int16_t> more = device->Render(44100 * static_cast<int>(kFrameMs) / 1000);
            heard.insert(heard.end(), more.begin(), more.end());
        }
        return heard;
    }
    // The loudest sample heard.
    static int Peak(const std::vector<int16_t>& heard) {
        int peak = 0;
        for (int16_t s : heard) peak = std::max(peak, std::abs(static_cast<int>(s)));
        return peak;
    }

    // An event as the platform hands it to the game: through the game's
    // event loop (activation, pointer position) into the window manager.
    void Deliver(const TEvent& event) { loop.Dispatch(event); }
    // A key as the platform gives it: the key, then the character it types
    // (Escape, Enter, Tab and Backspace type one without ctrl and alt).
    void PressKey(int key, int flags = 0) {
        Deliver(MakeEvent(kEventKeyDown, 0, 0, key, flags));
        if (!(flags & (kEventCtrl | kEventAlt)) &&
            (key == kKeyBackspace || key == kKeyTab || key == kKeyEnter || key == kKeyEscape))
            Deliver(MakeEvent(kEventChar, 0, 0, key, flags));
    }

    // The window of that name in the top modal level, or null.
    TWindow* OnTop(const char* name) const {
        TModalWindow* top = wm->GetTopModal();
        return top ? top->FindChild(name, -1) : nullptr;
    }
    // The pointer jumps onto the window's middle, presses and lets go at
    // once; then the two frames in which a closed level's news reaches the
    // waiting script. A fresh question is read first: its level's first
    // moments, which take no press, go by.
    void Click(TWindow* w) {
        ASSERT_NE(w, nullptr);
        WaitOutPressGuard();
        const TRect r = w->GetScreenRect();
        const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
        for (int type : {kEventMouseMove, kEventLeftDown, kEventLeftUp}) wm->HandleEvent(MakeEvent(type, x, y));
        Frame();
        Frame();
    }
    // Frames until the top level takes presses.
    void WaitOutPressGuard() {
        for (int i = 0; i < 100 && wm->GetTopModal() && wm->GetTopModal()->IsEarlyPress(); ++i) Frame();
    }
    void ClickOnTop(const char* name) {
        SCOPED_TRACE(name);
        Click(OnTop(name));
    }

    // The running spa level (the current activity, or the level under the
    // upgrade shop), or null.
    QVR::Tovereld2::BaseLevel* Level() const { return QVR::Tovereld2::BaseLevel::GetCurrentLevel(); }
    // A customer of the running level who has come in and waits on a chair,
    // or null.
    QVR::Tovereld2::Customer* Seated() const {
        using namespace QVR::Tovereld2;
        for (Customer* c : Level()->GetRegistry().GetCustomers())
            if (c->GetStationKind() == Station::kWaitingChair && c->IsDraggable() &&
                c->GetStateMachine().IsInState(*StateCustomerWaiting::Instance()))
                return c;
        return nullptr;
    }
    // True while the game window is the top modal level (no dialog over it).
    bool GameOnTop() const { return gameModal && wm->GetTopModal() == gameModal; }
    TModalWindow* GameModal() const { return gameModal; }

    unsigned Now() const { return GetEngineTime(); }

    // The game's event loop over the harness's windows.
    class LoopHost : public QVR::Core::GameEventLoop::Host {
    public:
        explicit LoopHost(HeadlessGame& harness) : mHarness(harness) {}
        void GetEvent(TEvent* event) override { *event = MakeEvent(kEventQuit); }
        bool WindowExists(const TString& name) override {
            TWindow* root = mHarness.wm->GetScreen();
            return root && root->FindChild(name, -1);
        }
        void HandleEvent(const TEvent& event) override { mHarness.wm->HandleEvent(event); }
        void RunScriptString(const TString& text) override {
            mHarness.wm->RunScriptString(mHarness.wm->GetTopModal(), text);
        }
        void OpenModal(const TString& file) override { QVR::Core::DoModalScript(file); }
        void ReapplyDisplayMode() override {}
        bool ScreenFlowWaits() override { return mHarness.gui->IsWaitingForMessage(); }

    private:
        HeadlessGame& mHarness;
    };

    // The level's configuration scripts change the kinds' shared values.
    LevelConfigSnapshot levelConfigs;
    TStringTable strings;
    InstantTransitions transitions;
    TWindowScript* gui = nullptr;
    std::unique_ptr<TSoundManager> sound;
    QVR::Core::BaseGame* game = nullptr;
    TModalWindow* gameModal = nullptr;
    int frames = 0;
    LoopHost loopHost{*this};
    QVR::Core::GameEventLoop loop{loopHost};
};

}  // namespace headless
