#pragma once
// A bag of small numbers drawn without replacement: every value comes out
// once per cycle, in random order, and a new cycle starts when all were
// drawn. Draws use the generator handed in.

#include <cstdint>
#include <vector>

class MersenneTwister;
class TLuaTable;

namespace QVR::Tovereld2 {

class RandomBag {
public:
    // Appends the table's numeric values (numbers or numeric strings,
    // truncated toward zero, low 16 bits kept) in traversal order; nothing
    // for a null table. A second fill appends to the first.
    void Fill(TLuaTable* table);
    void Add(uint16_t value);
    // 1 while the bag holds no values.
    uint16_t Draw(MersenneTwister& random);

    const std::vector<uint16_t>& GetValues() const { return mValues; }
    // Positions into the values not yet drawn in this cycle.
    const std::vector<int>& GetIndices() const { return mIndices; }

private:
    void Refill();

    std::vector<uint16_t> mValues;
    std::vector<int> mIndices;
};

}  // namespace QVR::Tovereld2
