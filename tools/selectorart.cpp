// Paints the pictures of the level selector and the story screen from code,
// so they can be rebuilt: the map background (two and a half screens wide),
// the ten level pictures, the sublevel discs and medals, the marker's star,
// the scroll and play buttons, one button per minigame with its sign, the
// bar behind them and its end under the dress-up button,
// the scroll hint arrow, the story's finish button and its demo characters.
//
//   selectorart <assets folder>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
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

Rgba Hex(uint32_t rgb, float a = 1.0f) {
    return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, a};
}

Rgba Mix(const Rgba& x, const Rgba& y, float t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

float Clamp01(float v) { return std::min(1.0f, std::max(0.0f, v)); }

// A straight-alpha picture; shapes cover a pixel by how far inside their
// edge its centre lies, so edges come out smooth.
struct Canvas {
    int width, height;
    std::vector<Rgba> px;
    Canvas(int w, int h) : width(w), height(h), px(static_cast<size_t>(w) * h) {}
    Rgba& At(int x, int y) { return px[static_cast<size_t>(y) * width + x]; }

    void Blend(int x, int y, const Rgba& c, float coverage) {
        const float a = c.a * Clamp01(coverage);
        if (a <= 0) return;
        Rgba& d = At(x, y);
        const float out = a + d.a * (1 - a);
        d.r = (c.r * a + d.r * d.a * (1 - a)) / out;
        d.g = (c.g * a + d.g * d.a * (1 - a)) / out;
        d.b = (c.b * a + d.b * d.a * (1 - a)) / out;
        d.a = out;
    }
    void Fill(const Rgba& c) { std::fill(px.begin(), px.end(), c); }
    void Disc(float cx, float cy, float radius, const Rgba& c) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                Blend(x, y, c, radius - std::hypot(x + 0.5f - cx, y + 0.5f - cy) + 0.5f);
    }
    void Box(float x0, float y0, float x1, float y1, float round, const Rgba& c) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const float qx = std::max(std::abs(x + 0.5f - (x0 + x1) / 2) - ((x1 - x0) / 2 - round), 0.0f);
                const float qy = std::max(std::abs(y + 0.5f - (y0 + y1) / 2) - ((y1 - y0) / 2 - round), 0.0f);
                Blend(x, y, c, round - std::hypot(qx, qy) + 0.5f);
            }
    }
    // A filled polygon, by the even-odd rule on the pixel centres.
    void Polygon(const std::vector<std::pair<float, float>>& p, const Rgba& c) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const float px0 = x + 0.5f, py0 = y + 0.5f;
                bool inside = false;
                for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
                    if ((p[i].second > py0) != (p[j].second > py0) &&
                        px0 < (p[j].first - p[i].first) * (py0 - p[i].second) / (p[j].second - p[i].second) +
                                  p[i].first)
                        inside = !inside;
                }
                if (inside) Blend(x, y, c, 1);
            }
    }
};

Bytes Encode(const Canvas& c, bool jpeg) {
    std::vector<uint8_t> pixels(static_cast<size_t>(c.width) * c.height * 4);
    for (size_t i = 0; i < c.px.size(); ++i) {
        const Rgba& p = c.px[i];
        pixels[i * 4 + 0] = static_cast<uint8_t>(std::lround(Clamp01(p.b) * 255));  // B, G, R, A
        pixels[i * 4 + 1] = static_cast<uint8_t>(std::lround(Clamp01(p.g) * 255));
        pixels[i * 4 + 2] = static_cast<uint8_t>(std::lround(Clamp01(p.r) * 255));
        pixels[i * 4 + 3] = static_cast<uint8_t>(std::lround(Clamp01(p.a) * 255));
    }
    MemoryWriteStream out;
    const bool ok = jpeg ? EncodeJpeg(out, 0.88f, c.width, c.height, c.width * 4, pixels.data())
                         : EncodePng(out, c.width, c.height, c.width * 4, pixels.data());
    return ok ? out.Bytes() : Bytes();
}

// The map: sea at the bottom, green land with a river winding across all of
// it, and a mountain range at the top right.
Canvas Background() {
    Canvas c(2560, 768);
    const Rgba sea = Hex(0x3d8fc4), land = Hex(0x8cc07a), sand = Hex(0xe8d59c), hill = Hex(0x6e9e5e);
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            const float coast = 600 + 40 * std::sin(x * 0.006f) + 18 * std::sin(x * 0.021f);
            Rgba p = y > coast + 30 ? sea : (y > coast ? sand : land);
            if (y <= coast) p = Mix(p, hill, Clamp01(0.5f + 0.5f * std::sin(x * 0.013f) * std::cos(y * 0.017f)) * 0.35f);
            const float river = 330 + 120 * std::sin(x * 0.0042f);
            if (std::abs(y - river) < 9 && y < coast) p = sea;
            c.At(x, y) = p;
        }
    for (int i = 0; i < 6; ++i) {
        const float x = 1700 + i * 140.0f;
        c.Polygon({{x - 90, 190}, {x, 40.0f + 20 * (i % 2)}, {x + 90, 190}}, Hex(0x8a7f76));
        c.Polygon({{x - 25, 85.0f}, {x, 40.0f + 20 * (i % 2)}, {x + 25, 85.0f}}, Hex(0xf4f4f4));
    }
    return c;
}

// A level's place on the map: a little spa house on a coloured plot.
Canvas LevelPicture(int level) {
    static const uint32_t kPlots[10] = {0xe6a15a, 0x5ac8e6, 0xe65a8e, 0xb65ae6, 0xc9b04a,
                                        0xd9734a, 0x4ad98f, 0x4a6fd9, 0x9aa0a8, 0x5aa04a};
    Canvas c(170, 120);
    c.Box(4, 40, 166, 116, 22, Hex(kPlots[level], 0.9f));
    c.Box(50, 50, 120, 100, 4, Hex(0xfaf3e6));
    c.Polygon({{40, 54}, {85, 18}, {130, 54}}, Hex(0xb5473a));
    c.Box(76, 72, 94, 100, 3, Hex(0x6b4a2f));
    return c;
}

Canvas SublevelDisc(int size, uint32_t colour, bool medal) {
    Canvas c(size, size);
    const float r = size / 2.0f;
    c.Disc(r, r, r - 1, Hex(0x2e4a52));
    c.Disc(r, r, r - 4, Hex(colour));
    c.Disc(r - r * 0.25f, r - r * 0.3f, r * 0.25f, Hex(0xffffff, 0.45f));
    if (medal) {
        std::vector<std::pair<float, float>> star;
        for (int i = 0; i < 10; ++i) {
            const float a = -1.5707963f + i * 0.6283185f;
            const float len = (i % 2 ? 0.22f : 0.5f) * r;
            star.push_back({r + len * std::cos(a), r + len * std::sin(a)});
        }
        c.Polygon(star, Hex(0xffffff, 0.85f));
    }
    return c;
}

Canvas Star(int size) {
    Canvas c(size, size);
    const float r = size / 2.0f;
    std::vector<std::pair<float, float>> star;
    for (int i = 0; i < 10; ++i) {
        const float a = -1.5707963f + i * 0.6283185f;
        const float len = (i % 2 ? 0.2f : 0.5f) * size;
        star.push_back({r + len * std::cos(a), r + len * std::sin(a)});
    }
    c.Polygon(star, Hex(0xfff2a8));
    return c;
}

// A round button with an arrow pointing right (or left).
Canvas ArrowButton(bool right, int state) {
    Canvas c(64, 64);
    c.Disc(32, 32, 30, Hex(state == 1 ? 0x2f8f83 : (state == 2 ? 0x1d5e56 : 0x267a70)));
    const float s = right ? 1.0f : -1.0f;
    c.Polygon({{32 - 12 * s, 18}, {32 + 14 * s, 32}, {32 - 12 * s, 46}}, Hex(0xffffff));
    return c;
}

Canvas RoundButton(int size, uint32_t colour, int state) {
    Canvas c(size, size);
    const float r = size / 2.0f;
    c.Disc(r, r, r - 1, Hex(0x1f3a40));
    const Rgba face = Hex(colour);
    c.Disc(r, r, r - 4, state == 1 ? Mix(face, Hex(0xffffff), 0.25f) : (state == 2 ? Mix(face, Hex(0), 0.2f) : face));
    c.Disc(r, r * 0.8f, r * 0.35f, Hex(0xffffff, 0.6f));
    return c;
}

// A minigame's button: its colour's disc with a white sign of the game, so
// the bar tells the games apart before their labels are read.
Canvas MinigameButton(int size, uint32_t colour, int game) {
    Canvas c(size, size);
    const float s = size / 64.0f, m = size / 2.0f;
    c.Disc(m, m, m - 1, Hex(0x1f3a40));
    c.Disc(m, m, m - 4, Hex(colour));
    const Rgba ink = Hex(0xffffff), shade = Hex(0x1f3a40, 0.55f);
    auto at = [&](float x, float y) { return std::make_pair(m + x * s, m + y * s); };
    switch (game) {
    case 1:  // balloon flight: the envelope and its basket
        c.Disc(m, m - 6 * s, 14 * s, ink);
        c.Polygon({at(-9, 2), at(9, 2), at(3, 12), at(-3, 12)}, ink);
        c.Box(m - 5 * s, m + 13 * s, m + 5 * s, m + 20 * s, 2 * s, ink);
        break;
    case 2:  // meditation: a lotus of three petals
        c.Polygon({at(0, -16), at(7, -2), at(0, 10), at(-7, -2)}, ink);
        c.Polygon({at(-19, -4), at(-4, 2), at(-2, 10), at(-14, 6)}, ink);
        c.Polygon({at(19, -4), at(4, 2), at(2, 10), at(14, 6)}, ink);
        c.Box(m - 16 * s, m + 12 * s, m + 16 * s, m + 16 * s, 2 * s, ink);
        break;
    case 3:  // treatment factory: a jar with its lid
        c.Box(m - 11 * s, m - 8 * s, m + 11 * s, m + 18 * s, 5 * s, ink);
        c.Box(m - 13 * s, m - 17 * s, m + 13 * s, m - 9 * s, 2 * s, ink);
        c.Box(m - 6 * s, m - 2 * s, m - 2 * s, m + 12 * s, 2 * s, shade);
        break;
    case 4:  // delivery truck: the box, the cab and two wheels
        c.Box(m - 20 * s, m - 12 * s, m + 4 * s, m + 8 * s, 2 * s, ink);
        c.Polygon({at(5, -4), at(14, -4), at(20, 3), at(20, 8), at(5, 8)}, ink);
        c.Disc(m - 11 * s, m + 11 * s, 5 * s, ink);
        c.Disc(m + 12 * s, m + 11 * s, 5 * s, ink);
        c.Disc(m - 11 * s, m + 11 * s, 2 * s, shade);
        c.Disc(m + 12 * s, m + 11 * s, 2 * s, shade);
        break;
    case 5:  // sandalwood garden: a tree
        c.Box(m - 3 * s, m + 2 * s, m + 3 * s, m + 19 * s, 1 * s, ink);
        c.Disc(m, m - 6 * s, 13 * s, ink);
        c.Disc(m - 10 * s, m + 2 * s, 8 * s, ink);
        c.Disc(m + 10 * s, m + 2 * s, 8 * s, ink);
        break;
    case 6:  // mixer: a bowl and its spoon
        c.Polygon({at(7, -18), at(11, -16), at(1, 0), at(-3, -2)}, ink);
        c.Polygon({at(-18, -2), at(18, -2), at(12, 14), at(-12, 14)}, ink);
        c.Box(m - 8 * s, m + 14 * s, m + 8 * s, m + 18 * s, 1 * s, ink);
        break;
    case 7:  // dress-up: a dress
        c.Polygon({at(-7, -18), at(7, -18), at(9, -6), at(18, 18), at(-18, 18), at(-9, -6)}, ink);
        c.Polygon({at(-7, -18), at(-12, -13), at(-9, -6)}, ink);
        c.Polygon({at(7, -18), at(12, -13), at(9, -6)}, ink);
        c.Box(m - 9 * s, m - 7 * s, m + 9 * s, m - 4 * s, 1 * s, shade);
        break;
    default:
        break;
    }
    return c;
}

// The minigames' bar, opaque so its two parts show as one where they meet;
// the end's left side runs past the picture, so only its right end is round.
Canvas Bar(int w, int h, bool end) {
    Canvas c(w, h);
    c.Box(end ? -20.0f : 0.0f, 0, static_cast<float>(w), static_cast<float>(h), 14, Hex(0x23444a));
    return c;
}

Canvas HintArrow() {
    Canvas c(90, 60);
    c.Polygon({{4, 20}, {56, 20}, {56, 4}, {86, 30}, {56, 56}, {56, 40}, {4, 40}}, Hex(0xffcf3a));
    return c;
}

Canvas OptionGreen(int state) {
    Canvas c(220, 56);
    c.Box(1, 1, 219, 55, 24, Hex(0x1f5f2a));
    c.Box(4, 4, 216, 52, 21, state == 1 ? Hex(0x6fd26a) : (state == 2 ? Hex(0x3f9a3c) : Hex(0x55bf52)));
    return c;
}

// A standing figure for the story pages.
Canvas Character(uint32_t dress) {
    Canvas c(160, 300);
    c.Disc(80, 60, 42, Hex(0xf1c7a0));
    c.Box(62, 4, 98, 40, 16, Hex(0x4a2f22));
    c.Polygon({{40, 290}, {80, 100}, {120, 290}}, Hex(dress));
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
    auto save = [&ok](const fs::path& path, const Canvas& canvas, bool jpeg = false) {
        const Bytes bytes = Encode(canvas, jpeg);
        std::error_code error;
        fs::create_directories(path.parent_path(), error);
        std::ofstream out(path, std::ios::binary);
        if (bytes.empty() || !out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()))) {
            std::fprintf(stderr, "selectorart: could not write %s\n", path.c_str());
            ok = false;
        }
    };
    const fs::path select = root / "common" / "screens" / "level_select";
    save(select / "background.jpg", Background(), true);
    const char* const levels[10] = {"level_sanfrancisco", "level_honolulu",    "level_holywood",   "level_lasvegas",
                                    "level_colorado",     "level_texas",       "level_neworleans", "level_washington",
                                    "level_newyork",      "level_vermont"};
    for (int i = 0; i < 10; ++i) save(select / (std::string(levels[i]) + ".png"), LevelPicture(i));
    save(select / "sublevel_open.png", SublevelDisc(48, 0x5cc7b8, false));
    save(select / "sublevel_open_big.png", SublevelDisc(72, 0x5cc7b8, false));
    save(select / "sublevel_expert_silver.png", SublevelDisc(48, 0xc4ccd4, true));
    save(select / "sublevel_expert_silver_big.png", SublevelDisc(72, 0xc4ccd4, true));
    save(select / "sublevel_expert_gold.png", SublevelDisc(48, 0xf2c23a, true));
    save(select / "sublevel_expert_gold_big.png", SublevelDisc(72, 0xf2c23a, true));
    save(select / "current_star.png", Star(56));
    const char* const states[3] = {"normal", "over", "pressed"};
    for (int s = 0; s < 3; ++s) {
        save(select / (std::string("next_") + states[s] + ".png"), ArrowButton(true, s));
        save(select / (std::string("back_") + states[s] + ".png"), ArrowButton(false, s));
        save(select / (std::string("play_") + states[s] + ".png"), RoundButton(96, 0xf08a3c, s));
        save(root / "common" / "screens" / "button" / (std::string("option_green") + (s ? std::string("_") + states[s] : "") + ".png"),
             OptionGreen(s));
    }
    const char* const minigames[7] = {"BalloonMiniGame", "MeditationMiniGame", "TreatmentFactoryMiniGame",
                                      "DeliveryTruckMiniGame", "Sandalwood", "Mixer", "CustomizeVezaGame"};
    const uint32_t colours[7] = {0xe65a5a, 0x8a6ae6, 0x5ab0e6, 0xe6c25a, 0x7a5a3a, 0xe65ac8, 0x5ae6a0};
    for (int i = 0; i < 7; ++i)
        save(select / "minigames" / (std::string(minigames[i]) + ".png"), MinigameButton(64, colours[i], i + 1));
    save(select / "left_bar.png", Bar(700, 96, false));
    save(select / "left_bar_end.png", Bar(108, 96, true));
    save(root / "common" / "stations" / "overlays" / "arrow_level_selector.png", HintArrow());
    save(root / "common" / "characters" / "story" / "veza.png", Character(0x55bf52));
    save(root / "common" / "characters" / "story" / "guest.png", Character(0x5a7ae6));
    return ok ? 0 : 1;
}
