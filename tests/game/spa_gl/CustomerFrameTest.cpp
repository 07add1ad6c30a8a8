// Customers of the demo set drawn on the OpenGL device, against a golden
// frame: one seated at a waiting chair with its hearts and its wish, one
// with two hearts walking left in its impatient pictures.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "../spa/customers/CustomerTestSupport.h"
#include "fs/FileIndex.h"
#include "fs/TAsset.h"
#include "game/spa/customers/CustomerLiveBar.h"
#include "graphics/TDeviceTextureData.h"
#include "graphics/TDisplayHooks.h"
#include "graphics/TRenderer.h"
#include "support/GLTestSupport.h"
#include "support/GoldenPicture.h"

namespace customertest {
namespace {

// The golden picture and the pixel positions checked below depend on this size.
constexpr int kWidth = 200, kHeight = 200;

// The level's pictures are the demo set's.
class DemoLevel : public FakeLevel {
public:
    std::shared_ptr<TTexture> GetTexture(const TString& name) const override { return TTexture::Get(name); }
};

class CustomerFrameTest : public GLDisplayFixture {
protected:
    void SetUp() override {
        TPlatform::ClearConfig();
        ResetDisplayHooks();
        // The factory goes in before the display opens and before the first picture is loaded.
        TDeviceTextureData::Install();
        OpenDisplay(kWidth, kHeight);
        ASSERT_TRUE(handler->CanDraw());
        renderer->PushClipRect(TRect(0, 0, kWidth, kHeight));
        TFileSystemSetup files;
        files.assetsFolder = QVR_ASSETS_DIR;
        InitFileSystem(files);
        wm = new TWindowManager();
        screen = new TScreen();
        wm->SetScreen(screen);
        screen->GetClock().Start();
    }
    void TearDown() override {
        // The windows go first, while files and renderer still exist; the factory and the hooks
        // are reset only when nothing is left that was made through them.
        delete wm;
        ShutdownFileSystem();
        TRenderer::DestroyInstance();
        SetTextureDataFactory(nullptr);
        ResetDisplayHooks();
        TPlatform::ClearConfig();
    }

    TAssetManager manager;  // one texture per name
    FakeTimer timer;
    TWindowManager* wm = nullptr;
    TScreen* screen = nullptr;
    DemoLevel level;
};

TEST_F(CustomerFrameTest, SeatedWithWishBesideAnImpatientOneWalkingLeft) {
    FakeStation chair{0};
    // Set anew before each customer is made, so the two start apart, at x 60 and x 150 on the same
    // line.
    level.entry = TVec3(60, 175, 1);
    Customer seated(level);
    seated.SetAppearance("common/characters/businessman/businessman");
    seated.SetHearts(4);
    seated.SetStation(reinterpret_cast<Station*>(&chair));
    seated.ShowArrivalPosture();
    seated.UpdateMoodAnimation(true);
    seated.SetWishedKind(1);
    seated.ShowWish(true);

    level.entry = TVec3(150, 175, 1);
    Customer walking(level);
    walking.SetAppearance("common/characters/elegantlady/elegantlady");
    walking.SetHearts(2);
    walking.UpdateMoodAnimation(false);
    walking.GetHeartsBar()->SetVisible(false);  // as while walking
    // The target's x of 40 is less than the walker's 150, which selects the walk to the left.
    const TVec3 left(40, 175, 1);
    walking.TurnWalkAnimation(&left);
    // Comparing pointers works because the asset manager keeps one texture per name.
    ASSERT_EQ(walking.GetBody()->GetTexture(),
              TAnimatedTexture::Get("common/characters/elegantlady/elegantlady_impatient"));
    for (Customer* c : {&seated, &walking}) c->UpdateTree();  // the bars lay their hearts out
    ASSERT_TRUE(seated.GetIdeaBubble()->IsSpriteVisible());
    // Hearts count from zero: with four hearts, number 3 is the last one shown and number 4 stays
    // hidden.
    ASSERT_TRUE(seated.GetHeartsBar()->GetHeart(3)->IsSpriteVisible());
    ASSERT_FALSE(seated.GetHeartsBar()->GetHeart(4)->IsSpriteVisible());

    // A fixed background makes the pixels no customer covers comparable too.
    device->ColorFill(nullptr, TRect(0, 0, kWidth, kHeight), 0xFF3C6E78);
    ASSERT_TRUE(renderer->BeginFrame());
    ASSERT_TRUE(renderer->Begin2d());
    seated.Draw(TDrawParams());
    walking.Draw(TDrawParams());
    renderer->End2d();
    renderer->EndFrame(false);
    std::vector<uint32_t> px(size_t(kWidth) * kHeight);
    ASSERT_EQ(device->ReadBackBuffer(0, 0, kWidth, kHeight, px.data(), kWidth), kDeviceOk);

    const std::string path = std::string(QVR_TEST_DATA_DIR) + "/customers/two_customers.pam";
    const GoldenPicture g = LoadGoldenPicture(path, px, kWidth, kHeight);
    // The loop below indexes both pictures by the same i, so unequal sizes must stop the test
    // here.
    ASSERT_EQ(g.golden.size(), g.actual.size()) << path;
    int differing = 0, worst = 0;
    for (size_t i = 0; i < g.actual.size(); ++i) {
        const int d = std::abs(int(g.actual[i]) - int(g.golden[i]));
        // A difference of 2 passes and one of 3 counts. Up to one value in 200, half a percent,
        // may count before the test fails, which leaves room for small differences in drawing.
        differing += d > 2;
        worst = std::max(worst, d);
    }
    EXPECT_LE(differing, int(g.actual.size() / 200)) << "worst difference " << worst;

    // The frame holds what it should: the bubble's white, the hearts' red.
    const auto at = [&](int x, int y) { return px[size_t(y) * kWidth + x]; };
    // The mask drops alpha, so only the colour has to be white.
    EXPECT_EQ(at(62, 40) & 0xFFFFFF, 0xFFFFFFu) << "the bubble above the seated customer";
    // The box is 60 by 14 pixels, 840 in all, around the seated customer's x of 60. The walker
    // cannot add to the count: it stands at 150 and its hearts are hidden. A pixel counts with red
    // above 180 and green below 90.
    int red = 0;
    for (int x = 30; x < 90; ++x)
        for (int y = 172; y < 186; ++y) red += ((at(x, y) >> 16) & 255) > 180 && ((at(x, y) >> 8) & 255) < 90;
    EXPECT_GT(red, 40) << "four hearts under the seated customer";
}

}  // namespace
}  // namespace customertest
