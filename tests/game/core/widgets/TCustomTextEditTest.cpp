// The game's text edit: clearing the initial text, the window it shows,
// typing sounds and their order, the keys it hands to the player-name
// window, its byte limit and the lines that tell what it refused.

#include <string>
#include <vector>

#include "base/MersenneTwister.h"
#include "game/core/widgets/TCustomTextEdit.h"
#include "gui/TText.h"
#include "gui/TTextEdit.h"
#include "gui/WidgetServices.h"
#include "FrameworkWidgetTest.h"

using QVR::Core::TCustomTextEdit;

namespace {

class TCustomTextEditTest : public FrameworkWidgetTest {
protected:
    TCustomTextEditTest() {
        for (int n = 1; n <= 4; ++n) PutSound(TypingSound(n));
    }
    static std::string TypingSound(int n) { return "audio/sfx/sfx_typing_0" + std::to_string(n) + ".ogg"; }
    static size_t TypingPlays(int n) { return Plays(TypingSound(n).c_str(), 1000); }
    static size_t AllTypingPlays() {
        size_t total = 0;
        for (int n = 1; n <= 4; ++n) total += TypingPlays(n);
        return total;
    }

    TCustomTextEdit* Edit(const std::string& keys = "") {
        auto* e = Make<TCustomTextEdit>("{name = 'entry', x = 10, y = 10, w = 300, h = 30" + keys + "}");
        wm->SetFocus(e);
        return e;
    }
    // Characters as typed on the keyboard, with the pointer away from every
    // window.
    void Type(const std::string& text) {
        for (char c : text) Send(MakeEvent(kEventWideChar, 639, 479, static_cast<unsigned char>(c)));
    }
};

TEST_F(TCustomTextEditTest, InitialTextGoesOnTheFirstKeyOrClick) {
    TCustomTextEdit* byKey = Edit(", label = 'Your name', clearinitial = true");
    EXPECT_STREQ(byKey->GetLabel().CStr(), "Your name");
    Type("a");
    EXPECT_STREQ(byKey->GetLabel().CStr(), "a") << "cleared before the key took effect";
    dialog->RemoveChild(byKey);
    delete byKey;

    TCustomTextEdit* byClick = Edit(", label = 'Your name', clearinitial = true");
    Press(byClick, 5, 5);
    Release(byClick, 5, 5);
    EXPECT_STREQ(byClick->GetLabel().CStr(), "");
    Type("b");
    Press(byClick, 5, 5);
    Release(byClick, 5, 5);
    EXPECT_STREQ(byClick->GetLabel().CStr(), "b") << "later clicks leave the text";

    TCustomTextEdit* kept = Edit(", label = 'Ann'");
    Type("e");
    EXPECT_STREQ(kept->GetLabel().CStr(), "Anne") << "without clearinitial the text stays";
}

TEST_F(TCustomTextEditTest, EnableWindowShowsWithTheFirstCharacterAndStays) {
    auto* ok = new TWindow();
    ok->SetName("btnOK");
    dialog->AddChild(ok, true);
    ok->SetFlags(ok->GetFlags() & ~TWindow::kVisible);
    TCustomTextEdit* e = Edit(", enablewindow = 'btnOK', length = 12");
    EXPECT_FALSE(ok->GetFlags() & TWindow::kVisible);
    Type("a");
    EXPECT_TRUE(ok->GetFlags() & TWindow::kVisible);
    Type("\b");
    EXPECT_STREQ(e->GetLabel().CStr(), "");
    EXPECT_TRUE(ok->GetFlags() & TWindow::kVisible) << "deleting never hides it";
    e->UpdateEnableWindow(0);
    EXPECT_FALSE(ok->GetFlags() & TWindow::kVisible) << "only an explicit update with an empty text hides it";
}

TEST_F(TCustomTextEditTest, NoSoundAtTheMaximumLength) {
    TCustomTextEdit* e = Edit(", length = 3");
    Type("abcd");
    EXPECT_STREQ(e->GetLabel().CStr(), "ab");
    EXPECT_EQ(AllTypingPlays(), 2u);
}

TEST_F(TCustomTextEditTest, SoundsFollowTheDefaultGeneratorsOrder) {
    Edit(", length = 20");
    MersenneTwister reference;
    std::vector<int> expected, heard;
    size_t before[5] = {};
    for (int i = 0; i < 12; ++i) {
        expected.push_back(static_cast<int>(reference.RandomReal53() * 4) + 1);
        for (int n = 1; n <= 4; ++n) before[n] = TypingPlays(n);
        Type("x");
        int which = 0;
        for (int n = 1; n <= 4; ++n)
            if (TypingPlays(n) == before[n] + 1) which = which ? -1 : n;
        heard.push_back(which);
    }
    EXPECT_EQ(heard, expected);
}

TEST_F(TCustomTextEditTest, OtherStepsReachThePlayerNameWindow) {
    TCustomTextEdit* lone = Edit(", length = 5");
    Type("a\b\r");
    EXPECT_STREQ(lone->GetLabel().CStr(), "") << "without the window nothing else happens";
    dialog->RemoveChild(lone);
    delete lone;

    auto* names = new RecWindow(&events, "WndUserName", TRect(400, 400, 410, 410));
    dialog->AddChild(names, true);
    TCustomTextEdit* e = Edit(", length = 3");
    Type("ab");
    EXPECT_TRUE(events.empty()) << "insertions stay in the field";
    // Straight to the edit: a refused wide character is offered once more as
    // a narrow one, which the window would hear twice.
    e->OnTextInput("c");
    Type("\b\r");
    EXPECT_EQ(events, (std::vector<std::string>{"WndUserName:keyc(0,0)", "WndUserName:key\b(0,0)",
                                                "WndUserName:key\r(0,0)"}))
        << "the refused character, the deletion and Enter";
    EXPECT_STREQ(e->GetLabel().CStr(), "a");
}

// The name field of a player dialog: 10 characters of at most maxBytes
// bytes, "<", the backslash and "%" ignored, its refusals told on a status
// line.
// ("mono.mvec" draws ASCII, "\xC3\xA9" and the euro sign.)
class NameFieldTest : public TCustomTextEditTest {
protected:
    NameFieldTest() {
        PutFile("refusals.xml",
                "<Workbook><Worksheet><Table>"
                "<Row><Cell><Data>textedit_full</Data></Cell><Cell><Data>full</Data></Cell></Row>"
                "<Row><Cell><Data>textedit_ignored</Data></Cell><Cell><Data>no %1%</Data></Cell></Row>"
                "<Row><Cell><Data>textedit_notdrawn</Data></Cell><Cell><Data>not drawn</Data></Cell></Row>"
                "</Table></Worksheet></Workbook>");
        EXPECT_TRUE(strings.Merge("refusals.xml"));
        WidgetServices().clipboardText = [this] { return TString(clipboard.c_str()); };
    }

    TCustomTextEdit* Field(int maxBytes) {
        status = Make<TText>("{ name = 'status', x = 10, y = 50, w = 300, h = 30 }");
        return Edit(", utf8 = true, length = 10, maxbytes = " + std::to_string(maxBytes) +
                    ", ignore = '<\\\\%', statuswindow = 'status', font = { 'mono.mvec', 20, {0, 0, 0, 1} }");
    }
    void Close(TCustomTextEdit* field) {
        for (TWindow* w : {static_cast<TWindow*>(field), static_cast<TWindow*>(status)}) {
            dialog->RemoveChild(w);
            delete w;
        }
    }
    void TypeCode(int codePoint) { Send(MakeEvent(kEventWideChar, 639, 479, codePoint)); }
    void Paste(const std::string& text) {
        clipboard = text;
        Send(MakeEvent(kEventKeyDown, 639, 479, 'V', kEventCtrl));
    }

    std::string clipboard;
    TText* status = nullptr;
};

// What the field refuses is told on the status line, and the line goes
// with the next character taken, typed or pasted. The byte limit lets a
// character in whole or not at all. A paste takes its letters as typing
// would, in their order, and tells the first one refused, even when nothing
// else changes; a paste that lets no letter in leaves the text as it was.
TEST_F(NameFieldTest, RefusalsAreToldOnTheStatusLineAndTheBytesStayWithinTheLimit) {
    struct Case {
        const char* what;
        std::vector<int> typed;  // code points; 0 pastes the next clipboard text
        std::vector<std::string> clipboard;
        const char* text;
        const char* line;
        int maxBytes = 5;
    };
    const Case cases[] = {
        {"a character whole or not at all", {'a', 'b', 'c', 'd', 0xE9}, {}, "abcd", "full"},
        {"the line goes with the next character taken", {'a', 'b', 'c', 'd', 0xE9, 'e'}, {}, "abcde", ""},
        {"the byte limit before the length", {0xE9, 0xE9, 0xE9}, {}, "\xC3\xA9\xC3\xA9", "full"},
        {"a letter no font draws", {'a', 0x4E2D}, {}, "a", "not drawn"},
        {"an ignored character, shown literally", {'a', '<'}, {}, "a", "no \\<"},
        {"the markup's escape", {'\\'}, {}, "", "no \\\\"},
        {"a percent sign, no label of the string table", {'%'}, {}, "", "no %"},
        {"typing past the length", {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k'}, {}, "abcdefghij", "full", 0},
        {"a paste cut at a character", {0}, {"\xC3\xA9\xC3\xA9\xC3\xA9"}, "\xC3\xA9\xC3\xA9", "full"},
        {"a paste goes on to a shorter letter after one with no room", {0}, {"abcd\xC3\xA9" "f"}, "abcdf", "full"},
        {"a paste without what no font draws", {0}, {"a\xE4\xB8\xAD" "b"}, "ab", "not drawn"},
        {"a paste that fits", {0}, {"ab\xC3\xA9"}, "ab\xC3\xA9", ""},
        {"a paste without the ignored characters", {0}, {"<a\\b"}, "ab", "no \\<"},
        {"a paste whose every letter is refused leaves the text", {'a', 0}, {"<"}, "a", "no \\<"},
        {"a clean paste takes the line of a refused one away", {0, 0}, {"<", "ab"}, "ab", ""},
        {"a paste past the length", {0}, {"abcdefghijkl"}, "abcdefghij", "full", 0},
        {"ignored characters take no room", {0}, {"<<abcdefghijkl"}, "abcdefghij", "no \\<", 0},
        {"the first refusal is told when the text is full", {0}, {"abcdefghij<"}, "abcdefghij", "no \\<", 0},
        {"a copied line's break is no letter", {0}, {"ab\n"}, "ab", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TCustomTextEdit* e = Field(c.maxBytes);
        size_t pasted = 0;
        for (int code : c.typed) {
            if (code == 0)
                Paste(c.clipboard.at(pasted++));
            else
                TypeCode(code);
        }
        EXPECT_STREQ(e->GetLabel().CStr(), c.text);
        EXPECT_STREQ(status->GetLabel().CStr(), c.line);
        Close(e);
    }
}

// A paste keeps what typing the same letters one by one keeps: one rule for
// both, whatever stops a letter.
TEST_F(NameFieldTest, APasteKeepsWhatTypingTheSameLettersKeeps) {
    const struct {
        const char* letters;
        int maxBytes;
    } cases[] = {
        {"abcd\xC3\xA9" "f", 5},
        {"\xC3\xA9" "a\xE2\x82\xAC" "bc", 5},
        {"a<b\\c\xE4\xB8\xAD" "d", 5},
        {"\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC" "abcdefghij", 8},
        {"abcdefghijklmn", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.letters);
        TCustomTextEdit* typed = Field(c.maxBytes);
        const TString letters(c.letters);
        for (int i = 0; i < letters.Length();) {
            int codePoint = 0;
            i += Utf8CharacterAt(letters.CStr() + i, letters.Length() - i, &codePoint);
            TypeCode(codePoint);
        }
        const std::string byTyping = typed->GetLabel().CStr();
        Close(typed);
        TCustomTextEdit* pasted = Field(c.maxBytes);
        Paste(c.letters);
        EXPECT_EQ(pasted->GetLabel().CStr(), byTyping);
        Close(pasted);
    }
}

}  // namespace
