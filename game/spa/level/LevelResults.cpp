/*
 * Turns one finished play into changes of the player's record. Input that is not known or lies
 * outside the record returns early and touches nothing. Any other play reaches the final store and
 * the high score, while money, newly opened sublevels and garments need an outcome of 5 or more.
 */
#include "game/spa/level/LevelResults.h"

#include "base/DebugLog.h"
#include "game/core/profiles/GameUserData.h"

namespace QVR::Tovereld2 {

RecordedResult RecordResult(GameUserData& record, const ResultInput& in, ResultRecorder& recorder) {
    RecordedResult result;
    if (!in.known) return result;
    if (!GameUserData::IsLevel(in.level) || !GameUserData::IsSublevel(in.sublevel)) {
        DebugLog("RecordResult: level %i sublevel %i is outside the progress record; nothing recorded", in.level,
                 in.sublevel);
        return result;
    }
    const int L = in.level, K = in.sublevel;
    // Read before the best is overwritten below, so the caller can still compare this play with
    // the earlier one.
    result.previousBest = record.bestScore[L][K];
    const float score = in.score;
    if (in.outcome >= 5) {
        if (in.outcome <= 8) {
            record.evidenceCount = in.requiredEvidences;
            recorder.StoreUserData();
            // An equal or lower score pays nothing. A better one adds the whole score, not the
            // difference: a best of 100 beaten by 130 adds 130 to both cash and earnings.
            if (score > record.bestScore[L][K]) {
                record.totalEarnings += score;
                record.cash += score;
                record.bestScore[L][K] = score;
                result.moneyKept = true;
                // The state only rises, so a richer play with a lower outcome keeps the higher
                // mark.
                if (record.GetSublevelState(L, K) < in.outcome) record.SetSublevelState(L, K, in.outcome);
            }
        }
        if (K < GameUserData::kSublevelCount - 1) {
            // Only a closed sublevel is set to 1; replaying this one must not reset progress
            // already made in the next.
            if (!record.IsSublevelOpen(L, K + 1)) {
                record.SetSublevelState(L, K + 1, 1);
                record.OnNotifyNewSublevelReached(L, K + 1);
            }
        } else {
            if (in.hasNextLevel && GameUserData::IsLevel(in.nextLevel)) {
                const int N = in.nextLevel;
                if (!record.IsSublevelOpen(N, 0)) {
                    record.SetSublevelState(N, 0, 1);
                    record.OnNotifyNewSublevelReached(N, 0);
                }
                if (L + 1 < GameUserData::kLevelCount && L + 1 >= record.highestLevel &&
                    record.GetSublevelState(L + 1, 0) == 1)
                    record.pendingLevelStory = L + 1;
            }
            // The last sublevel ends the evidence run, overriding the count set from
            // requiredEvidences above.
            record.evidenceCount = 0;
            record.stolenMoney = 0.0f;
            for (int32_t& stolen : record.stolenTreatments) stolen = 0;
            recorder.StoreUserData();
        }
        if (in.garmentToUnlock >= 0 && in.garmentToUnlock < GameUserData::kGarmentCount && !in.passedBefore) {
            record.UnlockGarment(static_cast<uint16_t>(in.garmentToUnlock));
            record.newGarmentPending = 1;
            record.lastUnlockedGarment = in.garmentToUnlock;
        }
    }
    recorder.StoreUserData();
    recorder.SubmitHighScore(record.totalEarnings);
    return result;
}

}  // namespace QVR::Tovereld2
