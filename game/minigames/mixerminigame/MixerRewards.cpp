#include "game/minigames/mixerminigame/MixerRewards.h"

#include <algorithm>

#include "base/DebugLog.h"
#include "game/core/profiles/GameUserData.h"

namespace QVR::MixerMinigame {

namespace {

// The record's treatment order.
enum { kChocolate = 0, kButter = 1, kAloe = 2 };

}  // namespace

float MixerRewards::BottleScore(float multiplier, int highestLevel) {
    if (highestLevel >= 7) return multiplier * 3.0f;
    if (highestLevel >= 4) return multiplier * 2.0f;
    return multiplier;
}

void MixerRewards::Apply(Tovereld2::GameUserData& record, int minigameIndex, int result, float score,
                         uint32_t produced, float multiplier, float* best) {
    // Past the record's places the best lives in the player's own item; an
    // unknown minigame reads no best and stores nothing.
    const float stored = record.GetMinigameBestScore(minigameIndex);
    if (best) *best = stored;
    if ((result == 5 || result == 6) && stored < score) record.SetMinigameBestScore(minigameIndex, score);

    // A negative multiplier from a level table gives nothing (the conversion
    // would not be defined).
    const float scaled = static_cast<float>(produced) * multiplier;
    const uint32_t n = scaled > 0.0f ? static_cast<uint32_t>(scaled) : 0u;
    const int level = record.highestLevel;
    const bool aloe = level >= 4;
    const bool butter = level >= 7;
    const auto give = [&](int treatment, uint32_t* given) {
        uint32_t& stock = record.treatmentStock[treatment];
        // The cap limits what the mixer adds; a stock already above it (the
        // factory fills up to 99) keeps what the player earned.
        if (stock < kStockCap) stock += std::min(n, kStockCap - stock);
        *given = n;
        record.treatmentUnlocked[treatment] = 1;
    };
    give(kChocolate, &chocolateGiven);
    if (aloe) give(kAloe, &aloeGiven);
    if (butter) give(kButter, &butterGiven);
}

}  // namespace QVR::MixerMinigame
