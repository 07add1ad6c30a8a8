// Both goal bars with a mark shown, the clock and an enhanced jar with its
// badge, drawn from the demo pictures on the OpenGL device and compared
// with a golden frame.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "base/TClock.h"
#include "base/TPlatform.h"
#include "fs/FileIndex.h"
#include "fs/TAsset.h"
#include "game/spa/hud/AnalogClock.h"
#include "game/spa/hud/AnimatedProgressBar.h"
#include "game/spa/hud/ScoreBar.h"
#include "game/spa/props/Treatment.h"
#include "graphics/TDeviceTextureData.h"
#include "graphics/TDisplayHooks.h"
#include "graphics/TRenderer.h"
#include "graphics/TTexture.h"
#include "gui/TModalWindow.h"
#include "gui/TWindowManager.h"
#include "support/FakeSpaHost.h"
#include "support/FakeTimer.h"
#include "support/GLTestSupport.h"
#include "support/GoldenPicture.h"
#include "support/TexturePixels.h"
#include "support/VfsFixture.h"

using QVR::Tovereld2::AnalogClock;
using QVR::Tovereld2::ScoreBar;
using QVR::Tovereld2::Treatment;

namespace {

constexpr int kWidth = 320, kHeight = 140;

class HudFrameTest : public GLDisplayFixture {
protected:
    void SetUp() override {
        TPlatform::ClearConfig();
        ResetDisplayHooks();
        TDeviceTextureData::Install();
        OpenDisplay(kWidth, kHeight);
        ASSERT_TRUE(handler->CanDraw());
        renderer->PushClipRect(TRect(0, 0, kWidth, kHeight));
        ShutdownFileSystem();
        TFileSystemSetup setup;
        setup.assetsFolder = QVR_ASSETS_DIR;
        setup.userFolder = (tmp / "user").c_str();
        setup.exclusionFolder = tmp.Path().c_str();
        InitFileSystem(setup);
        Treatment::ClearEnhancedLists();
        Treatment::ClearPlainJars();
    }
    void TearDown() override {
        Treatment::ClearEnhancedLists();
        Treatment::ClearPlainJars();
        ShutdownFileSystem();
        TRenderer::DestroyInstance();
        SetTextureDataFactory(nullptr);
        ResetDisplayHooks();
        TPlatform::ClearConfig();
    }

    // The level's pictures of those names, as its asset map would give them.
    void Level(std::initializer_list<const char*> names) {
        for (const char* name : names) {
            host.textures[name] = TTexture::Get(name);
            ASSERT_TRUE(host.textures[name]) << name;
        }
    }
    void Frames(ScoreBar& bar, int count) {
        for (int i = 0; i < count; ++i) {
            timer.Advance(50);
            bar.UpdateTree();
        }
    }

    vfstest::TempFolder tmp;
    TAssetManager manager;
    FakeTimer timer;
    spatest::FakeSpaHost host;
};

TEST_F(HudFrameTest, BarsMarkClockAndJarMatchTheGoldenFrame) {
    Level({"common/gui/target_score", "common/gui/expert_score", "common/gui/greenpoints_bar",
           "common/gui/expert_greenpoints_bar", "common/gui/plus_greenpoints_bar"});

    // The money bar: target reached (its mark shows), expert goal under way.
    ScoreBar money("common/gui/target_score", "common/gui/target_mark", "common/gui/expert_score",
                   "common/gui/expert_mark", true, "", "", false);
    money.SetPosition(TVec3(8, 16, 1));
    money.SetFirstTarget(1);
    money.SetSecondTarget(0.4f);
    Frames(money, 30);
    ASSERT_TRUE(money.GetMark(1)->IsSpriteVisible());
    ASSERT_FLOAT_EQ(money.GetBar(2)->GetFraction(), 0.4f);

    // The green points bar, partly filled, with the goal pin on its expert mark.
    ScoreBar green("common/gui/greenpoints_bar", "common/gui/green_mark", "common/gui/expert_greenpoints_bar",
                   "common/gui/expert_green_mark", true, "common/gui/plus_greenpoints_bar",
                   "common/gui/plus_green_mark", true);
    green.SetPosition(TVec3(8, 62, 1));
    green.AddGoalMarker(1);
    green.SetFirstTarget(0.6f);
    Frames(green, 12);

    // The clock's hand, turned by two ticks of a 12-second clock (60 degrees).
    TWindowManager wm;
    auto* screen = new TScreen();
    wm.SetScreen(screen);
    screen->GetClock().Start();
    host.textures[AnalogClock::kHandTexture] = texpx::Make(4, 30, 0xFF1B3A4Bu);
    AnalogClock clock("", AnalogClock::kHandTexture, 12);
    clock.SetPosition(TVec3(60, 128, 1));
    clock.Start();
    for (int tick = 0; tick < 2; ++tick) {
        timer.Advance(1001);
        clock.Update();
    }

    // A chocolate jar with three uses and its badge.
    host.stock[0] = 3;
    auto* jar = new Treatment(0, true, 3);  // the host's layer owns it
    jar->SetPosition(TVec3(200, 100, 1));

    // Bars refresh after they are drawn: a pass outside the frame shows
    // their fill in the frame.
    money.Draw(TDrawParams());
    green.Draw(TDrawParams());

    device->ColorFill(nullptr, TRect(0, 0, kWidth, kHeight), 0xFFE9E1CCu);
    ASSERT_TRUE(renderer->BeginFrame());
    ASSERT_TRUE(renderer->Begin2d());
    money.Draw(TDrawParams());
    green.Draw(TDrawParams());
    clock.Draw(TDrawParams());
    jar->Draw(TDrawParams());
    renderer->End2d();
    renderer->EndFrame(false);
    std::vector<uint32_t> px(size_t(kWidth) * kHeight);
    ASSERT_EQ(device->ReadBackBuffer(0, 0, kWidth, kHeight, px.data(), kWidth), kDeviceOk);

    const std::string path = std::string(QVR_TEST_DATA_DIR) + "/spa/hud_frame.pam";
    const GoldenPicture g = LoadGoldenPicture(path, px, kWidth, kHeight);
    ASSERT_EQ(g.golden.size(), g.actual.size()) << path << " (QVR_UPDATE_GOLDEN=1 writes it)";
    int differing = 0, worst = 0;
    for (size_t i = 0; i < g.actual.size(); ++i) {
        const int d = std::abs(int(g.actual[i]) - int(g.golden[i]));
        differing += d > 2;
        worst = std::max(worst, d);
    }
    EXPECT_LE(differing, int(g.actual.size() / 200)) << "worst difference " << worst;
}

}  // namespace
