/*
 * Checks which pixels small paths cover, in what colour, and when cached glyphs are reused.
 * VecDrawTest replaces the renderer with a sink that turns vertices back into Span values; a test
 * draws, calls Take to flush and empty the list, and compares exactly. The later tests do without
 * the sink and draw into a pixel array or a TTexture, which shows compositing and clipping as
 * well. DrawPath offsets count quarter pixels, and coverage is counted in the 4 x 4 quarter cells
 * of a pixel.
 */
#include <gtest/gtest.h>

#include <memory>
#include <tuple>
#include <vector>

#include "graphics/TTexture.h"
#include "support/MvecTestFont.h"
#include "text/TKzMiniVecDraw.h"

using namespace mvectest;

namespace {

// A span as it reaches the renderer: pixel columns [x0, x1) on row y.
struct Span {
    int x0, x1, y;
    uint32_t colour;
    bool operator==(const Span& o) const { return x0 == o.x0 && x1 == o.x1 && y == o.y && colour == o.colour; }
};

std::ostream& operator<<(std::ostream& os, const Span& s) {
    return os << "{" << s.x0 << "," << s.x1 << "," << s.y << ",0x" << std::hex << s.colour << std::dec << "}";
}

class VecDrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        draw.SetBatchSink([this](const TKzVertex* v, int n) {
            // Each pair of vertices is the left and right end of one span. The 0.25 taken off is
            // the default mSpanOffset; quarters are exact in a float, so the cast loses nothing
            // even below zero: -2 arrives as -1.75.
            for (int i = 0; i + 1 < n; i += 2) {
                EXPECT_EQ(v[i].diffuse, v[i + 1].diffuse);
                EXPECT_EQ(v[i].y, v[i + 1].y);
                spans.push_back({int(v[i].x - 0.25f), int(v[i + 1].x - 0.25f), int(v[i].y - 0.25f), v[i].diffuse});
            }
            batches.push_back(n);
        });
        // One font unit = one pixel.
        draw.mHScale = draw.mVScale = 4;
        // Fill colour: opaque white, so a span's alpha is its coverage level.
        draw.SetStyleColor(1, TVec4(1, 1, 1, 1), 1);
    }
    // Without the flush, spans still waiting in the batch would turn up in the next check. A
    // moved-from vector has no promised content, hence the clear. batches keeps growing.
    std::vector<Span> Take() {
        draw.Flush();
        auto s = std::move(spans);
        spans.clear();
        return s;
    }
    // Levels 0 to 15 stand for 1 to 16 covered quarter cells: level 7 is 255 x 128 >> 8 = 127,
    // level 15 is 255. Higher levels give 255 x 255 >> 8 = 254.
    static uint32_t White(int level) { return (level <= 15 ? (255u * 16 * (level + 1)) >> 8 : (255u * 255) >> 8) << 24 | 0xFFFFFF; }

    TKzMiniVecDraw draw;
    std::vector<Span> spans;
    std::vector<int> batches;
};

const std::vector<uint8_t> kSquare = Path().Fill(1).Rect(0, 0, 3, 2).End().bytes;

TEST_F(VecDrawTest, SquareCoverageIsExact) {
    struct Case {
        const char* name;
        float x, y;  // target origin
        std::vector<Span> expected;
    };
    // A level is the number of covered cells less one. In the last case x = -1.25 is quarter -5,
    // so the square covers quarters -5 to 6: pixel -2 has one column, 4 cells, level 3; pixel 1
    // has three columns, 12 cells, level 11.
    const Case cases[] = {
        {"on the grid", 10, 20, {{10, 13, 20, White(15)}, {10, 13, 21, White(15)}}},
        // Half a pixel right: the end columns get 2 of 4 quarters on each of 4 rows.
        {"half pixel x", 10.5f, 20, {{10, 11, 20, White(7)}, {11, 13, 20, White(15)}, {13, 14, 20, White(7)},
                                     {10, 11, 21, White(7)}, {11, 13, 21, White(15)}, {13, 14, 21, White(7)}}},
        // A quarter pixel down: 3, 4 and 1 quarter rows.
        {"quarter pixel y", 10, 20.25f, {{10, 13, 20, White(11)}, {10, 13, 21, White(15)}, {10, 13, 22, White(3)}}},
        // Negative origin: remainders keep the sign, the arithmetic stays exact.
        {"negative origin", -1.25f, -3, {{-2, -1, -3, White(3)}, {-1, 1, -3, White(15)}, {1, 2, -3, White(11)},
                                         {-2, -1, -2, White(3)}, {-1, 1, -2, White(15)}, {1, 2, -2, White(11)}}},
    };
    for (const Case& c : cases) {
        draw.SetTarget(c.x, c.y);
        draw.DrawPath(kSquare.data(), 0, 0);
        EXPECT_EQ(Take(), c.expected) << c.name;
    }
}

TEST_F(VecDrawTest, TargetRemainderKeepsTheSign) {
    // The value is cut to quarters towards zero: -1.3 x 4 = -5.2 becomes -5, which splits into
    // origin -1 and remainder -1.
    const std::tuple<float, int, int> cases[] = {{3.75f, 3, 3}, {-1.3f, -1, -1}, {-0.25f, 0, -1}, {2.0f, 2, 0}};
    for (auto [v, origin, rem] : cases) {
        draw.SetTarget(v, v);
        EXPECT_EQ(draw.GetOriginX(), origin) << v;
        EXPECT_EQ(draw.GetRemX(), rem) << v;
        EXPECT_EQ(4 * draw.GetOriginY() + draw.GetRemY(), int(4 * v)) << v;
    }
}

TEST_F(VecDrawTest, CacheReplaysAndKeys) {
    draw.SetTarget(5, 5);
    draw.DrawPath(kSquare.data(), 1, 0);
    const auto first = Take();
    EXPECT_EQ(draw.GetCacheMisses(), 1u);
    draw.DrawPath(kSquare.data(), 1, 0);
    EXPECT_EQ(Take(), first);
    EXPECT_EQ(draw.GetCacheHits(), 1u);

    // Same sub-pixel remainder elsewhere: replayed, moved by whole pixels.
    draw.DrawPath(kSquare.data(), 1 + 8, 4);
    auto moved = Take();
    ASSERT_EQ(moved.size(), first.size());
    // An offset of 9 quarters is 2 pixels and the same remainder 1 as in the first draw; 4
    // quarters are one whole row.
    for (size_t i = 0; i < moved.size(); i++) EXPECT_EQ(moved[i], (Span{first[i].x0 + 2, first[i].x1 + 2, first[i].y + 1, first[i].colour}));
    EXPECT_EQ(draw.GetCacheHits(), 2u);

    // A colour change alone replays with the new colour.
    draw.SetStyleColor(1, TVec4(1, 0, 0, 1), 1);
    draw.DrawPath(kSquare.data(), 1, 0);
    auto red = Take();
    EXPECT_EQ(draw.GetCacheHits(), 3u);
    ASSERT_EQ(red.size(), first.size());
    for (size_t i = 0; i < red.size(); i++) EXPECT_EQ(red[i].colour, (first[i].colour & 0xFF000000u) | 0xFF0000u);

    // Every other key field makes a new entry.
    size_t entries = draw.GetCachedGlyphCount();
    // The field changes pile up, so each call differs from the previous key at this position only
    // by what was just set, and must add exactly one entry.
    const auto expectNewEntry = [&](const char* what) {
        draw.DrawPath(kSquare.data(), 1, 0);
        Take();
        EXPECT_EQ(draw.GetCachedGlyphCount(), ++entries) << what;
    };
    draw.DrawPath(kSquare.data(), 2, 0);  // a quarter pixel further
    Take();
    EXPECT_EQ(draw.GetCachedGlyphCount(), ++entries) << "x remainder";
    draw.DrawPath(kSquare.data(), 1, 1);
    Take();
    EXPECT_EQ(draw.GetCachedGlyphCount(), ++entries) << "y remainder";
    draw.mHScale = 5;
    expectNewEntry("horizontal scale");
    draw.mVScale = 5;
    expectNewEntry("vertical scale");
    draw.mStroke[0] = 1;
    expectNewEntry("stroke 0");
    draw.mStroke[1] = 1;
    expectNewEntry("stroke 1");
    draw.mItalic = true;
    expectNewEntry("italic");
    draw.mCos = 0.5f;
    draw.mSin = 0.866f;
    expectNewEntry("rotation");
}

TEST_F(VecDrawTest, CacheIsCappedLeastRecentlyUsedFirst) {
    // An animated scale makes a new key every frame; the cache must not grow without bound.
    draw.SetTarget(0, 0);
    const size_t cap = TKzMiniVecDraw::kMaxCachedGlyphs;
    for (size_t i = 0; i < cap + 50; i++) {
        draw.mHScale = draw.mVScale = 0.01f + float(i) * 1e-4f;
        if (i == cap + 40) {  // keep the first key in use
            draw.mHScale = draw.mVScale = 0.01f;
            draw.DrawPath(kSquare.data(), 0, 0);
            continue;
        }
        draw.DrawPath(kSquare.data(), 0, 0);
        if (i == 1) {
            draw.mHScale = draw.mVScale = 0.01f;
            draw.DrawPath(kSquare.data(), 0, 0);
        }
    }
    Take();
    EXPECT_EQ(draw.GetCachedGlyphCount(), cap);
    // Nine new keys follow the redraw of the first key at step cap + 40, so it must survive; key 2
    // was last drawn at step 2, with more than cap keys after it.
    const uint64_t hits = draw.GetCacheHits();
    draw.mHScale = draw.mVScale = 0.01f;  // recently used: still there
    draw.DrawPath(kSquare.data(), 0, 0);
    EXPECT_EQ(draw.GetCacheHits(), hits + 1);
    // Computed as in the loop, so that the float and with it the key come out the same; only
    // eviction can then explain a miss.
    draw.mHScale = draw.mVScale = 0.01f + float(2) * 1e-4f;  // among the oldest: evicted
    draw.DrawPath(kSquare.data(), 0, 0);
    EXPECT_EQ(draw.GetCacheHits(), hits + 1);
    EXPECT_LE(draw.GetCachedSpanCount(), TKzMiniVecDraw::kMaxCachedSpans);
}

TEST_F(VecDrawTest, StrokesLieUnderTheFill) {
    const std::vector<uint8_t> big = Path().Fill(1).Rect(0, 0, 8, 8).End().bytes;
    draw.SetStyleColor(0xFF, TVec4(1, 0, 0, 1), 1);
    draw.SetStyleColor(0xFE, TVec4(0, 1, 0, 1), 1);
    // Returns the colours seen as bits: 1 first stroke, 2 second stroke, 4 white fill, 8 anything
    // else, so an exact comparison also rules out stray colours.
    const auto slotsSeen = [&](float s0, float s1) {
        draw.mStroke[0] = s0;
        draw.mStroke[1] = s1;
        draw.SetTarget(20, 20);
        draw.DrawPath(big.data(), 0, 0);
        std::vector<Span> out = Take();
        int seen = 0;
        for (const Span& s : out) {
            const uint32_t rgb = s.colour & 0xFFFFFF;
            seen |= rgb == 0xFF0000 ? 1 : rgb == 0x00FF00 ? 2 : rgb == 0xFFFFFF ? 4 : 8;
            // The fill covers the strokes inside the square.
            if (s.y >= 21 && s.y < 27 && rgb != 0xFFFFFF) {
                EXPECT_TRUE(s.x1 <= 21 || s.x0 >= 27) << s;
            }
        }
        return std::make_pair(seen, out);
    };
    EXPECT_EQ(slotsSeen(0, 2).first, 4) << "a zero first width stops the strokes";
    EXPECT_EQ(slotsSeen(2, 0).first, 1 | 4);
    auto [two, twoSpans] = slotsSeen(3, 1.5f);
    EXPECT_EQ(two, 1 | 2 | 4);
    // Row 20 - 3 lies in the first band only; the second band is closer in.
    for (const Span& s : twoSpans) {
        if (s.y == 17) {
            EXPECT_EQ(s.colour & 0xFFFFFF, 0xFF0000u) << s;
        }
    }
    // The second band is 1.5 wide and reaches up to 18.5, so row 19 lies wholly inside it and must
    // show green over the wider red.
    bool secondBandOutside = false;
    for (const Span& s : twoSpans)
        if (s.y == 19 && (s.colour & 0xFFFFFF) == 0x00FF00u) secondBandOutside = true;
    EXPECT_TRUE(secondBandOutside);
}

TEST_F(VecDrawTest, PathStylesAndLayers) {
    // Line style with fill 0 fills with the line style.
    const auto lineOnly = Path().Line(1).Rect(0, 0, 2, 1).End().bytes;
    draw.SetTarget(0, 0);
    draw.DrawPath(lineOnly.data(), 0, 0);
    EXPECT_EQ(Take(), (std::vector<Span>{{0, 2, 0, White(15)}}));

    // A style defined in the path takes its colour; after a layer command the
    // numbers count from the styles defined so far (style 1 there is style 2),
    // and the later layer covers the earlier one.
    auto layered = Path().Cmd(7).Cmd(0).Cmd(0).Cmd(255).Fill(1).Rect(0, 0, 4, 1).Cmd(1).Fill(1).Rect(2, 0, 6, 1).End().bytes;
    // The second Fill(1) resolves to style 2, so that layer must come out green. The bytes 0, 0,
    // 255 after command 7 make the path's own style blue.
    draw.SetStyleColor(2, TVec4(0, 1, 0, 1), 1);
    draw.DrawPath(layered.data(), 0, 0);
    // The later layer's span comes first and takes columns 2 to 6, leaving the earlier one only 0
    // to 2 of its 0 to 4.
    EXPECT_EQ(Take(), (std::vector<Span>{{2, 6, 0, 0xFF00FF00u}, {0, 2, 0, 0xFF0000FFu}}));
    draw.SetStyleColor(1, TVec4(1, 1, 1, 1), 1);

    // Even-odd: a hole inside a square stays empty.
    const auto holed = Path().Fill(1).Rect(0, 0, 6, 3).Rect(2, 1, 4, 2).End().bytes;
    draw.DrawPath(holed.data(), 0, 0);
    std::vector<Span> h = Take();
    EXPECT_EQ(h, (std::vector<Span>{{0, 6, 0, White(15)}, {0, 2, 1, White(15)}, {4, 6, 1, White(15)}, {0, 6, 2, White(15)}}));
}

TEST_F(VecDrawTest, StyleColourTables) {
    draw.SetStyleColor(1, TVec4(0.5f, 0.25f, 1, 1), 0.5f);  // alpha byte 255 x 0.5 = 127
    const uint32_t rgb = TColor(TVec4(0.5f, 0.25f, 1, 1)).GetPacked() & 0xFFFFFF;
    // Up to level 15 the alpha is scaled by 16 x (level + 1) / 256, from 7 at level 0 to the full
    // 127; levels 16 and 31 give 127 x 255 >> 8 = 126.
    const std::pair<int, uint32_t> slotLevels[] = {{0, 127 * 16 >> 8}, {7, 127 * 128 >> 8}, {15, 127}, {16, 127 * 255 >> 8}, {31, 127 * 255 >> 8}};
    for (auto [level, a] : slotLevels) EXPECT_EQ(draw.GetSlotColor(TKzMiniVecDraw::kSlotFill, level), a << 24 | rgb) << level;

    // Quick spans use the quick table: 17, 40, 73, 128 / 256.
    draw.mQuickSpans = true;
    draw.mQuickStyle = 1;
    draw.SetTarget(0, 0);
    // Both ends are inclusive and, like the row, count quarters: 4 to 7 is all of pixel 1, on
    // pixel row 1. In the next span 9 to 11 cover three quarters of pixel 2, giving 127 x 73 >> 8
    // = 36.
    draw.DrawQuickSpan(4, 7, 4);    // one pixel, four quarters
    draw.DrawQuickSpan(9, 17, 8);   // pixels 2..4: 3 quarters, inner, 2 quarters
    EXPECT_EQ(Take(), (std::vector<Span>{{1, 2, 1, (127u * 128 >> 8) << 24 | rgb},
                                         {2, 3, 2, (127u * 73 >> 8) << 24 | rgb},
                                         {3, 4, 2, (127u * 128 >> 8) << 24 | rgb},
                                         {4, 5, 2, (127u * 40 >> 8) << 24 | rgb}}));
    draw.mQuickSpans = false;
    draw.DrawQuickSpan(4, 7, 4);
    EXPECT_TRUE(Take().empty());
}

// The fixture's sink and the expected batch sizes rely on these defaults, so changing them breaks
// other tests here too.
TEST_F(VecDrawTest, CalibrationWithoutDisplayKeepsTheOffsets) {
    draw.Calibrate();
    EXPECT_EQ(draw.mSpanOffset[0], 0.25f);
    EXPECT_EQ(draw.mSpanOffset[1], 0.25f);
    EXPECT_EQ(draw.mSpanOffset[2], 0.25f);
    EXPECT_EQ(draw.mBatchCapacity, 256);
    EXPECT_FALSE(draw.mQuickSpans);
}

TEST_F(VecDrawTest, BatchesAreSentWhenFull) {
    const auto wide = Path().Fill(1).Rect(0, 0, 2, 200).End().bytes;  // 200 rows: 200 spans
    draw.SetTarget(0, 0);
    draw.DrawPath(wide.data(), 0, 0);
    // A span takes two vertices, so 200 rows make 400: 256 go out during DrawPath as the batch
    // fills, and 144 wait for the flush in Take.
    EXPECT_EQ(batches, (std::vector<int>{256}));
    Take();
    EXPECT_EQ(batches, (std::vector<int>{256, 144}));
}

TEST(VecDrawPixelsTest, CompositingByteTable) {
    struct Case {
        const char* name;
        bool replace, blend;
        uint32_t dst;
        TVec4 colour;
        uint32_t expected;
    };
    // 128.5 / 255 is cut to alpha byte 128, with half a step to spare for float error. In the mean
    // case both alphas are 128, so red and blue each keep half of 255, cut to 0x7F. In the last
    // case red gets 128 and blue keeps 127.
    const Case cases[] = {
        {"replace", true, false, 0x80102030, TVec4(1, 0, 0, 128.5f / 255), 0x80FF0000},
        {"blend mean", false, true, 0x800000FF, TVec4(1, 0, 0, 128.5f / 255), 0xFF7F007F},
        {"blend onto clear", false, true, 0x00000000, TVec4(0, 1, 0, 1), 0xFF00FF00},
        {"blend zero alpha skipped", false, true, 0x40123456, TVec4(1, 1, 1, 0), 0x40123456},
        {"over keeps alpha", false, false, 0x40000000, TVec4(1, 1, 1, 1), 0x40FFFFFF},
        {"over half", false, false, 0xFF0000FF, TVec4(1, 0, 0, 128.5f / 255), 0xFF80007F},
    };
    const auto square = Path().Fill(1).Rect(0, 0, 1, 1).End().bytes;
    for (const Case& c : cases) {
        TKzMiniVecDraw draw;
        draw.mHScale = draw.mVScale = 4;
        draw.mReplace = c.replace;
        draw.mBlend = c.blend;
        uint32_t px[4] = {c.dst, c.dst, c.dst, c.dst};
        // The pitch is in bytes, 8 for two pixels. Origin (1, 0) puts the one-pixel square on
        // px[1]; px[0] beside it and px[2] in the next row must keep dst.
        draw.SetTargetPixels(1, 0, px, 2, 2, 8);
        draw.SetStyleColor(1, c.colour, 1);
        draw.DrawPath(square.data(), 0, 0);
        draw.Flush();
        EXPECT_EQ(px[1], c.expected) << c.name << std::hex << " got " << px[1];
        EXPECT_EQ(px[0], c.dst) << c.name;
        EXPECT_EQ(px[2], c.dst) << c.name;
    }
}

TEST(VecDrawPixelsTest, SpansAreClippedToTheTexture) {
    TKzMiniVecDraw draw;
    draw.mHScale = draw.mVScale = 4;
    draw.mReplace = true;
    draw.SetStyleColor(1, TVec4(1, 1, 1, 1), 1);
    std::vector<uint32_t> px(4 * 4 + 4, 0);  // 4x4 target, pitch 5 pixels: column 4 is outside
    // Overshoots the target on all four sides, so a span not clipped on the right would mark
    // column 4.
    const auto wide = Path().Fill(1).Rect(-3, -2, 9, 9).End().bytes;
    draw.SetTargetPixels(0, 0, px.data(), 4, 4, 20);
    draw.DrawPath(wide.data(), 0, 0);
    draw.Flush();
    for (int y = 0; y < 4; y++) {
        for (int x = 0; x < 5; x++) {
            const size_t i = size_t(y * 5 + x);
            if (i >= px.size()) continue;
            EXPECT_EQ(px[i], x < 4 ? 0xFFFFFFFFu : 0u) << x << "," << y;
        }
    }
}

}  // namespace

namespace {

TEST(VecDrawTextureTest, TextureTargetIsLockedWrittenAndClipped) {
    std::shared_ptr<TTexture> texture = TTexture::CreateRenderTarget(10, 4, true);
    ASSERT_TRUE(texture);
    {
        uint32_t* px = nullptr;
        int pitch = 0;
        // Lock gives the pitch in pixels, while SetTargetPixels takes bytes. The whole pitch is
        // cleared, so that a write into padding past the last column would show below.
        ASSERT_TRUE(texture->Lock(&px, &pitch));
        for (int y = 0; y < 4; y++)
            for (int x = 0; x < pitch; x++) px[y * pitch + x] = 0;
        texture->Unlock();
    }
    TKzMiniVecDraw draw;
    draw.mHScale = draw.mVScale = 4;
    draw.mReplace = true;
    draw.SetStyleColor(1, TVec4(1, 1, 1, 1), 1);
    const auto wide = Path().Fill(1).Rect(0, 0, 40, 2).End().bytes;
    draw.SetTarget(3, 1, texture);
    draw.DrawPath(wide.data(), 0, 0);
    draw.SetTarget(3, 1, texture);  // the same texture stays locked
    draw.DrawPath(wide.data(), 0, 8);
    // Has to come before the read: draw may still hold spans, and it keeps the texture locked
    // between paths.
    draw.Flush();

    uint32_t* px = nullptr;
    int pitch = 0;
    ASSERT_TRUE(texture->Lock(&px, &pitch));
    for (int y = 0; y < 4; y++) {
        for (int x = 0; x < pitch; x++) {
            // Rows 1-2 from the first path, row 3 from the second (its row 4 lies
            // below the texture); up to the last column, no further.
            const bool lit = y >= 1 && x >= 3 && x < 10;
            EXPECT_EQ(px[y * pitch + x], lit ? 0xFFFFFFFFu : 0u) << x << "," << y;
        }
    }
    texture->Unlock();
}

}  // namespace
