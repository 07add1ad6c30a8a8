#pragma once
// The engine's scanline rasteriser for vector-font paths: fills and strokes a
// path with 4x4 anti-aliasing and hands out horizontal spans, either as
// coloured line vertices for the renderer or written into locked pixels.
// Each glyph is rasterised once per distinct key (sub-pixel position, scales,
// strokes, italic, rotation) and replayed from recorded spans afterwards.

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <unordered_map>
#include <vector>

#include "base/TMath.h"
#include "graphics/TVertexList.h"

class TTexture;

// Spans leave as pairs of pre-transformed vertices (x, y, z, rhw, diffuse,
// specular, u, v) drawn as a line list.
using TKzVertex = TScreenVertex;

// One span in render-target pixels: [x0, x1) on row y, in one ARGB colour.
struct TKzSpan {
    int x0, x1, y;
    uint32_t colour;
};

class TKzMiniVecDraw {
public:
    // Coverage slots of the styles.
    enum { kSlotOutline = 0, kSlotBold = 1, kSlotOther = 2, kSlotFill = 3, kSlotCount = 4 };
    // Upper bounds of the glyph cache; the least recently used glyphs go first.
    static constexpr size_t kMaxCachedSpans = 1u << 20;
    static constexpr size_t kMaxCachedGlyphs = 16384;

    TKzMiniVecDraw();
    virtual ~TKzMiniVecDraw();
    TKzMiniVecDraw(const TKzMiniVecDraw&) = delete;
    TKzMiniVecDraw& operator=(const TKzMiniVecDraw&) = delete;

    // The program's one rasteriser; created on first use.
    static TKzMiniVecDraw* GetInstance();
    static void DestroyInstance();
    static TKzMiniVecDraw* PeekInstance();

    // Origin of the following paths. An empty texture sends spans to the
    // renderer as line vertices; a texture has its pixels locked and written
    // until Flush (a texture that cannot be locked receives nothing).
    bool SetTarget(float x, float y, const std::shared_ptr<TTexture>& texture);
    bool SetTarget(float x, float y) { return SetTarget(x, y, nullptr); }
    // Writes the spans into a pixel buffer (BGRA bytes, pitch in bytes) until
    // Flush: CPU drawing without a texture.
    bool SetTargetPixels(float x, float y, uint32_t* pixels, int width, int height, int pitchBytes);
    void SetStyleColor(int style, const TVec4& colour, float alpha);
    void DrawPath(const uint8_t* path, int x, int y) { DrawPath(path, x, y, true); }
    // cacheable false: for paths built on the fly (caret, underline), whose
    // address says nothing about their content.
    void DrawPath(const uint8_t* path, int x, int y, bool cacheable);
    void DrawQuickSpan(int x0, int x1, int y);
    void Flush();
    // Finds the span offsets under which a span lights exactly its pixels on
    // the display in use; run once when the display is first set up.
    void Calibrate();
    // Calibration found offsets under which every span lights exactly the
    // pixels [x0, x1) of its row.
    bool SpansAreExact() const { return mSpansExact; }
    // While set (and no pixels are the target), spans are appended here
    // instead of being drawn.
    void SetSpanRecorder(std::vector<TKzSpan>* spans) { mRecorder = spans; }
    // Draws recorded spans through the renderer, in order.
    void DrawSpans(const std::vector<TKzSpan>& spans);
    // Drops every recorded glyph whose path lies in [begin, end): a font
    // image going away.
    void ForgetPaths(const uint8_t* begin, const uint8_t* end);
    void ClearCache();

    // Drawing parameters, set directly by the text drawing.
    float mHScale = 1, mVScale = 1;
    float mStroke[2] = {0, 0};
    bool mItalic = false;
    float mCos = 1, mSin = 0;
    bool mReplace = false, mBlend = false;
    bool mQuickSpans = false;
    int mQuickStyle = 0;
    // Added to both vertices of every span (start x, end x, y).
    float mSpanOffset[3] = {0.25f, 0.25f, 0.25f};
    int mBatchCapacity = 256;

    // Where full batches go when no pixels are the target; without a sink
    // they are drawn by the renderer. Tests set one.
    using BatchSink = std::function<void(const TKzVertex* vertices, int count)>;
    void SetBatchSink(BatchSink sink) { mSink = std::move(sink); }
    bool HasBatchSink() const { return bool(mSink); }

    // Diagnostics.
    size_t GetCachedGlyphCount() const { return mLru.size(); }
    size_t GetCachedSpanCount() const { return mCachedSpans; }
    uint64_t GetCacheHits() const { return mHits; }
    uint64_t GetCacheMisses() const { return mMisses; }
    uint32_t GetSlotColor(int slot, int level) const { return mSlotColors[slot & 3][level & 31]; }
    int GetOriginX() const { return mOriginX; }
    int GetOriginY() const { return mOriginY; }
    int GetRemX() const { return mRemX; }
    int GetRemY() const { return mRemY; }

    struct SpanRecord {
        int16_t x0, x1, y;
        uint8_t level, slot;
    };
    struct CacheKey {
        const uint8_t* path;
        int32_t xRem, yRem;
        float hScale, vScale, stroke0, stroke1;
        int32_t italic;
        float cos, sin;
        bool operator==(const CacheKey& o) const;
    };

private:
    struct Edge {
        float x0, y0, x1, y1;
        int rowStart, rowEnd;
        float x, step;
        uint8_t style;
        int8_t dir;
        uint8_t layer;
    };
    struct KeyHash {
        size_t operator()(const CacheKey& k) const;
    };
    struct CacheEntry {
        CacheKey key;
        std::vector<SpanRecord> spans;
    };

    void Rasterise(const uint8_t* path, int subX, int subY, std::vector<SpanRecord>* record);
    void AddSegment(TVec2 a, TVec2 b, int subX, int subY, uint8_t style, uint8_t layer);
    void AddBands(TVec2 a, TVec2 b, int subX, int subY);
    TVec2 Transform(TVec2 p, int subX, int subY) const;
    void AddCoverage(int slot, int a, int b);
    void EmitRows(int pixelRow, std::vector<SpanRecord>* record);
    void OutputSpan(int x0, int x1, int y, uint32_t colour);
    void SendBatch();
    void EvictToFit();

    int mOriginX = 0, mOriginY = 0, mRemX = 0, mRemY = 0;
    int mGlyphX = 0, mGlyphY = 0;

    struct Style {
        uint32_t quick[4];
        int slot;
    };
    Style mStyles[256];
    uint32_t mSlotColors[kSlotCount][32];

    std::vector<Edge> mEdges;
    std::vector<int32_t> mAcc[kSlotCount];
    int mAccMin[kSlotCount], mAccMax[kSlotCount];
    bool mDirty[kSlotCount] = {};

    std::vector<TKzVertex> mBatch;
    int mBatchCount = 0;
    BatchSink mSink;
    std::vector<TKzSpan>* mRecorder = nullptr;
    bool mSpansExact = false;

    void SetOrigin(float x, float y);

    std::shared_ptr<TTexture> mTexture;
    bool mDropSpans = false;  // the target texture could not be locked
    uint32_t* mPixels = nullptr;
    int mPixW = 0, mPixH = 0, mPitch = 0;

    std::list<CacheEntry> mLru;  // most recently used first
    std::unordered_map<CacheKey, std::list<CacheEntry>::iterator, KeyHash> mCache;
    size_t mCachedSpans = 0;
    uint64_t mHits = 0, mMisses = 0;
};
