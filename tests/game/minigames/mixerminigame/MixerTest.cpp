// The mixer activity: its level keys, the script functions and what they do
// once the mixer is gone, the start readers, the tutorial round and its end,
// the game reset and the reward.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/TClock.h"
#include "game/core/activities/ScoreCounter.h"
#include "game/core/activities/TutorialGuide.h"
#include "game/core/profiles/GameUserData.h"
#include "game/minigames/mixerminigame/Band.h"
#include "game/minigames/mixerminigame/Bottle.h"
#include "game/minigames/mixerminigame/Ingredient.h"
#include "game/minigames/mixerminigame/IngredientDispenser.h"
#include "game/minigames/mixerminigame/Mixer.h"
#include "game/minigames/mixerminigame/MixingTool.h"
#include "game/minigames/mixerminigame/MixingWheel.h"
#include "game/minigames/mixerminigame/Slot.h"
#include "game/minigames/mixerminigame/WheelContainer.h"
#include "game/spa/reminders/ReminderManager.h"
#include "gui/TText.h"
#include "support/LogCapture.h"
#include "tests/game/minigames/mixerminigame/MixerTestSupport.h"

using namespace QVR::MixerMinigame;

namespace {

// Notes what the mixer asks of its tutorial.
class FakeTutorial : public QVR::Core::TutorialGuide {
public:
    // Static, because the mixer owns and destroys the tutorial while the tests still need the
    // record afterwards. The list is shared by all tests in the binary, so the fixture constructor
    // clears it; comparisons against the whole list rely on that.
    static inline std::vector<std::string> calls;
    // Number of fakes alive, raised in the constructor and lowered in the destructor. Back at
    // zero, it shows that the mixer really deleted its tutorial and did not merely drop the
    // pointer.
    static inline int live = 0;
    // Has the signature SetCreator takes, so the mixer builds this fake without knowing its type.
    // The position arrives as whole numbers: a tutorialPosX of 512.7 is logged as 512.
    static QVR::Core::TutorialGuide* Make(int x, int y) {
        calls.push_back("new " + std::to_string(x) + "," + std::to_string(y));
        return new FakeTutorial;
    }
    FakeTutorial() { ++live; }
    ~FakeTutorial() override { --live; }
    void OnEvent(int event, QVR::Core::Entity*) override { calls.push_back("event " + std::to_string(event)); }
    // Counted instead of logged: this comes about once a frame and would swamp the exact list that
    // the tests compare with calls.
    void UpdateAnimators() override { ++animations; }
    void Draw() override {}
    void Finish(bool close) override { calls.push_back(close ? "finish close" : "finish"); }
    int animations = 0;
};

// Five slots and six slots, so a mixer that ran this has eleven wanted colours. The tests that
// expect 11 depend on these two slotCount values.
const char* kTwoWheels =
    "CreateWheel{x = 300, y = 360, radius = 110, scale = 128, slotOffset = 20, slotCount = 5, speed = 0.01,"
    " maxSpeed = 0.03, acceleration = 0.02}\n"
    "CreateWheel{x = 724, y = 360, radius = 110, scale = 128, slotOffset = 20, slotCount = 6, speed = 0.01,"
    " maxSpeed = 0.03, acceleration = 0.02}\n";

}  // namespace

// Swaps the fake in as tutorial creator for the length of one test. The creator is global, so the
// one found at the start is kept in previous and put back at the end; a test may therefore set it
// to null itself without affecting the next.
class MixerActivityTest : public mixertest::MixerTest {
protected:
    MixerActivityTest() {
        FakeTutorial::calls.clear();
        previous = QVR::Core::TutorialGuide::SetCreator(&FakeTutorial::Make);
    }
    ~MixerActivityTest() override { QVR::Core::TutorialGuide::SetCreator(previous); }

    // A mixer that read the sublevel table given as Lua text.
    std::unique_ptr<Mixer> Make(const std::string& sub) {
        // Script functions reach the mixer without being handed it, so it has to exist before any
        // Run call that makes wheels or ingredients.
        auto mixer = std::make_unique<Mixer>();
        auto table = Table("{ duration = 30 }");
        auto subTable = Table(sub);
        mixer->ReadLevelTable(table.get(), subTable.get(), 0);
        mixer->SetDurationSeconds(30);
        return mixer;
    }
    // Moves the fake time first and updates after, so each update sees its frame's time as already
    // passed. The defaults give 16 ms a frame: 100 frames are 1.6 seconds.
    void Frames(Mixer& mixer, int n, int ms = 16) {
        for (int i = 0; i < n; ++i) {
            timer.Advance(ms);
            mixer.Update();
        }
    }

    QVR::Core::TutorialGuide::Creator previous = nullptr;
};

TEST_F(MixerActivityTest, LevelKeysMakeATutorialOrReminders) {
    {
        // The inner blocks matter: each mixer dies at its closing brace, which is what lets the
        // count of live tutorials be checked as zero further down.
        auto mixer = Make("{}");
        EXPECT_EQ(mixer->GetTreatmentMultiplier(), 1.0f);
        EXPECT_NE(mixer->GetReminders(), nullptr);
        EXPECT_EQ(mixer->GetTutorial(), nullptr);
        EXPECT_FALSE(mixer->IsTutorialActive());
    }
    {
        // A mixer has either a tutorial or reminders, not both. With the tutorial made, the
        // reminders stay null until it finishes.
        auto mixer = Make("{ treatmentMultiplier = 1.5, tutorial = true, tutorialPosX = 512.7, tutorialPosY = 140 }");
        EXPECT_EQ(mixer->GetTreatmentMultiplier(), 1.5f);
        ASSERT_NE(mixer->GetTutorial(), nullptr);
        EXPECT_EQ(FakeTutorial::calls, std::vector<std::string>{"new 512,140"});
        EXPECT_TRUE(mixer->IsTutorialActive());
        EXPECT_EQ(mixer->GetReminders(), nullptr);
    }
    EXPECT_EQ(FakeTutorial::live, 0);
    // No tutorial class registered: reminders, and the clock is not held.
    QVR::Core::TutorialGuide::SetCreator(nullptr);
    // Emptied first, so that what is found in the log below can only come from the failed request
    // for a tutorial.
    ClearCapturedLog();
    auto mixer = Make("{ tutorial = true }");
    EXPECT_EQ(mixer->GetTutorial(), nullptr);
    EXPECT_FALSE(mixer->IsTutorialActive());
    EXPECT_NE(mixer->GetReminders(), nullptr);
    EXPECT_FALSE(CapturedLog().empty());
}

TEST_F(MixerActivityTest, ScriptFunctionsActOnTheNewestMixerAndNothingOnceItIsGone) {
    auto mixer = Make("{}");
    Run(kTwoWheels);
    // Neither a missing activate nor a false one adds a colour: the base colours still number
    // three. Only activate = true brings the fourth.
    Run("WhiteIngredient{}  WhiteIngredient{ activate = false }");
    EXPECT_EQ(mixer->GetColours().GetBaseColours().size(), 3u);
    Run("WhiteIngredient{ activate = true }");
    EXPECT_EQ(mixer->GetColours().GetBaseColours().size(), 4u);
    ASSERT_EQ(mixer->GetWheels().GetWheels().size(), 2u);
    EXPECT_EQ(mixer->GetWheels().GetWanted().size(), 11u);

    // Gone: each call is a script error and changes nothing.
    mixer.reset();
    // DoLuaString returns non-zero on a script error. The calls must fail cleanly here, since the
    // mixer they would act on has just been destroyed.
    for (const char* call : {kTwoWheels, "WhiteIngredient{ activate = true }", "FinishTutorial()"})
        EXPECT_NE(script->DoLuaString(call), 0) << call;
}

TEST_F(MixerActivityTest, StartReadsThePipesAndPutsTheWheelsOnTheMainLayer) {
    auto mixer = Make("{}");
    Run(kTwoWheels);
    // These globals have to be set before Start, which is where they are read. maxBottles = 4.8 is
    // cut to 4, not rounded to 5, while conveyorSpeed keeps its fraction.
    Run("pipes = { texture = 'level/mixer/texture/pipes', x = 512, y = 60 }"
        "conveyorBelt = { bottleTexture = 'b', maxBottles = 4.8, conveyorSpeed = 2.5, slidePosX = 10 }");
    EXPECT_TRUE(mixer->Start());
    ASSERT_NE(mixer->GetPipes(), nullptr);
    EXPECT_EQ(mixer->GetPipes()->GetPosition(), TVec3(512, 60, 1));
    EXPECT_EQ(mixer->GetPipes()->GetParent(), mixer->GetMainLayer());
    for (WheelContainer* c : mixer->GetWheels().GetContainers()) EXPECT_EQ(c->GetParent(), mixer->GetMainLayer());
    EXPECT_EQ(mixer->GetScoreCounter().GetScore(), 0.0f);
    EXPECT_EQ(mixer->GetConveyorSettings().bottleTexture, TString("b"));
    EXPECT_EQ(mixer->GetConveyorSettings().maxBottles, 4);
    EXPECT_EQ(mixer->GetConveyorSettings().conveyorSpeed, 2.5f);
    EXPECT_EQ(mixer->GetConveyorSettings().slideX, 10.0f);
    EXPECT_TRUE(mixer->HasBand());
    EXPECT_EQ(mixer->GetBand()->GetParent(), mixer->GetMainLayer());
    // No dispenser or mixingTool table was given, yet both objects must exist after Start, the
    // tool with its three jars.
    ASSERT_NE(mixer->GetDispenser(), nullptr) << "made without a table";
    ASSERT_NE(mixer->GetMixingTool(), nullptr);
    EXPECT_EQ(mixer->GetMixingTool()->jars.size(), 3u);

    // Wheels made after the start stay off the layer.
    Run("CreateWheel{ radius = 10, scale = 1, slotCount = 1 }");
    // Start is the step that attaches containers to the main layer. A later wheel still joins the
    // wheel list, but its container is left without a parent.
    EXPECT_EQ(mixer->GetWheels().GetContainers().back()->GetParent(), nullptr);
}

TEST_F(MixerActivityTest, WithoutABandACompletedWheelNeitherScoresNorCounts) {
    auto mixer = Make("{}");
    // No conveyorBelt table was set, so Start has no band to make and ProduceBottle must leave
    // both the count and the score at zero.
    mixer->Start();
    mixer->ProduceBottle();
    EXPECT_EQ(mixer->GetProduced(), 0u);
    EXPECT_EQ(mixer->GetScoreCounter().GetScore(), 0.0f);
    EXPECT_EQ(mixer->GetStatsScript(), TString("wndmixerstats.lua"));
    EXPECT_EQ(mixer->GetResult(), 5);
}

TEST_F(MixerActivityTest, TutorialEndsFourAndAHalfSecondsAfterItsClockStarts) {
    auto mixer = Make("{ tutorial = true, tutorialPosX = 1, tutorialPosY = 2 }");
    Run(kTwoWheels);
    mixer->Start();
    // 1.6 seconds pass, enough to take the display below 30 if the round clock were running.
    Frames(*mixer, 100);
    EXPECT_EQ(mixer->GetSecondsLeft(), 30) << "the clock stands while the tutorial runs";
    // The cast holds because the fixture's creator makes nothing but FakeTutorial. The bound of 90
    // out of 100 frames leaves room for a few that do not animate.
    EXPECT_GT(static_cast<FakeTutorial*>(mixer->GetTutorial())->animations, 90);

    mixer->TutorialEvent(57, nullptr);
    // No reminders during the tutorial: nothing.
    mixer->TriggerReminder(QVR::Tovereld2::ReminderEvent::kMixTurnedBlack);
    mixer->StartTutorialEndClock();
    // Kept to compare addresses: a second start that replaced the clock would push the end of the
    // tutorial back.
    TClock* clock = mixer->GetTutorialEndClock();
    ASSERT_NE(clock, nullptr);
    mixer->StartTutorialEndClock();
    EXPECT_EQ(mixer->GetTutorialEndClock(), clock) << "a second right slot keeps the clock";

    // Fill a slot, so the reset shows.
    Slot* slot = mixer->GetWheels().GetWheels()[0]->GetSlots()[0];
    slot->Fill();
    // Filling a slot by hand does not go through the mixer, so its colour is taken off the wanted
    // list here. The reset then has two things to restore: the empty slot and the full eleven
    // colours.
    mixer->GetWheels().RemoveWanted(slot->GetWantedColour());

    // The tutorial-end window's text, as its script would have made it.
    auto* complete = new TWindow();
    // The mixer is never given these two objects, so the names are its only way to find them. The
    // text starts as "#" to make the change of label visible.
    complete->SetName("TutorialWindowComplete");
    wm->GetTopModal()->AddChild(complete, false);
    auto* text = new TText();
    text->SetName("txtTutorialComplete");
    complete->AddChild(text, false);
    text->CreateText("#", 100, 20, 0, "__DEFAULT", 14, TVec4(1, 1, 1, 1));

    // One millisecond short of the limit: at 4499 ms the tutorial must still be there, and the
    // next single millisecond reaches 4500 and ends it.
    timer.Advance(4499);
    mixer->Update();
    ASSERT_NE(mixer->GetTutorial(), nullptr);
    timer.Advance(1);
    mixer->Update();
    EXPECT_EQ(mixer->GetTutorial(), nullptr);
    EXPECT_EQ(FakeTutorial::live, 0);
    // The spoon of the first tutorial frame, then the test's event.
    EXPECT_EQ(FakeTutorial::calls, (std::vector<std::string>{"new 1,2", "event 57", "event 57", "finish close"}));
    EXPECT_EQ(mixer->GetTutorialEndClock(), nullptr);
    EXPECT_FALSE(mixer->IsTutorialActive());
    EXPECT_STREQ(text->GetLabel().CStr(), "reminder_mixer_8") << "the label (no string table here)";
    EXPECT_NE(mixer->GetReminders(), nullptr);
    EXPECT_FALSE(slot->IsFilled());
    EXPECT_EQ(mixer->GetWheels().GetWanted().size(), 11u);

    // A fresh play: the start message restarts the clock, which runs now.
    EXPECT_FALSE(mixer->IsStarted());
    // The first of the two one-second frames only gets the play started; the second is counted,
    // which gives 30 - 1 = 29.
    Frames(*mixer, 2, 1000);
    EXPECT_TRUE(mixer->IsPlayStarted());
    EXPECT_EQ(mixer->GetSecondsLeft(), 29);
    // The same call did nothing during the tutorial. Now that reminders exist it must reach them,
    // and it shows in the counter for kMixWorked, not in one for the event reported.
    mixer->TriggerReminder(QVR::Tovereld2::ReminderEvent::kMixTurnedBlack);
    EXPECT_NE(mixer->GetReminders()->GetCounter(QVR::Tovereld2::ReminderEvent::kMixWorked), nullptr)
        << "the reminders count the report";
}

TEST_F(MixerActivityTest, StartTutorialEndClockNeedsATutorial) {
    auto mixer = Make("{}");
    mixer->StartTutorialEndClock();
    EXPECT_EQ(mixer->GetTutorialEndClock(), nullptr);
    mixer->FinishTutorial();  // no tutorial: only the game resets
    EXPECT_NE(mixer->GetReminders(), nullptr);
}

TEST_F(MixerActivityTest, ResetGameClearsTheGivenAmountsAndRefillsTheWheels) {
    auto mixer = Make("{ treatmentMultiplier = 2 }");
    Run(kTwoWheels);
    mixer->Start();
    QVR::Tovereld2::GameUserData record;
    record.highestLevel = 7;
    mixer->ApplyRewardsTo(record, 0, 5, nullptr);
    // The chocolate flag is set although no bottle was produced, so unlocking does not depend on
    // the amount given.
    EXPECT_EQ(record.treatmentUnlocked[0], 1);
    // Every slot is filled so that both wheels are complete before the reset; otherwise the check
    // that none is complete would prove nothing.
    for (MixingWheel* wheel : mixer->GetWheels().GetWheels())
        for (Slot* slot : wheel->GetSlots()) slot->Fill();
    mixer->Reset();
    EXPECT_EQ(mixer->GetChocolateGiven(), 0u);
    EXPECT_EQ(mixer->GetProduced(), 0u);
    for (MixingWheel* wheel : mixer->GetWheels().GetWheels()) EXPECT_FALSE(wheel->IsComplete());
    EXPECT_EQ(mixer->GetWheels().GetWanted().size(), 11u);
}

TEST_F(MixerActivityTest, ConveyorBeltMakesTheBandAndSetsTheBottleStates) {
    auto mixer = Make("{}");
    Run(kTwoWheels);
    // The expected positions follow from these numbers: the third jar stands at 100 + 2 x 120 =
    // 340, and the spoon at 60 + 5 = 65 across and 600 - 70 = 530 down.
    Run("mixingTool = { x = 100, y = 500, spaceBetweenX = 120 }"
        "dispenser = { x = 60, y = 600, spoonOffsetX = 5, spoonOffsetY = -70 }"
        "conveyorBelt = { x = 900, y = 150, dispenserPos = 60, fallPosition = 140, slideFinalPosY = 540,"
        " bottleAcceleration = 900, bottleUpSpeed = -300, bottleUpSpeedIncreaseRate = 100, maxBottles = 0 }");
    ClearCapturedLog();
    mixer->Start();
    EXPECT_FALSE(CapturedLog().empty()) << "maxBottles 0 is reported";
    EXPECT_EQ(mixer->GetConveyorSettings().maxBottles, 1u);
    ASSERT_NE(mixer->GetBand(), nullptr);
    EXPECT_EQ(mixer->GetBand()->GetPosition(), TVec3(900, 150, 1));
    // Bottle states are single shared instances, so Start writes the belt's numbers into them and
    // not into each bottle. dispenserPos arrives as stopY.
    EXPECT_EQ(BottleEmptyState::Instance()->stopY, 60.0f);
    EXPECT_EQ(BottleFilledState::Instance()->fallPosition, 140.0f);
    EXPECT_EQ(BottleFallingState::Instance()->acceleration, 900.0f);
    EXPECT_EQ(BottleFallingState::Instance()->upSpeed, -300.0f);
    EXPECT_EQ(BottleFallingState::Instance()->bounceIncrease, 100.0f);
    EXPECT_EQ(BottleFallingState::Instance()->slideFinalY, 540.0f);
    EXPECT_EQ(mixer->GetMixingTool()->jars[2]->GetPosition(), TVec3(340, 500, 1));
    EXPECT_EQ(mixer->GetDispenser()->GetPosition(), TVec3(60, 600, 1));
    EXPECT_EQ(mixer->GetDispenser()->GetSpoonOffset(), TVec3(5, -70, 1));

    // A completed wheel fills a bottle and scores; the reset empties the belt
    // and takes the spoon away; the reward step silences the machine.
    mixer->OnPlayStart();
    ASSERT_NE(mixer->GetDispenser()->GetCurrentIngredient(), nullptr);
    EXPECT_EQ(mixer->GetDispenser()->GetCurrentIngredient()->GetPosition(), TVec3(65, 530, 1));
    mixer->ProduceBottle();
    EXPECT_EQ(mixer->GetProduced(), 1u);
    EXPECT_EQ(mixer->GetScoreCounter().GetScore(), 1.0f);
    // The filled bottle and a following one are both on the belt, although maxBottles was raised
    // only to 1.
    EXPECT_EQ(mixer->GetBand()->GetBottles().size(), 2u);
    EXPECT_TRUE(mixer->GetBand()->IsMachineRunning());
    mixer->ResetGame();
    EXPECT_EQ(mixer->GetBand()->GetBottles().size(), 1u);
    EXPECT_EQ(mixer->GetDispenser()->GetCurrentIngredient(), nullptr);
    // Sets the machine running again after the reset, so that the check below shows ApplyRewards
    // stopping it.
    mixer->ProduceBottle();
    mixer->ApplyRewards(5, nullptr);
    EXPECT_FALSE(mixer->GetBand()->IsMachineRunning());
    // The shared states outlive this mixer; without these calls the belt numbers set above would
    // carry over into later tests.
    BottleEmptyState::Instance()->ResetShared();
    BottleFilledState::Instance()->ResetShared();
    BottleFallingState::Instance()->ResetShared();
}
