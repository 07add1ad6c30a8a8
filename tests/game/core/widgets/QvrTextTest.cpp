// The framework text: box sizing, labels, and the typewriter: its delay and
// pace, breaks before overflowing words, typing sounds, whole UTF-8
// characters and cut texts.

#include <string>
#include <vector>

#include "FrameworkWidgetTest.h"
#include "game/core/drawing/TextSprite.h"
#include "game/core/widgets/QvrText.h"

using QVR::Core::QvrText;

namespace {

// Each test builds a QvrText from a script table, moves it on with Tick and compares what its
// sprite holds with the full text. The typewriter tests look at the text after single ticks,
// because its pace, its line breaks and the way it treats tags and UTF-8 sequences show only on
// the way and not in the final text. The rest check the size of the box, the lookup of labels and
// whether a texture is made. Sizes follow from the test font: 8 pixels a glyph and 40 a line.
class QvrTextTest : public FrameworkWidgetTest {
protected:
    // Size 40: 8 pixels a glyph, 40 a line.
    QvrText* Text(const std::string& keys) {
        // The extra keys are pasted in front of the closing brace, so they have to begin with a
        // comma.
        return Make<QvrText>("{name = 'txt', x = 10, y = 10, font = {'mono.mvec', 40, {0, 0, 0, 1}}" + keys + "}");
    }
    static std::string Shown(QvrText* t) { return t->GetSprite()->GetText().CStr(); }
    // What the text shows after each of n ticks.
    std::vector<std::string> Typing(QvrText* t, int n) {
        std::vector<std::string> shown;
        for (int i = 0; i < n; ++i) {
            Tick(t);
            shown.push_back(Shown(t));
        }
        return shown;
    }
    // Ticks until everything is shown (at most 500).
    void TypeAll(QvrText* t) {
        // The full text is read anew on every pass, because typing can turn a space in it into
        // "<br>". The limit keeps a text that never completes from hanging the test.
        for (int i = 0; i < 500 && Shown(t) != t->GetFullText().CStr(); ++i) Tick(t);
    }
};

TEST_F(QvrTextTest, TypewriterWaitsThenRevealsEverySecondTick) {
    QvrText* t = Text(", label = '#a<b>b</b>c', typewriter = true, typewriteEvery = 2, typewriteDelay = 10, w = 300, h = 60");
    EXPECT_EQ(Shown(t), "");
    const std::vector<std::string> shown = Typing(t, 17);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(shown[static_cast<size_t>(i)], "") << "tick " << i + 1;
    // Index i holds the text after tick i + 1. Ten ticks of delay leave tick 11 for the first
    // letter, and a pace of 2 puts the next ones at ticks 13 and 15.
    EXPECT_EQ(shown[10], "a");
    EXPECT_EQ(shown[11], "a");
    EXPECT_EQ(shown[12], "a<b>b") << "a tag comes with the next character";
    EXPECT_EQ(shown[13], "a<b>b");
    EXPECT_EQ(shown[14], "a<b>b</b>c");
    EXPECT_EQ(shown[16], "a<b>b</b>c");
}

TEST_F(QvrTextTest, AWordThatWouldOverflowStartsOnTheNextLine) {
    // 196 pixels of text area: 24 glyphs a line.
    const std::string first(20, 'a');
    // The a word, the space and the b word need 20 + 1 + 8 = 29 glyphs, more than the 24 of a
    // line, while "bbbbbbbb cc" needs 11 and fits on the second.
    QvrText* t = Text(", label = '#" + first + " bbbbbbbb cc', typewriter = true, w = 200, h = 200");
    for (int i = 0; i < 200 && Shown(t) != t->GetFullText().CStr(); ++i) {
        Tick(t);
        // Once started, the b word is never on the first line.
        if (Shown(t).find('b') != std::string::npos) {
            // The search also finds the b of "<br>", so two lines are expected from the moment the
            // break shows.
            EXPECT_EQ(t->GetSprite()->GetLineCount(), 2) << Shown(t);
        }
    }
    EXPECT_STREQ(t->GetFullText().CStr(), (first + "<br>bbbbbbbb cc").c_str()) << "the space became the break";
    EXPECT_EQ(t->GetLineCount(), 2);
}

TEST_F(QvrTextTest, OneSoundPerCharacterThatIsNoBreak) {
    PutSound("sfx/key.ogg");
    // The script receives \n as an escape, so the label holds a real line break. The break, the
    // space and both tags make no sound.
    QvrText* t = Text(", label = '#a b.\\n<b>c</b>', typewriter = true, typewriteSound = 'sfx/key.ogg?group=1000', w = 300, h = 200");
    TypeAll(t);
    EXPECT_EQ(Plays("sfx/key.ogg", 1000), 4u) << "a, b, the full stop and c";
}

TEST_F(QvrTextTest, MultibyteCharactersAppearWhole) {
    QvrText* t = Text(", label = '#\xC3\xA9\xE2\x82\xACx', typewriter = true, w = 300, h = 60");
    // One character a tick, whatever its length: 2, then 5, then 6 bytes are shown.
    EXPECT_EQ(Typing(t, 3), (std::vector<std::string>{"\xC3\xA9", "\xC3\xA9\xE2\x82\xAC", "\xC3\xA9\xE2\x82\xAC" "x"}));
}

TEST_F(QvrTextTest, CutTextsNeverRevealPastTheirEnd) {
    // Player names reach these texts: a cut character or tag at the end.
    for (const char* text : {"ab\xE2", "ab\xF0\x9F", "ab<b", "a<", "<"}) {
        QvrText* t = Text(", typewriter = true, w = 300, h = 60");
        t->SetText(text);
        // The longest of these texts has 4 bytes, so six ticks would reach the end even at one
        // byte a tick.
        Typing(t, 6);
        EXPECT_LE(t->GetRevealPosition(), t->GetFullText().Length()) << text;
        EXPECT_EQ(t->GetRevealPosition(), t->GetFullText().Length()) << text;
        EXPECT_EQ(Shown(t), text);
    }
}

TEST_F(QvrTextTest, SetTextRestartsWithoutTheDelay) {
    QvrText* t = Text(", label = '#ab', typewriter = true, typewriteDelay = 5, w = 300, h = 60");
    TypeAll(t);
    EXPECT_EQ(Shown(t), "ab");
    t->SetText("xyz");
    EXPECT_EQ(Shown(t), "");
    // The first letter comes on the very next tick, although typewriteDelay is 5.
    EXPECT_EQ(Typing(t, 2), (std::vector<std::string>{"x", "xy"}));
    t->RestartTypewriter();
    EXPECT_EQ(Typing(t, 1), (std::vector<std::string>{"x"}));

    QvrText* plain = Text(", label = '#old', w = 300, h = 60");
    plain->SetText("new");
    EXPECT_EQ(Shown(plain), "new") << "without the typewriter the text changes at once";
}

TEST_F(QvrTextTest, BoxFitsTheTextWhenNotGiven) {
    // 30 glyphs of 8 pixels make 240, and the box adds a small margin to that.
    QvrText* line = Text(", label = '#" + std::string(30, 'x') + "'");
    EXPECT_EQ(line->GetLineCount(), 1) << "no width: one line";
    EXPECT_GT(line->Width(), 240);
    EXPECT_LT(line->Width(), 260);
    EXPECT_EQ(line->Width(), line->GetSprite()->GetBoxWidth());
    EXPECT_EQ(line->Height(), 44);

    // The 61 glyphs need 488 pixels, so the text wraps at its only space; two lines of 40 and a
    // margin of 4 give a height of 84.
    QvrText* wrapped = Text(", label = '#" + std::string(30, 'x') + " " + std::string(30, 'y') + "', w = 300");
    EXPECT_EQ(wrapped->Width(), 300) << "the width stays";
    EXPECT_EQ(wrapped->GetLineCount(), 2);
    EXPECT_EQ(wrapped->Height(), 2 * 40 + 4);

    QvrText* sized = Text(", label = '#x', w = 300, h = 60, windowWidth = 320");
    // windowWidth wins over w, and the given height is kept.
    EXPECT_EQ(sized->Width(), 320);
    EXPECT_EQ(sized->Height(), 60);
}

TEST_F(QvrTextTest, LabelsGoThroughTheStringTable) {
    EXPECT_EQ(Shown(Text(", label = 'story_one', w = 300, h = 60")), "Once upon a time");
    // The "#" marks literal text and is not shown itself; without it the label is a key of the
    // string table.
    EXPECT_EQ(Shown(Text(", label = '#story_one', w = 300, h = 60")), "story_one");
}

TEST_F(QvrTextTest, TypingTextIsDrawnDirectly) {
    QvrText* typing = Text(", label = '#abc', typewriter = true, w = 300, h = 60");
    TypeAll(typing);
    EXPECT_EQ(typing->GetSprite()->GetTexture(), nullptr) << "no texture: drawn each frame";
    QvrText* still = Text(", label = '#abc', w = 300, h = 60");
    EXPECT_NE(still->GetSprite()->GetTexture(), nullptr);
    Frame();
}

}  // namespace
