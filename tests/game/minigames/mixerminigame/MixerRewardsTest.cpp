// What a finished mixer game writes into the progress record: the best in
// its slot, treatments by level, the cap of 50 on what it adds and the
// new-treatment flags.

#include <gtest/gtest.h>

#include "game/core/profiles/GameUserData.h"
#include "game/minigames/mixerminigame/MixerRewards.h"

using QVR::MixerMinigame::MixerRewards;
using QVR::Tovereld2::GameUserData;

namespace {

enum { kChocolate = 0, kButter = 1, kAloe = 2 };

}  // namespace

TEST(MixerRewardsTest, TreatmentsByLevelWithTheirFlags) {
    const struct {
        int level;
        bool aloe, butter;
    } cases[] = {{0, false, false}, {3, false, false}, {4, true, false}, {6, true, false}, {7, true, true}, {9, true, true}};
    for (const auto& c : cases) {
        GameUserData record;
        record.highestLevel = c.level;
        MixerRewards rewards;
        float best = 0;
        // 1.5 x 3 bottles: trunc(4.5) = 4 of each allowed treatment.
        rewards.Apply(record, 0, 5, 10.0f, 3, 1.5f, &best);
        EXPECT_EQ(record.treatmentStock[kChocolate], 4u) << c.level;
        EXPECT_EQ(record.treatmentStock[kAloe], c.aloe ? 4u : 0u) << c.level;
        EXPECT_EQ(record.treatmentStock[kButter], c.butter ? 4u : 0u) << c.level;
        EXPECT_EQ(record.treatmentUnlocked[kChocolate], 1) << c.level;
        EXPECT_EQ(record.treatmentUnlocked[kAloe], c.aloe ? 1 : 0) << c.level;
        EXPECT_EQ(record.treatmentUnlocked[kButter], c.butter ? 1 : 0) << c.level;
        EXPECT_EQ(rewards.chocolateGiven, 4u);
        EXPECT_EQ(rewards.aloeGiven, c.aloe ? 4u : 0u);
        EXPECT_EQ(rewards.butterGiven, c.butter ? 4u : 0u);
    }
}

TEST(MixerRewardsTest, TheMixerFillsUpToFiftyAndNeverLowersAStock) {
    GameUserData record;
    record.highestLevel = 7;
    record.treatmentStock[kChocolate] = 48;
    record.treatmentStock[kAloe] = 80;  // filled by the factory, whose cap is 99
    record.treatmentStock[kButter] = 10;
    MixerRewards rewards;
    rewards.Apply(record, 0, 5, 5.0f, 5, 1.0f, nullptr);
    EXPECT_EQ(record.treatmentStock[kChocolate], 50u);
    EXPECT_EQ(rewards.chocolateGiven, 5u) << "the amount shown is what was given";
    EXPECT_EQ(record.treatmentStock[kAloe], 80u) << "what the player earned elsewhere stays";
    EXPECT_EQ(record.treatmentStock[kButter], 15u);

    // A game that adds nothing leaves every stock as it was, above 50 too.
    GameUserData low;
    low.highestLevel = 3;
    low.treatmentStock[kChocolate] = 80;
    low.treatmentStock[kAloe] = 80;
    MixerRewards none;
    none.Apply(low, 0, 5, 0.0f, 0, 1.0f, nullptr);
    EXPECT_EQ(low.treatmentStock[kChocolate], 80u);
    EXPECT_EQ(low.treatmentStock[kAloe], 80u);
    EXPECT_EQ(none.chocolateGiven, 0u);

    // Exactly at the cap, and a stock a hand-edited save put near the top of
    // its range: nothing is added and nothing wraps.
    GameUserData full;
    full.treatmentStock[kChocolate] = 50;
    MixerRewards().Apply(full, 0, 5, 9.0f, 9, 1.0f, nullptr);
    EXPECT_EQ(full.treatmentStock[kChocolate], 50u);
    full.treatmentStock[kChocolate] = 0xFFFFFFF0u;
    MixerRewards().Apply(full, 0, 5, 9.0f, 9, 1.0f, nullptr);
    EXPECT_EQ(full.treatmentStock[kChocolate], 0xFFFFFFF0u);
}

TEST(MixerRewardsTest, BestIsRaisedOnlyByAHigherSuccessAndAnswersTheOldOne) {
    const struct {
        float stored, score;
        int result;
        float kept;
    } cases[] = {
        {-1.0f, 12.0f, 5, 12.0f}, {20.0f, 12.0f, 5, 20.0f}, {10.0f, 12.0f, 6, 12.0f}, {10.0f, 12.0f, 1, 10.0f},
    };
    for (const auto& c : cases) {
        GameUserData record;
        record.minigameBestScore[1] = c.stored;
        float best = 99;
        MixerRewards().Apply(record, 1, c.result, c.score, 2, 1.0f, &best);
        EXPECT_EQ(best, c.stored);
        EXPECT_EQ(record.minigameBestScore[1], c.kept);
        EXPECT_EQ(record.treatmentStock[kChocolate], 2u) << "the reward comes without a new best too";
    }
    // No slot past the third: nothing stored, best -1, the stocks still paid.
    GameUserData record;
    float best = 0;
    MixerRewards().Apply(record, 1000, 5, 12.0f, 2, 1.0f, &best);
    EXPECT_EQ(best, -1.0f);
    for (float stored : record.minigameBestScore) EXPECT_EQ(stored, -1.0f);
    EXPECT_EQ(record.treatmentStock[kChocolate], 2u);
}

TEST(MixerRewardsTest, BottleScoreByLevel) {
    EXPECT_EQ(MixerRewards::BottleScore(1.0f, 3), 1.0f);
    EXPECT_EQ(MixerRewards::BottleScore(1.0f, 5), 2.0f);
    EXPECT_EQ(MixerRewards::BottleScore(1.5f, 4), 3.0f);
    EXPECT_EQ(MixerRewards::BottleScore(1.0f, 7), 3.0f);
}
