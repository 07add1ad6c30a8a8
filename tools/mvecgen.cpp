// Converts an outline font into a ".mvec" vector font, or into the C++
// source of the built-in font image.
//
//   mvecgen --font DejaVuSans.ttf --ranges 32-126,160-383 --out default.mvec
//   mvecgen --font DejaVuSans.ttf --ranges ... --source DefaultFontData.cpp
//
// One font unit is 1/32 em; the file stores 1/128 font units, y downward.
// TrueType quadratic curves map one to one onto the path's curve command.

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_BBOX_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr double kUnitsPerEm = 32.0 * 128.0;

struct Glyph {
    uint32_t code;
    int16_t left, right, top, bottom, advance;
    std::vector<uint8_t> path;
};

struct PathWriter {
    std::vector<uint8_t>* out;
    double scale;
    bool failed = false;

    void Byte(int b) { out->push_back(uint8_t(b)); }
    void Coord(double v) {
        const long r = std::lround(v * scale);
        if (r < -32768 || r > 32767) failed = true;
        const auto u = uint16_t(int16_t(r < -32768 ? -32768 : r > 32767 ? 32767 : r));
        Byte(u & 255);
        Byte(u >> 8);
    }
    void Point(const FT_Vector* p) {
        Coord(double(p->x));
        Coord(-double(p->y));
    }
};

int MoveTo(const FT_Vector* to, void* user) {
    auto* w = static_cast<PathWriter*>(user);
    w->Byte(4);
    w->Point(to);
    return 0;
}
int LineTo(const FT_Vector* to, void* user) {
    auto* w = static_cast<PathWriter*>(user);
    w->Byte(5);
    w->Point(to);
    return 0;
}
int ConicTo(const FT_Vector* c, const FT_Vector* to, void* user) {
    auto* w = static_cast<PathWriter*>(user);
    w->Byte(6);
    w->Point(c);
    w->Point(to);
    return 0;
}
int CubicTo(const FT_Vector*, const FT_Vector*, const FT_Vector*, void* user) {
    // TrueType outlines have no cubic segments.
    static_cast<PathWriter*>(user)->failed = true;
    return 1;
}

bool ParseRanges(const char* text, std::vector<std::pair<uint32_t, uint32_t>>& out) {
    const char* p = text;
    while (*p) {
        char* end;
        const unsigned long a = std::strtoul(p, &end, 0);
        if (end == p) return false;
        unsigned long b = a;
        p = end;
        if (*p == '-') {
            b = std::strtoul(p + 1, &end, 0);
            if (end == p + 1) return false;
            p = end;
        }
        if (b < a) return false;
        out.emplace_back(uint32_t(a), uint32_t(b));
        if (*p == ',') p++;
        else if (*p) return false;
    }
    return !out.empty();
}

int16_t Units(double v, double scale) { return int16_t(std::lround(v * scale)); }

bool Convert(FT_Face face, const std::vector<std::pair<uint32_t, uint32_t>>& ranges, std::vector<Glyph>& glyphs) {
    const double scale = kUnitsPerEm / face->units_per_EM;
    FT_Outline_Funcs funcs{};
    funcs.move_to = MoveTo;
    funcs.line_to = LineTo;
    funcs.conic_to = ConicTo;
    funcs.cubic_to = CubicTo;
    for (auto [first, last] : ranges) {
        for (uint32_t code = first; code <= last; code++) {
            const FT_UInt index = FT_Get_Char_Index(face, code);
            if (!index || FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING)) continue;
            if (face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) continue;
            Glyph g;
            g.code = code;
            FT_BBox box{};
            FT_Outline* outline = &face->glyph->outline;
            if (outline->n_points > 0) FT_Outline_Get_BBox(outline, &box);
            g.left = Units(double(box.xMin), scale);
            g.right = Units(double(box.xMax), scale);
            g.top = Units(-double(box.yMax), scale);
            g.bottom = Units(-double(box.yMin), scale);
            g.advance = Units(double(face->glyph->metrics.horiAdvance), scale);
            PathWriter w{&g.path, scale};
            w.Byte(2);
            w.Byte(1);
            if (outline->n_points > 0 && FT_Outline_Decompose(outline, &funcs, &w)) w.failed = true;
            w.Byte(8);
            if (w.failed) {
                std::fprintf(stderr, "mvecgen: glyph U+%04X skipped (outline out of range)\n", code);
                continue;
            }
            glyphs.push_back(std::move(g));
        }
    }
    std::sort(glyphs.begin(), glyphs.end(), [](const Glyph& a, const Glyph& b) { return a.code < b.code; });
    glyphs.erase(std::unique(glyphs.begin(), glyphs.end(), [](const Glyph& a, const Glyph& b) { return a.code == b.code; }),
                 glyphs.end());
    return !glyphs.empty() && glyphs.size() <= 0xFFFF;
}

void Put16(std::vector<uint8_t>& o, int v) {
    o.push_back(uint8_t(v & 255));
    o.push_back(uint8_t((v >> 8) & 255));
}
void Put32(std::vector<uint8_t>& o, uint32_t v) {
    for (int i = 0; i < 4; i++) o.push_back(uint8_t(v >> (8 * i)));
}

std::vector<uint8_t> BuildImage(const std::vector<Glyph>& glyphs) {
    std::vector<uint8_t> o = {'M', 'V', 'C', '4'};
    Put16(o, int(glyphs.size()));
    o.resize(12, 0);
    uint32_t offset = uint32_t(12 + 18 * glyphs.size());
    for (const Glyph& g : glyphs) {
        Put32(o, g.code);
        Put16(o, g.left);
        Put16(o, g.right);
        Put16(o, g.top);
        Put16(o, g.bottom);
        Put16(o, g.advance);
        Put32(o, offset);
        offset += uint32_t(g.path.size());
    }
    for (const Glyph& g : glyphs) o.insert(o.end(), g.path.begin(), g.path.end());
    return o;
}

bool WriteSource(const char* file, const std::vector<uint8_t>& image, const char* fontName) {
    FILE* f = std::fopen(file, "wb");
    if (!f) return false;
    std::fprintf(f, "// Generated by tools/mvecgen from %s; do not edit.\n", fontName);
    std::fprintf(f, "#include \"core/DefaultFont.h\"\n\n");
    std::fprintf(f, "const unsigned kDefaultFontImageSize = %u;\n", unsigned(image.size()));
    std::fprintf(f, "const unsigned char kDefaultFontImage[] = {\n");
    size_t col = 0;
    for (size_t i = 0; i < image.size(); i++) {
        col += size_t(std::fprintf(f, "%u,", image[i]));
        if (col >= 100) {
            std::fputc('\n', f);
            col = 0;
        }
    }
    std::fprintf(f, "\n};\n");
    return std::fclose(f) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    const char* fontFile = nullptr;
    const char* out = nullptr;
    const char* source = nullptr;
    const char* rangeText = "32-126";
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--font")) fontFile = argv[i + 1];
        else if (!std::strcmp(argv[i], "--out")) out = argv[i + 1];
        else if (!std::strcmp(argv[i], "--source")) source = argv[i + 1];
        else if (!std::strcmp(argv[i], "--ranges")) rangeText = argv[i + 1];
        else {
            std::fprintf(stderr, "mvecgen: unknown option %s\n", argv[i]);
            return 2;
        }
    }
    std::vector<std::pair<uint32_t, uint32_t>> ranges;
    if (!fontFile || (!out && !source) || !ParseRanges(rangeText, ranges)) {
        std::fprintf(stderr, "usage: mvecgen --font FILE [--ranges A-B,C] (--out FILE.mvec | --source FILE.cpp)\n");
        return 2;
    }
    FT_Library lib;
    FT_Face face;
    if (FT_Init_FreeType(&lib) || FT_New_Face(lib, fontFile, 0, &face)) {
        std::fprintf(stderr, "mvecgen: cannot open %s\n", fontFile);
        return 1;
    }
    std::vector<Glyph> glyphs;
    const bool ok = Convert(face, ranges, glyphs);
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
    if (!ok) {
        std::fprintf(stderr, "mvecgen: no glyphs in the ranges\n");
        return 1;
    }
    const std::vector<uint8_t> image = BuildImage(glyphs);
    if (out) {
        FILE* f = std::fopen(out, "wb");
        if (!f || std::fwrite(image.data(), 1, image.size(), f) != image.size() || std::fclose(f)) {
            std::fprintf(stderr, "mvecgen: cannot write %s\n", out);
            return 1;
        }
    }
    if (source) {
        const char* base = std::strrchr(fontFile, '/');
        if (!WriteSource(source, image, base ? base + 1 : fontFile)) {
            std::fprintf(stderr, "mvecgen: cannot write %s\n", source);
            return 1;
        }
    }
    std::printf("%zu glyphs, %zu bytes\n", glyphs.size(), image.size());
    return 0;
}
