// The demo's first day with moles played headless by a prompt player: the
// day's story tells of moles before play, and its first mole at work brings
// the mole lesson with the clicks that stop her (after the day's lesson on
// its green target). Played again once passed, the day teaches nothing. The
// first day whose moles need 3 clicks teaches them even when a panel stood
// over the floor while its mole was at work.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "game/core/activities/ActivityManager.h"
#include "game/core/activities/BaseActivity.h"
#include "game/core/object/MousePosition.h"
#include "game/core/tweening/AnimatedTSprite.h"
#include "game/core/widgets/QvrText.h"
#include "game/spa/customers/Customer.h"
#include "game/spa/level/BaseLevel.h"
#include "game/spa/reminders/FirstTimeHints.h"
#include "graphics/TSprite.h"
#include "gui/TText.h"
#include "support/HeadlessGame.h"
#include "support/ScriptedPlayer.h"

using headless::ScriptedPlayer;
using QVR::Tovereld2::FirstTimeHints;

namespace {

// Enough for the whole day and the customers still inside at closing time.
constexpr int kMaxFrames = 20000;

// Stands over the floor where a station's panel does, until taken away.
class StandInPanel : public QVR::Core::BaseActivity {
public:
    bool CheckEnd() override { return false; }
    QVR::Core::LeaveLoss GetLeaveLoss() const override { return QVR::Core::LeaveLoss::kDay; }
};

class FirstMoleDayPlayTest : public headless::HeadlessGame {
protected:
    ~FirstMoleDayPlayTest() override { QVR::Core::MousePosition::Instance().Set(savedX, savedY); }

    // The titles of the story pages shown over the game, as they show.
    void NoteStoryTitle() {
        TModalWindow* top = wm->GetTopModal();
        auto* title = dynamic_cast<QVR::Core::QvrText*>(top ? top->FindChild("TextTitle", -1) : nullptr);
        if (title && !GameOnTop()) titles.insert(title->GetFullText().CStr());
    }
    // True once a mole is at work. A prompt player moves customers on before
    // a mole's wait is over, and moles never act near the pointer, which it
    // leaves by the customers it moves: the tests take the wait away, and
    // between the player's moves the pointer rests far off the floor.
    bool MoleAtWork() {
        QVR::Core::MousePosition::Instance().Set(5000, 5000);
        if (!Level()) return false;
        for (QVR::Tovereld2::Customer* c : Level()->GetRegistry().GetCustomers())
            if (c->IsActingMole()) return true;
        return false;
    }
    // Day 2 from its launch until its first mole has set to work and a
    // lesson has come (it waits for a station's panel the player is at), or
    // a few seconds more; the titles of the pages shown before play noted.
    void PlayToTheFirstMole() {
        titles.clear();
        ASSERT_TRUE(StartSublevel("demo_spa", 1)) << log.Text();
        player = std::make_unique<ScriptedPlayer>(*this, ScriptedPlayer::Style::kPrompt);
        ASSERT_TRUE(player->PlayUntil(
            [&] {
                NoteStoryTitle();
                return Level() && Level()->IsPlayStarted();
            },
            1200));
        ASSERT_EQ(Level()->GetMoleRequiredClicks(), 2);
        Level()->SetMoleWaitTime(0);
        ASSERT_TRUE(player->PlayUntil([&] { return MoleAtWork(); }, kMaxFrames))
            << "no mole acted all day; frames " << frames << (Level() ? "" : ", the day is over");
        // The day's goals, its first lesson, give way to the mole's (none
        // on a day passed before).
        const FirstTimeHints& hints = Level()->GetFirstTimeHints();
        player->PlayUntil([&] { return hints.IsOpen(FirstTimeHints::kMoles); }, 300);
    }
    std::string LessonText() {
        TWindow* lesson = FirstTimeHints::FindWindow();
        TWindow* text = lesson ? lesson->FindChild("txtReminder") : nullptr;
        return text ? static_cast<TText*>(text)->GetLabel().CStr() : "";
    }

    // The acting mole still on the floor, or null.
    QVR::Tovereld2::Customer* ActingMole() {
        if (!Level()) return nullptr;
        for (QVR::Tovereld2::Customer* c : Level()->GetRegistry().GetCustomers())
            if (c->IsActingMole()) return c;
        return nullptr;
    }

    std::unique_ptr<ScriptedPlayer> player;
    std::set<std::string> titles;
    int savedX = QVR::Core::MousePosition::Instance().GetX();
    int savedY = QVR::Core::MousePosition::Instance().GetY();
};

TEST_F(FirstMoleDayPlayTest, TheDayTellsOfMolesAndItsFirstMoleAtWorkBringsTheLesson) {
    // The story window shows its texts from the game's string table.
    const std::string story = strings.GetString("story_moles_title").CStr();
    const std::string lesson = strings.GetString("lesson_moles", "2").CStr();
    ASSERT_NE(lesson.find("2 times"), std::string::npos) << lesson;

    ASSERT_NO_FATAL_FAILURE(PlayToTheFirstMole());
    EXPECT_EQ(titles.count(story), 1u) << "the moles' story came before play; pages: "
                                        << ::testing::PrintToString(titles);
    EXPECT_EQ(LessonText(), lesson);
    EXPECT_TRUE(Level()->GetFirstTimeHints().IsShown(FirstTimeHints::kMoles));

    // The same day again, passed before: no story, no lesson.
    game->GetUserData().SetSublevelState(0, 1, 5);
    ASSERT_NO_FATAL_FAILURE(PlayToTheFirstMole());
    EXPECT_EQ(titles.count(story), 0u);
    EXPECT_EQ(FirstTimeHints::FindWindow(), nullptr);
    EXPECT_FALSE(Level()->GetFirstTimeHints().IsShown(FirstTimeHints::kMoles));
}

// The lesson points at the mole it speaks of, and goes as soon as the player
// has stopped her, not when its time is up.
TEST_F(FirstMoleDayPlayTest, TheMoleLessonPointsAtTheMoleAndGoesOnceSheIsStopped) {
    ASSERT_NO_FATAL_FAILURE(PlayToTheFirstMole());
    ASSERT_NE(FirstTimeHints::FindWindow(), nullptr);
    QVR::Tovereld2::Customer* mole = ActingMole();
    ASSERT_NE(mole, nullptr);
    const auto& arrows = Level()->GetFirstTimeHints().GetArrows().GetArrows();
    ASSERT_EQ(arrows.size(), 1u);
    EXPECT_FLOAT_EQ(arrows[0]->GetSprite()->params.GetPosition().x, mole->GetPosition().x);

    // The prompt player clicks her until she stops (she never finishes
    // headless: the harness plays no body animations).
    const FirstTimeHints& hints = Level()->GetFirstTimeHints();
    const int caught = Level()->GetMolesCaught();
    int sinceStopped = -1;
    ASSERT_TRUE(player->PlayUntil(
        [&] {
            if (sinceStopped >= 0) ++sinceStopped;
            else if (Level()->GetMolesCaught() > caught) sinceStopped = 0;
            return sinceStopped >= 0 && !hints.IsOpen(FirstTimeHints::kMoles);
        },
        300))
        << "the mole was " << (sinceStopped < 0 ? "not stopped" : "stopped, the lesson stayed");
    EXPECT_LE(sinceStopped, 1) << "frames the lesson stayed after the catch";
    EXPECT_TRUE(hints.IsShown(FirstTimeHints::kMoles)) << "the day's";
    // The day's goals, which gave way to her, come back with their own
    // arrows (or the catch's lesson on the evidence icons first).
    player->PlayUntil([&] { return FirstTimeHints::FindWindow() != nullptr; }, 3);
    EXPECT_FALSE(hints.IsOpen(FirstTimeHints::kMoles));
    if (hints.IsOpen(FirstTimeHints::kGreen)) {
        EXPECT_EQ(hints.GetArrows().GetArrows().size(), 3u);
    }
}

// The lesson on screen gives way to a panel that comes up over the floor,
// and the player stops the mole it points at meanwhile: the lesson was not
// read, so it comes back whole once the panel is gone, but it no longer
// points where that mole was.
TEST_F(FirstMoleDayPlayTest, AMoleLessonThatGaveWayToAPanelComesBackWithoutTheMoleStoppedMeanwhile) {
    ASSERT_NO_FATAL_FAILURE(PlayToTheFirstMole());
    ASSERT_NE(FirstTimeHints::FindWindow(), nullptr);
    const FirstTimeHints& hints = Level()->GetFirstTimeHints();
    ASSERT_TRUE(hints.IsOpen(FirstTimeHints::kMoles));
    QVR::Tovereld2::Customer* mole = ActingMole();
    ASSERT_NE(mole, nullptr);
    ASSERT_EQ(hints.GetArrows().GetArrows().size(), 1u);

    Level()->SetStationMinigame(new StandInPanel);
    ASSERT_TRUE(player->PlayUntil([] { return FirstTimeHints::FindWindow() == nullptr; }, 3));
    EXPECT_TRUE(hints.IsDue(FirstTimeHints::kMoles)) << "it gave way, to come back";
    const int caught = Level()->GetMolesCaught();
    ASSERT_TRUE(player->PlayUntil([&] { return Level()->GetMolesCaught() > caught; }, 300)) << "not stopped";
    EXPECT_EQ(FirstTimeHints::FindWindow(), nullptr) << "not over the panel";

    game->GetActivityManager().EndOverlayActivity();
    Level()->SetStationMinigame(static_cast<QVR::Core::BaseActivity*>(nullptr));
    ASSERT_TRUE(player->PlayUntil([] { return FirstTimeHints::FindWindow() != nullptr; }, 3));
    EXPECT_EQ(LessonText(), strings.GetString("lesson_moles", "2").CStr());
    QVR::Tovereld2::Customer* next = ActingMole();
    const auto& arrows = hints.GetArrows().GetArrows();
    ASSERT_EQ(arrows.size(), next ? 1u : 0u) << "it points at a mole only while one is at work";
    if (next) {
        EXPECT_FLOAT_EQ(arrows[0]->GetSprite()->params.GetPosition().x, next->GetPosition().x);
    }
}

// A panel stands over the floor as the first mole who needs 3 clicks sets
// to work: her lesson waits. The player stops her meanwhile (or she is done,
// or gone); the lesson is not lost with her: once the panel is gone it
// shows, before the player meets the next mole.
TEST_F(FirstMoleDayPlayTest, AMoleLessonThatWaitedForAPanelShowsThoughItsMoleIsGone) {
    // A green day passed before: the moles' is the day's only lesson.
    game->GetUserData().SetSublevelState(0, 1, 7);
    ASSERT_TRUE(StartSublevel("demo_spa", 3)) << log.Text();
    player = std::make_unique<ScriptedPlayer>(*this, ScriptedPlayer::Style::kPrompt);
    ASSERT_TRUE(player->PlayUntil([&] { return Level() && Level()->IsPlayStarted(); }, 1200));
    ASSERT_EQ(Level()->GetMoleRequiredClicks(), 3);
    int frame = 0;
    ASSERT_TRUE(
        player->PlayUntil([&] { return ++frame > 2 && GameOnTop() && !FirstTimeHints::FindWindow(); }, 1200));
    // On the game's clock, as a station's panel is.
    Level()->SetStationMinigame(new StandInPanel);
    Level()->SetMoleWaitTime(0);
    ASSERT_TRUE(player->PlayUntil([&] { return MoleAtWork(); }, kMaxFrames)) << "no mole acted all day";
    const FirstTimeHints& hints = Level()->GetFirstTimeHints();
    EXPECT_EQ(FirstTimeHints::FindWindow(), nullptr) << "not over the panel";
    EXPECT_TRUE(hints.IsDue(FirstTimeHints::kMoles));

    // The prompt player clicks her until she gives up.
    ASSERT_TRUE(player->PlayUntil([&] { return !ActingMole(); }, 300));
    EXPECT_EQ(FirstTimeHints::FindWindow(), nullptr);
    EXPECT_TRUE(hints.IsDue(FirstTimeHints::kMoles)) << "the lesson went with the mole";

    game->GetActivityManager().EndOverlayActivity();
    Level()->SetStationMinigame(static_cast<QVR::Core::BaseActivity*>(nullptr));
    ASSERT_TRUE(player->PlayUntil([] { return FirstTimeHints::FindWindow() != nullptr; }, 3));
    EXPECT_EQ(LessonText(), strings.GetString("lesson_moles", "3").CStr());
    EXPECT_TRUE(hints.IsShown(FirstTimeHints::kMoles));
    // It points at a mole only while one is at work.
    EXPECT_EQ(hints.GetArrows().IsEmpty(), ActingMole() == nullptr);
}

}  // namespace
