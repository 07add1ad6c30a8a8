// Paints the mixer minigame's pictures from code, so they can be rebuilt:
// the wheel and its slot jar, the filled jar, the empty and full paint (white,
// so the wanted colour tints them), the pipes and the background; the three
// mixing jars and their paint, the spoon dispenser, the spoon and its
// content, the belt tile, the slide, the bottle and its content (white paint
// again, tinted by the game).
//
//   mixerart <assets folder>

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


// The turning disc: a wooden rim, spokes and a hub; the slots sit on the rim.
Canvas Wheel() {
    const int n = 256;
    Canvas c(n, n);
    const float m = n / 2.0f;
    c.Shape([&](float x, float y) { return Circle(x, y, m, m, 126); }, Hex(0x8a5a32));
    c.Shape([&](float x, float y) { return Circle(x, y, m, m, 112); },
            [&](float x, float y) {
                // Faint rings, like turned wood.
                const float r = std::hypot(x - m, y - m);
                return Shade(Hex(0xd9b27c), 1.0f + 0.05f * std::sin(r * 0.6f));
            });
    for (int i = 0; i < 8; ++i) {
        const float a = i * 3.14159265f / 4.0f, ca = std::cos(a), sa = std::sin(a);
        c.Shape(
            [&](float x, float y) {
                // A spoke from the hub to the rim along angle a.
                const float u = (x - m) * ca + (y - m) * sa, v = -(x - m) * sa + (y - m) * ca;
                return std::max(std::fabs(v) - 4.0f, std::max(24.0f - u, u - 100.0f));
            },
            Hex(0xa8743f));
    }
    c.Shape([&](float x, float y) { return Circle(x, y, m, m, 26); }, Hex(0x6b4423));
    c.Shape([&](float x, float y) { return Circle(x, y, m, m, 9); }, Hex(0xc9c9c9));
    return c;
}

// A small glass jar seen from above: the look of an empty or filled slot.
Canvas Jar(uint32_t rim) {
    const int n = 48;
    Canvas c(n, n);
    c.Shape([&](float x, float y) { return Circle(x, y, 24, 24, 22); }, Hex(rim));
    c.Shape([&](float x, float y) { return Circle(x, y, 24, 24, 18); }, Hex(0xeef4f6, 0.9f));
    c.Shape([&](float x, float y) { return Circle(x, y, 17, 16, 4); }, Hex(0xffffff, 0.8f));
    return c;
}

// The paint in a jar: white so the wanted colour shows through the tint.
Canvas Paint(bool full) {
    const int n = 48;
    Canvas c(n, n);
    if (full) {
        c.Shape([&](float x, float y) { return Circle(x, y, 24, 24, 16); }, Hex(0xffffff));
        c.Shape([&](float x, float y) { return Circle(x, y, 19, 19, 4); }, Hex(0xffffff, 0.6f));
    } else {
        // A ring and a thin film: the colour the slot wants.
        c.Shape([&](float x, float y) { return std::fabs(Circle(x, y, 24, 24, 13)) - 2.5f; }, Hex(0xffffff));
        c.Shape([&](float x, float y) { return Circle(x, y, 24, 24, 11); }, Hex(0xffffff, 0.35f));
    }
    return c;
}

// Copper pipes along the top, feeding the wheels.
Canvas Pipes() {
    const int w = 1024, h = 96;
    Canvas c(w, h);
    const Rgba copper = Hex(0xb87333);
    c.Shape([&](float x, float y) { return Box(x, y, 0, 20, w, 44, 10); },
            [&](float, float y) { return Shade(copper, 1.1f - 0.3f * std::fabs(y - 32) / 12); });
    for (float px : {255.0f, 655.0f})
        c.Shape([&](float x, float y) { return Box(x, y, px - 12, 30, px + 12, 94, 8); },
                [&](float x, float) { return Shade(copper, 1.1f - 0.3f * std::fabs(x - px) / 12); });
    for (float px : {120.0f, 455.0f, 860.0f})
        c.Shape([&](float x, float y) { return Box(x, y, px - 7, 14, px + 7, 50, 3); }, Hex(0x7a4a20));
    return c;
}

// A tiled workshop wall with a counter along the bottom.
Canvas Background() {
    const int w = 1024, h = 768;
    Canvas c(w, h);
    c.Shape([&](float x, float y) { return Box(x, y, 0, 0, w, h); },
            [](float x, float y) {
                const bool seam = std::fmod(x, 64.0f) < 2 || std::fmod(y, 64.0f) < 2;
                return seam ? Hex(0xb9c7c4) : Hex(0xdde8e4);
            });
    c.Shape([&](float x, float y) { return Box(x, y, 0, 600, w, h); }, Hex(0x9c7a58));
    c.Shape([&](float x, float y) { return Box(x, y, 0, 600, w, 610); }, Hex(0x6e5238));
    return c;
}

// A mixing bowl, hung from the middle of its top edge.
Canvas MixJar() {
    const int w = 96, h = 80;
    Canvas c(w, h);
    c.Shape([&](float x, float y) { return Box(x, y, 4, 6, 92, 76, 26); }, Hex(0x7d8b96));
    c.Shape([&](float x, float y) { return Box(x, y, 10, 10, 86, 70, 22); }, Hex(0xd8e0e6));
    c.Shape([&](float x, float y) { return Box(x, y, 0, 0, 96, 12, 6); }, Hex(0x5b6b78));
    return c;
}

// The colour inside a bowl: white, tinted with the bowl's colour.
Canvas MixPaint() {
    const int w = 96, h = 80;
    Canvas c(w, h);
    c.Shape([&](float x, float y) { return Box(x, y, 14, 20, 82, 66, 18); }, Hex(0xffffff));
    c.Shape([&](float x, float y) { return Box(x, y, 24, 24, 50, 30, 3); }, Hex(0xffffff, 0.6f));
    return c;
}

// The spoon dispenser: a tall glass jar with a lid.
Canvas IngredientJar() {
    const int w = 80, h = 96;
    Canvas c(w, h);
    c.Shape([&](float x, float y) { return Box(x, y, 6, 14, 74, 94, 14); }, Hex(0x9fb4bf, 0.9f));
    c.Shape([&](float x, float y) { return Box(x, y, 12, 20, 68, 88, 10); }, Hex(0xeef4f6, 0.85f));
    c.Shape([&](float x, float y) { return Box(x, y, 10, 2, 70, 16, 4); }, Hex(0x8a5a32));
    return c;
}

// What the dispenser holds: white, so its glow takes the colour on offer.
Canvas IngredientPaint() {
    const int w = 80, h = 96;
    Canvas c(w, h);
    c.Shape([&](float x, float y) { return Box(x, y, 16, 40, 64, 84, 8); }, Hex(0xffffff));
    return c;
}

// A wooden spoon: the bowl left, the handle to the right.
Canvas Spoon() {
    const int w = 100, h = 48;
    Canvas c(w, h);
    const auto ellipse = [](float x, float y, float cx, float cy, float rx, float ry) {
        return (std::hypot((x - cx) / rx, (y - cy) / ry) - 1.0f) * std::min(rx, ry);
    };
    c.Shape([&](float x, float y) { return Box(x, y, 46, 16, 98, 26, 5); }, Hex(0xa8743f));
    c.Shape([&](float x, float y) { return ellipse(x, y, 30, 35, 24, 12); }, Hex(0x8a5a32));
    c.Shape([&](float x, float y) { return ellipse(x, y, 30, 35, 20, 9); }, Hex(0xc9965e));
    return c;
}

// The spoonful: white, tinted with the spoon's colour.
Canvas SpoonContent() {
    const int w = 36, h = 18;
    Canvas c(w, h);
    c.Shape([&](float x, float y) { return (std::hypot((x - 18) / 17, (y - 9) / 8) - 1.0f) * 8; }, Hex(0xffffff));
    c.Shape([&](float x, float y) { return Circle(x, y, 12, 6, 2.5f); }, Hex(0xffffff, 0.5f));
    return c;
}

// One belt tile: a rubber slat with a dark seam.
Canvas Tile() {
    const int w = 64, h = 20;
    Canvas c(w, h);
    c.Shape([&](float x, float y) { return Box(x, y, 0, 0, 64, 20); }, Hex(0x3c3f44));
    c.Shape([&](float x, float y) { return Box(x, y, 0, 0, 64, 3); }, Hex(0x23252a));
    c.Shape([&](float x, float y) { return Box(x, y, 2, 5, 62, 17, 2); }, Hex(0x51565c));
    return c;
}

// The chute from the belt down to the stack.
Canvas Slide() {
    const int w = 72, h = 480;
    Canvas c(w, h);
    c.Shape([&](float x, float y) { return Box(x, y, 0, 0, 72, 480, 6); }, Hex(0x9aa3ab));
    c.Shape([&](float x, float y) { return Box(x, y, 8, 0, 64, 472, 4); },
            [](float x, float) { return Shade(Hex(0xc5ccd2), 1.05f - 0.1f * std::fabs(x - 36) / 28); });
    return c;
}

// An empty treatment bottle.
Canvas Bottle() {
    const int w = 40, h = 64;
    Canvas c(w, h);
    c.Shape([&](float x, float y) { return Box(x, y, 14, 0, 26, 8, 2); }, Hex(0x8a5a32));
    c.Shape([&](float x, float y) { return Box(x, y, 15, 6, 25, 18, 2); }, Hex(0xb8d4dc, 0.9f));
    c.Shape([&](float x, float y) { return Box(x, y, 3, 16, 37, 64, 8); }, Hex(0xb8d4dc, 0.9f));
    c.Shape([&](float x, float y) { return Box(x, y, 7, 20, 12, 56, 2); }, Hex(0xffffff, 0.6f));
    return c;
}

// The liquid in a bottle: white, tinted by the treatment colour.
Canvas BottleContent() {
    const int w = 40, h = 64;
    Canvas c(w, h);
    c.Shape([&](float x, float y) { return Box(x, y, 6, 30, 34, 61, 6); }, Hex(0xffffff));
    return c;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <assets folder>\n", argv[0]);
        return 2;
    }
    const fs::path tex = fs::path(argv[1]) / "level" / "mixer" / "texture";
    bool ok = true;
    auto save = [&ok](const fs::path& path, const Canvas& canvas) {
        const Bytes bytes = Png(canvas);
        if (bytes.empty() || !Save(path, bytes)) {
            std::fprintf(stderr, "mixerart: could not write %s\n", path.c_str());
            ok = false;
        }
    };
    save(tex / "wheel.png", Wheel());
    save(tex / "wheel_jar.png", Jar(0x5b6b78));
    save(tex / "wheel_jar_correct.png", Jar(0x3fae49));
    save(tex / "wheel_paint_empty.png", Paint(false));
    save(tex / "wheel_paint_full.png", Paint(true));
    save(tex / "pipes.png", Pipes());
    save(tex / "background.png", Background());
    save(tex / "mixtool_jar.png", MixJar());
    save(tex / "mixtool_paint.png", MixPaint());
    save(tex / "ingredient_jar.png", IngredientJar());
    save(tex / "ingredient_paint.png", IngredientPaint());
    save(tex / "spoon.png", Spoon());
    save(tex / "spoon_content.png", SpoonContent());
    save(tex / "tile.png", Tile());
    save(tex / "slide.png", Slide());
    save(tex / "bottle.png", Bottle());
    save(tex / "bottle_content.png", BottleContent());
    return ok ? 0 : 1;
}
