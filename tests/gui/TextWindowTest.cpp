// The text window: label translation, style defaults, the zero-size error,
// links and redraw requests.

#include "fs/TStringTable.h"
#include "gui/TText.h"
#include "gui/TTextEdit.h"
#include "support/WidgetTestSupport.h"
#include "text/TTextGraphic.h"

namespace {

// Builds text windows from description strings and compares what they hold, show and request with
// expected values. The fixture loads a string table with the single key TITLE and lets the widget
// services hand it out, but loading leaves translation off, so a test that wants translated
// descriptions switches it on itself. Link tests search the laid-out text for a point on the link
// and feed it to the mouse handlers. Redraw tests run a frame first, so that a request left from
// creation cannot pass for the one under test.
class TextWindowTest : public WidgetTest {
protected:
    TextWindowTest() {
        tmp.Write("strings.xml",
                  "<?xml version=\"1.0\"?>\n<Workbook><Worksheet><Table>\n"
                  "<Row><Cell><Data>TITLE</Data></Cell><Cell><Data>Spa Day</Data></Cell></Row>\n"
                  "</Table></Worksheet></Workbook>\n");
        EXPECT_TRUE(strings.Load(TString(("::" + (tmp / "strings.xml")).c_str())));
        // The services get a pointer to the fixture's own table, so the table must outlive every
        // use of this callback.
        WidgetServices().stringTable = [this] { return &strings; };
    }

    // A point of the window that lies on the link, or (-1, -1).
    static TPoint PointOnLink(TText* text, const char* id) {
        // Scans row by row in the window's own coordinates, so the result is the leftmost hit in
        // the link's topmost row.
        for (int y = 0; y < text->Height(); ++y)
            for (int x = 0; x < text->Width(); ++x)
                if (text->GetTextGraphic()->GetLinkAt(TVec2(float(x), float(y)), text->GetPadding()) == id) return {x, y};
        return {-1, -1};
    }

    TStringTable strings;
};

TEST_F(TextWindowTest, LabelsTranslateUnlessLiteralOrNumeric) {
    struct Case {
        const char* label;
        const char* shown;
    };
    // A leading '#' is stripped and marks the rest as literal; numbers pass through with their
    // leading zeros. Other text is a key, and an unknown key shows as ##### instead of its own
    // name. The empty label stays empty and does not count as a missing key.
    const Case cases[] = {
        {"#Title", "Title"}, {"#", ""}, {"12.5", "12.5"}, {"007", "007"}, {"TITLE", "Spa Day"},
        {"NO_SUCH_KEY", "#####"}, {"", ""},
    };
    for (const Case& c : cases) EXPECT_STREQ(TText::TranslateLabel(c.label).CStr(), c.shown) << c.label;
}

TEST_F(TextWindowTest, WithTranslationOffLabelsShowAsWritten) {
    // The swap returns the previous value, so this line both checks that the flag was off and
    // keeps it off.
    ASSERT_FALSE(wm->SwapScriptFlag(false)) << "the string table has not loaded";
    for (const char* label : {"#Title", "TITLE", "12.5"}) {
        TText* t = Make<TText>(std::string("{w=200, h=40, label='") + label + "'}");
        EXPECT_STREQ(t->GetLabel().CStr(), label);
    }
}

TEST_F(TextWindowTest, OnceTheTableHasLoadedDescriptionsAreTranslated) {
    StartGui();
    gui->SwapTranslateFlag(true);
    struct Case {
        const char* label;
        const char* shown;
    };
    const Case cases[] = {{"#Title", "Title"}, {"12.5", "12.5"}, {"TITLE", "Spa Day"}};
    for (const Case& c : cases) {
        TText* t = Make<TText>(std::string("{w=200, h=40, label='") + c.label + "'}");
        EXPECT_STREQ(t->GetLabel().CStr(), c.shown) << c.label;
    }
    TTextEdit* edit = Make<TTextEdit>("{w=200, h=40, label='TITLE'}");
    EXPECT_STREQ(edit->GetLabel().CStr(), "TITLE") << "a text edit's first text is never translated";
    // Swapping in true reads the flag without changing the expected state; false would mean that
    // creating the edit had left translation off for later windows.
    EXPECT_TRUE(gui->SwapTranslateFlag(true)) << "and the flag is back on";
}

TEST_F(TextWindowTest, StyleKeysBuildTheTextGraphic) {
    struct Case {
        const char* table;
        const char* font;
        int size;
        TVec4 colour;
        uint32_t flags;
    };
    // Without a font the style is __DEFAULT, 16, opaque green, and a font given by name alone
    // keeps that size and colour. A size of 0 comes out as 12, not 16, and a colour of three
    // numbers gets alpha 1. defflags counts only when flags is absent: defflags=5 with flags=2
    // gives 2, not 7.
    const Case cases[] = {
        {"{w=300, h=60, label='Hello'}", "__DEFAULT", 16, TVec4(0, 1, 0, 1), 0},
        {"{w=300, h=60, label='Hello', font={'fonts/arial.mvec'}}", "fonts/arial.mvec", 16, TVec4(0, 1, 0, 1), 0},
        {"{w=300, h=60, label='Hello', font={'fonts/arial.mvec', 0, {1, 0, 0}}}", "fonts/arial.mvec", 12,
         TVec4(1, 0, 0, 1), 0},
        {"{w=300, h=60, label='Hello', font={'__DEFAULT', 24, {0, 0, 1, 0.5}}, defflags=5}", "__DEFAULT", 24,
         TVec4(0, 0, 1, 0.5f), 5},
        {"{w=300, h=60, label='Hello', defflags=5, flags=2}", "__DEFAULT", 16, TVec4(0, 1, 0, 1), 2},
    };
    for (const Case& c : cases) {
        TText* t = Make<TText>(c.table);
        ASSERT_NE(t->GetTextGraphic(), nullptr) << c.table;
        // The same text laid out directly with the expected parameters.
        std::unique_ptr<TTextGraphic, void (*)(TTextGraphic*)> expected(
            TTextGraphic::Create("Hello", 300, 60, c.flags, c.font, c.size, c.colour), TTextGraphic::Delete);
        const TTextGraphic& got = *t->GetTextGraphic();
        EXPECT_STREQ(got.GetFontName().CStr(), c.font) << c.table;
        ASSERT_EQ(got.GetLineCount(), expected->GetLineCount()) << c.table;
        // Size and flags are not read back from the graphic; line height, x and the top bound are
        // compared in their place.
        const TTextLine& a = *got.GetLines()[0];
        const TTextLine& b = *expected->GetLines()[0];
        EXPECT_EQ(a.height, b.height) << c.table;
        EXPECT_EQ(a.x, b.x) << c.table;
        EXPECT_EQ(got.GetBoundsTop(), expected->GetBoundsTop()) << c.table;
        ASSERT_FALSE(a.runs.empty());
        for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ((&a.runs[0].colour.x)[i], (&c.colour.x)[i]) << c.table;
    }
}

TEST_F(TextWindowTest, ZeroSizedWindowLogsAndStaysEmpty) {
    TText* t = Make<TText>("{name='caption', w=0, h=20, label='#Hi'}");
    EXPECT_TRUE(log.Contains("ERROR: Attempting to create text window of size(0,0): named 'caption', label '#Hi'"))
        << log.Text();
    EXPECT_EQ(t->GetTextGraphic(), nullptr);
    // Without a text graphic a new label is dropped: it reads back as empty, not as 'later'.
    t->SetLabel("later");
    EXPECT_STREQ(t->GetLabel().CStr(), "");
}

TEST_F(TextWindowTest, EveryLabelChangeRequestsARedraw) {
    TText* t = Make<TText>("{w=200, h=40}");
    Frame();
    t->SetLabel("first text");  // the window was empty
    EXPECT_TRUE(wm->IsRedrawRequested());
    Frame();
    t->SetLabel("first text");
    EXPECT_FALSE(wm->IsRedrawRequested()) << "the same text changes nothing";
    // The flag was just seen to be false, so no frame is needed before this change.
    t->SetLabel("");
    EXPECT_TRUE(wm->IsRedrawRequested());
}

TEST_F(TextWindowTest, ReleasingOnThePressedLinkFiresItsButton) {
    auto* go = new FakeButton("go", TRect(0, 400, 40, 420));
    auto* other = new FakeButton("other", TRect(50, 400, 90, 420));
    dialog->AddChild(go, true);
    dialog->AddChild(other, true);
    int& goRuns = go->actions;
    int& otherRuns = other->actions;
    TText* t = Make<TText>("{x=10, y=10, w=400, h=40, label=\"#<a id='go'>Go there</a> or <a id='other'>elsewhere</a>\"}");
    const TPoint onGo = PointOnLink(t, "go"), onOther = PointOnLink(t, "other");
    ASSERT_GE(onGo.x, 0);
    ASSERT_GE(onOther.x, 0);

    struct Case {
        TPoint release;
        int goRuns;
    };
    // Every case presses on 'go'. Releasing on the other link, or on (399, 39), the last pixel of
    // the 400 x 40 window, runs neither button.
    const Case cases[] = {{onOther, 0}, {{399, 39}, 0}, {onGo, 1}};
    for (const Case& c : cases) {
        goRuns = otherRuns = 0;
        EXPECT_TRUE(t->OnMouseDown(onGo));
        EXPECT_STREQ(t->GetPressedLink().CStr(), "go");
        // The release counts as handled even if it runs nothing, and it forgets the pressed link,
        // so a later release cannot fire it again.
        EXPECT_TRUE(t->OnMouseUp(c.release));
        EXPECT_EQ(goRuns, c.goRuns) << c.release.x << "," << c.release.y;
        EXPECT_EQ(otherRuns, 0);
        EXPECT_STREQ(t->GetPressedLink().CStr(), "");
    }
    EXPECT_FALSE(t->OnMouseDown({399, 39})) << "no link there";
    EXPECT_FALSE(t->OnMouseUp(onGo)) << "nothing was pressed";
    // Still 1 from the last case, since the counts are reset only at the start of a case; the
    // click below makes it 2.
    EXPECT_EQ(goRuns, 1);

    // Through the window manager: press and release on the link.
    Press(t, onGo.x, onGo.y);
    Release(t, onGo.x, onGo.y);
    EXPECT_EQ(goRuns, 2);
}

TEST_F(TextWindowTest, LinksToMissingOrNonButtonWindowsAreLogged) {
    // A window with this name exists but is a text, so the second link passes the lookup and fails
    // on the type.
    Make<TText>("{name='plain', x=0, y=300, w=40, h=20, label='#x'}");
    TText* t = Make<TText>("{w=400, h=40, label=\"#<a id='nowhere'>A</a> <a id='plain'>B</a>\"}");
    for (const char* id : {"nowhere", "plain"}) {
        const TPoint p = PointOnLink(t, id);
        ASSERT_GE(p.x, 0) << id;
        t->OnMouseDown(p);
        EXPECT_TRUE(t->OnMouseUp(p));
    }
    EXPECT_TRUE(log.Contains("ERROR: Command window nowhere not found")) << log.Text();
    EXPECT_TRUE(log.Contains("ERROR: Command window plain not a derived class of TButton")) << log.Text();
}

TEST_F(TextWindowTest, HoveringALinkCapturesUntilThePointerLeaves) {
    TText* t = Make<TText>("{x=10, y=10, w=400, h=40, label=\"#<a id='go'>Go there</a>\"}");
    const TPoint onGo = PointOnLink(t, "go");
    Move(t, onGo.x, onGo.y);
    EXPECT_STREQ(t->GetTextGraphic()->GetHoverLink().CStr(), "go");
    // The capture is what lets the text hear that the pointer has left, so that it can clear the
    // hover link.
    ASSERT_EQ(wm->GetCaptures().size(), 1u);
    EXPECT_EQ(wm->GetCaptures()[0], t);
    Move(t, 500, 100);  // outside the window
    EXPECT_STREQ(t->GetTextGraphic()->GetHoverLink().CStr(), "");
    EXPECT_TRUE(wm->GetCaptures().empty());
}

TEST_F(TextWindowTest, ScrollingMovesTheFirstVisibleLine) {
    TText* t = Make<TText>("{w=200, h=40, label='#one<br>two<br>three<br>four<br>five<br>six'}");
    const int first = t->GetTextGraphic()->GetFirstLineFittingHeight(1.0f, 0);
    ASSERT_GT(first, 2) << "the box holds a few of the six lines";
    struct Case {
        float fraction, line;
    };
    // The top line grows in proportion to the fraction, up to half a line past first: with first =
    // 3, fraction 1 gives 3.5 and 0.5 gives 1.75.
    const Case cases[] = {{0, 0}, {1, 0.5f + float(first)}, {0.5f, (0.5f + float(first)) / 2}};
    for (const Case& c : cases) {
        Frame();
        t->SetScroll(c.fraction, 0);
        EXPECT_FLOAT_EQ(t->GetTextGraphic()->GetFirstVisibleLine(), c.line) << c.fraction;
        EXPECT_TRUE(wm->IsRedrawRequested());
    }
}

TEST_F(TextWindowTest, DrawsInsideItsWindow) {
    Make<TText>("{x=10, y=10, w=200, h=40, label='#Drawn'}");
    // Drops the calls recorded so far, so the Draw calls found below belong to this frame.
    device->ClearCalls();
    Frame();
    EXPECT_FALSE(device->CallsStartingWith("Draw").empty());
}

}  // namespace
