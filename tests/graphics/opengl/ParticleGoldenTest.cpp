// The demo fountain, seeded, drawn on the OpenGL device and compared with a
// golden frame.

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/MersenneTwister.h"
#include "base/TPlatform.h"
#include "fs/FileIndex.h"
#include "graphics/TDisplayHooks.h"
#include "graphics/TDxDisplayHandler.h"
#include "graphics/TLuaParticleSystem.h"
#include "graphics/TParticleFunction.h"
#include "graphics/TParticleRenderer.h"
#include "graphics/TRenderer.h"
#include "graphics/TTexture.h"
#include "graphics/opengl/TGLDisplayDevice.h"
#include "support/AssetOverlay.h"
#include "support/GLTestSupport.h"
#include "support/GoldenPicture.h"
#include "support/LogCapture.h"
#include "support/VfsFixture.h"

namespace {

// Runs a seeded particle fountain for a fixed number of updates, draws it in one frame and
// compares the back buffer with a stored picture, byte by byte within a tolerance. The fixture
// opens the display first, then builds a small asset folder in a temporary directory and mounts it
// as the file system. The test loads the fountain from there and passes its texture to Upload,
// which copies the pixels to a device texture and sets the hook through which the renderer finds
// it. That has to happen before the fountain is drawn.
constexpr int kWidth = 160, kHeight = 120;


class ParticleGoldenTest : public GLDisplayFixture {
protected:
    void SetUp() override {
        TPlatform::ClearConfig();
        ResetDisplayHooks();
        OpenDisplay(kWidth, kHeight);
        ASSERT_TRUE(handler->CanDraw());

        ShutdownFileSystem();
        // The kinds are cleared before they are registered, so registration starts from an empty
        // table whatever an earlier test left behind.
        TAssetMap::ClearKindsForTest();
        TTexture::RegisterAssetKinds();
        // No device-backed texture data is installed here, so the test puts the pixels on the
        // device itself through Upload.
        SetTextureDataFactory(nullptr);
        // The tests' fountain over the game's spark picture.
        tmp.Write("assets/fx/fountain.lua", vfstest::ReadFile(std::string(testassets::kEngineDemo) + "/fx/fountain.lua"));
        tmp.Write("assets/fx/spark.png", vfstest::ReadFile(std::string(QVR_ASSETS_DIR) + "/fx/spark.png"));
        TFileSystemSetup setup;
        setup.assetsFolder = (tmp / "assets").c_str();
        setup.userFolder = (tmp / "user").c_str();
        setup.exclusionFolder = tmp.Path().c_str();
        InitFileSystem(setup);
    }
    void TearDown() override {
        ShutdownFileSystem();
        TAssetMap::ClearKindsForTest();
        TRenderer::DestroyInstance();
        // The hook set by Upload captures this fixture, so it has to go before the fixture's
        // members are destroyed.
        ResetDisplayHooks();
        TPlatform::ClearConfig();
    }

    // Puts the picture of a texture on the device and tells the handler.
    void Upload(const std::shared_ptr<TTexture>& texture) {
        // The function has to return void, because the ASSERT macros leave it with a plain return.
        int w = 0, h = 0;
        texture->GetTextureSize(&w, &h);
        uint32_t* pixels = nullptr;
        int pitch = 0;
        ASSERT_TRUE(texture->Lock(&pixels, &pitch));
        surface = device->CreateTexture(w, h, 0);
        ASSERT_NE(surface, nullptr);
        ASSERT_EQ(surface->Upload(0, 0, w, h, pixels, pitch), kDeviceOk);
        texture->Unlock();
        const TTexture* known = texture.get();
        // The raw pointer serves only to recognise the texture. Clearing out before the comparison
        // means a texture that is not the known one leaves an empty description along with the
        // false result.
        DisplayHooks().describeTexture = [this, known](const TTexture& t, TTextureSurface& out) {
            out = TTextureSurface();
            if (&t != known) return false;
            out.surface = surface.get();
            out.width = int(t.GetWidth());
            out.height = int(t.GetHeight());
            out.hasAlpha = true;
            return true;
        };
    }

    vfstest::TempFolder tmp;
    TAssetManager manager;
    // Owned here, while the hook hands out the bare pointer; it has to live as long as anything is
    // drawn with that hook.
    std::unique_ptr<TDeviceTexture> surface;
};

}  // namespace

TEST_F(ParticleGoldenTest, SeededFountainMatchesItsGoldenFrame) {
    TLuaParticleSystem fountain;
    // Seeded before Load, so that random numbers taken while loading as well as while updating
    // come from the same sequence in each run.
    ParticleRandom().Seed(20240611);
    ASSERT_TRUE(fountain.Load("fx/fountain.lua"));
    // The cast is unchecked: the fountain script has to choose a T2dParticleRenderer.
    auto* r = static_cast<T2dParticleRenderer*>(fountain.GetRenderer());
    ASSERT_TRUE(r->GetTexture());
    Upload(r->GetTexture());

    // Fixed steps instead of measured time keep the result repeatable; 150 steps of 16 advance the
    // fountain by 2400.
    for (int frame = 0; frame < 150; ++frame) fountain.Update(16);
    EXPECT_GT(fountain.GetParticleCount(), 100u);
    EXPECT_LT(fountain.GetParticleCount(), 140u) << "the oldest sparks have expired";

    ASSERT_TRUE(renderer->BeginFrame());
    ASSERT_TRUE(renderer->Begin2d());
    // Centred across the 160 pixel width and 10 pixels above the lower edge, which leaves the
    // height of the screen for the sparks.
    fountain.Draw(TVec3(80, 110, 0));
    renderer->End2d();
    renderer->EndFrame(false);
    std::vector<uint32_t> px(size_t(kWidth) * kHeight);
    ASSERT_EQ(device->ReadBackBuffer(0, 0, kWidth, kHeight, px.data(), kWidth), kDeviceOk);

    const std::string path = std::string(QVR_TEST_DATA_DIR) + "/particles/fountain.pam";
    const GoldenPicture g = LoadGoldenPicture(path, px, kWidth, kHeight);
    // The loop below indexes both pictures with one counter, so unequal sizes have to stop the
    // test here.
    ASSERT_EQ(g.golden.size(), g.actual.size()) << path;
    // Exact on one build; rounding at quad edges may move a few levels elsewhere.
    int differing = 0, worst = 0, lit = 0;
    // Works on single bytes, four to a pixel. A golden 100 against an actual 102 passes, while 103
    // counts as differing. The lit count leaves out every fourth byte, the alpha, which would
    // otherwise make a black screen look lit.
    for (size_t i = 0; i < g.actual.size(); ++i) {
        const int d = std::abs(int(g.actual[i]) - int(g.golden[i]));
        differing += d > 2;
        worst = std::max(worst, d);
        lit += (i % 4 != 3) && g.actual[i] > 32;
    }
    EXPECT_GT(lit, 500) << "the sparks are on screen";
    // The picture has 160 * 120 * 4 = 76800 bytes, so up to 384 of them, half a percent, may
    // differ.
    EXPECT_LE(differing, int(g.actual.size() / 200)) << "worst difference " << worst;
}
