#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/core/display/DisplayMode.h"
#include "game/core/display/ScreenAspect.h"
#include "support/GameTestSupport.h"
#include "support/ScriptTestSupport.h"

using namespace QVR::Core;
using gametest::GameScope;
using gametest::RecordingActivity;

namespace {

// A platform that records mode changes; windowed requests can be made to fail.
class FakeBackend : public DisplayMode::Backend {
public:
    TScript* script = nullptr;
    bool desktopKnown = true;
    int desktopWidth = 1920, desktopHeight = 1080;
    bool fullScreen = false;
    bool windowedFails = false;
    int savedChoice = -1;  // -1: no player profile
    struct Mode {
        int width, height;
        bool full;
        bool operator==(const Mode&) const = default;
    };
    std::vector<Mode> modes;
    std::vector<bool> cursor;

    TScript* GetScript() override { return script; }
    bool GetDesktopSize(int* w, int* h) override {
        *w = desktopWidth;
        *h = desktopHeight;
        return desktopKnown;
    }
    void InitDisplay(int w, int h, bool full) override {
        modes.push_back({w, h, full});
        fullScreen = full || (fullScreen && windowedFails);
    }
    bool IsFullScreen() override { return fullScreen; }
    void ShowCursor(bool visible) override { cursor.push_back(visible); }
    bool GetSavedFullScreen(bool* full) override {
        if (savedChoice < 0) return false;
        *full = savedChoice == 1;
        return true;
    }
};

class DisplayModeTest : public ScriptTest {
protected:
    DisplayModeTest() {
        ScreenAspect::Instance() = ScreenAspect();
        backend.script = script;
        activity = game->Push<RecordingActivity>();
    }
    FakeBackend backend;
    // The game object, told of every switch through its current activity.
    std::unique_ptr<GameScope> game = std::make_unique<GameScope>();
    RecordingActivity* activity = nullptr;
};

TEST_F(DisplayModeTest, ConfigurationTakesNumbersAndBooleansAndKeepsDefaultsOtherwise) {
    struct Case {
        const char* config;  // null: no file
        int width, height;
        bool full, cursor;
    };
    const Case cases[] = {
        {"width = 800 height = 600.9 fullscreen = false cursor = false", 800, 600, false, false},
        {"width = '800' height = true fullscreen = 1 cursor = nil", 1024, 768, false, true},
        {"fullscreen = true", 1024, 768, true, true},
        {"this is not lua", 1024, 768, false, true},
        {nullptr, 1024, 768, false, true},
        // A failing handler on the globals gives the defaults, not an ended program.
        {"width = 640 setmetatable(_G, {__index = function() error('no') end})", 640, 768, false, true},
    };
    for (const Case& c : cases) {
        // A fresh state each time, so no global is left over.
        TScript fresh;
        FakeBackend b;
        b.script = &fresh;
        if (c.config) PutFile("scripts/config.lua", c.config);
        else RegisterMemoryFile("scripts/config.lua", nullptr, 0);
        DisplayMode mode(b);
        mode.Init("scripts/config.lua");
        EXPECT_EQ(mode.GetWidth(), c.width) << (c.config ? c.config : "missing");
        EXPECT_EQ(mode.GetHeight(), c.height) << (c.config ? c.config : "missing");
        EXPECT_EQ(b.modes, (std::vector<FakeBackend::Mode>{{c.width, c.height, c.full}}))
            << (c.config ? c.config : "missing");
        EXPECT_EQ(b.cursor, std::vector<bool>{c.cursor}) << (c.config ? c.config : "missing");
        EXPECT_EQ(lua_gettop(fresh.GetState()), 0);
    }
}

TEST_F(DisplayModeTest, SavedPlayerChoiceWinsOverTheScript) {
    PutFile("scripts/config.lua", "fullscreen = true");
    struct Case {
        int saved;
        bool full;
    };
    for (const Case& c : {Case{-1, true}, Case{0, false}, Case{1, true}}) {
        TScript fresh;
        FakeBackend b;
        b.script = &fresh;
        b.savedChoice = c.saved;
        DisplayMode mode(b);
        mode.Init("scripts/config.lua");
        ASSERT_EQ(b.modes.size(), 1u);
        EXPECT_EQ(b.modes[0].full, c.full) << c.saved;
    }
}

// The display keeps the picture's shape on every desktop (bands beside it),
// so nothing is squeezed; the layout counts as changed only on desktops
// larger in both directions.
TEST_F(DisplayModeTest, FullScreenKeepsThePictureUnsqueezedOnEveryDesktop) {
    struct Case {
        bool known;
        int width, height;
        bool changed;
    };
    const Case cases[] = {
        {true, 1920, 1080, true},  {true, 1024, 768, false}, {true, 1280, 1024, true},
        {true, 1366, 768, false},  // not higher than 768
        {true, 1025, 769, true},   {false, 1920, 1080, false},
    };
    for (const Case& c : cases) {
        // A squeeze left by an earlier layout: a failed query keeps it.
        ScreenAspect::Instance() = ScreenAspect();
        ScreenAspect::Instance().Compute(1920, 1080);
        FakeBackend b;
        activity->displayChanges.clear();
        b.desktopKnown = c.known;
        b.desktopWidth = c.width;
        b.desktopHeight = c.height;
        DisplayMode mode(b);
        EXPECT_TRUE(mode.SetFullScreen(true));
        EXPECT_EQ(b.modes, (std::vector<FakeBackend::Mode>{{1024, 768, true}}));
        EXPECT_EQ(activity->displayChanges, std::vector<bool>{c.changed}) << c.width << "x" << c.height;
        EXPECT_FLOAT_EQ(ScreenAspect::Instance().scale, c.known ? 1.0f : 0.75f) << c.width << "x" << c.height;
        EXPECT_EQ(ScreenAspect::Instance().offset, c.known ? 0 : 128) << c.width << "x" << c.height;
    }
}

TEST_F(DisplayModeTest, BackToWindowedRelaysOutWithTheSqueezedPairStillSaved) {
    // A squeezed layout in force before.
    ScreenAspect::Instance().Compute(1920, 1080);
    DisplayMode mode(backend);
    mode.SetFullScreen(false);
    EXPECT_EQ(backend.modes.back(), (FakeBackend::Mode{1024, 768, false}));
    ASSERT_EQ(activity->aspectSeen.size(), 1u);
    const ScreenAspect& seen = activity->aspectSeen[0];
    EXPECT_FLOAT_EQ(seen.scale, 1.0f);
    EXPECT_EQ(seen.offset, 0);
    EXPECT_FLOAT_EQ(seen.savedScale, 0.75f);
    EXPECT_EQ(seen.savedOffset, 128);
    EXPECT_EQ(activity->displayChanges, (std::vector<bool>{true}));
    // Once the activity has laid itself out, that layout is the saved one.
    EXPECT_FLOAT_EQ(ScreenAspect::Instance().savedScale, 1.0f);
    EXPECT_EQ(ScreenAspect::Instance().savedOffset, 0);
}

TEST_F(DisplayModeTest, WithoutAGameObjectTheSavedPairIsLeftAsItWas) {
    game.reset();
    ScreenAspect::Instance().Compute(1920, 1080);
    DisplayMode mode(backend);
    mode.SetFullScreen(false);
    EXPECT_FLOAT_EQ(ScreenAspect::Instance().scale, 1.0f);
    EXPECT_FLOAT_EQ(ScreenAspect::Instance().savedScale, 0.75f);
    EXPECT_EQ(ScreenAspect::Instance().savedOffset, 128);
}

TEST_F(DisplayModeTest, FailedSwitchToWindowedShowsTheDialogAndStaysFullScreen) {
    PutFile(DisplayMode::kWindowedFailedDialog, "dialogShown = (dialogShown or 0) + 1");
    DisplayMode mode(backend);
    mode.SetFullScreen(true);
    backend.windowedFails = true;
    EXPECT_TRUE(mode.SetFullScreen(false));
    EXPECT_TRUE(backend.IsFullScreen());
    EXPECT_EQ(Number("dialogShown"), 1);
    // A successful switch shows nothing.
    backend.windowedFails = false;
    mode.SetFullScreen(false);
    EXPECT_EQ(Number("dialogShown"), 1);
    // A switch the platform refused by itself (Alt+Enter) is told the same.
    mode.TellWindowRefused();
    EXPECT_EQ(Number("dialogShown"), 2);
}

// A start on a desktop too small for the window is full screen without a
// word: the player asked for nothing, and the dialog would lie hidden under
// the first screen.
TEST_F(DisplayModeTest, AStartThatCannotHaveAWindowSaysNothing) {
    PutFile(DisplayMode::kWindowedFailedDialog, "dialogShown = (dialogShown or 0) + 1");
    PutFile("scripts/config.lua", "fullscreen = false");
    backend.fullScreen = true;
    backend.windowedFails = true;
    DisplayMode mode(backend);
    mode.Init("scripts/config.lua");
    EXPECT_EQ(backend.modes, (std::vector<FakeBackend::Mode>{{1024, 768, false}}));
    EXPECT_TRUE(backend.IsFullScreen());
    EXPECT_EQ(Number("dialogShown"), 0);
}

TEST_F(DisplayModeTest, ToggleKeepsOrSwitchesThePlatformsMode) {
    DisplayMode mode(backend);
    backend.fullScreen = true;
    EXPECT_TRUE(mode.ToggleFullScreen(true));
    EXPECT_TRUE(backend.modes.back().full);
    EXPECT_TRUE(mode.ToggleFullScreen(false));
    EXPECT_FALSE(backend.modes.back().full);
    EXPECT_TRUE(mode.ToggleFullScreen(false));
    EXPECT_TRUE(backend.modes.back().full);
}

TEST_F(DisplayModeTest, ScriptFunctionTogglesOrReappliesAndAnswersTrue) {
    DisplayMode mode(backend);
    backend.fullScreen = false;
    Run("r1 = ToggleFullScreen(true)");
    Run("r2 = ToggleFullScreen()");
    Run("r3 = ToggleFullScreen(false)");
    ASSERT_EQ(backend.modes.size(), 3u);
    EXPECT_FALSE(backend.modes[0].full);
    EXPECT_TRUE(backend.modes[1].full);
    EXPECT_FALSE(backend.modes[2].full);
    for (const char* r : {"r1", "r2", "r3"}) {
        lua_pushstring(L, r);
        lua_gettable(L, LUA_GLOBALSINDEX);
        EXPECT_EQ(lua_type(L, -1), LUA_TBOOLEAN) << r;
        EXPECT_TRUE(lua_toboolean(L, -1)) << r;
        lua_pop(L, 1);
    }
}

// The program's record outlives the script of one start-up; the next
// start-up's script gets the function too.
TEST_F(DisplayModeTest, EveryStartUpPublishesToItsOwnScript) {
    DisplayMode mode(backend);
    TScript next;
    backend.script = &next;
    mode.Init("scripts/config.lua");
    ASSERT_EQ(next.DoLuaString("ToggleFullScreen(false)"), 0);
    ASSERT_EQ(backend.modes.size(), 2u);
    EXPECT_TRUE(backend.modes[1].full);
}

TEST_F(DisplayModeTest, ScriptFunctionDiesWithItsRecord) {
    {
        DisplayMode mode(backend);
    }
    EXPECT_NE(script->DoLuaString("ToggleFullScreen(true)"), 0);
    EXPECT_TRUE(backend.modes.empty());
}

}  // namespace
