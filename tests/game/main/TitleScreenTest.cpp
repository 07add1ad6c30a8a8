// The demo title screen's frame: children placed for the screen aspect, and
// sliders named after a sound group driving that group's volume.

#include <gtest/gtest.h>

#include <memory>

#include "game/core/ScreenAspect.h"
#include "game/main/TitleScreen.h"
#include "gui/TSlider.h"
#include "gui/TWindowManager.h"
#include "gui/TWindowStyle.h"
#include "support/SoundTestSupport.h"

using QVR::Core::ScreenAspect;

namespace {

// Works on a fresh 1024 x 768 TitleScreen per test: children are added first, then Finish runs the
// step that places them and ties sliders to their sound groups. The screen aspect is shared
// through ScreenAspect::Instance(), so it is put back to its default before and after each test,
// or one test's squeeze would reach the next.
class TitleScreenTest : public soundtest::VirtualSoundTest {
protected:
    void SetUp() override {
        VirtualSoundTest::SetUp();
        ScreenAspect::Instance() = ScreenAspect();
        title = std::make_unique<TitleScreen>();
        title->SetSize(1024, 768);
    }
    void TearDown() override {
        // The screen has to go before the base fixture takes down the sound set-up that its
        // sliders drive.
        title.reset();
        ScreenAspect::Instance() = ScreenAspect();
        VirtualSoundTest::TearDown();
    }
    TWindow* Child(const char* name, int x, int width) {
        auto* w = new TWindow();
        w->SetName(name);
        w->SetPosition(x, 100);
        w->SetSize(width, 40);
        title->AddChild(w, false);
        return w;
    }
    void Finish() {
        TWindowStyle none(nullptr);
        title->PostChildrenInit(none);
    }

    TWindowManager windows;
    std::unique_ptr<TitleScreen> title;
};

TEST_F(TitleScreenTest, ChildrenKeepTheirCentresOnTheSqueezedPictureAndComeBack) {
    TWindow* centred = Child("centred", 402, 220);
    TWindow* left = Child("left", 0, 100);
    ScreenAspect::Instance().Compute(1920, 1080);  // 0.75, 128
    Finish();
    // Centre 402 + 110 = 512, and 0.75 * 512 + 128 = 512.
    EXPECT_EQ(centred->Left(), 402);  // the centre stays in the middle
    EXPECT_EQ(left->Left(), 116);     // centre 50 -> 0.75 * 50 + 128 = 166
    EXPECT_EQ(left->Top(), 100);
    // Back to an unsqueezed screen: the next frame puts them home again.
    ScreenAspect::Instance().Reset();
    title->Draw();
    EXPECT_EQ(left->Left(), 0);
    EXPECT_EQ(centred->Left(), 402);
}

TEST_F(TitleScreenTest, SlidersNamedAfterASoundGroupShowAndSetItsVolume) {
    // Set before Finish, because that is where the slider picks up the group's current volume.
    manager->SetGroupVolume(1001, 0.6f);
    auto* music = new TSlider();
    music->SetName("music_type");
    music->SetSize(200, 20);
    title->AddChild(music, false);
    auto* other = new TSlider();
    other->SetName("brightness");
    other->SetSize(200, 20);
    title->AddChild(other, false);
    Finish();
    EXPECT_FLOAT_EQ(music->GetValue(), 0.6f);

    music->SetValue(0.25f, false);
    EXPECT_FLOAT_EQ(manager->GetGroupVolume(1001), 0.25f);
    // A name that matches no group must leave the volumes alone: 1001 keeps 0.25 and 1000 keeps
    // 1.0.
    other->SetValue(0.9f, false);
    EXPECT_FLOAT_EQ(manager->GetGroupVolume(1001), 0.25f);
    EXPECT_FLOAT_EQ(manager->GetGroupVolume(1000), 1.0f);
}

}  // namespace
