#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <tuple>
#include <map>
#include <memory>
#include <string>
#include <limits>
#include <vector>

#include "base/TPlatform.h"
#include "fs/FileIndex.h"
#include "graphics/TTexture.h"
#include "support/GoldenPicture.h"
#include "support/MvecTestFont.h"
#include "text/TFontCache.h"
#include "text/TKzMiniVecDraw.h"
#include "text/TMvecFont.h"
#include "text/TTextGraphic.h"

using namespace mvectest;

namespace {

// Layout runs on "mono.mvec": at size 40 every glyph is 8 pixels (32 quarter
// pixels) wide, the first glyph of a line adds a 4-quarter bearing fix, and a
// line is 40 pixels high with its baseline 120 quarter pixels down.
class TextTest : public ::testing::Test {
protected:
    void SetUp() override {
        Reset();
        files["mono.mvec"] = MonoFont({0xE9, 0xFFFD});
        files["fonts/default.mvec"] = MonoFont({0x263A});
        for (auto& [name, bytes] : files) RegisterMemoryFile(name.c_str(), bytes.data(), unsigned(bytes.size()));
    }
    void TearDown() override {
        Reset();
        for (auto& [name, bytes] : files) RegisterMemoryFile(name.c_str(), nullptr, 0);
    }
    static void Reset() {
        TFontCache::GetInstance().Clear();
        TKzMiniVecDraw::DestroyInstance();
        TPlatform::ClearConfig();
        ResetLegacyLineWrapForTest();
    }

    std::unique_ptr<TTextGraphic, void (*)(TTextGraphic*)> Make(const TString& text, int w = 1000, int h = 1000, uint32_t flags = 0,
                                                                 int size = 40) {
        return {TTextGraphic::Create(text, w, h, flags, "mono.mvec", size, TVec4(0, 0, 1, 1)), TTextGraphic::Delete};
    }
    // The bytes of each line's runs.
    static std::vector<std::string> LineTexts(const TTextGraphic& t) {
        std::vector<std::string> out;
        const TString text = t.GetText();
        for (const auto& line : t.GetLines()) {
            std::string s;
            for (const TTextRun& r : line->runs)
                if (r.lastByte >= r.firstByte) s += std::string(text.CStr() + r.firstByte, size_t(r.lastByte - r.firstByte + 1));
            out.push_back(s);
        }
        return out;
    }
    // The run whose bytes include the first occurrence of c.
    static const TTextRun* RunWith(const TTextGraphic& t, char c) {
        const int at = t.GetText().Find(c);
        for (const auto& line : t.GetLines())
            for (const TTextRun& r : line->runs)
                if (r.firstByte <= at && at <= r.lastByte) return &r;
        return nullptr;
    }

    std::map<std::string, std::vector<uint8_t>> files;
};

TEST_F(TextTest, RunMetricsFollowTheFont) {
    auto t = Make("ab");
    ASSERT_EQ(t->GetLineCount(), 1);
    const TTextLine& line = *t->GetLines()[0];
    ASSERT_EQ(line.runs.size(), 1u);
    const TTextRun& r = line.runs[0];
    EXPECT_FLOAT_EQ(r.scale, 4.0f);
    EXPECT_EQ(r.size, 40);
    EXPECT_EQ(r.baseline, 120);
    EXPECT_EQ(r.xStart, 0);
    EXPECT_EQ(r.xEnd, 17);  // (4 + 2 x 32) / 4
    EXPECT_EQ(line.height, 40);
    EXPECT_EQ(line.baseline, 120);
    EXPECT_EQ(line.x, 0);
    EXPECT_FLOAT_EQ(line.xOffset, 1.5f);  // bearing fix 4 / 4 + 0.5
}

TEST_F(TextTest, TagTable) {
    const TVec4 base(0, 0, 1, 1);
    const std::string longFace = "<font face=\"" + std::string(200, 'a') + "\">x";
    struct Case {
        std::string markup;
        std::function<void(const TTextGraphic&)> check;
    };
    const auto runX = [](const TTextGraphic& t) { return TextTest::RunWith(t, 'x'); };
    const Case cases[] = {
        {"\\<b>x", [&](const TTextGraphic& t) {
             EXPECT_EQ(LineTexts(t), std::vector<std::string>{"\\<b>x"});
             EXPECT_FALSE(runX(t)->bold);
             EXPECT_EQ(runX(t)->xEnd, (4 + 4 * 32) / 4) << "the escaped '<' shows";
         }},
        {"a<b", [&](const TTextGraphic& t) { EXPECT_EQ(t.GetLines()[0]->runs.back().xEnd, (4 + 3 * 32) / 4); }},
        {"<font color=\"FF000080\">x", [&](const TTextGraphic& t) { EXPECT_EQ(runX(t)->colour, TVec4(1, 0, 0, 128 / 255.0f)); }},
        {"<font color=\"#FF0000\">x", [&](const TTextGraphic& t) { EXPECT_EQ(runX(t)->colour, TVec4(1, 0, 0, 1)); }},
        {"<font color=\"#FF000080\">x", [&](const TTextGraphic& t) { EXPECT_EQ(runX(t)->colour, TVec4(0, 0, 128 / 255.0f, 1)); }},
        {"<font size='20' color='00ff00'>y</font>x", [&](const TTextGraphic& t) {
             EXPECT_EQ(RunWith(t, 'y')->size, 20);
             EXPECT_EQ(RunWith(t, 'y')->colour, TVec4(0, 1, 0, 1));
             EXPECT_EQ(runX(t)->size, 40);
             EXPECT_EQ(runX(t)->colour, base);
         }},
        {"<B>x", [&](const TTextGraphic& t) { EXPECT_TRUE(runX(t)->bold); }},
        {"<bold>x", [&](const TTextGraphic& t) { EXPECT_TRUE(runX(t)->bold); }},
        {"<b>y</b>x", [&](const TTextGraphic& t) {
             EXPECT_TRUE(RunWith(t, 'y')->bold);
             EXPECT_FALSE(runX(t)->bold);
         }},
        {"<i>x", [&](const TTextGraphic& t) { EXPECT_TRUE(runX(t)->italic); }},
        {"<u>x", [&](const TTextGraphic& t) { EXPECT_TRUE(runX(t)->underline); }},
        {"<nonsense a='1'>x", [&](const TTextGraphic& t) {
             EXPECT_EQ(LineTexts(t), std::vector<std::string>{"x"});
             EXPECT_EQ(runX(t)->xEnd, (4 + 32) / 4);
         }},
        {"<a id='MyLink' color='00ff00'>x</a>z", [&](const TTextGraphic& t) {
             EXPECT_STREQ(runX(t)->linkId.CStr(), "MyLink") << "values keep their case";
             EXPECT_EQ(runX(t)->linkColour, TVec4(0, 1, 0, 1));
             EXPECT_STREQ(RunWith(t, 'z')->linkId.CStr(), "");
             EXPECT_EQ(RunWith(t, 'z')->linkColour, base);
         }},
        {"<a id=\"L\">x", [&](const TTextGraphic& t) { EXPECT_EQ(runX(t)->linkColour, base); }},
        {"<outline>x", [&](const TTextGraphic& t) { EXPECT_EQ(runX(t)->outlineSize, 2); }},
        {"<outline size='3' color='0000ff'>x", [&](const TTextGraphic& t) {
             EXPECT_EQ(runX(t)->outlineSize, 3);
             EXPECT_EQ(runX(t)->outlineColour, TVec4(0, 0, 1, 1));
         }},
        {"<outline>y</outline>x", [&](const TTextGraphic& t) { EXPECT_EQ(runX(t)->outlineSize, 0); }},
        {"y<tab pos='20'>x", [&](const TTextGraphic& t) {
             EXPECT_EQ(RunWith(t, 'y')->tabPos, 80);
             EXPECT_EQ(runX(t)->xStart, 20);
         }},
        {"y<tab pos='0'>x", [&](const TTextGraphic& t) { EXPECT_EQ(runX(t)->xStart, (4 + 32) / 4); }},
        {"y<cursor>x", [&](const TTextGraphic& t) {
             EXPECT_TRUE(RunWith(t, 'y')->cursor);
             EXPECT_FALSE(runX(t)->cursor);
         }},
        {"y<br pad='5'>x", [&](const TTextGraphic& t) {
             ASSERT_EQ(t.GetLineCount(), 2);
             EXPECT_EQ(t.GetLines()[0]->height, 45);
             EXPECT_EQ(t.GetLines()[1]->height, 40);
         }},
        {"y</p>x", [&](const TTextGraphic& t) { EXPECT_EQ(LineTexts(t), (std::vector<std::string>{"y", "x"})); }},
        // The copy stops at 128 stored characters (the dropped space not
        // counted); the rest of the tag, ">" included, is text.
        {longFace, [&](const TTextGraphic& t) {
             const auto& runs = t.GetLines()[0]->runs;
             ASSERT_FALSE(runs.empty());
             EXPECT_EQ(runs.back().firstByte, 129);
             EXPECT_EQ(runs.back().fontDepth, 1);
             EXPECT_EQ(runs.back().xEnd, (4 + 86 * 32) / 4);  // 83 more 'a', the quote, '>' and 'x'
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.markup);
        auto t = Make(TString(c.markup.c_str()), 100000);
        c.check(*t);
    }
}

TEST_F(TextTest, WrappingCases) {
    struct Case {
        const char* text;
        int width;
        bool legacy;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        // 6 glyphs fit in 50 pixels: 4 + 6 x 32 + 4 = 200 quarters.
        {"abcdefghij", 50, false, {"abcdef", "ghij"}},
        {"abc", 1, false, {"a", "b", "c"}},  // every line keeps its first character
        {"abc defghi", 50, false, {"abc", "defghi"}},  // the space is on neither line
        {"abcdefghij", 50, true, {"abcdefg", "hij"}},
        {"ab\ncd", 1000, false, {"ab", "cd"}},
        {"ab\n", 1000, false, {"ab\n"}},
        {"a\n\nb", 1000, false, {"a", "", "b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TPlatform::ClearConfig();
        ResetLegacyLineWrapForTest();
        if (c.legacy) TPlatform::SetConfig("legacylinewrap", "1");
        auto t = Make(c.text, c.width);
        EXPECT_EQ(LineTexts(*t), c.lines);
        for (const auto& line : t->GetLines()) EXPECT_EQ(line->height, 40) << "empty lines keep their height";
    }
}

TEST_F(TextTest, WrapAtSpaceInEarlierRunRestoresFontDepth) {
    // The break falls in the first run; the font tag is read again on the
    // second line and must not leave the depth one too deep.
    auto t = Make("ab <font size=\"20\">cdefghijklmnopq</font>x", 50);
    EXPECT_EQ(LineTexts(*t), (std::vector<std::string>{"ab", "cdefghijklmn", "opqx"}));
    const TTextRun* z = RunWith(*t, 'x');
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(z->fontDepth, 0);
    EXPECT_EQ(z->size, 40);
}

TEST_F(TextTest, Alignment) {
    struct Case {
        const char* text;
        uint32_t flags;
        int x;
        float xOffset;
    };
    // "abc": pen 100 quarters, w = 25 pixels.
    const Case cases[] = {
        {"abc", 0, 0, 1.5f},
        {"abc", TTextGraphic::kAlignCentre, 50, -12.5f + 1.5f},
        {"abc", TTextGraphic::kAlignRight, 99, -25 + 1.5f},
        {"<outline size='3'>abc", TTextGraphic::kAlignRight, 96, -25 + 1.5f},
        {"<outline size='3'>abc", 0, 3, 1.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto t = Make(c.text, 100, 100, c.flags);
        EXPECT_EQ(t->GetLines()[0]->x, c.x);
        EXPECT_FLOAT_EQ(t->GetLines()[0]->xOffset, c.xOffset);
    }

    auto middle = Make("a\nb", 100, 100, TTextGraphic::kAlignMiddle, 20);
    EXPECT_EQ(middle->GetBoundsTop(), 50);
    EXPECT_FLOAT_EQ(middle->GetVerticalOffset(), -20);
    EXPECT_EQ(middle->GetBoundsHeight(), 40);
    auto bottom = Make("a\nb", 100, 100, TTextGraphic::kAlignBottom, 20);
    EXPECT_EQ(bottom->GetBoundsTop(), 100);
    EXPECT_FLOAT_EQ(bottom->GetVerticalOffset(), -40);

    // "center" ends the line it is in; the lines after it are centred until "/center".
    auto tags = Make("ab<center>cd<br>ef</center>gh", 100, 100);
    EXPECT_EQ(LineTexts(*tags), (std::vector<std::string>{"ab", "cd", "ef", "gh"}));
    const int xs[] = {0, 50, 50, 0};
    for (int i = 0; i < 4; i++) EXPECT_EQ(tags->GetLines()[size_t(i)]->x, xs[i]) << i;
    EXPECT_EQ(tags->GetBoundsLeft(), 0);
    EXPECT_EQ(tags->GetBoundsRight(), 50 + 17);

    auto empty = Make("", 100, 100);
    EXPECT_EQ(empty->GetLineCount(), 0);
    EXPECT_EQ(empty->GetBoundsLeft(), 0);
}

TEST_F(TextTest, LinksAndHover) {
    auto t = Make("ab <a id='L1' color='00ff00'>cd</a> ef");
    // Link run spans 25..41 pixels, shifted by the line's 1.5 offset; the line spans y 0..40.
    struct Probe {
        float x, y;
        int spacing;
        const char* link;
    };
    const Probe probes[] = {{30, 10, 0, "L1"}, {26.5f, 0, 0, "L1"}, {26.4f, 10, 0, ""}, {42.4f, 39, 0, "L1"},
                            {42.5f, 10, 0, ""}, {30, 40, 0, ""},   {30, -3, 5, "L1"},  {30, -3, 0, ""}};
    for (const Probe& p : probes) EXPECT_STREQ(t->GetLinkAt(TVec2(p.x, p.y), p.spacing).CStr(), p.link) << p.x << "," << p.y;

    TVec2 on(30, 10), off(5, 10);
    EXPECT_TRUE(t->UpdateHoverLink(&on, 0));
    EXPECT_FALSE(t->UpdateHoverLink(&on, 0));
    EXPECT_STREQ(t->GetHoverLink().CStr(), "L1");
    EXPECT_TRUE(t->UpdateHoverLink(&off, 0));
    EXPECT_TRUE(t->GetHoverLink().IsEmpty());
    t->UpdateHoverLink(&on, 0);
    EXPECT_TRUE(t->UpdateHoverLink(nullptr, 0));

    // The link colour shows only while the link is hovered.
    const auto greenPixels = [&]() {
        std::vector<uint32_t> px(200 * 50, 0);
        t->SetCompositeReplace();
        t->DrawVector(TVec2(0, 0), 50, 1, 0, 1, TTextPixels{px.data(), 200, 50, 800});
        int n = 0;
        for (uint32_t p : px) n += (p & 0xFFFFFF) == 0x00FF00;
        return n;
    };
    EXPECT_EQ(greenPixels(), 0);
    t->UpdateHoverLink(&on, 0);
    EXPECT_GT(greenPixels(), 100);
}

TEST_F(TextTest, RotationAndFittingQueries) {
    auto t = Make("a\nb\nc", 100, 100);
    t->SetRotation(360, 0, 0);
    EXPECT_EQ(t->GetRotationCos(), 1.0f);
    EXPECT_EQ(t->GetRotationSin(), 0.0f);
    t->SetRotation(90, 0, 0);
    EXPECT_NEAR(t->GetRotationCos(), 0, 1e-6);
    EXPECT_FLOAT_EQ(t->GetRotationSin(), 1);

    EXPECT_EQ(t->GetFirstLineFittingHeight(1, 0), 1);  // 3 x 40 > 100
    EXPECT_EQ(t->GetFirstLineFittingHeight(0.5f, 0), 0);
    auto tall = Make("a\nb", 100, 30);
    EXPECT_EQ(tall->GetFirstLineFittingHeight(1, 0), 2) << "the last line alone is taller than the box";

    TRect r;
    t->GetLineBounds(r, 1);
    EXPECT_EQ(r, TRect(1, 0, 10, 120));  // trunc(0 + 1.5) .. trunc(9 + 1.5)
    t->SetFirstVisibleLine(5);
    t->GetLineBounds(r, 1);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.right, 0);
}

TEST_F(TextTest, TruncatedUtf8BecomesReplacementCharacter) {
    struct Case {
        std::string bytes;
        int glyphs;
    };
    const Case cases[] = {
        {"ab\xC3", 3}, {"ab\xE2\x82", 3}, {"ab\xF0\x9F\x98", 3}, {"\xF0", 1}, {"\xC3\xA9", 1}, {"a\\", 2}, {"\x80x", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        // An exact-size heap copy, so that a read past the end trips the sanitizer.
        std::unique_ptr<char[]> exact(new char[c.bytes.size()]);
        std::memcpy(exact.get(), c.bytes.data(), c.bytes.size());
        auto t = Make(TString(exact.get(), int(c.bytes.size())));
        ASSERT_EQ(t->GetLineCount(), 1);
        EXPECT_EQ(t->GetLines()[0]->runs.back().xEnd, (4 + 32 * c.glyphs) / 4);
        std::vector<uint32_t> px(64 * 64, 0);
        t->DrawVector(TVec2(0, 0), 64, 1, 0, 1, TTextPixels{px.data(), 64, 64, 256});
    }
}

TEST_F(TextTest, MissingGlyphsUseTheFallbackFont) {
    auto t = Make("a\xE2\x98\xBA" "b");
    const auto& runs = t->GetLines()[0]->runs;
    TFontCache& cache = TFontCache::GetInstance();
    std::vector<std::tuple<int, int, TMvecFont*, TMvecFont*>> got;
    for (const TTextRun& r : runs)
        if (r.lastByte >= r.firstByte) got.emplace_back(r.firstByte, r.lastByte, r.font, r.styleFont);
    EXPECT_EQ(got, (std::vector<std::tuple<int, int, TMvecFont*, TMvecFont*>>{
                       {0, 0, cache.GetFont("mono.mvec"), nullptr},
                       {1, 3, cache.GetFont("fonts/default.mvec"), cache.GetFont("mono.mvec")},
                       {4, 4, cache.GetFont("mono.mvec"), nullptr}}));
    EXPECT_EQ(runs.back().xEnd, (4 + 3 * 32) / 4);
    // A character in neither font takes no room.
    auto none = Make("a\xE2\x99\xA0" "b");
    EXPECT_EQ(none->GetLines()[0]->runs.back().xEnd, (4 + 2 * 32) / 4);
}

TEST_F(TextTest, DrawsIntoATargetTexture) {
    // Text sprites render into a transparent target with replace compositing.
    std::shared_ptr<TTexture> texture = TTexture::CreateRenderTarget(64, 48, true);
    ASSERT_TRUE(texture);
    auto t = Make("ab", 64, 48);
    t->SetCompositeReplace();
    t->DrawWithParams(TRect(2, 2, 64, 48), 1, 0, 1, texture);
    uint32_t* px = nullptr;
    int pitch = 0;
    ASSERT_TRUE(texture->Lock(&px, &pitch));
    // Two 8-pixel glyph boxes 16 rows high, starting at x 2 + 1.5: columns
    // 3, 11 and 19 are half covered (replace keeps the later half at 11).
    for (int y = 0; y < 48; y++) {
        for (int x = 0; x < 64; x++) {
            const bool rows = y >= 16 && y < 32;
            const uint32_t expected = !rows || x < 3 || x > 19 ? 0u : x == 3 || x == 11 || x == 19 ? 0x7F0000FFu : 0xFF0000FFu;
            EXPECT_EQ(px[y * pitch + x], expected) << x << "," << y;
        }
    }
    texture->Unlock();
}

TEST_F(TextTest, ExtremeValuesStaySafe) {
    // Owners pass animated and scrolled values straight through; none may
    // overflow the pixel arithmetic, read outside the lines or write outside
    // the target. The 64 x 64 target sits inside a guard frame of 16 pixels.
    constexpr int kGuard = 16, kSide = 64, kOuter = kSide + 2 * kGuard;
    std::vector<uint32_t> px(kOuter * kOuter, 0);
    const TTextPixels target{px.data() + kGuard * kOuter + kGuard, kSide, kSide, kOuter * 4};
    auto guardUntouched = [&] {
        for (int y = 0; y < kOuter; y++)
            for (int x = 0; x < kOuter; x++) {
                const bool inside = x >= kGuard && x < kGuard + kSide && y >= kGuard && y < kGuard + kSide;
                if (!inside && px[size_t(y * kOuter + x)] != 0) return ::testing::AssertionFailure() << x << "," << y;
            }
        return ::testing::AssertionSuccess();
    };
    auto inked = [&] {
        int n = 0;
        for (uint32_t v : px) n += v != 0;
        return n;
    };

    auto t = Make("ab\ncd", 100, 100);
    ASSERT_EQ(t->GetLineCount(), 2);
    for (float first : {std::nanf(""), 1e30f, -5.0f, 1.5f}) {
        t->SetFirstVisibleLine(first);
        t->DrawVector(TVec2(0, 0), 64, 1, 0, 1, target);
        EXPECT_TRUE(guardUntouched()) << "first visible line " << first;
    }
    t->SetFirstVisibleLine(0);
    std::fill(px.begin(), px.end(), 0u);
    for (TVec2 at : {TVec2(1e9f, -1e9f), TVec2(-3e38f, 3e38f), TVec2(std::nanf(""), 0)}) {
        t->DrawVector(at, 100000, 1, 0, 1, target);
        EXPECT_TRUE(guardUntouched()) << at.x << "," << at.y;
    }
    // Far outside the target, nothing lands in it either.
    EXPECT_EQ(inked(), 0);
    // The same text at the origin does ink the target: the cases above drew
    // nothing because of where they were, not because nothing draws.
    t->DrawVector(TVec2(0, 0), 64, 1, 0, 1, target);
    EXPECT_GT(inked(), 0);
    EXPECT_TRUE(guardUntouched());

    t->SetRotation(33, 10, 10);
    t->DrawVector(TVec2(5, 5), 64, 1e6f, 0, 1, target);
    EXPECT_TRUE(guardUntouched()) << "scale 1e6";

    // A huge and a negative font size lay out to finite, non-negative boxes.
    auto huge = Make("<font size='100000'>W</font><b><i>x</i></b>", 100, 100);
    huge->DrawVector(TVec2(0, 0), 1 << 30, 1, 0, 1, target);
    EXPECT_TRUE(guardUntouched()) << "font size 100000";
    auto negative = Make("<font size='-40'>abc</font>", 100, 100);
    negative->DrawVector(TVec2(0, 0), 64, 1, 0, 1, target);
    EXPECT_TRUE(guardUntouched()) << "font size -40";
    // Lines whose sizes add up past the integer range keep a box that ends
    // where it starts, at the largest height there is.
    auto tall = Make("<font size='2000000000'>a\nb\nc</font>", 100, 100);
    EXPECT_EQ(tall->GetBoundsHeight(), std::numeric_limits<int>::max());
    for (const TTextGraphic* g : {huge.get(), negative.get(), tall.get()}) {
        EXPECT_GE(g->GetLineCount(), 1);
        EXPECT_GE(g->GetBoundsHeight(), 0);
        EXPECT_LE(g->GetBoundsLeft(), g->GetBoundsRight());
    }
    // The huge lines still make an upright box.
    TRect bounds;
    huge->GetLineBounds(bounds, 1);
    EXPECT_LE(bounds.left, bounds.right);
    EXPECT_LE(bounds.top, bounds.bottom);
}

// A paragraph in the built-in font, drawn into a CPU buffer and compared
// with the stored picture. QVR_UPDATE_GOLDEN=1 rewrites the picture.
TEST_F(TextTest, GoldenParagraph) {
    const int w = 320, h = 100;
    std::vector<uint32_t> px(size_t(w * h), 0xFFFFFFFF);
    std::unique_ptr<TTextGraphic, void (*)(TTextGraphic*)> t(
        TTextGraphic::Create("<center><b>Spa day</b></center>Plain, <i>italic</i>, <u>underlined</u> and "
                             "<font color=\"#C02020\" size=\"20\">red</font> text wraps inside its box; "
                             "<outline color=\"40A0FF\">outlined</outline> \xC3\x9C\xC3\xB1\xC3\xAE \xE2\x82\xAC 42<cursor>",
                             300, 90, 0, "__DEFAULT", 16, TVec4(0.1f, 0.1f, 0.1f, 1)),
        TTextGraphic::Delete);
    t->DrawVector(TVec2(10, 4), 100, 1, 2, 1, TTextPixels{px.data(), w, h, w * 4});

    const std::string path = std::string(QVR_TEST_DATA_DIR) + "/text/paragraph.pam";
    const GoldenPicture g = LoadGoldenPicture(path, px, w, h);
    ASSERT_EQ(g.golden.size(), g.actual.size()) << path;
    // Exact on one build; a few pixels may differ by a level across compilers.
    int differing = 0, worst = 0, inked = 0;
    for (size_t i = 0; i < g.actual.size(); i++) {
        const int d = std::abs(int(g.actual[i]) - int(g.golden[i]));
        differing += d > 0;
        worst = std::max(worst, d);
        inked += g.actual[i] < 128;
    }
    EXPECT_LE(differing, int(g.actual.size() / 200)) << "worst difference " << worst;
    EXPECT_LE(worst, 24);
    EXPECT_GT(inked, 1000) << "the paragraph shows";
}

}  // namespace
