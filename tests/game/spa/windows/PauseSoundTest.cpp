// What a paused round sounds like, heard on the virtual output: the truck's
// engine and the factory's fans go silent under the pause window while the
// music plays on, and come back when the round goes on. The pause is opened
// as a player opens it: Escape, or another program taking the foreground
// (which the platform answers by switching the sound off until the game has
// it back).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/TEvent.h"
#include "game/core/activities/BaseMiniGame.h"
#include "game/core/object/SoundGroups.h"
#include "game/core/widgets/QvrButton.h"
#include "gui/TWidgetRoles.h"
#include "sound/AudioMixer.h"
#include "support/HeadlessGame.h"

namespace {

enum class Pausing { kEscape, kFocusLoss };

struct Round {
    const char* name;
    const char* minigame;
    Pausing pausing;
};

class PauseSoundTest : public headless::HeadlessGame, public ::testing::WithParamInterface<Round> {
protected:
    static constexpr int kFrameOutput = 44100 * static_cast<int>(kFrameMs) / 1000;

    // `n` frames of play as heard: each frame, the sound thread's pass and
    // the frame's share of the output.
    std::vector<int16_t> Listen(int n) {
        auto* device = static_cast<VirtualAudioDevice*>(sound->GetDevice());
        std::vector<int16_t> heard;
        for (int i = 0; i < n; ++i) {
            Frame();
            sound->Tick();
            const std::vector<int16_t> more = device->Render(kFrameOutput);
            heard.insert(heard.end(), more.begin(), more.end());
        }
        return heard;
    }
    // The loudest sample from the output frame `from` on.
    static int Peak(const std::vector<int16_t>& heard, size_t from = 0) {
        int peak = 0;
        for (size_t k = 2 * from; k < heard.size(); ++k) peak = std::max(peak, std::abs(static_cast<int>(heard[k])));
        return peak;
    }
    void SetVolumes(float effects, float music) {
        sound->SetGroupVolume(QVR::Core::SoundGroups::Instance().GetId("sfx_type"), effects);
        sound->SetGroupVolume(QVR::Core::SoundGroups::Instance().GetId("music_type"), music);
    }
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

TEST_P(PauseSoundTest, APausedRoundIsSilentButForItsMusic) {
    const Round r = GetParam();
    SCOPED_TRACE(r.minigame);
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
    const std::vector<int16_t> resumed = Listen(60);
    EXPECT_GT(Peak(resumed), 1000) << "the round sounds again";
}

INSTANTIATE_TEST_SUITE_P(Rounds, PauseSoundTest,
                         ::testing::Values(Round{"TruckByEscape", "DeliveryTruckMiniGame", Pausing::kEscape},
                                           Round{"FactoryByFocusLoss", "TreatmentFactoryMiniGame", Pausing::kFocusLoss}),
                         [](const ::testing::TestParamInfo<Round>& info) { return std::string(info.param.name); });

}  // namespace
