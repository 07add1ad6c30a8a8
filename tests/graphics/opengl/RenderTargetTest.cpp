// Render targets, fills, the texel calibration and device loss on the OpenGL
// device, with textures whose pixels live on the device and in a CPU copy.

#include <gtest/gtest.h>

#include <SDL.h>

#include <vector>

#include "base/TPlatform.h"
#include "fs/FileIndex.h"
#include "fs/TAsset.h"
#include "graphics/TDeviceTextureData.h"
#include "graphics/TDisplayHooks.h"
#include "graphics/TDrawParams.h"
#include "graphics/TDxDisplayHandler.h"
#include "graphics/TRenderer.h"
#include "graphics/TTexture.h"
#include "graphics/TVertexList.h"
#include "graphics/opengl/TGLDisplayDevice.h"
#include "support/AssetOverlay.h"
#include "support/GLTestSupport.h"
#include "support/LogCapture.h"

namespace {

// Draws into render targets and the back buffer and checks exact pixel values for blending modes,
// fills, texel calibration and recovery from device loss. A texture has pixels in two places, and
// the helpers look at both: Filled and At go through Lock and the CPU copy, while DevicePixels
// reads the device surface found through the describeTexture hook. The fixture installs the
// device-backed texture data before any texture is made, and TearDown takes it out again after the
// renderer is gone.
constexpr int kWidth = 160, kHeight = 120;

class RenderTargetTest : public GLDisplayFixture {
protected:
    void SetUp() override {
        TPlatform::ClearConfig();
        ResetDisplayHooks();
        // Both hooks do nothing, so a display error can neither hold the test at a message box nor
        // end the test process. They are set after ResetDisplayHooks, which would discard them.
        DisplayHooks().messageBox = [](const char*, const char*, unsigned) {};
        DisplayHooks().exitProcess = [](int) {};
        TDeviceTextureData::Install();
        TAssetMap::ClearKindsForTest();
        TTexture::RegisterAssetKinds();
        OpenDisplay(kWidth, kHeight);
        ASSERT_TRUE(handler->CanDraw());
        // Lies under whatever clip rectangles a test pushes. TearDown does not pop it, since the
        // renderer itself is destroyed there.
        renderer->PushClipRect(TRect(0, 0, kWidth, kHeight));
        TFileSystemSetup files;
        files.assetsFolder = QVR_ASSETS_DIR;
        InitFileSystem(files);
        // The overlay goes over the mounted assets, so the file system has to be initialised
        // first.
        testassets::LayOver(testassets::kEngineDemo);
    }
    void TearDown() override {
        ShutdownFileSystem();
        TRenderer::DestroyInstance();
        SetTextureDataFactory(nullptr);
        TAssetMap::ClearKindsForTest();
        ResetDisplayHooks();
        TPlatform::ClearConfig();
    }

    // Makes a render target and writes one 0xAARRGGBB value to all its pixels through the lock.
    // Rows are stepped by pitch, which counts pixels and need not equal w.
    std::shared_ptr<TTexture> Filled(int w, int h, uint32_t pixel, bool alpha = true) {
        auto t = TTexture::CreateRenderTarget(w, h, alpha);
        EXPECT_TRUE(t);
        uint32_t* px = nullptr;
        int pitch = 0;
        EXPECT_TRUE(t->Lock(&px, &pitch));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) px[y * pitch + x] = pixel;
        t->Unlock();
        return t;
    }
    static uint32_t At(TTexture& t, int x, int y) {
        uint32_t* px = nullptr;
        int pitch = 0;
        // No test expects 0xDEADBEEF, so a lock that fails shows up as a wrong pixel.
        if (!t.Lock(&px, &pitch)) return 0xDEADBEEF;
        const uint32_t p = px[y * pitch + x];
        t.Unlock();
        return p;
    }
    // Goes round the CPU copy and reads what the device itself holds, at the size of the device
    // surface. The result is empty when the texture has no surface, so callers should check for
    // that before comparing two results.
    std::vector<uint32_t> DevicePixels(TTexture& t) {
        TTextureSurface surface;
        EXPECT_TRUE(DisplayHooks().describeTexture(t, surface));
        if (!surface.surface) return {};
        const int w = surface.surface->GetWidth(), h = surface.surface->GetHeight();
        std::vector<uint32_t> out(size_t(w) * size_t(h));
        EXPECT_EQ(surface.surface->Read(0, 0, w, h, out.data(), w), kDeviceOk);
        return out;
    }
    // An untextured quad of one colour.
    void Quad(float x0, float y0, float x1, float y1, uint32_t colour) {
        // The corners run round the quad from the top left, not row by row. The list only points
        // to this array, which has to stay alive until DrawVertices returns.
        TLitVertex v[4] = {{x0, y0, 0.1f, 0, colour, 0, 0, 0},
                           {x1, y0, 0.1f, 0, colour, 0, 1, 0},
                           {x1, y1, 0.1f, 0, colour, 0, 1, 1},
                           {x0, y1, 0.1f, 0, colour, 0, 0, 1}};
        TVertexList list;
        list.kind = 2;
        list.vertices = v;
        list.count = 4;
        // Without this, a texture left set by an earlier draw would colour the quad.
        renderer->SetTexture(nullptr);
        renderer->DrawVertices(6, list);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            ASSERT_TRUE(renderer->BeginFrame());
            renderer->EndFrame(true);
        }
    }

    TAssetManager manager;
};

// A half-transparent red quad over the left half of a texture that held
// 0x40112233, read back through the texture's CPU copy.
struct ModeCase {
    int mode;
    // The expected pixels inside the quad and beside it, after the target has been ended.
    uint32_t drawn, untouched;
    // GoogleTest finds this by argument lookup and uses it to name the case in a failure message,
    // in place of a dump of bytes.
    friend void PrintTo(const ModeCase& c, std::ostream* os) { *os << "mode " << c.mode; }
};

class TargetModeTest : public RenderTargetTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(TargetModeTest, KeepsOrRewritesColourAndAlpha) {
    const ModeCase& c = GetParam();
    auto target = Filled(8, 8, 0x40112233);
    ASSERT_TRUE(renderer->BeginRenderTarget(target, c.mode));
    renderer->Begin2d();
    Quad(0, 0, 4, 8, 0x80FF0000);
    renderer->End2d();
    renderer->EndRenderTarget();
    // The quad covers columns 0 to 3, so (1, 1) lies inside it and (6, 6) outside.
    EXPECT_EQ(At(*target, 1, 1), c.drawn) << std::hex << At(*target, 1, 1);
    EXPECT_EQ(At(*target, 6, 6), c.untouched) << std::hex << At(*target, 6, 6);
    // The back buffer is not used on the way.
    uint32_t screen = 1;
    // The variable starts at 1, so a read that writes nothing fails the check for 0.
    device->ReadBackBuffer(1, 1, 1, 1, &screen, 1);
    EXPECT_EQ(screen, 0u);
}

// Alpha 0x80 is 128/255, about 0.502. Red becomes 255 * 0.502 + 17 * 0.498 = 136 (0x88), green 34
// * 0.498 = 17 (0x11) and blue 51 * 0.498 = 25 (0x19). Mode 1 blends alpha in the same way: 128 *
// 0.502 + 64 * 0.498 = 96 (0x60). Mode 4 keeps the old colour and stores the quad's alpha, with 0
// where nothing was drawn.
INSTANTIATE_TEST_SUITE_P(Modes, TargetModeTest,
                         ::testing::Values(ModeCase{0, 0xFF881119, 0xFF112233},   // opaque afterwards
                                           ModeCase{1, 0x60881119, 0x40112233},   // alpha as blended
                                           ModeCase{2, 0xFF881119, 0xFF112233},   // drawn over the old pixels
                                           ModeCase{3, 0xFF881119, 0xFF112233},
                                           ModeCase{4, 0x80112233, 0x00112233},   // coverage into alpha only
                                           ModeCase{5, 0x40112233, 0x40112233}),  // nothing copied
                         [](const ::testing::TestParamInfo<ModeCase>& info) {
                             // Test name suffixes have to be unique and may hold only letters,
                             // digits and underscores.
                             return "Mode" + std::to_string(info.param.mode);
                         });

TEST_F(RenderTargetTest, FillWithATargetIgnoresClipAndViewportInsideAFrame) {
    auto target = Filled(8, 8, 0xFF000000, false);
    // Both rectangles lie wholly outside the 8 x 8 target, so the fill would leave no trace if
    // either of them applied.
    renderer->PushClipRect(TRect(100, 100, 110, 110));
    renderer->PushViewport(TRect(50, 50, 60, 60));
    ASSERT_TRUE(renderer->BeginFrame());
    // Reaches over the left and lower edges of the target and is cut to columns 0 to 3 and rows 0
    // to 7. Row 7 is therefore still filled, and column 4 is the first one left alone.
    renderer->FillRect(TRect(-2, 0, 4, 20), TVec4(1, 0, 0, 0.5f), target);
    renderer->EndFrame(false);
    renderer->PopViewport();
    renderer->PopClipRect();
    EXPECT_EQ(At(*target, 0, 7), 0xFFFF0000u);  // no alpha channel: pure red
    EXPECT_EQ(At(*target, 4, 0), 0xFF000000u);
}

TEST_F(RenderTargetTest, CalibrationSettlesOnMinusHalfAndDrawsTexelExact) {
    // Starts from a wrong offset, so that the -0.5 below can only come from the calibration.
    handler->SetTexelOffset(0.3f);
    handler->CalibrateTexelOffset();
    EXPECT_TRUE(handler->GetState().calibrated);
    EXPECT_FLOAT_EQ(handler->GetState().texelOffset, -0.5f);
    // Once per run: a later call changes nothing.
    handler->SetTexelOffset(0.2f);
    handler->CalibrateTexelOffset();
    EXPECT_FLOAT_EQ(handler->GetState().texelOffset, 0.2f);
    // Put back by hand, because calibration has already run and no longer changes the offset; the
    // exact drawing below depends on it.
    handler->SetTexelOffset(-0.5f);

    // Point-filtered texels land on pixels one to one.
    auto pattern = TTexture::CreateRenderTarget(4, 4, false);
    uint32_t* px = nullptr;
    int pitch = 0;
    ASSERT_TRUE(pattern->Lock(&px, &pitch));
    // Sixteen different greys, from 0x000000 to 0xE1E1E1, so a shift by one texel in either
    // direction gives a wrong value.
    for (int i = 0; i < 16; ++i) px[(i / 4) * pitch + i % 4] = 0xFF000000u | uint32_t(i * 0x0F0F0F);
    pattern->Unlock();
    ASSERT_TRUE(renderer->BeginFrame());
    renderer->Begin2d();
    renderer->SetTextureFilter(0);
    // With kRegistration the top left texel lands on (10, 20). Without the flag the texture would
    // be centred there and the reads below would miss it.
    pattern->Draw(TDrawParams(TVec2(10, 20), 1.0f, 1.0f, TDrawParams::kRegistration));
    renderer->End2d();
    renderer->EndFrame(false);
    for (int i = 0; i < 16; ++i) {
        uint32_t p = 0;
        device->ReadBackBuffer(10 + i % 4, 20 + i / 4, 1, 1, &p, 1);
        EXPECT_EQ(p, 0xFF000000u | uint32_t(i * 0x0F0F0F)) << i;
    }
}

TEST_F(RenderTargetTest, RefusedCalibrationTriesAgainNextTime) {
    handler->MarkBroken();
    handler->CalibrateTexelOffset();
    // The flag has to stay false after a refusal, since a set flag is what turns later calls into
    // no-ops.
    EXPECT_FALSE(handler->GetState().calibrated);
    EXPECT_FLOAT_EQ(handler->GetState().texelOffset, -0.5f);
}

TEST_F(RenderTargetTest, LossThenRestoreLeavesTexturePixelsIdentical) {
    auto picture = TTexture::Get("textures/rgb.png");
    ASSERT_TRUE(picture);
    const std::vector<uint32_t> before = DevicePixels(*picture);
    // Two empty results would compare equal and let the checks below pass without any pixels.
    ASSERT_FALSE(before.empty());
    Frames(3);

    device->SimulateLoss();
    // A lost device refuses the frame, and stays that way until Restore.
    EXPECT_FALSE(renderer->BeginFrame());
    EXPECT_NE(DevicePixels(*picture), before);  // the loss took them
    handler->Restore();
    EXPECT_TRUE(handler->CanDraw());
    // Read from the device again, so this shows that Restore uploaded the pixels and not merely
    // that the CPU copy survived.
    EXPECT_EQ(DevicePixels(*picture), before);
    Frames(1);
}

}  // namespace
