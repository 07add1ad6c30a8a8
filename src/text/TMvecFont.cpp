/*
 * Turns the raw bytes of a font image into a searchable glyph table. The constructor takes over
 * the buffer, checks the header and table size, copies the codes out and tests each path, then
 * derives ascent, descent and fit factors in that order, since each step needs the one before.
 * Metrics stay in the image and are decoded on each call through RecordField, and glyph paths
 * point into it, so they are valid only while the font lives. A failed header or size check leaves
 * mCount at 0, and the accessors then return their defaults.
 */
#include "text/TMvecFont.h"

#include <algorithm>

#include "base/DebugLog.h"
#include "text/TKzMiniVecDraw.h"

namespace {

constexpr int kHeaderSize = 12;
// A record holds the code at 0, then left, right, top, bottom and advance as signed 16-bit values
// at 4 to 12, and the path offset at 14.
constexpr int kRecordSize = 18;

uint32_t ReadU32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
int16_t ReadS16(const uint8_t* p) { return int16_t(uint16_t(p[0] | p[1] << 8)); }

// Ascent for a font that lacks 'W': the tallest top among the basic Latin
// glyphs, so that such a font still gets a usable line box.
constexpr int kW = 'W';

}  // namespace

bool TMvecFont::IsPathWellFormed(const uint8_t* p, const uint8_t* end) {
    if (!p) return false;
    while (p < end) {
        int operands;
        switch (*p) {
            case 1: operands = 0; break;
            case 2: case 3: operands = 1; break;
            case 4: case 5: operands = 4; break;
            case 6: operands = 8; break;
            case 7: operands = 3; break;
            default: return true;  // 8 and anything outside the set end the path
        }
        // Command 6 needs 8 operand bytes: with 8 bytes left including the command itself, 8 - 1 <
        // 8 rejects the path.
        if (end - p - 1 < operands) return false;
        p += 1 + operands;
    }
    return false;
}

TMvecFont::TMvecFont(std::vector<uint8_t> image) : mImage(std::move(image)) {
    const size_t size = mImage.size();
    if (size < kHeaderSize || mImage[0] != 'M' || mImage[1] != 'V' || mImage[2] != 'C' || mImage[3] != '4') {
        if (!mImage.empty()) DebugLog("Font image is not an MVC4 font (%u bytes)", unsigned(size));
        return;
    }
    const int n = mImage[4] | mImage[5] << 8;
    if (size_t(kHeaderSize) + size_t(n) * kRecordSize > size) {
        DebugLog("Font image truncated: %d glyph records do not fit in %u bytes", n, unsigned(size));
        return;
    }
    mCount = n;
    mCodes.resize(n);
    mPathOk.resize(n);
    const uint8_t* end = mImage.data() + size;
    int badPaths = 0;
    for (int i = 0; i < n; i++) {
        const uint8_t* rec = mImage.data() + kHeaderSize + i * kRecordSize;
        mCodes[i] = ReadU32(rec);
        const uint32_t offset = ReadU32(rec + 14);
        // The offset counts from the start of the image. Its range is tested first, so no pointer
        // beyond the buffer is formed.
        const bool ok = offset < size && IsPathWellFormed(mImage.data() + offset, end);
        mPathOk[i] = ok;
        if (!ok) badPaths++;
    }
    if (badPaths) DebugLog("Font image has %d glyph paths outside the file; they draw nothing", badPaths);

    const int w = FindGlyph(kW);
    if (w >= 0) {
        // Tops are negative above the baseline, hence the sign change.
        mAscent = -RecordField(w, 8) / 128.0f;
    } else {
        // Sorted codes let the loop stop at the first one outside ASCII.
        for (int i = 0; i < n && mCodes[i] < 128; i++) mAscent = std::max(mAscent, -RecordField(i, 8) / 128.0f);
    }
    for (int i = 0; i < n && mCodes[i] < 128; i++) {
        if (mCodes[i] == '_') continue;
        mDescent = std::max(mDescent, RecordField(i, 10) / 128.0f);
    }

    mFitFactors.assign(n, 1.0f);
    const float topBox = mAscent + GetPadding(true);
    const float bottomBox = mDescent + GetPadding(false);
    for (int i = 0; i < n; i++) {
        // With ascent 12 and descent 4 the padded top box is 12 + 3 = 15. A glyph with its top at
        // -20 gives t = 1.33 and a factor of 0.75; one inside both boxes keeps 1.
        const float t = topBox > 0 ? -RecordField(i, 8) / 128.0f / topBox : 0;
        const float b = bottomBox > 0 ? RecordField(i, 10) / 128.0f / bottomBox : 0;
        if (t > 1 || b > 1) mFitFactors[i] = 1.0f / std::max(t, b);
    }
}

TMvecFont::~TMvecFont() {
    // Recorded glyphs are keyed by path address: a later font could reuse it.
    if (TKzMiniVecDraw* draw = TKzMiniVecDraw::PeekInstance())
        draw->ForgetPaths(mImage.data(), mImage.data() + mImage.size());
}

int16_t TMvecFont::RecordField(int index, int offset) const {
    return ReadS16(mImage.data() + kHeaderSize + index * kRecordSize + offset);
}

// Binary search, correct only while the codes ascend. An empty table starts with hi = -1 and gives
// -1.
int TMvecFont::FindGlyph(uint32_t code) const {
    int lo = 0, hi = mCount - 1;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        if (mCodes[mid] == code) return mid;
        if (code < mCodes[mid]) hi = mid - 1;
        else lo = mid + 1;
    }
    return -1;
}

float TMvecFont::GetPadding(bool top) const {
    return (top ? 0.1875f : 0.0625f) * (mAscent + mDescent);
}

float TMvecFont::GetAdvance(int i) const { return i >= 0 && i < mCount ? RecordField(i, 12) / 128.0f : 0; }
float TMvecFont::GetLeft(int i) const { return i >= 0 && i < mCount ? RecordField(i, 4) / 128.0f : 0; }
float TMvecFont::GetRight(int i) const { return i >= 0 && i < mCount ? RecordField(i, 6) / 128.0f : 0; }
float TMvecFont::GetTop(int i) const { return i >= 0 && i < mCount ? RecordField(i, 8) / 128.0f : 0; }
float TMvecFont::GetBottom(int i) const { return i >= 0 && i < mCount ? RecordField(i, 10) / 128.0f : 0; }
float TMvecFont::GetFitFactor(int i) const { return i >= 0 && i < mCount ? mFitFactors[i] : 1.0f; }

const uint8_t* TMvecFont::GetGlyphPath(int i) const {
    if (i < 0 || i >= mCount || !mPathOk[i]) return nullptr;
    return mImage.data() + ReadU32(mImage.data() + kHeaderSize + i * kRecordSize + 14);
}
