// Textures, sprites and animated textures drawn by the renderer on the
// OpenGL device: pixels read back from the back buffer and from render
// targets, and alpha hit tests.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>

#include "base/TPlatform.h"
#include "fs/FileIndex.h"
#include "graphics/TAnimatedTexture.h"
#include "graphics/TDeviceTextureData.h"
#include "graphics/TDisplayHooks.h"
#include "graphics/TDrawParams.h"
#include "graphics/TDxDisplayHandler.h"
#include "graphics/TRenderer.h"
#include "graphics/TSprite.h"
#include "graphics/TTexture.h"
#include "graphics/TTextureData.h"
#include "graphics/opengl/TGLDisplayDevice.h"
#include "support/AssetOverlay.h"
#include "support/GLTestSupport.h"

namespace {

// Draws textures, sprites and animated textures at known places and checks single pixels at and
// just beyond their edges. Texture builds a picture from a function of the coordinates, and Frame
// clears the screen and wraps one drawing callback in a complete frame, after which the back
// buffer can be read. The hit tests need no frame: they ask a sprite about a point and an alpha
// threshold. The fixture installs the device-backed texture data before opening the display, and
// each test makes its textures after that.
constexpr int kWidth = 200, kHeight = 150;

class SpriteRenderTest : public GLDisplayFixture {
protected:
    void SetUp() override {
        TPlatform::ClearConfig();
        ResetDisplayHooks();
        TDeviceTextureData::Install();
        OpenDisplay(kWidth, kHeight);
        ASSERT_TRUE(handler->CanDraw());
        renderer->PushClipRect(TRect(0, 0, kWidth, kHeight));
        TFileSystemSetup files;
        files.assetsFolder = QVR_ASSETS_DIR;
        InitFileSystem(files);
        testassets::LayOver(testassets::kEngineDemo);
    }
    void TearDown() override {
        ShutdownFileSystem();
        TRenderer::DestroyInstance();
        SetTextureDataFactory(nullptr);
        ResetDisplayHooks();
        TPlatform::ClearConfig();
    }

    // Calls f(x, y) for each pixel and stores the 0xAARRGGBB result through the lock, stepping
    // rows by pitch, which may be larger than w.
    template <class F>
    std::shared_ptr<TTexture> Texture(int w, int h, F f) {
        auto t = TTexture::CreateRenderTarget(w, h, true);
        EXPECT_TRUE(t);
        uint32_t* px = nullptr;
        int pitch = 0;
        EXPECT_TRUE(t->Lock(&px, &pitch));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) px[y * pitch + x] = f(x, y);
        t->Unlock();
        return t;
    }
    // Draws inside one frame on a black screen.
    template <class F>
    void Frame(F draw) {
        // Removes what an earlier Frame call drew, so that a test with several frames reads only
        // the latest one.
        device->ColorFill(nullptr, TRect(0, 0, kWidth, kHeight), 0xFF000000);
        ASSERT_TRUE(renderer->BeginFrame());
        ASSERT_TRUE(renderer->Begin2d());
        draw();
        renderer->End2d();
        renderer->EndFrame(false);
    }

};

constexpr uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kBlack = 0xFF000000;

// Columns 0-31 red, 32-47 blue, 48-63 green.
uint32_t Stripes(int x, int) { return x < 32 ? kRed : x < 48 ? kBlue : kGreen; }

TEST_F(SpriteRenderTest, SourceRectanglesAreCentredAndFlipsMirror) {
    auto t = Texture(64, 32, Stripes);
    TDrawParams p(TVec2(100, 60));
    p.flags = TDrawParams::kSourceRect;
    p.sourceRect = TRect(32, 0, 64, 32);
    Frame([&] { t->Draw(p); });
    // 32 x 32 centred on (100, 60): x 84-115, y 44-75; blue then green.
    EXPECT_EQ(Pixel(84, 44), kBlue);
    EXPECT_EQ(Pixel(99, 75), kBlue);
    EXPECT_EQ(Pixel(100, 60), kGreen);
    EXPECT_EQ(Pixel(115, 75), kGreen);
    EXPECT_EQ(Pixel(83, 60), kBlack);
    EXPECT_EQ(Pixel(116, 60), kBlack);
    EXPECT_EQ(Pixel(100, 43), kBlack);
    EXPECT_EQ(Pixel(100, 76), kBlack);

    // Added to the flags, so the source rectangle still applies: the mirroring happens inside the
    // 32 columns and swaps blue with green, without bringing in the red ones.
    p.flags |= TDrawParams::kFlipHorizontal;
    Frame([&] { t->Draw(p); });
    EXPECT_EQ(Pixel(84, 44), kGreen) << "mirrored";
    EXPECT_EQ(Pixel(115, 75), kBlue);

    // A registration point lies on the position; DrawAt turns about it.
    TDrawParams r(TVec2(50, 50), 1.0f, 1.0f, TDrawParams::kRegistration);
    // Column 32, the first blue one, is put on x = 50. The texture thus starts at x = 18, and x =
    // 49 shows column 31, the last red one.
    r.offset = TVec2(32, 0);
    Frame([&] { t->Draw(r); });
    EXPECT_EQ(Pixel(50, 50), kBlue);
    EXPECT_EQ(Pixel(49, 50), kRed);
    // The 64 pixel width now runs vertically, 32 to each side of y = 75. A point 25 from the
    // middle falls near column 7 (red) above and near column 57 (green) below.
    Frame([&] { t->DrawAt(100, 75, 1.0f, 1.0f, static_cast<float>(M_PI / 2), 0); });
    EXPECT_EQ(Pixel(100, 75 - 25), kRed) << "a quarter turn puts the left end on top";
    EXPECT_EQ(Pixel(100, 75 + 25), kGreen);
}

TEST_F(SpriteRenderTest, RenderTargetsAreReadBackAfterDrawing) {
    auto source = Texture(64, 32, Stripes);
    auto target = Texture(64, 64, [](int, int) { return 0u; });
    ASSERT_TRUE(renderer->BeginRenderTarget(target, 0));
    ASSERT_TRUE(renderer->Begin2d());
    // A 64 x 32 picture centred on (32, 16) fills rows 0 to 31 of the target exactly and leaves
    // rows 32 to 63 untouched.
    source->Draw(TDrawParams(TVec2(32, 16)));
    renderer->End2d();
    renderer->EndRenderTarget();
    uint32_t* px = nullptr;
    int pitch = 0;
    // Locking after EndRenderTarget has to bring the device's pixels into the CPU copy; otherwise
    // the zeros written at creation would still be here.
    ASSERT_TRUE(target->Lock(&px, &pitch));
    EXPECT_EQ(px[5 * pitch + 5], kRed);
    EXPECT_EQ(px[5 * pitch + 40], kBlue);
    EXPECT_EQ(px[20 * pitch + 60], kGreen);
    // Alpha is masked off, because ending a target in mode 0 makes untouched pixels opaque as
    // well.
    EXPECT_EQ(px[40 * pitch + 5] & 0xFFFFFFu, 0u) << "nothing drawn below";
    target->Unlock();
}

TEST_F(SpriteRenderTest, AlphaHitTestsOnATextureWithAHole) {
    auto hole = TTexture::Get("textures/hole.png");
    ASSERT_TRUE(hole);
    auto sprite = TSprite::Create(0, hole);
    sprite->params = TDrawParams(TVec2(100, 70));  // 64 x 64: x 68-131, y 38-101, hole radius 16 about (100, 70)
    struct Case { int x, y, threshold; bool hit; };
    // A threshold of -1 asks for the bounds alone; from 0 up, the pixel's alpha has to reach the
    // threshold. The rows with x = 131 and x = 132 stand on either side of the right edge.
    const Case cases[] = {
        {100, 70, -1, true},   // the bounds alone
        {100, 70, 128, false}, // the hole
        {100, 70, 0, true},    // any alpha reaches 0
        {75, 70, 128, true},   // opaque ring
        {130, 101, 128, true}, {131, 70, 128, true},
        {132, 70, -1, false},  // outside the bounds
        {67, 70, 128, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sprite->HitTest(c.x, c.y, TDrawParams(), c.threshold, 0), c.hit)
            << c.x << "," << c.y << " at " << c.threshold;

    // A group without texture is tested through its children's pixels.
    auto group = TSprite::Create(0);
    group->AddChild(sprite);
    // Moves the child's centre to (110, 70). The point (85, 70) is then the child's (75, 70) on
    // the opaque ring, and (110, 70) is the middle of the hole.
    group->params = TDrawParams(TVec2(10, 0));
    EXPECT_FALSE(group->HitTest(85, 70, TDrawParams(), 128, -1));
    // Until this option is set the group reports a miss even over an opaque child. ClearConfig in
    // TearDown removes it for later tests.
    TPlatform::SetConfig("hittestchildren", "1");
    EXPECT_TRUE(group->HitTest(85, 70, TDrawParams(), 128, -1));
    EXPECT_FALSE(group->HitTest(110, 70, TDrawParams(), 128, -1)) << "the hole, moved with the group";
    // Hit testing must not leave the renderer in the middle of drawing.
    EXPECT_FALSE(renderer->IsDrawing());
}

TEST_F(SpriteRenderTest, SixteenBitDisplaysLowerHighThresholds) {
    auto t = Texture(8, 8, [](int, int) { return 0xF0FFFFFFu; });
    auto sprite = TSprite::Create(0, t);
    sprite->params = TDrawParams(TVec2(20, 20));
    EXPECT_TRUE(sprite->HitTest(20, 20, TDrawParams(), 240, 0));
    // The texture's alpha is 0xF0, which is 240: it reaches a threshold of 240 but not one of 250.
    EXPECT_FALSE(sprite->HitTest(20, 20, TDrawParams(), 250, 0));
    handler->GetState().lowMemoryVideo = true;
    // Makes sure the state flag really shows as the renderer's option before the thresholds are
    // tried again.
    ASSERT_EQ(renderer->GetOption("16bitmode"), TString("1"));
    EXPECT_TRUE(sprite->HitTest(20, 20, TDrawParams(), 250, 0)) << "250 becomes 240";
    // 257 is above the largest possible alpha, 255, and still has to miss.
    EXPECT_FALSE(sprite->HitTest(20, 20, TDrawParams(), 241 + 16, 0));
}

TEST_F(SpriteRenderTest, AnimatedTexturesDrawTheirCurrentFrame) {
    auto walk = TAnimatedTexture::Get("anims/walk");
    ASSERT_TRUE(walk);
    auto sprite = TSprite::Create(0, walk);
    sprite->params = TDrawParams(TVec2(80, 100));
    // Frame 0 (a red figure) stands on its registration point (16, 60): its
    // head is 6 pixels round (15.5, 8) of the frame.
    Frame([&] { sprite->Draw(TDrawParams(), 0); });
    // The registration row 60 stands on y = 100, so row 8 of the frame, the middle of the head, is
    // at 100 - 60 + 8 = 48.
    EXPECT_EQ(Pixel(80, 48), 0xFFC83C3Cu);
    // x = 96 would be column 96 - 80 + 16 = 32 of the frame.
    EXPECT_EQ(Pixel(96, 48), kBlack) << "only the frame's own rectangle is drawn";
    walk->SetFrame(2);  // blue, registration (15, 61), drawn at alpha 0.75 and 2 pixels higher
    Frame([&] { sprite->Draw(TDrawParams(), 0); });
    // Row 100 - 61 + 8 - 2 = 45.
    const uint32_t p = Pixel(80, 100 - 61 + 8 - 2);
    // Over black, blue 0xC8 (200) at alpha 0.75 gives 150; the tolerance of one level allows for
    // rounding.
    EXPECT_NEAR(double(p & 0xFF), 0xC8 * 0.75, 1.0) << std::hex << p;
    // Frame -1 stands for no frame, so the screen has to stay black.
    walk->SetFrame(-1);
    Frame([&] { sprite->Draw(TDrawParams(), 0); });
    EXPECT_EQ(Pixel(80, 48), kBlack);
}

}  // namespace
