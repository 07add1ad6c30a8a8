// A level that guards its first moments on screen: a press before its first
// frame, or within the guard time after it, reaches none of its windows, and
// neither does that press's release. And a key that opened or closed a level
// does not type its character into the level that takes the keys then.

#include "gui/TButton.h"
#include "support/WidgetTestSupport.h"

namespace {

class CountingYes : public TButton::Action {
public:
    explicit CountingYes(int* runs) : mRuns(runs) {}
    void Execute(TButton*) override { ++*mRuns; }

private:
    int* mRuns;
};

class PressGuardTest : public WidgetTest {
protected:
    PressGuardTest() { PutPng("btn/face", 100, 40); }

    // A level over the dialog with a button at (100, 100) of the screen.
    TModalWindow* Level(int guard) {
        auto* level = new TModalWindow();
        level->SetName("question");
        wm->PushModal(level);
        level->GetPressGuard().SetTime(guard);
        button = Make<TButton>("{name = 'yes', x = 100, y = 100, graphics = {'btn/face'}}", level);
        button->SetAction(new CountingYes(&presses));
        return level;
    }
    void Wait(unsigned ms) { timer.Advance(ms); }
    void Down() { Send(MakeEvent(kEventLeftDown, 150, 120)); }
    void Up() { Send(MakeEvent(kEventLeftUp, 150, 120)); }

    TButton* button = nullptr;
    int presses = 0;
};

TEST_F(PressGuardTest, AGuardedLevelTakesNoPressInItsFirstMomentsOnScreen) {
    TModalWindow* level = Level(250);
    EXPECT_TRUE(level->IsEarlyPress()) << "not drawn yet";
    Down();
    Up();
    EXPECT_EQ(presses, 0) << "a click before the level was drawn";

    Frame();  // drawn now; the guard counts from here
    Wait(100);
    Down();
    Up();
    EXPECT_EQ(presses, 0) << "the second click of a double click";

    // A press in the guard time is ignored with its release, even when the
    // release comes later.
    Wait(140);
    Down();
    Wait(20);
    EXPECT_FALSE(level->IsEarlyPress());
    Up();
    EXPECT_EQ(presses, 0);

    Down();
    Up();
    EXPECT_EQ(presses, 1) << "a click once the guard time is over";
}

TEST_F(PressGuardTest, TimeUnderACoveringLevelDoesNotCountAndAnUnguardedLevelTakesPressesAtOnce) {
    TModalWindow* guarded = Level(250);
    Frame();
    auto* cover = new TModalWindow();
    wm->PushModal(cover);
    Wait(1000);
    wm->DoPopModal(cover->GetIdText());
    Frame();
    EXPECT_TRUE(guarded->IsEarlyPress()) << "20 ms of the question's own time went by";
    wm->DoPopModal(guarded->GetIdText());

    Level(0);
    Down();
    Up();
    EXPECT_EQ(presses, 1);
}

// Closes its level when Escape or 'A' goes down.
class Closer : public TWindow {
public:
    bool OnKeyDown(int key, int) override {
        if (key != kKeyEscape && key != 'A') return false;
        if (TWindowManager* wm = GetWindowManager()) wm->DoPopModal(GetModalParent()->GetIdText());
        return true;
    }
};

TEST_F(PressGuardTest, AKeyThatClosesALevelTypesNothingInTheLevelBelow) {
    auto* below = new FakeButton("stay", {0, 0, 10, 10});
    below->isCancel = true;
    dialog->AddChild(below, false);
    const struct {
        int key;
        bool closes;
    } cases[] = {
        {kKeyEscape, true},
        {'A', true},  // types no control character: nothing to swallow
        {kKeyEscape, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        below->actions = 0;
        TWindow::SetSwallowNextCharacter(false);
        auto* level = new TModalWindow();
        wm->PushModal(level);
        auto* upper = new FakeButton("leave", {0, 0, 10, 10});
        upper->isCancel = true;
        level->AddChild(upper, false);
        TWindow* closer = c.closes ? new Closer() : new TWindow();
        level->AddChild(closer, false);
        wm->SetFocus(closer);

        Send(MakeEvent(kEventKeyDown, 0, 0, c.key));
        EXPECT_EQ(wm->GetTopModal() == dialog, c.closes);
        EXPECT_EQ(TWindow::GetSwallowNextCharacter(), c.closes && c.key == kKeyEscape);
        if (!c.closes) {
            Send(MakeEvent(kEventChar, 0, 0, c.key));
            EXPECT_EQ(upper->actions, 1) << "a key that closed nothing goes on to its character";
            wm->DoPopModal(level->GetIdText());
        } else if (c.key == kKeyEscape) {
            Send(MakeEvent(kEventChar, 0, 0, kKeyEscape));
        }
        EXPECT_EQ(below->actions, 0);
        // The next Escape is the level below's.
        Send(MakeEvent(kEventChar, 0, 0, kKeyEscape));
        EXPECT_EQ(below->actions, 1);
    }
}

}  // namespace
