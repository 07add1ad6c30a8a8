// The texture manager's pixel operations on memory textures, the levels
// table, and glow textures.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "base/TMath.h"
#include "game/core/drawing/LevelsTable.h"
#include "game/core/drawing/TextureManager.h"
#include "support/LogCapture.h"
#include "support/TexturePixels.h"

using namespace QVR::Core::Texture;

namespace {

// Alpha takes the top byte, then red, green and blue: Argb(0x40, 0x10, 0x20, 0x30) is 0x40102030.
// Nothing is masked, so each argument must be 0 to 255; a larger one would spill into the channel
// above it.
uint32_t Argb(int a, int r, int g, int b) {
    return uint32_t(a) << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
}
int Alpha(uint32_t p) { return int(p >> 24); }

TextureManager& Manager() { return TextureManager::Instance(); }

TEST(PaletteMapTest, TablesReplaceOrFeedChannelsAndWrongSizesDoNothing) {
    const uint32_t before = Argb(0x40, 0x10, 0x20, 0x30);
    auto t = texpx::Make(2, 2, before);
    // One entry short of the 256 a channel value can index. The all-ones filling would turn the
    // pixel white if the table were used at all.
    std::vector<uint32_t> red(255, 0xFFFFFFFF);
    Manager().PaletteMap(t.get(), TRect(0, 0, 2, 2), &red, nullptr, nullptr, nullptr);
    EXPECT_EQ(texpx::At(*t, 1, 1), before) << "255 entries";

    // A red entry may feed other channels; the sum wraps.
    red.assign(256, 0);
    // Each channel's value looks up a whole pixel, and the four results are added. Red 0x10 gives
    // 1, which lands in blue. The null tables leave green at 0x20 and blue at 0x30, and alpha 0x40
    // gives 0xFF, so the sum is 0xFF002031. Red ends at 0 because its entry has no red bits.
    red[0x10] = 0x00000001u;
    std::vector<uint32_t> alpha(256, 0);
    alpha[0x40] = 0xFF000000u;
    // The right and bottom edges are exclusive, so this rectangle covers just the column x = 1.
    Manager().PaletteMap(t.get(), TRect(1, 0, 2, 2), &red, nullptr, nullptr, &alpha);
    EXPECT_EQ(texpx::At(*t, 0, 0), before) << "outside the rectangle";
    EXPECT_EQ(texpx::At(*t, 1, 0), Argb(0xFF, 0x00, 0x20, 0x31));
}

TEST(PaletteMapTest, ByteTablesReplaceOnlyTheirChannel) {
    auto t = texpx::Make(1, 1, Argb(10, 20, 30, 40));
    uint8_t invert[256];
    for (int i = 0; i < 256; ++i) invert[i] = uint8_t(255 - i);
    // The tables come in the order red, green, blue, alpha. Inverting green turns 30 into 225 and
    // inverting alpha turns 10 into 245, while the null tables keep red 20 and blue 40.
    Manager().ApplyByteTables(t.get(), TRect(0, 0, 1, 1), nullptr, invert, nullptr, invert);
    EXPECT_EQ(texpx::At(*t, 0, 0), Argb(245, 20, 225, 40));
}

TEST(ColorBoundsTest, BoundsOfTheMatchingPixels) {
    // Visible pixels at (3, 2), (7, 4) and (5, 6) of 10 x 10.
    auto t = texpx::Make(10, 10, [](int x, int y) {
        return (x == 3 && y == 2) || (x == 7 && y == 4) || (x == 5 && y == 6) ? Argb(1, 0, 0, 0) : Argb(0, 9, 9, 9);
    });
    // Starts at values no result can have, so a call that wrote nothing would fail the comparison.
    TRect r(-1, -1, -1, -1);
    // With the last argument false, a pixel matches when its masked bits differ from the given
    // colour, here any alpha but 0. The matches span x 3 to 7 and y 2 to 6, and the exclusive
    // edges make that (3, 2, 8, 7).
    Manager().GetColorBoundsRect(t.get(), r, 0xFF000000u, 0, false);
    EXPECT_EQ(r, TRect(3, 2, 8, 7));
    // The mask now leaves alpha out and true asks for equality, so the background pixels match.
    // They reach all four edges, and the three black pixels inside cannot shrink the box.
    Manager().GetColorBoundsRect(t.get(), r, 0x00FFFFFFu, 0x00090909u, true);
    EXPECT_EQ(r, TRect(0, 0, 10, 10)) << "find: the pixels that equal the colour";

    auto clear = texpx::Make(4, 4, 0u);
    r = TRect(1, 2, 3, 4);
    Manager().GetColorBoundsRect(clear.get(), r, 0xFF000000u, 0, false);
    EXPECT_EQ(r, TRect(1, 2, 3, 4)) << "no match leaves the rectangle";
}

TEST(CopyChannelTest, ClipsAndMapsChannels) {
    // Source 4 x 2: red = 10 x + y + 1.
    auto source = texpx::Make(4, 2, [](int x, int y) { return Argb(0, 10 * x + y + 1, 0, 0); });
    // Expected alphas can be read back to a source position: 21 is x = 2, y = 0. Clipping the
    // source rectangle does not move the destination point, so columns 0 and 1 of row 1 land at
    // (0, 0) as 2 and 12. A negative destination point is raised to 0 without skipping source
    // columns, so the copy still begins with 1.
    struct Case {
        const char* what;
        TRect rect;
        int x, y, from, to;
        std::vector<uint32_t> alpha;  // of the 5 x 3 destination, row by row
    } cases[] = {
        {"inside", TRect(1, 0, 3, 2), 2, 1, kRed, kAlpha,
         {0, 0, 0, 0, 0,  0, 0, 11, 21, 0,  0, 0, 12, 22, 0}},
        {"source rectangle clipped to the source", TRect(-3, 1, 2, 9), 0, 0, kRed, kAlpha,
         {2, 12, 0, 0, 0,  0, 0, 0, 0, 0,  0, 0, 0, 0, 0}},
        {"negative point raised to 0, cut at the right edge", TRect(0, 0, 4, 2), -2, -1, kRed, kAlpha,
         {1, 11, 21, 31, 0,  2, 12, 22, 32, 0,  0, 0, 0, 0, 0}},
        {"cut by the destination", TRect(0, 0, 4, 2), 3, 2, kRed, kAlpha,
         {0, 0, 0, 0, 0,  0, 0, 0, 0, 0,  0, 0, 0, 1, 11}},
        {"an unknown source code reads 0", TRect(0, 0, 1, 1), 0, 0, 3, kAlpha,
         {0, 7, 7, 7, 7,  7, 7, 7, 7, 7,  7, 7, 7, 7, 7}},
        {"an unknown destination code writes nothing", TRect(0, 0, 4, 2), 0, 0, kRed, 16,
         {7, 7, 7, 7, 7,  7, 7, 7, 7, 7,  7, 7, 7, 7, 7}},
        {"an inverted rectangle copies nothing", TRect(3, 0, 1, 2), 0, 0, kRed, kAlpha,
         {7, 7, 7, 7, 7,  7, 7, 7, 7, 7,  7, 7, 7, 7, 7}},
    };
    for (const Case& c : cases) {
        // The last three cases start from alpha 7, which no source pixel holds, to tell a written
        // 0 from an untouched pixel. Both entries are looked at because the unknown source code
        // overwrites the first one with 0.
        const bool seven = c.alpha[1] == 7 || c.alpha[0] == 7;
        auto dest = texpx::Make(5, 3, Argb(seven ? 7 : 0, 1, 2, 3));
        Manager().CopyChannel(source.get(), dest.get(), c.rect, c.x, c.y, c.from, c.to);
        const auto px = texpx::Pixels(*dest);
        std::vector<uint32_t> alpha;
        for (uint32_t p : px) {
            alpha.push_back(p >> 24);
            EXPECT_EQ(p & 0xFFFFFFu, 0x010203u) << c.what << ": other channels stay";
        }
        EXPECT_EQ(alpha, c.alpha) << c.what;
    }
}

// The box blur as written: pass after pass, a horizontal average into a
// copy, then a vertical one back, divisor 2r + 1, zeros outside the rectangle.
std::vector<uint32_t> ReferenceBlur(std::vector<uint32_t> px, int width, const TRect& rect, int r, int passes,
                                    int mask) {
    // Entry c of both arrays describes the same channel, so they must stay in the same order.
    const int shifts[4] = {16, 8, 0, 24};
    const int codes[4] = {kRed, kGreen, kBlue, kAlpha};
    const int w = rect.Width(), h = rect.Height(), d = 2 * r + 1;
    // Holds the rectangle only and is indexed from its corner, while px is indexed from the
    // picture's corner. The rectangle must therefore lie inside the picture before it gets here.
    std::vector<uint32_t> tmp(size_t(w) * h);
    auto ch = [](uint32_t p, int s) { return (p >> s) & 255u; };
    // Clears the byte before setting it. The value must fit in 8 bits, which an average of bytes
    // does.
    auto put = [](uint32_t& p, int s, uint32_t v) { p = (p & ~(255u << s)) | (v << s); };
    for (int pass = 0; pass < passes; ++pass)
        for (int c = 0; c < 4; ++c) {
            if (!(mask & codes[c])) continue;
            const int s = shifts[c];
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    uint32_t sum = 0;
                    // Neighbours beyond the rectangle are left out of the sum but still count in
                    // the divisor, so edges fade. With radius 1, a lone 255 in the first column
                    // gives 255 / 3 = 85 there. Picture pixels just outside the rectangle are not
                    // read either.
                    for (int k = x - r; k <= x + r; ++k)
                        if (k >= 0 && k < w) sum += ch(px[size_t(rect.top + y) * width + rect.left + k], s);
                    // The fraction is dropped here and again after the vertical sum. Merging the
                    // two steps into one division could change the last bit.
                    put(tmp[size_t(y) * w + x], s, sum / uint32_t(d));
                }
            // Reads tmp and writes px, so no sum sees a value already averaged in this direction.
            // The next pass then starts from this result.
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    uint32_t sum = 0;
                    for (int k = y - r; k <= y + r; ++k)
                        if (k >= 0 && k < h) sum += ch(tmp[size_t(k) * w + x], s);
                    put(px[size_t(rect.top + y) * width + rect.left + x], s, sum / uint32_t(d));
                }
        }
    return px;
}

TEST(BlurTest, SinglePixelSpreadsExactly) {
    auto t = texpx::Make(9, 9, [](int x, int y) { return x == 4 && y == 4 ? Argb(255, 255, 0, 0) : 0u; });
    Manager().BlurChannels(t.get(), TRect(0, 0, 9, 9), 1, 1, kAlpha);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x) {
            const uint32_t p = texpx::At(*t, x, y);
            // 255 / 3 = 85 across, 85 / 3 = 28 down.
            const bool inside = std::abs(x - 4) <= 1 && std::abs(y - 4) <= 1;
            EXPECT_EQ(Alpha(p), inside ? 28 : 0) << x << "," << y;
            EXPECT_EQ(p & 0xFFFFFFu, x == 4 && y == 4 ? 0xFF0000u : 0u) << "red is not selected";
        }
}

TEST(BlurTest, MatchesTheDirectSumsOnRandomPictures) {
    // The fixed seed gives the same pictures on every run, so a failure can be repeated.
    std::mt19937 random(7);
    const int w = 23, h = 17;
    // Radius 0 divides by 1 and changes nothing. At the other end, radius 255 on a single pixel
    // divides by 511, which turns any alpha into 0.
    struct Case {
        TRect rect;
        int radius, passes, mask;
    } cases[] = {
        {TRect(0, 0, w, h), 0, 1, kAlpha},
        {TRect(0, 0, w, h), 2, 3, kAlpha | kGreen},
        {TRect(3, 2, 20, 15), 4, 2, kRed | kBlue},
        {TRect(-4, 5, 30, 9), 30, 1, kAlpha | kRed | kGreen | kBlue},  // radius beyond the rectangle
        {TRect(5, 5, 6, 6), 255, 2, kAlpha},
    };
    for (const Case& c : cases) {
        std::vector<uint32_t> px(size_t(w) * h);
        for (uint32_t& p : px) p = random();
        auto t = texpx::Make(w, h, [&](int x, int y) { return px[size_t(y) * w + x]; });
        Manager().BlurChannels(t.get(), c.rect, uint8_t(c.radius), uint8_t(c.passes), c.mask);
        // The reference does no clipping of its own: (-4, 5, 30, 9) has to become (0, 5, 23, 9)
        // first.
        const TRect clipped = TRect::Intersect(c.rect, TRect(0, 0, w, h));
        // Compares the whole picture, so pixels outside the rectangle and channels outside the
        // mask must come back unchanged.
        EXPECT_EQ(texpx::Pixels(*t), ReferenceBlur(px, w, clipped, c.radius, c.passes, c.mask))
            << "radius " << c.radius << " passes " << c.passes;
    }
}

TEST(BlurTest, NoPassesChangeNothing) {
    auto t = texpx::Make(3, 3, [](int x, int y) { return Argb(x * 80, y, 0, 0); });
    const auto before = texpx::Pixels(*t);
    Manager().BlurChannels(t.get(), TRect(0, 0, 3, 3), 5, 0, kAlpha);
    EXPECT_EQ(texpx::Pixels(*t), before);
}

TEST(LevelsTableTest, BuildCases) {
    LevelsTable identity;
    identity.Build(0, 0.5f, 255, 0, 255);
    for (int i = 0; i < 256; ++i) EXPECT_EQ(identity[i], i);

    LevelsTable half;
    // The input is first spread over 0 to 255 and then scaled to the output range, so 128 becomes
    // 128 * 128 / 255 = 64.25.
    half.Build(0, 0.5f, 255, 0, 128);
    EXPECT_EQ(half[255], 128);
    EXPECT_EQ(half[128], 64) << "trunc(64.25 + 0.5)";
    EXPECT_EQ(half[0], 0);

    LevelsTable swapped, straight;
    // Black above white gives the same table as the two in order.
    swapped.Build(100, 0.5f, 50, 0, 255);
    straight.Build(50, 0.5f, 100, 0, 255);
    for (int i = 0; i < 256; ++i) EXPECT_EQ(swapped[i], straight[i]) << i;
    EXPECT_EQ(straight[50], 0);
    EXPECT_EQ(straight[75], 127) << "the midpoint";
    // The upper half starts from 128, not 127, so the table steps from 127 at the midpoint 75 to
    // 128 + 5 = 133 at 76.
    EXPECT_EQ(straight[76], 128 + 127 * 1 / 25);
    EXPECT_EQ(straight[100], 255);

    // Midpoint 0.25 of 50..150: M = 75.
    LevelsTable quarter;
    quarter.Build(50, 0.25f, 150, 0, 255);
    EXPECT_EQ(quarter[60], 127 * 10 / 25);
    // A quarter of the way from 50 to 150 is 75, leaving 75 steps above it. Input 100 is 25 of
    // them up: 128 + 42 = 170.
    EXPECT_EQ(quarter[100], 128 + 127 * 25 / 75);
    LevelsTable clamped;
    clamped.Build(0, 7.0f, 200, 0, 255);  // midpoint taken as 1
    // With the midpoint on the white end, the whole range uses the lower half, so 100 gives 63.
    // White itself still gives 255.
    EXPECT_EQ(clamped[100], 127 * 100 / 200);
    EXPECT_EQ(clamped[200], 255);
}

// A 80 x 40 picture: an opaque 20 x 10 block in the middle, the rest clear.
std::shared_ptr<TTexture> Block() {
    // The clear pixels carry a light grey, so any source colour leaking into a glow would show
    // even where alpha is 0.
    return texpx::Make(80, 40, [](int x, int y) {
        return x >= 30 && x < 50 && y >= 15 && y < 25 ? Argb(255, 9, 9, 9) : Argb(0, 200, 200, 200);
    });
}

TEST(GlowTest, SizeColourAndBlurredAlpha) {
    auto source = Block();
    const TVec4 colour(1, 0.5f, 0, 1);
    auto glow = Manager().CreateGlowTexture(source.get(), TRect(0, 0, 80, 40), 4, colour, 1.0f, 2);
    ASSERT_TRUE(glow);
    // The margin on each side is radius times quality, 4 * 2 = 8, so 80 x 40 grows to 96 x 56.
    EXPECT_EQ(glow->GetWidth(), 96u);
    EXPECT_EQ(glow->GetHeight(), 56u);
    // The expected alpha: the source's alpha at (8, 8) of a clear 96 x 56,
    // blurred twice with radius 4.
    std::vector<uint32_t> alpha(96 * 56, 0);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 80; ++x) alpha[size_t(y + 8) * 96 + x + 8] = texpx::At(*source, x, y) & 0xFF000000u;
    alpha = ReferenceBlur(alpha, 96, TRect(0, 0, 96, 56), 4, 2, kAlpha);
    const auto px = texpx::Pixels(*glow);
    for (size_t i = 0; i < px.size(); ++i) {
        // The colour is the same in every pixel, even where alpha is 0. Green 0.5 is 127.5, cut to
        // 0x7F.
        ASSERT_EQ(px[i] & 0xFFFFFFu, 0xFF7F00u) << i;
        ASSERT_EQ(px[i] >> 24, alpha[i] >> 24) << i;
    }
    // The block's left edge is at 30 + 8 = 38 in the glow, so this pixel is four columns outside
    // it, within reach of a radius 4 blur.
    EXPECT_GT(Alpha(texpx::At(*glow, 34, 28)), 0) << "the glow reaches beyond the block";
    EXPECT_LT(Alpha(texpx::At(*glow, 34, 28)), 255);
}

TEST(GlowTest, QualityZeroCopiesTheAlphaUnblurred) {
    auto source = Block();
    // Quality 0 makes the margin 4 * 0, so the size stays that of the source rectangle.
    auto glow = Manager().CreateGlowTexture(source.get(), TRect(0, 0, 80, 40), 4, TVec4(0, 0, 1, 1), 1.0f, 0);
    ASSERT_TRUE(glow);
    ASSERT_EQ(glow->GetWidth(), 80u);
    ASSERT_EQ(glow->GetHeight(), 40u);
    const auto in = texpx::Pixels(*source), out = texpx::Pixels(*glow);
    for (size_t i = 0; i < in.size(); ++i) ASSERT_EQ(out[i], (in[i] & 0xFF000000u) | 0xFFu) << i;
}

TEST(GlowTest, StrengthScalesTheAlpha) {
    auto source = texpx::Make(4, 1, [](int x, int) { return Argb(x * 60, 0, 0, 0); });  // 0, 60, 120, 180
    auto alphas = [&](float strength) {
        // Radius 0 and quality 0 rule out margin and blur, so the four alphas show the scaling
        // alone.
        auto glow = Manager().CreateGlowTexture(source.get(), TRect(0, 0, 4, 1), 0, TVec4(1, 1, 1, 1), strength, 0);
        std::vector<int> a;
        for (uint32_t p : texpx::Pixels(*glow)) a.push_back(Alpha(p));
        return a;
    };
    EXPECT_EQ(alphas(1.0f), (std::vector<int>{0, 60, 120, 180}));
    // 60 * 127 / 255 is 29.9, which rounds to 30; 120 and 180 become 60 and 90 in the same way.
    EXPECT_EQ(alphas(0.5f), (std::vector<int>{0, 30, 60, 90})) << "output white 127";
    EXPECT_EQ(alphas(10.0f), (std::vector<int>{0, 255, 255, 255})) << "every touched pixel opaque";
    EXPECT_EQ(alphas(50.0f), alphas(10.0f)) << "strength above 10 is 10";
}

TEST(GlowTest, NoTextureMeansNoGlowAndALogLine) {
    auto source = texpx::Make(100, 100, Argb(255, 0, 0, 0));
    // Drops lines logged earlier, so the check below can only find one from this call.
    ClearCapturedLog();
    // A margin of 100 x 50 on each side is more than any texture may be.
    EXPECT_FALSE(Manager().CreateGlowTexture(source.get(), TRect(0, 0, 100, 100), 100, TVec4(1, 1, 1, 1), 1, 50));
    // Each side adds 5000, and 100 + 2 * 5000 = 10100.
    EXPECT_TRUE(LogHas("TextureManager::CreateGlowTexture: could not create a 10100x10100 texture"));
    EXPECT_FALSE(Manager().CreateGlowTexture(nullptr, TRect(0, 0, 1, 1), 1, TVec4(1, 1, 1, 1), 1, 1));
    // The rectangle starts at x = 200, right of the 100 pixel wide source, so nothing is left
    // after clipping.
    EXPECT_FALSE(Manager().CreateGlowTexture(source.get(), TRect(200, 0, 300, 10), 1, TVec4(1, 1, 1, 1), 1, 1));
}

}  // namespace
