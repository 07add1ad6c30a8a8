// Text sprites and glows on the OpenGL device: textures whose pixels the
// device writes (render targets, fills) and text drawn straight to the screen.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "base/TPlatform.h"
#include "fs/FileIndex.h"
#include "game/core/drawing/BlinkingTextLabel.h"
#include "game/core/drawing/NumberedTexture.h"
#include "game/core/drawing/TextSprite.h"
#include "game/core/drawing/TextureManager.h"
#include "graphics/TDeviceTextureData.h"
#include "graphics/TDisplayHooks.h"
#include "graphics/TRenderer.h"
#include "graphics/TTexture.h"
#include "support/EncodedPng.h"
#include "support/GLTestSupport.h"
#include "support/MvecTestFont.h"
#include "support/TexturePixels.h"
#include "text/TFontCache.h"
#include "text/TKzMiniVecDraw.h"
#include "text/TTextGraphic.h"

using QVR::Core::TextSprite;
using QVR::Core::Texture::TextureManager;

namespace {

// The tests draw sprites, glows and labels through the OpenGL renderer and judge the result by
// pixels read back from the screen or from a texture. SetUp opens a small display with device
// textures and an in-memory font, and TearDown takes these global registrations back. Most checks
// draw red on black, so the strongest red inside a rectangle tells that something was drawn, and
// red outside it tells that it was misplaced.
constexpr int kWidth = 320, kHeight = 120;

class TexturesOnGLTest : public GLDisplayFixture {
protected:
    void SetUp() override {
        TPlatform::ClearConfig();
        ResetDisplayHooks();
        TDeviceTextureData::Install();
        OpenDisplay(kWidth, kHeight);
        ASSERT_TRUE(handler->CanDraw());
        renderer->PushClipRect(TRect(0, 0, kWidth, kHeight));
        font = mvectest::MonoFont();
        RegisterMemoryFile("mono.mvec", font.data(), unsigned(font.size()));
        TKzMiniVecDraw::GetInstance()->Calibrate();
    }
    // The drawer, the font cache, the renderer, the texture factory and the hooks are shared by
    // the whole process, so whatever stays behind would reach the next test.
    void TearDown() override {
        TKzMiniVecDraw::DestroyInstance();
        TFontCache::GetInstance().Clear();
        RegisterMemoryFile("mono.mvec", nullptr, 0);
        TRenderer::DestroyInstance();
        SetTextureDataFactory(nullptr);
        ResetDisplayHooks();
        TPlatform::ClearConfig();
    }

    // Draws the sprite on a black screen and reads the screen back.
    std::vector<uint32_t> Show(TSprite& sprite) {
        // The opaque black makes sure that red found later comes from the sprite and not from an
        // earlier frame; one test calls Show twice.
        device->ColorFill(nullptr, TRect(0, 0, kWidth, kHeight), 0xFF000000);
        std::vector<uint32_t> px(size_t(kWidth) * kHeight, 0);
        if (!renderer->BeginFrame() || !renderer->Begin2d()) {
            ADD_FAILURE() << "no frame";
            // The buffer is still all zero here, so checks for red fail as well.
            return px;
        }
        sprite.Draw(TDrawParams(), -1);
        renderer->End2d();
        renderer->EndFrame(false);
        EXPECT_EQ(device->ReadBackBuffer(0, 0, kWidth, kHeight, px.data(), kWidth), kDeviceOk);
        return px;
    }
    // The strongest red on screen inside a rectangle, and whether anything
    // outside it is lit.
    static int RedIn(const std::vector<uint32_t>& px, const TRect& r, bool* outside = nullptr) {
        int best = 0;
        if (outside) *outside = false;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                // Pixels are 0xAARRGGBB, so red sits in bits 16 to 23. Blue and green are ignored,
                // which lets a blue picture pass as unlit.
                const int red = int((px[size_t(y) * kWidth + x] >> 16) & 255);
                if (r.Contains(x, y)) best = std::max(best, red);
                else if (outside && red > 0) *outside = true;
            }
        return best;
    }

    std::shared_ptr<TextSprite> RedText(bool direct) {
        auto s = TextSprite::Create(0, 200, 40, 0, "mono.mvec");
        s->SetFontSize(40);
        s->SetColor(TVec4(1, 0, 0, 1));
        s->SetText("WWWW");
        // Set before Render, so that the text is already marked for direct drawing when it is
        // rendered. Such a sprite ends up without a texture.
        s->SetDirectDraw(direct);
        s->Render();
        s->params.SetPosition(TVec2(20, 30));
        return s;
    }

    std::vector<uint8_t> font;
};

TEST_F(TexturesOnGLTest, RenderedTextShowsAtTheSpritesPosition) {
    auto s = RedText(false);
    ASSERT_TRUE(s->GetTexture());
    bool outside = false;
    // The texture is 204 by 44: the 200 by 40 text area with 2 pixels more on each side.
    const int red = RedIn(Show(*s), TRect(20, 30, 20 + 204, 30 + 44), &outside);
    EXPECT_GT(red, 200);
    EXPECT_FALSE(outside) << "the texture sits at the position, top left";
}

TEST_F(TexturesOnGLTest, DirectTextAtHalfAlphaShows) {
    auto s = RedText(true);
    EXPECT_FALSE(s->GetTexture());
    // The text area starts 2 pixels inside the sprite's position (20, 30), hence (22, 32).
    const int full = RedIn(Show(*s), TRect(22, 32, 22 + 200, 32 + 40));
    EXPECT_GT(full, 200);
    s->params.alpha = 0.5f;
    const int half = RedIn(Show(*s), TRect(22, 32, 22 + 200, 32 + 40));
    // Full red at alpha 0.5 over black gives about 128. The lower bound catches a text that
    // vanishes, the upper one an alpha that is ignored.
    EXPECT_GT(half, 100) << "a fading text is visible";
    EXPECT_LT(half, 160);
}

TEST_F(TexturesOnGLTest, GlowOnDeviceTexturesMatchesTheMemoryOne) {
    // A disc of opaque green around (20, 12) with a radius of 8, since 64 is 8 squared; everything
    // else is transparent.
    auto shape = [](int x, int y) { return (x - 20) * (x - 20) + (y - 12) * (y - 12) < 64 ? 0xFF00FF00u : 0u; };
    auto source = texpx::Make(40, 24, shape);
    auto glow = TextureManager::Instance().CreateGlowTexture(source.get(), TRect(0, 0, 40, 24), 3, TVec4(0, 0, 1, 1),
                                                             2.0f, 2);
    ASSERT_TRUE(glow);
    TTextureSurface surface;
    // Without a device surface behind the glow, the comparison below would set the memory path
    // against itself.
    ASSERT_TRUE(DisplayHooks().describeTexture(*glow, surface) && surface.surface) << "filled on the device";
    const auto onDevice = texpx::Pixels(*glow);

    // Textures made from here on live in memory. The source is built again too, so that nothing of
    // the second glow comes from the device.
    SetTextureDataFactory(nullptr);
    auto memorySource = texpx::Make(40, 24, shape);
    auto memoryGlow = TextureManager::Instance().CreateGlowTexture(memorySource.get(), TRect(0, 0, 40, 24), 3,
                                                                   TVec4(0, 0, 1, 1), 2.0f, 2);
    ASSERT_TRUE(memoryGlow);
    EXPECT_EQ(onDevice, texpx::Pixels(*memoryGlow));
}

TEST_F(TexturesOnGLTest, NumberBadgeIsTheColouredPictureWithTheNumberOverIt) {
    const std::string picture = EncodedPng(60, 40, 0xFF0000FFu);
    RegisterMemoryFile("badge.png", picture.data(), unsigned(picture.size()));
    // The badge is given no font by its caller; it looks for this one by its path, so the test
    // font is registered under that name.
    RegisterMemoryFile("fonts/arial.mvec", font.data(), unsigned(font.size()));
    std::shared_ptr<TSprite> badge = QVR::Core::CreateNumberedTexture("badge", 8, TVec4(1, 0, 0, 1));
    ASSERT_TRUE(badge);
    ASSERT_TRUE(badge->GetTexture());
    EXPECT_EQ(badge->GetTexture()->GetWidth(), 60u);
    EXPECT_EQ(badge->GetTexture()->GetHeight(), 40u);
    // A plain sprite is drawn centred on its position.
    badge->params.SetPosition(TVec2(100, 60));
    const auto px = Show(*badge);
    bool outside = false;
    // 60 by 40 centred on (100, 60) covers x from 70 to 130 and y from 40 to 80.
    EXPECT_GT(RedIn(px, TRect(70, 40, 130, 80), &outside), 200) << "the number is drawn";
    EXPECT_FALSE(outside);
    // The pixel (71, 41) lies just inside the corner, away from the number, and must still have
    // the picture's full blue.
    EXPECT_EQ(px[size_t(41) * kWidth + 71] & 0xFFu, 0xFFu) << "the picture is under it";

    // A render target that came back empty after a device loss is drawn again.
    TTexture& target = *badge->GetTexture();
    const auto drawn = texpx::Pixels(target);
    uint32_t* bits = nullptr;
    int pitch = 0;
    ASSERT_TRUE(target.Lock(&bits, &pitch));
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x) bits[size_t(y) * pitch + x] = 0;
    target.Unlock();
    // Makes sure the wipe took effect; otherwise Redraw could do nothing and the last comparison
    // would still hold.
    ASSERT_NE(texpx::Pixels(target), drawn);
    auto* numbered = dynamic_cast<QVR::Core::NumberBadge*>(badge.get());
    ASSERT_NE(numbered, nullptr);
    EXPECT_TRUE(numbered->Redraw());
    EXPECT_EQ(texpx::Pixels(target), drawn);
    // TearDown takes back only "mono.mvec", so the two names added here are removed by the test.
    RegisterMemoryFile("fonts/arial.mvec", nullptr, 0);
    RegisterMemoryFile("badge.png", nullptr, 0);
}

TEST_F(TexturesOnGLTest, BlinkingLabelDrawsItsTextAtTheRectangle) {
    QVR::Core::BlinkingTextLabel label;
    label.Reset();
    label.text = TTextGraphic::Create("WWW", 190, 30, 0, "mono.mvec", 24, TVec4(1, 0, 0, 1));
    ASSERT_NE(label.text, nullptr);
    // The record's own colour is carried, not drawn.
    label.colour = TVec4(0, 1, 0, 1);
    // The rectangle is given by its edges: 200 - 10 and 50 - 20 match the 190 by 30 the text was
    // made with.
    label.rect = TRect(10, 20, 200, 50);
    // The label is no TSprite, so Show cannot draw it and its steps are repeated here.
    device->ColorFill(nullptr, TRect(0, 0, kWidth, kHeight), 0xFF000000);
    ASSERT_TRUE(renderer->BeginFrame() && renderer->Begin2d());
    label.Draw();
    renderer->End2d();
    renderer->EndFrame(false);
    std::vector<uint32_t> px(size_t(kWidth) * kHeight, 0);
    ASSERT_EQ(device->ReadBackBuffer(0, 0, kWidth, kHeight, px.data(), kWidth), kDeviceOk);
    bool outside = false;
    // The text is red and the label's own colour green, so finding red proves which of the two was
    // used.
    EXPECT_GT(RedIn(px, TRect(10, 20, 200, 50), &outside), 200);
    EXPECT_FALSE(outside) << "the text starts at (10, 20) and stays within 30 rows";
    label.Release();
    EXPECT_EQ(label.text, nullptr);
}

}  // namespace
