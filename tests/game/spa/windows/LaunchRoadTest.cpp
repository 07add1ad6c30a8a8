// The whole road of a launch through the real window scripts and the GUI
// coroutine: a button fades into the loading screen, its bar fills, the game
// window runs the activity, and the activity's end fades back to the level
// selector.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "GameWindowTestSupport.h"
#include "game/core/drawing/ProgressBar.h"
#include "game/core/object/TransitionCallbacks.h"
#include "game/core/screens/GameWindowTypes.h"
#include "game/spa/windows/WndGame.h"
#include "game/spa/windows/WndLoading.h"
#include "game/spa/windows/WndMessage.h"
#include "game/spa/windows/WndTransition.h"
#include "graphics/TDeviceTextureData.h"
#include "support/VfsFixture.h"

using namespace QVR::Core;
using gamewindowtest::GameWindowTest;
using gamewindowtest::Log;
using gamewindowtest::RecordingActivity;

namespace {

// The level selector's launch of the recording minigame, sublevel 1.
int Launch(lua_State*) {
    if (WndTransition* fade = WndTransition::SwapToModalWithTransition("wndloading.lua"))
        fade->SetAfterSwapTask(std::make_unique<TransitionAssetLoaderCallback>("RecordingActivity", 1, false, false));
    return 0;
}

class LaunchRoadTest : public GameWindowTest {
protected:
    LaunchRoadTest() {
        TDeviceTextureData::Install();
        TTexture::RegisterAssetKinds();
        RegisterGameWindowTypes(*wm);
        lua_register(G, "Launch", &Launch);
        // The demo's own loading and game windows; a stand-in selector.
        PutFile("scripts/windows/wndloading.lua", vfstest::AssetText("scripts/windows/wndloading.lua"));
        PutFile("scripts/windows/wndgame.lua", vfstest::AssetText("scripts/windows/wndgame.lua"));
        PutFile("scripts/windows/wndlevelselectorx.lua", "MakeDialog{ Window{ name = 'selector', w = 10, h = 10 } }");
        PutFile("scripts/windows/start.lua",
                "MakeDialog{ Button{ name = 'btnPlay', x = 10, y = 10, w = 80, h = 30, command = function() "
                "Launch() end } }");
        PutFile("minigames/road_asset.lua", "LoadAssetsFromScript{ pictures = { 'one', 'two', 'three' } }");
        for (const char* name : {"one", "two", "three"}) PutPng(name, 4, 4);
    }
    ~LaunchRoadTest() override {
        delete wm;
        wm = nullptr;
        delete gui;
        gui = nullptr;
        BaseGame::Destroy();
        SetTextureDataFactory(nullptr);
    }

    // Runs the transition's animator ticks until it ends; answers the ticks.
    int Fade() {
        if (WndTransition::GetLiveWindows().empty()) return 0;
        WndTransition* fade = WndTransition::GetLiveWindows().back();
        int ticks = 1;
        while (fade->Step()) ++ticks;
        Frame();  // the finished window goes
        return ticks;
    }
    TModalWindow* Top() { return wm->GetTopModal(); }
    // A frame 20 ms on, for windows that ask for a redraw on every frame.
    void RedrawingFrame() {
        timer.Advance(20);
        Send(MakeEvent(kEventIdle));
    }
};

}  // namespace

TEST_F(LaunchRoadTest, AButtonFadesIntoLoadingThenTheGameRunsAndItsEndFadesBack) {
    Gui("return function() PushModal('scripts/windows/start.lua') ReadFile('scripts/windows/start.lua') "
        "while true do WaitForMessage() end end");
    ASSERT_TRUE(gui->IsWaitingForMessage()) << log.Text();
    ASSERT_NE(Top()->FindChild("btnPlay"), nullptr);

    Click(20, 20);
    Frame();
    ASSERT_TRUE(WndTransition::IsRunning()) << log.Text();

    // The fade swaps the start screen for the loading screen at once.
    WndTransition* fade = WndTransition::GetLiveWindows().back();
    EXPECT_TRUE(fade->Step());
    auto* loading = dynamic_cast<WndLoading*>(Top()->FindChild("WndLoading"));
    ASSERT_NE(loading, nullptr) << log.Text();
    EXPECT_EQ(Top()->FindChild("btnPlay"), nullptr);
    EXPECT_EQ(loading->GetQueue().size(), 3u);
    TAssetMap* map = loading->GetAssetMap();
    EXPECT_EQ(Fade(), 23);

    // One picture per tick, then the game window with the activity.
    std::vector<float> fill;
    for (int i = 0; i < 10 && Top()->FindChild("WndLoading"); ++i) {
        fill.push_back(loading->GetProgressBar()->GetFraction());
        Frame();
    }
    // The frame that ended the fade loaded the first picture.
    ASSERT_EQ(fill.size(), 3u);
    for (size_t i = 0; i < fill.size(); ++i) EXPECT_NEAR(fill[i], (i + 1) / 3.0f, 1e-5) << i;
    Frame();
    TWindow* area = Top()->FindChild("WndGameParent");
    ASSERT_NE(area, nullptr) << log.Text();
    EXPECT_TRUE(area->IsKindOf(&WndGame::kClass));
    RecordingActivity* activity = RecordingActivity::Last();
    ASSERT_NE(activity, nullptr);
    EXPECT_EQ(activity->GetAssetMap(), map);
    EXPECT_EQ(TakeLog(), (Log{"table two 1", "start"}));
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_GT(activity->updates, 0);

    // The activity ends: one transition back, which ends the activity just
    // before the selector replaces the game window.
    activity->ends = true;
    Frame();
    ASSERT_TRUE(WndTransition::IsRunning());
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(WndTransition::GetLiveWindows().size(), 1u);
    EXPECT_EQ(Fade(), 24);
    EXPECT_EQ(TakeLog(), (Log{"exit", "deleted"}));
    EXPECT_NE(Top()->FindChild("selector"), nullptr) << log.Text();
    EXPECT_EQ(Top()->FindChild("WndGameParent"), nullptr);
    EXPECT_FALSE(WndTransition::IsRunning());
    EXPECT_EQ(game->GetCurrentActivity(), nullptr);
}

TEST_F(LaunchRoadTest, DemoMessageWindowClosesAfterOneSecondAndRestartsTheActivityClock) {
    PutFile("scripts/windows/wndmessage.lua", vfstest::AssetText("scripts/windows/wndmessage.lua"));
    StartRecording();
    TakeLog();
    Gui("return function() DoModal('scripts/windows/wndmessage.lua') gClosed = 'yes' end");
    TWindow* message = Top()->FindChild("WndMessage");
    ASSERT_NE(message, nullptr) << log.Text();
    EXPECT_TRUE(message->IsKindOf(&WndMessage::kClass));
    EXPECT_EQ(static_cast<WndMessage*>(message)->GetCountDown(), 1000u);

    for (int i = 0; i < 45; ++i) RedrawingFrame();  // 900 ms
    EXPECT_NE(Top()->FindChild("WndMessage"), nullptr);
    for (int i = 0; i < 10; ++i) RedrawingFrame();
    EXPECT_EQ(Top()->FindChild("WndMessage"), nullptr);
    EXPECT_EQ(GuiString("gClosed"), "yes");
    EXPECT_EQ(TakeLog(), (Log{"restart clock"}));
}
