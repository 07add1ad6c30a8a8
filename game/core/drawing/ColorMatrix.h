#pragma once
// A 4 x 5 colour transform: row r (red, green, blue, alpha) holds the weights
// of the input red, green, blue and alpha and a constant offset in channel
// units (0..255). Adjustments are concatenated after the current matrix, so
// the first one made is the first applied.

class TLuaTable;

namespace QVR::Core {

class ColorMatrix {
public:
    enum : int { kRows = 4, kColumns = 5 };

    ColorMatrix() { SetIdentity(); }

    void SetIdentity();
    // M := N x M, both extended to 5 x 5 with a last row (0, 0, 0, 0, 1);
    // `n` holds twenty floats, row by row.
    void Concat(const float* n);
    // 0 grey, 1 unchanged.
    void Saturate(float s);
    // Per channel; g below -99 means the same as r, b below -99 the same as g.
    void AdjustContrast(float r, float g, float b);
    // Positive values blend toward white, negative ones toward black; with
    // `burn` the values are added to the channels instead. Same channel rule.
    void AdjustBrightness(float r, float g, float b, bool burn);
    void Burn(float r, float g, float b) { AdjustBrightness(r, g, b, true); }
    void RotateHue(float degrees);
    // Applies the table's "saturation", "brightness", "contrast", "burn" and
    // "hue" in that order; each key's default switches its step off.
    void FromTable(TLuaTable& table);

    float At(int row, int column) const { return mValues[row * kColumns + column]; }
    const float* Values() const { return mValues; }

private:
    float mValues[kRows * kColumns];
};

}  // namespace QVR::Core
