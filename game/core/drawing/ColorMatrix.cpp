/*
 * Builds colour adjustments as 4 x 5 matrices and folds them into one matrix that carries the
 * whole chain. Each adjustment fills a fresh Adjustment and hands it to Concat, which multiplies
 * it onto the stored values. Weights scale the channels and the fifth column adds an offset, so
 * swapping two steps generally changes the resulting colours.
 */
#include "game/core/drawing/ColorMatrix.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "script/TLuaObjectWrapper.h"

namespace QVR::Core {

namespace {

// Luminance weights and their complements, as stored.
constexpr float kLumR = 0.212671f, kLumG = 0.71516f, kLumB = 0.072169f;
constexpr float kOneMinusLumR = 0.7873290032148361f, kOneMinusLumG = 0.28484f, kOneMinusLumB = 0.9278310015797615f;
constexpr float kDegreesToRadians = 0.017453292f;

constexpr int kCols = ColorMatrix::kColumns;

// A fresh adjustment: twenty zeros with the alpha row kept.
struct Adjustment {
    float v[ColorMatrix::kRows * kCols] = {};
    Adjustment() { Set(3, 3, 1); }
    void Set(int row, int column, float value) { v[row * kCols + column] = value; }
    void Row(int row, float a, float b, float c, float d, float e) {
        const float values[kCols] = {a, b, c, d, e};
        std::copy(values, values + kCols, v + row * kCols);
    }
};

// g is settled before b, so a b left open takes the final g: (0.2, -100, -100) becomes 0.2 for all
// three.
void ChannelRule(float r, float& g, float& b) {
    if (g < -99) g = r;
    if (b < -99) b = g;
}

}  // namespace

void ColorMatrix::SetIdentity() {
    std::fill(mValues, mValues + kRows * kCols, 0.0f);
    for (int r = 0; r < kRows; ++r) mValues[r * kCols + r] = 1.0f;
}

void ColorMatrix::Concat(const float* n) {
    // Collected aside because each cell reads a whole column of the old matrix; writing in place
    // would mix old and new values.
    float result[kRows * kCols];
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kCols; ++c) {
            float sum = 0;
            for (int k = 0; k < kRows; ++k) sum += n[r * kCols + k] * mValues[k * kCols + c];
            if (c == 4) sum += n[r * kCols + 4];
            result[r * kCols + c] = sum;
        }
    }
    std::memcpy(mValues, result, sizeof mValues);
}

void ColorMatrix::Saturate(float s) {
    const float sr = (1 - s) * kLumR, sg = (1 - s) * kLumG, sb = (1 - s) * kLumB;
    Adjustment n;
    n.Row(0, sr + s, sg, sb, 0, 0);
    n.Row(1, sr, sg + s, sb, 0, 0);
    n.Row(2, sr, sg, sb + s, 0, 0);
    Concat(n.v);
}

void ColorMatrix::AdjustContrast(float r, float g, float b) {
    ChannelRule(r, g, b);
    Adjustment n;
    // The offset pins 128: with r = 0.5 the weight is 1.5 and the offset -64, so 128 stays 128 and
    // 192 becomes 224.
    n.Row(0, r + 1, 0, 0, 0, (1 - (r + 1)) * 128);
    n.Row(1, 0, g + 1, 0, 0, (1 - (g + 1)) * 128);
    n.Row(2, 0, 0, b + 1, 0, (1 - (b + 1)) * 128);
    Concat(n.v);
}

void ColorMatrix::AdjustBrightness(float r, float g, float b, bool burn) {
    ChannelRule(r, g, b);
    const float value[3] = {r, g, b};
    Adjustment n;
    for (int c = 0; c < 3; ++c) {
        if (burn) {
            n.Set(c, c, 1);
            n.Set(c, 4, 255 * value[c]);
        } else {
            // With 0.5 the weight is 0.5 and the offset 127.5, so 0 becomes 127.5 and 255 stays;
            // with -0.5 there is no offset and 255 drops to 127.5.
            n.Set(c, c, 1 - std::fabs(value[c]));
            n.Set(c, 4, 255 * std::max(value[c], 0.0f));
        }
    }
    Concat(n.v);
}

void ColorMatrix::RotateHue(float degrees) {
    const float theta = degrees * kDegreesToRadians;
    const float c = std::cos(theta), s = std::sin(theta);
    Adjustment n;
    // The weights of each row sum to about 1 at any angle, so greys keep their value.
    n.Row(0, kLumR + c * kOneMinusLumR - s * kLumR, kLumG - c * kLumG - s * kLumG,
          kLumB - c * kLumB + s * kOneMinusLumB, 0, 0);
    n.Row(1, kLumR - c * kLumR + s * 0.143f, kLumG + c * kOneMinusLumG + s * 0.14f, kLumB - c * kLumB - s * 0.283f, 0,
          0);
    n.Row(2, kLumR - c * kLumR - s * kOneMinusLumR, kLumG - c * kLumG + s * kLumG,
          kLumB + c * kOneMinusLumB + s * kLumB, 0, 0);
    Concat(n.v);
}

void ColorMatrix::FromTable(TLuaTable& table) {
    // A missing key yields the default, which fails its test. Negative saturation and hue fail
    // too, so a turn of -30 degrees has to be given as 330.
    const float saturation = static_cast<float>(table.GetNumber("saturation", -10));
    if (saturation >= 0) Saturate(saturation);
    const float brightness = static_cast<float>(table.GetNumber("brightness", -10));
    if (brightness > -9) AdjustBrightness(brightness, brightness, brightness, false);
    const float contrast = static_cast<float>(table.GetNumber("contrast", -10));
    if (contrast > -9) AdjustContrast(contrast, contrast, contrast);
    const float burn = static_cast<float>(table.GetNumber("burn", -10));
    if (burn > -9) Burn(burn, burn, burn);
    const float hue = static_cast<float>(table.GetNumber("hue", -1));
    if (hue >= 0) RotateHue(hue);
}

}  // namespace QVR::Core
