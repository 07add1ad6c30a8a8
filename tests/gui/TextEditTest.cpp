// The text edit: length limits in bytes and characters, glyph checks,
// backspace and caret moves over multibyte characters, ignored characters,
// password display, paste, Tab groups, Enter, and hostile input.

#include "gui/TTextEdit.h"
#include "support/WidgetTestSupport.h"

namespace {

// Records the steps its hooks report as refused.
class RecordingEdit : public TTextEdit {
public:
    std::vector<int> refused;
    // Passes every step on to the base class and returns its answer, so recording does not change
    // how the edit behaves.
    bool OnEditEvent(int kind, int character) override {
        if (kind == kRefused) refused.push_back(character);
        return TTextEdit::OnEditEvent(kind, character);
    }
};

class TextEditTest : public WidgetTest {
protected:
    // Further keys need a leading comma. The focus makes key events reach the edit, and Changes
    // counts the messages that carry its name.
    RecordingEdit* Edit(const std::string& keys = "") {
        auto* e = Make<RecordingEdit>("{name='entry', x=10, y=10, w=300, h=30" + keys + "}");
        wm->SetFocus(e);
        return e;
    }
    // Key events carry the pointer's position, here away from every widget:
    // unhandled ones bubble to whatever lies under it.
    void Type(const std::string& text) {
        // The cast keeps bytes above 127 from turning negative where char is signed. One event
        // goes out per byte, so this suits ASCII text; other characters go through TypeCodePoint.
        for (char c : text) TypeCodePoint(static_cast<unsigned char>(c));
    }
    void TypeCodePoint(int codePoint) { Send(MakeEvent(kEventWideChar, 639, 479, codePoint)); }
    void Key(int key, int flags = 0) { Send(MakeEvent(kEventKeyDown, 639, 479, key & 0xFF, flags)); }
    // Straight to the edit: an input it refuses is not offered again as a
    // narrow character.
    static void Input(TTextEdit* e, const std::string& text) {
        for (char c : text) e->OnTextInput(TString(&c, 1));
    }
    int Changes() {
        // Outstanding messages must reach the dialog before they are counted; clearing them
        // afterwards starts the next count at zero.
        Deliver();
        int n = 0;
        for (const auto& m : dialog->messages) n += m == "7:entry";
        dialog->messages.clear();
        return n;
    }
    static bool IsClean(const TString& s) { return CleanUtf8(s) == s; }
};

TEST_F(TextEditTest, OutsideUtf8ModeTheLengthAdmitsOneByteLess) {
    RecordingEdit* e = Edit();
    Input(e, "abcdefghijkl");
    // Nine of the twelve letters fit, the default length of 10 less one. The nine changes counted
    // below show that a refused letter announces none.
    EXPECT_STREQ(e->GetLabel().CStr(), "abcdefghi");
    EXPECT_EQ(e->refused, (std::vector<int>{'j', 'k', 'l'}));
    EXPECT_EQ(Changes(), 9);
    Type("m");
    EXPECT_STREQ(e->GetLabel().CStr(), "abcdefghi");
}

TEST_F(TextEditTest, Utf8ModeCountsCharactersAndNeedsAGlyph) {
    RecordingEdit* e = Edit(", utf8=true, length=3");
    TypeCodePoint(0xE9);    // two bytes
    TypeCodePoint(0x20AC);  // three bytes
    e->OnTextInput(TString::FromCodePoint(0x4E2D));  // in neither font
    TypeCodePoint('a');
    e->OnTextInput("b");
    // Three characters in 2 + 3 + 1 = 6 bytes, hence the caret at 6. The literal is split because
    // the hex escape would otherwise take the a as another digit.
    EXPECT_STREQ(e->GetLabel().CStr(), "\xC3\xA9\xE2\x82\xAC" "a");
    EXPECT_EQ(e->GetCaret(), 6);
    EXPECT_EQ(e->refused, (std::vector<int>{' ', 'b'})) << "the missing glyph is reported with a blank";
}

// A narrow window gives a letter up to 255 as its code in one byte: the
// UTF-8 edit takes it as that letter, an 8-bit edit as before.
TEST_F(TextEditTest, NarrowCharactersAreLettersInUtf8Mode) {
    const struct {
        const char* keys;
        const char* text;
    } cases[] = {
        {", utf8=true, length=15", "Zo\xC3\xAB\xC3\xA7"},
        {", length=15", "Zo"},
        {", password=true, length=15", "Zo"},
    };
    for (const auto& c : cases) {
        RecordingEdit* e = Edit(c.keys);
        // In UTF-8 mode 0xEB and 0xE7 become two bytes each, so the caret ends at 6; the other two
        // edits drop them.
        for (int code : {int('Z'), int('o'), 0xEB, 0xE7}) Send(MakeEvent(kEventChar, 639, 479, code));
        EXPECT_STREQ(e->GetLabel().CStr(), c.text) << c.keys;
        EXPECT_EQ(e->GetCaret(), e->GetLabel().Length()) << c.keys;
        dialog->RemoveChild(e);
        // This just schedules the edit and the next call deletes it, so that the following case
        // starts without an old edit of the same name.
        wm->DestroyWindowLater(e);
        wm->DeleteScheduledWindows();
    }
}

TEST_F(TextEditTest, BackspaceAndArrowsStepOverWholeCharacters) {
    RecordingEdit* e = Edit(", utf8=true");
    // The characters are 1, 2 and 3 bytes long, so they start at 0, 1 and 3 and the text ends at
    // 6. The caret may stand at these places and not between them.
    e->SetLabel("a\xC3\xA9\xE2\x82\xAC");
    Key(kKeyLeft);
    EXPECT_EQ(e->GetCaret(), 3);
    Key(kKeyLeft);
    EXPECT_EQ(e->GetCaret(), 1);
    Key(kKeyRight);
    EXPECT_EQ(e->GetCaret(), 3);
    TypeCodePoint(8);
    EXPECT_STREQ(e->GetLabel().CStr(), "a\xE2\x82\xAC") << "both bytes of the accented letter go";
    EXPECT_EQ(e->GetCaret(), 1);
    Key(kKeyDelete);
    EXPECT_STREQ(e->GetLabel().CStr(), "a");
    Key(kKeyDelete);
    TypeCodePoint(8);
    TypeCodePoint(8);
    Key(kKeyLeft);
    EXPECT_STREQ(e->GetLabel().CStr(), "");
    EXPECT_EQ(e->GetCaret(), 0);
    // The last Delete finds nothing after the caret, the last backspace and the Left nothing
    // before it. That backspace is listed twice: refused as a wide character, it is offered again
    // as a narrow one.
    EXPECT_EQ(e->refused, (std::vector<int>{kKeyDelete, 8, 8, kKeyLeft})) << "steps at the ends are reported";
}

// Home and End take the caret to the text's ends, as the platform gives
// them (an extended key too): typing then goes in there. At the end it
// already stands on, the step is reported.
TEST_F(TextEditTest, HomeAndEndTakeTheCaretToTheEnds) {
    RecordingEdit* e = Edit(", utf8=true, length=15");
    e->SetLabel("b\xC3\xA9" "d");
    Key(kKeyHome, kEventExtended);
    EXPECT_EQ(e->GetCaret(), 0);
    Type("a");
    EXPECT_STREQ(e->GetLabel().CStr(), "ab\xC3\xA9" "d");
    Key(kKeyEnd);
    EXPECT_EQ(e->GetCaret(), e->GetLabel().Length());
    Type("e");
    EXPECT_STREQ(e->GetLabel().CStr(), "ab\xC3\xA9" "de");
    // Typing left the caret at the end already, so this End is refused. Of the two Homes the first
    // moves the caret and the second is refused.
    Key(kKeyEnd, kEventExtended);
    Key(kKeyHome);
    Key(kKeyHome);
    EXPECT_EQ(e->GetCaret(), 0);
    EXPECT_EQ(e->refused, (std::vector<int>{kKeyEnd, kKeyHome}));
    EXPECT_TRUE(e->OnKeyDown(kKeyEnd, kEventExtended)) << "the dialog does not see it";
}

TEST_F(TextEditTest, IgnoredCharactersChangeNothingButStillReport) {
    RecordingEdit* e = Edit(", ignore=' <>'");
    Type("a b<c>");
    EXPECT_STREQ(e->GetLabel().CStr(), "abc");
    // Six keys, three letters kept: an ignored character still posts a change, unlike one refused
    // for length.
    EXPECT_EQ(Changes(), 6);
}

TEST_F(TextEditTest, PasswordShowsOneStarPerByteWithTheCaretAmongThem) {
    RecordingEdit* e = Edit(", password=true, utf8=true");
    TypeCodePoint(0xE9);
    Type("abc");
    Key(kKeyLeft);
    EXPECT_EQ(e->GetCaret(), 4);
    // Brings the blink clock to 500 in its period of 800, where the caret shows. The difference is
    // unsigned, so the clock must not be past 500 in its period already.
    timer.Advance(500 - static_cast<unsigned>(e->GetBlinkClock().GetTime() % 800));
    e->UpdateDisplay();
    // The qualified call reads what the base class displays; the edit's own GetLabel returns the
    // typed text.
    EXPECT_STREQ(e->TText::GetLabel().CStr(), "****<cursor>*");
    EXPECT_STREQ(e->GetLabel().CStr(), "\xC3\xA9" "abc");
    timer.Advance(400);  // the hidden phase
    e->UpdateDisplay();
    EXPECT_STREQ(e->TText::GetLabel().CStr(), "*****");
    wm->SetFocus(nullptr);
    // The clock goes from 900 to 1300, which is 500 in the period again, so with the focus the
    // caret would show here.
    timer.Advance(400);
    e->UpdateDisplay();
    EXPECT_STREQ(e->TText::GetLabel().CStr(), "*****") << "no caret without focus";
}

TEST_F(TextEditTest, PasteReplacesTheTextAndCleansIt) {
    struct Case {
        const char* keys;
        const char* clipboard;
        const char* text;
    };
    // With length=4 a paste fills all 4 bytes, where typing outside UTF-8 mode stops one short.
    // The text is "old" beforehand, so a case that expects "old" is one where the paste changed
    // nothing.
    const Case cases[] = {
        {"", "one\ntwo", "onetwo"},
        {", length=4", "abcdefgh", "abcd"},
        {", ignore='<>'", "<b>bold</b>", "bbold/b"},
        {"", "caf\xC3\xA9", "old"},                        // refused outside UTF-8 mode
        {"", "ab\x80\x81" "c", "abc"},                     // stray continuation bytes
        {", utf8=true, length=3", "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", "\xC3\xA9\xC3\xA9\xC3\xA9"},
        {", utf8=true", "x\xE2\x82y\xF0\x9F\x98\x80", "xy\xF0\x9F\x98\x80"},
        {"", "", "old"},
    };
    for (const Case& c : cases) {
        RecordingEdit* e = Edit(c.keys);
        e->SetLabel("old");
        WidgetServices().clipboardText = [&c] { return TString(c.clipboard); };
        Key('V', kEventCtrl);
        EXPECT_STREQ(e->GetLabel().CStr(), c.text) << c.clipboard;
        EXPECT_EQ(e->GetCaret(), e->GetLabel().Length()) << c.clipboard;
        e->SetLabel("old");
        Key(kKeyInsert);
        EXPECT_STREQ(e->GetLabel().CStr(), c.text) << "Insert pastes too: " << c.clipboard;
        dialog->RemoveChild(e);
        wm->DestroyWindowLater(e);
        wm->DeleteScheduledWindows();
    }
}

TEST_F(TextEditTest, HostileInputKeepsTheCaretInsideCleanText) {
    RecordingEdit* e = Edit(", password=true, length=40");
    // The first six, cut-off and stray bytes, an overlong form, a surrogate and a five-byte form,
    // must leave nothing behind. C3 and 80 together would make a valid letter, so the result also
    // shows that separate inputs are not joined.
    const char* inputs[] = {"\xC3", "\x80", "\xE2\x82", "\xC0\xAF", "\xED\xA0\x80", "\xF8\x88\x80\x80\x80",
                            "\xC3\xA9", "z"};
    for (const char* in : inputs) {
        e->OnTextInput(in);
        EXPECT_LE(e->GetCaret(), e->GetLabel().Length()) << in;
        EXPECT_TRUE(IsClean(e->GetLabel())) << in;
    }
    EXPECT_STREQ(e->GetLabel().CStr(), "\xC3\xA9z");
    e->OnChar(0xC3);  // a narrow character event
    EXPECT_STREQ(e->GetLabel().CStr(), "\xC3\xA9z");

    e->SetLabel("\x80\x80" "ab\xFF");
    EXPECT_STREQ(e->GetLabel().CStr(), "ab");
    // Five steps on two letters: the surplus ones must stop at the ends.
    for (int i = 0; i < 5; ++i) Key(kKeyLeft);
    EXPECT_EQ(e->GetCaret(), 0);
    for (int i = 0; i < 5; ++i) Key(kKeyRight);
    EXPECT_EQ(e->GetCaret(), 2);
    for (int i = 0; i < 5; ++i) TypeCodePoint(8);
    EXPECT_EQ(e->GetCaret(), 0);
    EXPECT_STREQ(e->GetLabel().CStr(), "");
}

TEST_F(TextEditTest, KeysReachTheDialogOnlyWithModifiersOrAboveZ) {
    RecordingEdit* e = Edit();
    struct Case {
        int key, flags;
        bool handled;
    };
    // False passes the key on to the dialog. Shift alone keeps it in the edit, Ctrl or Alt lets it
    // go, and so does 0x70, as Z is 0x5A.
    const Case cases[] = {
        {'Q', 0, true}, {'Q', kEventShift, true}, {'Q', kEventCtrl, false}, {'Q', kEventAlt, false},
        {kKeyEscape, 0, true}, {0x70, 0, false},  // F1 lies above Z
        {kKeyUp, 0, true},
    };
    for (const Case& c : cases) EXPECT_EQ(e->OnKeyDown(c.key & 0xFF, c.flags), c.handled) << c.key << "/" << c.flags;
}

TEST_F(TextEditTest, TabMovesToTheNextShownEditOfTheDialog) {
    auto* a = Make<TTextEdit>("{name='a', x=0, y=0, w=100, h=30}");
    auto* b = Make<TTextEdit>("{name='b', x=0, y=40, w=100, h=30}");
    auto* c = Make<TTextEdit>("{name='c', x=0, y=80, w=100, h=30}");
    ASSERT_TRUE(a->GetTabGroup());
    EXPECT_EQ(a->GetTabGroup(), c->GetTabGroup());
    // The members stand in the order they were made, and Tab follows that order.
    EXPECT_EQ(*a->GetTabGroup(), (TTextEdit::Group{a, b, c}));
    wm->SetFocus(a);
    TypeCodePoint(9);
    EXPECT_EQ(wm->GetFocus(), b);
    b->SetFlags(b->GetFlags() & ~TWindow::kVisible);
    wm->SetFocus(a);
    TypeCodePoint(9);
    EXPECT_EQ(wm->GetFocus(), c) << "hidden edits are skipped";
    TypeCodePoint(9);
    EXPECT_EQ(wm->GetFocus(), a) << "the last edit wraps round to the first";
    dialog->RemoveChild(b);
    // Scheduling does not delete b yet; the group is checked once the deletion has run.
    wm->DestroyWindowLater(b);
    wm->DeleteScheduledWindows();
    EXPECT_EQ(*a->GetTabGroup(), (TTextEdit::Group{a, c})) << "a destroyed edit leaves its group";
}

TEST_F(TextEditTest, EnterPressesTheDefaultButton) {
    auto* ok = new FakeButton("ok", TRect(400, 10, 460, 40));
    ok->isDefault = true;
    dialog->AddChild(ok, true);
    int& runs = ok->actions;
    RecordingEdit* e = Edit();
    Type("ab");
    // One press of Enter arrives as a key and as character 13. The button must act once for both,
    // and neither may add to the text.
    Key(kKeyEnter);
    TypeCodePoint(13);
    EXPECT_EQ(runs, 1);
    EXPECT_STREQ(e->GetLabel().CStr(), "ab");
}

// The name request's road: the field has the keyboard, the player clicks OK
// (or the panel) and the refusal leaves the dialog open; a dialog shown over
// it closes again. Typing must still reach the field each time.
TEST_F(TextEditTest, TheEditKeepsTheKeyboardWhileItsDialogIsOnTop) {
    dialog->AddChild(new FakeButton("ok", TRect(400, 10, 460, 40)), true);
    RecordingEdit* e = Edit();
    Click(430, 20);
    EXPECT_EQ(wm->GetFocus(), e) << "a click on the dialog's button";
    Click(600, 400);
    EXPECT_EQ(wm->GetFocus(), e) << "a click on the dialog's background";
    Push("over");
    EXPECT_NE(wm->GetFocus(), e);
    wm->DoPopModal("over");
    EXPECT_EQ(wm->GetFocus(), e) << "a dialog above it closed";
    Type("ab");
    EXPECT_STREQ(e->GetLabel().CStr(), "ab");
}

TEST_F(TextEditTest, TheCaretBlinksOnTheAnimationTask) {
    RecordingEdit* e = Edit();
    e->SetLabel("hi");
    bool sawCaret = false, sawPlain = false;
    // Eight steps of 100 cover one whole blink period of 800, so both phases must come up. The
    // idle events alone have to refresh the text, as UpdateDisplay is not called here.
    for (int i = 0; i < 8; ++i) {
        timer.Advance(100);
        wm->HandleEvent(MakeEvent(kEventIdle));
        const std::string shown = e->TText::GetLabel().CStr();
        sawCaret |= shown == "hi<cursor>";
        sawPlain |= shown == "hi";
    }
    EXPECT_TRUE(sawCaret);
    EXPECT_TRUE(sawPlain);
}

}  // namespace
