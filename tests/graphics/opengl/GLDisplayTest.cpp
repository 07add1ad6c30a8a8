// The renderer on the OpenGL device: pixels read back from the back buffer,
// the window and textures.

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/TPlatform.h"
#include "graphics/DesktopArea.h"
#include "graphics/TDXContext.h"
#include "graphics/TDisplayHooks.h"
#include "graphics/TDxDisplayHandler.h"
#include "graphics/TRenderer.h"
#include "graphics/TTexture.h"
#include "graphics/TVertexList.h"
#include "graphics/opengl/TGLDisplayDevice.h"
#include "support/GLTestSupport.h"
#include "support/LogCapture.h"

namespace {

// Kept small so whole back buffers can be read and compared quickly; positions in the tests are
// pixels of this 160 x 120 picture.
constexpr int kWidth = 160, kHeight = 120;

// Opens a fresh display of the fixed size for each test and offers helpers that make textures, a
// cursor image and quads. Tests draw through the renderer or the handler and then read pixels
// back, from the back buffer or from the window, which can differ by the cursor image.
class GLDisplayTest : public GLDisplayFixture {
protected:
    // The reset comes first because it would wipe the two silent hooks, and those are set before
    // the display opens so that they already stand in if opening it reports something.
    void SetUp() override {
        TPlatform::ClearConfig();
        ResetDisplayHooks();
        // Nothing shown to the user, nothing ended.
        DisplayHooks().messageBox = [](const char*, const char*, unsigned) {};
        DisplayHooks().exitProcess = [](int) {};
        OpenDisplay(kWidth, kHeight);
        ASSERT_TRUE(handler->CanDraw());
        ASSERT_NE(device, nullptr);
    }
    // The renderer goes while the silent hooks still stand, and only then are the hooks and the
    // configuration put back for the next test.
    void TearDown() override {
        TRenderer::DestroyInstance();
        ResetDisplayHooks();
        TPlatform::ClearConfig();
    }

    // Texels are 0xAARRGGBB, row by row, and the vector must hold at least w * h of them; the last
    // argument of the upload is the row length in texels. The checks are EXPECTs because an ASSERT
    // cannot return from a function that gives a value, so a failed creation comes back as null.
    std::unique_ptr<TDeviceTexture> Texture(int w, int h, const std::vector<uint32_t>& pixels, unsigned flags = 0) {
        auto t = device->CreateTexture(w, h, flags);
        EXPECT_NE(t, nullptr);
        if (t) {
            EXPECT_EQ(t->Upload(0, 0, w, h, pixels.data(), w), kDeviceOk);
        }
        return t;
    }
    // A 2 x 2 green cursor image at the pointer the two places give, over
    // the shown window.
    std::shared_ptr<TTexture> ShowGreenCursor(const int* x, const int* y) {
        // The hook keeps the two pointers and reads them at each call, so a test moves the cursor
        // by assigning its own variables. Those must outlive the frames presented with the hook in
        // place.
        DisplayHooks().pointerPosition = [x, y](int& px, int& py) {
            px = *x;
            py = *y;
            return true;
        };
        auto image = TTexture::CreateRenderTarget(2, 2, false);
        uint32_t* pixels = nullptr;
        int pitch = 0;
        // The pitch counts texels, not bytes, so pixels[pitch] is the first texel of the second
        // row.
        if (image && image->Lock(&pixels, &pitch)) {
            pixels[0] = pixels[1] = pixels[pitch] = pixels[pitch + 1] = 0xFF00FF00;
            image->Unlock();
        }
        // With the hot spot at (0, 0) the image covers the pointer's pixel and the ones right of
        // and below it. The tests expect its green as 0x00FE00 in the window, not 0x00FF00.
        handler->SetCursorImage(image, 0, 0);
        SDL_ShowWindow(device->GetWindow());
        return image;
    }
    // Mesa's llvmpipe draws on the CPU. The tests of frames drawn straight into the window skip or
    // stop early when the device's description does not name it.
    bool SoftwareRasteriser() { return device->GetIdentifier().description.Find(TString("llvmpipe")) >= 0; }
    // The corners run from the top left by way of the top right, with texture coordinates from 0
    // to 1, so the whole texture spans the rectangle. x1 and y1 are exclusive: Quad(0, 0, 1, 1)
    // covers one pixel.
    TVertexList Quad(float x0, float y0, float x1, float y1, uint32_t colour = 0xFFFFFFFF) {
        quad[0] = {x0, y0, 0.1f, 0, colour, 0, 0, 0};
        quad[1] = {x1, y0, 0.1f, 0, colour, 0, 1, 0};
        quad[2] = {x1, y1, 0.1f, 0, colour, 0, 1, 1};
        quad[3] = {x0, y1, 0.1f, 0, colour, 0, 0, 1};
        TVertexList list;
        list.kind = 2;
        list.vertices = quad;
        list.count = 4;
        return list;
    }

    // The list Quad returns points here, so the next call overwrites its vertices; a list must be
    // drawn before another is made.
    TLitVertex quad[4];
};

// The first quad, at (0, 0) in a viewport that starts at (10, 20), must light exactly the pixel
// (10, 20).
TEST_F(GLDisplayTest, OnePixelQuadLandsOnTheViewportOrigin) {
    renderer->PushClipRect(TRect(0, 0, kWidth, kHeight));
    renderer->PushViewport(TRect(10, 20, 110, 90));
    ASSERT_TRUE(renderer->BeginFrame());
    ASSERT_TRUE(renderer->Begin2d());
    renderer->DrawVertices(6, Quad(0, 0, 1, 1));
    // A clip inside the viewport keeps the viewport's coordinates.
    renderer->PushClipRect(TRect(40, 50, 110, 90));
    // Measured from the viewport, (30, 30) lands on (40, 50), the clip's first pixel. Had the clip
    // moved the origin, the quad would land on (70, 80) instead.
    renderer->DrawVertices(6, Quad(30, 30, 31, 31));
    renderer->PopClipRect();
    renderer->End2d();
    renderer->EndFrame(false);

    for (auto [x, y] : {std::pair{10, 20}, std::pair{40, 50}}) {
        EXPECT_EQ(Pixel(x, y), 0xFFFFFFFFu) << x << "," << y;
        // The four neighbours must stay empty, which catches a quad that is shifted or spills over
        // by a pixel.
        for (auto [dx, dy] : {std::pair{-1, 0}, std::pair{1, 0}, std::pair{0, -1}, std::pair{0, 1}})
            EXPECT_EQ(Pixel(x + dx, y + dy), 0u) << x + dx << "," << y + dy;
    }
}

TEST_F(GLDisplayTest, TexelsLandOnPixelsExactlyUnderBothFilters) {
    std::vector<uint32_t> pattern(16 * 16);
    // The multiplier is odd, so the 256 products stay distinct modulo 2^24 and no two texels share
    // a colour; a shift by a single texel shows in the comparison.
    for (int i = 0; i < 256; ++i) pattern[size_t(i)] = 0xFF000000u | uint32_t(i * 0x010307) % 0x1000000u;
    auto texture = Texture(16, 16, pattern);
    for (int filter : {0, 1}) {
        ASSERT_TRUE(renderer->BeginFrame());
        renderer->Begin2d();
        handler->SetTextureSurface(texture.get());
        renderer->SetTextureFilter(filter);
        // The quad is 16 pixels each way for 16 texels, so pixel centres meet texel centres and
        // the linear filter has nothing to mix. Half a pixel of offset would blur the second
        // round.
        renderer->DrawVertices(6, Quad(37, 21, 53, 37));
        renderer->End2d();
        renderer->EndFrame(false);
        std::vector<uint32_t> out(16 * 16);
        ASSERT_EQ(device->ReadBackBuffer(37, 21, 16, 16, out.data(), 16), kDeviceOk);
        EXPECT_EQ(out, pattern) << "filter " << filter;
    }
}

// Blend modes on read-back pixels: a texel (255, 128, 0) with alpha 128 over
// (192, 128, 64, 255), and into an alpha target over transparent black.
struct GoldenCase {
    int mode;
    bool newSubtractive;
    bool alphaTarget;
    uint32_t expected;  // 0xAARRGGBB
    // GoogleTest finds this by argument-dependent lookup and names the mode in a failure instead
    // of dumping the struct's bytes.
    friend void PrintTo(const GoldenCase& c, std::ostream* os) { *os << "mode " << c.mode; }
};

// Joins the display fixture with a parameter, so each case draws on a display newly opened.
class BlendGoldenTest : public GLDisplayTest, public ::testing::WithParamInterface<GoldenCase> {};

TEST_P(BlendGoldenTest, GivesTheExpectedBytes) {
    const GoldenCase& c = GetParam();
    // The option is set before the blend mode is chosen, so the mode is applied with the variant
    // the case asks for.
    handler->SetRenderOption("new_subtractive", c.newSubtractive ? "1" : "0");
    auto source = Texture(4, 4, std::vector<uint32_t>(16, 0x80FF8000));
    uint32_t result = 0;
    if (!c.alphaTarget) {
        device->ColorFill(nullptr, TRect(0, 0, kWidth, kHeight), 0xFFC08040);
        ASSERT_TRUE(handler->BeginDraw());
        handler->Begin2d();
        handler->SetTextureSurface(source.get());
        handler->SetBlendMode(c.mode);
        TVertexList q = Quad(8, 8, 24, 24);
        handler->DrawVertices(6, q);
        handler->End2d();
        handler->EndDraw(false);
        // (12, 12) lies well inside the quad from 8 to 24, away from its edges.
        result = Pixel(12, 12);
    } else {
        auto target = Texture(32, 32, std::vector<uint32_t>(32 * 32, 0x44112233),
                              TDeviceTexture::kRenderTarget | TDeviceTexture::kAlpha);
        // The target was filled with 0x44112233, yet the texel outside the quad is expected as
        // 0x00112233: starting to draw into an alpha target clears its alpha and keeps its colour.
        // The expected values of the alpha cases likewise keep 112233 and differ in alpha alone.
        ASSERT_TRUE(handler->BeginRenderTargetSurface({target.get(), 32, 32, false, true}, 4));
        handler->Begin2d();
        handler->SetTextureSurface(source.get());
        handler->SetBlendMode(c.mode);
        TVertexList q = Quad(8, 8, 24, 24);
        handler->DrawVertices(6, q);
        handler->End2d();
        handler->EndRenderTarget();
        ASSERT_EQ(target->Read(12, 12, 1, 1, &result, 1), kDeviceOk);
        uint32_t outside = 0;
        target->Read(2, 2, 1, 1, &outside, 1);
        EXPECT_EQ(outside, 0x00112233u);
    }
    EXPECT_EQ(result, c.expected) << std::hex << result;
}

// Source alpha is 128/255, about 0.502. Mode 0 weights by it: red 255 * 0.502 + 192 * 0.498 gives
// 224, E0. Mode 2 adds the weighted source, so red 128 + 192 stops at FF. Mode 3 scales what is
// there by the inverse source colour: red 192 * 0 is 0, green 128 * 0.498 is 64, and the new
// variant differs here in alpha only. Mode 4 multiplies: red 192, green 64, blue 0.
INSTANTIATE_TEST_SUITE_P(
    Modes, BlendGoldenTest,
    ::testing::Values(GoldenCase{0, false, false, 0xBFE08020}, GoldenCase{1, false, false, 0xFFFF8000},
                      GoldenCase{2, false, false, 0xFFFFC040}, GoldenCase{3, false, false, 0x7F004040},
                      GoldenCase{3, true, false, 0x00004040}, GoldenCase{4, false, false, 0x80C04000},
                      GoldenCase{0, false, true, 0x80112233}, GoldenCase{1, false, true, 0x80112233},
                      GoldenCase{2, false, true, 0x80112233}, GoldenCase{3, false, true, 0x80112233},
                      GoldenCase{3, true, true, 0xFF112233}, GoldenCase{4, false, true, 0x00112233}),
    [](const ::testing::TestParamInfo<GoldenCase>& info) {
        // GoogleTest wants unique alphanumeric names, and mode 3 occurs four times, so both flags
        // go into the name.
        const GoldenCase& c = info.param;
        return "Mode" + std::to_string(c.mode) + (c.newSubtractive ? "NewSubtractive" : "") +
               (c.alphaTarget ? "AlphaTarget" : "Ordinary");
    });

// Plain multiplication by a zero texel would turn the ground black. The unchanged 0xFFC08040 shows
// that fully transparent texels are left out before the blend.
TEST_F(GLDisplayTest, ZeroAlphaTexelUnderMultiplicativeChangesNothing) {
    auto source = Texture(2, 2, {0x00000000, 0x00000000, 0x00000000, 0x00000000});
    device->ColorFill(nullptr, TRect(0, 0, kWidth, kHeight), 0xFFC08040);
    ASSERT_TRUE(renderer->BeginFrame());
    renderer->Begin2d();
    handler->SetTextureSurface(source.get());
    renderer->SetBlendMode(4);
    renderer->DrawVertices(6, Quad(0, 0, 32, 32));
    renderer->End2d();
    renderer->EndFrame(false);
    EXPECT_EQ(Pixel(5, 5), 0xFFC08040u);
}

TEST_F(GLDisplayTest, FillRectInsideAFrameIsOpaque) {
    renderer->PushClipRect(TRect(0, 0, kWidth, kHeight));
    ASSERT_TRUE(renderer->BeginFrame());
    // The alpha of 0.5 must not blend: the result is full red with alpha FF. The rectangle is half
    // open, so pixel 11 is filled and pixel 12 is not.
    renderer->FillRect(TRect(4, 4, 12, 12), TVec4(1, 0, 0, 0.5f), nullptr);
    renderer->EndFrame(false);
    EXPECT_EQ(Pixel(4, 4), 0xFFFF0000u);
    EXPECT_EQ(Pixel(11, 11), 0xFFFF0000u);
    EXPECT_EQ(Pixel(12, 12), 0u);
}

TEST_F(GLDisplayTest, ScreenSpaceLinesLightOnePixelRow) {
    // A line from x = 2 to x = 6 lights pixels 2 to 5; the end point is left out. The loop runs to
    // 8 to see that nothing is lit beyond it.
    TScreenVertex line[2] = {{2, 5, 0.1f, 0.5f, 0xFF00FF00, 0, 0, 0}, {6, 5, 0.1f, 0.5f, 0xFF00FF00, 0, 0, 0}};
    TVertexList list;
    list.kind = 3;
    list.vertices = line;
    list.count = 2;
    ASSERT_TRUE(renderer->BeginFrame());
    renderer->Begin2d();
    renderer->DrawVertices(2, list);
    renderer->End2d();
    renderer->EndFrame(false);
    for (int x = 0; x < 9; ++x) EXPECT_EQ(Pixel(x, 5), x >= 2 && x < 6 ? 0xFF00FF00u : 0u) << x;
    EXPECT_EQ(Pixel(3, 4), 0u);
    EXPECT_EQ(Pixel(3, 6), 0u);
}

TEST_F(GLDisplayTest, PresentShowsTheBackBufferOneToOneAtTheTopLeft) {
    device->ColorFill(nullptr, TRect(0, 0, kWidth, kHeight), 0xFF000000);
    // Single pixels in opposite corners, in different colours, give away a picture that is scaled,
    // flipped or shifted in the window.
    device->ColorFill(nullptr, TRect(0, 0, 1, 1), 0xFFFF0000);
    device->ColorFill(nullptr, TRect(kWidth - 1, kHeight - 1, kWidth, kHeight), 0xFF0000FF);
    ASSERT_TRUE(renderer->BeginFrame());
    renderer->EndFrame(true);
    uint32_t corners[2] = {0, 0};
    ASSERT_EQ(device->ReadWindow(0, 0, 1, 1, &corners[0], 1), kDeviceOk);
    ASSERT_EQ(device->ReadWindow(kWidth - 1, kHeight - 1, 1, 1, &corners[1], 1), kDeviceOk);
    // The mask drops the top byte, since only the colour shown in the window matters here.
    EXPECT_EQ(corners[0] & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(corners[1] & 0xFFFFFF, 0x0000FFu);
    // The back buffer keeps its contents after presenting.
    EXPECT_EQ(Pixel(0, 0), 0xFFFF0000u);
}

// Full screen shows the picture as large as the desktop takes it in its own
// shape, centred, with black bands beside (or above and below) it; the
// cursor image keeps its size and shows over the bands too.
TEST_F(GLDisplayTest, FullScreenKeepsThePicturesShapeWithBandsAndTheCursorOnTop) {
    // The pointer starts at the picture's centre, (80, 60), where the probes for the image look
    // for it.
    int px = kWidth / 2, py = kHeight / 2;
    auto image = ShowGreenCursor(&px, &py);
    handler->SetDisplay(kWidth, kHeight, true, true, true, false);
    ASSERT_TRUE(handler->CanDraw());
    int ww = 0, wh = 0;
    SDL_GL_GetDrawableSize(device->GetWindow(), &ww, &wh);
    if (ww == kWidth && wh == kHeight) GTEST_SKIP() << "the desktop has the picture's size";
    // On a 1920 x 1080 desktop, for example, the scale is 9, the picture takes 1440 x 1080 and a
    // band of 240 pixels stays on each side.
    const TRect a = FitPicture(kWidth, kHeight, ww, wh);
    ASSERT_TRUE(a.left > 0 || a.top > 0) << "a desktop of the picture's shape leaves no bands";
    // Quadrants: red, blue over yellow, white.
    device->ColorFill(nullptr, TRect(0, 0, kWidth / 2, kHeight / 2), 0xFFFF0000);
    device->ColorFill(nullptr, TRect(kWidth / 2, 0, kWidth, kHeight / 2), 0xFF0000FF);
    device->ColorFill(nullptr, TRect(0, kHeight / 2, kWidth / 2, kHeight), 0xFFFFFF00);
    device->ColorFill(nullptr, TRect(kWidth / 2, kHeight / 2, kWidth, kHeight), 0xFFFFFFFF);
    ASSERT_TRUE(renderer->BeginFrame());
    renderer->EndFrame(true);
    struct Probe {
        int x, y;
        uint32_t rgb;
    };
    const int qx = a.Width() / 4, qy = a.Height() / 4;
    const int cx = (a.left + a.right) / 2, cy = (a.top + a.bottom) / 2;
    // The right and bottom edges are exclusive, so right - 3 lies as far inside as left + 2. That
    // keeps the corner probes off the edge pixels, where filtering might mix in another colour.
    std::vector<Probe> probes = {
        {a.left + 2, a.top + 2, 0xFF0000},        {a.right - 3, a.top + 2, 0x0000FF},
        {a.left + 2, a.bottom - 3, 0xFFFF00},     {a.right - 3, a.bottom - 3, 0xFFFFFF},
        {a.left + qx, a.top + qy, 0xFF0000},      {cx + qx, cy + qy, 0xFFFFFF},
        // The cursor image, unscaled, where the picture's centre lands.
        {cx, cy, 0x00FE00},                       {cx + 1, cy + 1, 0x00FE00},
    };
    // The bands.
    if (a.left > 0) probes.insert(probes.end(), {{a.left / 2, wh / 2, 0}, {a.right + a.left / 2, wh / 2, 0}});
    // The middle of each band is probed; the one after the picture starts at its far edge, hence
    // a.bottom + a.top / 2.
    if (a.top > 0) probes.insert(probes.end(), {{ww / 2, a.top / 2, 0}, {ww / 2, a.bottom + a.top / 2, 0}});
    for (const Probe& p : probes) {
        uint32_t shown = 0;
        ASSERT_EQ(device->ReadWindow(p.x, p.y, 1, 1, &shown, 1), kDeviceOk);
        EXPECT_EQ(shown & 0xFFFFFF, p.rgb) << p.x << "," << p.y;
    }

    // The pointer over a band: the image shows there.
    const bool beside = a.left > 0;
    // The pointer stays in the picture's coordinates, so ten pixels before its edge is -10. The
    // band must be at least ten scaled pixels wide for the image to be on the screen.
    px = beside ? -10 : kWidth / 2;
    py = beside ? kHeight / 2 : -10;
    ASSERT_TRUE(renderer->BeginFrame());
    renderer->EndFrame(true);
    const float scale = float(a.Width()) / float(kWidth);
    // Floor, not a cast alone, because the offset is negative: at a scale of 2.25, -10 becomes
    // -22.5 and must go to -23, where a cast would give -22. At a scale of 9 with a band of 240,
    // bx is 150.
    const int bx = a.left + int(std::floor(float(px) * scale)), by = a.top + int(std::floor(float(py) * scale));
    uint32_t shown = 0;
    // The second pixel of the 2 x 2 image is read, so an image rounded one pixel further still
    // covers it.
    ASSERT_EQ(device->ReadWindow(bx + 1, by + 1, 1, 1, &shown, 1), kDeviceOk);
    EXPECT_EQ(shown & 0xFFFFFF, 0x00FE00u) << bx << "," << by;
}

// Small pictures share atlas pages: draws of different ones, untextured
// draws, viewport and filter changes all stay in one draw call; a picture
// too large for a page is a texture of its own and a draw call of its own.
TEST_F(GLDisplayTest, DrawsBatchAcrossPicturesUntilOneOfItsOwn) {
    auto a = Texture(2, 2, std::vector<uint32_t>(4, 0xFFFFFFFF));
    auto b = Texture(2, 2, std::vector<uint32_t>(4, 0xFF000000));
    auto big = Texture(600, 2, std::vector<uint32_t>(1200, 0xFF00FF00));
    ASSERT_TRUE(TGLDisplayDevice::IsInAtlas(a.get()) && TGLDisplayDevice::IsInAtlas(b.get()));
    ASSERT_FALSE(TGLDisplayDevice::IsInAtlas(big.get()));
    renderer->PushClipRect(TRect(0, 0, kWidth, kHeight));
    ASSERT_TRUE(renderer->BeginFrame());
    renderer->Begin2d();
    // Counts are compared with this one, so draw calls made before it do not matter.
    const int before = device->GetFlushCount();
    for (int i = 0; i < 100; ++i) {
        // Odd columns take the black picture and even ones the white, while the filter changes on
        // another rhythm; columns 98 and 99 are checked for white and black below.
        handler->SetTextureSurface(i % 2 ? b.get() : a.get());
        renderer->SetTextureFilter(i % 3 == 0 ? 0 : 1);
        renderer->DrawVertices(6, Quad(float(i), 0, float(i) + 1, 1));
    }
    // Only three pixels, so it is drawn as vertices in the batch; a large opaque fill could become
    // a clear.
    renderer->FillRect(TRect(0, 5, 3, 6), TVec4(1, 0, 0, 1), nullptr);
    renderer->PushViewport(TRect(10, 10, 50, 50));
    handler->SetTextureSurface(b.get());
    renderer->DrawVertices(6, Quad(0, 0, 1, 1));
    renderer->PopViewport();
    EXPECT_EQ(device->GetFlushCount(), before) << "one batch so far";
    handler->SetTextureSurface(big.get());
    renderer->DrawVertices(6, Quad(0, 2, 1, 3));
    EXPECT_EQ(device->GetFlushCount(), before + 1) << "the batch ended at the picture of its own";
    handler->SetTextureSurface(a.get());
    renderer->DrawVertices(6, Quad(1, 2, 2, 3));
    renderer->End2d();
    renderer->EndFrame(false);
    // Three draw calls: the shared batch, sent when the large picture came; the large picture's
    // own, sent when the small one followed; and the rest, sent by the end of the frame.
    EXPECT_EQ(device->GetFlushCount(), before + 3);
    EXPECT_EQ(Pixel(98, 0), 0xFFFFFFFFu);
    EXPECT_EQ(Pixel(99, 0), 0xFF000000u);
    EXPECT_EQ(Pixel(1, 5), 0xFFFF0000u);
    EXPECT_EQ(Pixel(10, 10), 0xFF000000u) << "drawn at the pushed viewport's origin";
    EXPECT_EQ(Pixel(0, 2), 0xFF00FF00u);
    EXPECT_EQ(Pixel(1, 2), 0xFFFFFFFFu);
}

// Pictures in atlas pages filter as pictures of their own do, at their
// edges too: a turned, scaled picture drawn from a page and from a texture
// of its own (mipmapped ones never share pages) gives the same pixels.
TEST_F(GLDisplayTest, PagesFilterLikeTexturesOfTheirOwn) {
    std::vector<uint32_t> pattern(8 * 8);
    // Alpha runs from 3 to 255 and the colours are all different, so the comparison covers
    // translucent texels as well.
    for (int i = 0; i < 64; ++i) pattern[size_t(i)] = uint32_t(i * 4 + 3) << 24 | uint32_t(i * 0x030507) % 0x1000000u;
    auto paged = Texture(8, 8, pattern, TDeviceTexture::kAlpha);
    auto own = Texture(8, 8, pattern, TDeviceTexture::kAlpha | TDeviceTexture::kMipmaps);
    ASSERT_TRUE(TGLDisplayDevice::IsInAtlas(paged.get()));
    ASSERT_FALSE(TGLDisplayDevice::IsInAtlas(own.get()));
    // Other pictures lie beside it in the page.
    auto neighbour = Texture(8, 8, std::vector<uint32_t>(64, 0xFFFF00FF), TDeviceTexture::kAlpha);
    // Both textures go through the same clear, vertices and state, so a difference in pixels can
    // only come from where the texels are stored.
    auto draw = [&](TDeviceTexture* t) {
        device->ColorFill(nullptr, TRect(0, 0, kWidth, kHeight), 0xFF203040);
        ASSERT_TRUE(renderer->BeginFrame());
        renderer->Begin2d();
        handler->SetTextureSurface(t);
        const float c = std::cos(0.4f), sn = std::sin(0.4f);
        TLitVertex v[4];
        // The corners are scaled to about 43 x 34 pixels, turned by 0.4 radians and put at a
        // fractional centre, so samples fall between texels and the edges cross pixels at a slant.
        // Eight texels stretched over that size are magnified, which keeps the smaller mipmap
        // levels out of the comparison.
        const float corner[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (int k = 0; k < 4; ++k) {
            const float x = corner[k][0] * 21.3f, y = corner[k][1] * 17.1f;
            v[k] = {60.4f + x * c - y * sn, 50.2f + x * sn + y * c, 0.1f, 0, 0xFFFFFFFF, 0, corner[k][0] > 0 ? 1.0f : 0.0f,
                    corner[k][1] > 0 ? 1.0f : 0.0f};
        }
        renderer->DrawVertices(6, TVertexList{2, v, 4});
        renderer->End2d();
        renderer->EndFrame(false);
    };
    std::vector<uint32_t> fromPage(size_t(kWidth) * kHeight), fromOwn(fromPage.size());
    draw(paged.get());
    ASSERT_EQ(device->ReadBackBuffer(0, 0, kWidth, kHeight, fromPage.data(), kWidth), kDeviceOk);
    draw(own.get());
    ASSERT_EQ(device->ReadBackBuffer(0, 0, kWidth, kHeight, fromOwn.data(), kWidth), kDeviceOk);
    int worst = 0;
    for (size_t i = 0; i < fromPage.size(); ++i)
        for (int sh = 0; sh < 32; sh += 8)
            worst = std::max(worst, std::abs(int(fromPage[i] >> sh & 255) - int(fromOwn[i] >> sh & 255)));
    EXPECT_LE(worst, 1) << "a page's coordinates are a little coarser; nothing from its neighbours shows";
}

// A large untextured rectangle of one opaque colour becomes a clear of its
// pixels: the same bytes, inside the clip only.
TEST_F(GLDisplayTest, LargeFillsKeepTheirClip) {
    device->ColorFill(nullptr, TRect(0, 0, kWidth, kHeight), 0xFF000000);
    renderer->PushClipRect(TRect(0, 0, kWidth, kHeight));
    ASSERT_TRUE(renderer->BeginFrame());
    renderer->PushClipRect(TRect(10, 10, 110, 90));
    // The fill asks for the whole picture but only the clip, 10 to 109 by 10 to 89, may change.
    // 0.2, 0.4 and 0.6 of 255 are 51, 102 and 153, or 33, 66 and 99 in hex, and the alpha of 0.5
    // again comes out as FF.
    renderer->FillRect(TRect(0, 0, kWidth, kHeight), TVec4(0.2f, 0.4f, 0.6f, 0.5f), nullptr);
    renderer->PopClipRect();
    renderer->EndFrame(false);
    EXPECT_EQ(Pixel(10, 10), 0xFF336699u);
    EXPECT_EQ(Pixel(109, 89), 0xFF336699u);
    EXPECT_EQ(Pixel(9, 10), 0xFF000000u);
    EXPECT_EQ(Pixel(110, 89), 0xFF000000u);
    EXPECT_EQ(Pixel(50, 90), 0xFF000000u);
}

// More vertices than the stream buffer holds in one frame, frame after
// frame, so drawing goes round every buffer it streams through and back.
TEST_F(GLDisplayTest, FramesLargerThanTheStreamBufferDrawWhole) {
    for (const uint32_t colour : {0xFFFFFFFFu, 0xFF20A040u, 0xFF4060C0u, 0xFFC08020u}) {
        auto t = Texture(2, 2, std::vector<uint32_t>(4, colour));
        device->ColorFill(nullptr, TRect(0, 0, kWidth, kHeight), 0xFF000000);
        ASSERT_TRUE(renderer->BeginFrame());
        renderer->Begin2d();
        handler->SetTextureSurface(t.get());
        // Each pixel satisfies the condition in exactly one of the four passes, so a frame is
        // 19200 quads, or 76800 vertices, with no overlap. A quad lost at a change of buffer
        // leaves its pixel black, as no other quad covers it.
        for (int pass = 0; pass < 4; ++pass)
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x)
                    if ((x + y + pass) % 4 == 0) renderer->DrawVertices(6, Quad(float(x), float(y), x + 1.0f, y + 1.0f));
        renderer->End2d();
        renderer->EndFrame(false);
        std::vector<uint32_t> px(size_t(kWidth) * kHeight);
        ASSERT_EQ(device->ReadBackBuffer(0, 0, kWidth, kHeight, px.data(), kWidth), kDeviceOk);
        // The frame's colour must fill the whole picture; each round uses another one, so vertices
        // or texels left from an earlier round cannot pass.
        EXPECT_EQ(std::count(px.begin(), px.end(), colour), long(px.size())) << std::hex << colour;
    }
}

// A small texture drawn into leaves its page, keeping its pixels, and goes
// back once it has not been drawn into for a while.
TEST_F(GLDisplayTest, TexturesDrawnIntoLeaveTheirPageAndComeBack) {
    std::vector<uint32_t> pattern(4 * 4);
    for (int i = 0; i < 16; ++i) pattern[size_t(i)] = 0xFF000000u | uint32_t(i * 0x101010);
    auto t = Texture(4, 4, pattern, TDeviceTexture::kRenderTarget);
    ASSERT_TRUE(TGLDisplayDevice::IsInAtlas(t.get()));
    // Being made the target once is enough to leave the page, even with nothing drawn.
    ASSERT_EQ(device->SetRenderTarget(t.get()), kDeviceOk);
    ASSERT_EQ(device->SetRenderTarget(nullptr), kDeviceOk);
    EXPECT_FALSE(TGLDisplayDevice::IsInAtlas(t.get()));
    std::vector<uint32_t> out(16);
    ASSERT_EQ(t->Read(0, 0, 4, 4, out.data(), 4), kDeviceOk);
    EXPECT_EQ(out, pattern);
    // These frames only draw from the texture. They are presented, and there are enough of them
    // for it to count as no longer drawn into.
    for (int frame = 0; frame < 40; ++frame) {
        ASSERT_TRUE(renderer->BeginFrame());
        renderer->Begin2d();
        handler->SetTextureSurface(t.get());
        renderer->SetTextureFilter(0);
        // Four texels on four pixels with filter 0, so the last read of the back buffer can be
        // compared with the pattern byte for byte.
        renderer->DrawVertices(6, Quad(20, 20, 24, 24));
        renderer->End2d();
        renderer->EndFrame(true);
    }
    EXPECT_TRUE(TGLDisplayDevice::IsInAtlas(t.get()));
    ASSERT_EQ(t->Read(0, 0, 4, 4, out.data(), 4), kDeviceOk);
    EXPECT_EQ(out, pattern);
    std::vector<uint32_t> shown(16);
    ASSERT_EQ(device->ReadBackBuffer(20, 20, 4, 4, shown.data(), 4), kDeviceOk);
    EXPECT_EQ(shown, pattern);
}

// Shown windows of the software rasteriser take the frames straight; the
// back buffer keeps its contents after presenting, the cursor image shows
// over them only, and presenting again moves the image over the same frame.
TEST_F(GLDisplayTest, ShownWindowsTakeFramesStraight) {
    int cursorX = 20, cursorY = 30;
    // Making the cursor also shows the window, which these frames need before they can go straight
    // into it.
    const auto image = ShowGreenCursor(&cursorX, &cursorY);
    if (!SoftwareRasteriser()) GTEST_SKIP() << "not the software rasteriser";

    device->ColorFill(nullptr, TRect(0, 0, kWidth, kHeight), 0xFF404040);
    ASSERT_TRUE(renderer->BeginFrame());
    renderer->FillRect(TRect(0, 0, 80, 60), TVec4(1, 0, 0, 1), nullptr);
    renderer->EndFrame(true);
    // This frame draws nothing: the red and the grey of the one before must survive being
    // presented, and the checks below still look for them.
    ASSERT_TRUE(renderer->BeginFrame());
    renderer->EndFrame(true);
    EXPECT_TRUE(device->DrawsIntoWindow());
    uint32_t shown = 0;
    ASSERT_EQ(device->ReadWindow(20, 30, 1, 1, &shown, 1), kDeviceOk);
    EXPECT_EQ(shown & 0xFFFFFF, 0x00FE00u);
    EXPECT_EQ(Pixel(5, 5), 0xFFFF0000u);
    EXPECT_EQ(Pixel(20, 30) & 0xFFFFFF, 0xFF0000u) << "the back buffer holds no cursor";
    EXPECT_EQ(Pixel(100, 100) & 0xFFFFFF, 0x404040u);
    // Presenting again without drawing: the image moves over the same frame.
    cursorX = 50;
    // Both the old place at x = 20 and the new one at x = 50 lie in the red area, so the old one
    // must turn red again and the new one green.
    ASSERT_TRUE(renderer->BeginFrame());
    renderer->EndFrame(true);
    ASSERT_EQ(device->ReadWindow(20, 30, 1, 1, &shown, 1), kDeviceOk);
    EXPECT_EQ(shown & 0xFFFFFF, 0xFF0000u);
    ASSERT_EQ(device->ReadWindow(50, 30, 1, 1, &shown, 1), kDeviceOk);
    EXPECT_EQ(shown & 0xFFFFFF, 0x00FE00u);

    // Depth on the back buffer moves the picture off-screen for good.
    ASSERT_TRUE(renderer->BeginFrame());
    // A 3d pass needs depth, which ends drawing into the window. The quad lies away from (5, 5),
    // so the red there must have been carried over from the earlier frames.
    ASSERT_TRUE(renderer->Begin3d());
    renderer->DrawVertices(6, Quad(100, 80, 110, 90, 0xFF0000FF));
    renderer->End3d();
    renderer->EndFrame(true);
    EXPECT_FALSE(device->DrawsIntoWindow());
    EXPECT_EQ(Pixel(5, 5), 0xFFFF0000u) << "the picture came along";
}

// Drawing straight into the window, a frame that opens with an opaque
// picture or fill over the cursor image's place needs nothing brought back
// from under the image; one that leaves the place alone gets it back.
TEST_F(GLDisplayTest, TheCursorImagesPlaceComesBackOnlyWhenAFrameLeavesIt) {
    int cursorX = 50, cursorY = 30;
    const auto image = ShowGreenCursor(&cursorX, &cursorY);
    if (!SoftwareRasteriser()) GTEST_SKIP() << "not the software rasteriser";
    device->ColorFill(nullptr, TRect(0, 0, kWidth, kHeight), 0xFF404040);

    auto blue = Texture(2, 2, std::vector<uint32_t>(4, 0xFF0000FF));
    auto yellow = Texture(2, 2, std::vector<uint32_t>(4, 0xFFFFFF00));
    // The order matters: the last frame covers only x below 40 and leaves (50, 30) alone, so the
    // blue expected there is what the frame before it drew.
    const struct {
        const char* what;
        TDeviceTexture* picture;
        TRect area;
        uint32_t under;  // at the image's old place afterwards
    } frames[] = {{"a fill over everything", nullptr, TRect(0, 0, kWidth, kHeight), 0x00FFFFu},
                  {"a picture over everything", blue.get(), TRect(0, 0, kWidth, kHeight), 0x0000FFu},
                  {"a picture beside the place", yellow.get(), TRect(0, 0, 40, kHeight), 0x0000FFu}};
    uint32_t shown = 0;
    for (const auto& f : frames) {
        // The image shows at (50, 30), then moves away while the frame is drawn.
        cursorX = 50;
        cursorY = 30;
        // An empty frame, presented only to put the image at (50, 30) before the frame under test.
        ASSERT_TRUE(renderer->BeginFrame());
        renderer->EndFrame(true);
        ASSERT_TRUE(device->DrawsIntoWindow());
        // Moved before the frame begins, so the frame is drawn with the image's old place already
        // known to be vacated.
        cursorX = 100;
        cursorY = 80;
        ASSERT_TRUE(renderer->BeginFrame());
        if (f.picture) {
            renderer->Begin2d();
            handler->SetTextureSurface(f.picture);
            renderer->DrawVertices(6, Quad(float(f.area.left), float(f.area.top), float(f.area.right),
                                           float(f.area.bottom)));
            renderer->End2d();
        } else {
            renderer->FillRect(f.area, TVec4(0, 1, 1, 1), nullptr);
        }
        renderer->EndFrame(true);
        ASSERT_EQ(device->ReadWindow(50, 30, 1, 1, &shown, 1), kDeviceOk);
        EXPECT_EQ(shown & 0xFFFFFF, f.under) << f.what << ": no image left behind";
        ASSERT_EQ(device->ReadWindow(100, 80, 1, 1, &shown, 1), kDeviceOk);
        EXPECT_EQ(shown & 0xFFFFFF, 0x00FE00u) << f.what << ": the image at its new place";
    }
}

// A frame like the one the window shows is not drawn again; whatever could
// change its pixels (other vertices, new texels, no opaque ground under a
// translucent quad, an event of the window) is drawn, and the cursor image
// still moves over a frame that is not.
TEST_F(GLDisplayTest, AFrameLikeTheOneShownIsNotDrawnAgain) {
    int cursorX = 100, cursorY = 80;
    const auto image = ShowGreenCursor(&cursorX, &cursorY);
    auto picture = Texture(2, 2, std::vector<uint32_t>(4, 0xFF0000FF));
    // Draw calls the frame sent.
    const auto frame = [&](uint32_t colour, bool ground = true) {
        // Counted until after EndFrame, when the last batch has been sent; a difference of 0 means
        // the frame was skipped.
        const int before = device->GetFlushCount();
        EXPECT_TRUE(renderer->BeginFrame());
        if (ground) renderer->FillRect(TRect(0, 0, kWidth, kHeight), TVec4(0.25f, 0.25f, 0.25f, 1), nullptr);
        renderer->Begin2d();
        handler->SetTextureSurface(picture.get());
        renderer->DrawVertices(6, Quad(10, 10, 50, 50, colour));
        renderer->End2d();
        renderer->EndFrame(true);
        return device->GetFlushCount() - before;
    };
    // Reading pixels may change them: the frames after a read draw until one
    // like the last is skipped.
    const auto skipsWithin = [&](int frames, uint32_t colour) {
        // Stops at the first skipped frame, so it leaves the device in the state where the next
        // different frame is the only reason to draw.
        for (int i = 0; i < frames; ++i)
            if (frame(colour) == 0) return true;
        return false;
    };

    ASSERT_TRUE(skipsWithin(3, 0xFFFFFFFF));
    EXPECT_EQ(Pixel(20, 20), 0xFF0000FFu);
    ASSERT_TRUE(skipsWithin(3, 0xFFFFFFFF));
    EXPECT_GT(frame(0xFF00FFFF), 0) << "other vertices";
    // Texels are multiplied by the vertex colour: blue times cyan is blue again. The pixel does
    // not change although the vertices did, so the draw call above was due to the vertices and not
    // to a visible difference.
    EXPECT_EQ(Pixel(20, 20), 0xFF0000FFu & 0xFF00FFFF);
    ASSERT_TRUE(skipsWithin(3, 0xFF00FFFF));
    // The temporary vector lives until the end of the statement, long enough for the upload to
    // read it. Yellow times cyan then gives the green checked below.
    ASSERT_EQ(picture->Upload(0, 0, 2, 2, std::vector<uint32_t>(4, 0xFFFFFF00).data(), 2), kDeviceOk);
    EXPECT_GT(frame(0xFF00FFFF), 0) << "new texels";
    EXPECT_EQ(Pixel(20, 20), 0xFF00FF00u);
    ASSERT_TRUE(skipsWithin(3, 0xFF00FFFF));
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_EXPOSED;
    event.window.windowID = SDL_GetWindowID(device->GetWindow());
    SDL_PushEvent(&event);
    EXPECT_GT(frame(0xFF00FFFF), 0) << "the window was exposed";
    // Empties the queue so the pushed event does not count against later frames.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    // Without the ground the result depends on the pixels beneath, which the previous draw
    // changed, so even three identical frames in a row must be drawn.
    for (int i = 0; i < 3; ++i) EXPECT_GT(frame(0x80FFFFFF, false), 0) << "a translucent quad on what lay there";

    if (!SoftwareRasteriser()) return;
    ASSERT_TRUE(skipsWithin(3, 0xFFFFFFFF));
    // The first call may need some frames to settle; this one allows none, so the next frame
    // differs from a skipped one only in where the cursor is.
    ASSERT_TRUE(skipsWithin(1, 0xFFFFFFFF));
    ASSERT_TRUE(device->DrawsIntoWindow());
    cursorX = 30;
    cursorY = 40;
    frame(0xFFFFFFFF);
    uint32_t shown = 0;
    ASSERT_EQ(device->ReadWindow(30, 40, 1, 1, &shown, 1), kDeviceOk);
    EXPECT_EQ(shown & 0xFFFFFF, 0x00FE00u) << "the image at its new place";
    ASSERT_EQ(device->ReadWindow(100, 80, 1, 1, &shown, 1), kDeviceOk);
    // The window must match the back buffer at the old place, as the back buffer holds no cursor.
    EXPECT_EQ(shown & 0xFFFFFF, Pixel(100, 80) & 0xFFFFFF) << "no image left behind";

    // New texels, then a frame that draws beside the image only: its place
    // gets back the texels it covered.
    ASSERT_TRUE(skipsWithin(3, 0xFFFFFFFF));
    // The picture turns blue, but the window still shows it in yellow under the image at (30, 40).
    // The next frame draws only from x = 100 on, so yellow must come back; blue would mean the
    // place was drawn anew from the changed picture.
    ASSERT_EQ(picture->Upload(0, 0, 2, 2, std::vector<uint32_t>(4, 0xFF0000FF).data(), 2), kDeviceOk);
    cursorX = 130;
    cursorY = 100;
    ASSERT_TRUE(renderer->BeginFrame());
    renderer->FillRect(TRect(100, 0, kWidth, kHeight), TVec4(0, 0, 0, 1), nullptr);
    renderer->EndFrame(true);
    ASSERT_EQ(device->ReadWindow(30, 40, 1, 1, &shown, 1), kDeviceOk);
    EXPECT_EQ(shown & 0xFFFFFF, 0xFFFF00u) << "the old texels under the image's old place";
}

TEST_F(GLDisplayTest, TextureUploadAndReadRoundTrip) {
    std::vector<uint32_t> pixels(8 * 4);
    // The texel bytes grow up to 0x20406080 without carrying into each other, so low alpha sits
    // beside higher colour values and any scaling of colour by alpha would show.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint32_t(0x01020304u * (i + 1));
    auto t = Texture(8, 4, pixels, TDeviceTexture::kRenderTarget);
    std::vector<uint32_t> out(pixels.size());
    ASSERT_EQ(t->Read(0, 0, 8, 4, out.data(), 8), kDeviceOk);
    EXPECT_EQ(out, pixels);
    const uint32_t patch[2] = {0xDEADBEEF, 0xCAFEF00D};
    ASSERT_EQ(t->Upload(3, 2, 2, 1, patch, 2), kDeviceOk);
    uint32_t back[2] = {0, 0};
    t->Read(3, 2, 2, 1, back, 2);
    EXPECT_EQ(back[0], 0xDEADBEEFu);
    EXPECT_EQ(back[1], 0xCAFEF00Du);
    // Starting at column 7, two texels reach past the width of 8: the upload is refused rather
    // than cut.
    EXPECT_EQ(t->Upload(7, 0, 2, 1, patch, 2), kDeviceInvalidParams);
}

// A new texture is transparent black to whatever reaches it first, also
// when a texture of its size held pixels just before.
TEST_F(GLDisplayTest, NewTexturesAreTransparentBlackWhateverTouchesThemFirst) {
    device->ColorFill(nullptr, TRect(0, 0, kWidth, kHeight), 0xFF404040);
    const std::vector<uint32_t> zeros(16, 0u);
    // The first texture is filled with ones and destroyed at the end of its statement, just before
    // one of the same size is made. If its storage is used again, the old pixels show unless they
    // were cleared.
    auto fresh = [&] {
        device->CreateTexture(4, 4, TDeviceTexture::kRenderTarget)->Upload(0, 0, 4, 4,
                                                                           std::vector<uint32_t>(16, ~0u).data(), 4);
        return device->CreateTexture(4, 4, TDeviceTexture::kRenderTarget);
    };
    auto readAll = [](TDeviceTexture& t) {
        // Starts from ones, so a read that writes nothing cannot pass for transparent black.
        std::vector<uint32_t> out(16, 1u);
        EXPECT_EQ(t.Read(0, 0, 4, 4, out.data(), 4), kDeviceOk);
        return out;
    };
    {
        auto t = fresh();
        EXPECT_EQ(readAll(*t), zeros);
    }
    {
        auto t = fresh();
        const uint32_t texel = 0xFF112233;
        ASSERT_EQ(t->Upload(1, 1, 1, 1, &texel, 1), kDeviceOk);
        std::vector<uint32_t> expected = zeros;
        // Texel (1, 1) of a texture four wide is index 1 * 4 + 1 = 5; the fifteen around it must
        // read as zero although only one was uploaded.
        expected[5] = texel;
        EXPECT_EQ(readAll(*t), expected);
    }
    {
        // Copied into while another texture is the target: the copy still
        // reads the back buffer.
        auto other = Texture(4, 4, std::vector<uint32_t>(16, 0xFF0000FF), TDeviceTexture::kRenderTarget);
        auto t = fresh();
        ASSERT_EQ(device->SetRenderTarget(other.get()), kDeviceOk);
        // The rectangle is two pixels wide, so columns 0 and 1 take the back buffer's grey; blue
        // there would mean the current target was read instead.
        ASSERT_EQ(device->CopyBackBuffer(t.get(), TRect(0, 0, 2, 4)), kDeviceOk);
        ASSERT_EQ(device->SetRenderTarget(nullptr), kDeviceOk);
        std::vector<uint32_t> expected = zeros;
        for (int y = 0; y < 4; ++y) expected[y * 4] = expected[y * 4 + 1] = 0xFF404040;
        EXPECT_EQ(readAll(*t), expected);
    }
    {
        auto t = fresh();
        // Covers columns 2 and 3 only; the left half must be zero, not what the destroyed texture
        // held.
        ASSERT_EQ(device->ColorFill(t.get(), TRect(2, 0, 4, 4), 0xFF00FF00), kDeviceOk);
        std::vector<uint32_t> expected = zeros;
        for (int y = 0; y < 4; ++y) expected[y * 4 + 2] = expected[y * 4 + 3] = 0xFF00FF00;
        EXPECT_EQ(readAll(*t), expected);
    }
}

TEST_F(GLDisplayTest, CursorImageShowsOverThePresentedFrameOnly) {
    DisplayHooks().pointerPosition = [](int& x, int& y) {
        x = 20;
        y = 30;
        return true;
    };
    // 2 x 2: green, key, key, blue.
    auto image = TTexture::CreateRenderTarget(2, 2, false);
    uint32_t* pixels = nullptr;
    int pitch = 0;
    ASSERT_TRUE(image->Lock(&pixels, &pitch));
    pixels[0] = 0xFF00FF00;
    // Magenta is the colour key: these two texels must let the frame show through.
    pixels[1] = pixels[pitch] = 0xFFFF00FF;
    pixels[pitch + 1] = 0xFF0000FF;
    image->Unlock();
    // The hot spot (1, 1) lies on the pointer at (20, 30), so the image's top left comes to (19,
    // 29), where the window is read below.
    handler->SetCursorImage(image, 1, 1);

    device->ColorFill(nullptr, TRect(0, 0, kWidth, kHeight), 0xFF404040);
    ASSERT_TRUE(renderer->BeginFrame());
    renderer->EndFrame(true);
    uint32_t shown[4] = {0, 0, 0, 0};
    ASSERT_EQ(device->ReadWindow(19, 29, 2, 2, shown, 2), kDeviceOk);
    EXPECT_EQ(shown[0] & 0xFFFFFF, 0x00FE00u);
    EXPECT_EQ(shown[1] & 0xFFFFFF, 0x404040u);
    EXPECT_EQ(shown[2] & 0xFFFFFF, 0x404040u);
    EXPECT_EQ(shown[3] & 0xFFFFFF, 0x0000FEu);
    // The image is laid over the window alone, so the back buffer still has the plain grey under
    // it.
    EXPECT_EQ(Pixel(19, 29), 0xFF404040u);
}

TEST_F(GLDisplayTest, LossTakesThePixelsOfTexturesAndBackBuffer) {
    auto t = Texture(2, 2, std::vector<uint32_t>(4, 0xFF123456));
    device->ColorFill(nullptr, TRect(0, 0, kWidth, kHeight), 0xFF404040);
    device->SimulateLoss();
    EXPECT_FALSE(renderer->BeginFrame());
    // Starts at 1, so the 0 expected below has to come from the read. A lost device refuses the
    // frame, but reading still works and gives zeros for the texture and the back buffer.
    uint32_t texel = 1;
    t->Read(0, 0, 1, 1, &texel, 1);
    EXPECT_EQ(texel, 0u);
    EXPECT_EQ(Pixel(0, 0), 0u);
}

}  // namespace
