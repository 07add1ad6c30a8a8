// Layered windows and buttons: layers of the push, toggle and radio states,
// radio groups, closing, commands that close their dialog, hit masks,
// sounds and labels.

#include <fstream>
#include <functional>
#include <iterator>

#include "gui/TButton.h"
#include "gui/TImage.h"
#include "gui/TText.h"
#include "gui/TWindowScript.h"
#include "sound/TSoundDataSource.h"
#include "support/WidgetTestSupport.h"

namespace {

// Counts its runs; can take the button out of the tree like a command that
// closes the button's dialog.
class CountingAction : public TButton::Action {
public:
    explicit CountingAction(int* runs, std::function<void(TButton*)> then = nullptr)
        : mRuns(runs), mThen(std::move(then)) {}
    void Execute(TButton* button) override {
        // Counts before the callback runs, because the callback may close the dialog that holds
        // the button. Nothing is touched after it returns.
        ++*mRuns;
        if (mThen) mThen(button);
    }

private:
    // Borrowed from the test, so the counter has to live at least as long as the button can still
    // be pressed.
    int* mRuns;
    std::function<void(TButton*)> mThen;
};

// Builds buttons from Lua tables in a dialog that records its messages. The tests drive them by
// mouse events or by calling Press, then call Deliver to hand out what was queued.
class ButtonTest : public WidgetTest {
protected:
    ButtonTest() {
        // The pictures are 80, 90, 100 and 110 wide, all different, so a button's width shows
        // which image set its size.
        for (int i = 0; i < 4; ++i) PutPng("btn/state" + std::to_string(i), 80 + 10 * i, 30);
    }

    // Which state image shows: "image0" to "image3", "" for none, "many".
    static std::string Shown(TButton* b) {
        std::string shown;
        for (int i = 0; i < 4; ++i) {
            // Looks only at direct children. A missing image is skipped, so the same helper works
            // for buttons with three or four pictures.
            TWindow* image = b->FindChild(TString::Format("image%d", i), 1);
            if (!image || !(image->GetFlags() & TWindow::kVisible)) continue;
            // Two visible images would mean that two layers show at once, so this gets its own
            // answer instead of the name of the first.
            if (!shown.empty()) return "many";
            shown = "image" + std::to_string(i);
        }
        return shown;
    }

    TButton* WithImages(const std::string& keys, int count) {
        std::string graphics;
        // The comma after the last entry is allowed in a Lua table. The extra keys are appended
        // after the closing brace of the list, so they have to start with a comma themselves.
        for (int i = 0; i < count; ++i) graphics += "'btn/state" + std::to_string(i) + "', ";
        return Make<TButton>("{x=100, y=100, graphics={" + graphics + "}" + keys + "}");
    }
};

TEST_F(ButtonTest, PushButtonLayersFollowThePointer) {
    TButton* b = WithImages(", name='push'", 3);
    // The three images are 80, 90 and 100 wide and all of them count, not just the one showing.
    EXPECT_EQ(b->Width(), 100) << "sized to its largest image";
    EXPECT_EQ(b->Height(), 30);
    EXPECT_EQ(Shown(b), "image0");
    // Points are relative to the button, which itself stands at 100, 100; this is why x = 200
    // below lies outside it.
    Move(b, 5, 5);
    EXPECT_EQ(Shown(b), "image2") << "roll-over";
    Press(b, 5, 5);
    EXPECT_EQ(Shown(b), "image1") << "pressed";
    Move(b, 200, 5);
    EXPECT_EQ(Shown(b), "image0") << "leaving the button";
    Press(b, 5, 5);
    Release(b, 5, 5);
    EXPECT_EQ(Shown(b), "image2") << "released inside: roll-over again";
    // The release only queues the press message; the dialog sees it once the queue is delivered.
    Deliver();
    EXPECT_EQ(dialog->messages, (std::vector<std::string>{"3:push"}));
    Move(b, 300, 300);
    EXPECT_EQ(Shown(b), "image0");
    EXPECT_TRUE(wm->GetCaptures().empty());
}

TEST_F(ButtonTest, ToggleButtonShowsTheOppositeWhilePressed) {
    // With four pictures, image0 is off, image1 on, image2 off and hovered, image3 on and hovered.
    // This button starts on, so the first press shows image0 and the release leaves it off under
    // the pointer, image2.
    TButton* b = WithImages(", type=1, on=true", 4);
    EXPECT_TRUE(b->GetToggleState());
    EXPECT_EQ(Shown(b), "image1");
    Press(b, 5, 5);
    EXPECT_EQ(Shown(b), "image0") << "pressing shows the opposite";
    Release(b, 5, 5);
    EXPECT_FALSE(b->GetToggleState());
    EXPECT_EQ(Shown(b), "image2") << "off and hovered";
    Press(b, 5, 5);
    EXPECT_EQ(Shown(b), "image1");
    Release(b, 5, 5);
    EXPECT_TRUE(b->GetToggleState());
    EXPECT_EQ(Shown(b), "image3") << "on and hovered";
    Move(b, 300, 300);
    EXPECT_EQ(Shown(b), "image1");
}

TEST_F(ButtonTest, RadioButtonsSwitchOffTheirGroupOnly) {
    // Defines the name in Lua so that the tables below can use it for the type.
    Run("kRadio = 2");
    auto radio = [this](const char* name, int x, const char* keys) {
        return Make<TButton>(std::string("{type=kRadio, name='") + name + "', x=" + std::to_string(x) +
                             ", y=10, w=20, h=20" + keys + "}");
    };
    // Groups follow the order of creation: a button with beginGroup starts a new one, and those
    // after it belong to it until the next such button. Here that gives r1, r2, r3 and then s1,
    // s2.
    TButton* r1 = radio("r1", 0, ", beginGroup=true, on=true");
    TButton* r2 = radio("r2", 30, ", on=true");
    TButton* r3 = radio("r3", 60, "");
    TButton* s1 = radio("s1", 100, ", beginGroup=true, on=true");
    TButton* s2 = radio("s2", 130, "");
    EXPECT_FALSE(r1->GetToggleState()) << "r2 switched r1 off when it started on";
    EXPECT_TRUE(r2->GetToggleState());
    EXPECT_TRUE(s1->GetToggleState());
    EXPECT_TRUE(r2->GetToggleState()) << "a group start that starts on leaves the group before it alone";

    // Setting the state from code switches the rest of the group off just as a click does.
    r3->SetToggleState(true);
    EXPECT_FALSE(r1->GetToggleState());
    EXPECT_FALSE(r2->GetToggleState());
    EXPECT_TRUE(r3->GetToggleState());
    EXPECT_TRUE(s1->GetToggleState()) << "the next group is not affected";

    Press(s2, 5, 5);
    Release(s2, 5, 5);
    EXPECT_TRUE(s2->GetToggleState());
    EXPECT_FALSE(s1->GetToggleState());
    EXPECT_TRUE(r3->GetToggleState());
    // A toggle button would go off at the second press. A radio button does not, so a group cannot
    // be emptied by clicking.
    Press(s2, 5, 5);
    Release(s2, 5, 5);
    EXPECT_TRUE(s2->GetToggleState()) << "pressing an on radio button keeps it on";
}

TEST_F(ButtonTest, CloseButtonClosesItsDialogAndNamesItself) {
    StartGui();
    TButton* b = Make<TButton>("{name='okay', x=10, y=10, w=50, h=20, close=true}");
    // Taken before the press, since the close message carries the dialog's id and the dialog is
    // popped when that message is delivered.
    const std::string id = dialog->GetIdText().CStr();
    EXPECT_TRUE(b->Press());
    // The return value is already set by the press itself, before the close message is delivered.
    EXPECT_EQ(GuiString("gReturnValue"), "okay");
    Deliver();
    EXPECT_EQ(dialog->messages, (std::vector<std::string>{"1:" + id}));
    EXPECT_EQ(wm->GetTopModal(), screen) << "the close message popped the dialog";
}

TEST_F(ButtonTest, CommandsGoToTheScriptWithTheButtonsName) {
    StartGui();
    // Without a waiting coroutine the commands queue up; each runs here
    // right after its press.
    Gui("seen = {} function Note() table.insert(seen, GetButtonName()) end "
        "function RunQueued() for i = 1, table.getn(gCommandQueue) do gCommandQueue[i]() end gCommandQueue = {} end");
    Make<TButton>("{name='plain', x=10, y=10, w=50, h=20, command=Note}")->Press();
    Gui("RunQueued()");
    // A name that would end a long string and run code if pasted into a chunk.
    Make<TButton>("{name='x]] os=nil; hacked=1 --', x=70, y=10, w=50, h=20, command=Note}")->Press();
    Gui("RunQueued()");
    Make<TButton>("{name='text', x=130, y=10, w=50, h=20, command='Note()'}")->Press();
    Gui("RunQueued()");
    // Three buttons were pressed but only two commands were functions. The odd name comes back
    // unchanged, and hacked stays unset because the name was handled as data and not run.
    Gui("n = table.getn(seen) first = seen[1] second = seen[2]");
    EXPECT_EQ(GuiString("n"), "2") << "a command that is not a function is ignored";
    EXPECT_EQ(GuiString("first"), "plain");
    EXPECT_EQ(GuiString("second"), "x]] os=nil; hacked=1 --");
    EXPECT_EQ(GuiString("hacked"), "<not a string>");
    Gui("n = table.getn(gMessageQueue) m = gMessageQueue[1].name");
    EXPECT_EQ(GuiString("m"), "LuaAction:plain");

    // SetCommand takes a function or a Lua text; a text that does not
    // compile leaves the button's command as it was.
    TButton* late = Make<TButton>("{name='late', x=190, y=10, w=50, h=20}");
    // Starts a fresh list, so the two entries counted at the end both come from this button: one
    // press before the failed SetCommand and one after it.
    Gui("seen = {} SetCommand('late', 'Note()')");
    late->Press();
    Gui("RunQueued()");
    Gui("SetCommand('late', 'Note(')");
    EXPECT_TRUE(log.Contains("ERROR: SetCommand for 'late'")) << log.Text();
    late->Press();
    Gui("RunQueued() n = table.getn(seen) first = seen[1]");
    EXPECT_EQ(GuiString("n"), "2");
    EXPECT_EQ(GuiString("first"), "late");
}

TEST_F(ButtonTest, ACommandThatClosesItsDialogPostsNoPress) {
    struct Case {
        const char* keys;
        bool closes;
        size_t presses;
        bool pressResult;
    };
    // The result of Press says whether the button's dialog is still there, not whether a message
    // was sent. The last case shows the difference: the message goes to the dialog below, which is
    // still open, so one is queued although Press returns false.
    const Case cases[] = {
        {"", false, 1, true},
        {"", true, 0, false},
        {", sendToParent=true", true, 1, false},
    };
    for (const Case& c : cases) {
        RecordingDialog* level = new RecordingDialog();
        wm->PushModal(level);
        TButton* b = Make<TButton>(std::string("{name='go', x=10, y=10, w=50, h=20") + c.keys + "}", level);
        int runs = 0;
        // A copy of the id, so the callback and the clean-up below can name the dialog without
        // touching it after it is closed.
        const TString id = level->GetIdText();
        b->SetAction(new CountingAction(&runs, [this, &c, id](TButton*) {
            if (c.closes) wm->DoPopModal(id);
        }));
        EXPECT_EQ(b->Press(), c.pressResult) << c.keys << c.closes;
        EXPECT_EQ(runs, 1);
        EXPECT_EQ(wm->QueuedMessageCount(), c.presses) << c.keys << c.closes;
        // Empties the queue so that the count in the next case starts from zero.
        Deliver();
        if (!c.closes) wm->DoPopModal(id);
        Send(MakeEvent(kEventIdle));
    }
}

TEST_F(ButtonTest, PressMessagesGoToTheParentOrTheDialogBelow) {
    auto* owner = new RecWindow(nullptr, "panel", TRect(0, 0, 300, 200));
    dialog->AddChild(owner, true);
    RecordingDialog* level = new RecordingDialog();
    wm->PushModal(level);
    Make<TButton>("{name='here', x=10, y=10, w=50, h=20}", level)->Press();
    // The message skips the button's own dialog and goes to the one under it on the modal stack,
    // so each list ends up with exactly one entry.
    Make<TButton>("{name='below', x=70, y=10, w=50, h=20, sendToParent=true}", level)->Press();
    Deliver();
    EXPECT_EQ(level->messages, (std::vector<std::string>{"3:here"}));
    EXPECT_EQ(dialog->messages, (std::vector<std::string>{"3:below"}));
}

TEST_F(ButtonTest, HitMaskScalesWithOrWithoutTheFix) {
    // 50 x 25 mask: bright on its right half.
    PutPng("btn/mask", 50, 25, [](int x, int) { return x >= 25 ? 0xFFFFFFFFu : 0xFF000000u; });
    // The button is twice the size of its mask, so scaling in the wrong direction gives a clearly
    // different point: x = 60 maps to 30 with the fix and to 120 without it.
    TButton* b = Make<TButton>("{x=10, y=10, w=100, h=50, mask='btn/mask'}");
    ASSERT_TRUE(b->HasHitMask());
    struct Case {
        bool fix;
        TPoint p;
        bool misses;
    };
    // The last two cases test the edge. A width of 100 covers 0 to 99, so x = 100 misses, while
    // 99, 49 lands near the mask's last pixel, which is bright.
    const Case cases[] = {
        {true, {60, 30}, false},   // mask (30, 15): bright
        {false, {60, 30}, true},   // mask (120, 60): outside the mask
        {true, {20, 10}, true},    // mask (10, 5): dark
        {false, {20, 10}, false},  // mask (40, 20): bright
        {true, {100, 10}, true},   // outside the button
        {true, {99, 49}, false},
    };
    for (const Case& c : cases) {
        // The setting takes effect on the next call, so one button serves for both values.
        TPlatform::SetConfig("fixbuttonmask", c.fix ? "1" : "0");
        EXPECT_EQ(b->MissesButton(c.p), c.misses) << c.fix << " " << c.p.x << "," << c.p.y;
    }
    TPlatform::SetConfig("fixbuttonmask", "1");
    Press(b, 20, 10);
    Release(b, 20, 10);
    Deliver();
    EXPECT_TRUE(dialog->messages.empty()) << "a click on the dark part misses";
    Press(b, 60, 30);
    Release(b, 60, 30);
    Deliver();
    EXPECT_EQ(dialog->messages.size(), 1u);
}

TEST_F(ButtonTest, RollOverAndClickPlayTheirSounds) {
    std::ifstream in(std::string(QVR_ASSETS_DIR) + "/audio/sfx/sfx_pop.ogg", std::ios::binary);
    PutFile("sfx/pop.ogg", std::string(std::istreambuf_iterator<char>(in), {}));
    RegisterOggSoundBuilder();
    TButton* b = Make<TButton>("{x=10, y=10, w=50, h=20, sound='sfx/pop.ogg', rolloversound='sfx/pop.ogg'}");
    // There is no sound manager in this test, so each attempt to play leaves a line in the log,
    // and counting those lines counts the plays.
    auto plays = [this] {
        const std::string text = log.Text();
        size_t n = 0;
        for (size_t at = text.find("No Sound Manager"); at != std::string::npos; at = text.find("No Sound Manager", at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(plays(), 0u);
    Move(b, 5, 5);
    EXPECT_EQ(plays(), 1u) << "entering roll-over";
    Press(b, 5, 5);
    EXPECT_EQ(plays(), 1u) << "pressing plays nothing";
    Release(b, 5, 5);
    // One play from entering, one from the click and one from going back to roll-over make three.
    EXPECT_EQ(plays(), 3u) << "the click, then roll-over again";
    b->SetFlags(b->GetFlags() & ~TWindow::kVisible);
    // Leaves roll-over first, so that setting it again is a real change of state that would play
    // the sound on a visible button.
    b->OnMouseLeave();
    b->SetVisualState(TButton::kRollOver);
    EXPECT_EQ(plays(), 3u) << "a hidden button is silent";
}

TEST_F(ButtonTest, LabelChildShowsInEveryLayer) {
    // As a window script builds it: the label comes between Init and
    // PostChildrenInit.
    auto* b = new TButton();
    dialog->AddChild(b, true);
    auto table = Table("{x=100, y=100, graphics={'btn/state0', 'btn/state1', 'btn/state2'}}");
    TWindowStyle style(table.get());
    b->Init(style);
    auto* label = new TText();
    ASSERT_TRUE(b->AddChild(label, true));
    label->SetName("label");
    // The label is added while no single state is chosen, so it belongs to every layer and not
    // only to the one for the current state.
    label->CreateText("Start", 60, 20, 0, "__DEFAULT", 14, TVec4(0, 0, 0, 1));
    b->PostChildrenInit(style);
    b->SetVisualState(TButton::kPressed);
    EXPECT_TRUE(label->GetFlags() & TWindow::kVisible);
    b->SetVisualState(TButton::kRollOver);
    EXPECT_TRUE(label->GetFlags() & TWindow::kVisible);
    EXPECT_EQ(Shown(b), "image2");
    EXPECT_STREQ(b->GetButtonLabel().CStr(), "Start");
    b->SetButtonLabel("Go");
    EXPECT_STREQ(label->GetLabel().CStr(), "Go");
    // Without a label child there is nothing to hold the text: setting it has no effect and
    // reading it gives an empty string.
    TButton* bare = Make<TButton>("{x=300, y=10, w=20, h=20}");
    bare->SetButtonLabel("ignored");
    EXPECT_STREQ(bare->GetButtonLabel().CStr(), "");
}

TEST_F(ButtonTest, StateImagesTakeTheFlipAndTurnOfTheButton) {
    TButton* b = WithImages(", hflip=true, rotate=true, scale=0.5", 3);
    auto* image = static_cast<TImage*>(b->FindChild("image1", 1));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetFlip(), 1);
    EXPECT_TRUE(image->IsRotated());
    // image1 is 90 x 30, half of that is 45 x 15, and the quarter turn swaps the sides to 15 x 45.
    // The button follows its largest image, 100 x 30, and becomes 15 x 50.
    EXPECT_EQ(image->Width(), 15);
    EXPECT_EQ(image->Height(), 45);
    EXPECT_EQ(b->Width(), 15);
    EXPECT_EQ(b->Height(), 50);
}

TEST_F(ButtonTest, LayeredWindowShowsOneLayerAtATime) {
    // A child joins the layer that is selected when it is added. So a goes to layer 0, c to layer
    // 2, and shared to all three.
    TLayeredWindow layered(3);
    auto* a = new TWindow();
    auto* c = new TWindow();
    auto* shared = new TWindow();
    layered.AddChild(a, false);
    layered.SelectLayer(2);
    layered.AddChild(c, false);
    layered.SelectLayer(TLayeredWindow::kAllLayers);
    layered.AddChild(shared, false);
    auto visible = [](TWindow* w) { return (w->GetFlags() & TWindow::kVisible) != 0; };
    layered.SelectLayer(0);
    EXPECT_TRUE(visible(a) && !visible(c) && visible(shared));
    layered.SelectLayer(2);
    EXPECT_TRUE(!visible(a) && visible(c) && visible(shared));
    layered.SelectLayer(7);
    EXPECT_TRUE(!visible(a) && !visible(c) && !visible(shared)) << "a layer it does not have shows nothing";
    // Layer 1 held nothing but the shared window, so an empty list shows that the removal reached
    // a layer other than the one it was first shown in.
    layered.SelectLayer(1);
    layered.RemoveChild(shared);
    delete shared;
    EXPECT_TRUE(layered.GetLayer(1).empty());
}

}  // namespace
