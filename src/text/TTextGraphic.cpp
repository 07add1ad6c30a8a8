/*
 * Lays out marked-up text into lines of uniformly styled runs and draws them as vector glyphs.
 * Layout parses mText with mMarkup as its working state and stores byte ranges, positions and
 * styles in mLines; DrawRuns later decodes the same byte ranges again and sends the glyph paths to
 * the shared TKzMiniVecDraw. A setter that changes the content, the box or the rotation runs
 * Layout again, which raises mGeneration and so changes the key of the recorded screen layer. Pens
 * and baselines count quarter pixels, while run and line positions are in pixels. Link lookup and
 * bounds only read the stored lines.
 */
#include "text/TTextGraphic.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "base/DebugLog.h"
#include "base/TPlatform.h"
#include "graphics/TRenderer.h"
#include "graphics/TTexture.h"
#include "text/TFontCache.h"
#include "text/TKzMiniVecDraw.h"
#include "text/TMvecFont.h"
#include "text/TTextLayer.h"

namespace {

constexpr int kTagBuffer = 128;
constexpr int kLineAlignNone = -1, kLineLeft = 0, kLineCentre = 1, kLineRight = 2;

// Half away from zero, kept inside int range.
int Round(double v) {
    const double r = v < 0 ? std::ceil(v - 0.5) : std::floor(v + 0.5);
    // The negated comparison is also true for NaN, so NaN becomes INT32_MIN instead of reaching
    // the cast, which would be undefined for it.
    if (!(r > -2147483648.0)) return INT32_MIN;
    if (r > 2147483647.0) return INT32_MAX;
    return int(r);
}

int SaturatingAdd(int a, int b) {
    const long long sum = (long long)a + b;
    return int(std::clamp<long long>(sum, INT32_MIN, INT32_MAX));
}

int Trunc(double v) {
    if (!(v > -2147483648.0)) return INT32_MIN;
    if (v > 2147483647.0) return INT32_MAX;
    return int(v);
}

// Decodes one character at index i and leaves i on its last byte. A sequence
// cut off by the end of the text becomes U+FFFD; continuation bytes are not
// checked otherwise.
uint32_t DecodeChar(const char* t, int len, int& i) {
    const auto b = [&](int k) { return uint32_t(uint8_t(t[k])); };
    const uint32_t b0 = b(i);
    // Continuation bytes without a lead byte land here too and are returned as their own value, so
    // decoding always moves on.
    if (b0 < 0xC0) return b0;
    const int extra = b0 < 0xE0 ? 1 : b0 < 0xF0 ? 2 : 3;
    if (i + extra >= len) {
        i = len - 1;
        return 0xFFFD;
    }
    uint32_t code;
    // The bytes C3 A9 give 3 << 6 = 192, plus 0x29 = 41, which is 233, and i moves on by one.
    if (extra == 1) code = (b0 & 0x1F) << 6 | (b(i + 1) & 0x3F);
    else if (extra == 2) code = (b0 & 0x0F) << 12 | (b(i + 1) & 0x3F) << 6 | (b(i + 2) & 0x3F);
    else code = (b0 & 0x07) << 18 | (b(i + 1) & 0x3F) << 12 | (b(i + 2) & 0x3F) << 6 | (b(i + 3) & 0x3F);
    i += extra;
    return code;
}

// Reads the character at i (a backslash takes the next one literally) and
// leaves i on its last byte. escaped tells whether a backslash was used.
uint32_t ReadChar(const char* t, int len, int& i, bool* escaped = nullptr) {
    // A backslash as the last byte has nothing to escape and is returned as a character itself.
    const bool esc = t[i] == '\\' && i + 1 < len;
    if (esc) i++;
    if (escaped) *escaped = esc;
    return DecodeChar(t, len, i);
}

// Holds one tag as ReadTag condensed it, with the "<" at buf[0]. Spaces outside quotes are gone,
// so <font size="20"> is stored as <fontsize="20">. That is why Is compares only a prefix, and why
// longer names must be tested before shorter ones that begin them.
struct Tag {
    char buf[kTagBuffer + 1];
    int n = 0;
    bool Is(const char* name) const { return std::strncmp(buf + 1, name, std::strlen(name)) == 0; }
    // The first occurrence of the name anywhere in the tag, then a quoted value.
    bool Attr(const char* name, TString& out) const {
        const char* at = std::strstr(buf, name);
        if (!at) return false;
        const char* open = std::strchr(at, '"');
        if (!open) open = std::strchr(at, '\'');
        if (!open) return false;
        const char* start = open + 1;
        const char* end = std::strchr(start, '"');
        if (!end) end = std::strchr(start, '\'');
        if (!end) end = buf + n - (n > 0 && buf[n - 1] == '>' ? 1 : 0);
        if (end < start) end = start;
        out = TString(start, int(end - start));
        return true;
    }
    // When the attribute is missing, out keeps its old value and the result is false, so callers
    // can supply a default. Text that is not a number reads as 0.
    bool IntAttr(const char* name, int& out) const {
        TString v;
        if (!Attr(name, v)) return false;
        out = int(std::strtol(v.CStr(), nullptr, 10));
        return true;
    }
};

// Copies the tag starting at the "<" at pos. Returns the index after it, or
// -1 when the text ends before the ">".
int ReadTag(const char* t, int len, int pos, Tag& tag) {
    // Two flags steer the copy. Names are lower-cased so that matching ignores case, but from "="
    // to the next unquoted space the characters stay as written, which keeps font paths and link
    // ids intact. Spaces inside quotes are kept.
    bool inQuotes = false, inValue = false;
    tag.n = 0;
    for (int i = pos; i < len; i++) {
        const char c = t[i];
        if (c == ' ' && !inQuotes) {
            inValue = false;
            continue;
        }
        if (c == '=') inValue = true;
        tag.buf[tag.n++] = inValue ? c : char(std::tolower(uint8_t(c)));
        tag.buf[tag.n] = '\0';
        if (c == '"' || c == '\'') inQuotes = !inQuotes;
        // A ">" ends the tag even inside quotes. So does the 128th stored character; the extra
        // byte in buf is for the terminator, and reading resumes right after the last character
        // taken.
        if (c == '>' || tag.n == kTagBuffer) return i + 1;
    }
    return -1;
}

uint32_t ParseHex(const TString& v) {
    const char* s = v.CStr();
    if (*s == '#') s++;
    return uint32_t(std::strtoul(s, nullptr, 16));
}

TVec4 RgbColour(uint32_t v) {
    TVec4 c;
    TFloatColor::SetBytes(c, int(v >> 16 & 255), int(v >> 8 & 255), int(v & 255), 255);
    return c;
}

float GetViewportScale() {
    const TPlatform* platform = TPlatform::GetInstance();
    return platform ? platform->GetViewportScale() : 1.0f;
}

// A filled rectangle path from (x0, y0) to (x1, y1) in font units.
void BuildRectPath(uint8_t* p, float x0, float y0, float x1, float y1) {
    // Coordinates become signed 16-bit values of 1/128 unit, the format of the font files.
    // Clamping before the cast stops large values from wrapping round; the limits are -256 and
    // just under 256 units.
    const auto coord = [](float v) {
        const int r = std::clamp(Round(double(v) * 128), -32768, 32767);
        return uint16_t(int16_t(r));
    };
    // The fifth point repeats the first to close the outline. The path takes 2 bytes, five
    // commands of 5 bytes each and an end byte, 28 in all, and the caller's buffer must hold that
    // many.
    const float pts[5][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}};
    *p++ = 2;
    *p++ = 1;
    for (int i = 0; i < 5; i++) {
        *p++ = i == 0 ? 4 : 5;
        for (float v : pts[i]) {
            const uint16_t u = coord(v);
            *p++ = uint8_t(u & 255);
            *p++ = uint8_t(u >> 8);
        }
    }
    *p = 8;
}

}  // namespace

void TFloatColor::SetBytes(TVec4& c, int r, int g, int b, int a) {
    c = TVec4(float(r) / 255.0f, float(g) / 255.0f, float(b) / 255.0f, float(a) / 255.0f);
}

void TMarkupState::Reset() {
    for (auto& f : fonts) f = TFontState();
    depth = 0;
    bold = italic = underline = false;
    std::fill(std::begin(align), std::end(align), 0);
    // The bottom of the stack means "no alignment tag open", which lets the flags of the text
    // decide. It has to follow the fill, which would set it to left.
    align[0] = kLineAlignNone;
    alignTop = 0;
    linkId = TString();
    colour = TVec4();
    outlineSize = 0;
    outlineColour = TVec4();
}

TTextGraphic::TTextGraphic() : mMarkup(std::make_unique<TMarkupState>()) {
    mTextSpriteRender = TPlatform::GetConfig("textspriterender").ToInt() > 0;
}

TTextGraphic::~TTextGraphic() = default;

TTextGraphic* TTextGraphic::Create(const TString& text, int boxWidth, int boxHeight, uint32_t flags, const TString& fontName,
                                   int fontSize, const TVec4& colour) {
    // The fields are set directly so that Layout runs once, at the end, rather than once per
    // setter. The caller owns the result and hands it back to Delete.
    auto* t = new TTextGraphic();
    t->mText = text;
    t->mBoxWidth = boxWidth;
    t->mBoxHeight = boxHeight;
    t->mFlags = flags;
    t->mFontName = fontName.IsEmpty() ? TString("__DEFAULT") : fontName;
    t->mFontSize = fontSize;
    t->mColour = colour;
    t->Layout();
    return t;
}

void TTextGraphic::Delete(TTextGraphic* text) { delete text; }

void TTextGraphic::SetText(const TString& text) {
    // Unchanged text returns early, which saves the layout and leaves mGeneration alone, so a
    // recorded layer can still match. The other setters with such a test do the same.
    if (text == mText) return;
    mText = text;
    Layout();
}

void TTextGraphic::SetFont(const char* name) {
    const TString n = name && *name ? TString(name) : TString("__DEFAULT");
    if (n == mFontName) return;
    mFontName = n;
    Layout();
}

void TTextGraphic::SetFontSize(int size) {
    if (size == mFontSize) return;
    mFontSize = size;
    Layout();
}

void TTextGraphic::SetSize(int width, int height) {
    if (width == mBoxWidth && height == mBoxHeight) return;
    mBoxWidth = width;
    mBoxHeight = height;
    Layout();
}

void TTextGraphic::SetColor(const TVec4& colour) {
    if (colour == mColour) return;
    mColour = colour;
    Layout();
}

void TTextGraphic::SetRotation(float degrees, int originX, int originY) {
    const double rad = double(degrees) * 3.141592653589793 / 180.0;
    mCos = float(std::cos(rad));
    mSin = float(std::sin(rad));
    // Snaps angles within about 0.006 degrees of a full turn to exactly upright. For 360 degrees
    // the computed sine is a tiny non-zero number, which would otherwise reach the rasteriser as a
    // rotation.
    if (std::fabs(mCos - 1.0f) < 0.0001f && std::fabs(mSin) < 0.0001f) {
        mCos = 1;
        mSin = 0;
    }
    mRotOriginX = originX;
    mRotOriginY = originY;
    // The angle does not affect the line breaks; the call matters because it raises mGeneration,
    // and the layer key has no field for the rotation.
    Layout();
}

void TTextGraphic::SetCompositeReplace() {
    mReplace = true;
    mBlend = false;
}

void TTextGraphic::SetCompositeBlend() {
    mBlend = true;
    mReplace = false;
}

void TTextGraphic::Layout() {
    ++mGeneration;
    // Starts at the largest int so that the first line's x wins the min below. Text without lines
    // puts it back to 0 at the end.
    mBoundsLeft = 0x7FFFFFFF;
    mBoundsTop = mBoundsRight = mBoundsHeight = 0;
    mLines.clear();
    TMarkupState& m = *mMarkup;
    m.Reset();
    // Level 0 is the style of the text object itself. Font tags push copies above it and never
    // change it.
    m.fonts[0] = TFontState{mFontName, mFontSize, mColour};
    TFontCache& cache = TFontCache::GetInstance();
    TMvecFont* fallback = cache.GetFont("fonts/default.mvec");
    // Kept outside the line loop because an open alignment tag applies to all following lines
    // until another alignment tag changes it.
    int alignOverride = kLineAlignNone;
    const char* t = mText.CStr();
    const int len = mText.Length();
    int pos = 0, total = 0;

    while (pos < len) {
        auto line = std::make_shared<TTextLine>();
        // penX runs in quarter pixels from the start of the line. lastSpacePenX is its value
        // before the latest space, and 0 doubles as "no space yet".
        float penX = 0, lastSpacePenX = 0, outlineFirst = 0, outlineLast = 0, overhang = 0, bearingFix = 0;
        int breakPos = pos, charsOnLine = 0, pad = 0;
        bool firstGlyph = true, prevItalic = false, lineEnded = false, alignTagEnded = false, toFallback = false;

        while (!lineEnded) {
            // A run copies the markup state when it opens, so a tag that closes it shows its style
            // only in the next run.
            TTextRun run;
            const TFontState& fs = m.fonts[m.depth];
            TMvecFont* entryFont = cache.GetFont(fs.face);
            run.font = toFallback ? fallback : entryFont;
            // Set only while the fallback font stands in. It remembers the font the markup asked
            // for, so that the run can end as soon as that font has the next character.
            run.styleFont = toFallback ? entryFont : nullptr;
            toFallback = false;
            run.size = fs.size;
            run.colour = fs.colour;
            run.bold = m.bold;
            run.italic = m.italic;
            run.underline = m.underline;
            run.linkId = m.linkId;
            run.linkColour = m.colour;
            run.outlineSize = m.outlineSize;
            run.outlineColour = m.outlineColour;
            run.fontDepth = m.depth;
            float ascent = 0, descent = 0;
            if (run.font) {
                ascent = run.font->GetAscent();
                descent = run.font->GetDescent();
                // The factor 3.2 is 4 quarter pixels times 0.8. With ascent 12, descent 4 and size
                // 20 the scale is 4: the letters take 16 * 4 = 64 quarters, or 16 pixels, and the
                // padding of a further quarter fills the line to 20.
                run.scale = ascent + descent > 0 ? 3.2f * float(run.size) / (ascent + descent) : 0;
                run.baseline = Trunc((ascent + run.font->GetPadding(true)) * run.scale);
            }
            run.firstByte = pos;
            run.xStart = Round(penX) / 4;

            float italicRoom = 0;
            // Slanted text needs room where it meets upright text: a third of the descent on
            // entering italics, a third of the ascent on leaving. DrawRuns makes the same move
            // with its own pen, so the two belong together.
            if (run.italic != prevItalic) {
                italicRoom = run.scale / 3 * (prevItalic ? ascent : descent);
                penX += italicRoom;
                prevItalic = run.italic;
            }

            // visible records whether the run counts towards the line height. Characters and
            // line-ending tags set it, so an empty line keeps its height.
            bool visible = false, closed = false;
            while (!closed) {
                if (pos >= len) {
                    run.lastByte = len - 1;
                    closed = lineEnded = true;
                    break;
                }
                Tag tag;
                // A "<" with no ">" after it gives -1 and falls through to be treated as an
                // ordinary character.
                const int tagEnd = t[pos] == '<' ? ReadTag(t, len, pos, tag) : -1;
                if (tagEnd >= 0) {
                    run.lastByte = pos - 1;
                    closed = true;
                    const bool firstItem = pos == run.firstByte;
                    TString v;
                    int n = 0;
                    // Tags match by prefix, so "br" has to come before "b", or a line break would
                    // turn on bold.
                    if (tag.Is("br")) {
                        if (tag.IntAttr("pad", n)) pad += n;
                        lineEnded = visible = true;
                    } else if (tag.Is("/p")) {
                        lineEnded = visible = true;
                    } else if (tag.Is("a")) {
                        m.linkId = tag.Attr("id", v) ? v : TString();
                        // This is the colour used while the link is hovered. Without a colour
                        // attribute it equals the current font colour, so hovering changes
                        // nothing.
                        m.colour = tag.Attr("color", v) ? RgbColour(ParseHex(v)) : m.fonts[m.depth].colour;
                    } else if (tag.Is("/a")) {
                        m.linkId = TString();
                        m.colour = m.fonts[m.depth].colour;
                    } else if (tag.Is("b")) {
                        m.bold = true;
                    } else if (tag.Is("/b")) {
                        m.bold = false;
                    } else if (tag.Is("i")) {
                        m.italic = true;
                    } else if (tag.Is("/i")) {
                        m.italic = false;
                    } else if (tag.Is("u")) {
                        m.underline = true;
                    } else if (tag.Is("/u")) {
                        m.underline = false;
                    } else if (tag.Is("cursor")) {
                        run.cursor = visible = true;
                        if (firstItem) penX -= italicRoom;
                    } else if (tag.Is("center") || tag.Is("left") || tag.Is("right")) {
                        // Alignment belongs to whole lines, so the tag ends the current one, even
                        // if it has no characters yet. The pushed value is picked up only after
                        // that line has been placed. A full stack ignores the push.
                        if (m.alignTop < TMarkupState::kStackSize - 1)
                            m.align[++m.alignTop] = tag.Is("center") ? kLineCentre : tag.Is("left") ? kLineLeft : kLineRight;
                        lineEnded = visible = alignTagEnded = true;
                    } else if (tag.Is("/center") || tag.Is("/left") || tag.Is("/right")) {
                        if (m.alignTop > 0) m.alignTop--;
                        lineEnded = visible = alignTagEnded = true;
                    } else if (tag.Is("font")) {
                        if (m.depth < TMarkupState::kStackSize - 1) {
                            m.depth++;
                            TFontState& f = m.fonts[m.depth];
                            // Copying the enclosing level first lets a tag that names only a size
                            // keep the outer face and colour.
                            f = m.fonts[m.depth - 1];
                            if (tag.IntAttr("size", n)) f.size = n;
                            if (tag.Attr("color", v)) {
                                const uint32_t c = ParseHex(v);
                                // Eight digits are read as red, green, blue, alpha: "80FF0040"
                                // gives 128, 255, 0 and 64. Other lengths use the low 24 bits and
                                // are opaque.
                                if (v.Length() == 8) TFloatColor::SetBytes(f.colour, int(c >> 24), int(c >> 16 & 255), int(c >> 8 & 255), int(c & 255));
                                else f.colour = RgbColour(c);
                            }
                            if (tag.Attr("face", v)) f.face = v;
                        }
                    } else if (tag.Is("/font")) {
                        if (m.depth > 0) m.depth--;
                    } else if (tag.Is("outline")) {
                        if (tag.Attr("color", v)) m.outlineColour = RgbColour(ParseHex(v));
                        m.outlineSize = tag.IntAttr("size", n) ? float(n) : 2.0f;
                    } else if (tag.Is("/outline")) {
                        m.outlineSize = 0;
                        m.outlineColour = TVec4();
                    } else if (tag.Is("tab")) {
                        // Moves the pen to an absolute position on the line: pos 50 becomes 200
                        // quarter pixels. Zero is ignored because tabPos 0 means that the run has
                        // no tab.
                        if (tag.IntAttr("pos", n) && n != 0) {
                            penX = 4.0f * float(n);
                            run.tabPos = 4 * n;
                        }
                    }
                    pos = tagEnd;
                    if (pos >= len) lineEnded = true;
                    break;
                }

                const int charStart = pos;
                bool escaped = false;
                const uint32_t code = ReadChar(t, len, pos, &escaped);
                const bool lastByte = pos >= len - 1;
                // Only an unescaped newline breaks the line. The break is left out of the run's
                // byte range unless it is the last character of the text.
                if (code == '\n' && !escaped) {
                    run.lastByte = lastByte ? pos : charStart - 1;
                    pos++;
                    visible = closed = lineEnded = true;
                    break;
                }
                // Noted before the space's own width is added, so that a line broken here is not
                // measured with a trailing space.
                if (code == ' ') {
                    breakPos = charStart;
                    lastSpacePenX = penX;
                }
                const float penBefore = penX, overhangBefore = overhang;
                const bool wasFirstChar = charsOnLine == 0;
                int glyph = -1;
                if (!run.font) {
                    DebugLog("ERROR: FONT missing in text when attempting to render string %s.", mText.CStr());
                } else if (run.styleFont && run.styleFont->FindGlyph(code) >= 0) {
                    run.lastByte = charStart - 1;
                    pos = charStart;
                    closed = true;
                    break;
                } else if ((glyph = run.font->FindGlyph(code)) >= 0) {
                    // A glyph whose ink passes its advance is measured to the ink edge, and the
                    // excess is taken back before the next glyph. With advance 10, right 12 and
                    // scale 4 the pen gains 48 and overhang is -8, so the next glyph starts at 40.
                    // Only the last glyph's overhang widens the line.
                    penX += overhang;
                    const float a = run.font->GetAdvance(glyph), r = run.font->GetRight(glyph);
                    if (r > a) {
                        penX += r * run.scale;
                        overhang = (a - r) * run.scale;
                    } else {
                        penX += a * run.scale;
                        overhang = 0;
                    }
                    if (firstGlyph) {
                        // Shifts the line so that the first glyph's ink starts one pixel, 4
                        // quarters, from the line start. With left 2 and scale 4 the shift is 4 -
                        // 8 = -4.
                        bearingFix = 4 - run.font->GetLeft(glyph) * run.scale;
                        penX += bearingFix;
                        outlineFirst = run.outlineSize;
                        firstGlyph = false;
                    }
                    outlineLast = run.outlineSize;
                } else if (fallback && fallback != run.font && fallback->FindGlyph(code) >= 0) {
                    run.lastByte = charStart - 1;
                    pos = charStart;
                    closed = true;
                    toFallback = true;
                    break;
                }
                visible = true;
                charsOnLine++;

                // Both sides are in quarter pixels, with room for the outlines at both ends and
                // one spare pixel. A box of 100 without outlines overflows once the pen rounds to
                // more than 396.
                if (Round(penX + 4 * (outlineFirst + 1 + outlineLast)) > 4 * mBoxWidth) {
                    if (lastSpacePenX != 0) {
                        penX = lastSpacePenX;
                        if (breakPos < run.firstByte) {
                            // The space lies in an earlier run: that run becomes the current one again.
                            while (!line->runs.empty()) {
                                TTextRun last = line->runs.back();
                                line->runs.pop_back();
                                if (last.firstByte <= breakPos) {
                                    run = last;
                                    break;
                                }
                            }
                            // The text after the space is read again, so the font level must
                            // return to the one in force for the restored run.
                            m.depth = run.fontDepth;
                        }
                        run.lastByte = breakPos - 1;
                        // The space itself is dropped: it ends up neither in this run nor at the
                        // start of the next line.
                        pos = breakPos + 1;
                    } else if (!wasFirstChar && !IsLegacyLineWrap()) {
                        penX = penBefore;
                        overhang = overhangBefore;
                        run.lastByte = charStart - 1;
                        pos = charStart;
                    } else {
                        run.lastByte = pos;
                        pos++;
                    }
                    closed = lineEnded = true;
                    break;
                }
                if (lastByte) {
                    run.lastByte = pos;
                    pos++;
                    closed = lineEnded = true;
                    break;
                }
                pos++;
            }
            run.xEnd = Round(penX) / 4;
            // A run that only carried style changes must not add height: a large font tag closed
            // before any text leaves the line as it was.
            if (!visible) {
                run.size = 0;
                run.baseline = 0;
            }
            line->runs.push_back(run);
        }

        for (const TTextRun& r : line->runs) {
            line->height = std::max(line->height, r.size);
            line->baseline = std::max(line->baseline, r.baseline);
        }
        // Markup may ask for any size: heights stop at the largest there is.
        line->height = SaturatingAdd(line->height, pad);
        const int w = Round(penX) / 4;
        // An open alignment tag beats the flags, and among the flags centre beats right.
        const int align = alignOverride != kLineAlignNone ? alignOverride
                          : (mFlags & kAlignCentre)       ? kLineCentre
                          : (mFlags & kAlignRight)        ? kLineRight
                                                          : kLineLeft;
        if (align == kLineCentre) {
            line->x = mBoxWidth / 2;
            line->xOffset = -float(w) / 2;
        } else if (align == kLineRight) {
            line->x = mBoxWidth - Round(outlineLast) - 1;
            line->xOffset = -float(w);
        } else {
            line->x = Round(outlineFirst);
            line->xOffset = 0;
        }
        line->xOffset += bearingFix / 4 + 0.5f;
        // Applied after this line has been placed, because the text before the tag still belongs
        // to the old alignment. Closing the outermost tag returns control to the flags.
        if (alignTagEnded) alignOverride = m.align[m.alignTop];
        mBoundsLeft = std::min(mBoundsLeft, line->x);
        mBoundsRight = std::max(mBoundsRight, line->x + w);
        total = SaturatingAdd(total, line->height);
        mLines.push_back(std::move(line));
    }

    // The same split as for lines: mBoundsTop is the anchor and mVerticalOffset the part that is
    // scaled separately.
    if (mFlags & kAlignMiddle) {
        mBoundsTop = mBoxHeight / 2;
        mVerticalOffset = -float(total) / 2;
    } else if (mFlags & kAlignBottom) {
        mBoundsTop = mBoxHeight;
        mVerticalOffset = -float(total);
    } else {
        mBoundsTop = 0;
        mVerticalOffset = 0;
    }
    mBoundsHeight = total;
    if (mLines.empty()) mBoundsLeft = 0;
}

int TTextGraphic::GetFirstLineFittingHeight(float scale, int lineSpacing) const {
    float sum = 0;
    // Adds up lines from the bottom until they overflow. Five lines of 20 in a box of 70, at scale
    // 1 without spacing, pass 70 at index 1, so the answer is 2. If even the last line is too
    // tall, the result is the line count.
    for (int i = int(mLines.size()) - 1; i >= 0; i--) {
        sum += scale * float(lineSpacing + mLines[size_t(i)]->height);
        if (sum > float(mBoxHeight)) return i + 1;
    }
    return 0;
}

TString TTextGraphic::GetLinkAt(const TVec2& point, int lineSpacing) const {
    float y = float(mBoundsTop) + mVerticalOffset;
    for (size_t i = size_t(std::max(0, Trunc(mFirstVisibleLine))); i < mLines.size(); i++) {
        const TTextLine& line = *mLines[i];
        // The spacing above a line counts as part of it, so adjacent lines leave no gap for the
        // pointer to fall into. Positions are those of scale 1, starting with the first visible
        // line at the top.
        if (point.y >= y - float(lineSpacing) && point.y < y + float(line.height)) {
            for (const TTextRun& r : line.runs) {
                const float x0 = float(line.x + r.xStart) + line.xOffset, x1 = float(line.x + r.xEnd) + line.xOffset;
                if (point.x >= x0 && point.x < x1) return r.linkId;
            }
            // The first run found wins; with none on this line keep looking.
        }
        y += float(lineSpacing + line.height);
    }
    return TString();
}

// A null point clears the hover. No layout is needed, since DrawRuns picks the link colour, but
// mGeneration must rise so that the screen layer is recorded afresh. Returns true only on a
// change.
bool TTextGraphic::UpdateHoverLink(const TVec2* point, int lineSpacing) {
    const TString link = point ? GetLinkAt(*point, lineSpacing) : TString();
    if (link == mHoverLink) return false;
    mHoverLink = link;
    ++mGeneration;
    return true;
}

void TTextGraphic::GetLineBounds(TRect& out, float scale) const {
    bool any = false;
    int left = 0, right = 0;
    for (size_t i = size_t(std::max(0, Trunc(mFirstVisibleLine))); i < mLines.size(); i++) {
        const TTextLine& line = *mLines[i];
        if (line.runs.empty()) continue;
        // The anchor line.x stays unscaled while the offsets are multiplied, the same rule that
        // DrawRuns uses for the line origin.
        const int l = Trunc(scale * float(line.runs.front().xStart) + float(line.x) + scale * line.xOffset);
        const int r = Trunc(scale * float(line.runs.back().xEnd) + float(line.x) + scale * line.xOffset);
        left = any ? std::min(left, l) : l;
        right = any ? std::max(right, r) : r;
        any = true;
    }
    out.left = any ? left : 0;
    out.right = any ? right : 0;
    out.top = mBoundsTop + Trunc(scale * mVerticalOffset);
    out.bottom = Trunc(scale * float(mBoundsHeight) + float(out.top));
}

void TTextGraphic::DrawWithParams(const TRect& rect, float scale, int lineSpacing, float alpha,
                                  const std::shared_ptr<TTexture>& target) {
    DrawVector(TVec2(float(rect.left), float(rect.top)), rect.bottom - rect.top, scale, lineSpacing, alpha, target);
}

void TTextGraphic::DrawVector(const TVec2& position, int clipHeight, float scale, int lineSpacing, float alpha,
                              const std::shared_ptr<TTexture>& target) {
    Draw(position, clipHeight, scale, lineSpacing, alpha, nullptr, &target);
}

void TTextGraphic::DrawVector(const TVec2& position, int clipHeight, float scale, int lineSpacing, float alpha,
                              const TTextPixels& target) {
    Draw(position, clipHeight, scale, lineSpacing, alpha, &target, nullptr);
}

void TTextGraphic::Draw(TVec2 position, int clipHeight, float s, int lineSpacing, float alpha, const TTextPixels* pixels,
                        const std::shared_ptr<TTexture>* texture) {
    // Written as a negation so that NaN is turned away along with zero and negative scales.
    if (!(s > 0)) return;
    // The order matters: texture is null whenever pixels is given, so it may be dereferenced only
    // after that test. An empty texture pointer means the screen.
    if (!pixels && !*texture) {
        if (TRenderer* renderer = TRenderer::Peek()) {
            TRect viewport;
            renderer->GetViewport(viewport);
            position += TVec2(float(viewport.left), float(viewport.top));
        }
        // Everything the spans depend on; zero-filled, compared bytewise.
        struct LayerKey {
            float x, y, scale, alpha, firstLine, viewportScale;
            int clipHeight, lineSpacing;
            uint32_t generation;
        } key;
        std::memset(&key, 0, sizeof(key));
        key.x = position.x;
        key.y = position.y;
        key.scale = s;
        key.alpha = alpha;
        key.firstLine = mFirstVisibleLine;
        key.viewportScale = GetViewportScale();
        key.clipHeight = clipHeight;
        key.lineSpacing = lineSpacing;
        key.generation = mGeneration;
        if (!mLayer) mLayer = std::make_unique<TTextLayer>();
        // When the layer reports success the text is finished. Otherwise control falls through and
        // the runs are drawn directly with the same arguments.
        if (mLayer->Draw(key, [&] { DrawRuns(position, clipHeight, s, lineSpacing, alpha, pixels, texture); })) return;
    }
    DrawRuns(position, clipHeight, s, lineSpacing, alpha, pixels, texture);
}

void TTextGraphic::DrawRuns(TVec2 position, int clipHeight, float s, int lineSpacing, float alpha,
                            const TTextPixels* pixels, const std::shared_ptr<TTexture>* texture) {
    const float v = GetViewportScale();
    const bool useV = v != 1.0f;
    // Glyph sizes use the combined scale, while line positions are worked out with s and
    // multiplied by v later.
    const float S = useV ? s * v : s;
    TKzMiniVecDraw& draw = *TKzMiniVecDraw::GetInstance();
    draw.mReplace = mReplace;
    draw.mBlend = mBlend;
    draw.mCos = mCos;
    draw.mSin = mSin;

    const float vstart = mTextSpriteRender ? float(mBoundsTop) / s + mVerticalOffset : mVerticalOffset * s + float(mBoundsTop);
    // Negative values and NaN become 0. The upper limit equals the line count, so scrolling past
    // the end draws no lines.
    const float firstLine = mFirstVisibleLine >= 0 ? std::min(mFirstVisibleLine, float(mLines.size())) : 0.0f;
    position.y -= (firstLine - std::floor(firstLine)) * float(mFontSize) * s;

    uint8_t rect[2 + 5 * 5 + 1];
    for (size_t li = size_t(firstLine); li < mLines.size(); li++) {
        const TTextLine& line = *mLines[li];
        const float test = mTextSpriteRender ? (float(mFontSize) + vstart) * s : float(line.height) * s + vstart;
        if (!line.runs.empty() && !(test > float(clipHeight) || test < 0)) {
            TVec2 o(float(line.x) + line.xOffset * s, (float(line.baseline) / 4 + vstart) * s);
            // Rotation happens before position is added, so the pivot is relative to the text box,
            // not to the screen.
            const float rx = o.x - float(mRotOriginX), ry = o.y - float(mRotOriginY);
            o = TVec2(rx * mCos - ry * mSin + float(mRotOriginX), rx * mSin + ry * mCos + float(mRotOriginY));
            // With a viewport scale the position is rounded to whole pixels after scaling; without
            // one its fraction is kept.
            if (useV) o = o * v + TVec2(float(Round(position.x * v)), float(Round(position.y * v)));
            else o += position;

            // The pen counts quarter pixels from the line origin and moves along the rotated
            // baseline.
            TVec2 pen;
            bool prevItalic = false;
            for (const TTextRun& run : line.runs) {
                if (!run.font) continue;
                // The rasteriser is shared and keeps its parameters, so each run must clear the
                // strokes and set italics again.
                draw.mStroke[0] = draw.mStroke[1] = 0;
                draw.mItalic = run.italic;
                const TVec4& textColour = !mHoverLink.IsEmpty() && run.linkId == mHoverLink ? run.linkColour : run.colour;
                int nextStroke = 0;
                // The first stroke slot goes to the outline if there is one. Bold is a second
                // stroke in the text colour and takes whichever slot is next.
                if (run.outlineSize > 0) {
                    draw.mStroke[0] = run.outlineSize;
                    draw.SetStyleColor(0xFF, run.outlineColour, alpha);
                    nextStroke = 1;
                }
                if (run.bold) {
                    const float b = float(run.size) * s * 0.0125f;
                    draw.mStroke[nextStroke] = b;
                    draw.SetStyleColor(nextStroke ? 0xFE : 0xFF, textColour, alpha);
                    // The bold stroke would cover part of the outline, so the outline grows by the
                    // same amount. Size 40 at scale 1 gives b = 0.5, and an outline of 2 becomes
                    // 2.5.
                    if (nextStroke) draw.mStroke[0] = run.outlineSize + b;
                }
                if (useV) {
                    draw.mStroke[0] *= v;
                    draw.mStroke[1] *= v;
                }
                if (pixels) draw.SetTargetPixels(o.x, o.y, pixels->pixels, pixels->width, pixels->height, pixels->pitch);
                else draw.SetTarget(o.x, o.y, *texture);
                draw.SetStyleColor(1, textColour, alpha);

                const float ascent = run.font->GetAscent(), descent = run.font->GetDescent();
                if (run.italic != prevItalic) {
                    const float d = run.scale * s / 3 * (prevItalic ? ascent : descent);
                    pen += TVec2(d * mCos, d * mSin);
                    prevItalic = run.italic;
                }
                const TVec2 runStart = pen;
                float advances = 0;
                const char* t = mText.CStr();
                const int len = mText.Length();
                // Decodes the stored byte range with the same ReadChar as Layout, so escapes are
                // treated alike. ReadChar leaves i on the last byte of the character, and the
                // loop's increment steps to the next.
                for (int i = std::max(0, run.firstByte); i <= run.lastByte && i < len; i++) {
                    const uint32_t code = ReadChar(t, len, i);
                    const int glyph = run.font->FindGlyph(code);
                    if (glyph < 0) continue;
                    draw.mHScale = run.scale * S;
                    // Only the height is reduced for glyphs that exceed the line box; their width
                    // and advance stay as laid out.
                    draw.mVScale = draw.mHScale * run.font->GetFitFactor(glyph);
                    draw.DrawPath(run.font->GetGlyphPath(glyph), Round(pen.x), Trunc(pen.y));
                    const float a = run.font->GetAdvance(glyph);
                    advances += a;
                    pen += TVec2(mCos, mSin) * (a * run.scale * S);
                }
                // Replaces the pen instead of adding to it, as a tab position counts from the line
                // origin.
                if (run.tabPos) pen = TVec2(float(run.tabPos) * mCos, float(run.tabPos) * mSin);
                if (run.cursor) {
                    draw.mHScale = 1;
                    draw.mVScale = run.scale * S;
                    // The caret stands where the run's text ends. Its height is in font units and
                    // follows the text size, while its width of 3 is drawn at scale 1 and stays
                    // the same.
                    BuildRectPath(rect, 0, -float(Round(ascent)), 3, float(Round(descent)));
                    draw.DrawPath(rect, Round(pen.x), Trunc(pen.y), false);
                }
                if (run.underline) {
                    draw.mItalic = false;
                    draw.mStroke[0] = draw.mStroke[1] = 0;
                    // The path is one unit wide and is stretched to the sum of the advances: 30
                    // units at scale 4 give 120 quarters, or 30 pixels. The vertical scale of 1
                    // keeps the bar 8 to 11 quarters below the baseline at any text size.
                    draw.mHScale = run.scale * S * advances;
                    draw.mVScale = 1;
                    BuildRectPath(rect, 0, 8, 1, 11);
                    draw.DrawPath(rect, Round(runStart.x), Trunc(runStart.y), false);
                }
            }
        }
        // Runs for skipped lines too, so that the lines below keep their places.
        position.y += float(line.height + lineSpacing);
    }
    // One flush after the last line ends the use of the target and sends what is still batched.
    draw.Flush();
}
