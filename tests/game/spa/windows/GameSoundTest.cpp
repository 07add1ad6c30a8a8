// What the game sounds like, heard on the virtual output of the headless
// game: a paused round falls silent but for its music (the truck's engine and
// the factory's fans come back when it goes on), a balloon's crash is heard
// once and does not clip, and every button of the menu screens clicks at the
// Sound volume. The pause is opened as a player opens
// it: Escape, or another program taking the foreground (which the platform
// answers by switching the sound off until the game has it back).

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "base/TEvent.h"
#include "game/core/activities/BaseMiniGame.h"
#include "game/core/profiles/UserProfiles.h"
#include "game/core/widgets/QvrButton.h"
#include "game/minigames/balloon/Balloon.h"
#include "game/minigames/balloon/BalloonMiniGame.h"
#include "gui/TWidgetRoles.h"
#include "sound/AudioMixer.h"
#include "support/HeadlessGame.h"

namespace {

// The player's Sound and Music volumes, kept and applied as the options
// window keeps them.
void SetVolumes(float sound, float music) {
    QVR::Core::UserProfiles::Instance().SetVolumes(sound, music);
    QVR::Core::UserProfiles::Instance().ApplyVolumes();
}

enum class Pausing { kEscape, kFocusLoss };

struct Round {
    const char* name;
    const char* minigame;
    Pausing pausing;
};

class RoundSoundTest : public headless::HeadlessGame {
protected:
    bool Paused() const { return OnTop("pausemenu") != nullptr; }
    void Activate(bool active) {
        if (!active) sound->EnableSound(false);
        Deliver(MakeEvent(kEventActivate, 0, 0, active ? 1 : 0));
        if (active) sound->EnableSound(true);
    }

    // Past the stories and the start message, into play.
    QVR::Core::BaseMiniGame* StartPlay(const char* name) {
        if (!StartSublevel(name, 1, false)) return nullptr;
        auto* round = dynamic_cast<QVR::Core::BaseMiniGame*>(game->GetCurrentActivity());
        for (int i = 0; round && i < 600 && !(round->IsPlayStarted() && GameOnTop()); ++i) {
            TWindow* finish = GameOnTop() ? nullptr : OnTop("btnFinish");
            if (TButtonRole* button = finish ? TButtonRole::Of(finish) : nullptr) button->Press();
            if (auto* qvr = QVR::Core::QvrButton::Cast(finish)) qvr->RunAction(QVR::Core::QvrButton::kRelease);
            Frame();
        }
        return round && round->IsPlayStarted() ? round : nullptr;
    }
};

class PausedRoundTest : public RoundSoundTest, public ::testing::WithParamInterface<Round> {};

TEST_P(PausedRoundTest, IsSilentButForItsMusic) {
    const Round r = GetParam();
    ASSERT_NE(StartPlay(r.minigame), nullptr) << log.Text();
    // The engine starts after its delay; the fans at once.
    Listen(150);
    SetVolumes(1, 0);
    ASSERT_GT(Peak(Listen(60)), 1000) << "the round's own sound";

    if (r.pausing == Pausing::kEscape) {
        PressKey(kKeyEscape);
    } else {
        Activate(false);
        ASSERT_TRUE(Paused());
        Activate(true);
    }
    ASSERT_TRUE(Paused());
    // A short sound of the moment may play out; what would go on stays
    // silent from then on.
    Listen(60);
    EXPECT_EQ(Peak(Listen(120)), 0) << "the round sounds under the pause window";
    SetVolumes(0, 1);
    EXPECT_GT(Peak(Listen(60)), 1000) << "the music plays on";

    SetVolumes(1, 0);
    PressKey(kKeyEscape);
    ASSERT_FALSE(Paused());
    EXPECT_GT(Peak(Listen(60)), 1000) << "the round sounds again";
}

INSTANTIATE_TEST_SUITE_P(Rounds, PausedRoundTest,
                         ::testing::Values(Round{"TruckByEscape", "DeliveryTruckMiniGame", Pausing::kEscape},
                                           Round{"FactoryByFocusLoss", "TreatmentFactoryMiniGame", Pausing::kFocusLoss}),
                         [](const ::testing::TestParamInfo<Round>& info) { return std::string(info.param.name); });

// The balloon flown into the rocks again and again, the button pressed
// anew after each bump as the page on how to play says: each contact is
// heard once, and at full volumes nothing reaches full scale.
TEST_F(RoundSoundTest, ABalloonCrashSoundsOnceAndDoesNotClip) {
    auto* round = dynamic_cast<QVR::SpaBalloon::BalloonMiniGame*>(StartPlay("BalloonMiniGame"));
    ASSERT_NE(round, nullptr) << log.Text();
    QVR::SpaBalloon::Balloon* balloon = round->GetBalloon();
    ASSERT_NE(balloon, nullptr);
    const std::shared_ptr<TSound> crash = round->GetSound(QVR::SpaBalloon::Balloon::kCrashSound);
    ASSERT_TRUE(crash);
    SetVolumes(1, 1);
    std::set<const TSoundInstance*> played;
    int contacts = 0, peak = 0;
    bool bouncing = false;
    const TPoint at{512, 384};
    for (int i = 0; i < 1200; ++i) {
        if (i % 40 == 0) {
            Deliver(MakeEvent(kEventLeftUp, at.x, at.y));
            Deliver(MakeEvent(kEventLeftDown, at.x, at.y));
        }
        peak = std::max(peak, Peak(Listen(1)));
        if (balloon->IsBouncing() && !bouncing) ++contacts;
        bouncing = balloon->IsBouncing();
        for (const auto& instance : crash->GetData()->instances) played.insert(instance.get());
    }
    ASSERT_GE(contacts, 3) << "the balloon flew into the rocks";
    EXPECT_EQ(played.size(), static_cast<size_t>(contacts)) << "one sound a contact";
    EXPECT_LT(peak, 32767) << "the output clips";
}

// The menu screens of the shipped screen flow, their buttons clicked as the
// pointer clicks them.
class MenuSoundTest : public headless::HeadlessGame {
protected:
    MenuSoundTest() : HeadlessGame(kShippedMainScript) { wm->SwapScriptFlag(true); }

    // The credits opened from the menu and closed again.
    void Credits() {
        ClickOnTop("btnCredits");
        ASSERT_NE(OnTop("credits"), nullptr) << log.Text();
        ClickOnTop("btnClose");
        ASSERT_NE(OnTop("mainmenu"), nullptr);
    }
};

// The menu's own buttons and the name request's Cancel are the engine's
// buttons; the dialogs' are the framework's. With the Sound volume at 0 none
// of them is heard; at full volume the menu's click is.
TEST_F(MenuSoundTest, EveryButtonClicksAtTheSoundVolume) {
    ASSERT_NE(OnTop("mainmenu"), nullptr) << log.Text();
    SetVolumes(0, 0);
    Listen(10);
    Credits();
    ClickOnTop("btnChangePlayer");
    ClickOnTop("btnNew");
    ASSERT_NE(OnTop("btnCancel"), nullptr) << "the name request, which can be cancelled";
    ClickOnTop("btnCancel");
    ASSERT_NE(OnTop("btnNew"), nullptr) << "back at the player change";
    ClickOnTop("btnOK");
    ASSERT_NE(OnTop("mainmenu"), nullptr);

    EXPECT_EQ(Peak(Listen(30)), 0) << "a click at the Sound volume 0";

    SetVolumes(1, 0);
    Credits();
    EXPECT_GT(Peak(Listen(30)), 1000) << "the click at full volume";
}

// The menu's music switched to another piece, and the game losing and
// regaining the foreground (the platform switches the sound off and on):
// the output moves from sample to sample no more than the music itself
// does, and the music fades away rather than stopping dead.
TEST_F(MenuSoundTest, AMusicSwitchAndTheLossOfFocusFadeRatherThanClick) {
    ASSERT_NE(OnTop("mainmenu"), nullptr) << log.Text();
    SetVolumes(1, 1);
    const auto steepest = [](const std::vector<int16_t>& heard) {
        int step = 0;
        for (size_t k = 2; k < heard.size(); ++k) step = std::max(step, std::abs(heard[k] - heard[k - 2]));
        return step;
    };
    std::vector<int16_t> heard = Listen(100);
    const int music = steepest(heard);
    ASSERT_GT(Peak(heard), 3000) << "the menu's music";
    const auto more = [&heard](const std::vector<int16_t>& next) {
        heard.insert(heard.end(), next.begin(), next.end());
        return next;
    };
    game->GetBGMManager().SetSound("audio/music/music_custom.ogg");
    more(Listen(60));
    sound->EnableSound(false);
    EXPECT_GT(Peak(more(Listen(1))), 1000) << "the music stopped dead";
    const int fade = AudioMixer::kFadeFrames / (44100 * static_cast<int>(kFrameMs) / 1000) + 1;
    more(Listen(fade));
    EXPECT_EQ(Peak(more(Listen(20))), 0) << "faded out";
    sound->EnableSound(true);
    more(Listen(30));
    EXPECT_LE(steepest(heard), music * 5 / 4) << "a click";
}

}  // namespace
