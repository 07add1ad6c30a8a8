/*
 * Turns vector glyph paths into antialiased horizontal spans. A target and style colours are set
 * first; DrawPath then replays a glyph's cached spans or has Rasterise build edges, scan them at
 * four rows and four columns per pixel and collect coverage, which EmitRows turns into spans.
 * OutputSpan sends each span to a recorder, a vertex batch or locked pixels. Positions are in
 * quarter pixels up to that last stage. Flush must end the drawing, since it sends the waiting
 * vertices and unlocks the texture.
 */
#include "text/TKzMiniVecDraw.h"

#include "graphics/TDisplayHooks.h"
#include "graphics/TRenderer.h"
#include "graphics/TTexture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace {

// Coverage rows cover the pixels -1600..1599 around a glyph's origin; rows
// are clipped to the same range so that an absurd scale cannot make a glyph
// cost without bound.
constexpr int kHalfPixels = 1600;
constexpr int kHalfQuarters = 4 * kHalfPixels;
// A run ending at the right limit, quarter 6400, shifts to 12800 and touches cells 3200 and 3201,
// hence the two extra cells.
constexpr int kAccSize = 2 * kHalfPixels + 2;
constexpr int kLineList = 2;  // primitive type of the span batches

// Limits the value before converting it, because converting a double outside the range of int is
// undefined.
int ClampToInt(double v, int lo, int hi) {
    if (!(v >= lo)) return lo;  // also NaN
    if (v > hi) return hi;
    return int(v);
}

int RoundHalfAway(float v) {
    return ClampToInt(v < 0 ? std::ceil(double(v) - 0.5) : std::floor(double(v) + 0.5), -kHalfQuarters, kHalfQuarters);
}

int16_t ReadS16(const uint8_t* p) { return int16_t(uint16_t(p[0] | p[1] << 8)); }

uint32_t WithAlpha(uint32_t rgb, uint32_t a) { return (rgb & 0x00FFFFFFu) | (a & 255) << 24; }

// Styles other than these three share one slot and so one colour ramp: the last SetStyleColor
// among them decides the colour of all.
int SlotOfStyle(int style) {
    switch (style) {
        case 0xFF: return TKzMiniVecDraw::kSlotOutline;
        case 0xFE: return TKzMiniVecDraw::kSlotBold;
        case 1: return TKzMiniVecDraw::kSlotFill;
        default: return TKzMiniVecDraw::kSlotOther;
    }
}

TKzMiniVecDraw* gInstance = nullptr;

}  // namespace

// Padding bytes are compared and hashed too, so a key must be zeroed before its fields are set, as
// DrawPath does. 0.0f and -0.0f count as different, which costs only a cache miss.
bool TKzMiniVecDraw::CacheKey::operator==(const CacheKey& o) const { return std::memcmp(this, &o, sizeof(CacheKey)) == 0; }

size_t TKzMiniVecDraw::KeyHash::operator()(const CacheKey& k) const {
    const auto* p = reinterpret_cast<const unsigned char*>(&k);
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < sizeof(CacheKey); i++) h = (h ^ p[i]) * 1099511628211ull;
    return size_t(h);
}

TKzMiniVecDraw::TKzMiniVecDraw() {
    std::memset(mStyles, 0, sizeof(mStyles));
    std::memset(mSlotColors, 0, sizeof(mSlotColors));
    for (int s = 0; s < 256; s++) mStyles[s].slot = SlotOfStyle(s);
    for (int s = 0; s < kSlotCount; s++) {
        mAcc[s].assign(kAccSize, 0);
        mAccMin[s] = kAccSize;
        mAccMax[s] = -1;
    }
    mBatch.resize(256);
    // OutputSpan writes just x, y and diffuse; the other vertex fields keep the values given here.
    for (auto& v : mBatch) v = TKzVertex{0, 0, 0.1f, 0.5f, 0, 0, 0, 0};
    mEdges.reserve(512);
}

TKzMiniVecDraw::~TKzMiniVecDraw() {
    if (mTexture && mPixels) mTexture->Unlock();
    if (gInstance == this) gInstance = nullptr;
}

TKzMiniVecDraw* TKzMiniVecDraw::GetInstance() {
    if (!gInstance) gInstance = new TKzMiniVecDraw();
    return gInstance;
}

TKzMiniVecDraw* TKzMiniVecDraw::PeekInstance() { return gInstance; }

void TKzMiniVecDraw::DestroyInstance() {
    delete gInstance;
    gInstance = nullptr;
}

// Splits the origin into whole pixels and leftover quarters: 10.75 gives 10 and 3. For -1.25 it
// gives -1 and -1, which the flooring shift in DrawPath turns into pixel -2 plus 3 quarters.
void TKzMiniVecDraw::SetOrigin(float x, float y) {
    mOriginX = ClampToInt(std::trunc(x), -(1 << 29), 1 << 29);
    mOriginY = ClampToInt(std::trunc(y), -(1 << 29), 1 << 29);
    mRemX = ClampToInt(std::trunc(4.0 * x), -(1 << 30), 1 << 30) % 4;
    mRemY = ClampToInt(std::trunc(4.0 * y), -(1 << 30), 1 << 30) % 4;
}

bool TKzMiniVecDraw::SetTarget(float x, float y, const std::shared_ptr<TTexture>& texture) {
    SetOrigin(x, y);
    // Spans draw untextured.
    if (!texture && !mSink) {
        if (TRenderer* renderer = TRenderer::Peek()) renderer->SetTexture(nullptr);
    }
    // Drawing on to the same target keeps the lock and the batch. A null texture while pixels are
    // set is a change of target and goes through Flush.
    if (texture == mTexture && (texture || !mPixels)) return true;
    Flush();
    if (!texture) return true;
    mTexture = texture;
    uint32_t* pixels = nullptr;
    int pitch = 0;
    if (texture->Lock(&pixels, &pitch) && pixels) {
        mPixels = pixels;
        mPixW = int(texture->GetWidth());
        mPixH = int(texture->GetHeight());
        mPitch = pitch * 4;
    } else {
        // The texture stays the current target, so its spans are dropped until the next Flush
        // instead of landing on the screen.
        mDropSpans = true;
    }
    return true;
}

// The caller keeps ownership of the pixels. They stay in use until a Flush or another target, so
// they must live that long.
bool TKzMiniVecDraw::SetTargetPixels(float x, float y, uint32_t* pixels, int width, int height, int pitchBytes) {
    if (mTexture || pixels != mPixels) Flush();
    SetOrigin(x, y);
    mPixels = pixels;
    mPixW = width;
    mPixH = height;
    mPitch = pitchBytes;
    return true;
}

void TKzMiniVecDraw::SetStyleColor(int style, const TVec4& colour, float alpha) {
    if (style < 0 || style > 255) return;
    const uint32_t c = TColor(colour).GetPacked();
    const uint32_t a = uint32_t(ClampToInt(std::trunc(double(c >> 24) * alpha), 0, 255));
    static const uint32_t kQuick[4] = {17, 40, 73, 128};
    for (int k = 0; k < 4; k++) mStyles[style].quick[k] = WithAlpha(c, (a * kQuick[k]) >> 8);
    uint32_t* slot = mSlotColors[mStyles[style].slot];
    // A coverage of 16 (level 15) is a full pixel and keeps the whole alpha. With alpha 255, level
    // 0 gives 15 and level 7 gives 127; levels above 15 come from overlaps within a slot and stay
    // near full.
    for (uint32_t k = 0; k < 32; k++) slot[k] = WithAlpha(c, (a * (k <= 15 ? 16 * (k + 1) : 255)) >> 8);
}

// The order matters: the slant works in glyph units, scaling leads to quarter pixels, and the
// sub-pixel shift comes last so that it is neither scaled nor turned.
TVec2 TKzMiniVecDraw::Transform(TVec2 p, int subX, int subY) const {
    float x = p.x, y = p.y;
    if (mItalic) x -= y / 3;
    x *= mHScale;
    y *= mVScale;
    if (mSin != 0) {
        const float rx = x * mCos - y * mSin;
        const float ry = x * mSin + y * mCos;
        x = rx;
        y = ry;
    }
    return {x + float(subX), y + float(subY)};
}

void TKzMiniVecDraw::AddSegment(TVec2 a, TVec2 b, int subX, int subY, uint8_t style, uint8_t layer) {
    TVec2 p0 = Transform(a, subX, subY), p1 = Transform(b, subX, subY);
    int8_t dir = 1;
    if (p1.y < p0.y) {
        std::swap(p0, p1);
        dir = -1;
    }
    // A row is crossed when its centre lies in [y0, y1).
    const int rowStart = ClampToInt(std::ceil(double(p0.y) - 0.5), -kHalfQuarters, kHalfQuarters);
    const int rowEnd = ClampToInt(std::ceil(double(p1.y) - 0.5), -kHalfQuarters, kHalfQuarters);
    if (rowStart >= rowEnd) return;
    Edge e;
    e.x0 = p0.x;
    e.y0 = p0.y;
    e.x1 = p1.x;
    e.y1 = p1.y;
    e.rowStart = rowStart;
    e.rowEnd = rowEnd;
    e.step = (p1.x - p0.x) / (p1.y - p0.y);
    e.x = p0.x + (float(rowStart) + 0.5f - p0.y) * e.step;
    e.style = style;
    e.dir = dir;
    e.layer = layer;
    mEdges.push_back(e);
}

void TKzMiniVecDraw::AddBands(TVec2 a, TVec2 b, int subX, int subY) {
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float len = std::sqrt(dx * dx + dy * dy);
    if (!(len > 0) || mHScale == 0 || mVScale == 0) return;
    for (int layer = 0; layer < 2; layer++) {
        const float w = mStroke[layer];
        if (w == 0) break;
        // Dividing by the scales cancels the ones in Transform, so a width of 0.5 reaches 2
        // quarter pixels to each side at any size. The six corners run round the same way for
        // every segment, so overlapping bands merge instead of cancelling.
        const TVec2 d(dx / len * 4 * w / mHScale, dy / len * 4 * w / mVScale);
        const TVec2 n(-d.y, d.x);
        const TVec2 hex[6] = {a + n, a - d, a - n, b - n, b + d, b + n};
        for (int i = 0; i < 6; i++) AddSegment(hex[i], hex[(i + 1) % 6], subX, subY, uint8_t(0xFF - layer), uint8_t(layer));
    }
}

// Notes only the changes at both ends, for EmitRows to sum up. Leaving out the shift, a run from 1
// to 6 adds 3 to cell 0, 1 - 2 to cell 1 and -2 to cell 2; the running sums 3, 2, 0 are the
// quarters covered in each pixel.
void TKzMiniVecDraw::AddCoverage(int slot, int a, int b) {
    if (b <= a) return;
    a += kHalfQuarters;
    b += kHalfQuarters;
    const int pa = a >> 2, fa = a & 3, pb = b >> 2, fb = b & 3;
    int32_t* acc = mAcc[slot].data();
    acc[pa] += 4 - fa;
    acc[pa + 1] += fa;
    acc[pb] -= 4 - fb;
    acc[pb + 1] -= fb;
    mAccMin[slot] = std::min(mAccMin[slot], pa);
    mAccMax[slot] = std::max(mAccMax[slot], pb + 1);
    mDirty[slot] = true;
}

void TKzMiniVecDraw::EmitRows(int pixelRow, std::vector<SpanRecord>* record) {
    for (int slot = 0; slot < kSlotCount; slot++) {
        if (!mDirty[slot]) continue;
        int32_t* acc = mAcc[slot].data();
        int sum = 0, runLevel = 0, runStart = 0;
        // Goes one column past the last cell, where the sum is forced to zero, so that a run still
        // open is written out. Cells are cleared on the way, ready for the next pixel row.
        for (int col = mAccMin[slot]; col <= mAccMax[slot] + 1; col++) {
            if (col <= mAccMax[slot]) {
                sum += acc[col];
                acc[col] = 0;
            } else {
                sum = 0;
            }
            const int c = std::min(sum, 32);
            if (c != runLevel) {
                if (runLevel > 0) {
                    const SpanRecord r{int16_t(runStart - kHalfPixels), int16_t(col - kHalfPixels), int16_t(pixelRow),
                                       uint8_t(runLevel - 1), uint8_t(slot)};
                    // Recorded spans are relative to the glyph and hold a level, not a colour, so
                    // they can be replayed elsewhere and in other colours.
                    if (record) record->push_back(r);
                    OutputSpan(mGlyphX + r.x0, mGlyphX + r.x1, mGlyphY + r.y, mSlotColors[slot][r.level]);
                }
                runLevel = c;
                runStart = col;
            }
        }
        mDirty[slot] = false;
        mAccMin[slot] = kAccSize;
        mAccMax[slot] = -1;
    }
}

// Reads one-byte commands with their operands until a byte outside 1 to 7; no length is passed, so
// the path must contain such an end. Coordinates are signed 16-bit values in 1/128 units, low byte
// first: 192 means 1.5.
void TKzMiniVecDraw::Rasterise(const uint8_t* p, int subX, int subY, std::vector<SpanRecord>* record) {
    mEdges.clear();
    int definedStyles = 0, base = 0, fillLayer = 2, fill = 0, line = 0;
    TVec2 cur, start;
    bool open = false;
    auto effectiveStyle = [&]() -> uint8_t {
        const int s = fill ? fill : line;
        return s > 0 && s < 256 ? uint8_t(s) : 0;
    };
    auto segment = [&](TVec2 a, TVec2 b) {
        if (const uint8_t s = effectiveStyle()) AddSegment(a, b, subX, subY, s, uint8_t(fillLayer));
        AddBands(a, b, subX, subY);
    };
    auto point = [&](const uint8_t* q) { return TVec2(ReadS16(q) / 128.0f, ReadS16(q + 2) / 128.0f); };
    auto close = [&]() {
        if (open && (cur.x != start.x || cur.y != start.y)) segment(cur, start);
        open = false;
    };
    for (bool done = false; !done;) {
        switch (*p) {
            case 1:
                // Later style numbers count from the styles defined so far: with two defined,
                // number 1 now means style 3. Fill layers start at 2 because 0 and 1 belong to the
                // strokes.
                base = definedStyles;
                fillLayer = std::min(fillLayer + 1, 255);
                p += 1;
                break;
            case 2:
                fill = p[1] ? p[1] + base : 0;
                p += 2;
                break;
            case 3:
                line = p[1] ? p[1] + base : 0;
                p += 2;
                break;
            case 4:
                close();
                cur = start = point(p + 1);
                open = true;
                p += 5;
                break;
            case 5: {
                const TVec2 to = point(p + 1);
                segment(cur, to);
                cur = to;
                open = true;
                p += 5;
                break;
            }
            case 6: {
                const TVec2 c = point(p + 1), to = point(p + 5);
                TVec2 prev = cur;
                // Three chords replace the quadratic curve. The last uses the end point itself, so
                // rounding cannot leave a gap before the next segment.
                for (int i = 1; i <= 3; i++) {
                    const float t = i / 3.0f, u = 1 - t;
                    const TVec2 q = i == 3 ? to : cur * (u * u) + c * (2 * u * t) + to * (t * t);
                    segment(prev, q);
                    prev = q;
                }
                cur = to;
                open = true;
                p += 9;
                break;
            }
            case 7:
                if (definedStyles < 255) {
                    definedStyles++;
                    SetStyleColor(definedStyles, TVec4(p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f, 1.0f), 1.0f);
                }
                p += 4;
                break;
            default:
                done = true;
                break;
        }
    }
    close();
    if (mEdges.empty()) return;

    // Sorted by first row so that one index can admit edges as the scan goes down. The active list
    // points into this vector, which must not grow from here on.
    std::sort(mEdges.begin(), mEdges.end(), [](const Edge& a, const Edge& b) { return a.rowStart < b.rowStart; });
    int maxLayer = 0, minRow = mEdges.front().rowStart, maxRow = minRow;
    for (const Edge& e : mEdges) {
        maxLayer = std::max<int>(maxLayer, e.layer);
        maxRow = std::max(maxRow, e.rowEnd);
    }
    std::vector<Edge*> active;
    active.reserve(mEdges.size());
    uint8_t fillState[256];
    size_t next = 0;
    int pixelRow = minRow >> 2;
    for (int r = minRow; r < maxRow; r++) {
        if ((r >> 2) != pixelRow) {
            EmitRows(pixelRow, record);
            pixelRow = r >> 2;
        }
        size_t keep = 0;
        for (Edge* e : active) {
            if (e->rowEnd <= r) continue;
            // Moves the older edges to this row's centre before new ones join, since those already
            // start at theirs.
            e->x += e->step;
            active[keep++] = e;
        }
        active.resize(keep);
        for (; next < mEdges.size() && mEdges[next].rowStart == r; next++) active.push_back(&mEdges[next]);
        for (size_t i = 1; i < active.size(); i++) {
            Edge* e = active[i];
            size_t j = i;
            for (; j > 0 && active[j - 1]->x > e->x; j--) active[j] = active[j - 1];
            active[j] = e;
        }
        int strokes[2] = {0, 0};
        std::memset(fillState, 0, size_t(maxLayer) + 1);
        int visible = 0, runStart = 0;
        for (const Edge* e : active) {
            // Strokes count direction, so overlaps stay filled; fill layers toggle at each
            // crossing, so a contour inside another cuts a hole.
            if (e->layer < 2) strokes[e->layer] += e->dir;
            else fillState[e->layer] = fillState[e->layer] ? 0 : e->style;
            int now = 0;
            // The highest filled layer wins, and strokes show only where there is no fill, the
            // second stroke before the first.
            for (int l = maxLayer; l >= 2 && !now; l--) now = fillState[l];
            if (!now) now = strokes[1] ? 0xFE : strokes[0] ? 0xFF : 0;
            if (now != visible) {
                // The old run ends and the new one starts at the same rounded position, so
                // neighbouring styles neither overlap nor leave a gap.
                const int xi = RoundHalfAway(e->x);
                if (visible) AddCoverage(mStyles[visible].slot, runStart, xi);
                visible = now;
                runStart = xi;
            }
        }
    }
    EmitRows(pixelRow, record);
}

void TKzMiniVecDraw::DrawPath(const uint8_t* path, int x, int y, bool cacheable) {
    if (!path) return;
    // Far outside any target; keeps the pixel arithmetic below from overflowing.
    x = std::clamp(x, -(1 << 28), 1 << 28) + mRemX;
    y = std::clamp(y, -(1 << 28), 1 << 28) + mRemY;
    // With an origin of 10.75 and x at 6, the sum is 9 quarters: pixel 10 + 2 and sub-position 1,
    // which is 12.25.
    mGlyphX = mOriginX + (x >> 2);
    mGlyphY = mOriginY + (y >> 2);
    const int subX = x & 3, subY = y & 3;
    std::memset(mStyles[0].quick, 0, sizeof(mStyles[0].quick));

    if (!cacheable) {
        Rasterise(path, subX, subY, nullptr);
        return;
    }
    CacheKey key;
    std::memset(&key, 0, sizeof(key));
    // The path's address identifies it, not its bytes. ForgetPaths must be called before that
    // memory is freed or reused, or stale spans would be drawn.
    key.path = path;
    key.xRem = subX;
    key.yRem = subY;
    key.hScale = mHScale;
    key.vScale = mVScale;
    key.stroke0 = mStroke[0];
    key.stroke1 = mStroke[1];
    key.italic = mItalic;
    key.cos = mCos;
    key.sin = mSin;
    auto found = mCache.find(key);
    if (found != mCache.end()) {
        mHits++;
        mLru.splice(mLru.begin(), mLru, found->second);
        for (const SpanRecord& r : found->second->spans)
            OutputSpan(mGlyphX + r.x0, mGlyphX + r.x1, mGlyphY + r.y, mSlotColors[r.slot][r.level]);
        return;
    }
    mMisses++;
    mLru.push_front(CacheEntry{key, {}});
    std::vector<SpanRecord>& spans = mLru.front().spans;
    Rasterise(path, subX, subY, &spans);
    spans.shrink_to_fit();
    mCache.emplace(key, mLru.begin());
    mCachedSpans += spans.size();
    EvictToFit();
}

void TKzMiniVecDraw::EvictToFit() {
    // The newest glyph is kept even if it alone exceeds the span limit, since the caller has just
    // added it.
    while (mLru.size() > 1 && (mLru.size() > kMaxCachedGlyphs || mCachedSpans > kMaxCachedSpans)) {
        CacheEntry& last = mLru.back();
        mCachedSpans -= last.spans.size();
        mCache.erase(last.key);
        mLru.pop_back();
    }
}

void TKzMiniVecDraw::ForgetPaths(const uint8_t* begin, const uint8_t* end) {
    for (auto it = mLru.begin(); it != mLru.end();) {
        // The library comparators order unrelated pointers reliably, which the plain operators do
        // not promise.
        if (std::less_equal<const uint8_t*>()(begin, it->key.path) && std::less<const uint8_t*>()(it->key.path, end)) {
            mCachedSpans -= it->spans.size();
            mCache.erase(it->key);
            it = mLru.erase(it);
        } else {
            ++it;
        }
    }
}

void TKzMiniVecDraw::ClearCache() {
    mCache.clear();
    mLru.clear();
    mCachedSpans = 0;
}

// Both ends are inclusive. From 5 to 14, pixel 1 has 3 quarters, pixel 2 is full and pixel 3 has 3
// quarters; an index into quick is the number of quarters less one.
void TKzMiniVecDraw::DrawQuickSpan(int x0, int x1, int y) {
    if (!mQuickSpans || x1 < x0) return;
    const Style& st = mStyles[mQuickStyle & 255];
    const int p0 = x0 >> 2, p1 = x1 >> 2, row = mOriginY + (y >> 2);
    if (p0 == p1) {
        OutputSpan(mOriginX + p0, mOriginX + p0 + 1, row, st.quick[std::clamp((x1 & 3) - (x0 & 3), 0, 3)]);
        return;
    }
    OutputSpan(mOriginX + p0, mOriginX + p0 + 1, row, st.quick[3 - (x0 & 3)]);
    if (p1 > p0 + 1) OutputSpan(mOriginX + p0 + 1, mOriginX + p1, row, st.quick[3]);
    OutputSpan(mOriginX + p1, mOriginX + p1 + 1, row, st.quick[x1 & 3]);
}

void TKzMiniVecDraw::OutputSpan(int x0, int x1, int y, uint32_t colour) {
    if (mDropSpans) return;
    if (mRecorder && !mPixels) {
        mRecorder->push_back(TKzSpan{x0, x1, y, colour});
        return;
    }
    const float v0x = float(x0) + mSpanOffset[0], v1x = float(x1) + mSpanOffset[1], vy = float(y) + mSpanOffset[2];
    if (!mPixels) {
        if (int(mBatch.size()) < mBatchCapacity) mBatch.resize(size_t(mBatchCapacity), TKzVertex{0, 0, 0.1f, 0.5f, 0, 0, 0, 0});
        TKzVertex* v = &mBatch[size_t(mBatchCount)];
        v[0].x = v0x;
        v[0].y = vy;
        v[0].diffuse = colour;
        v[1].x = v1x;
        v[1].y = vy;
        v[1].diffuse = colour;
        mBatchCount += 2;
        // Sent as soon as another pair would not fit, so the writes above have room on the next
        // call.
        if (mBatchCount + 2 > mBatchCapacity) SendBatch();
        return;
    }
    // The offsets suit the renderer's lines, not memory, and are taken out again here.
    const int row = int(vy - mSpanOffset[2]);
    int a = int(v0x - mSpanOffset[0]), b = int(v1x - mSpanOffset[1]);
    if (row < 0 || row >= mPixH || a >= mPixW) return;
    a = std::max(a, 0);
    b = std::min(b, mPixW);
    const uint32_t s = colour >> 24;
    // Also keeps the division below from meeting a zero sum when both alphas are 0.
    if (mBlend && s == 0) return;
    uint32_t* px = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(mPixels) + size_t(row) * size_t(mPitch));
    for (int x = a; x < b; x++) {
        uint32_t& dst = px[x];
        if (mReplace) {
            dst = colour;
            continue;
        }
        const uint32_t d = dst >> 24;
        uint32_t out = 0;
        // This mode weighs both colours by their alphas and adds the alphas: 64 over 192 mixes one
        // part to three and gives 255. The other mode mixes by the new alpha alone and leaves the
        // target's alpha as it was.
        if (mBlend) {
            for (int sh = 0; sh < 24; sh += 8) out |= ((((colour >> sh) & 255) * s + ((dst >> sh) & 255) * d) / (s + d)) << sh;
            out |= std::min<uint32_t>(255, s + d) << 24;
        } else {
            for (int sh = 0; sh < 24; sh += 8) out |= ((((colour >> sh) & 255) * s + ((dst >> sh) & 255) * (255 - s)) / 255) << sh;
            out |= d << 24;
        }
        dst = out;
    }
}

void TKzMiniVecDraw::SendBatch() {
    if (mBatchCount > 0) {
        if (mSink) {
            mSink(mBatch.data(), mBatchCount);
        } else if (TRenderer* renderer = TRenderer::Peek()) {
            renderer->DrawVertices(kLineList, TVertexList{3, mBatch.data(), mBatchCount});
        }
    }
    mBatchCount = 0;
}

void TKzMiniVecDraw::DrawSpans(const std::vector<TKzSpan>& spans) {
    SetTarget(0, 0);
    for (const TKzSpan& s : spans) OutputSpan(s.x0, s.x1, s.y, s.colour);
    Flush();
}

void TKzMiniVecDraw::Flush() {
    // Must come before the state is cleared, while the batch still belongs to the current target.
    SendBatch();
    if (mTexture && mPixels) {
        mTexture->Unlock();
        if (DisplayHooks().invalidate) DisplayHooks().invalidate();
    }
    mTexture.reset();
    mDropSpans = false;
    mPixels = nullptr;
    mPixW = mPixH = mPitch = 0;
}

void TKzMiniVecDraw::Calibrate() {
    mSpansExact = false;
    TRenderer* renderer = TRenderer::Peek();
    if (!renderer) return;  // no display to calibrate against
    for (;;) {
        mQuickSpans = true;
        std::shared_ptr<TTexture> probe = TTexture::CreateRenderTarget(800, 512, true);
        // A texture the device cannot draw into is no render target.
        TTextureSurface surface;
        if (!probe || !DisplayHooks().describeTexture || !DisplayHooks().describeTexture(*probe, surface)) {
            mQuickSpans = false;
            return;
        }
        // Each number from 0 to 127 stands for one set of shifts for span start, span end and row:
        // 37 gives -1, 0.25 and 0.25.
        auto candidate = [](int m) {
            return std::array<float, 3>{float((m >> 3) & 3) / 4 - 1, float(m & 7) / 4 - 1, float(m >> 5) / 4};
        };
        int failures = 0, winner = -1;
        uint32_t bestSum = 0;
        if (renderer->BeginRenderTarget(probe, 0)) {
            renderer->FillRect(TRect(0, 0, 800, 4), TVec4(0, 0, 0, 1), nullptr);
            const bool in2d = renderer->Begin2d();
            SetStyleColor(0, TVec4(1, 1, 1, 1), 1);
            mQuickStyle = 0;
            SetTarget(0, 0);
            for (int m = 0; m < 128; m++) {
                const auto c = candidate(m);
                std::copy(c.begin(), c.end(), mSpanOffset);
                // Each candidate has its own four-pixel column and draws two one-pixel spans
                // there, in rows 1 and 2. The shifts go into the vertices at once, so one batch
                // can hold many candidates.
                DrawQuickSpan(4 + 16 * m, 7 + 16 * m, 4);
                DrawQuickSpan(8 + 16 * m, 11 + 16 * m, 8);
            }
            Flush();
            if (in2d) renderer->End2d();
            renderer->EndRenderTarget();

            uint32_t* px = nullptr;
            int pitch = 0;
            if (probe->Lock(&px, &pitch) && px) {
                const auto at = [&](int x, int y) { return px[size_t(y) * size_t(pitch) + size_t(x)] & 0x00FFFFFFu; };
                for (int b = 0; b < 128; b++) {
                    const int p = 1 + 4 * b;
                    const uint32_t probes[8] = {at(p - 1, 1), at(p, 1),     at(p + 1, 1), at(p, 0),
                                                at(p, 2),     at(p + 1, 2), at(p + 2, 2), at(p + 1, 3)};
                    int lit = 0;
                    for (int i = 0; i < 8; i++) lit |= (probes[i] != 0) << i;
                    if (!lit) {
                        failures++;
                    } else if (lit == (1 << 1 | 1 << 5)) {
                        // Only a candidate that lit exactly its two pixels and none of the six
                        // neighbours competes; the brightest wins, and the later one on a tie.
                        const uint32_t sum = probes[1] + probes[5];
                        if (winner < 0 || sum >= bestSum) {
                            winner = b;
                            bestSum = sum;
                        }
                    }
                }
                probe->Unlock();
            }
        }
        if (winner >= 0) {
            const auto c = candidate(winner);
            std::copy(c.begin(), c.end(), mSpanOffset);
            mSpansExact = true;
        } else {
            mSpanOffset[0] = mSpanOffset[1] = -0.75f;
            mSpanOffset[2] = 0.25f;
            // When more than 75 candidates drew nothing, the test runs again with a smaller batch.
            // The capacity check allows this once, so the loop ends.
            if (failures > 75 && mBatchCapacity != 64) {
                mQuickSpans = false;
                mBatchCapacity = 64;
                continue;
            }
        }
        mQuickSpans = false;
        renderer->FillRect(TRect(0, 0, 800, 4), TVec4(0, 0, 0, 0), nullptr);
        return;
    }
}
