// Each minigame played headless at its shipped second and last sublevel for
// the whole shipped round, launched through the loading window as the level
// selector launches it (demo assets, null display, clock stepped by hand in
// coarse frames): the round puts up its clock with a hand, lasts its
// duration without the countdown starting again, the hand stands in the
// dial's last quarter late in the round, and in the round's last quarter
// the player still has something to score with: ingredients falling in the
// factory, tea packs in the truck's city, a spoonful of colour at the
// mixer, products falling in the garden, items in the balloon's sky,
// stressing thoughts in the meditation.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <tuple>

#include "game/core/activities/ActivityManager.h"
#include "game/minigames/balloon/BalloonMiniGame.h"
#include "game/minigames/balloon/Item.h"
#include "game/minigames/balloon/ItemField.h"
#include "game/minigames/deliverytruck/DeliveryTruckMiniGame.h"
#include "game/minigames/meditation/MeditationMiniGame.h"
#include "game/minigames/meditation/ThoughtManager.h"
#include "game/minigames/mixerminigame/IngredientDispenser.h"
#include "game/minigames/mixerminigame/Mixer.h"
#include "game/minigames/sandalwood/Sandalwood.h"
#include "game/minigames/spatreatmentfactory/Ingredient.h"
#include "game/minigames/spatreatmentfactory/IngredientGenerator.h"
#include "game/minigames/spatreatmentfactory/TreatmentFactoryMiniGame.h"
#include "game/spa/hud/AnalogClock.h"
#include "graphics/TSprite.h"
#include "gui/TButton.h"
#include "gui/TWidgetRoles.h"
#include "script/TLuaObjectWrapper.h"
#include "support/HeadlessGame.h"

namespace {

using QVR::Core::BaseMiniGame;

// A frame of 50 ms: every minigame moves by its frame time or per frame,
// so a round takes 1500 to 1800 frames.
constexpr unsigned kStepMs = 50;

// How many things the player could score with now.
int Scorable(BaseMiniGame& game) {
    int n = 0;
    if (auto* factory = dynamic_cast<QVR::SpaTreatmentFactory::TreatmentFactoryMiniGame*>(&game)) {
        for (auto* generator : factory->GetIngredientGenerators())
            for (auto* ingredient : generator->GetDropped())
                n += ingredient && !ingredient->IsDestroyed() && !ingredient->IsInactive();
    } else if (auto* truck = dynamic_cast<QVR::SpaDeliveryTruck::DeliveryTruckMiniGame*>(&game)) {
        n = static_cast<int>(truck->GetTeaPacks().size());
    } else if (auto* mixer = dynamic_cast<QVR::MixerMinigame::Mixer*>(&game)) {
        n = mixer->GetDispenser() && mixer->GetDispenser()->GetCurrentIngredient() ? 1 : 0;
    } else if (auto* garden = dynamic_cast<QVR::SandalwoodMinigame::Sandalwood*>(&game)) {
        n = static_cast<int>(garden->GetProducts().size());
    } else if (auto* balloon = dynamic_cast<QVR::SpaBalloon::BalloonMiniGame*>(&game)) {
        for (auto* item : balloon->GetItemField()->GetItems()) {
            const float x = item->GetPosition().x;
            n += !item->IsCollected() && x > 0 && x < 1024;
        }
    } else if (auto* meditation = dynamic_cast<QVR::SpaMeditation::MeditationMiniGame*>(&game)) {
        n = static_cast<int>(meditation->GetThoughtManager().GetStressing().size());
    }
    return n;
}

// The hand's turn from twelve, clockwise, in radians (0 to 2 pi).
float HandTurn(const QVR::Tovereld2::AnalogClock& clock) {
    const TMat3& m = clock.GetHand()->params.matrix;
    const float a = std::atan2(m[0].y, m[0].x);
    return a < 0 ? a + 6.2831855f : a;
}

using Round = std::tuple<const char*, bool>;  // the minigame, its last sublevel (else its second)

class MinigameRoundsTest : public headless::HeadlessGame, public ::testing::WithParamInterface<Round> {
protected:
    // The number of sublevels of the minigame's shipped table.
    int SublevelCount(const char* name) {
        QVR::Core::ActivityManager& activities = game->GetActivityManager();
        const QVR::Core::ActivityDescription* description = activities.FindDescription(name);
        if (!description) return 0;
        std::unique_ptr<TLuaTable> table(activities.FindInitTable(description->propsTable));
        int count = 0;
        while (table && std::unique_ptr<TLuaTable>(table->GetTable(("sub" + std::to_string(count + 1)).c_str())))
            ++count;
        return count;
    }

    // Closes a story over the game as its reader would; false when there is
    // none (the start message closes itself).
    bool CloseStory() {
        TModalWindow* top = wm->GetTopModal();
        for (const char* name : {"btnFinish", "btnNext"}) {
            TWindow* w = top ? top->FindChild(name, -1) : nullptr;
            if (auto* qvr = QVR::Core::QvrButton::Cast(w)) {
                qvr->RunAction(QVR::Core::QvrButton::kRelease);
                return true;
            }
            if (TButtonRole* button = w ? TButtonRole::Of(w) : nullptr) {
                button->Press();
                return true;
            }
        }
        return false;
    }
};

TEST_P(MinigameRoundsTest, TheShippedRoundLastsItsDurationWithAClockAndSomethingToScore) {
    const auto [name, last] = GetParam();
    const int count = SublevelCount(name);
    ASSERT_GE(count, 2) << name;
    const int sublevel = last ? count - 1 : 1;
    SCOPED_TRACE(std::string(name) + " sublevel " + std::to_string(sublevel + 1));
    ASSERT_TRUE(StartSublevel(name, sublevel, false));
    auto* minigame = dynamic_cast<BaseMiniGame*>(game->GetCurrentActivity());
    ASSERT_NE(minigame, nullptr);
    auto* clock = dynamic_cast<QVR::Tovereld2::AnalogClock*>(minigame->GetClockWidget());
    ASSERT_NE(clock, nullptr) << "the level scripts put up no clock";
    EXPECT_TRUE(clock->GetHand()) << "the clock has no hand";

    // To the start of play: stories read, the start message gone; the
    // balloon waits for a first press.
    for (int i = 0; i < 400 && !minigame->IsPlayStarted(); ++i) {
        if (!GameOnTop()) CloseStory();
        Frame(kStepMs);
    }
    ASSERT_TRUE(minigame->IsPlayStarted());
    if (dynamic_cast<QVR::SpaBalloon::BalloonMiniGame*>(minigame)) {
        game->OnMouseDown(TPoint{500, 400});
        game->OnMouseUp(TPoint{500, 400});
    }
    const unsigned duration = minigame->GetDurationSeconds();
    const uint32_t start = minigame->GetStartTime();
    ASSERT_GT(duration, 0u);

    int lastQuarterFrames = 0, scorableFrames = 0;
    bool handChecked = false;
    const int maxFrames = static_cast<int>(duration * 1000 / kStepMs) + 400;
    for (int i = 0; i < maxFrames && !minigame->IsTimeUpShown(); ++i) {
        Frame(kStepMs);
        if (minigame->IsTimeUpShown()) break;
        ASSERT_EQ(minigame->GetStartTime(), start) << "the countdown started again " << minigame->GetSecondsLeft()
                                                    << " s before the end";
        const int left = minigame->GetSecondsLeft();
        if (left <= 0 || left > static_cast<int>(duration) / 4) continue;
        ++lastQuarterFrames;
        scorableFrames += Scorable(*minigame) > 0;
        if (!handChecked && left <= static_cast<int>(duration) / 8 && clock->GetHand()) {
            handChecked = true;
            const float turn = HandTurn(*clock);
            EXPECT_TRUE(turn > 4.712389f && turn < 6.2831855f)
                << "with " << left << " s left the hand stands at " << turn << " rad, not in the last quarter";
        }
    }
    ASSERT_TRUE(minigame->IsTimeUpShown()) << "the round did not end";
    const uint32_t elapsed = static_cast<uint32_t>(minigame->GetClock()->GetTime()) - start;
    EXPECT_GE(elapsed, duration * 1000);
    EXPECT_LE(elapsed, duration * 1000 + 3 * kStepMs);
    EXPECT_TRUE(handChecked);
    ASSERT_GT(lastQuarterFrames, 0);
    EXPECT_GE(scorableFrames * 2, lastQuarterFrames)
        << "in the last quarter the player had something to score with in only " << scorableFrames << " of "
        << lastQuarterFrames << " frames";
}

INSTANTIATE_TEST_SUITE_P(EveryMinigame, MinigameRoundsTest,
                         ::testing::Combine(::testing::Values("BalloonMiniGame", "MeditationMiniGame",
                                                              "TreatmentFactoryMiniGame", "DeliveryTruckMiniGame",
                                                              "Sandalwood", "Mixer"),
                                            ::testing::Bool()),
                         [](const ::testing::TestParamInfo<Round>& info) {
                             return std::string(std::get<0>(info.param)) +
                                    (std::get<1>(info.param) ? "_Last" : "_Second");
                         });

}  // namespace
