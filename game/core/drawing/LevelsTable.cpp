/*
 * Fills a byte lookup table in two stages: the input stage writes every entry afresh from its
 * index, then the output stage rescales whatever the table holds, so repeated calls with a neutral
 * input stage compound.
 */
#include "game/core/drawing/LevelsTable.h"

#include <algorithm>
#include <utility>

namespace QVR::Core::Texture {

LevelsTable::LevelsTable() {
    for (int i = 0; i < 256; ++i) mTable[i] = static_cast<uint8_t>(i);
}

void LevelsTable::Build(uint8_t inputBlack, float midpoint, uint8_t inputWhite, uint8_t outputBlack,
                        uint8_t outputWhite) {
    if (inputBlack > inputWhite) std::swap(inputBlack, inputWhite);
    // NaN counts as 0.
    midpoint = midpoint > 0 ? std::min(midpoint, 1.0f) : 0.0f;

    if (inputBlack != 0 || midpoint != 0.5f || inputWhite != 255) {
        const int b = inputBlack, w = inputWhite;
        const int m = b + static_cast<int>(static_cast<float>(w - b) * midpoint);
        // Neither division can meet zero: the lower branch needs b < i <= m, the upper m < i < w.
        // For 0, 0.5 and 255, m is 127; 127 maps to 127 and 128 to 128.
        for (int i = 0; i < 256; ++i) {
            int v;
            if (i <= b) v = 0;
            else if (i >= w) v = 255;
            else if (i <= m) v = 127 * (i - b) / (m - b);
            else v = 128 + 127 * (i - m) / (w - m);
            mTable[i] = static_cast<uint8_t>(v);
        }
    }

    if (outputBlack != 0 || outputWhite != 255) {
        const float span = static_cast<float>(outputWhite - outputBlack);
        for (uint8_t& t : mTable)
            t = static_cast<uint8_t>(outputBlack + static_cast<int>(static_cast<float>(t) / 255.0f * span + 0.5f));
    }
}

}  // namespace QVR::Core::Texture
