// The colour matrix: its adjustments, the table reader's order and switches,
// and the result on pixels through the texture manager.

#include <memory>
#include <string>

#include "base/TMath.h"
#include "game/core/drawing/ColorMatrix.h"
#include "game/core/drawing/TextureManager.h"
#include "script/TLuaObjectWrapper.h"
#include "support/ScriptTestSupport.h"
#include "support/TexturePixels.h"

using QVR::Core::ColorMatrix;
using QVR::Core::Texture::TextureManager;

namespace {

// Packs a pixel with alpha in the top byte, then red, green and blue; each part must be 0 to 255,
// or it would spill into its neighbour.
uint32_t Argb(int a, int r, int g, int b) {
    return uint32_t(a) << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
}

// The pixels after the matrix went over a 1-row texture of them.
std::vector<uint32_t> Recolour(const ColorMatrix& m, const std::vector<uint32_t>& in) {
    // Each input value becomes one pixel of a texture one row high, and the rectangle covers all
    // of it, so the result lines up with the input index by index.
    auto t = texpx::Make(int(in.size()), 1, [&](int x, int) { return in[size_t(x)]; });
    TextureManager::Instance().ApplyColorMatrix(t.get(), TRect(0, 0, int(in.size()), 1), m);
    return texpx::Pixels(*t);
}

// Builds matrices from Lua table text, so that the cases go through the same reader as a script's
// table.
class ColorMatrixTableTest : public ScriptTest {
protected:
    ColorMatrix FromTable(const std::string& text) {
        Run(("gTmp = " + text).c_str());
        // The raw read swaps the name on the stack for the table itself, which is what the wrapper
        // is then built on.
        lua_pushliteral(L, "gTmp");
        lua_rawget(L, LUA_GLOBALSINDEX);
        TLuaTable table(L);
        ColorMatrix m;
        m.FromTable(table);
        return m;
    }
};

// Results are cut to whole numbers, not rounded: brightness 0.5 turns 100 into 177.5 and so 177.
// Alpha stays as it was in each case. In the last case the order shows: 100 becomes 177.5 and then
// 227, while contrast first would give 72 and then 163.
TEST_F(ColorMatrixTableTest, TableAdjustmentsGiveThePartsNumbers) {
    const std::vector<uint32_t> in = {Argb(77, 100, 0, 255), Argb(200, 200, 50, 128)};
    struct Case {
        const char* table;
        std::vector<uint32_t> out;
    } cases[] = {
        {"{}", in},
        // 0.5 x in + 127.5
        {"{brightness = 0.5}", {Argb(77, 177, 127, 255), Argb(200, 227, 152, 191)}},
        // 0.5 x in
        {"{brightness = -0.5}", {Argb(77, 50, 0, 127), Argb(200, 100, 25, 64)}},
        // in - 51
        {"{burn = -0.2}", {Argb(77, 49, 0, 204), Argb(200, 149, 0, 77)}},
        // 2 x in - 128, clamped
        {"{contrast = 1}", {Argb(77, 72, 0, 255), Argb(200, 255, 0, 128)}},
        // grey: lr R + lg G + lb B in every colour channel
        {"{saturation = 0}", {Argb(77, 39, 39, 39), Argb(200, 87, 87, 87)}},
        {"{hue = 0}", in},
        // Switched off: saturation below 0, the others not above -9.
        {"{saturation = -5, brightness = -9, contrast = -9.5, burn = -10, hue = -1}", in},
        // Brightness before contrast whatever the table's order: 2 x (0.5 x in + 127.5) - 128.
        {"{contrast = 1, brightness = 0.5}", {Argb(77, 227, 127, 255), Argb(200, 255, 177, 255)}},
    };
    for (const Case& c : cases) EXPECT_EQ(Recolour(FromTable(c.table), in), c.out) << c.table;
}

TEST_F(ColorMatrixTableTest, SaturationZeroGivesThreeLuminanceRows) {
    const ColorMatrix m = FromTable("{saturation = 0}");
    // Three equal rows give red, green and blue the same sum, which makes the pixel grey; the
    // weights add up to 1, so white stays white.
    for (int r = 0; r < 3; ++r) {
        EXPECT_FLOAT_EQ(m.At(r, 0), 0.212671f);
        EXPECT_FLOAT_EQ(m.At(r, 1), 0.71516f);
        EXPECT_FLOAT_EQ(m.At(r, 2), 0.072169f);
        EXPECT_FLOAT_EQ(m.At(r, 4), 0.0f);
    }
    EXPECT_FLOAT_EQ(m.At(3, 3), 1.0f);
}

TEST(ColorMatrixTest, ChannelRuleTakesTheNeighbourBelowMinus99) {
    ColorMatrix contrast;
    // The -100 for green stands for "same as red", and this covers the offset as well as the
    // factor: 0.5 gives -128 x 0.5 = -64 in green's row.
    contrast.AdjustContrast(0.5f, -100, 0.2f);
    EXPECT_FLOAT_EQ(contrast.At(0, 0), 1.5f);
    EXPECT_FLOAT_EQ(contrast.At(1, 1), 1.5f) << "green as red";
    EXPECT_FLOAT_EQ(contrast.At(2, 2), 1.2f) << "blue keeps its own";
    EXPECT_FLOAT_EQ(contrast.At(1, 4), -64.0f);

    ColorMatrix brightness;
    // Blue asks for its neighbour green, which itself asks for red, so the one value 0.25 must
    // reach all three rows: factor 1 - 0.25 and offset 0.25 x 255 = 63.75.
    brightness.AdjustBrightness(0.25f, -100, -100, false);
    for (int r = 0; r < 3; ++r) {
        EXPECT_FLOAT_EQ(brightness.At(r, r), 0.75f) << r;
        EXPECT_FLOAT_EQ(brightness.At(r, 4), 63.75f) << r;
    }
}

TEST(ColorMatrixTest, ConcatAppliesTheNewMatrixAfterTheOld) {
    ColorMatrix m;
    m.Burn(0.1f, 0.1f, 0.1f);  // + 25.5
    // Four rows of five: the factors for red, green, blue and alpha, then the offset.
    float doubleRed[20] = {2, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0};
    m.Concat(doubleRed);
    EXPECT_FLOAT_EQ(m.At(0, 0), 2.0f);
    // The old result goes through the new matrix, 2 x (red + 25.5). The other order would give 2 x
    // red + 25.5 and leave the offset at 25.5.
    EXPECT_FLOAT_EQ(m.At(0, 4), 51.0f) << "the offset is doubled too";
    EXPECT_FLOAT_EQ(m.At(1, 4), 25.5f);
    m.SetIdentity();
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 5; ++c) EXPECT_EQ(m.At(r, c), r == c ? 1.0f : 0.0f);
}

TEST(ColorMatrixTest, HueRotationKeepsGreyAndTurnsColour) {
    ColorMatrix m;
    m.RotateHue(120);
    // Grey has equal channels, so a turn around the grey axis leaves it in place but for rounding,
    // while pure red has to move.
    const auto out = Recolour(m, {Argb(255, 128, 128, 128), Argb(255, 255, 0, 0)});
    EXPECT_NEAR(int((out[0] >> 16) & 255), 128, 1);
    EXPECT_NEAR(int((out[0] >> 8) & 255), 128, 1);
    EXPECT_NEAR(int(out[0] & 255), 128, 1);
    EXPECT_GT((out[1] >> 8) & 255, (out[1] >> 16) & 255) << "red turns toward green";
}

TEST(ColorMatrixApplyTest, BrightnessOneWhitensAndKeepsAlpha) {
    ColorMatrix m;
    // At full brightness the factor is 0 and the offset 255, so the input colour no longer
    // matters; alpha is carried over even where it is 0.
    m.AdjustBrightness(1, 1, 1, false);
    EXPECT_EQ(Recolour(m, {Argb(0x33, 10, 200, 0), Argb(0, 0, 0, 0)}),
              (std::vector<uint32_t>{Argb(0x33, 255, 255, 255), Argb(0, 255, 255, 255)}));
}

TEST(ColorMatrixApplyTest, ContrastOneClampsBothWays) {
    ColorMatrix m;
    m.AdjustContrast(1, 1, 1);
    // 272 and -28 before clamping.
    EXPECT_EQ(Recolour(m, {Argb(255, 200, 50, 200)}), std::vector<uint32_t>{Argb(255, 255, 0, 255)});
}

TEST(ColorMatrixApplyTest, OnlyTheClippedRectangleChanges) {
    auto t = texpx::Make(4, 3, Argb(255, 10, 10, 10));
    ColorMatrix m;
    m.Burn(0.2f, 0.2f, 0.2f);
    // The rectangle reaches past the top and right edges and is cut to columns 2 to 3 and rows 0
    // to 1; there the burn adds 0.2 x 255 = 51, so 10 becomes 61.
    TextureManager::Instance().ApplyColorMatrix(t.get(), TRect(2, -5, 9, 2), m);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(texpx::At(*t, x, y), x >= 2 && y < 2 ? Argb(255, 61, 61, 61) : Argb(255, 10, 10, 10)) << x << "," << y;
    // A missing texture must simply be ignored.
    TextureManager::Instance().ApplyColorMatrix(nullptr, TRect(0, 0, 4, 3), m);
}

}  // namespace
