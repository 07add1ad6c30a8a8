// The slider: orientation, clamping, dragging, paging, thickness, a slider
// without length, and the rail drawn as three quads.

#include <cmath>

#include "gui/TImage.h"
#include "gui/TSlider.h"
#include "support/WidgetTestSupport.h"

namespace {

class SliderTest : public WidgetTest {
protected:
    SliderTest() {
        // On the 200 long slider this 20 wide thumb has 180 left to travel, so the horizontal
        // thumb positions expected below are the value times 180.
        PutPng("slider/thumb", 20, 16);
        PutPng("slider/thumbroll", 20, 16, 0xFFFFFFFFu);
        for (const char* rail : {"slider/top", "slider/mid", "slider/bot"}) PutPng(rail, 10, 6);
    }
    // The extra keys are put inside the table, so they must begin with a comma, as in ",
    // value=0.5".
    TSlider* Horizontal(const std::string& keys = "") {
        return Make<TSlider>("{name='volume', x=100, y=100, w=200, h=20, sliderimage='slider/thumb', "
                             "sliderrollimage='slider/thumbroll', railtop='slider/top', railmid='slider/mid', "
                             "railbot='slider/bot'" + keys + "}");
    }
    // What the slider sent (press-any-key messages of unhandled releases
    // left out).
    std::vector<std::string> Messages() {
        std::vector<std::string> out;
        for (const std::string& m : dialog->messages)
            if (m.rfind("4:", 0) != 0) out.push_back(m);
        dialog->messages.clear();
        return out;
    }
};

TEST_F(SliderTest, OrientationComesFromTheKeyOrTheLongerSide) {
    struct Case {
        const char* table;
        bool horizontal;
    };
    // Without the hslider key a slider is horizontal when it is wider than high; the square one
    // therefore counts as vertical.
    const Case cases[] = {
        {"{w=200, h=20}", true},
        {"{w=200, h=20, hslider=false}", false},
        {"{w=20, h=200}", false},
        {"{w=20, h=200, hslider=true}", true},
        {"{w=20, h=20}", false},
    };
    for (const Case& c : cases) EXPECT_EQ(Make<TSlider>(c.table)->IsHorizontal(), c.horizontal) << c.table;
}

TEST_F(SliderTest, ValuesAreClampedAndMoveTheThumb) {
    TSlider* s = Horizontal();
    struct Case {
        float set, stored;
        int thumbX;
    };
    // The thumb follows the clamped value: 1.5 is stored as 1 and gives 180. NaN compares false
    // with both limits, so a plain range check can let it through; the value must still read 0
    // after it.
    const Case cases[] = {{0.5f, 0.5f, 90}, {1.5f, 1, 180}, {-1, 0, 0}, {NAN, 0, 0}, {0.25f, 0.25f, 45}};
    for (const Case& c : cases) {
        s->SetValue(c.set, true);
        EXPECT_EQ(s->GetValue(), c.stored) << c.set;
        EXPECT_EQ(s->GetThumb()->Left(), c.thumbX) << c.set;
    }
    EXPECT_TRUE(Messages().empty()) << "silent";
    // The second argument decides about the message: true kept the loop above silent, false sends
    // one.
    s->SetValue(0.75f, false);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"9:volume"}));
}

TEST_F(SliderTest, DraggingToTheMiddleGivesOneHalf) {
    TSlider* s = Horizontal();
    Press(s, 5, 5);
    EXPECT_TRUE(s->IsDragging());
    Move(s, 50, 5);
    // The thumb's middle goes to the pointer, wherever it was grabbed: (100 - 10) / 180 is 0.5 and
    // the left edge 90. Had the grip at 5 been kept, the edge would stand at 95.
    Move(s, 100, 5);
    EXPECT_FLOAT_EQ(s->GetValue(), 0.5f);
    EXPECT_EQ(s->GetThumb()->Left(), 90);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"9:volume", "9:volume"})) << "one message per move";
    Move(s, 400, 5);  // beyond the end, still dragging
    EXPECT_FLOAT_EQ(s->GetValue(), 1.0f);
    Move(s, 100, 5);
    // Letting go ends the drag with a message of its own, 10 after the 9s of the two moves.
    Release(s, 100, 5);
    EXPECT_FALSE(s->IsDragging());
    EXPECT_EQ(Messages(), (std::vector<std::string>{"9:volume", "9:volume", "10:volume"}));
}

// A press beside the thumb, here 90 to 110, sends 11 before it or 12 behind it. The value stays as
// it is: paging is left to whoever gets the message.
TEST_F(SliderTest, ClicksBesideTheThumbOnlyPage) {
    TSlider* s = Horizontal(", value=0.5");
    EXPECT_EQ(s->GetThumb()->Left(), 90);
    Press(s, 10, 5);
    Release(s, 10, 5);
    Press(s, 150, 5);
    Release(s, 150, 5);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"11:volume", "12:volume"}));
    EXPECT_FLOAT_EQ(s->GetValue(), 0.5f);
    EXPECT_EQ(s->GetThumb()->Left(), 90);

    TSlider* v = Make<TSlider>("{name='v', x=400, y=100, w=20, h=200, value=1, sliderimage='slider/thumb'}");
    Press(v, 5, 10);
    // Value 1 puts the 16 high thumb at 184 to 200, so 199 hits it and sends no page message.
    Press(v, 5, 199);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"11:v"})) << "the thumb sits at the bottom";
}

TEST_F(SliderTest, TheThumbShowsItsRollOverImage) {
    TSlider* s = Horizontal();
    const auto normal = s->GetThumb()->GetTexture();
    Move(s, 5, 5);
    EXPECT_NE(s->GetThumb()->GetTexture(), normal);
    // Still inside the slider but off the thumb, which ends at 20. The later move to y = 50 leaves
    // the 20 high slider, and the capture goes.
    Move(s, 100, 5);
    EXPECT_EQ(s->GetThumb()->GetTexture(), normal);
    EXPECT_EQ(wm->GetCaptures().size(), 1u) << "inside the slider it keeps the capture";
    Move(s, 100, 50);
    EXPECT_TRUE(wm->GetCaptures().empty());
}

TEST_F(SliderTest, InitialisedOnlyOnce) {
    TSlider* s = Horizontal(", value=0.25");
    // Value and direction both differ from the first table, so a second Init that took effect
    // would show.
    auto table = Table("{w=200, h=20, value=0.75, hslider=false}");
    TWindowStyle style(table.get());
    s->Init(style);
    EXPECT_FLOAT_EQ(s->GetValue(), 0.25f);
    EXPECT_TRUE(s->IsHorizontal());
}

TEST_F(SliderTest, ThicknessCoversTheRailsAndTheOffsetThumb) {
    TSlider* s = Horizontal(", yoffset=-4");
    EXPECT_EQ(s->GetThickness(), 20);
    EXPECT_EQ(s->Height(), 20);
    EXPECT_EQ(s->Width(), 200);
    EXPECT_EQ(s->GetThumb()->Top(), -4);
    TSlider* wide = Horizontal(", scale=3");  // rails 30 wide, thumb 48 high
    EXPECT_EQ(wide->GetThickness(), 48);
}

TEST_F(SliderTest, ASliderWithoutLengthStaysANumber) {
    TSlider* s = Make<TSlider>("{name='flat', x=10, y=10, w=0, h=0, hslider=true, sliderimage='slider/thumb'}");
    ASSERT_EQ(s->Width(), 0);
    s->GetThumb()->SetPosition(0, 0);
    EXPECT_TRUE(s->OnMouseDown({1, 1}));
    ASSERT_TRUE(s->IsDragging());
    // A share of no length can come to 0 / 0, which is NaN in floating point.
    s->OnMouseMove({0, 1});
    EXPECT_FALSE(std::isnan(s->GetValue()));
    EXPECT_EQ(s->GetValue(), 0.0f);
    s->OnMouseMove({7, 1});
    EXPECT_FALSE(std::isnan(s->GetValue()));
}

TEST_F(SliderTest, TheRailIsThreeQuads) {
    Horizontal();
    device->ClearCalls();
    Frame();
    const auto draws = device->CallsStartingWith("DrawPrimitive 4");
    ASSERT_EQ(draws.size(), 3u);
    for (const std::string& d : draws) EXPECT_EQ(d.substr(d.size() - 2), " 6") << d;
}

}  // namespace
