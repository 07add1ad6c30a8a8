// Paints the balloon flight's pictures from code, so they can be rebuilt:
// the sky behind the flight, the balloon, the bird, three ingredients and
// the top and bottom terrain tiles (rock edges drawn from a fixed formula, opaque inside so the pixel
// test of the game sees them).
//
//   balloonart <assets folder>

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

// Inside the triangle a, b, c (clockwise or not): negative, by the nearest edge.
float Triangle(float x, float y, float ax, float ay, float bx, float by, float cx, float cy) {
    auto edge = [&](float px, float py, float qx, float qy) {
        const float ex = qx - px, ey = qy - py, len = std::hypot(ex, ey);
        return ((x - px) * ey - (y - py) * ex) / len;
    };
    const float s = (bx - ax) * (cy - ay) - (by - ay) * (cx - ax) > 0 ? 1.0f : -1.0f;
    return std::max({s * edge(ax, ay, bx, by), s * edge(bx, by, cx, cy), s * edge(cx, cy, ax, ay)});
}



// The tiles are this wide; the rows hold five, more than the screen.
constexpr int kTileWidth = 256;
constexpr int kTopHeight = 160;
constexpr int kBottomHeight = 200;

// The rock's edge at x: a smooth ridge whose phase depends on the tile, so
// that neighbours meet at the tile edges (the edge is the same at 0 and w).
float Ridge(float x, int tile, float base, float amplitude) {
    const float t = x / kTileWidth * 6.2831853f;
    return base + amplitude * (0.6f * std::sin(t * 2 + tile * 1.3f) - 0.6f * std::sin(tile * 1.3f) +
                               0.4f * std::sin(t * 3 + tile * 0.7f) - 0.4f * std::sin(tile * 0.7f));
}

// Hanging rock: opaque from the top down to the ridge.
Canvas TopTile(int tile) {
    Canvas c(kTileWidth, kTopHeight);
    const float edge0 = kTopHeight * 0.45f;
    c.Shape([&](float x, float y) { return y - Ridge(x, tile, edge0, 28); },
            [](float x, float y) {
                const float grain = 0.06f * std::sin(x * 0.31f + y * 0.17f) * std::sin(x * 0.11f - y * 0.23f);
                return Shade(Hex(0x7a6a5c), 1.0f + grain - y / 900.0f);
            });
    return c;
}

// Rising ground: grass on top of earth, opaque from the ridge down.
Canvas BottomTile(int tile) {
    Canvas c(kTileWidth, kBottomHeight);
    const float edge0 = kBottomHeight * 0.5f;
    c.Shape([&](float x, float y) { return Ridge(x, tile + 5, edge0, 34) - y; },
            [](float x, float y) {
                const float grain = 0.05f * std::sin(x * 0.27f - y * 0.19f);
                return Shade(Hex(0x6f8f4a), 1.0f + grain + y / 1200.0f);
            });
    return c;
}

// A striped balloon over a wicker basket, 64 x 88.
Canvas BalloonPicture() {
    Canvas c(64, 88);
    c.Shape([](float x, float y) { return Box(x, y, 22, 70, 42, 86, 3); }, Hex(0x9c6b3c));
    c.Shape([](float x, float y) { return std::max(std::fabs(x - 32) - 10 + (y - 56) * 0.2f, std::fabs(y - 62) - 8); },
            Hex(0x5a4632));
    c.Shape([](float x, float y) { return std::hypot((x - 32) / 30, (y - 30) / 28) * 28 - 28; },
            [](float x, float) {
                const bool stripe = static_cast<int>((x + 2) / 10) % 2 == 0;
                return stripe ? Hex(0xd8463c) : Hex(0xf3d65a);
            });
    return c;
}

// A dark bird in flight, facing left, 48 x 32.
Canvas BirdPicture() {
    Canvas c(48, 32);
    c.Shape([](float x, float y) { return Triangle(x, y, 8, 14, 40, 2, 30, 18); }, Hex(0x2f3440));
    c.Shape([](float x, float y) { return std::hypot((x - 22) / 16, (y - 20) / 6) * 6 - 6; }, Hex(0x3d4454));
    c.Shape([](float x, float y) { return Triangle(x, y, 2, 19, 8, 16, 8, 22); }, Hex(0xe0a030));
    c.Shape([](float x, float y) { return Circle(x, y, 11, 18, 1.5f); }, Hex(0xffffff));
    return c;
}

// Three ingredients, 40 x 40: a herb leaf, a flower and a berry sprig.
Canvas ItemPicture(int kind) {
    Canvas c(40, 40);
    if (kind == 1) {
        c.Shape([](float x, float y) { return std::hypot((x - 20) / 10, (y - 20) / 17) * 10 - 10; }, Hex(0x4caf50));
        c.Shape([](float x, float y) { return Box(x, y, 19, 6, 21, 36); }, Hex(0x2e7d32));
    } else if (kind == 2) {
        for (int k = 0; k < 5; ++k) {
            const float a = k * 1.2566f;
            c.Shape([a](float x, float y) { return Circle(x, y, 20 + 9 * std::cos(a), 20 + 9 * std::sin(a), 8); },
                    Hex(0xe987c8));
        }
        c.Shape([](float x, float y) { return Circle(x, y, 20, 20, 6); }, Hex(0xf7d94c));
    } else {
        c.Shape([](float x, float y) { return Box(x, y, 19, 4, 21, 30); }, Hex(0x5d7d3a));
        for (int k = 0; k < 3; ++k)
            c.Shape([k](float x, float y) { return Circle(x, y, 12.0f + 8 * k, 28.0f - 4 * (k % 2), 6); },
                    Hex(0x7b3fa0));
    }
    return c;
}


// The sky the balloon flies through, 1024 x 768: a blue gradient with soft
// clouds, far blue mountains and nearer green hills, all pale so the rock
// tiles, ingredients and bird stand out in front.
Canvas Background() {
    Canvas c(1024, 768);
    c.Shape([](float, float) { return -1.0f; },
            [](float x, float y) {
                Rgba sky = Mix(Hex(0x6cb8f0), Hex(0xdff1fc), y / 620.0f);
                const float cloud = Noise(x / 140.0f, y / 55.0f) * 0.65f + Noise(x / 60.0f + 7, y / 30.0f) * 0.35f;
                const float band = std::exp(-std::pow((y - 230) / 150.0f, 2));
                return Mix(sky, Hex(0xffffff), std::max(0.0f, cloud - 0.55f) * 2.2f * band);
            });
    c.Shape([](float x, float y) {
                return 430 + 40 * std::sin(x / 130.0f) + 25 * std::sin(x / 47.0f + 1.3f) - y;
            },
            [](float, float y) { return Mix(Hex(0x9fb6d6), Hex(0xbccbe0), (y - 380) / 300.0f); });
    c.Shape([](float x, float y) {
                return 520 + 30 * std::sin(x / 90.0f + 2.0f) + 14 * std::sin(x / 31.0f) - y;
            },
            [](float x, float y) { return Shade(Hex(0xa6cf8f), 0.95f + 0.1f * Noise(x / 25.0f, y / 25.0f)); });
    return c;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <assets folder>\n", argv[0]);
        return 2;
    }
    const fs::path tex = fs::path(argv[1]) / "level" / "balloon" / "textures";
    bool ok = true;
    auto save = [&ok](const fs::path& path, const Canvas& canvas) {
        const Bytes bytes = Png(canvas);
        if (bytes.empty() || !Save(path, bytes)) {
            std::fprintf(stderr, "balloonart: could not write %s\n", path.c_str());
            ok = false;
        }
    };
    save(tex / "balloon.png", BalloonPicture());
    save(tex / "bird.png", BirdPicture());
    for (int i = 1; i <= 3; ++i) save(tex / ("item" + std::to_string(i) + ".png"), ItemPicture(i));
    for (int i = 0; i < 5; ++i) {
        save(tex / ("tiletop" + std::to_string(i) + ".png"), TopTile(i));
        save(tex / ("tilebottom" + std::to_string(i) + ".png"), BottomTile(i));
    }
    const Bytes background = Jpeg(Background());
    if (background.empty() || !Save(tex / "background.jpg", background)) {
        std::fprintf(stderr, "balloonart: could not write %s\n", (tex / "background.jpg").c_str());
        ok = false;
    }
    return ok ? 0 : 1;
}
