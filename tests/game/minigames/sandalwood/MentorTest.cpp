// The mentor: rows of commands, judging catches, consuming a complete row
// and paying the combo.

#include "game/minigames/sandalwood/Mentor.h"

#include "game/core/activities/ScoreCounter.h"
#include "game/core/tweening/AnimatedTSprite.h"
#include "game/core/tweening/Animator.h"
#include "graphics/TSprite.h"
#include "tests/game/minigames/sandalwood/SandalwoodTestSupport.h"

using namespace sandalwoodtest;

namespace {

// Drives a mentor through the life of a row: drawn, entering, ticked off catch by catch, consumed
// and replaced. Each test builds a garden, gets its mentor from a helper, hands it products
// through Catch and reads the result back from both objects. The mentor holds the row, the ticked
// commands as pointers into that row, and the count of wrong catches in a row, while the garden
// holds mistakes, completed rows and score. Catches count only between the end of the entrance and
// the completion of the row, and Update is what carries a row through those two phases.
bool IconShown(const Mentor& mentor, size_t i) { return mentor.GetRow()[i]->icon->IsVisible(); }

}  // namespace

TEST_F(SandalwoodTest, CommandSizeGivesRowsOfMinUpToMaxMinusOne) {
    TestGarden game;
    // The max comes before the min, here and in SetCommandSize. Max 3 and min 2 leave 2 as the
    // only size, because the max itself is never drawn.
    Mentor* mentor = MakeMentor(game, 3, 2);
    for (int i = 0; i < 50; ++i) {
        mentor->NewCommandSet();
        EXPECT_EQ(mentor->GetRow().size(), 2u);
        EXPECT_EQ(mentor->GetRowCount(), 2u);
        EXPECT_EQ(mentor->GetCurrentIndex(), 0u);
    }
    mentor->SetCommandSize(5, 2);
    // Six places, so that a row of 5, the excluded max, would be recorded and reported instead of
    // being written past the end.
    bool seen[6] = {};
    // 200 rows are plenty for the three possible sizes 2, 3 and 4 to turn up.
    for (int i = 0; i < 200; ++i) {
        mentor->NewCommandSet();
        seen[mentor->GetRow().size()] = true;
    }
    EXPECT_TRUE(seen[2] && seen[3] && seen[4]);
    EXPECT_FALSE(seen[5]);
    EXPECT_TRUE(LogText().empty());

    // Min 0 would give empty rows that complete every frame; a max below
    // the min would draw billions of commands.
    mentor->SetCommandSize(0, 0);
    EXPECT_EQ(mentor->GetCommandSizeMin(), 1);
    EXPECT_EQ(mentor->GetCommandSizeMax(), 1);
    mentor->NewCommandSet();
    // Max equal to min still gives a row of the min, although the max is otherwise left out.
    EXPECT_EQ(mentor->GetRow().size(), 1u);
    EXPECT_NE(LogText().find("below 1"), std::string::npos);
    // Cleared so that the message looked for below can only come from the next call.
    ClearCapturedLog();
    // Here the max of 2 gives way to the min of 4, not the other way round.
    mentor->SetCommandSize(2, 4);
    EXPECT_EQ(mentor->GetCommandSizeMin(), 4);
    EXPECT_EQ(mentor->GetCommandSizeMax(), 4);
    mentor->NewCommandSet();
    EXPECT_EQ(mentor->GetRow().size(), 4u);
    EXPECT_NE(LogText().find("taken as the min"), std::string::npos);
}

TEST_F(SandalwoodTest, AddCommandDrawsKindsAtAQuarterAHalfAndAQuarter) {
    TestGarden game(3);
    Mentor* mentor = MakeMentor(game, 1, 1);
    int kinds[3] = {}, variants[2] = {};
    const int n = 4000;
    for (int i = 0; i < n; ++i) {
        // A copy taken before each call foretells its two draws, the kind first and the variant
        // second. Swapping that order in AddCommand would break the checks below.
        MersenneTwister copy = game.random;
        mentor->AddCommand();
        const MentorCommand& command = *mentor->GetRow().back();
        const float r1 = TestGarden::Uniform(copy), r2 = TestGarden::Uniform(copy);
        // The bounds belong to the upper kind: a draw of exactly 0.25 gives kind 1, and exactly
        // 0.75 gives kind 2.
        EXPECT_EQ(command.kind, r1 < 0.25f ? 0 : r1 < 0.75f ? 1 : 2) << r1;
        EXPECT_EQ(command.variant, r2 < 0.5f ? 0 : 1) << r2;
        ++kinds[command.kind];
        ++variants[command.variant];
    }
    // The margin of 200 is more than six standard deviations for 4000 draws, so a miss means wrong
    // thresholds, not bad luck.
    EXPECT_NEAR(kinds[0], n / 4, n / 20);
    EXPECT_NEAR(kinds[1], n / 2, n / 20);
    EXPECT_NEAR(kinds[2], n / 4, n / 20);
    EXPECT_NEAR(variants[0], n / 2, n / 20);
    // The icons sit side by side from the command position.
    mentor->SetCommandPosition(10, 20);
    // SetCommands replaces the whole row, so the 4000 commands drawn above are gone and the
    // positions start again from the left.
    mentor->SetCommands({{0, 0}, {1, 0}, {2, 1}});
    for (size_t i = 0; i < 3; ++i) {
        // With the command position at 10 the icons stand at x = 10, 42 and 74. Each command has
        // two pictures: the dark one on the layer behind, and the icon over it, which stays hidden
        // until the command is ticked.
        EXPECT_EQ(mentor->GetRow()[i]->icon->params.GetPosition(), TVec2(10 + 32.0f * i, 20));
        EXPECT_EQ(mentor->GetRow()[i]->icon->GetLayer(), -1);
        EXPECT_FALSE(IconShown(*mentor, i));
        EXPECT_EQ(mentor->GetRow()[i]->darkIcon->GetSprite()->GetLayer(), -2);
    }
}

TEST_F(SandalwoodTest, WrongRightWrongIsNoMistakeTwoWrongsUntickTheLast) {
    TestGarden game;
    Mentor* mentor = MentorWithRow(game, {{0, 0}, {1, 1}, {2, 0}});
    // Kind 0 is in the row but only with variant 0, so this product never matches: both numbers
    // must agree. The same product serves for every wrong catch in the test.
    QVR::Core::Entity* wrong = MakeProduct(game, 0, 1);

    // A wrong catch with nothing done only counts.
    Catch(*mentor, wrong);
    EXPECT_EQ(mentor->GetWrongInARow(), 1u);
    EXPECT_FALSE(mentor->GetReactionSprite(Mentor::kWrongCatch)->IsVisible());
    Catch(*mentor, MakeProduct(game, 0, 0));
    EXPECT_EQ(mentor->GetWrongInARow(), 0u) << "a right catch resets the count";
    EXPECT_EQ(mentor->GetDone().size(), 1u);
    EXPECT_TRUE(mentor->GetReactionSprite(Mentor::kRightCatch)->IsVisible());
    Catch(*mentor, wrong);
    // The first wrong catch was wiped out by the right one between, so this one counts as the
    // first again. Only two without a right catch between them make a mistake.
    EXPECT_EQ(game.GetMistakes(), 0);
    EXPECT_EQ(mentor->GetDone().size(), 1u) << "one wrong catch keeps the tick";
    EXPECT_TRUE(mentor->GetReactionSprite(Mentor::kWrongCatch)->IsVisible());
    EXPECT_FALSE(mentor->GetReactionSprite(Mentor::kRightCatch)->IsVisible());

    Catch(*mentor, MakeProduct(game, 1, 1));
    EXPECT_EQ(mentor->GetDone().size(), 2u);
    Catch(*mentor, wrong);
    Catch(*mentor, wrong);
    EXPECT_EQ(game.GetMistakes(), 1);
    // The count starts again after a mistake, so a third wrong catch is the first of a new pair.
    EXPECT_EQ(mentor->GetWrongInARow(), 0u);
    ASSERT_EQ(mentor->GetDone().size(), 1u) << "the last tick is undone";
    // The ticks come off from the back: the leaf ticked last goes, and the fruit ticked before it
    // stays.
    EXPECT_EQ(mentor->GetDone()[0], mentor->GetRow()[0].get());
    EXPECT_FALSE(IconShown(*mentor, 1));
    EXPECT_TRUE(mentor->GetReactionSprite(Mentor::kLoseCatch)->IsVisible());

    // Two more wrongs with one tick left, then two with nothing left.
    Catch(*mentor, wrong);
    Catch(*mentor, wrong);
    Catch(*mentor, wrong);
    Catch(*mentor, wrong);
    // Four wrongs are two more pairs, so 1 + 2 = 3. The first pair takes the last tick. The second
    // finds none to take but is a mistake all the same.
    EXPECT_EQ(game.GetMistakes(), 3);
    EXPECT_TRUE(mentor->GetDone().empty());
    EXPECT_EQ(game.GetCorrectCatches(), 0);
}

TEST_F(SandalwoodTest, EqualCommandsTickLeftToRight) {
    TestGarden game;
    // The first and last commands are equal, with a different one between them to show that the
    // row need not be filled in order.
    Mentor* mentor = MentorWithRow(game, {{1, 0}, {2, 1}, {1, 0}});
    // A fruit of the leaf's variant matches nothing.
    EXPECT_FALSE(mentor->FindCommand(MakeProduct(game, 0, 0)));
    Catch(*mentor, MakeProduct(game, 1, 0));
    EXPECT_EQ(mentor->GetCurrentIndex(), 0u);
    Catch(*mentor, MakeProduct(game, 1, 0));
    // The first leaf is already ticked and is passed over, so the search goes on to index 2.
    EXPECT_EQ(mentor->GetCurrentIndex(), 2u);
    EXPECT_EQ(mentor->GetDone(), (std::vector<MentorCommand*>{mentor->GetRow()[0].get(), mentor->GetRow()[2].get()}));
    // The earlier tick's icon shows once the next catch is made.
    EXPECT_TRUE(IconShown(*mentor, 0));
    // The newest tick's icon is still hidden at this point, so visibility cannot be used to tell
    // whether a command is done; GetDone can.
    EXPECT_FALSE(IconShown(*mentor, 2));
    // A third leaf of that variant finds nothing left: a wrong catch.
    Catch(*mentor, MakeProduct(game, 1, 0));
    EXPECT_EQ(mentor->GetWrongInARow(), 1u);
}

TEST_F(SandalwoodTest, ARowOfOneCompletesConsumesAndPays) {
    TestGarden game;
    game.SetRewardPerCombo(5);
    game.GetScoreCounter().SetScore(48);
    new GardenerVeza(&game);
    Mentor* mentor = MentorWithRow(game, {{2, 1}});
    Catch(*mentor, MakeProduct(game, 2, 1));
    // The row is complete at the catch itself, but it is paid for and replaced only by the updates
    // below.
    EXPECT_TRUE(mentor->IsRowComplete());
    // Catches while the row is consumed count for nothing.
    Catch(*mentor, MakeProduct(game, 0, 0));
    // Outside this phase two wrong catches in a row would be a mistake.
    Catch(*mentor, MakeProduct(game, 0, 0));
    EXPECT_EQ(game.GetMistakes(), 0);
    EXPECT_EQ(mentor->GetWrongInARow(), 0u);

    int updates = 0;
    // The counter goes up when the row has been consumed. The limit of 100 turns a row that never
    // finishes into a failure instead of an endless loop.
    while (game.GetCorrectCatches() == 0 && updates < 100) {
        mentor->Update();
        ++updates;
    }
    EXPECT_EQ(game.GetCorrectCatches(), 1);
    EXPECT_EQ(game.GetScoreCounter().GetScore(), 50.0f) << "48 + 5 stops at 50";
    EXPECT_FALSE(mentor->IsRowComplete());
    EXPECT_TRUE(mentor->GetDone().empty());
    EXPECT_EQ(mentor->GetRow().size(), 1u) << "a new row";
    EXPECT_EQ(game.GetSpawnQueue().size(), 12u) << "the queue follows the new row";
    EXPECT_TRUE(mentor->IsEntering());
    // The mentor's sprite holds the new row and the three reactions.
    EXPECT_EQ(mentor->GetSprite()->GetChildren().size(), 5u);
}

TEST_F(SandalwoodTest, TheRowEntersStaggeredAndIgnoresCatchesMeanwhile) {
    // The file has to be there before the mentor builds its row, or the commands would have no
    // entrance to play.
    PutDemoFile(Sandalwood::kAnimationsFile);
    TestGarden game;
    Mentor* mentor = MakeMentor(game, 1, 1);
    mentor->SetCommands({{0, 0}, {0, 1}, {1, 0}});
    EXPECT_TRUE(mentor->IsEntering());
    ASSERT_NE(mentor->GetRow()[0]->enter, nullptr);
    EXPECT_TRUE(mentor->GetRow()[0]->enter->IsPlaying());
    EXPECT_FALSE(mentor->GetRow()[1]->enter->IsPlaying());

    // One product that matches and one that does not, so neither a tick nor a wrong count may come
    // from the entrance.
    Catch(*mentor, MakeProduct(game, 0, 0));
    Catch(*mentor, MakeProduct(game, 2, 0));
    EXPECT_TRUE(mentor->GetDone().empty());
    EXPECT_EQ(mentor->GetWrongInARow(), 0u);

    int second = -1, third = -1, updates = 0;
    while (mentor->IsEntering() && updates < 200) {
        mentor->Update();
        ++updates;
        // Only the first update in which each animation is seen playing is kept.
        if (second < 0 && mentor->GetRow()[1]->enter->IsPlaying()) second = updates;
        if (third < 0 && mentor->GetRow()[2]->enter->IsPlaying()) third = updates;
    }
    // Each icon starts when the one before reaches keyframe 15 (and takes
    // its own first step in that update).
    EXPECT_EQ(second, 15);
    // The second icon takes its first step in update 15, so it reaches keyframe 15 fourteen
    // updates later: 15 + 14 = 29.
    EXPECT_EQ(third, 29);
    EXPECT_FALSE(mentor->IsEntering());
    for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(mentor->GetRow()[i]->darkIcon->IsVisible()) << i;
    Catch(*mentor, MakeProduct(game, 0, 1));
    EXPECT_EQ(mentor->GetDone().size(), 1u);
}

TEST_F(SandalwoodTest, ResetDrawsAFreshRowWithNothingDone) {
    TestGarden game;
    Mentor* mentor = MentorWithRow(game, {{0, 0}, {1, 0}});
    // The new size leaves the present row alone and applies to the next one drawn, which is why
    // Reset gives 3 commands and not 2.
    mentor->SetCommandSize(4, 3);
    Catch(*mentor, MakeProduct(game, 0, 0));
    // One right and one wrong catch leave a tick and a count behind, so Reset has something to
    // clear.
    Catch(*mentor, MakeProduct(game, 2, 0));
    mentor->Reset();
    EXPECT_TRUE(mentor->GetDone().empty());
    EXPECT_EQ(mentor->GetWrongInARow(), 0u);
    EXPECT_FALSE(mentor->IsRowComplete());
    EXPECT_EQ(mentor->GetConsumeStep(), 0u);
    EXPECT_EQ(mentor->GetRow().size(), 3u);
    // Three reactions and two pictures for each of the three commands, so the old row's pictures
    // are gone.
    EXPECT_EQ(mentor->GetSprite()->GetChildren().size(), 3u + 6u);
    for (int r = 0; r < 3; ++r)
        EXPECT_FALSE(mentor->GetReactionSprite(static_cast<Mentor::Reaction>(r))->IsVisible());
}
