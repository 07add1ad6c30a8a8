// Paints the demo pictures of the station minigames: the option bars, the
// gauge, the background panel, the stone massage's four stones (stacked
// without gaps along a vertical bar) and its mercury column. Computed, so the
// output is the same on every run.
//
//   stationgameart <assets folder>
//
// Under common/stations/minigames/: "bar_horizontal" (300 x 40),
// "bar_vertical" (40 x 240), "gauge" (12 x 56), "background" (420 x 220),
// and stonemassage/"0" to "3" (40 x 60 each) and "mercurio" (12 x 240);
// bodywrap/ jars and massagetable/ hands;
// stonemassage/"background", "column" (the mercury gauge) and "arrow", and
// tanningbed/"low", "medium", "high" (64 x 28).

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

// A rounded panel with a darker rim.
std::function<uint32_t(int, int)> Panel(int w, int h, int r, int g, int b) {
    return [=](int x, int y) {
        const int edge = std::min(std::min(x, w - 1 - x), std::min(y, h - 1 - y));
        if (edge < 2) return Argb(255, r * 6 / 10, g * 6 / 10, b * 6 / 10);
        const int shade = 20 * y / std::max(1, h);
        return Argb(255, r - shade, g - shade, b - shade);
    };
}

// A round jar of the body wrap game: the treatment's colour with a lighter
// lid.
std::function<uint32_t(int, int)> Jar(int r, int g, int b) {
    return [=](int x, int y) {
        const double dx = x + 0.5 - 24, dy = y + 0.5 - 24, d = dx * dx + dy * dy;
        if (d > 22 * 22) return Argb(0, 0, 0, 0);
        if (d > 20 * 20) return Argb(255, r * 6 / 10, g * 6 / 10, b * 6 / 10);
        if (y < 12) return Argb(255, std::min(255, r + 60), std::min(255, g + 60), std::min(255, b + 60));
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

// The jars of the body wrap game (48 x 48) and the massage game's hands
// (40 x 40): "hand1" marks the target, "hand3" the others.
bool WriteTableGames(const fs::path& dir) {
    struct JarLook {
        const char* name;
        int r, g, b;
    };
    const JarLook jars[] = {{"mud", 110, 80, 50},     {"chocolate", 90, 50, 30}, {"citric", 240, 200, 60},
                            {"butter", 245, 225, 150}, {"seaweed", 60, 140, 80},  {"aloe", 150, 220, 120}};
    bool ok = true;
    for (const JarLook& j : jars)
        ok = SavePng(dir / "bodywrap" / (std::string(j.name) + ".png"), 48, 48, Jar(j.r, j.g, j.b)) && ok;
    ok = SavePng(dir / "massagetable" / "hand1.png", 40, 40, Hand(true)) && ok;
    ok = SavePng(dir / "massagetable" / "hand3.png", 40, 40, Hand(false)) && ok;
    return ok;
}

// The stone massage's panel, mercury column and arrow (the arrow's tip sits
// right of the picture's middle, beside the thermometer), and the tanning
// bed's three level frames.
bool WriteStoneTanPictures(const fs::path& dir) {
    bool ok = SavePng(dir / "stonemassage" / "background.png", 320, 300, Panel(320, 300, 230, 235, 245));
    ok = SavePng(dir / "stonemassage" / "column.png", 10, 240, [](int x, int) {
        return x == 0 || x == 9 ? Argb(255, 120, 10, 10) : Argb(255, 230, 40, 40);
    }) && ok;
    ok = SavePng(dir / "stonemassage" / "arrow.png", 100, 20, [](int x, int y) {
        const int dy = y < 10 ? 10 - y : y - 9;
        if (x >= 26 && x < 40 && dy <= x - 26) return Argb(255, 40, 40, 40);
        if (x >= 40 && x < 60 && dy <= 3) return Argb(255, 40, 40, 40);
        return Argb(0, 0, 0, 0);
    }) && ok;
    const int tans[3][3] = {{250, 225, 180}, {225, 170, 110}, {170, 110, 60}};
    const char* names[3] = {"low", "medium", "high"};
    for (int i = 0; i < 3; ++i) {
        const int* c = tans[i];
        ok = SavePng(dir / "tanningbed" / (std::string(names[i]) + ".png"), 64, 28, Panel(64, 28, c[0], c[1], c[2])) &&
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
    ok = SavePng(dir / "bar_horizontal.png", 300, 40, [](int x, int y) {
        // Three bands, so the slots can be told apart.
        const int band = x * 3 / 300;
        const int base[3][3] = {{220, 120, 110}, {120, 210, 120}, {220, 120, 110}};
        const int rim = (y < 2 || y > 37 || x < 2 || x > 297) ? 60 : 0;
        return Argb(255, base[band][0] - rim, base[band][1] - rim, base[band][2] - rim);
    }) && ok;
    ok = SavePng(dir / "bar_vertical.png", 40, 240, Panel(40, 240, 200, 200, 230)) && ok;
    ok = SavePng(dir / "gauge.png", 12, 56, [](int x, int) {
        return x == 0 || x == 11 ? Argb(255, 40, 40, 40) : Argb(255, 250, 230, 60);
    }) && ok;
    ok = SavePng(dir / "background.png", 420, 220, Panel(420, 220, 245, 235, 215)) && ok;
    const int stones[4][3] = {{230, 90, 60}, {230, 170, 80}, {120, 180, 230}, {70, 110, 220}};
    for (int i = 0; i < 4; ++i) {
        const int* c = stones[i];
        ok = SavePng(dir / "stonemassage" / (std::to_string(i) + ".png"), 40, 60, Panel(40, 60, c[0], c[1], c[2])) &&
             ok;
    }
    ok = SavePng(dir / "stonemassage" / "mercurio.png", 12, 240, [](int x, int y) {
        const bool rim = x == 0 || x == 11 || y == 0 || y == 239;
        return rim ? Argb(255, 90, 90, 90) : Argb(255, 200, 30, 30);
    }) && ok;
    ok = WriteTableGames(dir) && ok;
    ok = WriteStoneTanPictures(dir) && ok;
    return ok ? 0 : 1;
}
