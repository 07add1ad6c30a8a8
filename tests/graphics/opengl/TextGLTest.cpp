// Text through the renderer on the OpenGL device: span calibration, a
// paragraph compared with the CPU-rendered picture, and the statistics overlay.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "base/TPlatform.h"
#include "fs/TAsset.h"
#include "graphics/TDisplayHooks.h"
#include "graphics/TDxDisplayHandler.h"
#include "graphics/TMemoryTextureData.h"
#include "graphics/TRenderer.h"
#include "graphics/TTexture.h"
#include "graphics/opengl/TGLDisplayDevice.h"
#include "support/GLTestSupport.h"
#include "support/LogCapture.h"
#include "text/TFontCache.h"
#include "text/TKzMiniVecDraw.h"
#include "text/TTextGraphic.h"
#include "text/TextOverlay.h"

namespace {

// Checks text drawn as pixel spans on the device, from a single hand-made path up to whole
// paragraphs and the statistics overlay. A text that stays the same is drawn as spans in its first
// frame, recorded in the second and shown from a kept texture in the third, and several tests
// compare these stages pixel by pixel. The fixture opens the display, installs texture data that
// has a device render target behind it, and only then calibrates the span drawer. BeginWhiteFrame
// and ReadBack enclose the drawing; the caller ends the 2D pass and the frame in between.
constexpr int kWidth = 320, kHeight = 100;

// Texture data mirrored onto the GL device, so that render targets exist.
class GLTextureData final : public TMemoryTextureData, public TDeviceTextureOwner {
public:
    // The device is borrowed and has to outlive this object.
    explicit GLTextureData(TGLDisplayDevice* device) : mDevice(device) {}
    // Null before CreateDeviceSurface and after ReleaseDeviceSurface.
    TDeviceTexture* GetDeviceTexture() const override { return mTexture.get(); }

protected:
    void CreateDeviceSurface() override {
        // The render target flag is what allows text to be recorded into such a texture.
        mTexture = mDevice->CreateTexture(int(surfaceWidth), int(surfaceHeight), TDeviceTexture::kRenderTarget | TDeviceTexture::kAlpha);
    }
    void ReleaseDeviceSurface() override { mTexture.reset(); }
    void WriteDevice(const TRect& r) override {
        // Sends only the changed rectangle, but steps rows by the full surface width. With a width
        // of 64 and a rectangle at (10, 2), the source starts at pixel 2 * 64 + 10 = 138.
        if (mTexture) mTexture->Upload(r.left, r.top, r.Width(), r.Height(), PixelStore() + r.top * int(surfaceWidth) + r.left, int(surfaceWidth));
    }
    bool ReadDevice() override {
        // Refreshes the whole CPU store, and reports false when there is no device texture or the
        // read fails.
        return mTexture && mTexture->Read(0, 0, int(surfaceWidth), int(surfaceHeight), PixelStore(), int(surfaceWidth)) == kDeviceOk;
    }

private:
    TGLDisplayDevice* mDevice;
    std::unique_ptr<TDeviceTexture> mTexture;
};

class TextGLTest : public GLDisplayFixture {
protected:
    void SetUp() override {
        TPlatform::ClearConfig();
        ResetDisplayHooks();
        OpenDisplay(kWidth, kHeight);
        ASSERT_NE(device, nullptr);
        // Set before Calibrate, so that any texture the calibration creates already has a device
        // surface.
        SetTextureDataFactory([this] { return std::make_unique<GLTextureData>(device); });
        draw = TKzMiniVecDraw::GetInstance();
        draw->Calibrate();
    }
    void TearDown() override {
        // The overlay callback is removed before the span drawer is destroyed, and the drawer and
        // the fonts go while the renderer still exists.
        TRenderer::Hooks().drawOverlayText = nullptr;
        TKzMiniVecDraw::DestroyInstance();
        TFontCache::GetInstance().Clear();
        SetTextureDataFactory(nullptr);
        TRenderer::DestroyInstance();
        ResetDisplayHooks();
        TPlatform::ClearConfig();
    }
    bool BeginWhiteFrame() {
        if (!renderer->BeginFrame() || !renderer->Begin2d()) {
            // Turns the captured log into failure messages, so the reason for a refused frame
            // appears in the test's output.
            for (const std::string& line : CapturedLog()) ADD_FAILURE() << line;
            return false;
        }
        renderer->FillRect(TRect(0, 0, kWidth, kHeight), TVec4(1, 1, 1, 1), nullptr);
        renderer->SetBlendMode(0);
        return true;
    }
    std::vector<uint32_t> ReadBack() {
        std::vector<uint32_t> px(size_t(kWidth * kHeight), 0);
        EXPECT_EQ(device->ReadBackBuffer(0, 0, kWidth, kHeight, px.data(), kWidth), kDeviceOk);
        return px;
    }

    TKzMiniVecDraw* draw = nullptr;
};

TEST_F(TextGLTest, CalibratedSpansLightExactlyTheirPixels) {
    EXPECT_EQ(draw->mBatchCapacity, 256) << "calibration found offsets";
    // A 3 x 2 pixel square on the pixel grid: full coverage, nothing around it.
    static const uint8_t square[] = {2, 1, 4, 0, 0, 0, 0, 5, 0x80, 1, 0, 0, 5, 0x80, 1, 0, 1, 5, 0, 0, 0, 1, 5, 0, 0, 0, 0, 8};
    ASSERT_TRUE(BeginWhiteFrame());
    // The drawer's state is set by hand because no paragraph does it here: equal scales, no
    // stroke, no slant and no rotation.
    draw->mHScale = draw->mVScale = 4;
    draw->mStroke[0] = draw->mStroke[1] = 0;
    draw->mItalic = false;
    draw->mCos = 1;
    draw->mSin = 0;
    draw->SetStyleColor(1, TVec4(0, 0, 0, 1), 1);
    draw->SetTarget(10, 20);
    draw->DrawPath(square, 0, 0);
    // Spans are collected in batches, so they have to be flushed before the 2D pass ends.
    draw->Flush();
    renderer->End2d();
    renderer->EndFrame(false);
    const std::vector<uint32_t> px = ReadBack();
    // Covers the square, x 10 to 12 and y 20 to 21, and a border of two pixels on each side, where
    // stray coverage would show.
    for (int y = 18; y < 24; y++) {
        for (int x = 8; x < 15; x++) {
            const bool inside = x >= 10 && x < 13 && y >= 20 && y < 22;
            EXPECT_EQ(px[size_t(y * kWidth + x)] & 0xFFFFFF, inside ? 0u : 0xFFFFFFu) << x << "," << y;
        }
    }
}

TEST_F(TextGLTest, ParagraphMatchesTheCpuPicture) {
    // The graphic comes from Create and has to be released by its matching Delete, hence the
    // custom deleter.
    std::unique_ptr<TTextGraphic, void (*)(TTextGraphic*)> t(
        TTextGraphic::Create("<center><b>Spa day</b></center>Plain, <i>italic</i>, <u>underlined</u> and "
                             "<font color=\"#C02020\" size=\"20\">red</font> text wraps inside its box; "
                             "<outline color=\"40A0FF\">outlined</outline> \xC3\x9C\xC3\xB1\xC3\xAE \xE2\x82\xAC 42<cursor>",
                             300, 90, 0, "__DEFAULT", 16, TVec4(0.1f, 0.1f, 0.1f, 1)),
        TTextGraphic::Delete);
    ASSERT_TRUE(BeginWhiteFrame());
    t->DrawVector(TVec2(10, 4), 100, 1, 2, 1);
    renderer->End2d();
    renderer->EndFrame(false);
    const std::vector<uint32_t> px = ReadBack();

    // The CPU picture of the same paragraph (tests/core's golden).
    FILE* f = std::fopen((std::string(QVR_TEST_DATA_DIR) + "/text/paragraph.pam").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::vector<uint8_t> file(1 << 20);
    // Shrinks the buffer to the bytes actually read, so the size check below measures the file and
    // not the buffer.
    file.resize(std::fread(file.data(), 1, file.size(), f));
    std::fclose(f);
    const std::string end = "ENDHDR\n";
    // If the marker is missing, find returns npos and the sum wraps round to 6; the size check
    // below then stops the test before any pixel is read.
    const size_t header = std::string(file.begin(), file.end()).find(end) + end.size();
    ASSERT_EQ(file.size(), header + size_t(kWidth * kHeight * 4));
    int differing = 0, inked = 0;
    for (int i = 0; i < kWidth * kHeight; i++) {
        // The file stores red, green, blue and alpha as separate bytes, while the device pixel is
        // 0xAARRGGBB, hence the shifts by 16, 8 and 0. A pixel's difference is the largest of its
        // three colour differences.
        const uint8_t* g = &file[header + size_t(i) * 4];
        const uint32_t p = px[size_t(i)];
        const int d = std::max({std::abs(int(g[0]) - int(p >> 16 & 255)), std::abs(int(g[1]) - int(p >> 8 & 255)),
                                std::abs(int(g[2]) - int(p & 255))});
        differing += d > 3;
        // Dark and red letters have little blue and count as ink, while the white ground and the
        // light blue outline do not. The count keeps a blank frame from passing as nearly equal.
        inked += (p & 255) < 128;
    }
    // 32000 pixels / 500 allows 64 to differ.
    EXPECT_LE(differing, kWidth * kHeight / 500);
    EXPECT_GT(inked, 1000);
}

// A text drawn the same way frame after frame is kept as a picture from its
// second frame on: it must give exactly the pixels its spans give, overlapping
// spans (outline under fill, italic and bold letters touching) included, and
// a changed text must not show the old picture.
TEST_F(TextGLTest, KeptTextGivesExactlyTheSpansPixels) {
    using Text = std::unique_ptr<TTextGraphic, void (*)(TTextGraphic*)>;
    const char* kFirst = "<b>Spa</b> <i>day</i> <outline color=\"40A0FF\" size=\"3\">out<b>lined</b></outline> "
                         "<font color=\"#C02020\" size=\"24\">AVAW</font> <u>under</u>";
    const char* kSecond = "<outline color=\"202020\">Another</outline> <i>text</i>";
    Text t(TTextGraphic::Create(kFirst, 300, 90, 0, "__DEFAULT", 18, TVec4(0.9f, 0.8f, 0.1f, 0.8f)), TTextGraphic::Delete);
    // Draws one complete frame, so calls do not depend on what was on the screen before, only on
    // what the text itself has kept.
    const auto frame = [&](TTextGraphic& text, float alpha) {
        EXPECT_TRUE(BeginWhiteFrame());
        // Two backgrounds, so that blending shows in every pixel.
        renderer->FillRect(TRect(0, 0, kWidth / 2, kHeight), TVec4(0.2f, 0.5f, 0.3f, 1), nullptr);
        renderer->FillRect(TRect(kWidth / 2, 0, kWidth, kHeight), TVec4(0.7f, 0.1f, 0.6f, 0.5f), nullptr);
        // The fractional position makes the letters' edges fall between pixels, where a kept
        // picture would most easily differ from the spans.
        text.DrawVector(TVec2(10.25f, 6.5f), 100, 1, 2, alpha);
        renderer->End2d();
        renderer->EndFrame(false);
        return ReadBack();
    };
    const std::vector<uint32_t> drawn = frame(*t, 0.9f);
    const std::vector<uint32_t> recorded = frame(*t, 0.9f);
    // Read after the recording frame. If the third frame drew its letters again, this count would
    // go up.
    const uint64_t hits = draw->GetCacheHits();
    const std::vector<uint32_t> kept = frame(*t, 0.9f);
    EXPECT_EQ(draw->GetCacheHits(), hits) << "the third frame shows the kept picture";
    int inked = 0;
    for (size_t i = 0; i < drawn.size(); i++) {
        ASSERT_EQ(recorded[i], drawn[i]) << "pixel " << i % kWidth << "," << i / kWidth;
        ASSERT_EQ(kept[i], drawn[i]) << "pixel " << i % kWidth << "," << i / kWidth;
        // The first and last pixels stand for the left and right backgrounds, so a pixel unlike
        // both of them belongs to the text.
        inked += drawn[i] != drawn[0] && drawn[i] != drawn[drawn.size() - 1];
    }
    EXPECT_GT(inked, 1000);

    // Changes: another alpha, then another text; each is drawn afresh.
    Text fresh(TTextGraphic::Create(kFirst, 300, 90, 0, "__DEFAULT", 18, TVec4(0.9f, 0.8f, 0.1f, 0.8f)), TTextGraphic::Delete);
    // The comparison text has never been drawn, so its first frame cannot come from a kept
    // picture.
    EXPECT_EQ(frame(*t, 0.5f), frame(*fresh, 0.5f));
    // Repeats the frame so that the first text is recorded at this alpha before the text changes.
    frame(*t, 0.5f);
    t->SetText(kSecond);
    Text second(TTextGraphic::Create(kSecond, 300, 90, 0, "__DEFAULT", 18, TVec4(0.9f, 0.8f, 0.1f, 0.8f)), TTextGraphic::Delete);
    EXPECT_EQ(frame(*t, 0.5f), frame(*second, 0.5f));
    frame(*t, 0.5f);
    // The third frame of the new text in a row, and so the one that shows the kept picture.
    const std::vector<uint32_t> keptSmaller = frame(*t, 0.5f);
    Text third(TTextGraphic::Create(kSecond, 300, 90, 0, "__DEFAULT", 18, TVec4(0.9f, 0.8f, 0.1f, 0.8f)), TTextGraphic::Delete);
    EXPECT_EQ(keptSmaller, frame(*third, 0.5f)) << "a smaller text kept in the larger texture";
}

// The kept picture lives in a render target, which a device restore (the
// switch to full screen) empties: the text must show again, not the empty
// texture.
TEST_F(TextGLTest, KeptTextShowsAgainAfterTheDeviceWasRestored) {
    TAssetManager assets;  // restores what it holds, as the platform's does
    std::unique_ptr<TTextGraphic, void (*)(TTextGraphic*)> t(
        TTextGraphic::Create("<b>Options</b> Full screen", 300, 90, 0, "__DEFAULT", 18, TVec4(0.1f, 0.2f, 0.3f, 1)),
        TTextGraphic::Delete);
    const auto frame = [&] {
        EXPECT_TRUE(BeginWhiteFrame());
        t->DrawVector(TVec2(10, 6), 100, 1, 2, 1);
        renderer->End2d();
        renderer->EndFrame(false);
        return ReadBack();
    };
    const std::vector<uint32_t> drawn = frame();
    frame();
    const uint64_t hits = draw->GetCacheHits();
    // An assertion and not an expectation, because the restore below proves nothing unless a kept
    // picture is in use.
    ASSERT_EQ(frame(), drawn);
    ASSERT_EQ(draw->GetCacheHits(), hits) << "the third frame shows the kept picture";

    // Runs the release and restore steps of the assets directly, without losing the device.
    assets.ReleaseAll();
    assets.RestoreAll();
    // Three frames take the text through drawing, recording and showing once more, and each stage
    // has to match the first picture.
    for (int i = 0; i < 3; i++) EXPECT_EQ(frame(), drawn) << "frame " << i << " after the restore";
}

TEST_F(TextGLTest, StatisticsOverlayShowsText) {
    InstallTextOverlay();
    renderer->ToggleDebugOverlay();
    // The test draws nothing itself between these two calls, so any text in the picture comes from
    // the overlay.
    ASSERT_TRUE(renderer->BeginFrame());
    renderer->EndFrame(false);
    const std::vector<uint32_t> px = ReadBack();
    int red = 0, black = 0;
    for (int y = 0; y < 64; y++) {
        for (int x = 0; x < 300; x++) {
            const uint32_t p = px[size_t(y * kWidth + x)] & 0xFFFFFF;
            // Counts pure red brighter than 128: 0xFF0000 qualifies, while 0xFF1010 does not
            // because its green and blue are not zero.
            red += (p >> 16) > 128 && (p & 0xFFFF) == 0;
            black += p == 0;
        }
    }
    EXPECT_GT(red, 200) << "the overlay's text";
    // More than 9600 of the 19200 pixels looked at have to be black.
    EXPECT_GT(black, 300 * 64 / 2) << "on its black panel";
}

}  // namespace
