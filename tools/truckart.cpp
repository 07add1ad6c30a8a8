// Paints the delivery truck minigame's city pictures from code, so they can
// be rebuilt: the road block, the start and finish blocks, six buildings for
// walls, the arrows painted on blocks, the arrow panel with its buttons, tea
// packs and obstacles, the truck facing each way, and the puff and star the
// particles use.
//
//   truckart <assets folder>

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

// The city's blocks are this many pixels square.
constexpr int kBlock = 48;

// A straight-alpha picture painted with signed-distance shapes (negative
// inside), edges softened over a pixel.

// Inside the triangle a, b, c (clockwise or not): negative, by the nearest edge.
float Triangle(float x, float y, float ax, float ay, float bx, float by, float cx, float cy) {
    auto edge = [&](float px, float py, float qx, float qy) {
        const float ex = qx - px, ey = qy - py, len = std::hypot(ex, ey);
        return ((x - px) * ey - (y - py) * ex) / len;
    };
    const float s = (bx - ax) * (cy - ay) - (by - ay) * (cx - ax) > 0 ? 1.0f : -1.0f;
    return std::max({s * edge(ax, ay, bx, by), s * edge(bx, by, cx, cy), s * edge(cx, cy, ax, ay)});
}

// An arrow pointing up in a square of side n, from the middle of the bottom
// edge to the top; (x, y) turned by `turns` quarter turns clockwise first.
float UpArrow(float x, float y, float n, int turns) {
    for (int t = 0; t < turns; ++t) {
        const float nx = y, ny = n - x;  // turn the point back counter-clockwise
        x = nx;
        y = ny;
    }
    const float head = Triangle(x, y, n / 2, n * 0.08f, n * 0.9f, n * 0.5f, n * 0.1f, n * 0.5f);
    const float shaft = Box(x, y, n * 0.37f, n * 0.45f, n * 0.63f, n * 0.92f, n * 0.04f);
    return std::min(head, shaft);
}

// A point of a square of side n turned back by `turns` quarter turns, so a
// shape drawn facing up comes out turned clockwise.
void TurnBack(float& x, float& y, float n, int turns) {
    for (int t = 0; t < turns; ++t) {
        const float nx = y, ny = n - x;
        x = nx;
        y = ny;
    }
}

// The delivery truck seen from above, facing up before the turns: a red cab
// with its windscreen in front of a cream box with a tea leaf, four wheels.
Canvas TruckPicture(int turns) {
    constexpr float n = 32;
    Canvas c(32, 32);
    auto shape = [&](auto dist, const Rgba& colour) {
        c.Shape(
            [&](float x, float y) {
                TurnBack(x, y, n, turns);
                return dist(x, y);
            },
            colour);
    };
    for (const float wy : {5.0f, 22.0f}) {
        shape([wy](float x, float y) { return Box(x, y, 5, wy, 9, wy + 6, 1); }, Hex(0x262626));
        shape([wy](float x, float y) { return Box(x, y, 23, wy, 27, wy + 6, 1); }, Hex(0x262626));
    }
    shape([](float x, float y) { return Box(x, y, 7, 12, 25, 31, 2); }, Hex(0xf3ead2));
    shape([](float x, float y) { return std::max(Box(x, y, 7, 12, 25, 31, 2), -Box(x, y, 8, 13, 24, 30, 1.5f)); },
          Hex(0x8a7a5a));
    shape([](float x, float y) { return std::max(Circle(x, y, 14, 21, 4.5f), Circle(x, y, 18, 21, 4.5f)); },
          Hex(0x3f8f3a));
    shape([](float x, float y) { return Box(x, y, 8, 1, 24, 12, 3); }, Hex(0xc8342c));
    shape([](float x, float y) { return Box(x, y, 10, 3, 22, 7, 1); }, Hex(0xa8d8f0));
    return c;
}

// Asphalt with a kerb: the road block the others start from.
Canvas Road() {
    Canvas c(kBlock, kBlock);
    const float k = kBlock;
    c.Shape([&](float x, float y) { return Box(x, y, 0, 0, k, k); }, Hex(0xc9c2b4));
    c.Shape([&](float x, float y) { return Box(x, y, 3, 3, k - 3, k - 3, 3); },
            [](float x, float y) {
                // A faint grain so the surface does not look flat.
                const float grain = 0.03f * std::sin(x * 1.7f + y * 2.3f) * std::sin(x * 0.9f - y * 1.3f);
                return Shade(Hex(0x5d6168), 1.0f + grain);
            });
    return c;
}

// A roof seen from above in the building colour, with a chimney or a skylight.
Canvas Building(uint32_t wall, uint32_t roof, int variant) {
    Canvas c(kBlock, kBlock);
    const float k = kBlock;
    c.Shape([&](float x, float y) { return Box(x, y, 0, 0, k, k); }, Hex(0x8fae72));  // garden ground
    c.Shape([&](float x, float y) { return Box(x, y, 4, 4, k - 4, k - 4, 2); }, Hex(wall));
    c.Shape([&](float x, float y) { return Box(x, y, 7, 7, k - 7, k - 7, 2); },
            [&](float x, float y) {
                // Roof halves shaded apart along the ridge.
                const bool ridgeAcross = variant % 2 == 0;
                const bool far = ridgeAcross ? y < k / 2 : x < k / 2;
                (void)x;
                return Shade(Hex(roof), far ? 1.0f : 0.8f);
            });
    if (variant % 3 == 0)
        c.Shape([&](float x, float y) { return Box(x, y, 30, 11, 36, 17, 1); }, Hex(0x6b4a3a));
    else if (variant % 3 == 1)
        c.Shape([&](float x, float y) { return Box(x, y, 14, 28, 24, 36, 1); }, Hex(0xa9d4e8));
    else
        c.Shape([&](float x, float y) { return Circle(x, y, k / 2, k / 2, 5); }, Hex(0xe8e0c8));
    return c;
}


// The ground the delivery city stands on, 1024 x 768: a lawn with paler
// patches and a few flower beds, so the road blocks stand out on it.
Canvas Background() {
    Canvas c(1024, 768);
    c.Shape([](float, float) { return -1.0f; },
            [](float x, float y) {
                const float patch = Noise(x / 120.0f, y / 120.0f);
                const float grain = Noise(x / 6.0f, y / 6.0f);
                return Shade(Mix(Hex(0x6fa05a), Hex(0x8fbf6a), patch), 0.93f + 0.1f * grain);
            });
    const float beds[][2] = {{90, 130}, {940, 160}, {120, 640}, {930, 620}, {500, 730}};
    for (const auto& bed : beds) {
        const float bx = bed[0], by = bed[1];
        c.Shape([bx, by](float x, float y) { return std::hypot((x - bx) / 60.0f, (y - by) / 28.0f) * 28 - 28; },
                Hex(0x7a5a3c));
        for (int f = 0; f < 5; ++f)
            c.Shape([bx, by, f](float x, float y) { return std::hypot(x - (bx - 40 + 20 * f), y - by) - 6; },
                    Hex(f % 2 ? 0xf2d25c : 0xe86a8a));
    }
    return c;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <assets folder>\n", argv[0]);
        return 2;
    }
    const fs::path root = fs::path(argv[1]) / "level" / "deliverytruck";
    const fs::path tex = root / "textures";
    bool ok = true;
    auto save = [&ok](const fs::path& path, const Canvas& canvas) {
        const Bytes bytes = Png(canvas);
        if (bytes.empty() || !Save(path, bytes)) {
            std::fprintf(stderr, "truckart: could not write %s\n", path.c_str());
            ok = false;
        }
    };
    const float k = kBlock;

    save(tex / "block.png", Road());

    // Start: a green band across the road; finish: a chequered square.
    Canvas begin = Road();
    begin.Shape([&](float x, float y) { return Box(x, y, 8, 8, k - 8, k - 8, 6); }, Hex(0x52b85a, 0.85f));
    begin.Shape([&](float x, float y) { return UpArrow(x - 12, y - 12, 24, 0); }, Hex(0xffffff, 0.9f));
    save(tex / "begin.png", begin);
    Canvas end = Road();
    end.Shape([&](float x, float y) { return Box(x, y, 8, 8, k - 8, k - 8); },
              [](float x, float y) {
                  const bool dark = (static_cast<int>((x - 8) / 8) + static_cast<int>((y - 8) / 8)) % 2 == 0;
                  return dark ? Hex(0x202020) : Hex(0xf4f4f4);
              });
    save(tex / "end.png", end);

    // Walls: six buildings, "block2" to "block7".
    const uint32_t walls[6][2] = {{0xe8d8b8, 0xb5533c}, {0xd9e2e8, 0x4f6d8f}, {0xf0e0c0, 0x7d8f4f},
                                  {0xe6cfc7, 0x8c4f6d}, {0xdcdcdc, 0x5b5b66}, {0xf2e6d0, 0xc2873c}};
    for (int i = 0; i < 6; ++i)
        save(tex / ("block" + std::to_string(i + 2) + ".png"), Building(walls[i][0], walls[i][1], i));

    // Over every block and for "no arrow": a faint outline, clear inside.
    Canvas collider(kBlock, kBlock);
    collider.Shape([&](float x, float y) { return std::max(Box(x, y, 0, 0, k, k), -Box(x, y, 1, 1, k - 1, k - 1)); },
                   Hex(0x000000, 0.18f));
    save(tex / "blockCollider.png", collider);

    // Arrows painted on a block: up, right, down, left ("arrow1" to "arrow4").
    for (int turns = 0; turns < 4; ++turns) {
        Canvas arrow(kBlock, kBlock);
        arrow.Shape([&](float x, float y) { return UpArrow(x - 8, y - 8, 32, turns) - 1.5f; }, Hex(0x3a2c10, 0.6f));
        arrow.Shape([&](float x, float y) { return UpArrow(x - 8, y - 8, 32, turns); }, Hex(0xf2c230));
        save(tex / ("arrow" + std::to_string(turns + 1) + ".png"), arrow);
    }

    // The panel: a dark round plate, arrow buttons and a stop button.
    Canvas panel(88, 88);
    panel.Shape([](float x, float y) { return Circle(x, y, 44, 44, 43); }, Hex(0x1d2a33, 0.78f));
    panel.Shape([](float x, float y) { return std::max(Circle(x, y, 44, 44, 43), -Circle(x, y, 44, 44, 41)); },
                Hex(0xd8e6ee, 0.8f));
    save(tex / "backpanel.png", panel);
    Canvas button(24, 24);
    button.Shape([](float x, float y) { return Circle(x, y, 12, 12, 11.5f); }, Hex(0x2e7d4f));
    button.Shape([](float x, float y) { return UpArrow(x - 4, y - 4, 16, 0); }, Hex(0xffffff));
    save(tex / "arrow.png", button);
    Canvas stop(24, 24);
    stop.Shape([](float x, float y) { return Circle(x, y, 12, 12, 11.5f); }, Hex(0xc8342c));
    stop.Shape([](float x, float y) { return Box(x, y, 6, 10, 18, 14, 1); }, Hex(0xffffff));
    save(tex / "stop.png", stop);

    // Tea packs: a green box and a golden special one, with a leaf.
    auto pack = [](uint32_t body, uint32_t band) {
        Canvas c(28, 28);
        c.Shape([](float x, float y) { return Box(x, y, 4, 5, 24, 25, 3); }, Hex(0x000000, 0.3f));
        c.Shape([](float x, float y) { return Box(x, y, 3, 3, 23, 23, 3); }, Hex(body));
        c.Shape([](float x, float y) { return Box(x, y, 3, 10, 23, 16); }, Hex(band));
        c.Shape([](float x, float y) { return std::max(Circle(x, y, 10, 13, 6), Circle(x, y, 16, 13, 6)); },
                Hex(0x2f6b2a));
        return c;
    };
    save(tex / "teapack.png", pack(0x6fbf5a, 0xe9f2d8));
    save(tex / "teapack1.png", pack(0xe0a82a, 0xfff0c0));

    // Obstacles: a traffic cone and a striped barrier.
    Canvas cone(32, 32);
    cone.Shape([](float x, float y) { return Box(x, y, 5, 24, 27, 29, 2); }, Hex(0x3a3a3a));
    cone.Shape([](float x, float y) { return Triangle(x, y, 16, 3, 25, 25, 7, 25); }, Hex(0xf07a20));
    cone.Shape([](float x, float y) { return std::max(Triangle(x, y, 16, 3, 25, 25, 7, 25), Box(x, y, 0, 12, 32, 17)); },
               Hex(0xfafafa));
    save(tex / "obstacle.png", cone);
    Canvas barrier(32, 32);
    barrier.Shape([](float x, float y) { return std::min(Box(x, y, 6, 18, 9, 30), Box(x, y, 23, 18, 26, 30)); },
                  Hex(0x555555));
    barrier.Shape([](float x, float y) { return Box(x, y, 2, 8, 30, 19, 2); },
                  [](float x, float y) {
                      return static_cast<int>((x + y) / 6) % 2 == 0 ? Hex(0xd8302a) : Hex(0xfafafa);
                  });
    save(tex / "obstacle1.png", barrier);

    // The truck: "_01" right, "_02" up, "_03" down, "_04" left.
    const int truckTurns[4] = {1, 0, 2, 3};
    for (int i = 0; i < 4; ++i) save(tex / ("truck_0" + std::to_string(i + 1) + ".png"), TruckPicture(truckTurns[i]));

    // The crash stars: a small yellow star.
    Canvas star(16, 16);
    star.Shape(
        [](float x, float y) {
            const float a = std::atan2(y - 8, x - 8), r = std::hypot(x - 8, y - 8);
            const float edge = 4.0f + 3.5f * std::pow(std::fabs(std::cos(2.5f * a)), 2.0f);
            return r - edge;
        },
        Hex(0xffd83a));
    save(root / "particles" / "star.png", star);

    // The working particles' puff: a soft white dot.
    Canvas puff(16, 16);
    puff.Shape([](float x, float y) { return Circle(x, y, 8, 8, 7.5f); },
               [](float x, float y) {
                   const float d = std::hypot(x - 8, y - 8) / 8;
                   return Hex(0xffffff, Clamp01(1 - d) * Clamp01(1 - d));
               });
    save(root / "particles" / "puff.png", puff);
    const Bytes background = Jpeg(Background());
    if (background.empty() || !Save(tex / "background.jpg", background)) {
        std::fprintf(stderr, "truckart: could not write %s\n", (tex / "background.jpg").c_str());
        ok = false;
    }
    return ok ? 0 : 1;
}
