// The progress bar: the filled part of the bar picture by direction and
// fraction, values and bounds, and refreshing after drawing.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "fs/FileIndex.h"
#include "game/core/drawing/ProgressBar.h"
#include "graphics/TSprite.h"
#include "graphics/TTexture.h"
#include "support/TexturePixels.h"

using QVR::Core::Entity;
using QVR::Core::ProgressBar;

namespace {

// Like "common/gui/patience_bar": 20 x 100, visible in columns 4 to 15 and
// rows 10 to 89.
std::shared_ptr<TTexture> BarPicture() {
    // The visible part is 12 columns by 80 rows, off the picture's corner, so a fill measured from
    // the whole picture would give other numbers.
    return texpx::Make(20, 100, [](int x, int y) { return x >= 4 && x < 16 && y >= 10 && y < 90 ? 0xFF20C040u : 0u; });
}

// Draws the bar (no renderer: only the bookkeeping runs).
void Draw(ProgressBar& bar) { bar.Draw(TDrawParams()); }

// Along the fill direction the rectangle follows the visible part; across it, it starts at the
// first visible pixel and takes the full picture size, so 4 + 20 = 24 or 10 + 100 = 110. From the
// right at 0.5, half of 12 columns is 6 and the left edge is 16 - 6 = 10. From the top at 0.25,
// the bottom edge is 10 + 20 = 30.
TEST(ProgressBarTest, SourceRectangleAndPositionByDirectionAndFraction) {
    struct Case {
        int direction;
        float fraction;
        TRect source;
        float y;
    } cases[] = {
        {ProgressBar::kFromBottom, 0.5f, TRect(4, 50, 24, 90), 50},  // fill 40 of 80
        {ProgressBar::kFromBottom, 1.0f, TRect(4, 10, 24, 90), 10},
        {ProgressBar::kFromBottom, 0.333f, TRect(4, 64, 24, 90), 64},  // fill trunc(26.64)
        {ProgressBar::kFromLeft, 0.0f, TRect(4, 10, 4, 110), 10},      // empty
        {ProgressBar::kFromLeft, 1.0f, TRect(4, 10, 16, 110), 10},
        {ProgressBar::kFromRight, 0.5f, TRect(10, 10, 16, 110), 10},
        {ProgressBar::kFromTop, 0.25f, TRect(4, 10, 24, 30), 10},
        {7, 0.5f, TRect(4, 10, 4, 10), 10},  // an unknown direction shows nothing
    };
    for (const Case& c : cases) {
        ProgressBar bar(texpx::Make(20, 100, 0xFF000000u), BarPicture(), c.direction);
        bar.SetFraction(c.fraction);
        // Setting the fraction only marks the bar; the rectangle and position are worked out while
        // drawing, so they must be read after this.
        Draw(bar);
        const TDrawParams& p = bar.GetBarSprite()->params;
        EXPECT_EQ(p.sourceRect, c.source) << "direction " << c.direction << " at " << c.fraction;
        // The vertical position equals the top of the source rectangle, which keeps the remaining
        // part in its place over the frame while the bar empties.
        EXPECT_EQ(p.GetPosition(), TVec2(0, c.y)) << "direction " << c.direction << " at " << c.fraction;
        EXPECT_EQ(p.flags & (TDrawParams::kSourceRect | TDrawParams::kRegistration),
                  TDrawParams::kSourceRect | TDrawParams::kRegistration);
    }
}

// An empty name still gives both sprites, only without textures, so callers can use them without a
// check. The bar reports its base class's name, and with no picture to measure its extent is 0.
TEST(ProgressBarTest, SpritesAndClass) {
    ProgressBar bar(TString(), ProgressBar::kFromBottom);
    ASSERT_TRUE(bar.GetSprite());
    ASSERT_TRUE(bar.GetBarSprite());
    EXPECT_FALSE(bar.GetSprite()->GetTexture());
    EXPECT_FALSE(bar.GetBarSprite()->GetTexture());
    EXPECT_EQ(bar.GetBarSprite()->GetParent(), bar.GetSprite().get()) << "the bar is the frame's child sprite";
    EXPECT_EQ(bar.GetHotspot(), TVec2(0, 0));
    EXPECT_TRUE(bar.GetSprite()->params.flags & TDrawParams::kRegistration) << "the frame draws from its top left";
    EXPECT_STREQ(bar.GetClassName(), "Entity");
    EXPECT_TRUE(bar.IsA(Entity::ClassId()));
    EXPECT_EQ(bar.GetExtent(), 0);
}

TEST(ProgressBarTest, ValuesClampToTheBounds) {
    ProgressBar bar(TString(), ProgressBar::kFromLeft);
    // The bounds start as 0 and 100, so 25 is a quarter.
    bar.SetValue(25);
    EXPECT_FLOAT_EQ(bar.GetFraction(), 0.25f);
    bar.SetValue(-3);
    EXPECT_EQ(bar.GetFraction(), 0.0f);
    bar.SetValue(250);
    EXPECT_EQ(bar.GetFraction(), 1.0f);
    // The value itself is not kept, only the fraction, so a new bound takes effect with the next
    // SetValue: (75 - 50) / (100 - 50) = 0.5.
    bar.SetMin(50);
    EXPECT_EQ(bar.GetFraction(), 1.0f) << "bounds do not change the fraction";
    bar.SetValue(75);
    EXPECT_FLOAT_EQ(bar.GetFraction(), 0.5f);
    // Not-a-number fails every comparison, so it would slip through a plain clamp; it must count
    // as empty.
    bar.SetValue(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(bar.GetFraction(), 0.0f);
    bar.SetFraction(1.5f);
    EXPECT_EQ(bar.GetFraction(), 1.0f);
    bar.SetFraction(-0.5f);
    EXPECT_EQ(bar.GetFraction(), 0.0f);
}

// With both bounds at 5 the range is 0 and a division would give infinity or not-a-number. The
// value is compared with the bound instead: 5 or more is full, anything else is empty.
TEST(ProgressBarTest, EqualBoundsNeverDivide) {
    ProgressBar bar(texpx::Make(20, 100, 0xFF000000u), BarPicture(), ProgressBar::kFromBottom);
    bar.SetMin(5);
    bar.SetMax(5);
    struct Case {
        float value, fraction;
    } cases[] = {{4, 0}, {5, 1}, {9, 1}, {-1, 0}, {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const Case& c : cases) {
        bar.SetValue(c.value);
        EXPECT_EQ(bar.GetFraction(), c.fraction) << c.value;
        Draw(bar);
        const TRect source = bar.GetBarSprite()->params.sourceRect;
        // The fill ends at row 90: full, it starts at 90 - 80 = 10; empty, it starts at 90 itself.
        EXPECT_EQ(source.top, c.fraction == 1 ? 10 : 90) << c.value;
    }
}

TEST(ProgressBarTest, TheSameFractionMarksDirtyOnce) {
    ProgressBar bar(texpx::Make(20, 100, 0xFF000000u), BarPicture(), ProgressBar::kFromBottom);
    // The first draw settles the state left by construction, so that the checks below see only the
    // effect of the setters.
    Draw(bar);
    EXPECT_FALSE(bar.IsDirty());
    bar.SetFraction(0.5f);
    EXPECT_TRUE(bar.IsDirty());
    Draw(bar);
    EXPECT_FALSE(bar.IsDirty());
    bar.SetFraction(0.5f);
    // 50 of 0 to 100 is the same 0.5, so this route must not mark the bar either.
    bar.SetValue(50);
    EXPECT_FALSE(bar.IsDirty()) << "nothing changed";
}

// Drawing a hidden bar skips the refresh and has to leave the mark set. If the mark were cleared
// there, the bar would come back with the old fill.
TEST(ProgressBarTest, AHiddenBarIsRefreshedWhenShownAgain) {
    ProgressBar bar(texpx::Make(20, 100, 0xFF000000u), BarPicture(), ProgressBar::kFromBottom);
    bar.SetVisible(false);
    bar.SetFraction(0.5f);
    Draw(bar);
    EXPECT_TRUE(bar.IsDirty());
    // No refresh has run yet, so the rectangle is still the empty one from construction.
    EXPECT_EQ(bar.GetBarSprite()->params.sourceRect, TRect(0, 0, 0, 0));
    bar.SetVisible(true);
    Draw(bar);
    EXPECT_EQ(bar.GetBarSprite()->params.sourceRect, TRect(4, 50, 24, 90));
}

// Three ways to have nothing to measure: a picture whose pixels all have alpha 0 (their white
// colour does not count), no picture at all, and a name that leads to no file.
TEST(ProgressBarTest, BarsWithoutAVisiblePixelDrawNothing) {
    std::vector<std::unique_ptr<ProgressBar>> bars;
    bars.push_back(std::make_unique<ProgressBar>(texpx::Make(20, 100, 0xFF000000u), texpx::Make(20, 100, 0x00FFFFFFu),
                                                 ProgressBar::kFromBottom));
    bars.push_back(std::make_unique<ProgressBar>(texpx::Make(20, 100, 0xFF000000u), nullptr, ProgressBar::kFromBottom));
    bars.push_back(std::make_unique<ProgressBar>(TString("no/such/picture"), ProgressBar::kFromBottom));
    for (const auto& bar : bars) {
        EXPECT_EQ(bar->GetExtent(), 0);
        bar->SetFraction(0.7f);
        Draw(*bar);
        const TRect source = bar->GetBarSprite()->params.sourceRect;
        EXPECT_EQ(source.top, source.bottom) << "an empty rectangle";
    }
}

// Runs against the real assets folder, so that loading by name is covered too.
class ProgressBarAssetTest : public ::testing::Test {
protected:
    void SetUp() override {
        TFileSystemSetup files;
        files.assetsFolder = QVR_ASSETS_DIR;
        InitFileSystem(files);
    }
    void TearDown() override { ShutdownFileSystem(); }
};

TEST_F(ProgressBarAssetTest, PatienceBarOfTheDemoSet) {
    // One base name serves both sprites: the frame and the bar each get a texture from it.
    ProgressBar bar(TString("common/gui/patience"), ProgressBar::kFromBottom);
    ASSERT_TRUE(bar.GetSprite()->GetTexture());
    ASSERT_TRUE(bar.GetBarSprite()->GetTexture());
    EXPECT_EQ(bar.GetExtent(), 80);
    bar.SetFraction(0.5f);
    Draw(bar);
    const TRect source = bar.GetBarSprite()->params.sourceRect;
    EXPECT_EQ(source.top, 50);
    EXPECT_EQ(source.bottom, 90);
    EXPECT_EQ(bar.GetBarSprite()->params.GetPosition().y, 50);

    // Measuring for a sideways direction counts visible columns instead of rows, so the extent
    // goes from 80 to 12.
    bar.MeasureBar(ProgressBar::kFromLeft);
    EXPECT_EQ(bar.GetExtent(), 12);
    bar.SetTextures("no/such/picture");
    EXPECT_TRUE(bar.GetBarSprite()->GetTexture()) << "a missing picture keeps the old one";
}

}  // namespace
