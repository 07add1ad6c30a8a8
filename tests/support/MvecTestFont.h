#pragma once
// Builds small ".mvec" images for the font, rasteriser and layout tests.

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace mvectest {

struct GlyphSpec {
    uint32_t code;
    int left, right, top, bottom, advance;  // font units
    std::vector<uint8_t> path;              // command stream; empty: filled box of the glyph
};

inline void Put16(std::vector<uint8_t>& o, int v) {
    o.push_back(uint8_t(v & 255));
    o.push_back(uint8_t((v >> 8) & 255));
}
inline void Put32(std::vector<uint8_t>& o, uint32_t v) {
    for (int i = 0; i < 4; i++) o.push_back(uint8_t(v >> (8 * i)));
}

// Path helpers: coordinates in font units (stored x128).
struct Path {
    std::vector<uint8_t> bytes;
    Path& Cmd(uint8_t c) { bytes.push_back(c); return *this; }
    Path& Fill(uint8_t s) { bytes.push_back(2); bytes.push_back(s); return *this; }
    Path& Line(uint8_t s) { bytes.push_back(3); bytes.push_back(s); return *this; }
    Path& Pt(uint8_t cmd, float x, float y) {
        bytes.push_back(cmd);
        Put16(bytes, int(x * 128));
        Put16(bytes, int(y * 128));
        return *this;
    }
    Path& Move(float x, float y) { return Pt(4, x, y); }
    Path& To(float x, float y) { return Pt(5, x, y); }
    Path& Rect(float x0, float y0, float x1, float y1) { return Move(x0, y0).To(x1, y0).To(x1, y1).To(x0, y1).To(x0, y0); }
    Path& End() { bytes.push_back(8); return *this; }
};

inline std::vector<uint8_t> BuildFont(const std::vector<GlyphSpec>& glyphs) {
    std::vector<uint8_t> o = {'M', 'V', 'C', '4'};
    Put16(o, int(glyphs.size()));
    while (o.size() < 12) o.push_back(0);
    std::vector<std::vector<uint8_t>> paths;
    for (const GlyphSpec& g : glyphs)
        paths.push_back(!g.path.empty() ? g.path : Path().Fill(1).Rect(float(g.left), float(g.top), float(g.right), float(g.bottom)).End().bytes);
    uint32_t offset = uint32_t(12 + 18 * glyphs.size());
    for (size_t i = 0; i < glyphs.size(); i++) {
        const GlyphSpec& g = glyphs[i];
        Put32(o, g.code);
        Put16(o, g.left * 128);
        Put16(o, g.right * 128);
        Put16(o, g.top * 128);
        Put16(o, g.bottom * 128);
        Put16(o, g.advance * 128);
        Put32(o, offset);
        offset += uint32_t(paths[i].size());
    }
    for (const auto& p : paths) o.insert(o.end(), p.begin(), p.end());
    return o;
}

// A monospaced font: every glyph advances 8 units, ascent ('W') 24, descent
// 8; at size 40 one unit is 4 quarter pixels, so a glyph is 8 pixels wide.
inline std::vector<uint8_t> MonoFont(std::initializer_list<uint32_t> extra = {}) {
    std::vector<GlyphSpec> g;
    for (uint32_t c = 32; c < 127; c++) g.push_back({c, 0, 8, c == ' ' ? 0 : -16, 0, 8, {}});
    for (GlyphSpec& s : g) {
        if (s.code == 'W') s.top = -24;
        if (s.code == 'g') s.bottom = 8;
        if (s.code == '_') s.bottom = 12;  // ignored by the descent
    }
    for (uint32_t c : extra) g.push_back({c, 0, 8, -16, 0, 8, {}});
    return BuildFont(g);
}

}  // namespace mvectest
