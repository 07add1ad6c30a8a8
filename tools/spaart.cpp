// Paints the demo spa's pictures from code, at the sizes the level uses them:
// the scenery (a garden seen through the back wall, the wall, the floor with
// the props that mark its navigation nodes: the door, the street's entry
// mats, the queue spots), the decorations (a fountain animation, a plant, a
// leaf and a steam puff for the particle scripts), and the navigation graph
// of that floor, so the pictures and the graph cannot drift apart.
//
//   spaart <assets folder>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "graphics/CodecStream.h"
#include "graphics/ImageCodecs.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;
};

Rgba Mix(const Rgba& x, const Rgba& y, float t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

Rgba Hex(uint32_t rgb, float a = 1.0f) {
    return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, a};
}

Rgba Shade(Rgba c, float k) {
    c.r *= k;
    c.g *= k;
    c.b *= k;
    return c;
}

float Clamp01(float v) { return std::min(1.0f, std::max(0.0f, v)); }
float Smooth(float e0, float e1, float x) {
    const float t = Clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

// Distances: negative inside.
float Circle(float x, float y, float cx, float cy, float r) { return std::hypot(x - cx, y - cy) - r; }
float Ellipse(float x, float y, float cx, float cy, float rx, float ry) {
    const float k = std::hypot((x - cx) / rx, (y - cy) / ry);
    return (k - 1.0f) * std::min(rx, ry);
}
float Box(float x, float y, float left, float top, float right, float bottom, float radius = 0) {
    const float cx = (left + right) / 2, cy = (top + bottom) / 2;
    const float hx = (right - left) / 2 - radius, hy = (bottom - top) / 2 - radius;
    const float qx = std::fabs(x - cx) - hx, qy = std::fabs(y - cy) - hy;
    return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - radius;
}

// A straight-alpha picture painted with signed-distance shapes: a shape
// covers a pixel by how far inside its edge the pixel centre lies.
struct Canvas {
    int width, height;
    std::vector<Rgba> px;
    Canvas(int w, int h) : width(w), height(h), px(static_cast<size_t>(w) * h) {}
    Rgba& At(int x, int y) { return px[static_cast<size_t>(y) * width + x]; }

    void Blend(int x, int y, const Rgba& c, float coverage) {
        const float a = c.a * coverage;
        if (a <= 0) return;
        Rgba& d = At(x, y);
        const float out = a + d.a * (1 - a);
        if (out <= 0) return;
        d.r = (c.r * a + d.r * d.a * (1 - a)) / out;
        d.g = (c.g * a + d.g * d.a * (1 - a)) / out;
        d.b = (c.b * a + d.b * d.a * (1 - a)) / out;
        d.a = out;
    }
    // colour painted where dist < 0 inside the bounding box (left, top,
    // right, bottom); edges softened over `soft` pixels.
    void Shape(float left, float top, float right, float bottom, const std::function<float(float, float)>& dist,
               const std::function<Rgba(float, float)>& colour, float soft = 1.0f) {
        const int x0 = std::max(0, static_cast<int>(left) - 2), x1 = std::min(width, static_cast<int>(right) + 3);
        const int y0 = std::max(0, static_cast<int>(top) - 2), y1 = std::min(height, static_cast<int>(bottom) + 3);
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const float fx = x + 0.5f, fy = y + 0.5f;
                const float cover = Clamp01(0.5f - dist(fx, fy) / soft);
                if (cover > 0) Blend(x, y, colour(fx, fy), cover);
            }
    }
    void Shape(const std::function<float(float, float)>& dist, const std::function<Rgba(float, float)>& colour,
               float soft = 1.0f) {
        Shape(0, 0, static_cast<float>(width), static_cast<float>(height), dist, colour, soft);
    }
    void Fill(const std::function<Rgba(float, float)>& colour) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) At(x, y) = colour(x + 0.5f, y + 0.5f);
    }
    // Copies another canvas in at (dx, dy).
    void Paste(const Canvas& from, int dx, int dy) {
        for (int y = 0; y < from.height; ++y)
            for (int x = 0; x < from.width; ++x) At(dx + x, dy + y) = from.px[static_cast<size_t>(y) * from.width + x];
    }

    // The engine's pixel order (blue in the low byte, alpha on top); fully
    // transparent pixels are written as 0 so they compress.
    std::vector<uint32_t> Pixels() const {
        std::vector<uint32_t> out(px.size());
        for (size_t i = 0; i < px.size(); ++i) {
            const Rgba& c = px[i];
            auto q = [](float v) { return static_cast<uint32_t>(std::lround(Clamp01(v) * 255.0f)); };
            out[i] = q(c.a) == 0 ? 0 : (q(c.a) << 24) | (q(c.r) << 16) | (q(c.g) << 8) | q(c.b);
        }
        return out;
    }
};

Bytes Png(const Canvas& c) {
    const std::vector<uint32_t> pixels = c.Pixels();
    MemoryWriteStream out;
    return EncodePng(out, c.width, c.height, c.width * 4, pixels.data()) ? out.Bytes() : Bytes();
}

Bytes Jpeg(const Canvas& c, float quality) {
    const std::vector<uint32_t> pixels = c.Pixels();
    MemoryWriteStream out;
    return EncodeJpeg(out, quality, c.width, c.height, c.width * 4, pixels.data()) ? out.Bytes() : Bytes();
}

bool Save(const fs::path& path, const Bytes& bytes) {
    if (bytes.empty()) return false;
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = std::fclose(f) == 0 && ok;
    if (ok) std::printf("wrote %s (%zu bytes)\n", path.c_str(), bytes.size());
    return ok;
}

bool SaveText(const fs::path& path, const std::string& text) { return Save(path, Bytes(text.begin(), text.end())); }

// ---- the floor plan: one table for the pictures and the graph

constexpr float kWallBottom = 270;  // the back wall ends, the floor begins
constexpr float kFrontWall = 705;   // the front wall with the door; the street below

struct Node {
    const char* name;
    float x, y;
};

// File order is node number order: level scripts name nodes by number.
const Node kNodes[] = {
    {"entry_left", 40, 742},          // 0  customers arrive here or at 1
    {"entry_right", 984, 742},        // 1
    {"door", 512, 690},               // 2  the entrance door
    {"exit", 512, 752},               // 3  customers leave the street here
    {"aisle_0", 100, 420},            // 4  back aisle, west to east
    {"aisle_1", 250, 420},            // 5
    {"aisle_2", 400, 420},            // 6
    {"aisle_3", 550, 420},            // 7
    {"aisle_4", 700, 420},            // 8
    {"aisle_5", 850, 420},            // 9
    {"aisle_6", 960, 420},            // 10
    {"hall_0", 100, 600},             // 11 front hall, west to east
    {"hall_1", 300, 600},             // 12
    {"hall_2", 512, 600},             // 13
    {"hall_3", 700, 600},             // 14
    {"hall_4", 880, 600},             // 15
    {"changing_room_in", 100, 330},   // 16 back row of stations
    {"treatment_chair", 250, 330},    // 17
    {"massage_table", 400, 330},      // 18
    {"shiatsu_mat", 550, 330},        // 19
    {"treatment_table", 700, 330},    // 20
    {"stone_massage", 850, 330},      // 21
    {"shower", 960, 330},             // 22
    {"rest_room", 100, 510},          // 23 middle row
    {"jacuzzi", 300, 510},            // 24
    {"tanning_bed", 512, 510},        // 25
    {"food_table", 700, 510},         // 26
    {"changing_room_out", 880, 510},  // 27
    {"waiting_chair_1", 230, 655},    // 28 front row
    {"waiting_chair_2", 370, 655},    // 29
    {"cash_register", 660, 660},      // 30
    {"queue_1", 760, 665},            // 31
    {"queue_2", 850, 665},            // 32
};

// Two-way links.
const char* const kLinks[][2] = {
    {"entry_left", "door"},  {"entry_right", "door"}, {"door", "exit"},        {"door", "hall_2"},
    {"aisle_0", "aisle_1"},  {"aisle_1", "aisle_2"},  {"aisle_2", "aisle_3"},  {"aisle_3", "aisle_4"},
    {"aisle_4", "aisle_5"},  {"aisle_5", "aisle_6"},  {"hall_0", "hall_1"},    {"hall_1", "hall_2"},
    {"hall_2", "hall_3"},    {"hall_3", "hall_4"},    {"aisle_0", "hall_0"},   {"aisle_3", "hall_2"},
    {"aisle_5", "hall_4"},   {"changing_room_in", "aisle_0"}, {"treatment_chair", "aisle_1"},
    {"massage_table", "aisle_2"}, {"shiatsu_mat", "aisle_3"}, {"treatment_table", "aisle_4"},
    {"stone_massage", "aisle_5"}, {"shower", "aisle_6"},      {"rest_room", "hall_0"},
    {"jacuzzi", "hall_1"},   {"tanning_bed", "hall_2"}, {"food_table", "hall_3"},
    {"changing_room_out", "hall_4"}, {"waiting_chair_1", "hall_1"}, {"waiting_chair_2", "hall_1"},
    {"cash_register", "hall_3"}, {"queue_1", "hall_3"},   {"queue_2", "hall_4"},
};

const Node& NodeNamed(const char* name) {
    for (const Node& n : kNodes)
        if (std::string(n.name) == name) return n;
    std::fprintf(stderr, "spaart: no node %s\n", name);
    std::exit(1);
}

int IndexOf(const char* name) { return static_cast<int>(&NodeNamed(name) - kNodes); }

std::string NavGraphXml() {
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<!-- The demo spa's floor, written by tools/spaart with the floor picture.\n"
        "     Edges are one-way, so every link is listed both ways. -->\n"
        "<NavGraph>\n  <Nodes>\n";
    char line[160];
    for (const Node& n : kNodes) {
        std::snprintf(line, sizeof line, "    <Node X=\"%g\" Y=\"%g\"/> <!-- %d %s -->\n", n.x, n.y, IndexOf(n.name),
                      n.name);
        xml += line;
    }
    xml += "  </Nodes>\n  <Edges>\n";
    for (const auto& link : kLinks) {
        for (int way = 0; way < 2; ++way) {
            std::snprintf(line, sizeof line, "    <Edge From=\"%d\" To=\"%d\" Cost=\"1\"/>\n", IndexOf(link[way]),
                          IndexOf(link[1 - way]));
            xml += line;
        }
    }
    xml += "  </Edges>\n</NavGraph>\n";
    return xml;
}

// ---- scenery

// The garden behind the back wall's windows: sky, hills, round trees.
Canvas Background() {
    Canvas c(1024, 768);
    c.Fill([](float, float y) { return Mix(Hex(0x9fd8e8), Hex(0xf2eddc), Smooth(0, 260, y)); });
    c.Shape([](float x, float y) { return (150 - 22 * std::sin(x / 130.0f) - 9 * std::sin(x / 47.0f)) - y; },
            [](float, float y) { return Mix(Hex(0x9ccc8f), Hex(0x5f9a62), Smooth(120, 260, y)); }, 1.5f);
    const float trees[][3] = {{190, 150, 40}, {300, 175, 30}, {690, 150, 44}, {820, 178, 28}, {480, 160, 36}};
    for (const auto& t : trees) {
        c.Shape(t[0] - 8, t[1], t[0] + 8, t[1] + 70, [=](float x, float y) { return Box(x, y, t[0] - 6, t[1], t[0] + 6, t[1] + 70); },
                [](float, float) { return Hex(0x7a5a3e); });
        c.Shape(t[0] - t[2], t[1] - t[2], t[0] + t[2], t[1] + t[2],
                [=](float x, float y) { return Circle(x, y, t[0], t[1], t[2]); },
                [=](float x, float y) { return Shade(Hex(0x4f8f4f), 0.85f + 0.3f * Clamp01((t[1] - y) / t[2] * 0.5f + 0.5f) - 0.1f * ((x - t[0]) / t[2])); },
                1.5f);
    }
    c.Shape([](float, float y) { return kWallBottom - y; }, [](float, float) { return Hex(0xd9c7a8); });
    return c;
}

// The back wall with two windows onto the garden; transparent below.
Canvas Wall() {
    Canvas c(1024, 768);
    const float windows[][4] = {{130, 60, 390, 215}, {634, 60, 894, 215}};
    c.Shape(0, 0, 1024, kWallBottom,
            [&](float x, float y) {
                float d = Box(x, y, -10, -10, 1034, kWallBottom);
                for (const auto& w : windows) d = std::max(d, -Box(x, y, w[0], w[1], w[2], w[3], 6));
                return d;
            },
            [](float, float y) { return Mix(Hex(0xf1e4cc), Hex(0xe2cfae), Smooth(0, kWallBottom, y)); });
    for (const auto& w : windows) {
        // Frame and cross bars.
        c.Shape(w[0] - 10, w[1] - 10, w[2] + 10, w[3] + 10,
                [&](float x, float y) {
                    const float frame = std::max(Box(x, y, w[0] - 8, w[1] - 8, w[2] + 8, w[3] + 8, 8),
                                                 -Box(x, y, w[0], w[1], w[2], w[3], 6));
                    const float cx = (w[0] + w[2]) / 2, cy = (w[1] + w[3]) / 2;
                    const float bars = std::min(Box(x, y, cx - 3, w[1], cx + 3, w[3]), Box(x, y, w[0], cy - 3, w[2], cy + 3));
                    return std::min(frame, bars);
                },
                [](float, float) { return Hex(0xa77b52); });
    }
    // Baseboard.
    c.Shape(0, kWallBottom - 16, 1024, kWallBottom,
            [](float x, float y) { return Box(x, y, -10, kWallBottom - 14, 1034, kWallBottom); },
            [](float, float) { return Hex(0x9b7450); });
    return c;
}

// The floor with its node props; transparent above the back wall's foot.
Canvas Floor() {
    Canvas c(1024, 768);
    // Warm tiles, 64 px, with a faint grout line.
    c.Shape(0, kWallBottom, 1024, kFrontWall,
            [](float x, float y) { return Box(x, y, -10, kWallBottom, 1034, kFrontWall); },
            [](float x, float y) {
                const float gx = std::fmod(x, 64.0f), gy = std::fmod(y - kWallBottom, 64.0f);
                const bool grout = gx < 1.5f || gy < 1.5f;
                const bool odd = (static_cast<int>(x / 64) + static_cast<int>((y - kWallBottom) / 64)) % 2 != 0;
                return grout ? Hex(0xcdb48f) : Hex(odd ? 0xeadbc0 : 0xe4d3b5);
            },
            0.5f);
    // The front wall, broken by the doorway.
    const Node& door = NodeNamed("door");
    c.Shape(0, kFrontWall, 1024, kFrontWall + 14,
            [&](float x, float y) {
                return std::max(Box(x, y, -10, kFrontWall, 1034, kFrontWall + 14), -Box(x, y, door.x - 48, kFrontWall - 5, door.x + 48, kFrontWall + 20));
            },
            [](float, float) { return Hex(0xb08b63); });
    // The street.
    c.Shape(0, kFrontWall + 14, 1024, 768, [](float x, float y) { return Box(x, y, -10, kFrontWall + 14, 1034, 778); },
            [](float x, float) { return std::fmod(x, 96.0f) < 48 ? Hex(0xb9b6ae) : Hex(0xb2afa7); }, 0.5f);
    // Door: an open leaf and a mat.
    c.Shape(door.x - 48, kFrontWall - 8, door.x + 48, kFrontWall + 18,
            [&](float x, float y) { return Box(x, y, door.x - 46, kFrontWall + 2, door.x + 46, kFrontWall + 12, 2); },
            [](float, float) { return Hex(0x7c5a3a); });
    c.Shape(door.x - 44, door.y - 16, door.x + 44, door.y + 10,
            [&](float x, float y) { return Box(x, y, door.x - 40, door.y - 14, door.x + 40, door.y + 8, 5); },
            [](float, float) { return Hex(0x6f9f7a); });
    // Entry mats on the street and the exit arrow.
    for (const char* name : {"entry_left", "entry_right"}) {
        const Node& n = NodeNamed(name);
        c.Shape(n.x - 34, n.y - 20, n.x + 34, n.y + 20,
                [&](float x, float y) { return Box(x, y, n.x - 30, n.y - 16, n.x + 30, n.y + 16, 6); },
                [](float, float) { return Hex(0x8fa7b8); });
    }
    const Node& exit = NodeNamed("exit");
    c.Shape(exit.x - 24, exit.y - 12, exit.x + 24, exit.y + 12,
            [&](float x, float y) {
                const float shaft = Box(x, y, exit.x - 20, exit.y - 3, exit.x + 6, exit.y + 3);
                const float head = std::max(std::fabs(y - exit.y) - (exit.x + 18 - x) * 0.6f, exit.x + 2 - x);
                return std::min(shaft, head);
            },
            [](float, float) { return Hex(0xf4f1e8); });
    // Queue spots before the cash register.
    for (const char* name : {"queue_1", "queue_2"}) {
        const Node& n = NodeNamed(name);
        c.Shape(n.x - 24, n.y - 14, n.x + 24, n.y + 14,
                [&](float x, float y) { return std::fabs(Ellipse(x, y, n.x, n.y, 20, 10)) - 2; },
                [](float, float) { return Hex(0x8c6d4a, 0.8f); });
    }
    return c;
}

// ---- decorations

constexpr int kFountainW = 96, kFountainH = 112, kFountainFrames = 4;

// One frame of the fountain: a stone basin, a jet whose height breathes and
// drops on their way down.
Canvas FountainFrame(int frame) {
    Canvas c(kFountainW, kFountainH);
    const float cx = kFountainW / 2.0f;
    const float jet = 48 + 10 * std::sin(frame * 1.5708f);
    c.Shape([&](float x, float y) { return Ellipse(x, y, cx, 94, 44, 14); }, [](float, float) { return Hex(0x9a9288); });
    c.Shape([&](float x, float y) { return Ellipse(x, y, cx, 90, 36, 9); }, [](float, float) { return Hex(0x6fb6cf); });
    c.Shape([&](float x, float y) { return Box(x, y, cx - 5, 92 - jet, cx + 5, 92, 4); },
            [&](float, float y) { return Hex(0xbfe6f2, 0.5f + 0.4f * Smooth(92 - jet, 92, y)); });
    for (int i = 0; i < 6; ++i) {
        const float side = i % 2 ? 1.0f : -1.0f;
        const float t = std::fmod(i / 6.0f + frame / static_cast<float>(kFountainFrames), 1.0f);
        const float dx = side * (6 + 22 * t), dy = 92 - jet + 14 + (jet - 18) * t * t;
        c.Shape([=](float x, float y) { return Circle(x, y, cx + dx, dy, 2.5f); },
                [](float, float) { return Hex(0xd8f1f8, 0.9f); });
    }
    return c;
}

std::string FountainXml() {
    std::string xml =
        "<?xml version=\"1.0\"?>\n"
        "<!-- Written by tools/spaart: the demo spa's fountain, four frames looped. -->\n"
        "<sequence name=\"fountain\" source=\"spaart\">\n";
    char line[200];
    std::snprintf(line, sizeof line, "  <img name=\"fountain.png\" regx=\"0\" regy=\"0\" w=\"%d\" h=\"%d\"/>\n",
                  kFountainW * kFountainFrames, kFountainH);
    xml += line;
    xml += "  <framelist>\n";
    for (int f = 0; f < kFountainFrames; ++f) {
        std::snprintf(line, sizeof line,
                      "    <frame name=\"jet%d\" x=\"%d\" y=\"0\" w=\"%d\" h=\"%d\" regx=\"%d\" regy=\"%d\"/>\n", f + 1,
                      f * kFountainW, kFountainW, kFountainH, kFountainW / 2, kFountainH - 8);
        xml += line;
    }
    xml +=
        "  </framelist>\n"
        "  <script>\n"
        "function DoAnim()\n"
        "    delay(140);\n"
        "    while true do frames{1, 2, 3, 4} end\n"
        "end\n"
        "  </script>\n"
        "</sequence>\n";
    return xml;
}

// A potted palm that the level sways with an animator.
Canvas Plant() {
    Canvas c(72, 120);
    c.Shape([](float x, float y) { return Box(x, y, 20, 84, 52, 118, 4); },
            [](float, float y) { return Mix(Hex(0xc0794a), Hex(0x93583a), Smooth(84, 118, y)); });
    const float leaves[][4] = {{36, 84, -0.9f, 40}, {36, 84, -0.35f, 52}, {36, 84, 0.25f, 50},
                               {36, 84, 0.85f, 38}, {36, 84, 0.0f, 60}};
    for (const auto& l : leaves) {
        const float ex = l[0] + std::sin(l[2]) * l[3], ey = l[1] - std::cos(l[2]) * l[3];
        const float mx = (l[0] + ex) / 2, my = (l[1] + ey) / 2;
        c.Shape([=](float x, float y) {
                    // A leaf: an ellipse along the stem's direction.
                    const float ux = (x - mx), uy = (y - my);
                    const float along = ux * std::sin(l[2]) - uy * std::cos(l[2]);
                    const float across = ux * std::cos(l[2]) + uy * std::sin(l[2]);
                    return (std::hypot(along / (l[3] / 2), across / 9.0f) - 1.0f) * 9.0f;
                },
                [](float x, float) { return Shade(Hex(0x4e9a52), 0.9f + 0.15f * std::sin(x * 0.3f)); });
    }
    return c;
}

Canvas Leaf() {
    Canvas c(16, 16);
    c.Shape([](float x, float y) { return (std::hypot((x - 8) / 7.0f, (y - 8) / 3.5f) - 1.0f) * 3.5f; },
            [](float x, float) { return Mix(Hex(0x9ccc65), Hex(0x5c9e3a), x / 16.0f); });
    return c;
}

Canvas Steam() {
    Canvas c(32, 32);
    c.Shape([](float x, float y) { return Circle(x, y, 16, 16, 15); },
            [](float x, float y) {
                Rgba w = Hex(0xffffff);
                w.a = 0.7f * (1 - Smooth(0, 15, std::hypot(x - 16, y - 16)));
                return w;
            });
    return c;
}

// The laundry basket beside the incoming changing room, where the janitor
// takes the clean robes from: a wicker basket, wider at the rim, with robes
// heaped over its edge.
Canvas Laundry() {
    Canvas c(60, 52);
    const auto inBasket = [](float x, float y) {
        // A trapezoid: 40 wide at the rim (y 22), 32 at the foot (y 51); it
        // keeps clear of the changing room and the chair beside it.
        const float t = Clamp01((y - 22) / 29.0f), half = 20 - 4 * t;
        return std::max(std::fabs(x - 30) - half, std::max(22 - y, y - 51));
    };
    // Folded robes stacked over the rim: flat rounded bundles, each with
    // the shadow of its fold across the middle.
    const Rgba robes[] = {Hex(0xa9cbe6), Hex(0xf4f1ea), Hex(0xf0b8c4)};
    const float stack[][4] = {{10, 13, 31, 23}, {29, 12, 50, 22}, {18, 4, 42, 14}};
    for (int i = 0; i < 3; ++i) {
        const float* r = stack[i];
        c.Shape([=](float x, float y) { return Box(x, y, r[0], r[1], r[2], r[3], 3.5f); },
                [=](float, float y) {
                    const float fold = std::fabs(y - (r[1] + r[3]) / 2);
                    return Shade(robes[i], fold < 1.0f ? 0.82f : 1.0f - 0.08f * Clamp01((y - r[1]) / (r[3] - r[1])));
                });
    }
    c.Shape(inBasket, [](float x, float y) {
        // The weave: light and dark bands crossing, darker towards the foot.
        const float weave = 0.9f + 0.1f * std::sin(x * 0.9f) * std::sin(y * 0.9f);
        return Shade(Mix(Hex(0xc89b5e), Hex(0x8f6535), Clamp01((y - 22) / 29.0f)), weave);
    });
    c.Shape([](float x, float y) { return Box(x, y, 8, 21, 52, 26, 2.5f); },
            [](float, float) { return Hex(0x7a5229); });
    // A sleeve of the pink robe hangs over the rim.
    c.Shape([](float x, float y) { return Box(x, y, 35, 18, 42, 36, 3.0f); },
            [](float x, float) { return Shade(Hex(0xf0b8c4), 0.95f + 0.05f * std::sin(x)); });
    return c;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: spaart <assets folder>\n");
        return 2;
    }
    const fs::path root = fs::path(argv[1]) / "level" / "demo";
    bool ok = true;
    ok = Save(root / "background.jpg", Jpeg(Background(), 0.8f)) && ok;
    ok = Save(root / "wall.png", Png(Wall())) && ok;
    ok = Save(root / "floor.png", Png(Floor())) && ok;
    ok = SaveText(root / "navgraph.xml", NavGraphXml()) && ok;

    Canvas fountain(kFountainW * kFountainFrames, kFountainH);
    for (int f = 0; f < kFountainFrames; ++f) fountain.Paste(FountainFrame(f), f * kFountainW, 0);
    ok = Save(root / "decorations" / "fountain.png", Png(fountain)) && ok;
    ok = SaveText(root / "decorations" / "fountain.xml", FountainXml()) && ok;
    ok = Save(root / "decorations" / "plant.png", Png(Plant())) && ok;
    ok = Save(root / "decorations" / "leaf.png", Png(Leaf())) && ok;
    ok = Save(root / "decorations" / "steam.png", Png(Steam())) && ok;
    ok = Save(root / "decorations" / "laundry.png", Png(Laundry())) && ok;
    return ok ? 0 : 1;
}
