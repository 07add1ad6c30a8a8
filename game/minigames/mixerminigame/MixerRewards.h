#pragma once
// What a finished mixer game pays into the progress record: the best score
// in the minigame's slot and the bottles as treatments, more kinds the
// further the player is. The mixer fills a stock up to 50 at most and never
// lowers one.

#include <cstdint>

namespace QVR::Tovereld2 {
struct GameUserData;
}

namespace QVR::MixerMinigame {

struct MixerRewards {
    static constexpr uint32_t kStockCap = 50;

    // The score one bottle brings: the multiplier, doubled from level index
    // 4 and tripled from 7 (the highest level reached, 0-based).
    static float BottleScore(float multiplier, int highestLevel);

    // best: the stored best before this game (-1 when the minigame has no
    // best-score slot). The best is raised only on result 5 or 6. The
    // amounts given are noted in this record.
    void Apply(Tovereld2::GameUserData& record, int minigameIndex, int result, float score, uint32_t produced,
               float multiplier, float* best);

    uint32_t chocolateGiven = 0;
    uint32_t aloeGiven = 0;
    uint32_t butterGiven = 0;
};

}  // namespace QVR::MixerMinigame
