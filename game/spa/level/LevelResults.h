#pragma once
// Writing a finished sublevel into the player's progress record: the new
// best and its money, the next sublevel or level opened, the evidence kept
// or ended, a garment unlocked, then the record stored and the total
// earnings submitted as a high score.

#include "base/TString.h"

namespace QVR::Tovereld2 {

struct GameUserData;

// What the recording needs of the game object.
class ResultRecorder {
public:
    virtual ~ResultRecorder() = default;
    // Writes the whole record as the current player's "userdata", saved at once.
    virtual void StoreUserData() = 0;
    virtual void SubmitHighScore(float totalEarnings) = 0;
};

struct ResultInput {
    // The activity manager's record of the level; nothing is recorded
    // without one.
    bool known = false;
    int level = 0;
    int sublevel = 0;
    // The level key after this one, and its level index.
    bool hasNextLevel = false;
    int nextLevel = 0;
    int outcome = 0;
    float score = 0.0f;
    int requiredEvidences = 0;
    int garmentToUnlock = -1;
    // The record showed the sublevel passed when the level started.
    bool passedBefore = false;
};

// What the recording did, for the results window to tell.
struct RecordedResult {
    // The sublevel's best before this play: -1 when there was none, or when
    // nothing was recorded.
    float previousBest = -1.0f;
    // The cash took the play's money: a pass that beat the best.
    bool moneyKept = false;
};

// A level or sublevel outside the record records nothing.
RecordedResult RecordResult(GameUserData& record, const ResultInput& input, ResultRecorder& recorder);

}  // namespace QVR::Tovereld2
