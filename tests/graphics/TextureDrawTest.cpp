// Textures on the display device: quads built from draw parameters, uploads
// of the CPU copy, read-back after the device wrote, copies to the screen.
// On the recording null device.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "base/TPlatform.h"
#include "graphics/TDeviceTextureData.h"
#include "graphics/TDisplayHooks.h"
#include "graphics/TDrawParams.h"
#include "graphics/TDxDisplayHandler.h"
#include "graphics/TRenderer.h"
#include "graphics/TTexture.h"
#include "graphics/TTextureData.h"
#include "graphics/TVertexList.h"
#include "graphics/null/TNullDisplayDevice.h"
#include "support/LogCapture.h"

namespace {

// The device pointer does not own anything: the hook renews it whenever a display creates a
// device, so tests look at the newest one. TearDown destroys the renderer first, while the hooks
// and the fixture they capture still exist.
class TextureDrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        TPlatform::ClearConfig();
        // Resetting comes before the createDevice hook is set, or it would drop that hook again.
        // SetDisplay then makes the device through it, so the pointer can be checked only at the
        // end.
        ResetDisplayHooks();
        TDeviceTextureData::Install();
        DisplayHooks().createDevice = [this]() -> std::unique_ptr<TDisplayDevice> {
            auto d = std::make_unique<TNullDisplayDevice>();
            device = d.get();
            return d;
        };
        renderer = TRenderer::GetInstance();
        handler = renderer->GetDisplayHandler();
        handler->SetDisplay(320, 240, false, true, true, false);
        ASSERT_NE(device, nullptr);
    }
    void TearDown() override {
        TRenderer::DestroyInstance();
        SetTextureDataFactory(nullptr);
        ResetDisplayHooks();
        TPlatform::ClearConfig();
    }
    // A w x h texture whose pixel (x, y) is f(x, y).
    template <class F>
    std::shared_ptr<TTexture> Texture(int w, int h, F f) {
        // A render target needs no picture file. The checks are EXPECT because a fatal ASSERT
        // works only in functions that return void.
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
    static uint32_t DevicePixel(const TTexture& t, int x, int y) {
        // Reads the device's surface, not the copy that Lock hands out, so a missing upload shows
        // here.
        TTextureSurface s;
        EXPECT_TRUE(DisplayHooks().describeTexture(t, s));
        uint32_t p = 0;
        EXPECT_EQ(s.surface->Read(x, y, 1, 1, &p, 1), kDeviceOk);
        return p;
    }
    size_t Draws() const { return device->CallsStartingWith("DrawPrimitive").size(); }

    TNullDisplayDevice* device = nullptr;
    TRenderer* renderer = nullptr;
    TDxDisplayHandler* handler = nullptr;
};

// Opaque, with the column in red and the row in green: DrawPattern(5, 3) is 0xFF05035A.
uint32_t DrawPattern(int x, int y) { return 0xFF000000u | uint32_t(x) << 16 | uint32_t(y) << 8 | 0x5A; }

TEST_F(TextureDrawTest, DeviceTexturesMirrorTheCopy) {
    auto t = Texture(8, 4, DrawPattern);
    EXPECT_EQ(DevicePixel(*t, 5, 3), DrawPattern(5, 3));
    TTextureSurface s;
    ASSERT_TRUE(DisplayHooks().describeTexture(*t, s));
    EXPECT_EQ(s.width, 8);
    EXPECT_TRUE(s.hasAlpha);

    // A new display leaves the old device textures behind: the next use
    // makes one on the new device from the copy.
    TDisplayDevice* before = device;
    handler->SetDisplay(320, 240, false, true, true, false);
    ASSERT_NE(device, before);
    EXPECT_EQ(DevicePixel(*t, 7, 0), DrawPattern(7, 0));

    // The device wrote into the texture: reading the copy brings it back.
    const TRect fill(2, 1, 4, 3);
    // Opaque blue is 0xFF0000FF and starts at column 2. Column 1 must keep its pattern, so the
    // read-back may not lose what the device left alone.
    renderer->FillRect(fill, TVec4(0, 0, 1, 1), t);
    uint32_t* px = nullptr;
    int pitch = 0;
    ASSERT_TRUE(t->Lock(&px, &pitch));
    EXPECT_EQ(px[1 * pitch + 2], 0xFF0000FFu);
    EXPECT_EQ(px[1 * pitch + 1], DrawPattern(1, 1));
    t->Unlock();

    // Plain surfaces never get a device texture.
    TTextureData* data = t->GetData();
    // The flag is put on a live texture, so the surface made without it is released and replaced
    // before the texture is described again.
    data->flags |= TTextureData::kPlainSurface;
    data->ReleaseSurface();
    ASSERT_TRUE(data->CreateSurface(4, 4, true));
    EXPECT_FALSE(DisplayHooks().describeTexture(*t, s));
}

TEST_F(TextureDrawTest, CopiesToTheScreenOnlyOutsideFrames) {
    auto t = Texture(8, 4, DrawPattern);
    const TRect part(2, 1, 6, 3);
    // Four columns by two rows: source (2, 1) goes to (100, 50) and (5, 2) to (103, 51), while row
    // 52 stays untouched. The back buffer has 320 pixels to a row, hence the index.
    t->CopyTo(100, 50, &part, nullptr);
    ASSERT_EQ(device->CallsStartingWith("CopyToBackBuffer").size(), 1u);
    EXPECT_EQ(device->backBuffer[size_t(50) * 320 + 100], DrawPattern(2, 1));
    EXPECT_EQ(device->backBuffer[size_t(51) * 320 + 103], DrawPattern(5, 2));
    EXPECT_EQ(device->backBuffer[size_t(52) * 320 + 100], 0u);

    auto target = Texture(8, 8, [](int, int) { return 0u; });
    // From (4, 4) only four of the eight columns fit, so the target's last pixel takes source (3,
    // 3).
    t->CopyTo(4, 4, nullptr, target.get());
    EXPECT_EQ(DevicePixel(*target, 7, 7), DrawPattern(3, 3)) << "clipped at the target's edge";

    device->ClearCalls();
    ASSERT_TRUE(renderer->BeginFrame());
    t->CopyTo(0, 0, nullptr, nullptr);
    // Had this copy run, the target's first pixel would be 0xFF00005A; it must still be 0 after
    // the frame.
    t->CopyTo(0, 0, nullptr, target.get());
    renderer->EndFrame(false);
    EXPECT_TRUE(device->CallsStartingWith("CopyToBackBuffer").empty()) << "not while the renderer draws";
    EXPECT_EQ(DevicePixel(*target, 0, 0), 0u);
}

TEST_F(TextureDrawTest, DrawsOneQuadInsideA2dBlock) {
    auto t = Texture(16, 16, DrawPattern);
    TDrawParams params(TVec2(50, 50));
    t->Draw(params);
    t->DrawAt(50, 50, 1, 1, 0, 0);
    EXPECT_EQ(Draws(), 0u) << "outside a 2D block";
    ASSERT_TRUE(renderer->BeginFrame());
    ASSERT_TRUE(renderer->Begin2d());
    // Cleared after Begin2d so that the counts below cover the texture's own draws, one for each
    // Draw or DrawAt.
    device->ClearCalls();
    t->Draw(params);
    EXPECT_EQ(device->CallsStartingWith("DrawPrimitive"), std::vector<std::string>{"DrawPrimitive 6 Lit 4"});
    EXPECT_EQ(renderer->GetTexture(), t);
    params.blendMode = 2;
    t->Draw(params);
    EXPECT_EQ(handler->GetState().blendMode, 2) << "a blend mode given is set and left set";
    t->DrawAt(10, 10, 0.5f, 2.0f, 1.0f, 0);
    EXPECT_EQ(Draws(), 3u);

    t->GetData()->flags |= TTextureData::kPlainSurface;
    t->Draw(TDrawParams());
    EXPECT_EQ(Draws(), 3u) << "plain surfaces are not drawn";
    renderer->End2d();
    renderer->EndFrame(false);
}

TEST_F(TextureDrawTest, SoftwareCullingSkipsQuadsOutsideTheClip) {
    auto t = Texture(10, 10, DrawPattern);  // a quad from position - 5 to position + 5
    ASSERT_TRUE(renderer->BeginFrame());
    ASSERT_TRUE(renderer->Begin2d());
    renderer->PushClipRect(TRect(100, 100, 200, 200));
    struct Case { float x, y; bool drawn; };
    // With the clip from 100 to 200, a quad at 94 ends at 99 and is skipped; at 95 it ends at 100,
    // touches the edge and is drawn. On the far side 205 starts at 200 and is drawn, 206 starts at
    // 201 and is not.
    const Case cases[] = {
        {150, 150, true},  {94, 150, false}, {95, 150, true},  {205, 150, true}, {206, 150, false},
        {150, 94, false},  {150, 95, true},  {150, 205, true}, {150, 206, false},
    };
    for (bool culling : {false, true}) {
        // Changed in the middle of a frame, so the setting has to reach the very next draw. With
        // culling off every quad goes to the device.
        TPlatform::SetConfig("softwaretextureculling", culling ? "1" : "0");
        for (const Case& c : cases) {
            device->ClearCalls();
            t->Draw(TDrawParams(TVec2(c.x, c.y)));
            EXPECT_EQ(Draws(), (c.drawn || !culling) ? 1u : 0u) << c.x << "," << c.y << " culling " << culling;
        }
    }
    renderer->End2d();
    renderer->EndFrame(false);
}

TEST(BuildQuadVertices, CornersCoordinatesAndClampedColours) {
    TDrawParams params(TVec2(10, 20), 1.0f, 2.0f);
    TVec2 corners[4] = {TVec2(-1, -1), TVec2(1, -1), TVec2(1, 1), TVec2(-1, 1)};
    TLitVertex v[4];
    // A corner is scaled by 2, then moved to the position: (-1, -1) becomes (8, 18). The offset of
    // 100 goes into the vertex alone, giving x 108.
    BuildQuadVertices(TVec2(100, 0), v, corners, TVec2(0.25f, 0.5f), TVec2(0.75f, 1.0f), params, 0.5f,
                      TVec4(1, 0.5f, 0, 1));
    const float expectX[4] = {108, 112, 112, 108}, expectY[4] = {18, 18, 22, 22};
    const float expectU[4] = {0.25f, 0.75f, 0.75f, 0.25f}, expectV[4] = {0.5f, 0.5f, 1.0f, 1.0f};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(v[i].x, expectX[i]) << i;
        EXPECT_EQ(v[i].y, expectY[i]) << i;
        EXPECT_EQ(corners[i], TVec2(expectX[i] - 100, expectY[i])) << "corners are transformed in place";
        EXPECT_FLOAT_EQ(v[i].z, 0.1f);
        EXPECT_EQ(v[i].u, expectU[i]);
        EXPECT_EQ(v[i].v, expectV[i]);
        // Channels are cut, not rounded: 0.5 * 255 is 127.5 and gives 7F, for the alpha in the top
        // byte as for green.
        EXPECT_EQ(v[i].diffuse, 0x7FFF7F00u);
        EXPECT_EQ(v[i].specular, 0xFF000000u);
        float reserved;
        // Copies the bytes, so the check sees the float held in the field's bits whatever type the
        // field is declared with.
        std::memcpy(&reserved, &v[i].reserved, 4);
        EXPECT_EQ(reserved, 0.5f);
    }

    // Out-of-range tints (an easing that overshoots) clamp instead of
    // wrapping round to dark.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case { float r, g, b, a; uint32_t diffuse; };
    // 0.999 * 255 is 254.7 and cuts to FE. A NaN fails every ordered comparison and has no defined
    // conversion to an integer, so the clamp must catch it: NaN red and alpha give 00 beside the
    // full blue.
    for (const Case& c : {Case{1.01f, 0, 0, 1.5f, 0xFFFF0000u}, Case{-0.2f, 2.0f, 0.999f, -1.0f, 0x0000FFFEu},
                          Case{nan, 0, 1, nan, 0x000000FFu}}) {
        BuildQuadVertices(TVec2(), v, corners, TVec2(), TVec2(), TDrawParams(), c.a, TVec4(c.r, c.g, c.b, 1));
        EXPECT_EQ(v[0].diffuse, c.diffuse) << std::hex << c.diffuse;
    }
}

}  // namespace
