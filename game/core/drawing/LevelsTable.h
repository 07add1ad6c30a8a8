#pragma once
// A levels adjustment as a table of 256 output bytes, one per input value.

#include <cstdint>

namespace QVR::Core::Texture {

class LevelsTable {
public:
    // The identity.
    LevelsTable();

    // Input black and white (swapped when black is above white) with a
    // midpoint in 0..1 stretch the input range; output black and white then
    // squeeze the result. A neutral stage keeps the table's values.
    void Build(uint8_t inputBlack, float midpoint, uint8_t inputWhite, uint8_t outputBlack, uint8_t outputWhite);

    uint8_t operator[](int i) const { return mTable[i]; }
    const uint8_t* Data() const { return mTable; }

private:
    uint8_t mTable[256];
};

}  // namespace QVR::Core::Texture
