// Paints the tutorial's pictures from code, so they can be rebuilt the same
// byte for byte: the arrow that points at customers, stations and spots
// ("common/stations/overlays/arrow_upgrade"), the pop-up's panel
// ("common/screens/tutorial/popup_panel") and its leaf
// ("common/screens/tutorial/leaf_icon").
//
//   tutorialart <assets folder>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "graphics/CodecStream.h"
#include "graphics/ImageCodecs.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

struct Canvas {
    int width, height;
    std::vector<uint32_t> px;  // ARGB
    Canvas(int w, int h) : width(w), height(h), px(static_cast<size_t>(w) * h, 0) {}
    void Set(int x, int y, uint32_t argb) {
        if (x >= 0 && y >= 0 && x < width && y < height) px[static_cast<size_t>(y) * width + x] = argb;
    }
};

Bytes Png(const Canvas &c) {
    MemoryWriteStream out;
    return EncodePng(out, c.width, c.height, c.width * 4, c.px.data()) ? out.Bytes() : Bytes();
}

bool Save(const fs::path &path, const Bytes &bytes) {
    if (bytes.empty()) return false;
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = std::fclose(f) == 0 && ok;
    if (ok) std::printf("wrote %s (%zu bytes)\n", path.c_str(), bytes.size());
    return ok;
}

// A thick arrow pointing down: a shaft over a triangle, dark outline.
Canvas Arrow() {
    constexpr int kW = 32, kH = 40;
    Canvas c(kW, kH);
    auto inside = [](int x, int y, int grow) {
        const float cx = kW / 2.0f, px = x + 0.5f;
        if (y >= 2 - grow && y < 20 && std::fabs(px - cx) <= 6 + grow) return true;  // shaft
        if (y >= 18 - grow && y < 38 + grow) {  // head narrows to the tip
            const float half = 14.0f * (38 - y) / 20.0f + grow;
            return std::fabs(px - cx) <= half;
        }
        return false;
    };
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            if (inside(x, y, 0))
                c.Set(x, y, y < 12 ? 0xFFFFE066u : 0xFFF2B632u);
            else if (inside(x, y, 1))
                c.Set(x, y, 0xFF6B4A12u);
        }
    return c;
}

// A green leaf on a slant with a pale middle vein.
Canvas Leaf() {
    constexpr int kW = 40, kH = 48;
    Canvas c(kW, kH);
    const float cx = kW / 2.0f, cy = kH / 2.0f, angle = 0.5f;
    const float ca = std::cos(angle), sa = std::sin(angle);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
            const float u = dx * ca + dy * sa, v = -dx * sa + dy * ca;
            const float r = (u / 11) * (u / 11) + (v / 21) * (v / 21);
            if (r <= 1) c.Set(x, y, std::fabs(u) < 1.0f ? 0xFFCDEBB0u : (u < 0 ? 0xFF4E9A3Au : 0xFF3E8030u));
            else if (r <= 1.18f) c.Set(x, y, 0xFF24511Cu);
        }
    return c;
}

// A cream panel with rounded corners and a green rim, 300 x 110.
Canvas Panel() {
    constexpr int kW = 300, kH = 110, kR = 14;
    Canvas c(kW, kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const float dx = std::max(0.0f, std::max(kR - (x + 0.5f), (x + 0.5f) - (kW - kR)));
            const float dy = std::max(0.0f, std::max(kR - (y + 0.5f), (y + 0.5f) - (kH - kR)));
            const float d = std::sqrt(dx * dx + dy * dy);
            if (d > kR) continue;
            const bool rim = d > kR - 3 || x < 3 || y < 3 || x >= kW - 3 || y >= kH - 3;
            c.Set(x, y, rim ? 0xFF5E9E4Au : 0xF0FBF6E4u);
        }
    return c;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tutorialart <assets folder>\n");
        return 2;
    }
    const fs::path assets = argv[1];
    bool ok = Save(assets / "common/stations/overlays/arrow_upgrade.png", Png(Arrow()));
    ok = Save(assets / "common/screens/tutorial/leaf_icon.png", Png(Leaf())) && ok;
    ok = Save(assets / "common/screens/tutorial/popup_panel.png", Png(Panel())) && ok;
    return ok ? 0 : 1;
}
