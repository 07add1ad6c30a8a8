// The framework button on the OpenGL device, where pictures are really
// drawn: hit tests that read the drawn alpha (the mask, the hit alpha), a
// recoloured state on screen, and its particle effect.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/TPlatform.h"
#include "fs/FileIndex.h"
#include "fs/TAsset.h"
#include "game/core/widgets/QvrButton.h"
#include "graphics/TDeviceTextureData.h"
#include "graphics/TDisplayHooks.h"
#include "graphics/TLuaParticleSystem.h"
#include "graphics/TRenderer.h"
#include "graphics/TTexture.h"
#include "gui/TWindowStyle.h"
#include "script/TLuaObjectWrapper.h"
#include "script/TScript.h"
#include "support/AssetOverlay.h"
#include "support/EncodedPng.h"
#include "support/GLTestSupport.h"
#include "text/TFontCache.h"
#include "text/TKzMiniVecDraw.h"

using QVR::Core::QvrButton;

namespace {

// Runs the framework button against a real renderer, with small generated pictures registered as
// in-memory files. SetUp opens the display and registers the pictures, Button builds a widget from
// a line of Lua, and the tests either probe it with pointer moves through Hits or draw it and
// inspect the pixels through Show. The fixture owns the script, the file bytes and the buttons, so
// TearDown releases them in a set order.
constexpr int kWidth = 320, kHeight = 160;

class WidgetsOnGLTest : public GLDisplayFixture {
protected:
    void SetUp() override {
        TPlatform::ClearConfig();
        ResetDisplayHooks();
        TDeviceTextureData::Install();
        // The particle effect finds its picture through an asset map.
        TAssetMap::ClearKindsForTest();
        TTexture::RegisterAssetKinds();
        OpenDisplay(kWidth, kHeight);
        ASSERT_TRUE(handler->CanDraw());
        renderer->PushClipRect(TRect(0, 0, kWidth, kHeight));
        // A red face with clear corners, and an oval mask in its middle.
        Put("btn/face.png", EncodedPng(100, 40, [](int x, int y) {
                // Pixels are 0xAARRGGBB. Only the 10 by 10 square at the top left has alpha 0, so
                // (3, 3) is clear while (15, 20) is opaque red.
                return (x < 10 && y < 10) ? 0u : 0xFFFF0000u;
            }));
        Put("btn/oval.png", EncodedPng(100, 40, [](int x, int y) {
                // The 0.5 samples pixel centres. The oval is centred on (50, 20) with radii 30 and
                // 12.
                const double dx = (x + 0.5 - 50) / 30.0, dy = (y + 0.5 - 20) / 12.0;
                return dx * dx + dy * dy <= 1 ? 0xFFFFFFFFu : 0u;
            }));
        // The tests' sparkle over the game's spark picture.
        for (const std::string& folder : {testassets::kEngineDemo, std::string(QVR_ASSETS_DIR)}) {
            // Each folder supplies one file: the game's assets the picture, the demo folder the
            // script.
            const char* name = folder == QVR_ASSETS_DIR ? "fx/spark.png" : "fx/button_sparkle.lua";
            std::ifstream in(folder + "/" + name, std::ios::binary);
            Put(name, std::string(std::istreambuf_iterator<char>(in), {}));
        }
    }
    void TearDown() override {
        // Buttons go first, while the script and renderer they were built with still exist.
        buttons.clear();
        delete script;
        TKzMiniVecDraw::DestroyInstance();
        TFontCache::GetInstance().Clear();
        // Replaces the pointers given out by Put while the map still owns their bytes.
        for (auto& [name, bytes] : files) RegisterMemoryFile(name.c_str(), nullptr, 0);
        TAssetMap::ClearKindsForTest();
        TRenderer::DestroyInstance();
        SetTextureDataFactory(nullptr);
        ResetDisplayHooks();
        TPlatform::ClearConfig();
    }

    void Put(const std::string& name, const std::string& bytes) {
        // The bytes are stored before registering because the registration gets a pointer into the
        // map's own string. Map entries stay put when others are added, so earlier pointers remain
        // valid.
        files[name] = bytes;
        RegisterMemoryFile(name.c_str(), files[name].data(), unsigned(files[name].size()));
    }

    // The keys are pasted in right after the graphics entry, so they must be empty or start with a
    // comma. The fixture keeps ownership; the returned pointer lasts until TearDown.
    QvrButton* Button(const std::string& keys) {
        const std::string text = "gTmp = {graphics = {'btn/face'}" + keys + "}";
        EXPECT_EQ(script->DoLuaString(text.c_str()), 0);
        lua_pushliteral(script->GetState(), "gTmp");
        lua_rawget(script->GetState(), LUA_GLOBALSINDEX);
        TLuaTable table(script->GetState());
        TWindowStyle style(&table);
        buttons.push_back(std::make_unique<QvrButton>());
        buttons.back()->Init(style);
        return buttons.back().get();
    }
    // Whether a pointer arriving at the point hovers the button.
    static bool Hits(QvrButton* b, int x, int y) {
        // Clears any hover left by an earlier probe, so each call stands alone.
        b->ResetInteraction();
        b->OnMouseMove(TPoint{x, y});
        return b->IsHovered();
    }
    // Draws the button on black and reads the screen back.
    std::vector<uint32_t> Show(QvrButton* b) {
        device->ColorFill(nullptr, TRect(0, 0, kWidth, kHeight), 0xFF000000);
        // Rows are packed without padding: pixel (x, y) is at y * kWidth + x.
        std::vector<uint32_t> px(size_t(kWidth) * kHeight, 0);
        if (!renderer->BeginFrame()) {
            ADD_FAILURE() << "no frame";
            return px;
        }
        b->Draw();
        renderer->EndFrame(false);
        EXPECT_EQ(device->ReadBackBuffer(0, 0, kWidth, kHeight, px.data(), kWidth), kDeviceOk);
        return px;
    }

    TAssetManager assets;
    TScript* script = new TScript();
    std::map<std::string, std::string> files;
    std::vector<std::unique_ptr<QvrButton>> buttons;
};

TEST_F(WidgetsOnGLTest, HitTestsReadTheDrawnAlpha) {
    QvrButton* plain = Button("");
    EXPECT_TRUE(Hits(plain, 50, 20));
    EXPECT_FALSE(Hits(plain, 3, 3)) << "a clear corner misses at the default hit alpha";
    QvrButton* any = Button(", hitAlpha = 0");
    EXPECT_TRUE(Hits(any, 3, 3)) << "hit alpha 0: the bounds decide";
    QvrButton* masked = Button(", mask = 'btn/oval'");
    EXPECT_TRUE(Hits(masked, 50, 20));
    // At (15, 20) dx is -34.5 / 30 = -1.15, whose square already exceeds 1, so only the mask can
    // cause this miss.
    EXPECT_FALSE(Hits(masked, 15, 20)) << "outside the oval, on the face";
    EXPECT_FALSE(Hits(masked, 95, 35));
}

TEST_F(WidgetsOnGLTest, GreyStateAndMaskShowAsMeant) {
    QvrButton* b = Button(", mask = 'btn/oval'");
    const std::vector<uint32_t> up = Show(b);
    EXPECT_EQ(up[size_t(20) * kWidth + 50] & 0xFFFFFF, 0xFF0000u) << "the face, and no mask drawn over it";
    EXPECT_EQ(up[size_t(20) * kWidth + 150] & 0xFFFFFF, 0u) << "nothing outside the button";

    // The second graphics key replaces the one Button writes, since Lua fills a table constructor
    // in order.
    QvrButton* grey = Button(", graphics = {'btn/face', {texture = 'btn/face', colormatrix = {saturation = 0}}}");
    grey->SetVisualState(QvrButton::kOver);
    const uint32_t p = Show(grey)[size_t(20) * kWidth + 50];
    EXPECT_EQ((p >> 16) & 255, p & 255) << std::hex << p;
    EXPECT_EQ((p >> 8) & 255, p & 255) << std::hex << p;
    // Black would pass the equal-channel checks too, so the grey must also be visibly bright.
    EXPECT_GT(p & 255, 20u);
}

TEST_F(WidgetsOnGLTest, ParticlesShowAroundTheButton) {
    // The all-zero upColor keeps the face out of the count below; its 3900 red pixels would pass
    // it without a single sparkle.
    QvrButton* b = Button(", hitAlpha = 0, upColor = {0, 0, 0, 0}");
    b->SetParticleSystem("fx/button_sparkle.lua");
    ASSERT_NE(b->GetParticleSystem(), nullptr);
    for (int i = 0; i < 60; ++i) b->OnTaskAnimate();
    ASSERT_GT(b->GetParticleSystem()->GetParticleCount(), 0u);
    const std::vector<uint32_t> px = Show(b);
    int lit = 0;
    // Alpha is masked off because the black background is opaque.
    for (uint32_t p : px) lit += (p & 0xFFFFFF) != 0;
    EXPECT_GT(lit, 20) << "sparkles on screen";
}

}  // namespace
