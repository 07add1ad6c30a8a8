#pragma once
// A block of marked-up UTF-8 text laid out into lines of single-style runs
// inside a box and drawn with the vector fonts. Horizontal layout counts in
// quarter pixels and rounds half away from zero.

#include <cstdint>
#include <memory>
#include <vector>

#include "base/TMath.h"
#include "base/TString.h"

class TMvecFont;
class TTextLayer;
class TTexture;

struct TFloatColor {
    static void SetBytes(TVec4& colour, int r, int g, int b, int a);
};

struct TFontState {
    TString face;
    int size = 0;
    TVec4 colour;
};

struct TMarkupState {
    static constexpr int kStackSize = 32;
    TFontState fonts[kStackSize];
    int depth = 0;
    bool bold = false, italic = false, underline = false;
    int align[kStackSize] = {};
    int alignTop = 0;
    TString linkId;
    TVec4 colour;
    float outlineSize = 0;
    TVec4 outlineColour;
    void Reset();
};

struct TTextRun {
    TMvecFont* font = nullptr;
    float scale = 0;       // quarter pixels per font unit
    int size = 0;          // pixels; 0 for a run that shows nothing
    int baseline = 0;      // quarter pixels from the line top
    TMvecFont* styleFont = nullptr;  // the font asked for while this run uses the fallback
    TVec4 colour;
    bool bold = false, italic = false, underline = false, cursor = false;
    int firstByte = 0, lastByte = -2;  // last inclusive
    int xStart = 0, xEnd = 0;          // pixels from the line start
    TString linkId;
    TVec4 linkColour;
    float outlineSize = 0;
    TVec4 outlineColour;
    int tabPos = 0;  // quarter pixels; 0 = none
    int fontDepth = 0;
};

struct TTextLine {
    int height = 0;    // pixels
    int baseline = 0;  // quarter pixels from the line top
    int x = 0;         // pixels, where the line starts in the box
    float xOffset = 0;
    std::vector<TTextRun> runs;
};

// Pixels that text can be drawn into directly (BGRA bytes, pitch in bytes).
struct TTextPixels {
    uint32_t* pixels = nullptr;
    int width = 0, height = 0, pitch = 0;
};

class TTextGraphic {
public:
    enum : uint32_t { kAlignCentre = 1, kAlignRight = 2, kAlignMiddle = 4, kAlignBottom = 8 };

    static TTextGraphic* Create(const TString& text, int boxWidth, int boxHeight, uint32_t flags, const TString& fontName,
                                int fontSize, const TVec4& colour);
    static void Delete(TTextGraphic* text);
    ~TTextGraphic();
    TTextGraphic(const TTextGraphic&) = delete;
    TTextGraphic& operator=(const TTextGraphic&) = delete;

    void SetText(const TString& text);
    void SetFont(const char* name);
    void SetFontSize(int size);
    void SetSize(int width, int height);
    void SetColor(const TVec4& colour);
    void SetRotation(float degrees, int originX, int originY);
    void SetCompositeReplace();
    void SetCompositeBlend();

    TString GetText() const { return mText; }
    TString GetFontName() const { return mFontName; }
    int GetLineCount() const { return int(mLines.size()); }
    int GetFirstLineFittingHeight(float scale, int lineSpacing) const;
    TString GetLinkAt(const TVec2& point, int lineSpacing) const;
    bool UpdateHoverLink(const TVec2* point, int lineSpacing);
    void GetLineBounds(TRect& out, float scale) const;

    // Draws onto the current frame through the renderer, or with a target
    // texture straight into its locked pixels.
    void DrawVector(const TVec2& position, int clipHeight, float scale, int lineSpacing, float alpha,
                    const std::shared_ptr<TTexture>& target = nullptr);
    void DrawWithParams(const TRect& rect, float scale, int lineSpacing, float alpha,
                        const std::shared_ptr<TTexture>& target = nullptr);
    // Draws straight into a CPU pixel buffer.
    void DrawVector(const TVec2& position, int clipHeight, float scale, int lineSpacing, float alpha, const TTextPixels& target);

    void Layout();

    // Owner-set scroll position: the integer part is the first line drawn.
    void SetFirstVisibleLine(float line) { mFirstVisibleLine = line; }
    float GetFirstVisibleLine() const { return mFirstVisibleLine; }
    const TString& GetHoverLink() const { return mHoverLink; }
    const std::vector<std::shared_ptr<TTextLine>>& GetLines() const { return mLines; }
    int GetBoundsLeft() const { return mBoundsLeft; }
    int GetBoundsTop() const { return mBoundsTop; }
    int GetBoundsRight() const { return mBoundsRight; }
    int GetBoundsHeight() const { return mBoundsHeight; }
    float GetVerticalOffset() const { return mVerticalOffset; }
    float GetRotationCos() const { return mCos; }
    float GetRotationSin() const { return mSin; }
    bool IsCompositeReplace() const { return mReplace; }
    bool IsCompositeBlend() const { return mBlend; }

private:
    TTextGraphic();
    void Draw(TVec2 position, int clipHeight, float scale, int lineSpacing, float alpha, const TTextPixels* pixels,
              const std::shared_ptr<TTexture>* texture);
    void DrawRuns(TVec2 position, int clipHeight, float scale, int lineSpacing, float alpha, const TTextPixels* pixels,
                  const std::shared_ptr<TTexture>* texture);

    TString mText;
    std::unique_ptr<TMarkupState> mMarkup;
    int mBoundsLeft = 0, mBoundsTop = 0, mBoundsRight = 0, mBoundsHeight = 0;
    int mBoxWidth = 0, mBoxHeight = 0;
    float mCos = 1, mSin = 0;
    int mRotOriginX = 0, mRotOriginY = 0;
    bool mReplace = false, mBlend = false;
    std::vector<std::shared_ptr<TTextLine>> mLines;
    TString mFontName;
    int mFontSize = 0;
    TVec4 mColour;
    float mFirstVisibleLine = 0;
    float mVerticalOffset = 0;
    TString mHoverLink;
    uint32_t mFlags = 0;
    bool mTextSpriteRender = false;
    // What was drawn onto the frame, kept while nothing changes; the
    // generation counts the changes that the draw parameters do not show.
    std::unique_ptr<TTextLayer> mLayer;
    uint32_t mGeneration = 0;
};
