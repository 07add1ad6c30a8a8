/*
 * Keeps the score behind a floor of zero: Add and Subtract both end in Changed, which clamps and
 * then notifies.
 */
#include "game/core/activities/ScoreCounter.h"

#include "game/core/activities/BaseActivity.h"
#include "script/TLuaObjectWrapper.h"

namespace QVR::Core {

void ScoreCounter::Add(float amount) {
    if (amount == 0.0f) return;
    mScore += amount;
    Changed();
}

void ScoreCounter::Subtract(float amount) {
    mScore -= amount;
    Changed();
}

void ScoreCounter::ReadThresholds(TLuaTable* table) {
    if (!table) return;
    mMinimumScore = static_cast<float>(table->GetNumber("minimumScore", 0.0));
    mExpertScore = static_cast<float>(table->GetNumber("expertScore", 0.0));
}

void ScoreCounter::Changed() {
    // Clamped before the owner hears of it: 30 minus 50 gives -20, and OnScoreChanged finds 0.
    if (mScore < 0.0f) mScore = 0.0f;
    if (mOwner) mOwner->OnScoreChanged();
}

}  // namespace QVR::Core
