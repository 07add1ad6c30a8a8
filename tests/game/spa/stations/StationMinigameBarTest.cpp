/*
 * Checks the minigame bar and its gauges by numbers: how a bar is cut into slots, where they lie,
 * which slot the gauge stands over and how the gauge moves and turns back. The bars are built from
 * pictures of known size, so expected positions follow from them: a 300-pixel bar runs from -150
 * to 150 about its centre. Motion comes from Step, which advances the shared timer and updates the
 * gauge, while setting a position directly asks for a slot without any motion. The last two tests
 * turn to the stone bar, whose gauge is a column with a level.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>

#include "StationMinigameTestSupport.h"
#include "game/spa/stations/StoneMassageBar.h"

using namespace QVR::Tovereld2;
using stationminigametest::StationMinigameTest;

namespace {

class StationMinigameBarTest : public StationMinigameTest {
protected:
    // A bar of that picture with a still gauge, laid out.
    std::unique_ptr<StationMinigameBar> Bar(const char* picture, int orientation, int count) {
        // The speed is 0, so the gauge stays where a test puts it until that test sets a speed of
        // its own.
        auto bar = std::make_unique<StationMinigameBar>(picture, orientation, count);
        bar->CreateGauge("pic/gauge", 0.0f, true);
        bar->Relayout();
        return bar;
    }
    // Moves the gauge along the bar's own axis and asks for the slot under it. Any orientation but
    // 0 goes along y, so the bar of orientation 2 is also tried with a y offset.
    static int SlotAt(StationMinigameBar& bar, float c) {
        bar.GetGauge()->SetPosition(bar.GetOrientation() == 0 ? TVec3(c, 0, 1) : TVec3(0, c, 1));
        return bar.GetGaugeSlot();
    }
};

// Every ordered comparison with NaN is false, so this shows which slot is left when neither side
// of the bar claims the gauge.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

}  // namespace

TEST_F(StationMinigameBarTest, GaugeSlotSplitsTheBarAtTheCentreOrTheMiddleThirdEdgesIncluded) {
    // Two options use slots 0 and 2. The centre itself counts as slot 2, and slot 1 comes back
    // just for a position that is no number.
    auto two = Bar("pic/hbar", 0, 2);
    EXPECT_EQ(SlotAt(*two, 0.0f), 2);
    EXPECT_EQ(SlotAt(*two, -1e-4f), 0);
    EXPECT_EQ(SlotAt(*two, kNaN), 1);

    auto three = Bar("pic/hbar", 0, 3);  // slot size 100
    ASSERT_FLOAT_EQ(three->GetSlotSize(), 100.0f);
    struct Case {
        float c;
        int slot;
    };
    // The middle third runs from -50 to 50 with both edges in it, so 50 still gives slot 1 and
    // 50.01 gives slot 2.
    for (const Case& c : {Case{-50.0f, 1}, Case{50.0f, 1}, Case{50.01f, 2}, Case{-50.01f, 0}, Case{kNaN, 1}})
        EXPECT_EQ(SlotAt(*three, c.c), c.slot) << c.c;

    auto vertical = Bar("pic/vbar", 1, 3);
    EXPECT_EQ(SlotAt(*vertical, 51.0f), 2);
    auto odd = Bar("pic/hbar", 2, 3);
    EXPECT_EQ(SlotAt(*odd, 500.0f), 1);
}

TEST_F(StationMinigameBarTest, SlotPositionsFollowTheCountAndOrientation) {
    struct Case {
        const char* picture;
        int orientation, count, slot;
        TVec3 position;
    };
    // Along the bar a slot's centre follows from the count: 300 / 2 gives centres at -75 and 75,
    // 300 / 3 gives -100, 0 and 100, and 300 / 4 gives -112.5, -37.5, 37.5 and 112.5. Four slots
    // run 0, 4, 3, 2 from top to bottom and have no slot 1. A slot the bar lacks, or four slots on
    // a horizontal bar, gives the zero vector, whose z of 0 tells it from a real place at the
    // centre.
    const Case cases[] = {
        {"pic/hbar", 0, 2, 0, TVec3(-75, 0, 1)},    {"pic/hbar", 0, 2, 2, TVec3(75, 0, 1)},
        {"pic/vbar", 1, 2, 0, TVec3(30, -75, 1)},   {"pic/vbar", 1, 2, 2, TVec3(30, 75, 1)},
        {"pic/hbar", 0, 3, 0, TVec3(-100, 0, 1)},   {"pic/hbar", 0, 3, 1, TVec3(0, 0, 1)},
        {"pic/hbar", 0, 3, 2, TVec3(100, 0, 1)},    {"pic/vbar", 1, 3, 0, TVec3(7, -100, 1)},
        {"pic/vbar", 1, 3, 2, TVec3(7, 100, 1)},    {"pic/vbar", 1, 4, 0, TVec3(-15, -112.5f, 1)},
        {"pic/vbar", 1, 4, 4, TVec3(-15, -37.5f, 1)}, {"pic/vbar", 1, 4, 3, TVec3(-15, 37.5f, 1)},
        {"pic/vbar", 1, 4, 2, TVec3(-15, 112.5f, 1)}, {"pic/vbar", 1, 4, 1, TVec3(0, 0, 0)},
        {"pic/hbar", 0, 4, 0, TVec3(0, 0, 0)},      {"pic/hbar", 0, 3, 3, TVec3(0, 0, 0)},
    };
    for (const Case& c : cases) {
        auto bar = std::make_unique<StationMinigameBar>(c.picture, c.orientation, c.count);
        // This x shows up just in the vertical rows with three slots; those with two or four keep
        // 30 and -15.
        bar->SetOptionX(7);
        bar->Relayout();
        const TVec3 p = bar->GetSlotPosition(c.slot);
        EXPECT_NEAR(p.x, c.position.x, 1e-3) << c.count << "/" << c.orientation << " slot " << c.slot;
        EXPECT_NEAR(p.y, c.position.y, 1e-3) << c.count << "/" << c.orientation << " slot " << c.slot;
        EXPECT_EQ(p.z, c.position.z) << c.count << "/" << c.orientation << " slot " << c.slot;
    }
}

TEST_F(StationMinigameBarTest, OptionsTakeRandomFreeSlotsAndRelayoutAddsTheSlotsAgain) {
    // Which slot an option gets is random, so the test sorts the slots it was given and compares
    // the set, not the order.
    game->GetRandom().Seed(5);
    StationMinigameBar bar("pic/hbar", 0, 3);
    bar.SetOptionScale(0.5f);
    std::vector<int> slots;
    slots.push_back(bar.AddOption("pic/option"));
    slots.push_back(bar.AddOptionPair("pic/option", "pic/gauge"));
    slots.push_back(bar.AddOption(""));  // no picture: the slot is taken all the same
    std::sort(slots.begin(), slots.end());
    EXPECT_EQ(slots, (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(bar.GetFreeSlots().empty());
    EXPECT_EQ(bar.GetOptions().size(), 2u);

    bar.Relayout();
    EXPECT_EQ(bar.GetFreeSlots(), (std::vector<int>{0, 1, 2}));
    // Relayout also moves the options already added to their slots' positions.
    for (auto& [slot, option] : bar.GetOptions()) EXPECT_EQ(option->GetPosition(), bar.GetSlotPosition(slot));
    bar.Relayout();
    EXPECT_EQ(bar.GetFreeSlots(), (std::vector<int>{0, 1, 2, 0, 1, 2}));
}

TEST_F(StationMinigameBarTest, OptionsBeyondTheSlotsAreRefusedAndOddCountsKeepSizeZero) {
    StationMinigameBar bar("pic/hbar", 0, 2);
    EXPECT_NE(bar.AddOption("pic/option"), StationMinigameBar::kNoSlot);
    EXPECT_NE(bar.AddOptionPair("pic/option", ""), StationMinigameBar::kNoSlot);
    EXPECT_EQ(bar.AddOption("pic/option"), StationMinigameBar::kNoSlot);
    EXPECT_EQ(bar.AddOptionPair("pic/option", "pic/gauge"), StationMinigameBar::kNoSlot);
    EXPECT_EQ(bar.GetOptions().size(), 2u);
    // A pair counts as one child, and the two refused calls left nothing behind on the bar.
    EXPECT_EQ(bar.GetChildCount(), 2u);

    // Counts other than 2, 3 and 4 give the bar no slots at all, so even the first option is
    // refused.
    for (int count : {0, 1, 5}) {
        StationMinigameBar odd("pic/hbar", 0, count);
        EXPECT_EQ(odd.AddOption("pic/option"), StationMinigameBar::kNoSlot) << count;
        odd.Relayout();
        EXPECT_EQ(odd.GetSlotSize(), 0.0f) << count;
        EXPECT_EQ(odd.GetChildCount(), 0u) << count;
    }
    EXPECT_NE(log.Text().find("no free slot"), std::string::npos);
}

TEST_F(StationMinigameBarTest, GaugeMovesWithTheFrameStepAndBouncesExactlyOnTheBounds) {
    auto bar = Bar("pic/hbar", 0, 3);
    StationMinigameGauge& gauge = *bar->GetGauge();
    EXPECT_EQ(gauge.GetUpperBound(), 150.0f);
    EXPECT_EQ(gauge.GetLowerBound(), -150.0f);
    Step(gauge, 100);
    EXPECT_EQ(gauge.GetPosition().x, 0.0f);

    gauge.SetSpeed(-100.0f);
    Step(gauge, 100);
    EXPECT_FLOAT_EQ(gauge.GetPosition().x, -10.0f);

    // From -10 the step of 200 ms would lead to 190. The gauge stops on 150 and its speed changes
    // sign; the 40 pixels too many are dropped, not reflected back to 110. The next step of -400
    // ends on -150 in the same way.
    gauge.SetSpeed(1000.0f);
    Step(gauge, 200);
    EXPECT_EQ(gauge.GetPosition().x, 150.0f);
    EXPECT_EQ(gauge.GetSpeed(), -1000.0f);
    Step(gauge, 400);
    EXPECT_EQ(gauge.GetPosition().x, -150.0f);
    EXPECT_EQ(gauge.GetSpeed(), 1000.0f);
}

TEST_F(StationMinigameBarTest, AVerticalGaugeKeepsItsEdgeInsideOnlyWhenAsked) {
    auto bar = Bar("pic/vbar", 1, 3);
    StationMinigameGauge& gauge = *bar->GetGauge();  // 20 high
    gauge.SetSpeed(700.0f);
    // Each step is 25.9 pixels, so fifty of them carry the gauge into both ends several times.
    // Half its height of 20 is added to the centre's distance to get its outer edge.
    for (int i = 0; i < 50; ++i) {
        Step(gauge, 37);
        EXPECT_LE(std::fabs(gauge.GetPosition().y) + 10.0f, 150.0f + 1e-3f) << i;
    }
    gauge.SetPosition(TVec3(0, 0, 1));
    gauge.SetSpeed(1000.0f);
    Step(gauge, 200);
    // The centre stops at 150 - 10. Without keeping inside, below, the centre itself goes to 150
    // and half the gauge sticks out.
    EXPECT_EQ(gauge.GetPosition().y, 140.0f);

    gauge.SetKeepInside(false);
    gauge.SetPosition(TVec3(0, 0, 1));
    gauge.SetSpeed(1000.0f);
    Step(gauge, 200);
    EXPECT_EQ(gauge.GetPosition().y, 150.0f);
    EXPECT_EQ(gauge.GetSpeed(), -1000.0f);
}

TEST_F(StationMinigameBarTest, ASecondAt60And144FramesPerSecondEndsAtTheSamePlace) {
    float ends[2];
    int index = 0;
    for (int fps : {60, 144}) {
        auto bar = Bar("pic/hbar", 0, 3);
        StationMinigameGauge& gauge = *bar->GetGauge();
        // At 120 pixels a second the gauge is still short of the bound at 150 after one second, so
        // no bounce can drop part of the way and blur the comparison.
        gauge.SetSpeed(120.0f);
        gauge.ResetFrameClock();
        // The timer takes whole milliseconds. Differences of the rounded running times give steps
        // of 16 or 17 ms, or 6 or 7 ms, that add up to exactly 1000; a fixed 1000 / fps would lose
        // the remainders.
        for (int i = 1; i <= fps; ++i) Step(gauge, i * 1000 / fps - (i - 1) * 1000 / fps);
        ends[index++] = gauge.GetPosition().x;
    }
    EXPECT_NEAR(ends[0], 120.0f, 1e-3);
    EXPECT_NEAR(ends[1], ends[0], 1e-3);
}

TEST_F(StationMinigameBarTest, MercuryStaysWithinItsColumnAndItsMarkerSitsOnePixelAboveTheBase) {
    game->GetRandom().Seed(11);
    StationMinigameBar bar("pic/vbar", 1, 2);
    auto* column = new StationMinigameBarGauge("pic/column", &bar);
    bar.AddChild(column);
    column->SetSpeed(2.7f);
    for (int i = 0; i < 200; ++i) {
        Step(*column, 33);
        ASSERT_GE(column->GetLevel(), 0.0f) << i;
        ASSERT_LE(column->GetLevel(), 1.0f) << i;
        EXPECT_EQ(column->GetSprite()->params.matrix[1].y, column->GetLevel());
    }
    column->SetLevel(0.0f);
    // With the speed at 0 the step leaves the level alone and just brings the marker up to date.
    // The column picture is 200 high, yet the marker travels 199 pixels, from 99 to -100, since an
    // empty column still holds it one pixel up.
    column->SetSpeed(0.0f);
    Step(*column, 10);
    EXPECT_EQ(column->GetMarkerPosition(), TVec3(0, 99, 1));
    column->SetLevel(1.0f);
    Step(*column, 10);
    EXPECT_EQ(column->GetMarkerPosition(), TVec3(0, -100, 1));
}

TEST_F(StationMinigameBarTest, StoneMassageAnswersTheStoneUnderTheColumnTop) {
    for (int i = 0; i < 4; ++i) PutPng(std::string(StoneMassageBar::kStonePictures[i]), 20, 50);
    PutPng(StoneMassageBar::kMercuryPicture, 6, 6);
    PutPng("pic/stonebar", 30, 200);
    StoneMassageBar bar("pic/stonebar", 1, 2);
    // Option positions are handed out in the order they were added, while the slots come in a
    // fixed order, 2 and then 0. The first pair therefore lands in slot 2 at (40, -50), and a
    // third finds no slot.
    bar.AddOptionPosition(TVec3(40, -50, 1));
    bar.AddOptionPosition(TVec3(40, 50, 1));
    bar.CreateGauge("pic/column", 0.0f, true);
    ASSERT_NE(bar.GetStone(0), nullptr);
    // Four stones of 50 fill the 200-pixel bar, so the bottom one covers 50 to 100 and has its
    // centre at 75. The column stands on the bar's foot at 100.
    EXPECT_EQ(bar.GetStone(2)->GetPosition(), TVec3(0, 75, 1));
    EXPECT_EQ(bar.GetGauge()->GetPosition(), TVec3(0, 100, 1));

    EXPECT_EQ(bar.AddOptionPair("pic/option", "pic/gauge"), 2);
    EXPECT_EQ(bar.AddOptionPair("pic/option", ""), 0);
    EXPECT_EQ(bar.GetOption(2)->GetPosition(), TVec3(40, -50, 1));
    EXPECT_EQ(bar.AddOptionPair("pic/option", ""), StationMinigameBar::kNoSlot);

    auto* column = static_cast<StationMinigameBarGauge*>(bar.GetGauge());
    column->SetLevel(0.0f);
    Step(*column, 10);
    EXPECT_EQ(bar.GetGaugeSlot(), 2);  // the bottom stone
    column->SetLevel(1.0f);
    Step(*column, 10);
    EXPECT_EQ(bar.GetGaugeSlot(), 0);  // the top stone
}

TEST_F(StationMinigameBarTest, DemoStonesStackWithoutGapsAlongTheDemoBar) {
    auto demo = [this](const std::string& name) {
        // A failed assertion in here leaves the lambda alone, and the test goes on with the next
        // picture.
        std::ifstream in(std::string(QVR_ASSETS_DIR) + "/" + name + ".png", std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), {}};
        ASSERT_FALSE(bytes.empty()) << name;
        PutFile(name + ".png", bytes);
    };
    const std::string dir = "common/stations/minigames/";
    for (const char* name : {"bar_horizontal", "bar_vertical", "gauge", "background"}) demo(dir + name);
    for (int i = 0; i < 4; ++i) demo(StoneMassageBar::kStonePictures[i]);
    demo(StoneMassageBar::kMercuryPicture);

    StoneMassageBar bar((dir + "bar_vertical").c_str(), 1, 2);
    bar.CreateGauge(StoneMassageBar::kMercuryPicture, 0.0f, true);
    // Stone keys from the top down, the same order as the slots of a vertical bar with four
    // options.
    const int order[] = {0, 4, 3, 2};
    const TRect whole = bar.GetBounds(TDrawParams());
    int top = bar.GetStone(0)->GetBounds(TDrawParams()).top;
    EXPECT_EQ(top, whole.top);
    // Each stone must begin at the pixel row where the one above ended, and the last must end with
    // the bar. A demo picture of another height breaks this chain.
    for (int key : order) {
        const TRect stone = bar.GetStone(key)->GetBounds(TDrawParams());
        EXPECT_EQ(stone.top, top) << key;
        top = stone.bottom;
    }
    EXPECT_EQ(top, whole.bottom);
    EXPECT_NE(TTexture::Get((dir + "bar_horizontal").c_str()), nullptr);
    EXPECT_NE(TTexture::Get((dir + "background").c_str()), nullptr);
}
