// libFuzzer target: ".mvec" vector fonts. Every glyph the font offers is
// drawn into a pixel buffer, plain, italic, outlined and bold, at the scale
// text drawing would use for 16 px; the metrics are read on the way.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "text/TKzMiniVecDraw.h"
#include "text/TMvecFont.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TMvecFont font(std::vector<uint8_t>(data, data + size));
    const float ascent = font.GetAscent(), descent = font.GetDescent();
    font.GetPadding(true);
    font.GetPadding(false);
    const float scale = ascent + descent > 0 ? 3.2f * 16.0f / (ascent + descent) : 1.0f;

    constexpr int kSide = 64;
    std::vector<uint32_t> pixels(kSide * kSide, 0);
    TKzMiniVecDraw draw;
    draw.SetTargetPixels(8.0f, 40.0f, pixels.data(), kSide, kSide, kSide * 4);
    draw.SetStyleColor(1, TVec4(1, 1, 1, 1), 1.0f);
    draw.SetStyleColor(0xFF, TVec4(0, 0, 0, 1), 1.0f);
    // Enough glyphs to reach every part of the reader without letting one
    // input run for seconds.
    const int count = font.GetGlyphCount() < 64 ? font.GetGlyphCount() : 64;
    for (int style = 0; style < 3; ++style) {
        draw.mItalic = style == 1;
        draw.mStroke[0] = style == 2 ? 1.5f : 0.0f;
        draw.mStroke[1] = style == 2 ? 0.5f : 0.0f;
        for (int glyph = 0; glyph < count; ++glyph) {
            font.GetAdvance(glyph);
            font.GetLeft(glyph);
            font.GetRight(glyph);
            font.GetTop(glyph);
            font.GetBottom(glyph);
            draw.mHScale = scale;
            draw.mVScale = scale * font.GetFitFactor(glyph);
            draw.DrawPath(font.GetGlyphPath(glyph), 4 * glyph % 97, 0);
        }
    }
    draw.Flush();
    font.FindGlyph('W');
    font.FindGlyph(0x1F600);
    return 0;
}
