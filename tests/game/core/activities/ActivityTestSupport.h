#pragma once
// Activity tests: a window manager whose GUI script records the windows
// that scripts open, a stand-in activity class that logs its life, a fake
// clock widget, and the singletons the activities touch put back afterwards.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/core/activities/ActivityFactory.h"
#include "game/core/activities/BaseActivity.h"
#include "game/core/activities/ClockWidget.h"
#include "game/core/display/ScreenAspect.h"
#include "game/core/entities/DraggableEntity.h"
#include "game/core/object/BaseGame.h"
#include "game/core/profiles/UserProfiles.h"
#include "graphics/TSprite.h"
#include "gui/TWindowScript.h"
#include "script/TLuaObjectWrapper.h"
#include "support/WindowTestSupport.h"

namespace activitytest {

using Log = std::vector<std::string>;

// What TestActivity objects write; the factory's creators take no context.
inline Log*& ActivityLog() {
    static Log* log = nullptr;
    return log;
}
inline void Note(const std::string& line) {
    if (ActivityLog()) ActivityLog()->push_back(line);
}

// An activity that logs "<tag>:<what>" for its start, exit, level table
// (with the "tag" keys of both tables) and deletion.
class TestActivity : public QVR::Core::BaseActivity {
    QVR_GAME_CLASS(TestActivity, BaseActivity)

    explicit TestActivity(std::string tag = "t") : mTag(std::move(tag)) {}
    ~TestActivity() override { Note(mTag + ":deleted"); }

    bool Start() override {
        Note(mTag + ":start");
        return BaseActivity::Start();
    }
    void Exit() override {
        Note(mTag + ":exit");
        BaseActivity::Exit();
    }
    void ReadLevelTable(TLuaTable* table, TLuaTable* sub, int sublevel) override {
        Note(mTag + ":table " + (table ? table->GetString("tag").CStr() : "null") + " " +
             (sub ? sub->GetString("tag").CStr() : "null") + " " + std::to_string(sublevel));
        BaseActivity::ReadLevelTable(table, sub, sublevel);
    }
    void OnScoreChanged() override { ++scoreChanges; }
    void OnEntityRemoved(QVR::Core::Entity*) override { ++removals; }
    bool CheckEnd() override { return false; }
    QVR::Core::LeaveLoss GetLeaveLoss() const override { return QVR::Core::LeaveLoss::kRound; }

    int scoreChanges = 0;
    int removals = 0;

private:
    std::string mTag;
};

// A minigame's level script without its calls of the minigame base's HUD
// and score functions (the lines that begin with one), which need a
// started minigame.
inline std::string WithoutHudCalls(const std::string& script) {
    static const char* const kCalls[] = {"SetClock", "SetHudDock", "SetScoreTextPosition", "SetMenuButton",
                                         "SetScoreFactor", "SetDuration"};
    std::string out;
    for (size_t at = 0; at < script.size();) {
        const size_t end = std::min(script.find('\n', at), script.size());
        const std::string line = script.substr(at, end - at);
        bool hud = false;
        for (const char* call : kCalls) {
            const size_t n = std::char_traits<char>::length(call);
            hud = hud || (line.compare(0, n, call) == 0 && line.size() > n && (line[n] == '(' || line[n] == ' '));
        }
        if (!hud) out += line + "\n";
        at = end + 1;
    }
    return out;
}

// A clock widget that counts its starts and stops.
class FakeClock : public QVR::Core::ClockWidget {
public:
    explicit FakeClock(unsigned duration) : ClockWidget(TSprite::Create(0)), duration(duration) { Last() = this; }
    ~FakeClock() override {
        if (Last() == this) Last() = nullptr;
    }
    void Start() override { ++starts; }
    void Stop() override { ++stops; }

    static QVR::Core::ClockWidget* Create(const TString& face, const TString& hand, unsigned duration) {
        auto* clock = new FakeClock(duration);
        clock->face = face.CStr();
        clock->hand = hand.CStr();
        return clock;
    }
    // The clock made last, while it lives.
    static FakeClock*& Last() {
        static FakeClock* last = nullptr;
        return last;
    }

    unsigned duration;
    std::string face, hand;
    int starts = 0;
    int stops = 0;
};

// A window manager with a 1024 x 768 screen (the top modal window, whose
// clock activities take) and a GUI script in which DoModal and SwapToModal
// only note their file in gOpened.
class ActivityTest : public WindowTest {
protected:
    ActivityTest() {
        screen->SetSize(1024, 768);
        gui = new TWindowScript();
        G = gui->GetState();
        wm->InitScript(gui);
        Gui("gOpened = {} "
            "function DoModal(f) table.insert(gOpened, 'DoModal ' .. f) end "
            "function SwapToModal(f) table.insert(gOpened, 'SwapToModal ' .. f) end");
        QVR::Core::ScreenAspect::Instance() = QVR::Core::ScreenAspect();
        QVR::Core::BaseGame::Destroy();
        mPreviousClock = QVR::Core::ClockWidget::SetCreator(nullptr);
        ActivityLog() = &activityLog;
    }
    ~ActivityTest() override {
        ActivityLog() = nullptr;
        QVR::Core::DraggableEntity::ClearDragged();
        QVR::Core::ClockWidget::SetCreator(mPreviousClock);
        QVR::Core::BaseGame::Destroy();
        // Made on first use (a purchase stores the record) over this test's
        // preferences and GUI script.
        QVR::Core::UserProfiles::Destroy();
        QVR::Core::ScreenAspect::Instance() = QVR::Core::ScreenAspect();
        delete wm;
        wm = nullptr;
        delete gui;
    }

    // Runs GUI script text that must succeed.
    void Gui(const std::string& text) { ASSERT_EQ(gui->DoLuaString(text.c_str()), 0) << text << "\n" << log.Text(); }
    // The status of GUI script text that may fail.
    int GuiStatus(const std::string& text) { return gui->DoLuaString(text.c_str()); }

    // What DoModal and SwapToModal were asked to open, emptied after reading.
    std::vector<std::string> Opened() {
        std::vector<std::string> out;
        lua_pushliteral(G, "gOpened");
        lua_rawget(G, LUA_GLOBALSINDEX);
        for (int i = 1; lua_istable(G, -1); ++i) {
            lua_rawgeti(G, -1, i);
            if (lua_isnil(G, -1)) {
                lua_pop(G, 1);
                break;
            }
            out.push_back(lua_tostring(G, -1));
            lua_pop(G, 1);
        }
        lua_pop(G, 1);
        Gui("gOpened = {}");
        return out;
    }
    // A list of strings the GUI script built, as one text "a,b,c".
    std::string GuiList(const char* global) {
        std::string out;
        lua_pushstring(G, global);
        lua_rawget(G, LUA_GLOBALSINDEX);
        for (int i = 1; lua_istable(G, -1); ++i) {
            lua_rawgeti(G, -1, i);
            if (lua_isnil(G, -1)) {
                lua_pop(G, 1);
                break;
            }
            if (!out.empty()) out += ',';
            out += lua_tostring(G, -1);
            lua_pop(G, 1);
        }
        lua_pop(G, 1);
        return out;
    }

    // The same list as its entries.
    std::vector<std::string> GuiListEntries(const char* global) {
        const std::string list = GuiList(global);
        std::vector<std::string> out;
        for (size_t at = 0; at < list.size();) {
            const size_t comma = list.find(',', at);
            out.push_back(list.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
            at = comma == std::string::npos ? list.size() : comma + 1;
        }
        return out;
    }

    TWindowScript* gui = nullptr;
    lua_State* G = nullptr;
    Log activityLog;

private:
    QVR::Core::ClockWidget::Creator mPreviousClock = nullptr;
};

}  // namespace activitytest
