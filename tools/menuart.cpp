// Paints the pictures of the main menu and the level statistics from code,
// so they can be rebuilt: the menu background, the bubble, the heroine's
// approving and disapproving faces, the result marks and the silver crown.
//
//   menuart <assets folder>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "graphics/CodecStream.h"
#include "graphics/ImageCodecs.h"
#include "PaintCanvas.h"

namespace fs = std::filesystem;

namespace {

using namespace paint;

// A straight-alpha picture painted with signed-distance shapes (negative
// inside), edges softened over a pixel.

float Ellipse(float x, float y, float cx, float cy, float rx, float ry) {
    const float k = std::hypot((x - cx) / rx, (y - cy) / ry);
    return (k - 1.0f) * std::min(rx, ry);
}
// Distance to the segment (ax, ay)-(bx, by), less the half width.
float Stroke(float x, float y, float ax, float ay, float bx, float by, float half) {
    const float dx = bx - ax, dy = by - ay;
    const float t = Clamp01(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy));
    return std::hypot(x - ax - t * dx, y - ay - t * dy) - half;
}

// The heroine's face: smiling and nodding, or frowning.
Canvas Heroine(bool agrees) {
    Canvas c(160, 200);
    const Rgba skin = Hex(0xe9b996), hair = Hex(0x4a2f23), robe = Hex(agrees ? 0x3f8f6b : 0x8f6b3f);
    c.Shape([](float x, float y) { return Ellipse(x, y, 80, 190, 70, 50); }, robe);
    c.Shape([](float x, float y) { return Ellipse(x, y, 80, 70, 56, 64); }, hair);
    c.Shape([](float x, float y) { return Ellipse(x, y, 80, 86, 44, 52); }, skin);
    for (float eye : {62.0f, 98.0f}) c.Shape([eye](float x, float y) { return Circle(x, y, eye, 80, 5); }, hair);
    if (agrees) {
        c.Shape([](float x, float y) { return std::fabs(Circle(x, y, 80, 98, 20)) - 2.5f + (y < 106 ? 100.0f : 0.0f); },
                Hex(0xa33a3a));
    } else {
        c.Shape([](float x, float y) { return std::fabs(Circle(x, y, 80, 130, 20)) - 2.5f + (y > 118 ? 100.0f : 0.0f); },
                Hex(0xa33a3a));
    }
    return c;
}

Canvas Mark(int kind) {  // 0 check, 1 check with plus, 2 cross
    Canvas c(48, 48);
    const Rgba colour = Hex(kind == 2 ? 0xc0392b : 0x2e9d4f);
    if (kind == 2) {
        c.Shape([](float x, float y) { return Stroke(x, y, 10, 10, 38, 38, 4); }, colour);
        c.Shape([](float x, float y) { return Stroke(x, y, 38, 10, 10, 38, 4); }, colour);
    } else {
        c.Shape([](float x, float y) { return Stroke(x, y, 6, 26, 18, 38, 4); }, colour);
        c.Shape([](float x, float y) { return Stroke(x, y, 18, 38, 36, 12, 4); }, colour);
    }
    if (kind == 1) {
        c.Shape([](float x, float y) { return Stroke(x, y, 40, 2, 40, 16, 2); }, Hex(0xe0a800));
        c.Shape([](float x, float y) { return Stroke(x, y, 33, 9, 47, 9, 2); }, Hex(0xe0a800));
    }
    return c;
}

Canvas Crown(uint32_t body, uint32_t jewel) {
    Canvas c(96, 72);
    c.Shape(
        [](float x, float y) {
            if (y < 14 || y > 64 || x < 8 || x > 88) return 1.0f;
            // Three points above a band.
            const float phase = std::fmod(x - 8, 40.0f) / 40.0f;
            const float top = 14 + 30 * std::fabs(phase - 0.5f) * 2;
            return y >= top || y > 44 ? -1.0f : 1.0f;
        },
        Hex(body));
    for (float cx : {8.0f, 48.0f, 88.0f}) c.Shape([cx](float x, float y) { return Circle(x, y, cx, 12, 6); }, Hex(jewel));
    return c;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <assets folder>\n", argv[0]);
        return 2;
    }
    const fs::path root = argv[1];
    bool ok = true;
    auto save = [&ok](const fs::path& path, const Canvas& canvas) {
        const Bytes bytes = Png(canvas);
        if (bytes.empty() || !Save(path, bytes)) {
            std::fprintf(stderr, "menuart: could not write %s\n", path.c_str());
            ok = false;
        }
    };

    Canvas background(1024, 768);
    background.Shape([](float, float) { return -1.0f; },
                     [](float, float y) {
                         const float t = y / 768.0f;
                         return Rgba{0.55f - 0.25f * t, 0.80f - 0.25f * t, 0.82f - 0.15f * t, 1};
                     });
    save(root / "common" / "screens" / "menu_background.png", background);

    Canvas bubble(32, 32);
    bubble.Shape([](float x, float y) { return std::fabs(Circle(x, y, 16, 16, 13)) - 1.5f; }, Hex(0xffffff, 0.9f));
    bubble.Shape([](float x, float y) { return Circle(x, y, 11, 11, 3); }, Hex(0xffffff, 0.8f));
    save(root / "particlesystems" / "bubble.png", bubble);

    const fs::path stats = root / "common" / "screens" / "stats";
    save(stats / "veza_agree.png", Heroine(true));
    save(stats / "veza_no_agree.png", Heroine(false));
    save(stats / "checkmark.png", Mark(0));
    save(stats / "checkmark_plus.png", Mark(1));
    save(stats / "x.png", Mark(2));
    // The gold crown is painted with the minigames' statistics (dressart).
    save(root / "common" / "crown_silver.png", Crown(0xb8c0c8, 0x2e6fc0));
    return ok ? 0 : 1;
}
