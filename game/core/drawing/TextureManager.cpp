/*
 * Works on textures as arrays of 32-bit ARGB words in CPU memory. A texture is locked through a
 * scoped helper, the rectangle is clipped to what the lock gave, and the loops then address whole
 * words or, for the blur, single bytes. Byte tables are widened into word tables so that one
 * mapping loop serves both. The glow builder chains the other steps in a fixed order: fill with
 * colour, copy alpha in, blur alpha, then remap alpha by strength. The manager has no fields, so
 * calls share nothing but the textures they are given.
 */
#include "game/core/drawing/TextureManager.h"

#include <algorithm>
#include <bit>
#include <vector>

#include "base/DebugLog.h"
#include "base/TMath.h"
#include "game/core/drawing/ColorMatrix.h"
#include "game/core/drawing/LevelsTable.h"
#include "graphics/TDisplayHooks.h"
#include "graphics/TRenderer.h"
#include "graphics/TTexture.h"

namespace QVR::Core::Texture {

namespace {

// ChannelBytes turns a bit position into a byte offset: blue is byte 0, green 1, red 2 and alpha
// 3. That holds only when the low byte of a word comes first in memory.
static_assert(std::endian::native == std::endian::little, "channels are addressed as bytes of ARGB words");

// The pixels of a texture while it is locked.
class LockedPixels {
public:
    // A null texture or a failed lock leaves the size at zero, so the bool test fails and callers
    // return without touching pixels.
    explicit LockedPixels(TTexture* texture) : mTexture(texture) {
        if (!texture || !texture->Lock(&mPixels, &mPitch)) return;
        mLocked = true;
        mWidth = static_cast<int>(texture->GetWidth());
        mHeight = static_cast<int>(texture->GetHeight());
        // A surface narrower than its picture is addressed only as far as it goes.
        if (!mPixels || mPitch < mWidth) mWidth = mHeight = 0;
    }
    // Unlocks only what was really locked. A lock that succeeded but gave no usable pixels still
    // has to be released, which is why mLocked is kept apart from the size.
    ~LockedPixels() {
        if (mLocked) mTexture->Unlock();
    }
    // A copy would unlock the same texture a second time.
    LockedPixels(const LockedPixels&) = delete;
    LockedPixels& operator=(const LockedPixels&) = delete;

    explicit operator bool() const { return mLocked && mWidth > 0 && mHeight > 0; }
    // The pitch counts 32-bit pixels, not bytes, because it is added to a uint32_t pointer. It can
    // exceed the width, so rows must be reached through here and not by multiplying with the
    // width.
    uint32_t* Row(int y) const { return mPixels + static_cast<size_t>(y) * static_cast<size_t>(mPitch); }
    int Pitch() const { return mPitch; }
    TRect Bounds() const { return TRect(0, 0, mWidth, mHeight); }
    // The rectangle clipped to the picture; false when nothing remains.
    bool Clip(const TRect& rect, TRect& out) const {
        // The result is written even when it is empty, so callers must look at the return value
        // before using it.
        out = TRect::Intersect(rect, Bounds());
        return out.left < out.right && out.top < out.bottom;
    }

private:
    TTexture* mTexture;
    uint32_t* mPixels = nullptr;
    int mPitch = 0;
    int mWidth = 0, mHeight = 0;
    bool mLocked = false;
};

// Bit position of a channel code; -1 for anything else.
int ChannelShift(int code) {
    switch (code) {
        case kRed: return 16;
        case kGreen: return 8;
        case kBlue: return 0;
        case kAlpha: return 24;
        default: return -1;
    }
}

// The limits are tested before the cast because converting a float outside the int range is
// undefined. Fractions are cut off: 254.9 gives 254.
int ClampToByte(float v) {
    if (!(v > 0.0f)) return 0;  // NaN too
    if (v >= 255.0f) return 255;
    return static_cast<int>(v);
}

// Exact unsigned division by d (1..511) of sums below 2^17: the rounded-up
// reciprocal is off by less than 2^-15 of a unit, too little to cross an
// integer.
struct Divider {
    // The largest sum is 511 x 255 = 130305, which is below 2^17, and the product with the magic
    // stays well inside 64 bits. For d = 3 the magic is 1431655766, and a sum of 765 gives exactly
    // 255.
    explicit Divider(uint32_t d) : magic((uint64_t(1) << 32) / d + 1) {}
    uint32_t operator()(uint32_t n) const { return static_cast<uint32_t>((n * magic) >> 32); }
    uint64_t magic;
};

// One channel as bytes four apart; the channel's byte of a pixel.
uint8_t* ChannelBytes(uint32_t* row, int shift) { return reinterpret_cast<uint8_t*>(row) + shift / 8; }

// out[x] := average of in[x - r .. x + r] (outside the row: 0).
void BlurRow(const uint8_t* in, uint8_t* out, int width, int r, const Divider& divide) {
    // A running sum makes the cost per pixel independent of the radius. With r = 1 the row 0 0 255
    // 0 0 becomes 0 85 85 85 0. The divisor stays 2r + 1 at the ends too, so a row of 255 starts
    // with 510 / 3 = 170. The two rows must not overlap, since in[x - r] is read again after out[x
    // - r] was written.
    uint32_t sum = 0;
    const int first = std::min(r, width - 1);
    for (int i = 0; i <= first; ++i) sum += in[i * 4];
    for (int x = 0; x < width; ++x) {
        out[x * 4] = static_cast<uint8_t>(divide(sum));
        // The sum moves on to the window of x + 1: the pixel entering on the right is added, the
        // one leaving on the left is taken off. Positions outside the row are skipped, which is
        // the same as counting them as 0.
        if (x + r + 1 < width) sum += in[(x + r + 1) * 4];
        if (x - r >= 0) sum -= in[(x - r) * 4];
    }
}

// The same down the columns, a row at a time with one running sum per column.
void BlurColumns(const LockedPixels& in, const TRect& inRect, const LockedPixels& out, const TRect& outRect, int shift,
                 int r, const Divider& divide, std::vector<uint32_t>& sums) {
    // Both rectangles must have the same size; only their origins may differ. That lets a scratch
    // texture starting at (0, 0) be written back into a rectangle anywhere in the target.
    const int w = inRect.Width(), h = inRect.Height();
    auto inRow = [&](int y) { return ChannelBytes(in.Row(inRect.top + y) + inRect.left, shift); };
    // The caller's vector is reset here for each run, so nothing carries over from the last
    // channel, while its storage can be reused.
    sums.assign(static_cast<size_t>(w), 0);
    uint32_t* s = sums.data();
    const int first = std::min(r, h - 1);
    for (int j = 0; j <= first; ++j) {
        const uint8_t* src = inRow(j);
        for (int x = 0; x < w; ++x) s[x] += src[x * 4];
    }
    // Each output row is written from the finished sums before they slide down by one row. A value
    // is subtracted only after it was added, so the unsigned sums cannot drop below zero.
    for (int y = 0; y < h; ++y) {
        uint8_t* dst = ChannelBytes(out.Row(outRect.top + y) + outRect.left, shift);
        for (int x = 0; x < w; ++x) dst[x * 4] = static_cast<uint8_t>(divide(s[x]));
        if (y + r + 1 < h) {
            const uint8_t* add = inRow(y + r + 1);
            for (int x = 0; x < w; ++x) s[x] += add[x * 4];
        }
        if (y - r >= 0) {
            const uint8_t* sub = inRow(y - r);
            for (int x = 0; x < w; ++x) s[x] -= sub[x * 4];
        }
    }
}

// Fills the whole texture with a colour: on the device when the texture has
// a device surface, else in its memory copy, with the device's rounding.
void FillTexture(const std::shared_ptr<TTexture>& texture, const TVec4& colour) {
    const int w = static_cast<int>(texture->GetWidth()), h = static_cast<int>(texture->GetHeight());
    TRenderer* renderer = TRenderer::Peek();
    TTextureSurface surface;
    // The hook may be unset, so it is tested before the call. The device path needs a renderer,
    // the hook and a surface together; if one is missing, the words are written by hand below.
    if (renderer && DisplayHooks().describeTexture && DisplayHooks().describeTexture(*texture, surface) &&
        surface.surface) {
        renderer->FillRect(TRect(0, 0, w, h), colour, texture);
        return;
    }
    const float c[4] = {colour.x, colour.y, colour.z, colour.w};
    // A texture without alpha gets mask 0, so its top byte is written as 0 whatever the colour's w
    // is.
    const uint32_t masks[4] = {0x00FF0000u, 0x0000FF00u, 0x000000FFu, texture->HasAlpha() ? 0xFF000000u : 0u};
    uint32_t value = 0;
    // Scaling by the mask puts the value straight into its channel, and the final AND cuts off the
    // fraction that would spill into the channel below. For red 0.5 the product is 0x7F8000, which
    // leaves 0x7F0000, or 127.
    for (int i = 0; i < 4; ++i) value += static_cast<uint32_t>(std::clamp(c[i], 0.0f, 1.0f) * float(masks[i])) & masks[i];
    LockedPixels pixels(texture.get());
    if (!pixels) return;
    for (int y = 0; y < h; ++y) std::fill(pixels.Row(y), pixels.Row(y) + w, value);
}

}  // namespace

// The instance is built on the first call and lives until the program ends.
TextureManager& TextureManager::Instance() {
    static TextureManager instance;
    return instance;
}

void TextureManager::ApplyColorMatrix(TTexture* texture, const TRect& rect, const ColorMatrix& matrix) {
    LockedPixels pixels(texture);
    TRect r;
    if (!pixels || !pixels.Clip(rect, r)) return;
    // Each row holds four weights and a constant in column 4, which is added in 0..255 units. A
    // red row of 0.5, 0, 0, 0, 10 turns red 100 into 60.
    float m[ColorMatrix::kRows][ColorMatrix::kColumns];
    for (int row = 0; row < ColorMatrix::kRows; ++row)
        for (int col = 0; col < ColorMatrix::kColumns; ++col) m[row][col] = matrix.At(row, col);
    // Output rows in pixel order: red, green, blue, alpha.
    const int shifts[4] = {16, 8, 0, 24};
    for (int y = r.top; y < r.bottom; ++y) {
        uint32_t* row = pixels.Row(y);
        for (int x = r.left; x < r.right; ++x) {
            const uint32_t p = row[x];
            // The four inputs are taken from the old pixel before anything is written, so a matrix
            // may swap or mix channels freely.
            const float in[4] = {float((p >> 16) & 255), float((p >> 8) & 255), float(p & 255), float(p >> 24)};
            uint32_t out = 0;
            for (int c = 0; c < 4; ++c) {
                const float v = m[c][0] * in[0] + m[c][1] * in[1] + m[c][2] * in[2] + m[c][3] * in[3] + m[c][4];
                out |= uint32_t(ClampToByte(v)) << shifts[c];
            }
            row[x] = out;
        }
    }
}

void TextureManager::PaletteMap(TTexture* texture, const TRect& rect, const std::vector<uint32_t>* red,
                                const std::vector<uint32_t>* green, const std::vector<uint32_t>* blue,
                                const std::vector<uint32_t>* alpha) {
    // The sizes are checked before the lock, so a table of the wrong length changes no pixel at
    // all and the lookups by byte stay in range.
    for (const auto* table : {red, green, blue, alpha})
        if (table && table->size() != 256) return;
    LockedPixels pixels(texture);
    TRect r;
    if (!pixels || !pixels.Clip(rect, r)) return;
    for (int y = r.top; y < r.bottom; ++y) {
        uint32_t* row = pixels.Row(y);
        for (int x = r.left; x < r.right; ++x) {
            const uint32_t p = row[x];
            const uint32_t A = p >> 24, R = (p >> 16) & 255, G = (p >> 8) & 255, B = p & 255;
            // A table entry is a full word and may reach into other channels, while a channel
            // without a table is put back at its own position. The sum carries: two entries of
            // 0x80 each in blue make 0x100, which clears blue and adds 1 to green.
            const uint32_t a = alpha ? (*alpha)[A] : A << 24;
            const uint32_t rr = red ? (*red)[R] : R << 16;
            const uint32_t g = green ? (*green)[G] : G << 8;
            const uint32_t b = blue ? (*blue)[B] : B;
            row[x] = rr + g + b + a;
        }
    }
}

void TextureManager::ApplyByteTables(TTexture* texture, const TRect& rect, const uint8_t* red, const uint8_t* green,
                                     const uint8_t* blue, const uint8_t* alpha) {
    const uint8_t* tables[4] = {red, green, blue, alpha};
    const int shifts[4] = {16, 8, 0, 24};
    std::vector<uint32_t> words[4];
    for (int c = 0; c < 4; ++c) {
        if (!tables[c]) continue;
        words[c].resize(256);
        // Each entry has bits in its own channel only, so the sum in PaletteMap cannot carry from
        // one channel into the next.
        for (int i = 0; i < 256; ++i) words[c][size_t(i)] = uint32_t(tables[c][i]) << shifts[c];
    }
    // A table that was not given must go on as null. Its vector here is empty, and PaletteMap
    // would refuse the whole call over the wrong size.
    auto given = [&](int c) { return tables[c] ? &words[c] : nullptr; };
    PaletteMap(texture, rect, given(0), given(1), given(2), given(3));
}

void TextureManager::GetColorBoundsRect(TTexture* texture, TRect& rect, uint32_t mask, uint32_t colour, bool find) {
    LockedPixels pixels(texture);
    if (!pixels) return;
    const TRect all = pixels.Bounds();
    // The colour is masked as well, so bits outside the mask do not matter. With a mask of 0 every
    // pixel counts as equal.
    const uint32_t wanted = colour & mask;
    // left starts at the far edge so that the first match lowers it; top doubles as the sign that
    // something was found.
    int left = all.right, right = -1, top = -1, bottom = -1;
    for (int y = 0; y < all.bottom; ++y) {
        const uint32_t* row = pixels.Row(y);
        int first = -1, last = -1;
        for (int x = 0; x < all.right; ++x) {
            if (((row[x] & mask) == wanted) != find) continue;
            if (first < 0) first = x;
            last = x;
        }
        if (first < 0) continue;
        if (top < 0) top = y;
        bottom = y;
        left = std::min(left, first);
        right = std::max(right, last);
    }
    // The +1 makes the right and bottom edges exclusive: matches at (3, 2) and (7, 5) give the
    // rectangle 3, 2, 8, 6.
    if (top >= 0) rect = TRect(left, top, right + 1, bottom + 1);
}

void TextureManager::CopyChannel(TTexture* source, TTexture* destination, const TRect& sourceRect, int x, int y,
                                 int sourceChannel, int destinationChannel) {
    const int to = ChannelShift(destinationChannel);
    const int from = ChannelShift(sourceChannel);
    LockedPixels src(source);
    LockedPixels dst(destination);
    TRect s, d;
    if (!src || !dst || !src.Clip(sourceRect, s)) return;
    // Raising the point does not cut the source: with x = -5 the source's left column lands in
    // column 0.
    x = std::max(x, 0);
    y = std::max(y, 0);
    // As the point is not negative, clipping can only trim the right and bottom, so both
    // rectangles still start at matching pixels. A 50 wide source at x = 80 in a 100 wide
    // destination copies 20 columns. An unknown destination code ends the call here.
    if (!dst.Clip(TRect(x, y, x + s.Width(), y + s.Height()), d) || to < 0) return;
    const uint32_t keep = ~(uint32_t(255) << to);
    for (int row = 0; row < d.Height(); ++row) {
        const uint32_t* in = src.Row(s.top + row) + s.left;
        uint32_t* out = dst.Row(d.top + row) + d.left;
        for (int col = 0; col < d.Width(); ++col) {
            // An unknown source code is not refused: it writes 0 into the destination channel.
            const uint32_t v = from < 0 ? 0 : (in[col] >> from) & 255;
            out[col] = (out[col] & keep) | (v << to);
        }
    }
}

void TextureManager::BlurChannels(TTexture* texture, const TRect& rect, uint8_t radius, uint8_t passes,
                                  int channels) {
    if (passes == 0 || !texture) return;
    // Neighbours outside the clipped rectangle count as 0 even where the texture has pixels there.
    TRect r = TRect::Intersect(rect, TRect(0, 0, int(texture->GetWidth()), int(texture->GetHeight())));
    if (r.left >= r.right || r.top >= r.bottom) return;
    const int w = r.Width(), h = r.Height();
    // The horizontal pass writes into the scratch, the vertical one back.
    std::shared_ptr<TTexture> scratch = TTexture::CreateRenderTarget(w, h, texture->HasAlpha());
    if (!scratch) {
        DebugLog("TextureManager::BlurChannels: could not create a %dx%d scratch texture", w, h);
        return;
    }
    texture->CopyTo(0, 0, &r, scratch.get());
    LockedPixels pixels(texture);
    // Both locks are declared after the scratch pointer, so they are released before the scratch
    // texture goes.
    LockedPixels work(scratch.get());
    if (!pixels || !work) return;
    const TRect whole(0, 0, w, h);
    // Radius 0 gives a divisor of 1, and the pixels come out unchanged.
    const Divider divide(2u * radius + 1u);
    std::vector<uint32_t> sums;
    // A pass ends with the vertical run into the texture itself, so the result is in place after
    // any number of passes. Repeating the box blur brings it closer to a Gaussian one.
    for (int pass = 0; pass < passes; ++pass) {
        for (int code : {kRed, kGreen, kBlue, kAlpha}) {
            if (!(channels & code)) continue;
            const int shift = ChannelShift(code);
            for (int y = 0; y < h; ++y)
                BlurRow(ChannelBytes(pixels.Row(r.top + y) + r.left, shift), ChannelBytes(work.Row(y), shift), w,
                        radius, divide);
            BlurColumns(work, whole, pixels, r, shift, radius, divide, sums);
        }
    }
}

void TextureManager::BlendTextures(TTexture* source, TTexture* destination, const TRect& sourceRect, int x, int y) {
    // The rectangle is handed on as given to the texture's own CopyTo; a null on either side does
    // nothing.
    if (source && destination) source->CopyTo(x, y, &sourceRect, destination);
}

std::shared_ptr<TTexture> TextureManager::CreateGlowTexture(TTexture* source, const TRect& sourceRect,
                                                            uint8_t blurSize, const TVec4& colour, float strength,
                                                            uint8_t quality) {
    if (!source) return nullptr;
    const TRect rect =
        TRect::Intersect(sourceRect, TRect(0, 0, int(source->GetWidth()), int(source->GetHeight())));
    if (rect.left >= rect.right || rect.top >= rect.bottom) return nullptr;
    // Strength ends up in 0..10, and NaN becomes 0 because it fails the comparison. The cap also
    // keeps the byte computed for the levels from going below 0 and wrapping.
    strength = strength > 0 ? std::min(strength, 10.0f) : 0.0f;
    // Each blur pass carries alpha up to blurSize pixels further, and there are quality passes.
    // With 4 and 2 the margin is 8, so a 100 x 40 rectangle gives a 116 x 56 texture.
    const int margin = blurSize * quality;
    const int w = rect.Width() + 2 * margin, h = rect.Height() + 2 * margin;
    std::shared_ptr<TTexture> glow = TTexture::CreateRenderTarget(w, h, true);
    if (!glow) {
        DebugLog("TextureManager::CreateGlowTexture: could not create a %dx%d texture", w, h);
        return nullptr;
    }
    // The fill comes first because it also sets alpha to 0. Later steps touch alpha only, so the
    // margin holds the glow colour too and the soft edge does not darken.
    FillTexture(glow, TVec4(colour.x, colour.y, colour.z, 0.0f));
    CopyChannel(source, glow.get(), rect, margin, margin, kAlpha, kAlpha);
    const TRect all(0, 0, w, h);
    BlurChannels(glow.get(), all, blurSize, quality, kAlpha);
    // Up to strength 1 the last argument varies: 0.5 gives 127. Above 1 the third one falls
    // instead: 5.5 gives 128 and 10 gives 0.
    LevelsTable levels;
    if (strength <= 1)
        levels.Build(0, 0.5f, 255, 0, static_cast<uint8_t>(strength * 255));
    else
        levels.Build(0, 0.5f, static_cast<uint8_t>(255 - static_cast<int>((strength - 1) / 9 * 255)), 0, 255);
    ApplyByteTables(glow.get(), all, nullptr, nullptr, nullptr, levels.Data());
    return glow;
}

}  // namespace QVR::Core::Texture
