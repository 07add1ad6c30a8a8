#pragma once
// The game object in tests: a scope that creates the one BaseGame and
// destroys it, an activity that records what reaches it, and fakes of the
// windows and guides the framework asks for through narrow interfaces.

#include <memory>
#include <string>
#include <vector>

#include "base/TTaskList.h"
#include "game/core/activities/ActivityManager.h"
#include "game/core/activities/BaseActivity.h"
#include "game/core/activities/TutorialGuide.h"
#include "game/core/entities/Entity.h"
#include "game/core/object/BaseGame.h"
#include "game/core/object/ScreenTransitions.h"
#include "game/core/screens/GameWindowRoles.h"
#include "gui/TWindow.h"

namespace gametest {

// BaseGame::Create for the scope's life; the activity classes registered
// in it are forgotten afterwards.
class GameScope {
public:
    GameScope() { QVR::Core::BaseGame::Create(); }
    ~GameScope() {
        QVR::Core::BaseGame::Destroy();
        QVR::Core::BaseGame::ClearActivityClasses();
    }
    GameScope(const GameScope&) = delete;
    GameScope& operator=(const GameScope&) = delete;

    QVR::Core::BaseGame& operator*() const { return *QVR::Core::BaseGame::Instance(); }
    QVR::Core::BaseGame* operator->() const { return QVR::Core::BaseGame::Instance(); }
    // Pushes a new activity of that type (the game owns it) and answers it.
    template <class A, class... Args>
    A* Push(Args&&... args) const {
        A* activity = new A(std::forward<Args>(args)...);
        (*this)->GetActivityManager().PushActivity(activity);
        return activity;
    }
};

// An activity that records what the game object hands it. Its end and
// game-finished answers are set by the test; `log`, when set, gets
// "<tag>:<what>" lines (it must outlive the activity).
class RecordingActivity : public QVR::Core::BaseActivity {
    QVR_GAME_CLASS(RecordingActivity, BaseActivity)

    explicit RecordingActivity(std::string tag = "a", std::vector<std::string>* log = nullptr)
        : tag(std::move(tag)), log(log) {}
    ~RecordingActivity() override { Note("deleted"); }

    bool Start() override {
        Note("start");
        return true;
    }
    void Update() override {
        ++updates;
        Note("update");
    }
    void Exit() override { Note("exit"); }
    QVR::Core::LeaveLoss GetLeaveLoss() const override { return QVR::Core::LeaveLoss::kRound; }
    bool CheckEnd() override {
        ++checks;
        Note("checkend");
        return ended;
    }
    bool IsGameFinished() override { return gameFinished; }
    void Draw() override { ++draws; }
    bool OnMouseDown(const TPoint&) override { return Mouse("down"); }
    bool OnMouse2(const TPoint&) override { return Mouse("right"); }
    bool OnMouseUp(const TPoint&) override { return Mouse("up"); }
    bool OnMouseMove(const TPoint&) override { return Mouse("move"); }
    bool OnKey(int character, int) override {
        keys.push_back(character);
        return true;
    }
    void Pause() override { ++pauses; }
    void OnDisplayChanged() override { ++displayChanges; }

    std::string tag;
    std::vector<std::string>* log;
    bool ended = false;
    bool gameFinished = false;
    int updates = 0, checks = 0, draws = 0, pauses = 0, displayChanges = 0;
    std::vector<std::string> mouse;
    std::vector<int> keys;

private:
    void Note(const std::string& what) {
        if (log) log->push_back(tag + ":" + what);
    }
    bool Mouse(const std::string& what) {
        mouse.push_back(what);
        return true;
    }
};

// A RecordingActivity of another class, for the class tests.
class OtherActivity : public RecordingActivity {
    QVR_GAME_CLASS(OtherActivity, RecordingActivity)
    using RecordingActivity::RecordingActivity;
};

// The transition window's stand-in: records the transitions asked for and
// keeps the callbacks; installed for its life.
class FakeScreenTransitions : public QVR::Core::ScreenTransitions {
public:
    FakeScreenTransitions() : mPrevious(Get()) { Set(this); }
    ~FakeScreenTransitions() override { Set(mPrevious); }

    bool IsRunning() override { return running; }
    bool SwapToModalWithTransition(const TString& name, std::unique_ptr<TTask> before) override {
        started.push_back("swap " + std::string(name.CStr()));
        callbacks.push_back(std::move(before));
        running = runningAfterStart;
        return true;
    }
    bool DoModalWithTransition(const TString& name) override {
        started.push_back("modal " + std::string(name.CStr()));
        running = runningAfterStart;
        return true;
    }
    void FadeOut() override {
        started.push_back("fadeout");
        running = runningAfterStart;
    }
    // Runs the last transition's callback, as the window does while the
    // screen is covered; false without one.
    bool RunCallback() {
        if (callbacks.empty() || !callbacks.back()) return false;
        return callbacks.back()->Run();
    }

    bool running = false;
    // A started transition runs until the test says otherwise.
    bool runningAfterStart = true;
    std::vector<std::string> started;
    std::vector<std::unique_ptr<TTask>> callbacks;

private:
    ScreenTransitions* mPrevious;
};

// The loading window's stand-in.
class FakeLoadingWindow : public TWindow, public QVR::Core::LoadingWindowRole {
public:
    void LoadAssetList(const TString& name, int sublevel, bool isLevel) override {
        loads.push_back(std::string(name.CStr()) + " " + std::to_string(sublevel) + (isLevel ? " level" : ""));
    }
    void SetContinueToLevel(bool on) override { continueToLevel = on; }

    std::vector<std::string> loads;
    bool continueToLevel = false;
};

// A minigame statistics window's stand-in: gives back the result and best
// score it was set up with.
class FakeStatsWindow : public TWindow, public QVR::Core::EndOfGameStatsRole {
public:
    bool ShowResults(QVR::Core::BaseActivity* minigame, int* result, float* best) override {
        shownFor = minigame;
        if (result) *result = resultToGive;
        if (best) *best = bestToGive;
        return true;
    }

    QVR::Core::BaseActivity* shownFor = nullptr;
    int resultToGive = 0;
    float bestToGive = 0.0f;
};

// A tutorial that records its events; the creator notes the last one made.
class FakeTutorialGuide : public QVR::Core::TutorialGuide {
public:
    FakeTutorialGuide(int x, int y) : x(x), y(y) { Last() = this; }
    ~FakeTutorialGuide() override {
        if (Last() == this) Last() = nullptr;
    }
    void OnEvent(int event, QVR::Core::Entity*) override { events.push_back(event); }
    void UpdateAnimators() override { ++animatorUpdates; }
    void Draw() override { ++draws; }
    void Finish(bool closePopup) override { finishes.push_back(closePopup); }

    static QVR::Core::TutorialGuide* Create(int x, int y) { return new FakeTutorialGuide(x, y); }
    // The tutorial made last, while it lives.
    static FakeTutorialGuide*& Last() {
        static FakeTutorialGuide* last = nullptr;
        return last;
    }

    int x, y;
    std::vector<int> events;
    int animatorUpdates = 0, draws = 0;
    std::vector<bool> finishes;
};

// The child of the activity's main layer with that name, or null.
inline QVR::Core::Entity* FindOnMainLayer(const QVR::Core::BaseActivity& activity, const char* name) {
    QVR::Core::Entity* layer = activity.GetMainLayer();
    for (unsigned i = 0; i < layer->GetChildCount(); ++i)
        if (layer->GetChild(i)->GetName() == TString(name)) return layer->GetChild(i);
    return nullptr;
}

}  // namespace gametest
