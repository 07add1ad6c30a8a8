// The whole game on the demo assets: start-up, the scripted title screen, the
// quit confirmation reached by closing the window and by the Quit button, and
// the exit status. Needs an X display (Xvfb will do).

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/PlatformMain.h"
#include "app/TPlatformData.h"
#include "base/TPlatform.h"
#include "game/core/GuiScript.h"
#include "game/core/ScreenAspect.h"
#include "game/core/SoundGroups.h"
#include "game/main/GameMain.h"
#include "graphics/TDisplayHooks.h"
#include "gui/TButton.h"
#include "gui/TModalWindow.h"
#include "gui/TSlider.h"
#include "gui/TWindowManager.h"
#include "script/TScript.h"
#include "sound/TSoundManager.h"
#include "support/VfsFixture.h"

namespace {

// What the driver saw while the game ran.
struct Seen {
    std::string title;
    int width = 0, height = 0;
    bool fullScreen = true;
    int musicStreams = 0;
    float volumeAfterSlider = -1;
    bool fileExists = false;
    bool askedOnClose = false;
    bool backAfterStay = false;
    bool askedOnQuitButton = false;
    bool timedOut = false;
    int step = 0;
};

// Plays the player from the platform's idle pass: every step waits for the
// screen it expects, acts, and moves on.
class Driver : public TTask {
public:
    Driver(TPlatform* platform, Seen* seen) : mPlatform(platform), mSeen(seen) {}

    bool Run() override {
        TWindowManager* wm = mPlatform->GetWindowManager();
        TModalWindow* top = wm ? wm->GetTopModal() : nullptr;
        std::string screen = top ? top->Name().CStr() : "";
        // A screen counts once it has settled: nothing queued for a few
        // passes, so the screen flow waits for input again.
        mSettled = (screen == mLastScreen && wm && wm->QueuedMessageCount() == 0) ? mSettled + 1 : 0;
        mLastScreen = screen;
        if (mSettled < 5) screen.clear();
        if (mStart == 0) mStart = TPlatform::GetTimer();
        if (TPlatform::GetTimer() - mStart > 30000 && !mSeen->timedOut) {
            mSeen->timedOut = true;
            TPlatform::PostQuit(0);
        }
        switch (mSeen->step) {
        case 0:
            if (screen != "scripts/windows/wndtitle.lua" || !top->FindChild("quitwindow")) break;
            mSeen->title = mPlatform->GetWindowTitle().CStr();
            SDL_GetWindowSize(mPlatform->data->window.GetWindow(), &mSeen->width, &mSeen->height);
            mSeen->fullScreen = mPlatform->IsFullscreen();
            if (TSoundManager* sound = TSoundManager::GetInstance()) mSeen->musicStreams = sound->GetLiveStreamCount();
            if (auto* slider = static_cast<TSlider*>(top->FindChild("music_type"))) {
                slider->SetValue(0.25f, false);
                mSeen->volumeAfterSlider =
                    TSoundManager::GetInstance()->GetGroupVolume(QVR::Core::SoundGroups::Instance().GetId("music_type"));
            }
            if (TScript* gui = QVR::Core::GetGuiScript()) {
                gui->DoLuaString(
                    "gFileExistsSeen = FileExists('scripts/config.lua') == true and "
                    "FileExists('no/such/file.lua') == false and 1 or 0");
                mSeen->fileExists = gui->GetGlobalNumber("gFileExistsSeen") == 1;
            }
            PushClose();
            mSeen->step = 1;
            mSettled = 0;
            break;
        case 1:
            if (screen != "scripts/windows/wndquit.lua") break;
            mSeen->askedOnClose = true;
            Press(top, "btnNo");
            mSeen->step = 2;
            mSettled = 0;
            break;
        case 2:
            if (screen != "scripts/windows/wndtitle.lua") break;
            mSeen->backAfterStay = true;
            Press(top, "btnQuit");
            mSeen->step = 3;
            mSettled = 0;
            break;
        case 3:
            if (screen != "scripts/windows/wndquit.lua") break;
            mSeen->askedOnQuitButton = true;
            Press(top, "btnYes");
            mSeen->step = 4;
            mSettled = 0;
            break;
        default:
            break;
        }
        return true;
    }

private:
    void PushClose() {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = SDL_WINDOWEVENT_CLOSE;
        e.window.windowID = SDL_GetWindowID(mPlatform->data->window.GetWindow());
        SDL_PushEvent(&e);
    }
    static void Press(TWindow* screen, const char* name) {
        TWindow* w = screen->FindChild(name);
        if (w && w->IsKindOf(&TButton::kClass)) static_cast<TButton*>(w)->Press();
    }

    TPlatform* mPlatform;
    Seen* mSeen;
    unsigned mStart = 0;
    std::string mLastScreen;
    int mSettled = 0;
};

Seen* gSeen = nullptr;

int DrivenGameMain(TPlatform* platform, const char* commandLine) {
    platform->AddTask(new Driver(platform, gSeen));
    return GameMain(platform, commandLine);
}

TEST(GameMain, TitleScreenAsksBeforeQuittingAndTheGameEndsWithStatusZero) {
    // The player's files go to a folder of the test's own.
    vfstest::TempFolder home;
    setenv("XDG_DATA_HOME", home.Path().c_str(), 1);
    setenv("XDG_CONFIG_HOME", home.Path().c_str(), 1);
    // Video and the GL driver stay loaded past the game's own shutdown:
    // unloading the driver would leave its allocations without a module name
    // for the leak checker.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << "this test needs an X display: " << SDL_GetError();
    ASSERT_EQ(SDL_GL_LoadLibrary(nullptr), 0) << SDL_GetError();
    Seen seen;
    gSeen = &seen;
    ApplyGameSettings();
    const std::string commandLine = std::string("-wd=") + QVR_ASSETS_DIR + "/.. --multiple";
    const int status = PlatformMain(commandLine.c_str(), DrivenGameMain, true);

    EXPECT_EQ(status, 0);
    EXPECT_FALSE(seen.timedOut) << "stopped at step " << seen.step;
    EXPECT_EQ(seen.title, "Tovereld 2");
    // Windowed at the configured size.
    EXPECT_FALSE(seen.fullScreen);
    EXPECT_EQ(seen.width, 1024);
    EXPECT_EQ(seen.height, 768);
    EXPECT_GE(seen.musicStreams, 1) << "the title music plays";
    EXPECT_FLOAT_EQ(seen.volumeAfterSlider, 0.25f);
    EXPECT_TRUE(seen.fileExists) << "the script function FileExists";
    EXPECT_TRUE(seen.askedOnClose) << "closing the window asks first";
    EXPECT_TRUE(seen.backAfterStay);
    EXPECT_TRUE(seen.askedOnQuitButton);
    EXPECT_EQ(seen.step, 4);
}

// A damaged main script once left a black window for ever. Now the player
// is told that the data is damaged, which script failed and where the log
// is; the program ends with a failure status and the log keeps the
// script's own message.
TEST(GameMain, DamagedMainScriptIsReportedAndTheProgramFails) {
    vfstest::TempFolder home, game;
    setenv("XDG_DATA_HOME", home.Path().c_str(), 1);
    setenv("XDG_CONFIG_HOME", home.Path().c_str(), 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << "this test needs an X display: " << SDL_GetError();
    ASSERT_EQ(SDL_GL_LoadLibrary(nullptr), 0) << SDL_GetError();
    std::filesystem::copy(QVR_ASSETS_DIR, game / "assets", std::filesystem::copy_options::recursive);
    game.Write("assets/scripts/mainloop.lua", "return function(\n  PushModal(((\n");

    std::vector<std::string> boxes;
    DisplayHooks().messageBox = [&boxes](const char* caption, const char* text, unsigned flags) {
        boxes.push_back(std::string(caption) + "|" + text + "|" + std::to_string(flags));
    };
    const int status = GameEntry(("-wd=" + game.Path() + " --multiple").c_str());
    ResetDisplayHooks();

    EXPECT_EQ(status, 1);
    const std::string log = home / "qvr/tovereld2/logfile.txt";
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Error|The game's data is damaged: the script scripts/mainloop.lua could not be run.\n"
                        "The log " + log + " tells what went wrong.|16");
    const std::string text = vfstest::ReadFile(log);
    EXPECT_NE(text.find("scripts/mainloop.lua:"), std::string::npos) << "the Lua message\n" << text;
    EXPECT_NE(text.find("ERROR: scripts/mainloop.lua could not be run; the game cannot start"), std::string::npos);
}

}  // namespace
