// The window manager: captures, message routing and retargeting, quitting,
// deferred deletion, focus.

#include "support/WindowTestSupport.h"

namespace {

using WindowManagerTest = WindowTest;

// A level that notes the name of every message it is offered.
struct RecordingLevel : TModalWindow {
    std::vector<std::string> seen;
    bool OnMessage(TMessage* m) override {
        seen.push_back(m->name.CStr());
        return TModalWindow::OnMessage(m);
    }
};

TEST_F(WindowManagerTest, CapturedWindowsTakeTheMouseExclusively) {
    auto* grabber = new RecWindow(&events, "grab", {100, 100, 200, 200});
    auto* other = new RecWindow(&events, "other", {300, 300, 400, 400});
    screen->AddChild(grabber, false);
    screen->AddChild(other, false);
    grabber->handles = {"down", "up"};
    wm->SetCapture(grabber);

    // Outside the captured window: first a leave, then the event anyway.
    Send(MakeEvent(kEventLeftDown, 350, 350));
    std::vector<std::string> expected = {"grab:leave(0,0)", "grab:down(250,250)"};
    EXPECT_EQ(events, expected) << "nothing reaches the window under the pointer";

    // A leave that releases the capture swallows the event.
    struct Releaser : RecWindow {
        using RecWindow::RecWindow;
        bool OnMouseLeave() override {
            GetWindowManager()->ReleaseCapture(this);
            return RecWindow::OnMouseLeave();
        }
    };
    auto* releaser = new Releaser(&events, "rel", {0, 0, 10, 10});
    screen->AddChild(releaser, false);
    wm->ReleaseCapture(grabber);
    wm->SetCapture(releaser);
    events.clear();
    Send(MakeEvent(kEventLeftDown, 350, 350));
    expected = {"rel:leave(0,0)"};
    EXPECT_EQ(events, expected);
    EXPECT_TRUE(wm->GetCaptures().empty());

    // Pushing a level releases every capture with a leave.
    wm->SetCapture(grabber);
    wm->SetCapture(other);
    events.clear();
    Push("dialog");
    EXPECT_TRUE(wm->GetCaptures().empty());
    EXPECT_EQ(events.size(), 2u);
}

// A move off a captured window whose leave lets go lands on the window under
// the pointer (a pointer that jumps from one button to the next hovers it at
// once); a press keeps the rule above and goes nowhere. A capture that holds
// on keeps every event.
TEST_F(WindowManagerTest, AMoveOffEveryCaptureReachesTheWindowUnderThePointer) {
    struct Releaser : RecWindow {
        using RecWindow::RecWindow;
        bool OnMouseLeave() override {
            GetWindowManager()->ReleaseCapture(this);
            return RecWindow::OnMouseLeave();
        }
    };
    auto* first = new Releaser(&events, "first", {100, 100, 200, 200});
    auto* next = new RecWindow(&events, "next", {300, 300, 400, 400});
    auto* holder = new RecWindow(&events, "holder", {0, 0, 50, 50});
    screen->AddChild(first, false);
    screen->AddChild(next, false);
    screen->AddChild(holder, false);
    next->handles = {"move", "down"};
    holder->handles = {"move"};

    struct Case {
        const char* name;
        std::vector<TWindow*> captures;
        int type;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"move", {first}, kEventMouseMove, {"first:leave(0,0)", "next:move(50,50)"}},
        {"press", {first}, kEventLeftDown, {"first:leave(0,0)"}},
        {"a capture that holds on", {first, holder}, kEventMouseMove,
         {"holder:leave(0,0)", "holder:move(350,350)", "first:leave(0,0)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (TWindow* w : c.captures) wm->SetCapture(w);
        events.clear();
        Send(MakeEvent(c.type, 350, 350));
        EXPECT_EQ(events, c.expected);
        while (!wm->GetCaptures().empty()) wm->ReleaseCapture(wm->GetCaptures().front());
    }
}

TEST_F(WindowManagerTest, MessagesToDestroyedWindowsAreRetargeted) {
    auto* focus = new RecWindow(nullptr, "focus", {0, 0, 1, 1});
    auto* doomed = new RecWindow(nullptr, "doomed", {0, 0, 1, 1});
    auto* child = new RecWindow(nullptr, "child", {0, 0, 1, 1});
    doomed->AddChild(child, false);
    screen->AddChild(focus, false);
    screen->AddChild(doomed, false);
    wm->SetFocus(focus);
    wm->PostMessage(new TMessage(TMessage::kGeneric, "to-doomed", doomed));
    wm->PostMessage(new TMessage(TMessage::kGeneric, "to-child", child));
    screen->RemoveChild(doomed);
    wm->DestroyWindowLater(doomed);
    wm->DestroyWindowLater(doomed);  // twice is once
    Send(MakeEvent(kEventIdle));
    const std::vector<std::string> expected = {"0:to-doomed", "0:to-child"};
    EXPECT_EQ(focus->messages, expected);

    // Without a focus window the top level takes untargeted messages.
    auto* level = new RecordingLevel();
    wm->PushModal(level);
    wm->SetFocus(nullptr);
    wm->PostMessage(new TMessage(TMessage::kGeneric, "loose", nullptr));
    Send(MakeEvent(kEventIdle));
    ASSERT_EQ(level->seen.size(), 1u);
    EXPECT_EQ(level->seen[0], "loose");
}

// A level's content is cleared (a screen swapped in its place) while a
// message without a target waits, such as the notice that a dialog above it
// closed: the message goes to the level and on to the script, not to the
// focus window that has just left the tree, where it would be lost and the
// script's wait for that dialog would never end.
TEST_F(WindowManagerTest, AWindowLeavingTheTreeTakesTheFocusWithIt) {
    auto* level = new RecordingLevel();
    wm->PushModal(level);
    auto* content = new RecWindow(nullptr, "content", {0, 0, 10, 10});
    auto* field = new RecWindow(nullptr, "field", {0, 0, 10, 10});
    content->AddChild(field, false);
    level->AddChild(content, false);
    level->SetDefaultFocus(field);
    ASSERT_EQ(wm->GetFocus(), field);

    wm->PostMessage(new TMessage(TMessage::kModalClosed, "dialog", nullptr));
    level->DeleteChildren();
    wm->DeliverQueuedMessages();
    EXPECT_EQ(level->seen, std::vector<std::string>{"dialog"});
    EXPECT_TRUE(field->messages.empty());
    // Focus given back to the level stays there: its default child is gone.
    wm->SetFocus(level);
    EXPECT_EQ(wm->GetFocus(), level);
    EXPECT_EQ(level->GetDefaultFocus(), nullptr);
    Send(MakeEvent(kEventIdle));
}

TEST_F(WindowManagerTest, QuitNowEndsTheApplicationEvenIfAWindowWouldConsumeIt) {
    auto* eater = new RecWindow(nullptr, "eater", {0, 0, 1, 1});
    eater->consumeMessages = true;
    screen->AddChild(eater, false);
    wm->SetFocus(eater);
    wm->PostMessage(new TMessage(TMessage::kQuitNow, "", nullptr));
    wm->PostMessage(new TMessage(TMessage::kGeneric, "after", nullptr));
    Send(MakeEvent(kEventIdle));
    EXPECT_EQ(quits, 1);
    const std::vector<std::string> expected = {"0:after"};
    EXPECT_EQ(eater->messages, expected);
}

TEST_F(WindowManagerTest, DefaultFocusChildIsTheLastChanceBeforeTheScript) {
    TModalWindow* level = Push("dialog");
    auto* edit = new RecWindow(&events, "edit", {0, 0, 10, 10});
    auto* button = new RecWindow(nullptr, "button", {0, 0, 10, 10});
    level->AddChild(edit, false);
    level->AddChild(button, false);
    level->SetDefaultFocus(edit);
    EXPECT_EQ(wm->GetFocus(), edit) << "the level had the focus: it moves to the child";

    edit->consumeMessages = true;
    wm->PostMessage(new TMessage(TMessage::kButtonPress, "b", button));
    Send(MakeEvent(kEventIdle));
    const std::vector<std::string> expected = {"3:b"};
    EXPECT_EQ(button->messages, expected);
    EXPECT_EQ(edit->messages, expected);

    // Focus on the level itself hands it on to the default child.
    events.clear();
    wm->SetFocus(level);
    EXPECT_EQ(wm->GetFocus(), edit);
    EXPECT_EQ(events, std::vector<std::string>{"edit:focus(0,0)"});

    // A deleted default child is forgotten.
    level->RemoveChild(edit);
    delete edit;
    EXPECT_EQ(level->GetDefaultFocus(), nullptr);
    EXPECT_EQ(wm->GetFocus(), nullptr);
}

TEST_F(WindowManagerTest, OverlaysTakeTheMouseFirstWhenEnabled) {
    auto* overlay = new RecWindow(&events, "overlay", {0, 0, 50, 50});
    overlay->handles = {"down"};
    wm->AddOverlayWindow(overlay);
    auto* below = new RecWindow(&events, "below", {0, 0, 50, 50});
    screen->AddChild(below, false);

    Send(MakeEvent(kEventLeftDown, 5, 5));
    EXPECT_EQ(events, std::vector<std::string>{"below:down(5,5)"});

    TPlatform::SetConfig("overlaymouse", "1");
    events.clear();
    Send(MakeEvent(kEventLeftDown, 5, 5));
    EXPECT_EQ(events, std::vector<std::string>{"overlay:down(5,5)"});
    TPlatform::SetConfig("overlaymouse", "0");
    EXPECT_TRUE(wm->RemoveOverlayWindow(overlay));
    EXPECT_FALSE(wm->RemoveOverlayWindow(overlay));
    delete overlay;
}

}  // namespace
