/*
 * These tests check how RecordResult writes a finished sublevel into the player's record. It takes
 * the record, a description of the result and a recorder, changes the record in place, and has the
 * recorder store the data and submit the total earnings. What it returns tells the earlier best
 * score and whether the money was kept. Levels and sublevels count from 0.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/core/profiles/GameUserData.h"
#include "game/spa/level/LevelResults.h"

using namespace QVR::Tovereld2;

namespace {

struct Recorder : ResultRecorder {
    int stores = 0;
    std::vector<float> submitted;
    void StoreUserData() override { ++stores; }
    void SubmitHighScore(float total) override { submitted.push_back(total); }
};

class LevelResultsTest : public ::testing::Test {
protected:
    // Fields not set here keep their defaults. The outcome decides the result despite the helper's
    // name: 3 makes a failure.
    ResultInput Pass(int level, int sublevel, float score, int outcome = 5) {
        ResultInput in;
        in.known = true;
        in.level = level;
        in.sublevel = sublevel;
        in.score = score;
        in.outcome = outcome;
        return in;
    }
    GameUserData record;
    Recorder recorder;
};

TEST_F(LevelResultsTest, AFirstPassAddsTheWholeScoreAndOpensTheNextSublevel) {
    ResultInput in = Pass(0, 0, 80);
    in.requiredEvidences = 2;
    const RecordedResult recorded = RecordResult(record, in, recorder);
    // -1 stands for no earlier score.
    EXPECT_FLOAT_EQ(recorded.previousBest, -1.0f);
    EXPECT_TRUE(recorded.moneyKept);
    EXPECT_FLOAT_EQ(record.totalEarnings, 80);
    EXPECT_FLOAT_EQ(record.cash, 80);
    EXPECT_FLOAT_EQ(record.bestScore[0][0], 80);
    EXPECT_EQ(record.GetSublevelState(0, 0), 5);
    EXPECT_EQ(record.GetSublevelState(0, 1), 1);
    EXPECT_EQ(record.highestSublevel, 1);
    EXPECT_EQ(record.evidenceCount, 2);
    // At least one store is required; the exact number is left open.
    EXPECT_GE(recorder.stores, 1);
    EXPECT_EQ(recorder.submitted, std::vector<float>{80});
}

TEST_F(LevelResultsTest, ALowerReplayAddsNothingButStillOpensTheNextSublevel) {
    RecordResult(record, Pass(0, 0, 80, 6), recorder);
    // Closed again by hand, so that only the second call can be what reopens it.
    record.SetSublevelState(0, 1, 0);
    const RecordedResult recorded = RecordResult(record, Pass(0, 0, 50, 8), recorder);
    EXPECT_FLOAT_EQ(recorded.previousBest, 80.0f);
    EXPECT_FALSE(recorded.moneyKept);
    EXPECT_FLOAT_EQ(record.totalEarnings, 80);
    EXPECT_FLOAT_EQ(record.cash, 80);
    // The replay's 8 does not replace the 6 that came with the better score: 50 is below 80.
    EXPECT_EQ(record.GetSublevelState(0, 0), 6);
    EXPECT_EQ(record.GetSublevelState(0, 1), 1);
}

TEST_F(LevelResultsTest, TheLastSublevelOpensTheNextLevelAndEndsTheEvidence) {
    record.evidenceCount = 2;
    record.stolenMoney = 12;
    record.stolenTreatments[1] = 3;
    // Sublevel 4 is the last of a level, so the pass opens the level named in the input instead of
    // a sublevel 5.
    ResultInput in = Pass(2, 4, 100);
    in.hasNextLevel = true;
    in.nextLevel = 3;
    RecordResult(record, in, recorder);
    EXPECT_EQ(record.GetSublevelState(3, 0), 1);
    EXPECT_EQ(record.highestLevel, 3);
    EXPECT_EQ(record.pendingLevelStory, 3);
    EXPECT_EQ(record.evidenceCount, 0);
    EXPECT_FLOAT_EQ(record.stolenMoney, 0);
    EXPECT_EQ(record.stolenTreatments[1], 0);
}

TEST_F(LevelResultsTest, TheGamesLastSublevelOpensNothingAndStillEndsTheEvidence) {
    record.evidenceCount = 2;
    const GameUserData before = record;
    // The input names no next level, so none of the ten first sublevels may change.
    RecordResult(record, Pass(9, 4, 100), recorder);
    for (int l = 0; l < 10; ++l) EXPECT_EQ(record.GetSublevelState(l, 0), before.GetSublevelState(l, 0)) << l;
    EXPECT_EQ(record.pendingLevelStory, 0);
    EXPECT_EQ(record.evidenceCount, 0);
    EXPECT_EQ(record.GetSublevelState(9, 4), 5);
}

// A failed day's 30 is not added: the total stays 40, yet it is still stored and submitted once.
TEST_F(LevelResultsTest, AFailureStoresAndSubmitsTheUnchangedEarnings) {
    record.totalEarnings = 40;
    EXPECT_FALSE(RecordResult(record, Pass(1, 2, 30, 3), recorder).moneyKept);
    EXPECT_FLOAT_EQ(record.totalEarnings, 40);
    EXPECT_EQ(record.GetSublevelState(1, 3), 0);
    EXPECT_EQ(recorder.stores, 1);
    EXPECT_EQ(recorder.submitted, std::vector<float>{40});
}

TEST_F(LevelResultsTest, AnUnknownActivityOrOneOutsideTheRecordWritesNothing) {
    const GameUserData before = record;
    ResultInput unknown = Pass(0, 0, 80);
    unknown.known = false;
    // Level 10 and sublevel 5 are each one past the last index, 9 and 4.
    for (const ResultInput& in : {unknown, Pass(10, 0, 80), Pass(0, 5, 80)}) {
        const RecordedResult recorded = RecordResult(record, in, recorder);
        EXPECT_FLOAT_EQ(recorded.previousBest, -1.0f);
        EXPECT_FALSE(recorded.moneyKept) << "the cash took nothing";
    }
    // Comparing all the bytes catches a write to any field, not just those the other tests name.
    EXPECT_EQ(std::memcmp(record.Data(), before.Data(), GameUserData::kSize), 0);
    EXPECT_EQ(recorder.stores, 0);
    EXPECT_TRUE(recorder.submitted.empty());
}

TEST_F(LevelResultsTest, AFirstPassUnlocksTheSublevelsGarmentOnlyWithinTheList) {
    ResultInput in = Pass(0, 1, 80);
    in.garmentToUnlock = 4;
    RecordResult(record, in, recorder);
    EXPECT_EQ(record.garmentUnlocked[4], 1);
    EXPECT_EQ(record.newGarmentPending, 1);
    EXPECT_EQ(record.lastUnlockedGarment, 4);

    GameUserData other;
    // An index outside the garment list is ignored, and the pending flag stays down.
    in.garmentToUnlock = 17;
    RecordResult(other, in, recorder);
    EXPECT_EQ(other.newGarmentPending, 0);
    EXPECT_EQ(other.lastUnlockedGarment, GameUserData().lastUnlockedGarment);

    GameUserData replay;
    in.garmentToUnlock = 5;
    // The record is new, so it is this flag in the input, not an earlier score, that holds the
    // garment back.
    in.passedBefore = true;
    RecordResult(replay, in, recorder);
    EXPECT_EQ(replay.garmentUnlocked[5], GameUserData().garmentUnlocked[5]);
}

}  // namespace
