#pragma once
// A ".mvec" vector font held in memory: a glyph table sorted by character
// code with metrics, and per glyph a path of lines and quadratic curves.
// Lengths in the file are 1/128 font units; the accessors return font units.

#include <cstdint>
#include <vector>

class TMvecFont {
public:
    // Takes the file image. An image that is not a well-formed "MVC4" font
    // gives a font with no glyphs.
    explicit TMvecFont(std::vector<uint8_t> image);
    ~TMvecFont();
    TMvecFont(const TMvecFont&) = delete;
    TMvecFont& operator=(const TMvecFont&) = delete;

    int FindGlyph(uint32_t code) const;
    int GetGlyphCount() const { return mCount; }

    float GetAscent() const { return mAscent; }
    float GetDescent() const { return mDescent; }
    float GetPadding(bool top) const;
    float GetLineFraction() const { return 0.8f; }

    float GetAdvance(int index) const;
    float GetLeft(int index) const;
    float GetRight(int index) const;
    float GetTop(int index) const;
    float GetBottom(int index) const;
    float GetFitFactor(int index) const;
    // Start of the glyph's command stream, null outside the table or when the
    // stream does not end inside the image.
    const uint8_t* GetGlyphPath(int index) const;

    // Checks one command stream: true when every command and its operands
    // lie in [path, end) and the stream reaches its end command (or a byte
    // outside the command set, which also ends it).
    static bool IsPathWellFormed(const uint8_t* path, const uint8_t* end);

private:
    int16_t RecordField(int index, int offset) const;

    std::vector<uint8_t> mImage;
    int mCount = 0;
    std::vector<uint32_t> mCodes;
    std::vector<float> mFitFactors;
    std::vector<uint8_t> mPathOk;
    float mAscent = 0;
    float mDescent = 0;
};
