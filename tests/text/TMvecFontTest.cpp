/*
 * Checks how vector font images are parsed and how the font cache picks a font for a name. The
 * parser tests build small images in memory, hand them to TMvecFont and read back glyph indexes,
 * metrics and paths. The cache tests register byte buffers as files and ask the singleton
 * TFontCache for fonts by name. That cache and the file registrations outlive a single test, so
 * the fixture clears both. The last test reads the shipped fonts from disk and parses them
 * directly, without the cache.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "fs/FileIndex.h"
#include "support/MvecTestFont.h"
#include "text/DefaultFont.h"
#include "text/TFontCache.h"
#include "text/TMvecFont.h"

using namespace mvectest;

namespace {

TEST(MvecFontTest, GlyphLookupBounds) {
    TMvecFont font(BuildFont({{40, 0, 1, -1, 0, 1, {}}, {65, 0, 1, -1, 0, 1, {}}, {0x2183, 0, 1, -1, 0, 1, {}}}));
    ASSERT_EQ(font.GetGlyphCount(), 3);
    const std::pair<uint32_t, int> cases[] = {{0, -1},     {39, -1},      {40, 0}, {65, 1},
                                              {66, -1},    {0x2183, 2},   {0x2184, -1},
                                              {0xFFFFFFFFu, -1}};  // compared unsigned
    for (auto [code, index] : cases) EXPECT_EQ(font.FindGlyph(code), index) << code;

    // Outside the table: neutral values, no reads.
    for (int i : {-1, 3, 1000}) {
        EXPECT_EQ(font.GetAdvance(i), 0);
        EXPECT_EQ(font.GetLeft(i), 0);
        EXPECT_EQ(font.GetRight(i), 0);
        // The neutral fit factor is 1 rather than 0, so a scale multiplied by it is unchanged.
        EXPECT_EQ(font.GetFitFactor(i), 1);
        EXPECT_EQ(font.GetGlyphPath(i), nullptr);
    }
}

TEST(MvecFontTest, BuiltInFontCoversItsRange) {
    TMvecFont font(std::vector<uint8_t>(kDefaultFontImage, kDefaultFontImage + kDefaultFontImageSize));
    EXPECT_GE(font.FindGlyph(65), 0);
    EXPECT_GE(font.FindGlyph(32), 0);
    EXPECT_GE(font.FindGlyph(0x2183), 0);
    EXPECT_EQ(font.FindGlyph(31), -1);
    EXPECT_GT(font.GetAscent(), 0);
    EXPECT_GT(font.GetDescent(), 0);
    for (int i = 0; i < font.GetGlyphCount(); i++) ASSERT_NE(font.GetGlyphPath(i), nullptr) << i;
}

TEST(MvecFontTest, MetricsAndFitFactor) {
    // 'W' gives the ascent; the descent is the lowest bottom of codes below
    // 128 other than '_'; glyphs outside the padded box are squeezed.
    TMvecFont font(BuildFont({{'W', 1, 9, -24, 0, 10, {}},
                              {'_', 0, 8, 0, 20, 8, {}},
                              {'g', 0, 8, -10, 8, 8, {}},
                              {0xC5, 0, 8, -36, 0, 8, {}},   // tall accent
                              {0x100, 0, 8, 0, 30, 8, {}}}));  // deep, above 127: not in the descent
    EXPECT_FLOAT_EQ(font.GetAscent(), 24);
    EXPECT_FLOAT_EQ(font.GetDescent(), 8);
    EXPECT_FLOAT_EQ(font.GetPadding(true), 6);   // 0.1875 x 32
    EXPECT_FLOAT_EQ(font.GetPadding(false), 2);  // 0.0625 x 32
    // The fraction is the unpadded height over the padded one: 32 / (32 + 6 + 2) = 0.8.
    EXPECT_FLOAT_EQ(font.GetLineFraction(), 0.8f);
    EXPECT_FLOAT_EQ(font.GetFitFactor(font.FindGlyph('W')), 1);
    EXPECT_FLOAT_EQ(font.GetFitFactor(font.FindGlyph('g')), 1);
    // The padded box reaches 24 + 6 = 30 above the baseline and this glyph reaches 36, so it
    // shrinks to 30/36.
    EXPECT_FLOAT_EQ(font.GetFitFactor(font.FindGlyph(0xC5)), 30.0f / 36.0f);
    // Below the baseline the box ends at 8 + 2 = 10 and this glyph reaches 30, which gives 10/30.
    EXPECT_FLOAT_EQ(font.GetFitFactor(font.FindGlyph(0x100)), 10.0f / 30.0f);
    EXPECT_FLOAT_EQ(font.GetAdvance(0), 10);
    EXPECT_FLOAT_EQ(font.GetLeft(0), 1);
    EXPECT_FLOAT_EQ(font.GetRight(0), 9);
}

TEST(MvecFontTest, MalformedImagesFailCleanly) {
    const std::vector<uint8_t> good = BuildFont({{'A', 0, 8, -8, 0, 8, {}}, {'B', 0, 8, -8, 0, 8, {}}});
    // B's path follows the 12-byte header, two 18-byte records and A's path. The sum relies on
    // BuildFont writing this same filled box for a glyph whose path is left empty.
    const size_t pathB = 12 + 18 * 2 + Path().Fill(1).Rect(0, -8, 8, 0).End().bytes.size();
    struct Case {
        const char* name;
        std::vector<uint8_t> image;
        int glyphs;        // expected glyph count
        bool pathA, pathB;  // expected usable paths
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}, 0, false, false});
    cases.push_back({"magic only", {'M', 'V', 'C', '4'}, 0, false, false});
    auto bad = good;
    bad[3] = '3';
    cases.push_back({"wrong magic", bad, 0, false, false});
    bad = good;
    // 200 records of 18 bytes need 3600 bytes, far more than the image holds, so the whole font is
    // refused instead of being read up to the cut.
    bad[4] = 200;  // 200 records cannot fit
    cases.push_back({"count beyond the file", bad, 0, false, false});
    bad = good;
    // A's record is still complete here, yet the expected count is 0: a partial table yields no
    // glyphs at all.
    bad.resize(12 + 18 + 5);  // second record cut
    cases.push_back({"table cut", bad, 0, false, false});
    bad = good;
    // The second record starts at 12 + 18, and its path offset occupies bytes 14 to 17. Only the
    // path becomes unusable; the glyph still counts and can be looked up.
    bad[12 + 18 + 14] = 0xFF;  // B's path offset far outside
    bad[12 + 18 + 17] = 0x7F;
    cases.push_back({"offset outside", bad, 2, true, false});
    bad = good;
    bad.resize(pathB + 4);  // B's path cut inside an operand
    cases.push_back({"path cut", bad, 2, true, false});
    bad = good;
    // B's path comes last in the image, so the final byte is its end command.
    bad.pop_back();  // B loses its end command: runs off the image
    cases.push_back({"no end command", bad, 2, true, false});
    bad = good;
    bad[pathB + 2] = 0x42;  // B's first point becomes an unknown command: ends the path
    cases.push_back({"unknown command", bad, 2, true, true});

    for (const Case& c : cases) {
        TMvecFont font(c.image);
        EXPECT_EQ(font.GetGlyphCount(), c.glyphs) << c.name;
        EXPECT_EQ(font.FindGlyph('A') >= 0 && font.GetGlyphPath(font.FindGlyph('A')) != nullptr, c.pathA) << c.name;
        EXPECT_EQ(font.FindGlyph('B') >= 0 && font.GetGlyphPath(font.FindGlyph('B')) != nullptr, c.pathB) << c.name;
    }
}

// Gives cache tests an empty font cache and in-memory files that are withdrawn afterwards.
class FontCacheTest : public ::testing::Test {
protected:
    void SetUp() override { TFontCache::GetInstance().Clear(); }
    void TearDown() override {
        TFontCache::GetInstance().Clear();
        // Registering a null buffer of size 0 withdraws the name while the bytes in the map are
        // still alive.
        for (auto& [name, bytes] : files) RegisterMemoryFile(name.c_str(), nullptr, 0);
    }
    void AddFile(const std::string& name, std::vector<uint8_t> bytes) {
        // The bytes move into the map first, and the registered pointer refers to that copy. Map
        // nodes stay in place when more names are added, so earlier pointers remain valid until
        // TearDown.
        auto& stored = files[name] = std::move(bytes);
        RegisterMemoryFile(name.c_str(), stored.data(), unsigned(stored.size()));
    }
    std::map<std::string, std::vector<uint8_t>> files;
};

TEST_F(FontCacheTest, NamesFallBackToDefaultFileThenBuiltIn) {
    TFontCache& cache = TFontCache::GetInstance();
    AddFile("fonts/mine.mvec", BuildFont({{'Q', 0, 8, -8, 0, 8, {}}}));
    TMvecFont* mine = cache.GetFont("fonts/mine.mvec");
    ASSERT_NE(mine, nullptr);
    EXPECT_GE(mine->FindGlyph('Q'), 0);
    EXPECT_EQ(mine->FindGlyph('A'), -1);
    EXPECT_EQ(cache.GetFont("fonts/mine.mvec"), mine) << "loaded once";

    // Missing file, no default file: the built-in font, cached under the name asked for.
    TMvecFont* missing = cache.GetFont("fonts/none.mvec");
    EXPECT_GE(missing->FindGlyph('A'), 0);
    EXPECT_EQ(cache.GetFont("fonts/none.mvec"), missing);

    // With a default file the fallback reads it.
    AddFile("fonts/default.mvec", BuildFont({{'Z', 0, 8, -8, 0, 8, {}}}));
    // This has to be a name not requested before, because "fonts/none.mvec" is already cached with
    // the built-in font.
    TMvecFont* other = cache.GetFont("fonts/other.mvec");
    EXPECT_GE(other->FindGlyph('Z'), 0);
    // The built-in font has an 'A', so its absence shows that the default file was used.
    EXPECT_EQ(other->FindGlyph('A'), -1);

    // The built-in name never reads a file; a malformed file gives a font without glyphs.
    EXPECT_GE(cache.GetFont("__DEFAULT")->FindGlyph(65), 0);
    AddFile("fonts/bad.mvec", {'M', 'V', 'C', '4', 0xFF, 0xFF, 0});
    // A file that exists but cannot be parsed does not trigger the fallback; otherwise 'Z' would
    // make the count 1.
    EXPECT_EQ(cache.GetFont("fonts/bad.mvec")->GetGlyphCount(), 0);
    AddFile("fonts/junk.mvec", {'x'});
    EXPECT_EQ(cache.GetFont("fonts/junk.mvec")->GetGlyphCount(), 0);
}

TEST_F(FontCacheTest, ShippedFontsLoad) {
    for (const char* name : {"fonts/default.mvec", "fonts/arial.mvec", "fonts/arial_rounded.mvec"}) {
        FILE* f = std::fopen((std::string(QVR_ASSETS_DIR) + "/" + name).c_str(), "rb");
        ASSERT_NE(f, nullptr) << name;
        std::vector<uint8_t> bytes;
        unsigned char buf[4096];
        // Only the n bytes just read are appended, since the last block is usually shorter than
        // the buffer.
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) bytes.insert(bytes.end(), buf, buf + n);
        std::fclose(f);
        TMvecFont font(bytes);
        // 'W' must be present because the ascent is taken from it.
        EXPECT_GE(font.FindGlyph('W'), 0) << name;
        EXPECT_GE(font.FindGlyph(0x20AC), 0) << name;
        for (int i = 0; i < font.GetGlyphCount(); i++) ASSERT_NE(font.GetGlyphPath(i), nullptr) << name << " " << i;
    }
}

}  // namespace
