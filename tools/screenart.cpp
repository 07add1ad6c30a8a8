// Paints the pictures of the title screen and the game's frame from code, so
// they can be rebuilt: the title background, the side bands shown beside the
// 4:3 picture on wide desktops, the dialog panels in three sizes with the
// shade laid under a dialog, the story pages' panel behind their texts, the buttons, the slider parts, the mouse cursor
// and the upgrade shop's bars.
//
//   screenart <assets folder>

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

struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;
};

Rgba Mix(const Rgba& x, const Rgba& y, float t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

Rgba Hex(uint32_t rgb, float a = 1.0f) {
    return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, a};
}

float Clamp01(float v) { return std::min(1.0f, std::max(0.0f, v)); }
float Smooth(float e0, float e1, float x) {
    const float t = Clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

// A straight-alpha picture painted with signed-distance shapes: a shape covers
// a pixel by how far inside its edge the pixel centre lies, so edges come out
// smooth without supersampling.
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
    // colour(x, y) painted where dist(x, y) < 0, edge softened over `soft` pixels.
    void Shape(const std::function<float(float, float)>& dist, const std::function<Rgba(float, float)>& colour,
               float soft = 1.0f) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const float fx = x + 0.5f, fy = y + 0.5f;
                const float d = dist(fx, fy);
                const float cover = Clamp01(0.5f - d / soft);
                if (cover > 0) Blend(x, y, colour(fx, fy), cover);
            }
    }
    void Fill(const std::function<Rgba(float, float)>& colour) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) At(x, y) = colour(x + 0.5f, y + 0.5f);
    }

    // The engine's pixel order (blue in the low byte, alpha on top).
    std::vector<uint32_t> Pixels() const {
        std::vector<uint32_t> out(px.size());
        for (size_t i = 0; i < px.size(); ++i) {
            const Rgba& c = px[i];
            auto q = [](float v) { return static_cast<uint32_t>(std::lround(Clamp01(v) * 255.0f)); };
            out[i] = (q(c.a) << 24) | (q(c.r) << 16) | (q(c.g) << 8) | q(c.b);
        }
        return out;
    }
};

// Distances: negative inside.
float Circle(float x, float y, float cx, float cy, float r) { return std::hypot(x - cx, y - cy) - r; }
float Ellipse(float x, float y, float cx, float cy, float rx, float ry) {
    // Scaled circle distance: close enough for soft edges at these sizes.
    const float k = std::hypot((x - cx) / rx, (y - cy) / ry);
    return (k - 1.0f) * std::min(rx, ry);
}
float RoundBox(float x, float y, float left, float top, float right, float bottom, float radius) {
    const float cx = (left + right) / 2, cy = (top + bottom) / 2;
    const float hx = (right - left) / 2 - radius, hy = (bottom - top) / 2 - radius;
    const float qx = std::fabs(x - cx) - hx, qy = std::fabs(y - cy) - hy;
    return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - radius;
}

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
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = std::fclose(f) == 0 && ok;
    if (ok) std::printf("wrote %s (%zu bytes)\n", path.c_str(), bytes.size());
    return ok;
}

// A calm spa scene: a dawn sky over still water, a stack of stones on the
// left, a lotus on the right, soft light spots.
Canvas TitleBackground() {
    Canvas c(1024, 768);
    const Rgba skyTop = Hex(0x8fd3d6), skyLow = Hex(0xf6e3cf), water = Hex(0x5fb3b8), waterDeep = Hex(0x2f7f8c);
    const float horizon = 470;
    c.Fill([&](float x, float y) {
        if (y < horizon) return Mix(skyTop, skyLow, Smooth(0, horizon, y));
        const float t = (y - horizon) / (768 - horizon);
        Rgba w = Mix(Mix(skyLow, water, 0.7f), waterDeep, t);
        // Gentle ripples, fainter with depth.
        const float ripple = std::sin(x * 0.045f + y * 0.6f) * std::sin(y * 0.21f) * 0.035f * (1 - t);
        w.r += ripple;
        w.g += ripple;
        w.b += ripple;
        return w;
    });
    // Sun glow and its reflection.
    c.Shape([](float x, float y) { return Circle(x, y, 700, 330, 170); },
            [](float x, float y) {
                Rgba s = Hex(0xfff4d8);
                s.a = 0.55f * (1 - Smooth(0, 170, std::hypot(x - 700, y - 330)));
                return s;
            });
    for (int i = 0; i < 9; ++i) {
        const float y = 490 + i * 26.0f, half = 110 - i * 10.0f;
        c.Shape([=](float px, float py) { return RoundBox(px, py, 700 - half, y, 700 + half, y + 5, 2.5f); },
                [=](float, float) { return Hex(0xfff4d8, 0.35f - i * 0.03f); });
    }
    // Far hills.
    c.Shape(
        [&](float x, float y) {
            const float ridge = horizon - 40 - 30 * std::sin(x / 160.0f) - 18 * std::sin(x / 53.0f + 1);
            return std::max(ridge - y, y - horizon);
        },
            [&](float, float y) { return Mix(Hex(0x7fb9a8), Hex(0xa8d0bd), Smooth(380, horizon, y)); }, 1.5f);
    c.Shape([&](float, float y) { return std::max(y - horizon, -(y - horizon + 1)); },
            [](float, float) { return Hex(0xffffff, 0.25f); });
    // Light spots drifting in the air.
    const float spots[][3] = {{120, 120, 40}, {260, 70, 22}, {420, 160, 30}, {880, 90, 36}, {960, 230, 18},
                              {560, 60, 16},  {340, 260, 14}, {820, 180, 12}};
    for (const auto& s : spots)
        c.Shape([=](float x, float y) { return Circle(x, y, s[0], s[1], s[2]); },
                [=](float x, float y) {
                    Rgba w = Hex(0xffffff);
                    w.a = 0.28f * (1 - 0.6f * Smooth(0, s[2], std::hypot(x - s[0], y - s[1])));
                    return w;
                },
                2.0f);
    // Stacked stones on the left shore, their shadows on the water.
    struct Stone {
        float cx, cy, rx, ry;
        uint32_t colour;
    };
    const Stone stones[] = {{190, 640, 150, 52, 0x6f6a66}, {185, 562, 115, 40, 0x837c75},
                            {195, 497, 82, 30, 0x958d84}, {188, 447, 52, 22, 0xa59d93}};
    c.Shape([](float x, float y) { return Ellipse(x, y, 200, 700, 190, 26); },
            [](float, float) { return Hex(0x1f5f66, 0.45f); }, 8.0f);
    for (const Stone& s : stones)
        c.Shape([=](float x, float y) { return Ellipse(x, y, s.cx, s.cy, s.rx, s.ry); },
                [=](float x, float y) {
                    // Lit from the upper right.
                    const float lx = (x - s.cx) / s.rx, ly = (y - s.cy) / s.ry;
                    const float light = Clamp01(0.65f + 0.35f * (lx * 0.5f - ly * 0.8f));
                    Rgba base = Hex(s.colour);
                    base.r *= 0.6f + 0.5f * light;
                    base.g *= 0.6f + 0.5f * light;
                    base.b *= 0.6f + 0.5f * light;
                    return base;
                });
    // A lotus floating on the right.
    const float lx = 840, ly = 640;
    c.Shape([=](float x, float y) { return Ellipse(x, y, lx, ly + 22, 150, 26); },
            [](float, float) { return Hex(0x3f8f5a); });
    c.Shape([=](float x, float y) { return Ellipse(x, y, lx, ly + 18, 142, 20); },
            [](float, float) { return Hex(0x5aa86e); });
    for (int layer = 0; layer < 2; ++layer) {
        const int petals = layer == 0 ? 7 : 5;
        const float length = layer == 0 ? 78.0f : 58.0f, widthP = layer == 0 ? 22.0f : 18.0f;
        for (int i = 0; i < petals; ++i) {
            const float spread = layer == 0 ? 1.9f : 1.2f;
            const float angle = -1.5708f + (i - (petals - 1) / 2.0f) * (spread / (petals - 1));
            const float ca = std::cos(angle), sa = std::sin(angle);
            c.Shape(
                [=](float x, float y) {
                    // Petal: an ellipse along the angle from the flower's base.
                    const float dx = x - lx, dy = y - ly;
                    const float u = dx * ca + dy * sa - length * 0.5f, v = -dx * sa + dy * ca;
                    return (std::hypot(u / (length * 0.5f), v / widthP) - 1) * widthP;
                },
                [=](float x, float y) {
                    const float along = Clamp01(((x - lx) * ca + (y - ly) * sa) / length);
                    return Mix(Hex(layer == 0 ? 0xf3a7c3 : 0xf8c4d6), Hex(0xfff0f5), along * 0.8f);
                });
        }
    }
    c.Shape([=](float x, float y) { return Circle(x, y, lx, ly - 8, 12); }, [](float, float) { return Hex(0xf7d55c); });
    return c;
}

// The side bands beside the picture on wide desktops: deep water with faint
// vertical light, stretched horizontally to the band's width.
Canvas SideBand() {
    Canvas c(32, 768);
    c.Fill([](float x, float y) {
        Rgba base = Mix(Hex(0x1d4f57), Hex(0x0f2f36), Smooth(0, 768, y));
        const float glow = 0.05f * std::sin(x / 32.0f * 3.14159f) + 0.02f * std::sin(y / 23.0f);
        base.r += glow;
        base.g += glow;
        base.b += glow;
        return base;
    });
    return c;
}

// A rounded panel for dialogs, opaque inside its rim so that nothing of the
// screen behind shows through it.
Canvas Panel(int w, int h) {
    Canvas c(w, h);
    c.Shape([=](float x, float y) { return RoundBox(x, y, 2, 4, w - 2.0f, h - 0.0f, 22); },
            [](float, float) { return Hex(0x000000, 0.25f); }, 4.0f);
    c.Shape([=](float x, float y) { return RoundBox(x, y, 0, 0, w - 4.0f, h - 6.0f, 22); },
            [=](float, float y) { return Mix(Hex(0xfdf8f2), Hex(0xe9f4f2), y / h); });
    c.Shape(
        [=](float x, float y) {
            const float outer = RoundBox(x, y, 0, 0, w - 4.0f, h - 6.0f, 22);
            return std::max(outer, -(outer + 3));
        },
        [](float, float) { return Hex(0x5fb3b8); });
    return c;
}

// Laid over the screen under a dialog: the screen stays in sight, darker,
// so the dialog reads as the one thing to answer.
Canvas Shade(int w, int h) {
    Canvas c(w, h);
    c.Fill([](float, float) { return Hex(0x0b2226, 0.45f); });
    return c;
}

// A rounded button face in one state: 0 normal, 1 pressed, 2 under the
// pointer.
Canvas Button(int w, int h, int state) {
    Canvas c(w, h);
    const uint32_t tops[] = {0x6cc3c0, 0x3f9a99, 0x82d6d2};
    const uint32_t bottoms[] = {0x3f9a99, 0x2f7f80, 0x55b1ae};
    const float top = 2.0f, bottom = h - 5.0f;
    const float press = state == 1 ? 2.0f : 0.0f;
    const float radius = (bottom - top) / 2;
    c.Shape([=](float x, float y) { return RoundBox(x, y, 3, top + 3, w - 3.0f, bottom + 3, radius); },
            [](float, float) { return Hex(0x000000, 0.25f); }, 3.0f);
    c.Shape([=](float x, float y) { return RoundBox(x, y, 2, top + press, w - 2.0f, bottom + press, radius); },
            [=](float, float y) { return Mix(Hex(tops[state]), Hex(bottoms[state]), (y - top) / (bottom - top)); });
    c.Shape(
        [=](float x, float y) {
            const float b = RoundBox(x, y, 2, top + press, w - 2.0f, bottom + press, radius);
            return std::max(b, -(b + 2));
        },
        [](float, float) { return Hex(0xffffff, 0.55f); });
    return c;
}

// Slider rail parts, drawn for a vertical rail (the slider turns them for a
// horizontal one): a rounded cap at each end and a middle to stretch.
Canvas RailPart(int part) {
    const int w = 12, h = part == 1 ? 8 : 6;
    Canvas c(w, h);
    const float top = part == 0 ? 0.0f : -20.0f, bottom = part == 2 ? float(h) : h + 20.0f;
    c.Shape([=](float x, float y) { return RoundBox(x, y, 1, top, w - 1.0f, bottom, 5); },
            [=](float x, float) { return Mix(Hex(0x1f5f66, 0.9f), Hex(0x3f8f98, 0.9f), x / w); });
    return c;
}

Canvas SliderThumb(int size, bool rollOver) {
    Canvas c(size, size);
    const float r = size / 2.0f - 2;
    c.Shape([=](float x, float y) { return Circle(x, y, size / 2.0f, size / 2.0f + 1.5f, r); },
            [](float, float) { return Hex(0x000000, 0.3f); }, 2.0f);
    c.Shape([=](float x, float y) { return Circle(x, y, size / 2.0f, size / 2.0f, r); },
            [=](float, float y) { return Mix(Hex(0xfff6ea), Hex(rollOver ? 0xf8c4d6 : 0xf3a7c3), y / size); });
    c.Shape(
        [=](float x, float y) {
            const float d = Circle(x, y, size / 2.0f, size / 2.0f, r);
            return std::max(d, -(d + 1.5f));
        },
        [=](float, float) { return Hex(rollOver ? 0xffffff : 0x5fb3b8); });
    return c;
}

// An arrow with a dark outline; magenta marks the pixels that stay clear.
Canvas Cursor() {
    Canvas c(32, 32);
    c.Fill([](float, float) { return Rgba{1, 0, 1, 0}; });
    // Outline polygon of the arrow, hot spot at (1, 1).
    const float pts[][2] = {{1, 1}, {1, 23}, {6.5f, 17.5f}, {10.5f, 26.5f}, {14, 25}, {10.2f, 16.2f}, {17.5f, 16.2f}};
    const int n = sizeof(pts) / sizeof(pts[0]);
    auto inside = [&](float x, float y) {
        bool in = false;
        for (int i = 0, j = n - 1; i < n; j = i++) {
            if ((pts[i][1] > y) != (pts[j][1] > y) &&
                x < (pts[j][0] - pts[i][0]) * (y - pts[i][1]) / (pts[j][1] - pts[i][1]) + pts[i][0])
                in = !in;
        }
        return in;
    };
    auto edge = [&](float x, float y) {
        float best = 1e9f;
        for (int i = 0, j = n - 1; i < n; j = i++) {
            const float ax = pts[j][0], ay = pts[j][1], bx = pts[i][0], by = pts[i][1];
            const float vx = bx - ax, vy = by - ay;
            const float t = Clamp01(((x - ax) * vx + (y - ay) * vy) / (vx * vx + vy * vy));
            best = std::min(best, std::hypot(x - ax - t * vx, y - ay - t * vy));
        }
        return best;
    };
    // Hard edges: the cursor keys out magenta and ignores alpha, so no pixel
    // may be half magenta.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const float fx = x + 0.5f, fy = y + 0.5f;
            const float e = edge(fx, fy);
            if (inside(fx, fy))
                c.At(x, y) = e < 1.2f ? Hex(0x1b2b2e) : Mix(Hex(0xffffff), Hex(0xd9f0ee), fy / 26.0f);
            else if (e < 1.0f)
                c.At(x, y) = Hex(0x1b2b2e);
        }
    return c;
}

}  // namespace

// The upgrade shop's bars across the bottom and the top of the screen: a
// teal band with a light rim on the side facing the floor.
Canvas PurchaseBar(int w, int h, bool top) {
    Canvas c(w, h);
    c.Shape([=](float x, float y) { return RoundBox(x, y, -30, 0, w + 30.0f, h + 0.0f, 0); },
            [=](float, float y) {
                const float t = top ? 1.0f - y / h : y / h;
                return Mix(Hex(0x82d6d2, 0.92f), Hex(0x2f7f80, 0.92f), t);
            });
    c.Shape(
        [=](float x, float y) {
            const float rim = top ? h - 3.0f : 0.0f;
            return RoundBox(x, y, -30, rim, w + 30.0f, rim + 3.0f, 0);
        },
        [](float, float) { return Hex(0xfdf8f2); });
    return c;
}

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <assets folder>\n", argv[0]);
        return 2;
    }
    const fs::path root = argv[1];
    bool ok = true;
    auto save = [&ok](const fs::path& path, const Bytes& bytes) {
        if (bytes.empty() || !Save(path, bytes)) {
            std::fprintf(stderr, "screenart: could not write %s\n", path.c_str());
            ok = false;
        }
    };
    save(root / "common" / "screens" / "title_background.jpg", Jpeg(TitleBackground(), 0.9f));
    save(root / "common" / "screens" / "full_screen.png", Png(SideBand()));
    save(root / "common" / "gui" / "panel.png", Png(Panel(480, 300)));
    save(root / "common" / "gui" / "panel_medium.png", Png(Panel(672, 420)));
    save(root / "common" / "gui" / "panel_large.png", Png(Panel(800, 600)));
    save(root / "common" / "gui" / "shade.png", Png(Shade(1024, 768)));
    save(root / "common" / "screens" / "story_panel.png", Png(Panel(800, 600)));
    const char* const states[] = {"normal", "pressed", "over"};
    for (int i = 0; i < 3; ++i)
        save(root / "common" / "gui" / (std::string("button_") + states[i] + ".png"), Png(Button(220, 56, i)));
    const char* const rail[] = {"top", "mid", "bot"};
    for (int i = 0; i < 3; ++i)
        save(root / "common" / "gui" / (std::string("rail_") + rail[i] + ".png"), Png(RailPart(i)));
    save(root / "common" / "gui" / "slider_thumb.png", Png(SliderThumb(28, false)));
    save(root / "common" / "gui" / "slider_thumb_over.png", Png(SliderThumb(28, true)));
    save(root / "cursor" / "cursor.png", Png(Cursor()));
    save(root / "common" / "screens" / "purchase" / "purchase_bar.png", Png(PurchaseBar(1024, 48, false)));
    save(root / "common" / "screens" / "purchase" / "purchase_bar_top.png", Png(PurchaseBar(1024, 64, true)));
    return ok ? 0 : 1;
}
