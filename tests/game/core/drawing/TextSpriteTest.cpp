// Text sprites on memory textures: box sizing, anchors, wrapping, the render
// target, direct drawing and the refresh after a display restore.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/TPlatform.h"
#include "fs/FileIndex.h"
#include "game/core/drawing/TextSprite.h"
#include "graphics/TMemoryTextureData.h"
#include "graphics/TTexture.h"
#include "support/LogCapture.h"
#include "support/MvecTestFont.h"
#include "support/NullScreen.h"
#include "support/PlatformFixture.h"
#include "support/TexturePixels.h"
#include "text/TFontCache.h"
#include "text/TKzMiniVecDraw.h"
#include "text/TTextGraphic.h"

using QVR::Core::TextSprite;

namespace {

// "mono.mvec": at size 40 a glyph is 8 pixels wide (at 20 four), but '|'
// only 1 pixel; a line measures 1 pixel more than its glyphs.
std::vector<uint8_t> TunedFont() {
    // The space has no height and leaves no ink. 'W' reaches higher and 'g' lower than the other
    // glyphs, so "Wig" fills a line from top to bottom.
    std::vector<mvectest::GlyphSpec> g;
    for (uint32_t c = 32; c < 127; c++) g.push_back({c, 0, 8, c == ' ' ? 0 : -16, 0, 8, {}});
    for (mvectest::GlyphSpec& s : g) {
        if (s.code == 'W') s.top = -24;
        if (s.code == 'g') s.bottom = 8;
        if (s.code == '|') s.right = s.advance = 1;
    }
    return mvectest::BuildFont(g);
}

class TextSpriteTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Fonts and the vector drawer outlive a single test, so both are dropped before the files
        // are registered; a font cached under the same name would otherwise be used in place of
        // this one.
        Reset();
        files["mono.mvec"] = TunedFont();
        files["fonts/default.mvec"] = mvectest::MonoFont();
        for (auto& [name, bytes] : files) RegisterMemoryFile(name.c_str(), bytes.data(), unsigned(bytes.size()));
    }
    void TearDown() override {
        // The sink may hold references to a test's local variables, which are gone by now, so it
        // is removed before anything else is torn down.
        TKzMiniVecDraw::GetInstance()->SetBatchSink(nullptr);
        // Cached fonts go before the files they were read from are taken away.
        Reset();
        for (auto& [name, bytes] : files) RegisterMemoryFile(name.c_str(), nullptr, 0);
    }
    static void Reset() {
        TFontCache::GetInstance().Clear();
        TKzMiniVecDraw::DestroyInstance();
        TPlatform::ClearConfig();
    }

    // The sizes are those of the text area; the box adds a margin of 2 on each side, so 100 x 20
    // becomes 104 x 24.
    static std::shared_ptr<TextSprite> Make(int w = 100, int h = 20) { return TextSprite::Create(0, w, h, 0, "mono.mvec"); }

    // The width of one line as the sizing measures it.
    static int Measure(const TString& text, int size) {
        // The width of 1024 leaves short texts unbroken, so the bounds of the line are its full
        // length.
        TTextGraphic* t = TTextGraphic::Create(text, 1024, size, 0, "mono.mvec", size, TVec4(0, 0, 0, 1));
        TRect r;
        t->GetLineBounds(r, 1.0f);
        TTextGraphic::Delete(t);
        return r.right - r.left;
    }
    // A text that measures `width` pixels at size 40.
    static TString TextOfWidth(int width) {
        TString s;
        // One pixel is set aside for what a line measures beyond its glyphs. For 300 that leaves
        // 299: 37 wide glyphs make 296 and 3 narrow ones the rest, and 296 + 3 + 1 = 300.
        for (int i = 0; i < (width - 1) / 8; ++i) s += "x";
        for (int i = 0; i < (width - 1) % 8; ++i) s += "|";
        EXPECT_EQ(Measure(s, 40), width);
        return s;
    }
    // Pixels of the texture that are not fully transparent.
    static int Inked(TTexture& t) {
        int n = 0;
        for (uint32_t p : texpx::Pixels(t)) n += (p >> 24) != 0;
        return n;
    }

    // Owns the bytes of the registered files; they have to stay in place until TearDown
    // unregisters them.
    std::map<std::string, std::vector<uint8_t>> files;
};

// A new sprite counts as changed but has no texture: nothing is drawn until Render is called.
TEST_F(TextSpriteTest, CreationDefaults) {
    auto s = Make(100, 20);
    EXPECT_STREQ(s->GetClassName(), "TextSprite");
    EXPECT_TRUE(s->IsKindOf(TextSprite::ClassId()));
    EXPECT_TRUE(s->IsKindOf(TSprite::ClassId()));
    EXPECT_EQ(s->GetBoxWidth(), 104);
    EXPECT_EQ(s->GetBoxHeight(), 24);
    EXPECT_EQ(s->GetSizingMode(), TextSprite::kFixed);
    EXPECT_EQ(s->GetFontSize(), 12);
    EXPECT_TRUE(s->IsChanged());
    EXPECT_TRUE(s->params.flags & TDrawParams::kRegistration);
    EXPECT_FALSE(s->GetTexture());
}

TEST_F(TextSpriteTest, FixedBoxRendersTheTextIntoItsTexture) {
    // The text area is exactly one line of size 40 high, the limit at which the line must still be
    // drawn and not dropped as too tall.
    auto s = Make(200, 40);
    s->SetFontSize(40);
    s->SetText("Wig");
    s->Render();
    EXPECT_FALSE(s->IsChanged());
    auto texture = s->GetTexture();
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->GetWidth(), 204u);
    EXPECT_EQ(texture->GetHeight(), 44u);
    EXPECT_GT(Inked(*texture), 100) << "one line as high as the text area is drawn";
    s->Render();
    // The test keeps its own reference to the first texture, so a rebuilt one could not get the
    // same address and pass as unchanged.
    EXPECT_EQ(s->GetTexture(), texture) << "nothing changed, nothing rebuilt";
    s->SetColor(TVec4(1, 0, 0, 1));
    s->Render();
    EXPECT_NE(s->GetTexture(), texture);
}

// Without wrapping the box takes its size from the text: the measured 300 pixels give a box of
// 307, and the height is one line of 40 plus the margins of 4.
TEST_F(TextSpriteTest, OneLineSizingFollowsTheMeasuredWidth) {
    auto s = Make();
    s->SetFontSize(40);
    s->SetWrap(false);
    s->SetSizingMode(TextSprite::kFitLeft);
    s->SetText(TextOfWidth(300));
    s->Render();
    EXPECT_EQ(s->GetBoxWidth(), 307);
    EXPECT_EQ(s->GetBoxHeight(), 44);
    ASSERT_TRUE(s->GetTexture());
    EXPECT_EQ(s->GetTexture()->GetWidth(), 307u);
    EXPECT_EQ(s->params.offset, TVec2(0, 0)) << "left anchor";

    // 275 glyphs of 4 pixels: 1101 pixels on one line; the 1024-pixel
    // measuring box breaks the word, and its first line reaches the cap.
    s->SetFontSize(20);
    TString wide;
    for (int i = 0; i < 275; ++i) wide += "x";
    s->SetText(wide);
    s->Render();
    // The capped text width of 1024 plus the margins gives 1028, so here the box is wider than the
    // texture made for it.
    EXPECT_EQ(s->GetBoxWidth(), 1028);
    ASSERT_TRUE(s->GetTexture());
    EXPECT_EQ(s->GetTexture()->GetWidth(), 1024u) << "textures stop at 1024";
}

// The anchor is stored as the sprite's offset: the whole box width for the right and half of it
// for the centre. At x = 500 a box of 307 then spans 193 to 500, or 346.5 to 653.5.
TEST_F(TextSpriteTest, RightAndCentreAnchorsWithoutWrap) {
    for (int mode : {TextSprite::kFitRight, TextSprite::kFitCentre}) {
        auto s = Make();
        s->SetFontSize(40);
        s->SetWrap(false);
        s->SetSizingMode(mode);
        s->SetText(TextOfWidth(300));
        s->Render();
        ASSERT_EQ(s->GetBoxWidth(), 307);
        s->params.SetPosition(TVec2(500, 100));
        const TRect bounds = s->GetBounds(TDrawParams(), 0);
        if (mode == TextSprite::kFitRight) {
            EXPECT_EQ(s->params.offset, TVec2(307, 0));
            EXPECT_EQ(bounds.right, 500) << "the text ends at the position";
        } else {
            EXPECT_EQ(s->params.offset, TVec2(153.5f, 0));
            // The edges are whole pixels while the offset ends in a half, so their sum may miss
            // 1000 by one.
            EXPECT_NEAR(bounds.left + bounds.right, 1000, 1) << "centred on the position";
        }
        EXPECT_EQ(bounds.top, 100);

        // The sizing mode stays the same; turning wrapping on must be enough to take the offset
        // back to 0.
        s->SetWrap(true);
        s->Render();
        EXPECT_EQ(s->params.offset, TVec2(0, 0)) << "wrapped text anchors at its left";
    }
}

TEST_F(TextSpriteTest, WrappedSizingKeepsTheWidthAndGrowsTheHeight) {
    auto s = Make();
    s->SetFontSize(20);
    s->SetSizingMode(TextSprite::kFitLeft);
    // A box of 204 leaves 200 for text. Two words and a space take 80 + 4 + 80 = 164, and a third
    // would pass 200, so six words make three lines. The height of 10 is only a start and is
    // replaced by the sizing.
    s->SetBoxSize(204, 10);
    // 4 pixels a glyph: 200 pixels hold two words of 20 a line.
    s->SetText("aaaaaaaaaaaaaaaaaaaa bbbbbbbbbbbbbbbbbbbb cccccccccccccccccccc dddddddddddddddddddd "
               "eeeeeeeeeeeeeeeeeeee ffffffffffffffffffff");
    s->Render();
    ASSERT_EQ(s->GetLineCount(), 3);
    EXPECT_EQ(s->GetBoxWidth(), 204);
    EXPECT_EQ(s->GetBoxHeight(), 3 * 20 + 4);
    ASSERT_TRUE(s->GetTexture());
    EXPECT_EQ(s->GetTexture()->GetHeight(), 64u);
}

TEST_F(TextSpriteTest, EmptyTextAndEmptyBoxesLeaveNoTexture) {
    auto s = Make(50, 20);
    s->SetText("abc");
    s->Render();
    ASSERT_TRUE(s->GetTexture());
    // Empty text has to drop the old texture, or the sprite would go on showing "abc".
    s->SetText("");
    s->Render();
    EXPECT_FALSE(s->GetTexture());
    EXPECT_EQ(s->GetBoxWidth(), 54) << "the box keeps its size";

    s->SetText("abc");
    // The margins use up all 4 pixels, so no text area is left; in fixed mode the box width then
    // becomes 0.
    s->SetBoxSize(4, 24);
    s->Render();
    EXPECT_FALSE(s->GetTexture());
    EXPECT_EQ(s->GetBoxWidth(), 0);

    // Narrower than the margins, so the text width would be negative. With a fitted size the
    // render gives up before it touches the box, which stays at 3.
    s->SetBoxSize(3, 24);
    s->SetSizingMode(TextSprite::kFitLeft);
    s->Render();
    EXPECT_FALSE(s->GetTexture()) << "wrapping into no width";
    EXPECT_EQ(s->GetBoxWidth(), 3);
}

// Texture data whose surfaces can never be made.
class NoSurfaceData : public TMemoryTextureData {
public:
    // Refusing each surface stands in for a display device that cannot supply a render target.
    bool CreateSurface(unsigned, unsigned, bool) override { return false; }
};

TEST_F(TextSpriteTest, NoRenderTargetMeansNoTextureAndALogLine) {
    auto s = Make(50, 20);
    s->SetText("abc");
    ClearCapturedLog();
    // The factory is shared by the whole program, so it is put back right after the one render
    // that needs it, before a check can end the test.
    SetTextureDataFactory([] { return std::make_unique<NoSurfaceData>(); });
    s->Render();
    SetTextureDataFactory(nullptr);
    EXPECT_FALSE(s->GetTexture());
    EXPECT_TRUE(LogHas("TextSprite::Render: could not create a 54x24 render target for \"abc\""));
    // The change mark is cleared on failure too; otherwise each later render would try again and
    // write the same log line.
    EXPECT_FALSE(s->IsChanged()) << "not retried until something changes";
}

// Spans of directly drawn text, as the vector drawer hands them on.
struct Span {
    float x, y;
    // The top byte of the vertex colour, 0 to 255.
    uint32_t alpha;
};

// Draws the text straight through the vector drawer and looks at the vertices it passes on: their
// alpha, their place, and whether there are any at all.
TEST_F(TextSpriteTest, DirectDrawingKeepsFractionalAlphaAndScale) {
    std::vector<Span> spans;
    TKzMiniVecDraw::GetInstance()->SetBatchSink([&](const TKzVertex* v, int n) {
        for (int i = 0; i < n; ++i) spans.push_back({v[i].x, v[i].y, v[i].diffuse >> 24});
    });
    auto s = Make(200, 40);
    s->SetFontSize(40);
    s->SetText("WWW");
    s->SetDirectDraw(true);
    // Render has nothing to build in this mode; the text is produced anew by each Draw.
    s->Render();
    EXPECT_FALSE(s->GetTexture()) << "direct drawing keeps no texture";
    s->params.SetPosition(TVec2(100, 50));

    s->Draw(TDrawParams(), -1);
    ASSERT_FALSE(spans.empty());
    uint32_t opaque = 0;
    float minX = 1e9f, minY = 1e9f;
    for (const Span& p : spans) {
        // Vertices may differ in alpha, so the strongest one stands for the text and is compared
        // with the strongest at half alpha.
        opaque = std::max(opaque, p.alpha);
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
    }
    EXPECT_GT(opaque, 200u);
    // The position is 100, 50 and the margin 2, so no vertex may lie left of 102 or above 52.
    EXPECT_GE(minX, 102.0f) << "at the position plus the margin";
    EXPECT_LT(minX, 106.0f);
    EXPECT_GE(minY, 52.0f);

    spans.clear();
    s->params.alpha = 0.5f;
    s->Draw(TDrawParams(), -1);
    ASSERT_FALSE(spans.empty()) << "half alpha still draws";
    uint32_t strongest = 0;
    for (const Span& p : spans) strongest = std::max(strongest, p.alpha);
    EXPECT_GT(strongest, 0u);
    // Alpha must be multiplied as a fraction: 255 would become about 127. Cut to a whole number
    // first, 0.5 would turn into 0 and the text would vanish.
    EXPECT_NEAR(double(strongest), opaque / 2.0, 2.0);

    spans.clear();
    s->params.alpha = 1;
    TDrawParams scaled;
    // The scale comes from the parent's parameters, not from the sprite's own, as it does when a
    // whole window is scaled.
    scaled.matrix.Scale(0.8f);
    s->Draw(scaled, -1);
    EXPECT_FALSE(spans.empty()) << "a scaled window still shows the text";

    spans.clear();
    s->SetVisible(false);
    s->Draw(TDrawParams(), -1);
    EXPECT_TRUE(spans.empty());
}

TEST_F(TextSpriteTest, DirectDrawingOfATinyBoxDrawsNothing) {
    std::vector<Span> spans;
    // Only the number of vertices matters here, so the sink just grows the list by each batch.
    TKzMiniVecDraw::GetInstance()->SetBatchSink([&](const TKzVertex*, int n) { spans.resize(spans.size() + size_t(n)); });
    // A text width of 0 gives a box of 4 that is all margin, so there is no room for even one
    // glyph.
    auto s = Make(0, 40);
    s->SetText("W");
    s->SetDirectDraw(true);
    s->Draw(TDrawParams(), -1);
    EXPECT_TRUE(spans.empty());
}

// Gives each test a platform with a restore list, which the plain fixture above does without.
class TextSpriteRestoreTest : public platform_test::PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        font = mvectest::MonoFont();
        RegisterMemoryFile("mono.mvec", font.data(), unsigned(font.size()));
    }
    void TearDown() override {
        // The font and the drawer are dropped while the fixture is still up; its own TearDown
        // comes last, the reverse of SetUp.
        RegisterMemoryFile("mono.mvec", nullptr, 0);
        TFontCache::GetInstance().Clear();
        TKzMiniVecDraw::DestroyInstance();
        PlatformFixture::TearDown();
    }
    std::vector<uint8_t> font;
};

TEST_F(TextSpriteRestoreTest, RendersAgainAfterARestoreAndLeavesTheListWithTheSprite) {
    Start();
    TTaskList& restore = platform->GetRestoreTaskList();
    const int before = restore.Count();
    auto s = TextSprite::Create(0, 80, 20, 0, "mono.mvec");
    // Each sprite puts one task of its own on the restore list when it is created.
    EXPECT_EQ(restore.Count(), before + 1);
    s->SetText("abc");
    s->Render();
    auto first = s->GetTexture();
    ASSERT_TRUE(first);

    // No screen is open here, so the restore only marks the sprite as changed, and the new texture
    // comes from the Render call below.
    restore.Run(0);
    EXPECT_TRUE(s->IsChanged());
    s->Render();
    ASSERT_TRUE(s->GetTexture());
    EXPECT_NE(s->GetTexture(), first) << "rendered again";

    s.reset();
    EXPECT_EQ(restore.Count(), before);
    // The sprite is gone; had its task stayed on the list, this run would reach into freed memory.
    restore.Run(0);
}

// A text whose owner renders it only from its own window's tasks (a text
// under a dialog) must not stay empty after a restore until that dialog goes:
// outside drawing the restore renders it at once; during drawing, where no
// target can be drawn into, it is left for the next render.
TEST_F(TextSpriteRestoreTest, OutsideDrawingARestoreRendersAtOnce) {
    Start();
    TNullDisplayDevice* device = nullptr;
    // With a renderer open and no frame begun, the restore can draw into a target by itself.
    TRenderer* renderer = OpenNullScreen(320, 240, &device);
    TTaskList& restore = platform->GetRestoreTaskList();
    auto s = TextSprite::Create(0, 80, 20, 0, "mono.mvec");
    s->SetText("abc");
    s->Render();
    auto first = s->GetTexture();
    ASSERT_TRUE(first);

    restore.Run(0);
    EXPECT_FALSE(s->IsChanged());
    ASSERT_TRUE(s->GetTexture());
    EXPECT_NE(s->GetTexture(), first) << "rendered again by the restore itself";

    auto second = s->GetTexture();
    // From here to EndFrame a frame is being drawn, so the restore may only mark the sprite and
    // must leave the old texture in place.
    ASSERT_TRUE(renderer->BeginFrame());
    restore.Run(0);
    EXPECT_TRUE(s->IsChanged());
    EXPECT_EQ(s->GetTexture(), second);
    renderer->EndFrame(false);
    // The mark survived the frame, so an ordinary render now makes the new texture.
    s->Render();
    EXPECT_NE(s->GetTexture(), second);

    // The sprite and its restore task go first, while the screen they were used with is still
    // open.
    s.reset();
    CloseNullScreen();
}

TEST_F(TextSpriteRestoreTest, ASpriteOutlivingThePlatformIsSafe) {
    Start();
    auto s = TextSprite::Create(0, 80, 20, 0, "mono.mvec");
    delete platform;  // its restore list deletes the task
    // The fixture's pointers are cleared before its TearDown runs, because the platform is already
    // gone.
    platform = nullptr;
    data = nullptr;
    // Changing and rendering the text must work without a platform, and the sprite's destructor
    // must not touch the task that the list has already deleted.
    s->SetText("abc");
    s->Render();
    s.reset();
}

}  // namespace
