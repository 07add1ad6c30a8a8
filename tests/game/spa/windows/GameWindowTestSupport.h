#pragma once
// Game windows over a running game object: the widget fixture with a GUI
// script, the game object with a few activity descriptions, and an activity
// that records what reaches it.

#include <memory>
#include <string>
#include <vector>

#include "base/TClock.h"
#include "game/core/activities/ActivityFactory.h"
#include "game/core/activities/ActivityManager.h"
#include "game/core/activities/BaseActivity.h"
#include "game/core/activities/BaseMiniGame.h"
#include "game/core/object/BaseGame.h"
#include "game/core/profiles/UserProfiles.h"
#include "script/TLuaObjectWrapper.h"
#include "support/WidgetTestSupport.h"

namespace gamewindowtest {

using Log = std::vector<std::string>;

inline Log*& ActivityLog() {
    static Log* log = nullptr;
    return log;
}
inline void Note(const std::string& line) {
    if (ActivityLog()) ActivityLog()->push_back(line);
}

// Logs its life, the input it gets and the "tag" of its sublevel table;
// takes the keys listed in `keys`; ends when `ends` is set.
class RecordingActivity : public QVR::Core::BaseActivity {
    QVR_GAME_CLASS(RecordingActivity, BaseActivity)

    ~RecordingActivity() override { Note("deleted"); }
    bool Start() override {
        Note("start");
        Last() = this;
        return BaseActivity::Start();
    }
    void Exit() override {
        Note("exit");
        if (Last() == this) Last() = nullptr;
        BaseActivity::Exit();
    }
    void ReadLevelTable(TLuaTable* table, TLuaTable* sub, int sublevel) override {
        Note("table " + std::string(sub ? sub->GetString("tag").CStr() : "none") + " " + std::to_string(sublevel));
        BaseActivity::ReadLevelTable(table, sub, sublevel);
    }
    void Update() override {
        ++updates;
        BaseActivity::Update();
    }
    bool CheckEnd() override { return ends; }
    QVR::Core::LeaveLoss GetLeaveLoss() const override { return QVR::Core::LeaveLoss::kRound; }
    bool OnMouseDown(const TPoint&) override { return Input("down"); }
    bool OnMouse2(const TPoint&) override { return Input("second"); }
    bool OnMouseUp(const TPoint&) override { return Input("up"); }
    bool OnMouseMove(const TPoint&) override { return Input("move"); }
    bool OnKey(int character, int) override {
        Note(std::string("key ") + static_cast<char>(character));
        return keys.find(static_cast<char>(character)) != std::string::npos;
    }
    void RestartClock() override {
        Note("restart clock");
        BaseActivity::RestartClock();
    }

    static RecordingActivity*& Last() {
        static RecordingActivity* last = nullptr;
        return last;
    }

    bool ends = false;
    bool handles = true;
    std::string keys;
    int updates = 0;

private:
    bool Input(const char* what) {
        Note(what);
        return handles;
    }
};

inline QVR::Core::BaseActivity* CreateRecordingActivity() { return new RecordingActivity(); }

// The least a minigame needs.
class PlainMiniGame : public QVR::Core::BaseMiniGame {
    QVR_GAME_CLASS(PlainMiniGame, BaseMiniGame)
    void Reset() override {}
    TString GetStatsScript() override { return TString(); }
};

inline QVR::Core::BaseActivity* CreatePlainMiniGame() { return new PlainMiniGame(); }

// The activity descriptions: a minigame of the recording class, a plain
// minigame and a level key, under the scripts "minigames/road",
// "minigames/plain" and "level/road".
inline const char* ActivitiesScript() {
    return "levels = { { script = 'level/road', readableKey = 'road_level', propsTable = 'roadProps' } }\n"
           "minigames = { { factoryName = 'RecordingActivity', script = 'minigames/road', propsTable = "
           "'roadProps' }, { factoryName = 'PlainMiniGame', script = 'minigames/plain' } }\n"
           "activities = {}\n";
}

class GameWindowTest : public WidgetTest {
protected:
    GameWindowTest() {
        static const QVR::Core::ActivityRegistration kRegistration("RecordingActivity", &CreateRecordingActivity);
        static const QVR::Core::ActivityRegistration kMiniGame("PlainMiniGame", &CreatePlainMiniGame);
        screen->SetSize(1024, 768);
        StartGui();
        PutFile(QVR::Core::ActivityManager::kDescriptionsFile, ActivitiesScript());
        PutFile(QVR::Core::ActivityManager::kInitializationFile,
                "roadProps = { tag = 'props', sub1 = { tag = 'one' }, sub2 = { tag = 'two' } }\n");
        game = QVR::Core::BaseGame::Create();
        ActivityLog() = &activityLog;
    }
    ~GameWindowTest() override {
        QVR::Core::BaseGame::Destroy();
        // Made on first use (the selector and the shop store the record)
        // over this test's preferences and GUI script.
        QVR::Core::UserProfiles::Destroy();
        ActivityLog() = nullptr;
        RecordingActivity::Last() = nullptr;
    }

    RecordingActivity* StartRecording(int sublevel = 0) {
        game->GetActivityManager().StartActivity("RecordingActivity", sublevel, nullptr);
        return RecordingActivity::Last();
    }
    // What the activities logged, emptied after reading.
    Log TakeLog() {
        Log out;
        out.swap(activityLog);
        return out;
    }

    QVR::Core::BaseGame* game = nullptr;
    Log activityLog;
};

}  // namespace gamewindowtest
