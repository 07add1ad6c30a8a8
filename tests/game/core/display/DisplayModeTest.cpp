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

// The display shows the whole picture in its own shape either way (full
// screen puts bands beside it): every switch tells the current activity, and
// the layout the activities drew with stays as it was.
TEST_F(DisplayModeTest, EverySwitchTellsTheActivityAndLeavesTheLayoutAlone) {
    ScreenAspect& aspect = ScreenAspect::Instance();
    aspect.scale = aspect.savedScale = 0.75f;
    aspect.offset = aspect.savedOffset = 128;
    DisplayMode mode(backend);
    for (const bool full : {true, false, true}) mode.SetFullScreen(full);
    using Mode = FakeBackend::Mode;
    EXPECT_EQ(backend.modes, (std::vector<Mode>{{1024, 768, true}, {1024, 768, false}, {1024, 768, true}}));
    EXPECT_EQ(activity->displayChanges, 3);
    EXPECT_FLOAT_EQ(aspect.scale, 0.75f);
    EXPECT_EQ(aspect.offset, 128);
    EXPECT_FLOAT_EQ(aspect.savedScale, 0.75f);
    EXPECT_EQ(aspect.savedOffset, 128);
    // Without a game object nobody is told.
    game.reset();
    EXPECT_TRUE(mode.SetFullScreen(false));
    EXPECT_EQ(backend.modes.size(), 4u);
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
