// Modal levels: hot keys, Enter and Escape, close messages, clocks.

#include "support/WindowTestSupport.h"

namespace {

using ModalWindowTest = WindowTest;

TEST(HotkeyNames, Normalisation) {
    const std::pair<const char*, const char*> cases[] = {
        {"Ctrl-Shift-s", "shift-ctrl-S"}, {"shift-control-S", "shift-ctrl-S"}, {"a", "A"},
        {"@x", "@X"},                     {"alt-ctrl-F", "ctrl-alt-F"},        {"@", "@"},
        {"ALT-SHIFT-CONTROL-z", "shift-ctrl-alt-Z"},                           {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(std::string(NormalizeHotkeyName(c.first).CStr()), c.second) << c.first;
}

TEST_F(ModalWindowTest, HotKeysPressButtonsAndSwallowTheirCharacter) {
    TModalWindow* level = Push("dialog");
    auto* open = new FakeButton("open", {0, 0, 10, 10});
    auto* quit = new FakeButton("quit", {0, 0, 10, 10});
    auto* pee = new FakeButton("pee", {0, 0, 10, 10});
    level->AddChild(open, false);
    level->AddChild(quit, false);
    level->AddChild(pee, false);
    level->RegisterHotkey("@o", "open");
    level->RegisterHotkey("ctrl-shift-q", "quit");
    level->RegisterHotkey("P", "pee");

    struct Case {
        int key;
        int modifiers;
        FakeButton* pressed;  // null: the key is not a hot key
    };
    const Case cases[] = {
        {'O', kEventCtrl, open},               // the at-sign form takes any modifiers
        {'O', 0, open},
        {'Q', kEventShift | kEventCtrl, quit},
        {'Q', kEventCtrl, nullptr},
        {'P', 0, pee},
        {0x70, 0, nullptr},                    // F1 reads as 'p' but names no hot key
        {0x60, 0, nullptr},                    // the numeric pad's 0 reads as '`'
    };
    for (const auto& c : cases) {
        for (FakeButton* b : {open, quit, pee}) b->presses = 0;
        TWindow::SetSwallowNextCharacter(false);
        auto* catcher = new RecWindow(&events, "edit", {0, 0, 10, 10});
        level->AddChild(catcher, false);
        wm->SetFocus(catcher);
        events.clear();
        Send(MakeEvent(kEventKeyDown, 0, 0, c.key, c.modifiers));
        Send(MakeEvent(kEventWideChar, 0, 0, 'x'));
        Send(MakeEvent(kEventWideChar, 0, 0, 'y'));
        for (FakeButton* b : {open, quit, pee})
            EXPECT_EQ(b->presses, b == c.pressed ? 1 : 0) << "key " << c.key << " button " << b->Name().CStr();
        // The character event of the same press is swallowed once.
        const bool fired = c.pressed != nullptr;
        std::vector<std::string> typed;
        for (const auto& e : events)
            if (e.rfind("edit:text", 0) == 0) typed.push_back(e);
        EXPECT_EQ(typed.size(), fired ? 1u : 2u) << c.key;
        level->RemoveChild(catcher);
        delete catcher;
    }

    // An empty button name removes the binding; a missing button is logged
    // but the key still counts.
    level->RegisterHotkey("p", "");
    EXPECT_FALSE(level->OnKeyDown('P', 0));
    level->RegisterHotkey("z", "nobody");
    EXPECT_TRUE(level->OnKeyDown('Z', 0));
    EXPECT_TRUE(TWindow::GetSwallowNextCharacter());
    EXPECT_TRUE(log.Contains("ERROR: Hot key button not found. Button:'nobody'")) << log.Text();
    TWindow::SetSwallowNextCharacter(false);
}

TEST_F(ModalWindowTest, EnterAndEscapeUseShownDefaultAndCancelButtons) {
    TModalWindow* level = Push("dialog");
    auto* catcher = new RecWindow(nullptr, "catcher", {0, 0, 1, 1});
    level->AddChild(catcher, false);
    auto* panel = new TWindow();
    level->AddChild(panel, false);
    auto* ok = new FakeButton("ok", {0, 0, 10, 10});
    ok->isDefault = true;
    auto* cancel = new FakeButton("cancel", {0, 0, 10, 10});
    cancel->isCancel = true;
    panel->AddChild(ok, false);
    panel->AddChild(cancel, false);
    wm->SetFocus(catcher);

    Send(MakeEvent(kEventChar, 0, 0, kKeyEnter));
    Send(MakeEvent(kEventChar, 0, 0, kKeyEscape));
    EXPECT_EQ(ok->actions, 1);
    EXPECT_EQ(cancel->actions, 1);
    EXPECT_TRUE(catcher->messages.empty());

    // A hidden default button is not pressed: the default action is sent
    // up from the focus window instead, at once.
    panel->SetFlags(0);
    Send(MakeEvent(kEventChar, 0, 0, kKeyEnter));
    EXPECT_EQ(ok->actions, 1);
    const std::vector<std::string> sent = {"2:"};
    EXPECT_EQ(catcher->messages, sent);

    // A button whose action declines falls back the same way.
    panel->SetFlags(TWindow::kVisible);
    cancel->actionResult = false;
    catcher->messages.clear();
    Send(MakeEvent(kEventChar, 0, 0, kKeyEscape));
    EXPECT_EQ(cancel->actions, 2);
    EXPECT_EQ(catcher->messages, sent);
}

TEST_F(ModalWindowTest, CloseMessagesPopLevelsAndEachLevelAnnouncesItsEndOnce) {
    auto* watcher = new RecWindow(nullptr, "watcher", {0, 0, 1, 1});
    screen->AddChild(watcher, false);
    TModalWindow* first = Push("first");
    TModalWindow* second = Push("second");
    TModalWindow* third = Push("third");
    const std::string firstId = first->GetIdText().CStr();
    const std::string secondId = second->GetIdText().CStr();
    const std::string thirdId = third->GetIdText().CStr();
    EXPECT_TRUE(first->GetClock().IsPaused());

    // An empty close message is consumed and closes nothing.
    wm->PostMessage(new TMessage(TMessage::kCloseWindow, "", nullptr));
    Send(MakeEvent(kEventIdle));
    EXPECT_EQ(wm->GetTopModal(), third);

    // Closing the second level closes the third with it and restarts the
    // first level's clock.
    wm->PostMessage(new TMessage(TMessage::kCloseWindow, second->GetIdText(), nullptr));
    Send(MakeEvent(kEventIdle));
    EXPECT_EQ(wm->GetTopModal(), first);
    EXPECT_FALSE(first->GetClock().IsPaused());

    // The levels die at the next event; each posts one close notice, which
    // reaches the watcher through the focus.
    wm->SetFocus(watcher);
    Send(MakeEvent(kEventIdle));
    std::vector<std::string> closed = watcher->messages;
    std::sort(closed.begin(), closed.end());
    std::vector<std::string> expected = {"6:" + secondId, "6:" + thirdId};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(closed, expected);
    Send(MakeEvent(kEventIdle));
    EXPECT_EQ(watcher->messages.size(), 2u);
    (void)firstId;
}

TEST_F(ModalWindowTest, AnimationsOfCoveredLevelsWait) {
    TModalWindow* lower = Push("lower");
    auto* spinner = new RecWindow(nullptr, "spinner", {0, 0, 10, 10});
    lower->AddChild(spinner, false);
    spinner->StartAnimation(10, true, true, false);
    timer.Advance(10);
    Send(MakeEvent(kEventIdle));
    EXPECT_EQ(spinner->animations, 1);

    Push("dialog");
    timer.Advance(100);
    Send(MakeEvent(kEventIdle));
    EXPECT_EQ(spinner->animations, 1) << "the dialog's level runs; the lower clock is paused";

    wm->DoPopModal("dialog");
    timer.Advance(5);
    Send(MakeEvent(kEventIdle));
    EXPECT_EQ(spinner->animations, 1) << "resumes where it stopped: 5 of 10 ms";
    timer.Advance(5);
    Send(MakeEvent(kEventIdle));
    EXPECT_EQ(spinner->animations, 2);
}

TEST_F(ModalWindowTest, ScreenIdentity) {
    EXPECT_EQ(std::string(screen->Name().CStr()), "_screen_");
    EXPECT_TRUE(screen->IsKindOf(&TScreen::kClass));
    EXPECT_TRUE(screen->IsKindOf(&TModalWindow::kClass));
    EXPECT_TRUE(screen->IsKindOf(&TWindow::kClass));
    EXPECT_EQ(CreateWindowOfType(&TScreen::kClass), nullptr);
    EXPECT_EQ(CreateWindowOfType(&TModalWindow::kClass), nullptr);
    std::unique_ptr<TWindow> made(CreateWindowOfType(&TWindow::kClass));
    ASSERT_NE(made, nullptr);
    EXPECT_FALSE(made->IsKindOf(&TModalWindow::kClass));
}

}  // namespace
