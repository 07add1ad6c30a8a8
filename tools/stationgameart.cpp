// Paints the demo pictures of the station minigames: the option bars, the
// gauge, the panels, the stone massage's thermometer and the options. The
// panels stand on the spa's back wall above the stations, so they are low
// and wide, with the hint windows' teal rim. A bar's slots share one neutral
// tone: which slot scores is the option in it, never the slot's colour.
// Computed, so the output is the same on every run.
//
//   stationgameart <assets folder>
//
// Under common/stations/minigames/: "bar_horizontal" (300 x 40), the
// massage rounds' "bar_short" (180 x 36), "bar_vertical" (40 x 120, the
// thermometer's glass), "gauge" (12 x 56), the panels "background"
// (440 x 128) and "background_wide" (640 x 128); stonemassage/"0" to "3"
// (36 x 30 each, hot to cold from the top), "mercurio" (the glass's outline,
// 16 x 120), "background" (520 x 128), "column" (the mercury gauge) and
// "arrow"; bodywrap/ jars and massagetable/ hands; tanningbed/"low",
// "medium", "high" (72 x 44).

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "graphics/CodecStream.h"
#include "graphics/ImageCodecs.h"

namespace fs = std::filesystem;

namespace {

uint32_t Argb(int a, int r, int g, int b) {
    auto c = [](int v) { return static_cast<uint32_t>(std::clamp(v, 0, 255)); };
    return (c(a) << 24) | (c(r) << 16) | (c(g) << 8) | c(b);
}

bool SavePng(const fs::path& path, int w, int h, const std::function<uint32_t(int, int)>& f) {
    std::vector<uint32_t> px(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) px[static_cast<size_t>(y) * w + x] = f(x, y);
    MemoryWriteStream out;
    if (!EncodePng(out, w, h, w * 4, px.data())) {
        std::fprintf(stderr, "stationgameart: cannot encode %s\n", path.c_str());
        return false;
    }
    fs::create_directories(path.parent_path());
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        std::fprintf(stderr, "stationgameart: cannot write %s\n", path.c_str());
        return false;
    }
    bool ok = std::fwrite(out.Bytes().data(), 1, out.Bytes().size(), file) == out.Bytes().size();
    ok = std::fclose(file) == 0 && ok;
    if (ok) std::printf("wrote %s\n", path.c_str());
    return ok;
}

// Inside a rectangle with rounded corners, at the pixel's centre.
bool InRoundBox(int x, int y, int left, int top, int right, int bottom, double radius) {
    const double px = x + 0.5, py = y + 0.5;
    if (px < left || px > right || py < top || py > bottom) return false;
    const double cx = std::clamp(px, left + radius, right - radius);
    const double cy = std::clamp(py, top + radius, bottom - radius);
    return (px - cx) * (px - cx) + (py - cy) * (py - cy) <= radius * radius;
}

// A panel like the hint windows': a teal rim round a cream ground.
std::function<uint32_t(int, int)> Panel(int w, int h) {
    return [=](int x, int y) {
        if (!InRoundBox(x, y, 0, 0, w, h, 14)) return Argb(0, 0, 0, 0);
        if (!InRoundBox(x, y, 3, 3, w - 3, h - 3, 11)) return Argb(255, 0x7f, 0xb7, 0xa8);
        const int shade = 14 * y / std::max(1, h);
        return Argb(255, 255 - shade, 253 - shade, 245 - shade);
    };
}

// A horizontal option bar of three slots in one neutral tone, split by thin
// lines.
std::function<uint32_t(int, int)> OptionBar(int w, int h) {
    return [=](int x, int y) {
        if (!InRoundBox(x, y, 0, 0, w, h, 5)) return Argb(0, 0, 0, 0);
        if (!InRoundBox(x, y, 2, 2, w - 2, h - 2, 3)) return Argb(255, 150, 138, 116);
        const bool divider = x == w / 3 || x == 2 * w / 3;
        return divider ? Argb(255, 190, 178, 156) : Argb(255, 232, 224, 206);
    };
}

// A small panel with a darker rim: the thermometer's stones and the tanning
// bed's level frames.
std::function<uint32_t(int, int)> Tile(int w, int h, int r, int g, int b) {
    return [=](int x, int y) {
        if (!InRoundBox(x, y, 0, 0, w, h, 4)) return Argb(0, 0, 0, 0);
        if (!InRoundBox(x, y, 2, 2, w - 2, h - 2, 2)) return Argb(255, r * 6 / 10, g * 6 / 10, b * 6 / 10);
        const int shade = 20 * y / std::max(1, h);
        return Argb(255, r - shade, g - shade, b - shade);
    };
}

// A jar of the body wrap game (48 x 48) as the customers' wish bubbles and
// the spa's shelf show it: the treatment's colour under a lid, plain jars
// with a sand lid, stocked ones with a gold lid.
std::function<uint32_t(int, int)> Jar(uint32_t body, bool stocked) {
    const int r = static_cast<int>(body >> 16 & 0xff), g = static_cast<int>(body >> 8 & 0xff),
              b = static_cast<int>(body & 0xff);
    return [=](int x, int y) {
        if (InRoundBox(x, y, 9, 4, 39, 14, 3))
            return stocked ? Argb(255, 0xd4, 0xaf, 0x37) : Argb(255, 0xc9, 0xb7, 0x9c);
        if (!InRoundBox(x, y, 11, 12, 37, 45, 5)) return Argb(0, 0, 0, 0);
        if (!InRoundBox(x, y, 13, 14, 35, 43, 4)) return Argb(255, r * 6 / 10, g * 6 / 10, b * 6 / 10);
        if (InRoundBox(x, y, 17, 22, 31, 33, 2)) return Argb(255, (r + 3 * 255) / 4, (g + 3 * 255) / 4, (b + 3 * 255) / 4);
        return Argb(255, r, g, b);
    };
}

// An open hand: a palm with four fingers; the target hand is gold.
std::function<uint32_t(int, int)> Hand(bool target) {
    return [=](int x, int y) {
        const bool palm = x >= 8 && x < 32 && y >= 18 && y < 40;
        const bool finger = y >= 2 && y < 18 && (x - 8) % 6 < 4 && x >= 8 && x < 32;
        const bool thumb = x >= 2 && x < 8 && y >= 20 && y < 30;
        if (!(palm || finger || thumb)) return Argb(0, 0, 0, 0);
        return target ? Argb(255, 240, 190, 60) : Argb(255, 170, 160, 150);
    };
}

// The jars of the body wrap game, in the shelf jars' colours, and the
// massage game's hands (40 x 40): "hand1" marks the target, "hand3" the
// others.
bool WriteTableGames(const fs::path& dir) {
    struct JarLook {
        const char* name;
        uint32_t colour;
        bool stocked;
    };
    const JarLook jars[] = {{"mud", 0x7a5230, false},     {"chocolate", 0x4a2a17, true}, {"citric", 0xf2c94c, false},
                            {"butter", 0xf6e7b4, true},   {"seaweed", 0x3e8e5e, false},  {"aloe", 0x9bdb8a, true}};
    bool ok = true;
    for (const JarLook& j : jars)
        ok = SavePng(dir / "bodywrap" / (std::string(j.name) + ".png"), 48, 48, Jar(j.colour, j.stocked)) && ok;
    ok = SavePng(dir / "massagetable" / "hand1.png", 40, 40, Hand(true)) && ok;
    ok = SavePng(dir / "massagetable" / "hand3.png", 40, 40, Hand(false)) && ok;
    return ok;
}

// The stone massage's thermometer: the glass, four stones from hot at the
// top to cold at the bottom (the outer ones strong, the inner ones pale:
// they give the nearer pot at half strength), the mercury column, the
// glass's outline drawn over it, the arrow left of the glass that follows
// the mercury's top, and the panel.
bool WriteThermometer(const fs::path& dir) {
    bool ok = SavePng(dir / "bar_vertical.png", 40, 120, Tile(40, 120, 224, 228, 236));
    const int stones[4][3] = {{205, 60, 45}, {240, 160, 135}, {150, 190, 240}, {55, 100, 210}};
    for (int i = 0; i < 4; ++i) {
        const int* c = stones[i];
        ok = SavePng(dir / "stonemassage" / (std::to_string(i) + ".png"), 36, 30, Tile(36, 30, c[0], c[1], c[2])) &&
             ok;
    }
    ok = SavePng(dir / "stonemassage" / "column.png", 10, 120, [](int x, int) {
        return x == 0 || x == 9 ? Argb(255, 120, 10, 10) : Argb(255, 230, 40, 40);
    }) && ok;
    ok = SavePng(dir / "stonemassage" / "mercurio.png", 16, 120, [](int x, int y) {
        const bool inside = InRoundBox(x, y, 2, 2, 14, 118, 5);
        if (InRoundBox(x, y, 0, 0, 16, 120, 7) && !inside) return Argb(255, 90, 96, 110);
        return x == 4 && y > 8 && y < 112 ? Argb(110, 255, 255, 255) : Argb(0, 0, 0, 0);
    }) && ok;
    // 100 wide and centred on the glass: the tip ends two pixels short of
    // the glass's left side (x -20).
    ok = SavePng(dir / "stonemassage" / "arrow.png", 100, 20, [](int x, int y) {
        const int dy = y < 10 ? 10 - y : y - 9;
        if (x >= 14 && x < 28 && dy <= 27 - x) return Argb(255, 40, 40, 40);
        if (x >= 2 && x < 16 && dy <= 2) return Argb(255, 40, 40, 40);
        return Argb(0, 0, 0, 0);
    }) && ok;
    ok = SavePng(dir / "stonemassage" / "background.png", 520, 128, Panel(520, 128)) && ok;
    return ok;
}

// The tanning bed's three level frames, light to dark.
bool WriteTanningFrames(const fs::path& dir) {
    const int tans[3][3] = {{250, 225, 180}, {225, 170, 110}, {170, 110, 60}};
    const char* names[3] = {"low", "medium", "high"};
    bool ok = true;
    for (int i = 0; i < 3; ++i) {
        const int* c = tans[i];
        ok = SavePng(dir / "tanningbed" / (std::string(names[i]) + ".png"), 72, 44, Tile(72, 44, c[0], c[1], c[2])) &&
             ok;
    }
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: stationgameart <assets folder>\n");
        return 2;
    }
    const fs::path dir = fs::path(argv[1]) / "common" / "stations" / "minigames";
    bool ok = true;
    ok = SavePng(dir / "bar_horizontal.png", 300, 40, OptionBar(300, 40)) && ok;
    ok = SavePng(dir / "bar_short.png", 180, 36, OptionBar(180, 36)) && ok;
    ok = SavePng(dir / "gauge.png", 12, 56, [](int x, int) {
        return x == 0 || x == 11 ? Argb(255, 40, 40, 40) : Argb(255, 250, 230, 60);
    }) && ok;
    ok = SavePng(dir / "background.png", 440, 128, Panel(440, 128)) && ok;
    ok = SavePng(dir / "background_wide.png", 640, 128, Panel(640, 128)) && ok;
    ok = WriteThermometer(dir) && ok;
    ok = WriteTableGames(dir) && ok;
    ok = WriteTanningFrames(dir) && ok;
    return ok ? 0 : 1;
}
