// The whole game on the demo assets: start-up into the main menu with its
// music and bubbles, the name request of a first start, the quit
// confirmation reached by closing the window and by the Quit button, the exit
// status, players, volumes and the window mode kept from one start to the
// next, the side screens, and the framework widgets' demo screen. Needs an X
// display (Xvfb will do).

#include <SDL.h>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/PlatformMain.h"
#include "app/TPlatformData.h"
#include "base/TClock.h"
#include "base/TEvent.h"
#include "base/TPlatform.h"
#include "fs/TPrefs.h"
#include "fs/TStringTable.h"
#include "game/core/display/ScreenAspect.h"
#include "game/core/object/BaseGame.h"
#include "game/core/object/ScreenTransitions.h"
#include "game/core/object/CheatMode.h"
#include "game/core/object/MousePosition.h"
#include "game/core/object/SoundGroups.h"
#include "game/core/profiles/UserProfiles.h"
#include "game/core/scripting/GuiScript.h"
#include "game/core/tweening/Animator.h"
#include "game/core/widgets/QvrBitmap.h"
#include "game/core/widgets/QvrButton.h"
#include "game/core/widgets/QvrText.h"
#include "game/core/widgets/TCustomTextEdit.h"
#include "game/main/GameMain.h"
#include "game/spa/level/BaseLevel.h"
#include "game/spa/props/CreditLine.h"
#include "game/spa/stations/BodyWrapMinigame.h"
#include "game/spa/stations/StationMinigameBar.h"
#include "game/spa/stations/StationTreatmentTable.h"
#include "game/spa/upgrades/UpgradeActivity.h"
#include "game/spa/windows/LevelStatsSource.h"
#include "game/spa/windows/WndCredits.h"
#include "game/spa/windows/WndLevelSelectorX.h"
#include "game/spa/windows/WndLevelStats.h"
#include "game/spa/windows/WndMainMenu.h"
#include "game/spa/windows/WndUserName.h"
#include "graphics/TAnimatedSprite.h"
#include "graphics/DesktopArea.h"
#include "graphics/TDisplayHooks.h"
#include "graphics/TDxDisplayHandler.h"
#include "graphics/opengl/TGLDisplayDevice.h"
#include "gui/TButton.h"
#include "gui/TModalWindow.h"
#include "gui/TSlider.h"
#include "gui/TText.h"
#include "gui/TWidgetRoles.h"
#include "gui/TWindowManager.h"
#include "gui/TWindowScript.h"
#include "script/TScript.h"
#include "sound/TSound.h"
#include "sound/TSoundManager.h"
#include "support/AssetOverlay.h"
#include "support/BoxRecorder.h"
#include "support/FloorPlayer.h"
#include "support/FreshStart.h"
#include "support/GameHand.h"
#include "support/VfsFixture.h"
#include "support/WaitFor.h"
#include "support/WriteFaults.h"
#include "text/TTextGraphic.h"

namespace {

// What the driver saw while the game ran.
struct Seen {
    bool askedName = false;
    std::string title;
    int width = 0, height = 0;
    bool fullScreen = true;
    int musicStreams = 0;
    // The game object's music count while the menu shows.
    int gameMusic = -1;
    size_t bubbles = 0;
    std::string welcome;
    std::string greeting;
    bool fileExists = false;
    bool askedOnClose = false;
    bool backAfterStay = false;
    bool askedOnQuitButton = false;
    bool timedOut = false;
    int step = 0;
};

// Plays the player from the platform's idle pass: every step waits for the
// screen it expects, acts, and moves on. Gives up (and quits) when a step
// waits past the deadline: a loaded machine runs the game slowly, but on.
class ScreenDriver : public TTask {
public:
    ScreenDriver(TPlatform* platform, int* step, bool* timedOut)
        : mPlatform(platform), mStep(step), mTimedOut(timedOut) {}

    bool Run() override {
        TWindowManager* wm = mPlatform->GetWindowManager();
        TModalWindow* top = wm ? wm->GetTopModal() : nullptr;
        std::string screen = top ? top->Name().CStr() : "";
        // A screen counts once it has settled: nothing queued for a few
        // passes, so the screen flow waits for input again.
        mSettled = (screen == mLastScreen && wm && wm->QueuedMessageCount() == 0) ? mSettled + 1 : 0;
        mLastScreen = screen;
        if (mSettled < 5) screen.clear();
        ++mStepPasses;
        if (mStepDeadline.Passed() && !*mTimedOut) {
            *mTimedOut = true;
            std::fprintf(stderr, "driver: step %d gave up after %d passes, the top screen %s\n", *mStep, mStepPasses,
                         mLastScreen.c_str());
            TPlatform::PostQuit(0);
        }
        if (!screen.empty() && Step(screen, top)) {
            ++*mStep;
            mSettled = 0;
            mStepPasses = 0;
            mStepDeadline = testwait::Deadline();
        }
        return true;
    }

protected:
    // Acts on a settled screen; true moves on to the next step.
    virtual bool Step(const std::string& screen, TModalWindow* top) = 0;
    int step() const { return *mStep; }
    // A move of the driver's own within a long step: the deadline bounds
    // the wait for the next one, not the whole step.
    void MadeAMove() { mStepDeadline = testwait::Deadline(); }
    // True once a customer is inside. Until then the next one is let in at
    // the next frame (a free waiting chair takes her), so a step that needs
    // one waits on its own call, not on the spawner's pause.
    static bool LetACustomerIn(QVR::Tovereld2::BaseLevel& level) {
        if (!level.GetRegistry().GetCustomers().empty()) return true;
        level.GetSpawner().ClearNextSpawnDelay();
        return false;
    }
    // The button that closes one of the windows at the end of a day (time
    // up, the closed tag, the results, a story); null for other screens.
    static const char* EndOfDayButton(const std::string& screen) {
        static const struct {
            const char* screen;
            const char* button;
        } answers[] = {
            {"scripts/windows/wndspatimeup.lua", "btnOk"},
            {"scripts/windows/wndspaclosedtag.lua", "closeTagWindow"},
            {"scripts/windows/wndlevelstats.lua", "btnContinue"},
            {"scripts/windows/wndstoryactivity.lua", "btnFinish"},
        };
        for (const auto& answer : answers)
            if (screen == answer.screen) return answer.button;
        return nullptr;
    }

    void PushClose() {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = SDL_WINDOWEVENT_CLOSE;
        e.window.windowID = SDL_GetWindowID(mPlatform->data->window.GetWindow());
        SDL_PushEvent(&e);
    }
    static void Press(TWindow* screen, const char* name) {
        TWindow* w = screen->FindChild(name);
        if (auto* qvr = dynamic_cast<QVR::Core::QvrButton*>(w))
            qvr->RunAction(QVR::Core::QvrButton::kRelease);
        else if (w && w->IsKindOf(&TButton::kClass))
            static_cast<TButton*>(w)->Press();
    }
    static std::string Label(TWindow* screen, const char* name) {
        TWindow* w = screen->FindChild(name);
        if (TLabelRole* text = w ? TLabelRole::Of(w) : nullptr) return text->GetLabel().CStr();
        if (TButtonRole* button = w ? TButtonRole::Of(w) : nullptr) return button->GetButtonLabel().CStr();
        return "<" + std::string(name) + " missing>";
    }
    // The line over the player's name on the main menu: the visible one of
    // the new player's and the returning player's greetings.
    static std::string Greeting(TWindow* menu) {
        std::string shown;
        for (const char* name : {"welcome", "welcomeNew"}) {
            TWindow* line = menu->FindChild(name);
            if (line && (line->GetFlags() & TWindow::kVisible)) shown += Label(menu, name);
        }
        return shown;
    }
    // The display switches modes only while the game is in front; other
    // programs on the same display may have taken the focus.
    bool BringToFront() {
        if (mPlatform->IsForeground()) return true;
        SDL_Window* window = mPlatform->data->window.GetWindow();
        SDL_RaiseWindow(window);
        SDL_SetWindowInputFocus(window);
        return false;
    }
    static void Type(TWindow* screen, const char* name, const char* text) {
        TWindow* w = screen->FindChild(name);
        if (TLabelRole* edit = w ? TLabelRole::Of(w) : nullptr) edit->SetLabel(text);
    }

    // Types a name into the name request and presses Enter in its field.
    void AnswerName(TWindow* screen, const char* name) {
        Type(screen, "entry", name);
        PressEnter();
    }
    void PressEnter() {
        // As the platform sends Return: the key, then its character.
        for (int type : {int(kEventKeyDown), int(kEventChar)}) {
            TEvent enter{};
            enter.type = type;
            enter.data = 13;
            mPlatform->GetWindowManager()->HandleEvent(enter);
        }
    }
    // Keys typed as the X server gives them: one text event a key, into the
    // platform's queue.
    void PushKeys(std::initializer_list<const char*> keys) {
        for (const char* key : keys) {
            SDL_Event e{};
            e.type = SDL_TEXTINPUT;
            e.text.windowID = SDL_GetWindowID(mPlatform->data->window.GetWindow());
            SDL_strlcpy(e.text.text, key, sizeof e.text.text);
            SDL_PushEvent(&e);
        }
    }
    static void RunRelease(TWindow* screen, const char* name) {
        if (QVR::Core::QvrButton* b = QVR::Core::QvrButton::Cast(screen->FindChild(name)))
            b->RunAction(QVR::Core::QvrButton::kRelease);
    }
    static float GroupVolume(const char* group) {
        TSoundManager* sound = TSoundManager::GetInstance();
        return sound ? sound->GetGroupVolume(QVR::Core::SoundGroups::Instance().GetId(group)) : -1;
    }

    TPlatform* mPlatform;

private:
    int* mStep;
    bool* mTimedOut;
    testwait::Deadline mStepDeadline;
    int mStepPasses = 0;
    std::string mLastScreen;
    int mSettled = 0;
};


// A first start: the name request over the main menu, the menu's own checks,
// then the quit confirmation both ways.
class Driver : public ScreenDriver {
public:
    Driver(TPlatform* platform, Seen* seen) : ScreenDriver(platform, &seen->step, &seen->timedOut), mSeen(seen) {}

protected:
    bool Step(const std::string& screen, TModalWindow* top) override {
        switch (step()) {
        case 0:
            if (screen != "scripts/windows/dialogs/requestname.lua") return false;
            mSeen->askedName = true;
            AnswerName(top, "Annemarie");
            return true;
        case 1: {
            if (screen != "scripts/windows/wndmainmenu.lua" || !top->FindChild("quitwindow")) return false;
            // The welcome follows the player on the menu's next tick.
            if (auto* name = QVR::Core::QvrText::Cast(top->FindChild("txtPlayerName")))
                mSeen->welcome = name->GetFullText().CStr();
            if (mSeen->welcome.empty()) return false;
            mSeen->greeting = Greeting(top);
            mSeen->title = mPlatform->GetWindowTitle().CStr();
            SDL_GetWindowSize(mPlatform->data->window.GetWindow(), &mSeen->width, &mSeen->height);
            mSeen->fullScreen = mPlatform->IsFullscreen();
            if (TSoundManager* sound = TSoundManager::GetInstance()) mSeen->musicStreams = sound->GetLiveStreamCount();
            if (QVR::Core::BaseGame* game = QVR::Core::BaseGame::Instance())
                mSeen->gameMusic = static_cast<int>(game->GetBGMManager().GetCount());
            TWindow* menu = top->FindChild("mainmenu");
            if (menu && menu->IsKindOf(&QVR::Tovereld2::WndMainMenu::kClass))
                mSeen->bubbles = static_cast<QVR::Tovereld2::WndMainMenu*>(menu)->GetBubbleCount();
            if (TScript* gui = QVR::Core::GetGuiScript()) {
                gui->DoLuaString(
                    "gFileExistsSeen = FileExists('scripts/config.lua') == true and "
                    "FileExists('no/such/file.lua') == false and 1 or 0");
                mSeen->fileExists = gui->GetGlobalNumber("gFileExistsSeen") == 1;
            }
            PushClose();
            return true;
        }
        case 2:
            if (screen != "scripts/windows/wndquit.lua") return false;
            mSeen->askedOnClose = true;
            Press(top, "btnNo");
            return true;
        case 3:
            if (screen != "scripts/windows/wndmainmenu.lua") return false;
            mSeen->backAfterStay = true;
            Press(top, "btnQuit");
            return true;
        case 4:
            if (screen != "scripts/windows/wndquit.lua") return false;
            mSeen->askedOnQuitButton = true;
            Press(top, "btnYes");
            return true;
        default:
            return false;
        }
    }

private:
    Seen* mSeen;
};

// Makes the driver of the next run.
TTask* (*gMakeDriver)(TPlatform*) = nullptr;
Seen* gSeen = nullptr;
// Whether the next run has the engine's demo screens laid over the assets.
bool gWithDemoScreens = false;
// An overlay of the next run's own (empty: none).
std::string gOverlay;

int DrivenGameMain(TPlatform* platform, const char* commandLine) {
    if (gWithDemoScreens) {
        testassets::LayOver(testassets::kEngineDemo);
        platform->GetStringTable()->Merge(testassets::kEngineDemoStrings);
    }
    if (!gOverlay.empty()) testassets::LayOver(gOverlay);
    platform->AddTask(gMakeDriver(platform));
    return GameMain(platform, commandLine);
}

// Runs the whole game once with a driver; the player's files go below home.
// `extra` goes on the command line; `dataHome` names another data home.
int RunGame(const vfstest::TempFolder& home, TTask* (*makeDriver)(TPlatform*), const char* extra = "",
            const std::string& dataHome = "") {
    setenv("XDG_DATA_HOME", dataHome.empty() ? home.Path().c_str() : dataHome.c_str(), 1);
    setenv("XDG_CONFIG_HOME", home.Path().c_str(), 1);
    gMakeDriver = makeDriver;
    ApplyGameSettings();
    const std::string commandLine = std::string("-wd=") + QVR_ASSETS_DIR + "/.. --multiple " + extra;
    FreshStart fresh;
    return PlatformMain(commandLine.c_str(), DrivenGameMain, true);
}

// Video and the GL driver stay loaded past the game's own shutdown:
// unloading the driver would leave its allocations without a module name for
// the leak checker.
::testing::AssertionResult KeepVideoLoaded() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return ::testing::AssertionFailure() << "this test needs an X display: " << SDL_GetError();
    if (SDL_GL_LoadLibrary(nullptr) != 0) return ::testing::AssertionFailure() << SDL_GetError();
    return ::testing::AssertionSuccess();
}


TEST(GameMain, MainMenuAsksTheFirstPlayersNameAndAsksBeforeQuitting) {
    // The player's files go to a folder of the test's own.
    vfstest::TempFolder home;
    ASSERT_TRUE(KeepVideoLoaded());
    Seen seen;
    gSeen = &seen;
    const int status = RunGame(home, [](TPlatform* platform) -> TTask* { return new Driver(platform, gSeen); });

    EXPECT_EQ(status, 0);
    EXPECT_FALSE(seen.timedOut) << "stopped at step " << seen.step;
    EXPECT_TRUE(seen.askedName) << "no player yet: the name request comes first";
    EXPECT_EQ(seen.title, "Tovereld 2");
    // Windowed at the configured size.
    EXPECT_FALSE(seen.fullScreen);
    EXPECT_EQ(seen.width, 1024);
    EXPECT_EQ(seen.height, 768);
    EXPECT_GE(seen.musicStreams, 1) << "the menu music plays";
    EXPECT_EQ(seen.gameMusic, 1) << "through the game object's music";
    EXPECT_EQ(seen.bubbles, 2u) << "both bubble scripts";
    EXPECT_EQ(seen.welcome, "Annemarie");
    EXPECT_EQ(seen.greeting, "Welcome to your spa,") << "a new player is not welcomed back";
    EXPECT_EQ(QVR::Core::BaseGame::Instance(), nullptr) << "the game object went with the loop";
    EXPECT_TRUE(seen.fileExists) << "the script function FileExists";
    EXPECT_TRUE(seen.askedOnClose) << "closing the window asks first";
    EXPECT_TRUE(seen.backAfterStay);
    EXPECT_TRUE(seen.askedOnQuitButton);
    EXPECT_EQ(seen.step, 5);
}

// A quit question that cannot be opened, asked by closing the window or by
// the Quit button: the game quits all the same, once the players' store is
// written (the driver takes the file away just before it asks).
struct BrokenQuitSeen {
    bool byButton = false;
    std::string prefs;     // the store's file
    int passesAfter = -1;  // idle passes since the quit was asked
    bool stuck = false;    // the loop outlived the quit by far
    bool timedOut = false;
    int step = 0;
};
BrokenQuitSeen* gBrokenQuitSeen = nullptr;

class BrokenQuitDriver : public ScreenDriver {
public:
    // Idle passes the loop may take after the quit: a wide margin, not a
    // speed goal.
    static constexpr int kPassesToEnd = 600;

    BrokenQuitDriver(TPlatform* platform, BrokenQuitSeen* seen)
        : ScreenDriver(platform, &seen->step, &seen->timedOut), mSeen(seen) {}

    bool Run() override {
        if (mSeen->passesAfter >= 0 && ++mSeen->passesAfter > kPassesToEnd && !mSeen->stuck) {
            mSeen->stuck = true;
            TPlatform::PostQuit(0);
        }
        return ScreenDriver::Run();
    }

protected:
    bool Step(const std::string& screen, TModalWindow* top) override {
        switch (step()) {
        case 0:
            if (screen != "scripts/windows/dialogs/requestname.lua") return false;
            AnswerName(top, "Ann");
            return true;
        case 1:
            if (screen != "scripts/windows/wndmainmenu.lua" || !top->FindChild("quitwindow")) return false;
            unlink(mSeen->prefs.c_str());
            mSeen->passesAfter = 0;
            if (mSeen->byButton)
                Press(top, "btnQuit");
            else
                PushClose();
            return true;
        default:
            return false;
        }
    }

private:
    BrokenQuitSeen* mSeen;
};

TEST(GameMain, AQuitQuestionThatCannotOpenQuitsAfterSaving) {
    ASSERT_TRUE(KeepVideoLoaded());
    for (const bool byButton : {false, true}) {
        SCOPED_TRACE(byButton ? "the Quit button" : "closing the window");
        vfstest::TempFolder home;
        BoxRecorder boxes;
        BrokenQuitSeen seen;
        seen.byButton = byButton;
        seen.prefs = home / "qvr/tovereld2/prefs.dat";
        gBrokenQuitSeen = &seen;
        gOverlay = testassets::kBrokenQuitQuestion;
        const int status =
            RunGame(home, [](TPlatform* platform) -> TTask* { return new BrokenQuitDriver(platform, gBrokenQuitSeen); });
        gOverlay.clear();
        EXPECT_EQ(status, 0);
        EXPECT_FALSE(seen.timedOut) << "stopped at step " << seen.step;
        EXPECT_EQ(seen.step, 2);
        EXPECT_FALSE(seen.stuck) << "the game did not quit";
        EXPECT_NE(vfstest::ReadFile(seen.prefs), "") << "the store was written before the quit";
        const std::string log = vfstest::ReadFile(home / "qvr/tovereld2/logfile.txt");
        EXPECT_NE(log.find("the window scripts/windows/wndquit.lua could not be opened: "), std::string::npos) << log;
        ASSERT_EQ(boxes.texts.size(), 1u) << log;
        EXPECT_EQ(boxes.texts[0].find("The game's data is damaged: the script scripts/windows/wndquit.lua could not "
                                      "be run.\nThe game closes.\n"),
                  0u)
            << boxes.texts[0];
    }
}

// Waits for a screen that never comes: the game must end by itself before
// the driver's deadline.
class NoScreenDriver : public ScreenDriver {
public:
    NoScreenDriver(TPlatform* platform, Seen* seen) : ScreenDriver(platform, &seen->step, &seen->timedOut) {}

protected:
    bool Step(const std::string&, TModalWindow*) override { return false; }
};

// A main menu whose script cannot run once left a black window that took no
// click and no key. Now the player is told in a box, and the game closes
// cleanly (as on Quit, status 0); the log keeps the script's error.
TEST(GameMain, AMainMenuThatCannotOpenIsToldAndClosesTheGame) {
    vfstest::TempFolder home;
    ASSERT_TRUE(KeepVideoLoaded());
    BoxRecorder boxes;
    Seen seen;
    gSeen = &seen;
    gOverlay = testassets::kBrokenMainMenu;
    const int status = RunGame(home, [](TPlatform* platform) -> TTask* { return new NoScreenDriver(platform, gSeen); });
    gOverlay.clear();
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(seen.timedOut) << "the game did not close";
    const std::string log = vfstest::ReadFile(home / "qvr/tovereld2/logfile.txt");
    ASSERT_EQ(boxes.texts.size(), 1u) << log;
    EXPECT_EQ(boxes.texts[0], "The game's data is damaged: the script scripts/windows/wndmainmenu.lua could not be run.\n"
                        "The game closes.\nThe log " + (home / "qvr/tovereld2/logfile.txt") + " tells what went wrong.");
    EXPECT_NE(log.find("the window scripts/windows/wndmainmenu.lua could not be opened: "), std::string::npos) << log;
}

// A desktop of the test's choosing: one monitor, as the game asks the
// display server for it (the window is made to cover it in full screen).
class FakeDesktop {
public:
    explicit FakeDesktop(TRect monitor) : mSaved(DisplayHooks().monitors) {
        DisplayHooks().monitors = [monitor](SDL_Window*) { return std::vector<TRect>{monitor}; };
    }
    ~FakeDesktop() { DisplayHooks().monitors = mSaved; }
    FakeDesktop(const FakeDesktop&) = delete;
    FakeDesktop& operator=(const FakeDesktop&) = delete;

private:
    std::function<std::vector<TRect>(SDL_Window*)> mSaved;
};

// What a start in full screen on a desktop of the test's choosing saw.
struct FullScreenSeen {
    TRect monitor;
    bool fullScreen = false;
    int windowWidth = 0, windowHeight = 0;
    float aspectScale = -1;
    // Where a move to the shown picture's pixel (100, 100) landed.
    int pointerX = -1, pointerY = -1;
    // Colours shown beside the picture and inside it.
    uint32_t band = 1, inside = 0;
    // Dialogs saying that the game stays full screen, after two Alt+Enter.
    int refusals = -1;
    bool timedOut = false;
    int step = 0;
};

// At the name request of a first start in full screen: the window covers the
// monitor, a pointer move lands on the picture's pixel under it, then two
// Alt+Enter; the player answers and quits.
class FullScreenDriver : public ScreenDriver {
public:
    FullScreenDriver(TPlatform* platform, FullScreenSeen* seen)
        : ScreenDriver(platform, &seen->step, &seen->timedOut), mSeen(seen) {}

protected:
    bool Step(const std::string& screen, TModalWindow* top) override {
        const std::string request = "scripts/windows/dialogs/requestname.lua";
        SDL_Window* window = mPlatform->data->window.GetWindow();
        switch (step()) {
        case 0: {
            if (screen != request || !mPlatform->IsFullscreen() || !BringToFront()) return false;
            SDL_GetWindowSize(window, &mSeen->windowWidth, &mSeen->windowHeight);
            // The window takes the monitor's size once the server has moved it.
            if (mSeen->windowWidth != mSeen->monitor.Width() || mSeen->windowHeight != mSeen->monitor.Height())
                return false;
            mSeen->fullScreen = true;
            mSeen->aspectScale = QVR::Core::ScreenAspect::Instance().scale;
            mArea = FitPicture(1024, 768, mSeen->windowWidth, mSeen->windowHeight);
            SDL_Event e{};
            e.type = SDL_MOUSEMOTION;
            e.motion.windowID = SDL_GetWindowID(window);
            e.motion.x = mArea.left + int(100.5f * float(mArea.Width()) / 1024.0f);
            e.motion.y = mArea.top + int(100.5f * float(mArea.Height()) / 768.0f);
            SDL_PushEvent(&e);
            return true;
        }
        case 1: {
            if (mWaits++ < 5) return false;
            mSeen->pointerX = QVR::Core::MousePosition::Instance().GetX();
            mSeen->pointerY = QVR::Core::MousePosition::Instance().GetY();
            TDxDisplayHandler* display = TDxDisplayHandler::GetInstance();
            if (auto* gl = dynamic_cast<TGLDisplayDevice*>(display ? display->GetDevice() : nullptr)) {
                gl->ReadWindow(mArea.left / 2, mSeen->windowHeight / 2, 1, 1, &mSeen->band, 1);
                gl->ReadWindow(mArea.left + 10, mSeen->windowHeight / 2, 1, 1, &mSeen->inside, 1);
            }
            for (int i = 0; i < 2; ++i) PushAltEnter();
            mWaits = 0;
            return true;
        }
        case 2: {
            if (mWaits++ < 20) return false;
            mSeen->refusals = 0;
            for (TModalWindow* modal : mPlatform->GetWindowManager()->GetModalStack())
                mSeen->refusals += modal->Name() == TString("togglewindowedfailed");
            if (mSeen->refusals > 0) Press(top, "btnOk");
            return true;
        }
        case 3:
            if (screen != request) return false;
            AnswerName(top, "Annemarie");
            return true;
        case 4:
            if (screen != "scripts/windows/wndmainmenu.lua") return false;
            Press(top, "btnQuit");
            return true;
        case 5:
            if (screen != "scripts/windows/wndquit.lua") return false;
            Press(top, "btnYes");
            return true;
        default:
            return false;
        }
    }

private:
    void PushAltEnter() {
        for (Uint32 type : {Uint32(SDL_KEYDOWN), Uint32(SDL_KEYUP)}) {
            SDL_Event e{};
            e.type = type;
            e.key.windowID = SDL_GetWindowID(mPlatform->data->window.GetWindow());
            e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.key.keysym.sym = SDLK_RETURN;
            e.key.keysym.scancode = SDL_SCANCODE_RETURN;
            e.key.keysym.mod = KMOD_LALT;
            SDL_PushEvent(&e);
        }
    }

    FullScreenSeen* mSeen;
    TRect mArea;
    int mWaits = 0;
};

FullScreenSeen* gFullScreenSeen = nullptr;

FullScreenSeen RunFullScreen(TRect monitor, const char* extra) {
    vfstest::TempFolder home;
    FakeDesktop desktop(monitor);
    FullScreenSeen seen;
    seen.monitor = monitor;
    gFullScreenSeen = &seen;
    EXPECT_EQ(RunGame(home, [](TPlatform* p) -> TTask* { return new FullScreenDriver(p, gFullScreenSeen); }, extra),
              0);
    EXPECT_FALSE(seen.timedOut) << "stopped at step " << seen.step;
    return seen;
}

// Full screen on a wide desktop: the whole picture keeps its 4:3 shape,
// centred between black bands and unsqueezed, and the pointer lands on what
// is drawn under it. The window can still go back to a window: no dialog.
TEST(GameMain, FullScreenOnAWideDesktopKeepsThePicturesShapeAndThePointerLandsWhereDrawn) {
    ASSERT_TRUE(KeepVideoLoaded());
    const FullScreenSeen seen = RunFullScreen(TRect(0, 0, 1600, 900), "options=fullscreen=1");
    EXPECT_TRUE(seen.fullScreen);
    EXPECT_EQ(seen.windowWidth, 1600);
    EXPECT_EQ(seen.windowHeight, 900);
    EXPECT_FLOAT_EQ(seen.aspectScale, 1.0f);
    EXPECT_EQ(seen.pointerX, 100);
    EXPECT_EQ(seen.pointerY, 100);
    EXPECT_EQ(seen.band & 0xFFFFFF, 0u) << "black beside the picture";
    EXPECT_NE(seen.inside & 0xFFFFFF, 0u) << "the picture just inside its edge";
    EXPECT_EQ(seen.refusals, 0);
}

// A desktop too small for the window: the game starts full screen, and
// Alt+Enter says that it stays so, once however often it is pressed.
TEST(GameMain, OnADesktopTooSmallForTheWindowAltEnterSaysTheGameStaysFullScreen) {
    ASSERT_TRUE(KeepVideoLoaded());
    const FullScreenSeen seen = RunFullScreen(TRect(0, 0, 1024, 768), "");
    EXPECT_TRUE(seen.fullScreen);
    EXPECT_EQ(seen.windowWidth, 1024);
    EXPECT_EQ(seen.pointerX, 100);
    EXPECT_EQ(seen.refusals, 1);
}

// What a run through the side screens saw.
struct PlayersSeen {
    bool askedName = false;
    std::string typed;                 // the name field after typing her name
    std::string welcome;               // the menu's name line
    bool fullScreenAtStart = true;
    std::vector<std::string> players;  // the player change's labels after adding Bo
    std::string current;               // the current player after choosing
    std::string greeting;              // the menu's line over her name then
    float soundAfterSlider = -1;
    float storedBeforeSave = -1;
    bool fullScreenAfterToggle = false;
    bool boxFollows = false;
    std::string bestName;              // high-score label 0
    size_t creditLines = 0;
    bool rollOversHidden = false;
    float soundAtStart = -1;
    float cashAtStart = -1;  // the game object's progress when the menu shows
    bool timedOut = false;
    int step = 0;
};

// The first player's name, typed with a letter beyond ASCII.
const char* const kZoe = "Zo\xC3\xAB";

// First start (full): types the name Zoe with its diaeresis, adds Bo through
// the player change and chooses Zoe again, sets the sound volume and full
// screen in the options, stores progress of hers, opens high scores, credits
// and instructions, and quits. Later start: reads what came back, looks at
// the player change and quits.
class PlayersDriver : public ScreenDriver {
public:
    PlayersDriver(TPlatform* platform, PlayersSeen* seen, bool full)
        : ScreenDriver(platform, &seen->step, &seen->timedOut), mSeen(seen), mFull(full) {}

protected:
    bool Step(const std::string& screen, TModalWindow* top) override {
        using QVR::Core::UserProfiles;
        const std::string menu = "scripts/windows/wndmainmenu.lua";
        const std::string request = "scripts/windows/dialogs/requestname.lua";
        const std::string change = "scripts/windows/wndchangeplayer.lua";
        if (!mFull) {
            if (step() == 0) {
                if (screen != menu) return false;
                mSeen->fullScreenAtStart = mPlatform->IsFullscreen();
                mSeen->current = UserProfiles::Instance().GetCurrentUser().CStr();
                mSeen->greeting = Greeting(top);
                mSeen->welcome = Welcome(top);
                mSeen->soundAtStart = GroupVolume("sfx_type");
                if (QVR::Core::BaseGame* game = QVR::Core::BaseGame::Instance())
                    mSeen->cashAtStart = game->GetUserData().cash;
                Press(top, "btnChangePlayer");
                return true;
            }
            if (step() == 1 && screen == change) {
                for (const std::string& name : {std::string("lbl") + kZoe, std::string("lblBo")})
                    mSeen->players.push_back(Label(top, name.c_str()));
                RunRelease(top, "btnOK");
                return true;
            }
            if (step() == 2 && screen == menu) {
                Press(top, "btnQuit");
                return true;
            }
            if (step() == 3 && screen == "scripts/windows/wndquit.lua") {
                Press(top, "btnYes");
                return true;
            }
            return false;
        }
        switch (step()) {
        case 0:
            if (screen != request) return false;
            // Her name goes into the platform's queue; it is read back once
            // the pump has taken it in.
            if (mWaits++ == 0) {
                mSeen->askedName = true;
                mSeen->fullScreenAtStart = mPlatform->IsFullscreen();
                PushKeys({"Z", "o", "\xC3\xAB"});
            }
            if (mWaits < 4) return false;
            mSeen->typed = Label(top, "entry");
            PressEnter();
            return true;
        case 1:
            if (screen != menu) return false;
            Press(top, "btnChangePlayer");
            return true;
        case 2:
            if (screen != change) return false;
            RunRelease(top, "btnNew");
            return true;
        case 3:
            if (screen != request) return false;
            AnswerName(top, "Bo");
            return true;
        case 4: {
            if (screen != change) return false;
            for (const std::string& name : {std::string("lbl") + kZoe, std::string("lblBo")})
                mSeen->players.push_back(Label(top, name.c_str()));
            TWindow* ann = top->FindChild(kZoe);
            if (ann && ann->IsKindOf(&TButton::kClass)) static_cast<TButton*>(ann)->SetToggleState(true);
            RunRelease(top, "btnOK");
            return true;
        }
        case 5:
            if (screen != menu) return false;
            mSeen->current = UserProfiles::Instance().GetCurrentUser().CStr();
            mSeen->greeting = Greeting(top);
            mSeen->welcome = Welcome(top);
            // The welcome follows the player on the menu's next tick.
            if (mSeen->welcome != mSeen->current) return false;
            Press(top, "btnOptions");
            return true;
        case 6: {
            if (screen != "scripts/windows/wndoptions.lua" || !BringToFront()) return false;
            if (auto* slider = static_cast<TSlider*>(top->FindChild("soundVolumeSlider"))) slider->SetValue(0.3f, false);
            mSeen->soundAfterSlider = GroupVolume("sfx_type");
            mSeen->storedBeforeSave = UserProfiles::Instance().GetSoundVolume();
            Press(top, "checkboxFullscreen");
            return true;
        }
        case 7: {
            if (screen != "scripts/windows/wndoptions.lua") return false;
            // A switch that another program's focus kept from happening is
            // tried again, as a player would.
            if (!mPlatform->IsFullscreen() && mRetries < 5) {
                if (BringToFront()) {
                    ++mRetries;
                    Press(top, "checkboxFullscreen");
                }
                return false;
            }
            mSeen->fullScreenAfterToggle = mPlatform->IsFullscreen();
            TWindow* box = top->FindChild("checkboxFullscreen");
            mSeen->boxFollows = box && box->IsKindOf(&TButton::kClass) &&
                                static_cast<TButton*>(box)->GetToggleState() == mPlatform->IsFullscreen();
            RunRelease(top, "btnClose");
            return true;
        }
        case 8:
            if (screen != menu) return false;
            // A score of the current player for the table, and progress of
            // hers stored as a level's end stores it; she has played, as her
            // first Play marks it.
            UserProfiles::Instance().MarkAsPlayed();
            UserProfiles::Instance().SubmitHighScore(123.0f);
            if (QVR::Core::BaseGame* game = QVR::Core::BaseGame::Instance()) {
                game->GetUserData().cash = 42.5f;
                UserProfiles::Instance().SaveUserData(game->GetUserData());
            }
            Press(top, "btnHighScores");
            return true;
        case 9:
            if (screen != "scripts/windows/wndhighscores.lua") return false;
            mSeen->bestName = Label(top, "txtPlayerName0");
            RunRelease(top, "btnClose");
            return true;
        case 10:
            if (screen != menu) return false;
            Press(top, "btnCredits");
            return true;
        case 11: {
            if (screen != "scripts/windows/wndcredits.lua") return false;
            TWindow* credits = top->FindChild("credits");
            if (credits && credits->IsKindOf(&QVR::Tovereld2::WndCredits::kClass))
                mSeen->creditLines = static_cast<QVR::Tovereld2::WndCredits*>(credits)->GetCreditLines().size();
            RunRelease(top, "btnClose");
            return true;
        }
        case 12:
            if (screen != menu) return false;
            Press(top, "btnInstructions");
            return true;
        case 13: {
            if (screen != "scripts/windows/wndinstructions.lua") return false;
            TWindow* rollOvers = top->FindChild("CustomerRollOvers");
            TWindow* happy = top->FindChild("moodHappy");
            mSeen->rollOversHidden = rollOvers && happy && !(happy->GetFlags() & TWindow::kVisible);
            RunRelease(top, "btnClose");
            return true;
        }
        case 14:
            if (screen != menu) return false;
            Press(top, "btnQuit");
            return true;
        case 15:
            if (screen != "scripts/windows/wndquit.lua") return false;
            Press(top, "btnYes");
            return true;
        default:
            return false;
        }
    }

private:
    static std::string Welcome(TWindow* menu) {
        auto* name = QVR::Core::QvrText::Cast(menu->FindChild("txtPlayerName"));
        return name ? name->GetFullText().CStr() : "<txtPlayerName missing>";
    }

    PlayersSeen* mSeen;
    bool mFull;
    int mRetries = 0;
    int mWaits = 0;
};

PlayersSeen* gPlayersSeen = nullptr;
bool gFullRun = true;

TEST(GameMain, PlayersVolumesAndWindowModeSurviveARestartAndTheSideScreensOpen) {
    vfstest::TempFolder home;
    ASSERT_TRUE(KeepVideoLoaded());
    auto makeDriver = [](TPlatform* platform) -> TTask* { return new PlayersDriver(platform, gPlayersSeen, gFullRun); };

    // First start: no players yet, so the script's windowed mode applies.
    PlayersSeen first;
    gPlayersSeen = &first;
    gFullRun = true;
    ASSERT_EQ(RunGame(home, makeDriver), 0);
    EXPECT_FALSE(first.timedOut) << "stopped at step " << first.step;
    EXPECT_TRUE(first.askedName);
    EXPECT_FALSE(first.fullScreenAtStart);
    EXPECT_EQ(first.typed, kZoe) << "the accented letter came through the platform";
    EXPECT_EQ(first.players, (std::vector<std::string>{kZoe, "Bo"}));
    EXPECT_EQ(first.current, kZoe);
    EXPECT_EQ(first.welcome, kZoe);
    EXPECT_EQ(first.greeting, "Welcome to your spa,") << "Zoe has not played yet";
    EXPECT_FLOAT_EQ(first.soundAfterSlider, 0.3f) << "the slider is heard at once";
    EXPECT_NE(first.storedBeforeSave, 0.3f) << "and stored only on leaving";
    EXPECT_TRUE(first.fullScreenAfterToggle);
    EXPECT_TRUE(first.boxFollows);
    EXPECT_EQ(first.bestName, kZoe);
    EXPECT_GE(first.creditLines, 3u);
    EXPECT_TRUE(first.rollOversHidden);

    // Second start: no name request, Zoe is current and shown as typed, her
    // volume and her progress are back and the saved full-screen choice wins
    // over the script's windowed one.
    PlayersSeen second;
    gPlayersSeen = &second;
    gFullRun = false;
    ASSERT_EQ(RunGame(home, makeDriver), 0);
    EXPECT_FALSE(second.timedOut) << "stopped at step " << second.step;
    EXPECT_TRUE(second.fullScreenAtStart);
    EXPECT_EQ(second.current, kZoe);
    EXPECT_EQ(second.welcome, kZoe);
    EXPECT_EQ(second.players, (std::vector<std::string>{kZoe, "Bo"}));
    EXPECT_EQ(second.greeting, "Welcome back,") << "Zoe has played";
    EXPECT_NEAR(second.soundAtStart, 0.3f, 0.001f);
    EXPECT_FLOAT_EQ(second.cashAtStart, 42.5f) << "the current player's progress is loaded at start";
}

// What the runs around a damaged save saw.
struct NoticeSeen {
    std::string heading, message;
    bool textsInTheirBoxes = false;
    bool boxesOnThePanel = false;
    std::string current;
    float cash = -1;
    bool noticeFirst = false;  // the first settled screen was the notice
    bool timedOut = false;
    int step = 0;
};

// The laid-out lines of a text window lie inside its box.
bool TextInItsBox(TWindow* w) {
    if (!w || !w->IsKindOf(&TText::kClass)) return false;
    auto* text = static_cast<TText*>(w);
    TTextGraphic* graphic = text->GetTextGraphic();
    if (!graphic || graphic->GetLineCount() == 0) return false;
    TRect lines;
    graphic->GetLineBounds(lines, text->GetLineScale());
    return lines.left >= 0 && lines.top >= 0 && lines.right <= w->Width() && lines.bottom <= w->Height();
}

// First run: names Ann, stores her progress twice as levels do (cash 10, then
// 20) and quits. Second run, on the damaged file: the notice comes first, its
// texts are read and OK pressed; the menu shows Ann with the save before.
// Third run: straight to the menu.
class NoticeDriver : public ScreenDriver {
public:
    NoticeDriver(TPlatform* platform, NoticeSeen* seen, int run)
        : ScreenDriver(platform, &seen->step, &seen->timedOut), mSeen(seen), mRun(run) {}

protected:
    bool Step(const std::string& screen, TModalWindow* top) override {
        using QVR::Core::UserProfiles;
        const std::string menu = "scripts/windows/wndmainmenu.lua";
        const std::string notice = QVR::Tovereld2::WndMainMenu::kProgressNoticeDialog;
        QVR::Core::BaseGame* game = QVR::Core::BaseGame::Instance();
        if (step() == 0 && mRun > 0) mSeen->noticeFirst = screen == notice;
        if (mRun == 0 && step() == 0) {
            if (screen != "scripts/windows/dialogs/requestname.lua") return false;
            AnswerName(top, "Ann");
            return true;
        }
        if (mRun == 1 && step() == 0) {
            if (screen != notice) return false;
            mSeen->heading = Label(top, "heading");
            mSeen->message = Label(top, "message");
            mSeen->textsInTheirBoxes = TextInItsBox(top->FindChild("heading")) && TextInItsBox(top->FindChild("message"));
            TWindow* panel = top->FindChild("progressnotice");
            mSeen->boxesOnThePanel = panel != nullptr;
            for (const char* name : {"heading", "message", "btnOk"}) {
                TWindow* w = top->FindChild(name);
                mSeen->boxesOnThePanel = mSeen->boxesOnThePanel && w && w->GetParent() == panel && w->Left() >= 0 &&
                                         w->Top() >= 0 && w->GetRect().right <= panel->Width() &&
                                         w->GetRect().bottom <= panel->Height();
            }
            Press(top, "btnOk");
            return true;
        }
        if (step() == (mRun == 2 ? 0 : 1)) {
            if (screen != menu || !game) return false;
            mSeen->current = UserProfiles::Instance().GetCurrentUser().CStr();
            mSeen->cash = game->GetUserData().cash;
            if (mRun == 0) {
                for (float cash : {10.0f, 20.0f}) {
                    game->GetUserData().cash = cash;
                    UserProfiles::Instance().SaveUserData(game->GetUserData());
                }
            }
            Press(top, "btnQuit");
            return true;
        }
        if (screen != "scripts/windows/wndquit.lua") return false;
        Press(top, "btnYes");
        return true;
    }

private:
    NoticeSeen* mSeen;
    int mRun;
};

NoticeSeen* gNoticeSeen = nullptr;
int gNoticeRun = 0;

// A first start in `home` that names its player and saves, as the damaged-save
// cases begin.
bool FirstRunSaves(const vfstest::TempFolder& home) {
    NoticeSeen first;
    gNoticeSeen = &first;
    gNoticeRun = 0;
    const int status =
        RunGame(home, [](TPlatform* platform) -> TTask* { return new NoticeDriver(platform, gNoticeSeen, 0); });
    gNoticeSeen = nullptr;
    return status == 0;
}

// A damaged save file: the player keeps the progress of the save before it,
// and is told so once, over the main menu.
TEST(GameMain, ADamagedSaveBringsBackTheSaveBeforeAndIsToldOnce) {
    vfstest::TempFolder home;
    ASSERT_TRUE(KeepVideoLoaded());
    auto makeDriver = [](TPlatform* platform) -> TTask* { return new NoticeDriver(platform, gNoticeSeen, gNoticeRun); };
    NoticeSeen runs[3];
    const std::string prefs = home / "qvr/tovereld2/prefs.dat";
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        gNoticeSeen = &runs[run];
        gNoticeRun = run;
        ASSERT_EQ(RunGame(home, makeDriver), 0);
        EXPECT_FALSE(runs[run].timedOut) << "stopped at step " << runs[run].step;
        if (run == 0) {
            // Cut as a crash or a full disk may leave it.
            const std::string whole = vfstest::ReadFile(prefs);
            home.Write("qvr/tovereld2/prefs.dat", whole.substr(0, whole.size() / 2));
        }
    }
    EXPECT_TRUE(runs[1].noticeFirst);
    EXPECT_EQ(runs[1].heading, "Your saved game was damaged");
    EXPECT_EQ(runs[1].message, "The game went back to the save made just before it. What you did last may have to be "
                               "played again.");
    EXPECT_TRUE(runs[1].textsInTheirBoxes);
    EXPECT_TRUE(runs[1].boxesOnThePanel);
    EXPECT_EQ(runs[1].current, "Ann");
    EXPECT_FLOAT_EQ(runs[1].cash, 10.0f) << "the save before the last";
    EXPECT_FALSE(runs[2].noticeFirst) << "told once";
    EXPECT_FLOAT_EQ(runs[2].cash, 10.0f);
    EXPECT_NE(vfstest::ReadFile(prefs + ".bad"), "") << "the damaged file is kept";
    const std::string previousLog = vfstest::ReadFile(home / "qvr/tovereld2/logfile.previous.txt");
    EXPECT_NE(previousLog.find("the previous save was restored from user:prefs.dat.bak"), std::string::npos)
        << "the run before keeps its log\n" << previousLog;
}

// What a start saw whose saves fail.
struct FailedSaveSeen {
    std::vector<std::string> screens;  // the settled top screens, in order
    std::string failure;               // the failed save's message
    bool savedAtMenu = true;
    bool timedOut = false;
    int step = 0;
};

// OK on each notice that settles on top; on the menu, progress stored (which
// fails too, and is not told again) and the quit.
class FailedSaveDriver : public ScreenDriver {
public:
    FailedSaveDriver(TPlatform* platform, FailedSaveSeen* seen)
        : ScreenDriver(platform, &seen->step, &seen->timedOut), mSeen(seen) {}

protected:
    bool Step(const std::string& screen, TModalWindow* top) override {
        if (mSeen->screens.empty() || mSeen->screens.back() != screen) mSeen->screens.push_back(screen);
        if (screen == "scripts/windows/dialogs/requestname.lua") {
            AnswerName(top, "Ann");
            return true;
        }
        if (screen == "savefailed") mSeen->failure = Label(top, "message");
        if (screen == "savefailed" || screen == QVR::Tovereld2::WndMainMenu::kProgressNoticeDialog) {
            Press(top, "btnOk");
            return true;
        }
        if (screen == "scripts/windows/wndquit.lua") {
            Press(top, "btnYes");
            return true;
        }
        QVR::Core::BaseGame* game = QVR::Core::BaseGame::Instance();
        if (screen != "scripts/windows/wndmainmenu.lua" || !game) return false;
        if (!mStored) {
            mStored = true;
            mSeen->savedAtMenu = QVR::Core::UserProfiles::Instance().SaveUserData(game->GetUserData());
            return true;
        }
        Press(top, "btnQuit");
        return true;
    }

private:
    FailedSaveSeen* mSeen;
    bool mStored = false;
};

FailedSaveSeen* gFailedSaveSeen = nullptr;

// A full disk at a start that finds the save damaged (a folder in its
// place): the save before comes back and is told, and then the failed save
// of the damaged entry, over the menu; the entry stays in its place and the
// backup as it was. Once there is room the next start saves.
TEST(GameMain, ASaveThatFailsAtADamagedStartIsTold) {
    namespace fs = std::filesystem;
    vfstest::TempFolder home;
    ASSERT_TRUE(KeepVideoLoaded());
    ASSERT_TRUE(FirstRunSaves(home));
    const std::string prefs = home / "qvr/tovereld2/prefs.dat";
    const std::string backup = vfstest::ReadFile(prefs + ".bak");
    ASSERT_TRUE(fs::remove(prefs));
    ASSERT_TRUE(fs::create_directory(prefs));
    auto makeDriver = [](TPlatform* platform) -> TTask* { return new FailedSaveDriver(platform, gFailedSaveSeen); };

    FailedSaveSeen full;
    gFailedSaveSeen = &full;
    {
        writefaults::WritesFail noRoom(ENOSPC);
        ASSERT_EQ(RunGame(home, makeDriver), 0);
    }
    EXPECT_FALSE(full.timedOut) << "stopped at step " << full.step;
    const std::string notice = QVR::Tovereld2::WndMainMenu::kProgressNoticeDialog;
    const auto seen = [](const FailedSaveSeen& run, const std::string& screen) {
        return std::count(run.screens.begin(), run.screens.end(), screen);
    };
    EXPECT_EQ(seen(full, notice), 1);
    EXPECT_EQ(seen(full, "savefailed"), 1) << "told once, though the menu's save failed too";
    const auto at = [&](const std::string& screen) {
        return std::find(full.screens.begin(), full.screens.end(), screen) - full.screens.begin();
    };
    EXPECT_LT(at(notice), at("savefailed")) << "what became of the damaged save is told first";
    EXPECT_EQ(full.failure,
              "Your progress cannot be saved: the disk is full. You can go on playing; the game tries again at every "
              "save.");
    EXPECT_FALSE(full.savedAtMenu);
    EXPECT_TRUE(fs::is_directory(fs::symlink_status(prefs))) << "the entry left its place for no file";
    EXPECT_EQ(vfstest::ReadFile(prefs + ".bak"), backup);

    FailedSaveSeen roomy;
    gFailedSaveSeen = &roomy;
    ASSERT_EQ(RunGame(home, makeDriver), 0);
    EXPECT_EQ(seen(roomy, notice), 1);
    EXPECT_EQ(seen(roomy, "savefailed"), 0);
    EXPECT_TRUE(roomy.savedAtMenu);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(prefs)));
    EXPECT_TRUE(fs::is_directory(fs::symlink_status(prefs + ".bad")));
}

// A damaged save with every kept-copy name taken, and the last a folder
// that holds something: the damaged file is kept under the next name after
// it, and the game saves as ever. No "Saving failed", at start or later.
TEST(GameMain, KeptCopiesOfDamagedSavesNeverStopASave) {
    namespace fs = std::filesystem;
    vfstest::TempFolder home;
    ASSERT_TRUE(KeepVideoLoaded());
    ASSERT_TRUE(FirstRunSaves(home));
    const std::string prefs = home / "qvr/tovereld2/prefs.dat";
    const std::string whole = vfstest::ReadFile(prefs);
    const std::string cut = whole.substr(0, whole.size() / 2);
    home.Write("qvr/tovereld2/prefs.dat", cut);
    for (int n = 1; n < TPrefs::kMaxKeptCopies; ++n)
        home.Write("qvr/tovereld2/" + std::string(fs::path(KeptCopyName(prefs.c_str(), n).CStr()).filename()),
                   "kept " + std::to_string(n));
    const std::string last = KeptCopyName(prefs.c_str(), TPrefs::kMaxKeptCopies).CStr();
    home.Write("qvr/tovereld2/" + std::string(fs::path(last).filename()) + "/inside", "held");

    FailedSaveSeen run;
    gFailedSaveSeen = &run;
    ASSERT_EQ(RunGame(home, [](TPlatform* platform) -> TTask* { return new FailedSaveDriver(platform, gFailedSaveSeen); }),
              0);
    EXPECT_FALSE(run.timedOut) << "stopped at step " << run.step;
    EXPECT_EQ(std::count(run.screens.begin(), run.screens.end(), "savefailed"), 0) << run.failure;
    EXPECT_TRUE(run.savedAtMenu);
    EXPECT_EQ(vfstest::ReadFile(KeptCopyName(prefs.c_str(), TPrefs::kMaxKeptCopies + 1).CStr()), cut);
    EXPECT_EQ(vfstest::ReadFile(last + "/inside"), "held");

    NoticeSeen after;
    gNoticeSeen = &after;
    gNoticeRun = 2;
    ASSERT_EQ(RunGame(home, [](TPlatform* platform) -> TTask* { return new NoticeDriver(platform, gNoticeSeen, 2); }),
              0);
    EXPECT_FALSE(after.timedOut) << "stopped at step " << after.step;
    EXPECT_FALSE(after.noticeFirst) << "the next start finds a sound save";
    EXPECT_EQ(after.current, "Ann");
}

// An "install.txt" longer than a path names no program folder: the start
// refuses it (and says so in the log) without reading it further, and the
// players of the program's own folder play on, their saves as readable as
// ever.
TEST(GameMain, AnInstallFileLongerThanAPathLeavesThePlayersAsTheyAre) {
    vfstest::TempFolder home, overlay;
    ASSERT_TRUE(KeepVideoLoaded());
    auto makeDriver = [](TPlatform* platform) -> TTask* { return new NoticeDriver(platform, gNoticeSeen, gNoticeRun); };
    NoticeSeen runs[3];
    const int kinds[3] = {0, 2, 2};
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        gNoticeSeen = &runs[run];
        gNoticeRun = kinds[run];
        // The second run with the long file among the assets.
        if (run == 1) {
            overlay.Write("install.txt", std::string(5000000, '/'));
            gOverlay = overlay.Path();
        }
        const int status = RunGame(home, makeDriver);
        gOverlay.clear();
        ASSERT_EQ(status, 0);
        EXPECT_FALSE(runs[run].timedOut) << "stopped at step " << runs[run].step;
        EXPECT_EQ(runs[run].current, "Ann");
        EXPECT_FALSE(runs[run].noticeFirst);
    }
    const std::string log = vfstest::ReadFile(home / "qvr/tovereld2/logfile.previous.txt");
    EXPECT_NE(log.find("install.txt is longer than a path"), std::string::npos) << log;
}

// A start without its data folder saves nothing in the whole run: the box
// says so, and promises no later try.
TEST(GameMain, AStartWithoutItsDataFolderTellsThatNothingIsKept) {
    vfstest::TempFolder home;
    ASSERT_TRUE(KeepVideoLoaded());
    const std::string notAFolder = home / "file";
    std::ofstream(notAFolder) << "not a folder";
    FailedSaveSeen run;
    gFailedSaveSeen = &run;
    auto makeDriver = [](TPlatform* platform) -> TTask* { return new FailedSaveDriver(platform, gFailedSaveSeen); };
    ASSERT_EQ(RunGame(home, makeDriver, "", notAFolder), 0);
    EXPECT_FALSE(run.timedOut) << "stopped at step " << run.step;
    EXPECT_EQ(std::count(run.screens.begin(), run.screens.end(), "savefailed"), 1);
    EXPECT_EQ(run.failure,
              "Your progress cannot be saved in this run: the game's data folder cannot be reached. You can go on "
              "playing, but nothing is kept when the game ends.");
    EXPECT_FALSE(run.savedAtMenu);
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

// Started without its data the player is told that the data was not found
// and where it was looked for: a "-wd=" naming a folder that does not exist
// (the program's own folder is looked in then), a folder without data, an
// empty data folder.
TEST(GameMain, DataThatIsNotThereIsToldWithWhereItWasLookedFor) {
    namespace fs = std::filesystem;
    vfstest::TempFolder home, game;
    setenv("XDG_DATA_HOME", home.Path().c_str(), 1);
    setenv("XDG_CONFIG_HOME", home.Path().c_str(), 1);
    ASSERT_TRUE(KeepVideoLoaded());
    game.MakeFolder("empty/assets");
    game.MakeFolder("bare");
    const std::string root = fs::canonical(game.Path()).string();
    const std::string missing = root + "/nowhere";
    const std::string programAssets = (fs::read_symlink("/proc/self/exe").parent_path() / "assets").string();
    ASSERT_FALSE(fs::exists(programAssets));
    const std::string log = "The log " + (home / "qvr/tovereld2/logfile.txt") + " tells what went wrong.";
    const struct {
        std::string folder;
        std::string text;
    } cases[] = {
        {missing, "The game's data folder was not found: it was looked for at " + programAssets +
                      ".\nThe folder " + missing + " given with -wd= does not exist."},
        {root + "/bare", "The game's data folder was not found: it was looked for at " + root + "/bare/assets."},
        {root + "/empty",
         "The game's data was not found: the folder " + root + "/empty/assets holds no scripts/mainloop.lua."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        std::vector<std::string> boxes;
        DisplayHooks().messageBox = [&boxes](const char*, const char* text, unsigned) { boxes.push_back(text); };
        const int status = GameEntry(("-wd=" + c.folder + " --multiple").c_str());
        ResetDisplayHooks();
        EXPECT_EQ(status, 1);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0], c.text + "\n" + log);
    }
}

// The box's own process, for the stand-in below.
std::string gBoxPidFile;

// The window system's box for the tests below: it waits as SDL's X11 box
// does, in a child process, whose pid goes to gBoxPidFile, and waits again
// whenever a signal breaks the wait (the display may lack the fonts SDL's
// box needs).
bool StandInBox(SDL_Window*, const char*, const char*, unsigned) {
    const pid_t box = fork();
    if (box == 0) {
        for (;;) pause();
    }
    std::ofstream(gBoxPidFile) << box;
    int status = 0;
    while (waitpid(box, &status, 0) < 0 && errno == EINTR) {
    }
    return true;
}

// The child of a boxed game shares every connection of the test's process:
// once an earlier test in it opened video (and kept it, see KeepVideoLoaded),
// the child would draw over the parent's display connection and break both.
// CTest gives each of these tests a process of its own.
const char* const kVideoIsUp = "video is up in this process: a boxed game needs a process of its own";

// A game in a child process of its own, with the stand-in box.
class BoxedGame {
public:
    // Starts run() in the child, which ends with its result as exit status.
    template <class Run>
    BoxedGame(const vfstest::TempFolder& home, Run run) : mLog(home / "qvr/tovereld2/logfile.txt") {
        gBoxPidFile = home / "box.pid";
        mPid = fork();
        if (mPid == 0) {
            setenv("XDG_DATA_HOME", home.Path().c_str(), 1);
            setenv("XDG_CONFIG_HOME", home.Path().c_str(), 1);
            DisplayHooks().systemBox = StandInBox;
            _exit(run());
        }
    }
    ~BoxedGame() {
        if (!mEnded && mPid > 0) {
            kill(mPid, SIGKILL);
            waitpid(mPid, nullptr, 0);
        }
        if (!mBox.empty() && !BoxEnded()) kill(std::stoi(mBox), SIGKILL);
    }
    BoxedGame(const BoxedGame&) = delete;
    BoxedGame& operator=(const BoxedGame&) = delete;

    pid_t Pid() const { return mPid; }
    std::string Log() const { return vfstest::ReadFile(mLog); }
    const std::string& Box() const { return mBox; }

    // Waits for the box to come up; false when it did not (the game ended,
    // or the deadline passed). A loaded machine starts the game slowly.
    bool WaitForBox() {
        testwait::Until([this] {
            mBox = vfstest::ReadFile(gBoxPidFile);
            return !mBox.empty() || Ended();
        });
        return !mBox.empty();
    }
    // Waits for the game to end; false at the deadline. A sanitizer build's
    // exit alone can take seconds.
    bool WaitForEnd() {
        return testwait::Until([this] { return Ended(); });
    }
    int Status() const { return mStatus; }
    // The box's process is gone, or a zombie for whoever adopted it.
    bool BoxEnded() const {
        const std::string stat = vfstest::ReadFile("/proc/" + mBox + "/stat");
        const size_t state = stat.rfind(')');
        return stat.empty() || (state != std::string::npos && stat.compare(state, 3, ") Z") == 0);
    }
    // Whether the game ignores the signal now.
    bool Ignores(int signal) const {
        const std::string status = vfstest::ReadFile("/proc/" + std::to_string(mPid) + "/status");
        const size_t at = status.find("SigIgn:");
        if (at == std::string::npos) return false;
        return (std::stoull(status.substr(at + 7), nullptr, 16) >> (signal - 1)) & 1;
    }

private:
    bool Ended() {
        if (!mEnded) mEnded = waitpid(mPid, &mStatus, WNOHANG) == mPid;
        return mEnded;
    }

    std::string mLog;
    pid_t mPid = -1;
    bool mEnded = false;
    int mStatus = 0;
    std::string mBox;
};

std::string DescribeEnd(int status) {
    if (WIFSIGNALED(status)) return std::string("ended by ") + strsignal(WTERMSIG(status));
    return WIFEXITED(status) ? "exited with " + std::to_string(WEXITSTATUS(status)) : "other end";
}

// While that box waits for its button, SIGTERM and SIGINT end the process
// and the box with it, as they end any program. In a process of its own,
// over the game's window.
TEST(GameMain, TheBoxOfAStartWithoutDataEndsWithTheProcessOnSigtermOrSigint) {
    if (SDL_WasInit(SDL_INIT_VIDEO)) GTEST_SKIP() << kVideoIsUp;
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(strsignal(signal));
        vfstest::TempFolder home;
        BoxedGame game(home, [] { return GameEntry("-wd=/no/such/folder/anywhere --multiple") == 1 ? 3 : 4; });
        EXPECT_TRUE(game.WaitForBox()) << "no box\n" << game.Log();
        EXPECT_NE(game.Log().find("Error: The game's data folder was not found"), std::string::npos);
        kill(game.Pid(), signal);
        if (!game.WaitForEnd()) {
            ADD_FAILURE() << "the box outlived the signal";
            continue;
        }
        EXPECT_TRUE(WIFSIGNALED(game.Status()) && WTERMSIG(game.Status()) == signal) << DescribeEnd(game.Status());
        if (game.Box().empty()) continue;
        EXPECT_TRUE(testwait::Until([&game] { return game.BoxEnded(); })) << "the box outlived the game";
    }
}

// A start in the background leaves SIGINT ignored (or a caller SIGTERM): the
// box of a start without data leaves it so, and the box waits on for its
// button.
TEST(GameMain, TheBoxOfAStartWithoutDataLeavesASignalTheGameIgnoresIgnored) {
    if (SDL_WasInit(SDL_INIT_VIDEO)) GTEST_SKIP() << kVideoIsUp;
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(strsignal(signal));
        vfstest::TempFolder home;
        BoxedGame game(home, [signal] {
            std::signal(signal, SIG_IGN);
            return GameEntry("-wd=/no/such/folder/anywhere --multiple") == 1 ? 3 : 4;
        });
        ASSERT_TRUE(game.WaitForBox()) << "no box: " << DescribeEnd(game.Status()) << "\n" << game.Log();
        EXPECT_TRUE(game.Ignores(signal)) << "the box took the ignored signal";
        kill(game.Pid(), signal);
        // Its button, pressed: the box's process ends.
        kill(std::stoi(game.Box()), SIGKILL);
        ASSERT_TRUE(game.WaitForEnd()) << "the game outlived its box";
        EXPECT_TRUE(WIFEXITED(game.Status()) && WEXITSTATUS(game.Status()) == 3)
            << DescribeEnd(game.Status()) << ": the start ends once its box is answered";
    }
}

// Answers a first start's name, then runs the display out of video memory
// on the main menu: the display set-up that follows tells the player in its
// "Reconfiguring" box, during play.
class ReconfigureDriver : public ScreenDriver {
public:
    ReconfigureDriver(TPlatform* platform, Seen* seen) : ScreenDriver(platform, &seen->step, &seen->timedOut) {}

protected:
    bool Step(const std::string& screen, TModalWindow* top) override {
        switch (step()) {
        case 0:
            if (screen != "scripts/windows/dialogs/requestname.lua") return false;
            AnswerName(top, "Ann");
            return true;
        case 1:
            if (screen != "scripts/windows/wndmainmenu.lua") return false;
            mPlatform->ReportOutOfVideoMemory();
            return true;
        default:
            return false;
        }
    }
};

// SIGTERM or SIGINT while a box waits during play closes the box, and the
// game quits through its own loop as on any such signal.
TEST(GameMain, ABoxDuringPlayClosesOnSigtermOrSigintAndTheGameQuitsThroughItsLoop) {
    if (SDL_WasInit(SDL_INIT_VIDEO)) GTEST_SKIP() << kVideoIsUp;
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(strsignal(signal));
        vfstest::TempFolder home;
        BoxedGame game(home, [&home] {
            Seen seen;
            gSeen = &seen;
            const int status =
                RunGame(home, [](TPlatform* platform) -> TTask* { return new ReconfigureDriver(platform, gSeen); });
            return status == 0 && !seen.timedOut && seen.step == 2 ? 5 : 6;
        });
        // The driver quits when a step waits past the deadline.
        ASSERT_TRUE(game.WaitForBox()) << "no box: " << DescribeEnd(game.Status()) << "\n" << game.Log();
        EXPECT_NE(game.Log().find("Reconfiguring: "), std::string::npos);
        kill(game.Pid(), signal);
        ASSERT_TRUE(game.WaitForEnd()) << "the game outlived the signal\n" << game.Log();
        EXPECT_TRUE(WIFEXITED(game.Status()) && WEXITSTATUS(game.Status()) == 5)
            << DescribeEnd(game.Status()) << ": the game's loop ends it, status 0";
        EXPECT_TRUE(game.BoxEnded()) << "the box outlived the signal";
        const std::string closed =
            std::string("Reconfiguring: the box was closed by ") + (signal == SIGINT ? "SIGINT" : "SIGTERM");
        EXPECT_NE(game.Log().find(closed), std::string::npos) << game.Log();
    }
}

// Without data there are no strings: the window behind the box is titled
// with the game's name, not the missing-label marker.
TEST(GameMain, TheWindowOfAStartWithoutDataHasTheGamesNameForTitle) {
    vfstest::TempFolder home;
    setenv("XDG_DATA_HOME", home.Path().c_str(), 1);
    setenv("XDG_CONFIG_HOME", home.Path().c_str(), 1);
    ASSERT_TRUE(KeepVideoLoaded());
    std::vector<std::string> titles;
    DisplayHooks().messageBox = [&titles](const char*, const char*, unsigned) {
        titles.push_back(TPlatform::GetInstance()->GetWindowTitle().CStr());
    };
    const int status = GameEntry("-wd=/no/such/folder/anywhere --multiple");
    ResetDisplayHooks();
    EXPECT_EQ(status, 1);
    EXPECT_EQ(titles, std::vector<std::string>{"tovereld2"});
}

// What a run through the framework widgets' screen saw.
// A sublevel's results for the demo statistics script.
class DemoLevel : public QVR::Tovereld2::LevelStatsSource {
public:
    const QVR::Core::BaseActivity* GetActivity() const override { return nullptr; }
    float GetMoneyScore() const override { return 180; }
    float GetTotalBills() const override { return 150; }
    float GetTotalTips() const override { return 30; }
    int GetCustomerCount() const override { return 8; }
    int GetFuriousCustomerCount() const override { return 1; }
    int GetMolesCaught() const override { return 2; }
    int GetMoleActions() const override { return 3; }
    float GetGreenTarget() const override { return 10; }
    TString GetRequiredGreenLevelText() const override { return "Leaf"; }
    TString GetAchievedGreenLevelText() const override { return "Tree"; }
    bool IsMoneyKept() const override { return true; }
};

struct FrameworkSeen {
    bool widgets = false;         // every kind of widget is there
    bool okHiddenAtFirst = false;
    bool particles = false;
    bool walking = false;
    int stateUnderPointer = -1;
    bool rollOverAnimates = false;
    size_t rollOverSounds = 0;
    bool okShownAfterTyping = false;
    size_t typingSounds = 0;
    int typed = 0;                // characters the typing text had shown
    bool statsHiddenAtFirst = false;
    std::string statsComparison;
    bool timedOut = false;
    int step = 0;
};

// Names the first player, opens the framework widgets' screen over the main
// menu, points at a button, types a name, waits for the typing text, and
// closes and quits.
class FrameworkDriver : public ScreenDriver {
public:
    FrameworkDriver(TPlatform* platform, FrameworkSeen* seen)
        : ScreenDriver(platform, &seen->step, &seen->timedOut), mSeen(seen) {}

protected:
    bool Step(const std::string& screen, TModalWindow* top) override {
        using namespace QVR::Core;
        const bool demo = screen == "scripts/windows/demo_framework.lua";
        switch (step()) {
        case 0:
            if (screen != "scripts/windows/dialogs/requestname.lua") return false;
            AnswerName(top, "Ann");
            return true;
        case 1:
            if (screen != "scripts/windows/wndmainmenu.lua") return false;
            return OpenFromMenu("scripts/windows/demo_framework.lua");
        case 2: {
            if (!demo) return false;
            QvrButton* tinted = QvrButton::Cast(top->FindChild("btnTinted"));
            QvrButton* sparkle = QvrButton::Cast(top->FindChild("btnSparkle"));
            QvrButton* ok = QvrButton::Cast(top->FindChild("btnNameOK"));
            QvrBitmap* walk = QvrBitmap::Cast(top->FindChild("bmpWalk"));
            TCustomTextEdit* entry = TCustomTextEdit::Cast(top->FindChild("entry"));
            mSeen->widgets = tinted && sparkle && ok && walk && entry && QvrText::Cast(top->FindChild("txtTyping"));
            if (!mSeen->widgets) return true;
            mSeen->okHiddenAtFirst = !(ok->GetFlags() & TWindow::kVisible);
            mSeen->particles = sparkle->GetParticleSystem() != nullptr;
            mSeen->walking = walk->GetSprite() && walk->GetSprite()->IsPlaying(0);

            // The pointer over the tinted button, through the event pump.
            const TRect r = tinted->GetScreenRect();
            TEvent move{};
            move.type = kEventMouseMove;
            move.x = (r.left + r.right) / 2;
            move.y = (r.top + r.bottom) / 2;
            mPlatform->GetWindowManager()->HandleEvent(move);
            mSeen->stateUnderPointer = tinted->GetVisualState();
            mSeen->rollOverAnimates =
                tinted->GetCurrentAnimator() && tinted->GetCurrentAnimator() == tinted->GetRollOverAnimator();
            mSeen->rollOverSounds = Instances("audio/sfx/sfx_typing_02.ogg", 1000);

            // A name typed into the field.
            for (const char* c : {"A", "n", "n"}) entry->OnTextInput(c);
            mSeen->okShownAfterTyping = (ok->GetFlags() & TWindow::kVisible) != 0;
            for (int n = 1; n <= 4; ++n)
                mSeen->typingSounds +=
                    Instances(("audio/sfx/sfx_typing_0" + std::to_string(n) + ".ogg").c_str(), 1000);
            return true;
        }
        case 3: {
            if (!demo) return false;
            QvrText* typing = QvrText::Cast(top->FindChild("txtTyping"));
            mSeen->typed = typing ? typing->GetRevealPosition() : -1;
            if (mSeen->typed < 10) return false;
            if (QvrButton* close = QvrButton::Cast(top->FindChild("btnClose"))) close->RunAction(QvrButton::kRelease);
            return true;
        }
        case 4:
            if (screen != "scripts/windows/wndmainmenu.lua") return false;
            return OpenFromMenu("scripts/windows/wndlevelstats.lua");
        case 5: {
            // The demo statistics script with a sublevel's results.
            if (screen != "scripts/windows/wndlevelstats.lua") return false;
            TWindow* found = top->FindChild("WndLevelStats");
            if (found && found->IsKindOf(&QVR::Tovereld2::WndLevelStats::kClass)) {
                auto* stats = static_cast<QVR::Tovereld2::WndLevelStats*>(found);
                TWindow* label = top->FindChild("lblTotal");
                mSeen->statsHiddenAtFirst = label && !(label->GetFlags() & TWindow::kVisible);
                DemoLevel level;
                stats->ShowResults(&level, 8, 100);
                if (QvrText* text = QvrText::Cast(top->FindChild("txtPreviousScoreComparison")))
                    mSeen->statsComparison = text->GetFullText().CStr();
            }
            mPlatform->GetWindowManager()->DoPopModal(top->GetName());
            return true;
        }
        case 6:
            if (screen != "scripts/windows/wndmainmenu.lua") return false;
            Press(top, "btnQuit");
            return true;
        case 7:
            if (screen != "scripts/windows/wndquit.lua") return false;
            Press(top, "btnYes");
            return true;
        default:
            return false;
        }
    }

private:
    // The demo screen as a command of the waiting screen flow, as a button's
    // command reaches it.
    bool OpenFromMenu(const char* script) {
        TWindowScript* gui = mPlatform->GetWindowManager()->GetWindowScript();
        if (!gui || !gui->IsWaitingForMessage()) return false;
        gui->DoLuaString((std::string("gOpenDemo = function() DoModal('") + script + "') end").c_str());
        lua_State* L = gui->GetState();
        lua_pushliteral(L, "gOpenDemo");
        lua_rawget(L, LUA_GLOBALSINDEX);
        return gui->DeferCall();
    }

    // Playing instances of a sound that something holds.
    static size_t Instances(const char* name, int group) {
        std::shared_ptr<TSound> sound = TSound::Get(name, true, group);
        return sound ? sound->GetData()->instances.size() : 0;
    }

    FrameworkSeen* mSeen;
};

FrameworkSeen* gFrameworkSeen = nullptr;

TEST(GameMain, TheFrameworkWidgetsAndStatisticsScreensOpenOverTheMainMenu) {
    vfstest::TempFolder home;
    ASSERT_TRUE(KeepVideoLoaded());
    FrameworkSeen seen;
    gFrameworkSeen = &seen;
    gWithDemoScreens = true;
    const int status =
        RunGame(home, [](TPlatform* platform) -> TTask* { return new FrameworkDriver(platform, gFrameworkSeen); });
    gWithDemoScreens = false;
    ASSERT_EQ(status, 0);
    EXPECT_FALSE(seen.timedOut) << "stopped at step " << seen.step;
    EXPECT_TRUE(seen.widgets);
    EXPECT_TRUE(seen.okHiddenAtFirst);
    EXPECT_TRUE(seen.particles);
    EXPECT_TRUE(seen.walking);
    EXPECT_EQ(seen.stateUnderPointer, QVR::Core::QvrButton::kOver) << "the button lights";
    EXPECT_TRUE(seen.rollOverAnimates);
    EXPECT_GE(seen.rollOverSounds, 1u);
    EXPECT_TRUE(seen.okShownAfterTyping);
    EXPECT_GE(seen.typingSounds, 1u);
    EXPECT_GE(seen.typed, 10) << "the text types";
    EXPECT_TRUE(seen.statsHiddenAtFirst) << "the statistics' labels wait for the script";
    EXPECT_EQ(seen.statsComparison, "<outline color='000000' size='0'>You beat your best!</outline>");
    EXPECT_EQ(seen.step, 8);
}

// The demo spa from the title: Play, the level with its HUD and staff, a
// customer let in, the cheat keys P, R and X, the closing windows, the
// customers still inside served, the results and the exit story; then the
// level has gone and the game is ended.
struct SpaSeen {
    int step = 0;
    bool timedOut = false;
    bool levelRan = false;
    bool hudShown = false;
    bool staff = false;
    std::vector<std::string> screens;
    int sublevelState = 0;
    float bestScore = -1;
    bool levelGone = false;
    std::string total;  // the results window's total, filled by the level
    // The day's money and expert amount, and the customers still inside,
    // as the results opened.
    float money = -1;
    float expert = -1;
    size_t customersAtResults = 0;
    // Customers the player seated after closing.
    int served = 0;
    std::string waitingAt;
};

class SpaDriver : public ScreenDriver {
public:
    SpaDriver(TPlatform* platform, SpaSeen* seen) : ScreenDriver(platform, &seen->step, &seen->timedOut), mSeen(seen) {}

protected:
    bool Step(const std::string& screen, TModalWindow* top) override {
        QVR::Core::BaseGame* game = QVR::Core::BaseGame::Instance();
        auto* level = game ? QVR::Core::GameCast<QVR::Tovereld2::BaseLevel>(game->GetCurrentActivity()) : nullptr;
        if (screen == "scripts/windows/dialogs/requestname.lua") {
            AnswerName(top, "Ann");
            return false;
        }
        if (step() == 0) {
            if (screen != "scripts/windows/wndmainmenu.lua" || !top->FindChild("btnPlay")) return false;
            Press(top, "btnPlay");
            return true;
        }
        if (!mLaunched) {
            // The selector welcomes the new player; then the demo spa's
            // second sublevel is launched the way its button would.
            if (screen == "scripts/windows/wndlevelselectorwelcome.lua") {
                Press(top, "btnOK");
                return true;
            }
            auto* selector = dynamic_cast<QVR::Core::WndLevelSelectorX*>(top->FindChild("WndLevelSelectorX"));
            if (!selector) return false;
            selector->LaunchActivity("demo_spa", 1, true, false);
            mLaunched = true;
            return true;
        }
        if (!mCheated && game && dynamic_cast<QVR::Tovereld2::UpgradeActivity*>(game->GetCurrentActivity())) {
            // The sublevel opens the upgrade shop first: its story, then its finish button.
            if (screen == "scripts/windows/wndstoryactivity.lua") {
                Press(top, "btnFinish");
                return false;
            }
            TWindow* root = mPlatform->GetWindowManager()->GetScreen();
            if (TWindow* shop = root->FindChild("WndUpgradeActivity", -1)) Press(shop, "btnFinish");
            return false;
        }
        if (!mCheated) {
            // Then the day's own story, over the level, before play.
            if (screen == "scripts/windows/wndstoryactivity.lua") {
                Press(top, "btnFinish");
                return false;
            }
            if (!level || !level->IsPlayStarted()) return false;
            // Someone is inside when the spa closes, however fast the
            // machine got here.
            if (!LetACustomerIn(*level)) return false;
            mSeen->levelRan = true;
            TWindow* root = mPlatform->GetWindowManager()->GetScreen();
            mSeen->hudShown = level->GetMoneyBar() && level->GetGreenBar() && root->FindChild("txtScore");
            mSeen->staff = level->GetRegistry().GetVeza() != nullptr;
            QVR::Core::CheatMode::Instance().SetAvailable(true);
            if (!QVR::Core::CheatMode::Instance().IsActive()) QVR::Core::CheatMode::Instance().Toggle();
            for (int key : {'P', 'P', 'P', 'R', 'X'}) level->OnKey(key, 0);
            mCheated = true;
            return true;
        }
        // Another program on the same display may take the focus, which
        // pauses the day: play on.
        if (screen == "scripts/windows/wndpause.lua") {
            Press(top, "btnResume");
            return false;
        }
        if (const char* button = EndOfDayButton(screen)) {
            mSeen->screens.push_back(screen.substr(screen.rfind('/') + 1));
            if (game && screen == "scripts/windows/wndlevelstats.lua") {
                mSeen->sublevelState = game->GetUserData().GetSublevelState(0, 1);
                mSeen->bestScore = game->GetUserData().bestScore[0][1];
                if (auto* total = QVR::Core::QvrText::Cast(top->FindChild("txtTotal")))
                    mSeen->total = total->GetFullText().CStr();
                if (level) {
                    mSeen->money = level->GetMoney();
                    mSeen->expert = level->GetScoreCounter().GetExpertScore();
                    mSeen->customersAtResults = level->GetRegistry().GetCustomers().size();
                    mSeen->served = mFloor.Drops();
                }
            }
            Press(top, button);
            return true;
        }
        // The closed day still serves whom it let in: nobody leaves for
        // want of patience, so the player takes each on to the end of her
        // visit once nothing stands over the floor. Each one gone is the
        // player's work moving on.
        if (level && screen == "scripts/windows/wndgame.lua" && level->GetSecondsLeft() <= 0) {
            const size_t inside = level->GetRegistry().GetCustomers().size();
            if (inside < mInside) MadeAMove();
            mInside = inside;
            if (!mHand.Continue()) mFloor.Act(*game, *level, ++mPasses);
            return false;
        }
        // The level has gone once its windows were read: the selector is
        // back (offering the dress-up screen for the garment just won).
        const bool selectorBack = screen == "scripts/windows/wndlevelselectorx.lua" ||
                                  screen == "scripts/windows/dialogs/playcustomization.lua";
        if (selectorBack && !level && !mSeen->screens.empty()) {
            mSeen->levelGone = true;
            TPlatform::PostQuit(0);
            return true;
        }
        mSeen->waitingAt = screen;
        return false;
    }

private:
    SpaSeen* mSeen;
    bool mLaunched = false;
    bool mCheated = false;
    headless::GameHand mHand{&QVR::Core::BaseGame::Instance};
    headless::FloorPlayer mFloor{mHand, headless::FloorPlayer::Style::kPrompt};
    int mPasses = 0;
    size_t mInside = 0;
};

SpaSeen* gSpaSeen = nullptr;

TEST(GameMain, TheDemoSpaPlaysFromTheMainMenuToASavedResult) {
    vfstest::TempFolder home;
    ASSERT_TRUE(KeepVideoLoaded());
    SpaSeen seen;
    gSpaSeen = &seen;
    ASSERT_EQ(RunGame(home, [](TPlatform* platform) -> TTask* { return new SpaDriver(platform, gSpaSeen); }), 0);
    EXPECT_FALSE(seen.timedOut) << "stopped at step " << seen.step << " on " << seen.waitingAt;
    EXPECT_TRUE(seen.levelRan);
    EXPECT_TRUE(seen.hudShown);
    EXPECT_TRUE(seen.staff);
    // The results wait for the last customer inside.
    EXPECT_GT(seen.served, 0) << "nobody was served after closing";
    EXPECT_EQ(seen.customersAtResults, 0u);
    // The cheats' 300 and what the customers served after closing paid (a
    // mole may have taken some), past the day's minimum, with the green
    // target met: passed with green, expert once the money reached the
    // expert amount. The results show the money in dollars and cents, as
    // the HUD does, and it is the best.
    EXPECT_EQ(seen.sublevelState, seen.money >= seen.expert ? 8 : 7) << seen.money << " of " << seen.expert;
    EXPECT_FLOAT_EQ(seen.bestScore, seen.money);
    char total[32];
    std::snprintf(total, sizeof total, "$%.2f", seen.money);
    EXPECT_EQ(seen.total, total);
    // The closing notice comes at once, the results once the spa is empty,
    // the story once they are read.
    const std::vector<std::string> expected = {"wndspatimeup.lua", "wndlevelstats.lua", "wndstoryactivity.lua"};
    EXPECT_EQ(seen.screens, expected);
    EXPECT_TRUE(seen.levelGone);
}

}  // namespace

namespace {

// What a run from the title to the level selector and a launch saw.
struct SelectorSeen {
    bool welcome = false;
    bool selector = false;
    bool launched = false;
    bool back = false;
    bool minigameLaunched = false;
    bool minigameBack = false;
    bool firstTimeBeforePlay = false;
    bool firstTimeAfterPlay = true;
    bool askedAfterSublevel = false;
    bool askedAfterMinigame = false;
    bool timedOut = false;
    int step = 0;
};

// Title (the first Play marks the new player as played), the level selector
// with its welcome, the current sublevel started from it through the loading
// screen, and back to the selector; there a close request asks (no), the
// balloon's own button starts the balloon, and back on the selector a close
// request asks again (yes).
class SelectorDriver : public ScreenDriver {
public:
    SelectorDriver(TPlatform* platform, SelectorSeen* seen)
        : ScreenDriver(platform, &seen->step, &seen->timedOut), mSeen(seen) {}

protected:
    bool Step(const std::string& screen, TModalWindow* top) override {
        QVR::Core::BaseGame* game = QVR::Core::BaseGame::Instance();
        auto* selector = dynamic_cast<QVR::Core::WndLevelSelectorX*>(top->FindChild("WndLevelSelectorX"));
        if (screen == "scripts/windows/dialogs/requestname.lua") {
            AnswerName(top, "Ann");
            return false;
        }
        switch (step()) {
        case 0:
            if (screen != "scripts/windows/wndmainmenu.lua" || !top->FindChild("btnPlay")) return false;
            mSeen->firstTimeBeforePlay = QVR::Core::UserProfiles::Instance().FirstTimePlayed();
            Press(top, "btnPlay");
            return true;
        case 1:
            if (screen != "scripts/windows/wndlevelselectorwelcome.lua") return false;
            mSeen->firstTimeAfterPlay = QVR::Core::UserProfiles::Instance().FirstTimePlayed();
            mSeen->welcome = true;
            Press(top, "btnOK");
            return true;
        case 2:
            if (!selector) return false;
            mSeen->selector = selector->GetCurrentButton() == top->FindChild("btn_0_0");
            selector->GetCurrentButton()->RunAction(QVR::Core::QvrButton::kRelease);
            return true;
        case 3:
            // The first sublevel opens with its entry story over the game.
            if (screen == "scripts/windows/wndstoryactivity.lua") {
                Press(top, "btnFinish");
                return false;
            }
            // Then its tutorial's welcome.
            if (top->FindChild("btnStartTutorial")) {
                Press(top, "btnStartTutorial");
                return false;
            }
            if (!top->FindChild("WndGameParent") || !game || !game->GetCurrentActivity()) return false;
            mSeen->launched = true;
            game->RequestReturnToLevelSelector();
            return true;
        case 4:
            if (!selector || !game || game->GetCurrentActivity()) return false;
            mSeen->back = true;
            PushClose();
            return true;
        case 5:
            if (screen != "scripts/windows/wndquit.lua") return false;
            mSeen->askedAfterSublevel = true;
            Press(top, "btnNo");
            return true;
        case 6: {
            if (!selector || !game) return false;
            // The button as the player clicks it, open as the first level's
            // pass opens it.
            const int balloon = game->GetActivityManager().GetMinigameIndex("BalloonMiniGame");
            game->GetUserData().SetMinigameUnlocked(balloon, 1);
            RunRelease(top, "BalloonMiniGame");
            return true;
        }
        case 7: {
            // Its first round opens with its page on how to play.
            if (screen == "scripts/windows/wndstoryactivity.lua") {
                Press(top, "btnFinish");
                return false;
            }
            // Play begins once the start message has closed itself.
            if (screen != "scripts/windows/wndgame.lua" || !game || !game->GetCurrentActivity()) return false;
            TString key;
            game->GetActivityManager().GetActivityInfo(game->GetCurrentActivity(), &key, nullptr, nullptr);
            mSeen->minigameLaunched = key == TString("BalloonMiniGame");
            // The balloon's clock waits for the first click; the game steps
            // from then on and hears the request.
            game->OnMouseDown(TPoint(512, 384));
            game->OnMouseUp(TPoint(512, 384));
            game->RequestReturnToLevelSelector();
            return true;
        }
        case 8:
            if (!selector || !game || game->GetCurrentActivity()) return false;
            mSeen->minigameBack = true;
            PushClose();
            return true;
        case 9:
            if (screen != "scripts/windows/wndquit.lua") return false;
            mSeen->askedAfterMinigame = true;
            Press(top, "btnYes");
            return true;
        default:
            return false;
        }
    }

private:
    SelectorSeen* mSeen;
};

SelectorSeen* gSelectorSeen = nullptr;

}  // namespace

TEST(GameMain, TheLevelSelectorOpensFromTheMainMenuAndASublevelStartsFromItAndComesBack) {
    vfstest::TempFolder home;
    ASSERT_TRUE(KeepVideoLoaded());
    SelectorSeen seen;
    gSelectorSeen = &seen;
    const int status =
        RunGame(home, [](TPlatform* platform) -> TTask* { return new SelectorDriver(platform, gSelectorSeen); });
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(seen.timedOut) << "stopped at step " << seen.step;
    EXPECT_TRUE(seen.firstTimeBeforePlay) << "a new player has not played yet";
    EXPECT_FALSE(seen.firstTimeAfterPlay) << "the first Play marks the player as played";
    EXPECT_TRUE(seen.welcome) << "a new player is welcomed";
    EXPECT_TRUE(seen.selector) << "the first sublevel is the current one";
    EXPECT_TRUE(seen.launched);
    EXPECT_TRUE(seen.back);
    EXPECT_TRUE(seen.askedAfterSublevel) << "closing the window asks on the selector after a sublevel";
    EXPECT_TRUE(seen.minigameLaunched) << "the balloon's button starts the balloon";
    EXPECT_TRUE(seen.minigameBack) << "a minigame comes back to the selector too";
    EXPECT_TRUE(seen.askedAfterMinigame) << "and closing asks there too; yes quits";
    EXPECT_EQ(seen.step, 10);
}

namespace {

// What the end of the game showed.
struct EndingSeen {
    bool ending = false;
    std::string title, text;
    bool back = false;
    bool timedOut = false;
    int step = 0;
};

// The last day of the last city, launched from the selector, a customer let
// in, and passed with the cheat keys, its results shown at once by the
// testers' key: once they are read the day ends, whoever is still inside,
// and the game goes on to its ending, whose Continue goes on to the level
// selector.
class EndingDriver : public ScreenDriver {
public:
    EndingDriver(TPlatform* platform, EndingSeen* seen) : ScreenDriver(platform, &seen->step, &seen->timedOut), mSeen(seen) {}

protected:
    bool Step(const std::string& screen, TModalWindow* top) override {
        QVR::Core::BaseGame* game = QVR::Core::BaseGame::Instance();
        auto* level = game ? QVR::Core::GameCast<QVR::Tovereld2::BaseLevel>(game->GetCurrentActivity()) : nullptr;
        auto* selector = dynamic_cast<QVR::Core::WndLevelSelectorX*>(top->FindChild("WndLevelSelectorX"));
        if (screen == "scripts/windows/dialogs/requestname.lua") {
            AnswerName(top, "Ann");
            return false;
        }
        if (screen == "scripts/windows/wndlevelselectorwelcome.lua") {
            Press(top, "btnOK");
            return false;
        }
        // Another program on the same display may take the focus, which
        // pauses the day: play on.
        if (screen == "scripts/windows/wndpause.lua") {
            Press(top, "btnResume");
            return false;
        }
        if (const char* button = EndOfDayButton(screen)) {
            Press(top, button);
            return false;
        }
        if (game && dynamic_cast<QVR::Tovereld2::UpgradeActivity*>(game->GetCurrentActivity())) {
            if (TWindow* shop = mPlatform->GetWindowManager()->GetScreen()->FindChild("WndUpgradeActivity", -1))
                Press(shop, "btnFinish");
            return false;
        }
        switch (step()) {
        case 0:
            if (screen != "scripts/windows/wndmainmenu.lua" || !top->FindChild("btnPlay")) return false;
            Press(top, "btnPlay");
            return true;
        case 1:
            if (!selector) return false;
            selector->LaunchActivity("demo_spa10", 4, true, false);
            return true;
        case 2:
            if (!level || !level->IsPlayStarted() || !LetACustomerIn(*level)) return false;
            QVR::Core::CheatMode::Instance().SetAvailable(true);
            if (!QVR::Core::CheatMode::Instance().IsActive()) QVR::Core::CheatMode::Instance().Toggle();
            // Past the day's minimum money and its green target.
            while (level->GetMoney() < level->GetScoreCounter().GetMinimumScore()) level->OnKey('P', 0);
            for (int key : {'R', 'R', 'R', 'R', 'O'}) level->OnKey(key, 0);
            return true;
        case 3:
            // The screen's modal keeps the name it was opened with.
            if (!top->FindChild("txtEndingTitle") || !top->FindChild("btnContinue")) return false;
            mSeen->ending = true;
            mSeen->title = Label(top, "txtEndingTitle");
            mSeen->text = Label(top, "txtEndingText");
            Press(top, "btnContinue");
            return true;
        case 4:
            if (!selector) return false;
            mSeen->back = true;
            TPlatform::PostQuit(0);
            return true;
        default:
            return false;
        }
    }

private:
    EndingSeen* mSeen;
};

EndingSeen* gEndingSeen = nullptr;

}  // namespace

TEST(GameMain, TheEndingShowsAndGoesOnToTheLevelSelector) {
    vfstest::TempFolder home;
    ASSERT_TRUE(KeepVideoLoaded());
    EndingSeen seen;
    gEndingSeen = &seen;
    const int status =
        RunGame(home, [](TPlatform* platform) -> TTask* { return new EndingDriver(platform, gEndingSeen); });
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(seen.timedOut) << "stopped at step " << seen.step;
    EXPECT_TRUE(seen.ending) << "the ending's screen opened";
    EXPECT_EQ(seen.title, "Every spa is open!");
    EXPECT_NE(seen.text.find("Vermont"), std::string::npos) << seen.text;
    EXPECT_TRUE(seen.back) << "Continue goes on to the level selector";
}

namespace {

// What a body wrap game over the running demo spa showed.
struct WrapSeen {
    bool opened = false;
    int options = 0;
    bool closed = false;
    bool timedOut = false;
    int step = 0;
};

// The demo spa's second sublevel; once it plays, its treatment table's game
// is handed to the level, opens its window over the level, takes a press on
// its background and closes.
class WrapDriver : public ScreenDriver {
public:
    WrapDriver(TPlatform* platform, WrapSeen* seen) : ScreenDriver(platform, &seen->step, &seen->timedOut), mSeen(seen) {}

protected:
    bool Step(const std::string& screen, TModalWindow* top) override {
        QVR::Core::BaseGame* game = QVR::Core::BaseGame::Instance();
        if (screen == "scripts/windows/dialogs/requestname.lua") {
            AnswerName(top, "Ann");
            return false;
        }
        if (screen == "scripts/windows/wndlevelselectorwelcome.lua") {
            Press(top, "btnOK");
            return false;
        }
        if (screen == "scripts/windows/wndstoryactivity.lua") {
            Press(top, "btnFinish");
            return false;
        }
        TWindow* root = mPlatform->GetWindowManager()->GetScreen();
        if (game && dynamic_cast<QVR::Tovereld2::UpgradeActivity*>(game->GetCurrentActivity())) {
            if (TWindow* shop = root->FindChild("WndUpgradeActivity", -1)) Press(shop, "btnFinish");
            return false;
        }
        auto* level = game ? QVR::Core::GameCast<QVR::Tovereld2::BaseLevel>(game->GetCurrentActivity()) : nullptr;
        QVR::Core::BaseActivity* overlay = game ? game->GetActivityManager().GetOverlayActivity() : nullptr;
        switch (step()) {
        case 0:
            if (screen != "scripts/windows/wndmainmenu.lua" || !top->FindChild("btnPlay")) return false;
            Press(top, "btnPlay");
            return true;
        case 1: {
            auto* selector = dynamic_cast<QVR::Core::WndLevelSelectorX*>(top->FindChild("WndLevelSelectorX"));
            if (!selector) return false;
            selector->LaunchActivity("demo_spa", 1, true, false);
            return true;
        }
        case 2: {
            if (!level || !level->IsPlayStarted()) return false;
            QVR::Tovereld2::Station* table = level->GetRegistry().FindStation(QVR::Tovereld2::Station::kTreatmentTable);
            if (!table) return false;
            mGame = QVR::Tovereld2::StationTreatmentTable::CreateMinigame(nullptr, table);
            level->SetStationMinigame(mGame);
            return true;
        }
        case 3: {
            auto* wrap = dynamic_cast<QVR::Tovereld2::BodyWrapMinigame*>(overlay);
            if (!wrap || wrap != mGame || !root->FindChild("WndStationMinigame", -1)) return false;
            mSeen->opened = true;
            mSeen->options = wrap->GetBar() ? static_cast<int>(wrap->GetBar()->GetOptions().size()) : 0;
            // The player has looked at the panel before pressing: its clock
            // moves on by the time in which a press does not answer it.
            TClock& clock = top->GetClock();
            clock.SetTime(clock.GetTime() + QVR::Tovereld2::StationMinigameActivity::kPressGuardTime);
            const TVec3 at = wrap->GetBackgroundPosition();
            game->OnMouseDown(TPoint(static_cast<int>(at.x), static_cast<int>(at.y)));
            return true;
        }
        case 4:
            if (overlay || root->FindChild("WndStationMinigame", -1)) return false;
            mSeen->closed = true;
            TPlatform::PostQuit(0);
            return true;
        default:
            return false;
        }
    }

private:
    WrapSeen* mSeen;
    QVR::Tovereld2::StationMinigameActivity* mGame = nullptr;
};

WrapSeen* gWrapSeen = nullptr;

}  // namespace

TEST(GameMain, TheBodyWrapGameOpensOverTheRunningDemoSpaAndClosesOnAPress) {
    vfstest::TempFolder home;
    ASSERT_TRUE(KeepVideoLoaded());
    WrapSeen seen;
    gWrapSeen = &seen;
    ASSERT_EQ(RunGame(home, [](TPlatform* platform) -> TTask* { return new WrapDriver(platform, gWrapSeen); }), 0);
    EXPECT_FALSE(seen.timedOut) << "stopped at step " << seen.step;
    EXPECT_TRUE(seen.opened);
    EXPECT_EQ(seen.options, 3) << "the spa's three jars";
    EXPECT_TRUE(seen.closed);
}
