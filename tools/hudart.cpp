// Paints the spa level's HUD and floor-prop pictures from code: the goal
// bars with their marks and the green goal pin, the hint window's ground, the star and leaf of the
// mark bursts, the six treatment jars with their shadow and the missing-
// picture stand-in, the treatment bin's animation (picture and
// description), the number badges' grounds, the tea cups and a potted
// plant for the demo level's floor.
//
//   hudart <assets folder>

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

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

struct Colour {
    float r = 0, g = 0, b = 0, a = 0;
};

Colour Rgb(uint32_t rgb, float a = 1.0f) {
    return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, a};
}
Colour Lerp(const Colour& x, const Colour& y, float t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}
Colour Darker(Colour c, float k) {
    c.r *= k;
    c.g *= k;
    c.b *= k;
    return c;
}

float Clamp01(float v) { return std::min(1.0f, std::max(0.0f, v)); }
// Coverage of a shape whose signed distance (negative inside) is d.
float Cover(float d) { return Clamp01(0.5f - d); }

float Disc(float x, float y, float cx, float cy, float r) { return std::hypot(x - cx, y - cy) - r; }
float Oval(float x, float y, float cx, float cy, float rx, float ry) {
    return (std::hypot((x - cx) / rx, (y - cy) / ry) - 1.0f) * std::min(rx, ry);
}
float RoundBox(float x, float y, float l, float t, float r, float b, float radius) {
    const float cx = (l + r) / 2, cy = (t + b) / 2;
    const float hx = (r - l) / 2 - radius, hy = (b - t) / 2 - radius;
    const float qx = std::fabs(x - cx) - hx, qy = std::fabs(y - cy) - hy;
    return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - radius;
}
// A five-pointed star of outer radius r.
float Star(float x, float y, float cx, float cy, float r) {
    const float angle = std::atan2(y - cy, x - cx) + 1.5707964f;
    const float sector = 6.2831855f / 5;
    const float a = std::fmod(angle + 100 * sector, sector) / sector;  // 0..1 within a point
    const float reach = r * (0.45f + 0.55f * std::fabs(2 * a - 1));
    return std::hypot(x - cx, y - cy) - reach;
}

// A picture in the engine's word order (0xAARRGGBB), painted front to back.
struct Picture {
    int width, height;
    std::vector<Colour> px;
    Picture(int w, int h) : width(w), height(h), px(static_cast<size_t>(w) * h) {}

    // Lays colour c over the pixels a shape covers (distance function, pixel
    // centres), with the shape's edge smoothed.
    void Paint(const std::function<float(float, float)>& shape, const std::function<Colour(float, float)>& colour) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const float fx = x + 0.5f, fy = y + 0.5f;
                const float k = Cover(shape(fx, fy));
                if (k <= 0) continue;
                Colour c = colour(fx, fy);
                c.a *= k;
                Colour& d = px[static_cast<size_t>(y) * width + x];
                const float a = c.a + d.a * (1 - c.a);
                if (a <= 0) continue;
                d = {(c.r * c.a + d.r * d.a * (1 - c.a)) / a, (c.g * c.a + d.g * d.a * (1 - c.a)) / a,
                     (c.b * c.a + d.b * d.a * (1 - c.a)) / a, a};
            }
    }
    void Paint(const std::function<float(float, float)>& shape, const Colour& c) {
        Paint(shape, [c](float, float) { return c; });
    }
    // Copies another picture in at (x, y).
    void Place(const Picture& p, int x0, int y0) {
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) px[static_cast<size_t>(y + y0) * width + x + x0] = p.px[static_cast<size_t>(y) * p.width + x];
    }
    std::vector<uint32_t> Words() const {
        std::vector<uint32_t> out;
        out.reserve(px.size());
        for (const Colour& c : px) {
            const auto byte = [](float v) { return static_cast<uint32_t>(std::lround(Clamp01(v) * 255)); };
            out.push_back(byte(c.a) << 24 | byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b));
        }
        return out;
    }
};

Bytes Png(const Picture& p) {
    const std::vector<uint32_t> words = p.Words();
    MemoryWriteStream out;
    return EncodePng(out, p.width, p.height, p.width * 4, words.data()) ? out.Bytes() : Bytes();
}

bool gOk = true;

void Save(const fs::path& path, const Bytes& bytes) {
    fs::create_directories(path.parent_path());
    FILE* f = bytes.empty() ? nullptr : std::fopen(path.c_str(), "wb");
    bool ok = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (f) ok = std::fclose(f) == 0 && ok;
    if (!ok) {
        std::fprintf(stderr, "hudart: could not write %s\n", path.c_str());
        gOk = false;
        return;
    }
    std::printf("wrote %s (%zu bytes)\n", path.c_str(), bytes.size());
}

void SavePicture(const fs::path& path, const Picture& p) { Save(path, Png(p)); }

void SaveText(const fs::path& path, const std::string& text) { Save(path, Bytes(text.begin(), text.end())); }

// ---- HUD

// A bar segment: a rounded glossy bar, lighter at the top.
Picture Bar(int w, int h, uint32_t rgb) {
    Picture p(w, h);
    const Colour base = Rgb(rgb);
    const float r = h / 2.0f - 1;
    p.Paint([=](float x, float y) { return RoundBox(x, y, 1, 1, w - 1.0f, h - 1.0f, r); },
            [=](float, float y) { return Lerp(Lerp(base, Rgb(0xFFFFFF), 0.45f), Darker(base, 0.8f), y / h); });
    p.Paint([=](float x, float y) { return RoundBox(x, y, 3, 2, w - 3.0f, h * 0.45f, r / 2); }, Rgb(0xFFFFFF, 0.35f));
    return p;
}

// A round mark with a star on it.
Picture StarMark(int w, int h, uint32_t ring, uint32_t star) {
    Picture p(w, h);
    const float cx = w / 2.0f, cy = h / 2.0f, r = std::min(w, h) / 2.0f - 1;
    p.Paint([=](float x, float y) { return Disc(x, y, cx, cy, r); }, Darker(Rgb(ring), 0.75f));
    p.Paint([=](float x, float y) { return Disc(x, y, cx, cy, r - 2); }, Rgb(ring));
    p.Paint([=](float x, float y) { return Star(x, y, cx, cy + 0.5f, r - 3); }, Rgb(star));
    return p;
}

// The expert mark: a crown over a star mark, taller than the others.
Picture CrownMark(int w, int h, uint32_t ring, uint32_t star) {
    Picture p(w, h);
    const Picture mark = StarMark(w, w, ring, star);
    p.Place(mark, 0, h - w);
    const float top = 1, base = h - w + 3.0f;
    for (int k = 0; k < 3; ++k) {
        const float cx = w * (0.2f + 0.3f * k);
        p.Paint([=](float x, float y) {
            const float half = (y - top) / (base - top) * w * 0.14f + 0.5f;
            return std::max(std::fabs(x - cx) - half, std::max(top - y, y - base));
        }, Rgb(0xF2C230));
    }
    return p;
}

// A leaf-shaped mark for the green points.
Picture LeafMark(int w, int h, uint32_t leaf) {
    Picture p(w, h);
    const float cx = w / 2.0f, cy = h / 2.0f;
    p.Paint([=](float x, float y) { return Disc(x, y, cx, cy, std::min(w, h) / 2.0f - 1); }, Rgb(0xF4F1E4));
    p.Paint([=](float x, float y) {
        // Two discs' overlap makes the leaf.
        const float d = w * 0.32f;
        return std::max(Disc(x, y, cx - d * 0.55f, cy + d * 0.55f, d), Disc(x, y, cx + d * 0.55f, cy - d * 0.55f, d));
    }, Rgb(leaf));
    p.Paint([=](float x, float y) { return std::fabs((x - cx) + (y - cy)) * 0.7071f - 0.5f; }, Darker(Rgb(leaf), 0.6f));
    return p;
}

// The pin over the green goal's mark.
Picture GoalPin(int w, int h) {
    Picture p(w, h);
    const float cx = w / 2.0f, r = w / 2.0f - 1;
    p.Paint([=](float x, float y) { return std::max(std::fabs(x - cx) - 1.0f, std::max(r - y, y - (h - 1.0f))); },
            Rgb(0x5A4630));
    p.Paint([=](float x, float y) { return Disc(x, y, cx, r + 1, r); }, Rgb(0x2F9E44));
    p.Paint([=](float x, float y) { return Disc(x, y, cx - r * 0.3f, r * 0.7f + 1, r * 0.3f); }, Rgb(0xFFFFFF, 0.6f));
    return p;
}

// ---- floor props

// A jar: a glass body of the treatment's colour with a lid.
Picture Jar(uint32_t body, uint32_t lid) {
    Picture p(40, 52);
    const Colour c = Rgb(body);
    p.Paint([](float x, float y) { return RoundBox(x, y, 3, 12, 37, 51, 7); },
            [c](float x, float) { return Lerp(Darker(c, 0.75f), Lerp(c, Rgb(0xFFFFFF), 0.2f), 1 - std::fabs(x - 16) / 24); });
    p.Paint([](float x, float y) { return RoundBox(x, y, 8, 18, 14, 44, 3); }, Rgb(0xFFFFFF, 0.3f));
    p.Paint([](float x, float y) { return RoundBox(x, y, 5, 2, 35, 13, 3); }, Rgb(lid));
    p.Paint([](float x, float y) { return RoundBox(x, y, 7, 4, 33, 6, 1); }, Rgb(0xFFFFFF, 0.25f));
    return p;
}

Picture Missing() {
    Picture p(40, 52);
    p.Paint([](float x, float y) { return RoundBox(x, y, 0, 0, 40, 52, 0); },
            [](float x, float y) { return ((int(x) / 8 + int(y) / 8) % 2) ? Rgb(0xFF00FF) : Rgb(0x101010); });
    return p;
}

Picture Shadow(int w, int h) {
    Picture p(w, h);
    p.Paint([=](float x, float y) { return Oval(x, y, w / 2.0f, h / 2.0f, w / 2.0f - 1, h / 2.0f - 1); },
            [=](float x, float y) {
                const float k = std::hypot((x - w / 2.0f) / (w / 2.0f), (y - h / 2.0f) / (h / 2.0f));
                return Colour{0, 0, 0, 0.45f * (1 - k * k)};
            });
    return p;
}

// The treatment bin: a basket of towels; glowing frames ring it in light.
Picture BinFrame(float glow) {
    Picture p(64, 64);
    if (glow > 0)
        p.Paint([](float x, float y) { return RoundBox(x, y, 1, 8, 63, 63, 12); },
                [glow](float x, float y) {
                    const float d = -RoundBox(x, y, 1, 8, 63, 63, 12);
                    return Colour{1, 1, 0.75f, glow * Clamp01(1 - d / 7)};
                });
    p.Paint([](float x, float y) { return Disc(x, y, 22, 22, 12); }, Rgb(0xE9F4F1));
    p.Paint([](float x, float y) { return Disc(x, y, 40, 20, 11); }, Rgb(0xF6E3EC));
    p.Paint([](float x, float y) { return RoundBox(x, y, 8, 24, 56, 58, 6); }, Rgb(0xA0703F));
    for (int k = 0; k < 4; ++k) {
        const float y0 = 29.0f + 7 * k;
        p.Paint([=](float x, float y) { return std::max(std::fabs(y - y0) - 1.0f, RoundBox(x, y, 9, 24, 55, 58, 6)); },
                Rgb(0x7B5230));
    }
    return p;
}

constexpr const char* kBinXml =
    "<?xml version=\"1.0\"?>\n"
    "<sequence name=\"bin\" source=\"hudart\">\n"
    "  <img name=\"bin.png\" w=\"192\" h=\"64\"/>\n"
    "  <framelist>\n"
    "    <frame name=\"idle\" x=\"0\" y=\"0\" w=\"64\" h=\"64\"/>\n"
    "    <frame name=\"glow1\" x=\"64\" y=\"0\" w=\"64\" h=\"64\"/>\n"
    "    <frame name=\"glow2\" x=\"128\" y=\"0\" w=\"64\" h=\"64\"/>\n"
    "  </framelist>\n"
    "  <script>\n"
    "function Idle()\n"
    "    frames{1};\n"
    "end\n"
    "function Glowing()\n"
    "    delay(250);\n"
    "    while true do frames{2, 3} end\n"
    "end\n"
    "  </script>\n"
    "</sequence>\n";

// A badge ground: a disc with a rim; the number is written over it.
Picture Badge(int size, uint32_t fill, uint32_t rim) {
    Picture p(size, size);
    const float c = size / 2.0f;
    p.Paint([=](float x, float y) { return Disc(x, y, c, c, c - 1); }, Rgb(rim));
    p.Paint([=](float x, float y) { return Disc(x, y, c, c, c - 3); }, Rgb(fill));
    return p;
}

// A cup of tea on its saucer.
Picture Cup(uint32_t cup, uint32_t tea) {
    Picture p(34, 30);
    p.Paint([](float x, float y) { return Oval(x, y, 17, 25, 16, 4); }, Rgb(0xE8E4DA));
    p.Paint([](float x, float y) { return Disc(x, y, 27, 14, 5) + 0.0f * y; }, Rgb(cup));
    p.Paint([](float x, float y) { return Disc(x, y, 27, 14, 2.5f); }, Colour{});
    p.Paint([](float x, float y) { return RoundBox(x, y, 6, 6, 26, 26, 5); }, Rgb(cup));
    p.Paint([](float x, float y) { return Oval(x, y, 16, 7, 10, 3); }, Rgb(tea));
    // Steam.
    p.Paint([](float x, float y) { return std::max(std::fabs(x - 14 - 1.5f * std::sin(y * 0.8f)) - 0.8f, y - 4.0f); },
            Rgb(0xFFFFFF, 0.6f));
    return p;
}

// A potted palm for the floor: a terracotta pot under a fan of leaves.
Picture Plant() {
    Picture p(48, 72);
    for (int k = 0; k < 5; ++k) {
        const float angle = -1.2f + 0.6f * k;
        const float cx = 24 + 14 * std::sin(angle), cy = 30 - 16 * std::cos(angle);
        p.Paint([=](float x, float y) {
            // A leaf: an oval turned along its stem.
            const float dx = x - cx, dy = y - cy, c = std::cos(angle), s = std::sin(angle);
            return Oval(dx * c + dy * s, -dx * s + dy * c, 0, 0, 5, 16);
        }, Lerp(Rgb(0x2E7D32), Rgb(0x7CB342), k % 2 ? 0.6f : 0.2f));
    }
    p.Paint([](float x, float y) { return RoundBox(x, y, 11, 44, 37, 71, 4); },
            [](float x, float) { return Lerp(Rgb(0xC8643C), Rgb(0x9A4A2A), std::fabs(x - 20) / 18); });
    p.Paint([](float x, float y) { return RoundBox(x, y, 8, 42, 40, 49, 2); }, Rgb(0xB5573A));
    return p;
}

// ---- HUD boxes and evidence

// A framed panel of the HUD: a rounded box with a lighter inside.
Picture Panel(int w, int h, uint32_t frame, uint32_t inside) {
    Picture p(w, h);
    p.Paint([=](float x, float y) { return RoundBox(x, y, 1, 1, w - 1.0f, h - 1.0f, 8); }, Rgb(frame));
    p.Paint([=](float x, float y) { return RoundBox(x, y, 3, 3, w - 3.0f, h - 3.0f, 6); },
            [=](float, float y) { return Lerp(Rgb(inside), Darker(Rgb(inside), 0.85f), y / h); });
    return p;
}

// A piece of evidence: a mole is a customer in a thief's mask. A caught one
// shows in colour on a gold badge with a green tick; one still to catch is
// the same masked face, pale inside a dashed ring.
Picture Mole(bool caught) {
    Picture p(30, 30);
    const float fade = caught ? 1.0f : 0.75f;
    auto tone = [&](uint32_t colour, uint32_t pale) { return Rgb(caught ? colour : pale, fade); };
    if (caught) {
        p.Paint([](float x, float y) { return Disc(x, y, 15, 15, 14.5f); }, Rgb(0xB8860B));
        p.Paint([](float x, float y) { return Disc(x, y, 15, 15, 12.5f); }, Rgb(0xF5D76E));
    } else {
        p.Paint([](float x, float y) { return Disc(x, y, 15, 15, 14.5f); }, Rgb(0xFFFFFF, 0.5f));
        p.Paint([](float x, float y) {
            // Twelve dashes round the rim.
            const float ring = std::fabs(Disc(x, y, 15, 15, 13.5f)) - 1.0f;
            const float turn = std::atan2(y - 15, x - 15) / 6.2831855f * 12;
            return std::max(ring, (std::fabs(turn - std::round(turn)) - 0.3f) * 6);
        }, Rgb(0x5A5A5A, 0.8f));
    }
    // Hair, face, the mask across the eyes with its two holes, a smirk.
    p.Paint([](float x, float y) { return Oval(x, y, 15, 13, 8.5f, 7.5f); }, tone(0x4A2F23, 0x707070));
    p.Paint([](float x, float y) { return Oval(x, y, 15, 16.5f, 7.5f, 7.5f); }, tone(0xE9B996, 0xD0D0D0));
    p.Paint([](float x, float y) { return RoundBox(x, y, 6.5f, 12.5f, 23.5f, 17, 2); }, tone(0x1A1A1A, 0x505050));
    p.Paint([](float x, float y) { return Oval(x, y, 11.5f, 14.7f, 1.8f, 1.3f); }, tone(0xFFFFFF, 0xE8E8E8));
    p.Paint([](float x, float y) { return Oval(x, y, 18.5f, 14.7f, 1.8f, 1.3f); }, tone(0xFFFFFF, 0xE8E8E8));
    p.Paint([](float x, float y) { return std::max(std::fabs(Oval(x, y, 15, 18.5f, 3.5f, 2.5f)) - 0.6f, 20 - y); },
            tone(0x7A3B2E, 0x808080));
    if (caught) {
        p.Paint([](float x, float y) { return Disc(x, y, 23.5f, 23.5f, 6); }, Rgb(0xFFFFFF));
        p.Paint([](float x, float y) { return Disc(x, y, 23.5f, 23.5f, 5); }, Rgb(0x2E9E44));
        p.Paint([](float x, float y) {
            // A tick: two strokes meeting at the bottom.
            auto stroke = [&](float ax, float ay, float bx, float by) {
                const float dx = bx - ax, dy = by - ay;
                const float t = Clamp01(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy));
                return std::hypot(x - ax - t * dx, y - ay - t * dy) - 0.9f;
            };
            return std::min(stroke(20.8f, 23.6f, 22.8f, 25.8f), stroke(22.8f, 25.8f, 26.4f, 21.2f));
        }, Rgb(0xFFFFFF));
    }
    return p;
}

// An arrow pointing down at the green bar.
Picture DownArrow(int w, int h, uint32_t rgb) {
    Picture p(w, h);
    const float cx = w / 2.0f;
    p.Paint([=](float x, float y) { return std::max(std::fabs(x - cx) - w * 0.18f, std::max(1 - y, y - h * 0.55f)); },
            Rgb(rgb));
    p.Paint([=](float x, float y) {
        const float half = (h - 1 - y) / (h * 0.45f) * (w / 2.0f - 1);
        return std::max(std::fabs(x - cx) - half, std::max(h * 0.5f - y, y - (h - 1.0f)));
    }, Rgb(rgb));
    return p;
}

// The face under the HUD clock's hand ("common/gui/reloj", 32 pixels from
// its pivot to its tip), centred on (cx, cy). The hand turns once,
// clockwise from twelve, over the whole round, so the quarter before twelve
// is the round's last quarter: it is red, the warning before time is up.
constexpr float kDialRadius = 40;
void PaintDial(Picture& p, float cx, float cy) {
    const float face = kDialRadius - 3;
    p.Paint([=](float x, float y) { return Disc(x, y, cx, cy, kDialRadius); }, Rgb(0x37474F));
    p.Paint([=](float x, float y) { return Disc(x, y, cx, cy, face); }, Rgb(0xFFFDF5));
    p.Paint([=](float x, float y) { return std::max(Disc(x, y, cx, cy, face), std::max(x - cx, y - cy)); },
            Rgb(0xE53935, 0.6f));
    for (int k = 0; k < 12; ++k) {
        const float a = k * 6.2831855f / 12, s = std::sin(a), c = std::cos(a);
        const bool quarter = k % 3 == 0;
        const float inner = quarter ? face - 10 : face - 6, half = quarter ? 1.5f : 0.8f;
        p.Paint([=](float x, float y) {
            const float along = (x - cx) * s - (y - cy) * c, across = (x - cx) * c + (y - cy) * s;
            return std::max(std::fabs(across) - half, std::max(inner - along, along - (face - 2)));
        }, Rgb(0x37474F));
    }
    p.Paint([=](float x, float y) { return Disc(x, y, cx, cy, 5); }, Rgb(0x37474F));
}

void SaveLevelHud(const fs::path& root) {
    const fs::path gui = root / "common/gui";
    SavePicture(gui / "goal.png", Panel(60, 40, 0x2F7D32, 0xF4F1E4));
    SavePicture(gui / "green_bar.png", Panel(240, 26, 0x2F7D32, 0xDCEFD3));
    SavePicture(gui / "green_box.png", Panel(150, 40, 0x2F7D32, 0xF4F1E4));
    // A minigame's dock: the score's light text on a dark window ("txtScore"
    // at the dock's (18, 28)) and the clock's dial (at the dock's (184, 44)).
    Picture minigameDock = Panel(232, 88, 0x6D4C41, 0xF3E5D0);
    minigameDock.Paint([](float x, float y) { return RoundBox(x, y, 10, 22, 128, 66, 8); }, Rgb(0x24575B));
    PaintDial(minigameDock, 184, 44);
    SavePicture(gui / "minigame_dock.png", minigameDock);
    // The dock, with a dark window under the money bar where the money's
    // light text stands (the game screen's "txtScore" and "txtScoreCents"),
    // and the clock's dial at its left end (the level's "SetClock" at the
    // dock's (48, 48)).
    Picture dock = Panel(1024, 96, 0x6D4C41, 0xF3E5D0);
    dock.Paint([](float x, float y) { return RoundBox(x, y, 94, 50, 242, 90, 8); }, Rgb(0x24575B));
    PaintDial(dock, 48, 48);
    SavePicture(gui / "dock.png", dock);
    SavePicture(gui / "mole.png", Mole(true));
    SavePicture(gui / "mole_empty.png", Mole(false));
    // The green level's leaf: grey for none, then ever greener.
    SavePicture(gui / "leaf_none.png", LeafMark(30, 30, 0xA0A0A0));
    SavePicture(gui / "leaf_low.png", LeafMark(30, 30, 0x9CCC65));
    SavePicture(gui / "leaf_medium.png", LeafMark(30, 30, 0x5DB83B));
    SavePicture(gui / "leaf_higth.png", LeafMark(30, 30, 0x1B5E20));
    SavePicture(root / "common/stations/overlays/arrow_greenpointsbar_tutorial.png", DownArrow(40, 56, 0xE53935));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <assets folder>\n", argv[0]);
        return 2;
    }
    const fs::path root = argv[1];

    // The goal bars: money (target, expert) and green points (target,
    // expert, plus), each segment followed by its mark.
    const fs::path gui = root / "common/gui";
    SavePicture(gui / "target_score.png", Bar(150, 16, 0x3CB4E6));
    SavePicture(gui / "target_mark.png", StarMark(22, 22, 0x2C82C9, 0xFFFFFF));
    SavePicture(gui / "expert_score.png", Bar(90, 16, 0xE6A23C));
    SavePicture(gui / "expert_mark.png", CrownMark(26, 34, 0xD98A1C, 0xFFF3C4));
    // The three green segments with their marks fill the green bar's frame
    // (green_bar, 240 wide) but for 8 pixels at either end.
    SavePicture(gui / "greenpoints_bar.png", Bar(72, 14, 0x8FD16A));
    SavePicture(gui / "green_mark.png", LeafMark(22, 22, 0x5DB83B));
    SavePicture(gui / "expert_greenpoints_bar.png", Bar(50, 14, 0x4FA34A));
    SavePicture(gui / "expert_green_mark.png", LeafMark(22, 22, 0x2F7D32));
    SavePicture(gui / "plus_greenpoints_bar.png", Bar(36, 14, 0x2E8B57));
    SavePicture(gui / "plus_green_mark.png", LeafMark(22, 22, 0x1B5E20));
    SavePicture(gui / "greenpoints_target.png", GoalPin(14, 26));
    // The ground of the hint window.
    Picture panel(440, 110);
    panel.Paint([](float x, float y) { return RoundBox(x, y, 1, 1, 439, 109, 16); }, Rgb(0x7FB7A8));
    panel.Paint([](float x, float y) { return RoundBox(x, y, 4, 4, 436, 106, 13); },
                [](float, float y) { return Lerp(Rgb(0xFFFDF5), Rgb(0xF1EAD6), y / 110); });
    SavePicture(gui / "reminder_panel.png", panel);
    // The same ground, smaller, for the level selector's reminders: up to
    // four stand side by side along the top of the map.
    Picture small(246, 74);
    small.Paint([](float x, float y) { return RoundBox(x, y, 1, 1, 245, 73, 14); }, Rgb(0x7FB7A8));
    small.Paint([](float x, float y) { return RoundBox(x, y, 4, 4, 242, 70, 11); },
                [](float, float y) { return Lerp(Rgb(0xFFFDF5), Rgb(0xF1EAD6), y / 74); });
    SavePicture(gui / "reminder_small.png", small);
    // The cross in a lesson's corner: a click on the lesson closes it.
    Picture close(20, 20);
    close.Paint([](float x, float y) { return Disc(x, y, 10, 10, 9.5f); }, Rgb(0x7FB7A8));
    close.Paint(
        [](float x, float y) {
            const float u = (x - 10) * 0.7071f + (y - 10) * 0.7071f, v = (x - 10) * 0.7071f - (y - 10) * 0.7071f;
            return std::min(std::max(std::fabs(u) - 5.0f, std::fabs(v) - 1.1f),
                            std::max(std::fabs(v) - 5.0f, std::fabs(u) - 1.1f));
        },
        Rgb(0xFFFDF5));
    SavePicture(gui / "lesson_close.png", close);
    // What the mark bursts throw.
    Picture star(16, 16);
    star.Paint([](float x, float y) { return Star(x, y, 8, 8.5f, 7.5f); }, Rgb(0xFFFFFF));
    SavePicture(gui / "star.png", star);
    SavePicture(gui / "hoja.png", LeafMark(14, 14, 0x6CC04A));

    // Treatment jars: plain (mud, citric, seaweed) and enhanced (chocolate,
    // butter, aloe).
    const fs::path jars = root / "common/stations/treatments";
    SavePicture(jars / "mud.png", Jar(0x7A5230, 0xC9B79C));
    SavePicture(jars / "citric.png", Jar(0xF2C94C, 0xC9B79C));
    SavePicture(jars / "seaweed.png", Jar(0x3E8E5E, 0xC9B79C));
    SavePicture(jars / "chocolate.png", Jar(0x4A2A17, 0xD4AF37));
    SavePicture(jars / "butter.png", Jar(0xF6E7B4, 0xD4AF37));
    SavePicture(jars / "aloe.png", Jar(0x9BDB8A, 0xD4AF37));
    SavePicture(jars / "shadow.png", Shadow(44, 12));
    SavePicture(jars / "test/missing.png", Missing());

    // The treatment bin: idle, then two glowing frames.
    Picture bin(192, 64);
    bin.Place(BinFrame(0), 0, 0);
    bin.Place(BinFrame(0.9f), 64, 0);
    bin.Place(BinFrame(0.55f), 128, 0);
    const fs::path binFolder = root / "common/stations/treatmentbin";
    SavePicture(binFolder / "bin.png", bin);
    SaveText(binFolder / "bin.xml", kBinXml);

    // Badge grounds: the heroine's and the janitor's walk queues, and the
    // stock of a jar or table.
    const fs::path overlays = root / "common/stations/overlays";
    SavePicture(overlays / "veza_queue.png", Badge(26, 0xF7C6D9, 0xC2185B));
    SavePicture(overlays / "janitor_queue.png", Badge(26, 0xBFD9F2, 0x1565C0));
    SavePicture(overlays / "quantity.png", Badge(22, 0x37474F, 0xECEFF1));

    // Tea cups: the plain cup and the special one, and their shadow.
    const fs::path food = root / "common/stations/foodtable";
    SavePicture(food / "tea_0.png", Cup(0xFFFFFF, 0xB5651D));
    SavePicture(food / "tea_1.png", Cup(0xF3D36B, 0x7FB069));
    SavePicture(food / "shadow_cup.png", Shadow(34, 10));

    // Scenery the demo level puts on its floor.
    SavePicture(root / "common/decorations/plant.png", Plant());
    SaveLevelHud(root);
    return gOk ? 0 : 1;
}
