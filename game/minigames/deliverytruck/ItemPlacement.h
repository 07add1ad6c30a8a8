#pragma once
// Where tea packs or obstacles go: five parallel lists, one entry per item in
// placement order. Made by the random map or read from the tutorial tables,
// turned into entities by the managers.

#include <vector>

#include "base/TMath.h"
#include "base/TString.h"

namespace QVR::SpaDeliveryTruck {

struct ItemPlacement {
    // (row, column, 1) of the item's block.
    std::vector<TVec3> cells;
    // Empty: the manager's default texture.
    std::vector<TString> textures;
    // Tea pack: runs the working particles; obstacle: permanent.
    std::vector<bool> firstFlags;
    std::vector<float> powers;
    // Tea pack: advanced (special pickup sound); unused for obstacles.
    std::vector<bool> secondFlags;

    size_t Size() const { return cells.size(); }
    void Add(const TVec3& cell, const TString& texture, bool firstFlag, float power, bool secondFlag) {
        cells.push_back(cell);
        textures.push_back(texture);
        firstFlags.push_back(firstFlag);
        powers.push_back(power);
        secondFlags.push_back(secondFlag);
    }
};

}  // namespace QVR::SpaDeliveryTruck
