// Paints the pictures of the statistics windows and the dress-up screen:
// the gold crown, the sandalwood, mixer and meditation mentors' portraits, and under
// level/customization/ the background, the heroine's figure, the "wearing"
// marker and, per garment of level/vezasclothes.lua, its icon, locked icon,
// model (worn on the figure) and description picture; the small "sale"
// overlay of newly unlocked icons.
//
//   dressart <assets folder>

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
#include "GarmentArt.h"
#include "PaintCanvas.h"

namespace fs = std::filesystem;

namespace {

using namespace paint;

float Ellipse(float x, float y, float cx, float cy, float rx, float ry) {
    const float k = std::hypot((x - cx) / rx, (y - cy) / ry);
    return (k - 1.0f) * std::min(rx, ry);
}


// ---- the garments

using garments::Art;
using garments::kGarments;
using garments::Type;
using garments::kRobe;
using garments::kShoes;
using garments::kShirt;
using garments::kPants;
using garments::kGloves;

constexpr int kFigureW = 160, kFigureH = 420;

// Where a flowered robe's blossoms sit, as shares of its box.
const float kBlossoms[][2] = {{0.34f, 0.22f}, {0.64f, 0.3f}, {0.3f, 0.58f}, {0.68f, 0.66f}, {0.44f, 0.86f}};

// The garment's shape in a box of w x h at (ox, oy).
void PaintGarment(Canvas& c, const Art& g, float ox, float oy, float w, float h, bool grey) {
    Rgba main = Hex(g.colour), trim = Hex(g.trim);
    if (grey) main = Hex(0x9a9a9a), trim = Hex(0x6a6a6a);
    auto box = [&](float l, float t, float r, float b, float rad, const Rgba& col) {
        c.Shape([=](float x, float y) { return Box(x, y, ox + l * w, oy + t * h, ox + r * w, oy + b * h, rad); }, col);
    };
    switch (g.type) {
        case kRobe:
            c.Shape([=](float x, float y) {
                // Wider towards the hem.
                const float v = (y - oy) / h;
                const float half = (0.28f + 0.2f * v) * w;
                const float dx = std::fabs(x - (ox + w / 2)) - half;
                return std::max({dx, oy + 0.02f * h - y, y - (oy + 0.98f * h)});
            }, main);
            box(0.46f, 0.02f, 0.54f, 0.7f, 0, trim);
            box(0.2f, 0.36f, 0.8f, 0.4f, 2, trim);
            if (g.cut == garments::kFlowers)
                for (const auto& f : kBlossoms) {
                    const float bx = ox + f[0] * w, by = oy + f[1] * h, r = 0.06f * w;
                    c.Shape([=](float x, float y) { return Circle(x, y, bx, by, r); }, trim);
                }
            break;
        case kShirt:
            box(0.18f, 0.05f, 0.82f, 0.95f, 6, main);
            box(0.0f, 0.05f, 0.22f, 0.55f, 5, main);
            box(0.78f, 0.05f, 1.0f, 0.55f, 5, main);
            box(0.4f, 0.05f, 0.6f, 0.18f, 3, trim);
            break;
        case kPants: {
            const float hem = g.cut == garments::kShortLegs ? 0.72f : 1.0f;
            box(0.12f, 0.0f, 0.88f, 0.2f, 3, trim);
            box(0.12f, 0.1f, 0.48f, hem, 4, main);
            box(0.52f, 0.1f, 0.88f, hem, 4, main);
            break;
        }
        case kShoes:
            for (float l : {0.0f, 0.58f}) {
                if (g.cut == garments::kStraps) {
                    // Two straps over the sole; the foot shows between.
                    box(l, 0.25f, l + 0.42f, 0.42f, 3, main);
                    box(l, 0.55f, l + 0.42f, 0.72f, 3, main);
                } else {
                    box(l, 0.2f, l + 0.42f, 0.95f, 6, main);
                    if (g.cut == garments::kStripe) box(l, 0.45f, l + 0.42f, 0.6f, 1, trim);
                }
                box(l, 0.8f, l + 0.42f, 1.0f, 2, trim);
            }
            break;
        case kGloves:
            c.Shape([=](float x, float y) { return Ellipse(x, y, ox + 0.14f * w, oy + 0.5f * h, 0.13f * w, 0.45f * h); }, main);
            c.Shape([=](float x, float y) { return Ellipse(x, y, ox + 0.86f * w, oy + 0.5f * h, 0.13f * w, 0.45f * h); }, main);
            box(0.02f, 0.0f, 0.26f, 0.18f, 2, trim);
            box(0.74f, 0.0f, 0.98f, 0.18f, 2, trim);
            break;
    }
}

// Model boxes on the figure: size and centre (the level script's offsets).
struct ModelBox {
    int w, h;
    float cx, cy;
};
ModelBox ModelOf(Type type) {
    switch (type) {
        case kRobe: return {124, 250, 80, 215};
        case kShirt: return {112, 118, 80, 150};
        case kPants: return {84, 176, 80, 290};
        case kShoes: return {92, 30, 80, 400};
        case kGloves: return {150, 34, 80, 236};
    }
    return {1, 1, 0, 0};
}

Canvas Figure() {
    Canvas c(kFigureW, kFigureH);
    const Rgba skin = Hex(0xe9b996), hair = Hex(0x4a2f23), under = Hex(0xf6efe4);
    c.Shape([](float x, float y) { return Ellipse(x, y, 80, 48, 34, 40); }, hair);
    c.Shape([](float x, float y) { return Circle(x, y, 80, 56, 27); }, skin);
    c.Shape([](float x, float y) { return Box(x, y, 72, 78, 88, 96); }, skin);
    c.Shape([](float x, float y) { return Box(x, y, 30, 92, 130, 120, 12); }, skin);
    c.Shape([](float x, float y) { return Box(x, y, 10, 100, 34, 240, 10); }, skin);
    c.Shape([](float x, float y) { return Box(x, y, 126, 100, 150, 240, 10); }, skin);
    c.Shape([](float x, float y) { return Box(x, y, 44, 100, 116, 210, 14); }, under);
    c.Shape([](float x, float y) { return Box(x, y, 42, 200, 118, 230, 8); }, under);
    c.Shape([](float x, float y) { return Box(x, y, 44, 220, 76, 405, 10); }, skin);
    c.Shape([](float x, float y) { return Box(x, y, 84, 220, 116, 405, 10); }, skin);
    c.Shape([](float x, float y) { return Circle(x, y, 70, 56, 3); }, hair);
    c.Shape([](float x, float y) { return Circle(x, y, 90, 56, 3); }, hair);
    return c;
}

Canvas Background() {
    Canvas c(1024, 768);
    for (int y = 0; y < 768; ++y)
        for (int x = 0; x < 1024; ++x) {
            const float v = y / 768.0f;
            // Soft stripes of a dressing room wall over a wooden floor.
            Rgba wall = Shade(Hex(0xf1e4d0), 1.0f - 0.06f * v - ((x / 64) % 2 ? 0.03f : 0.0f));
            if (y > 600) wall = Shade(Hex(0xa9784a), (y / 24) % 2 ? 0.92f : 1.0f);
            c.px[static_cast<size_t>(y) * 1024 + x] = wall;
        }
    // A curtain on the left and a shelf frame behind the icons.
    c.Shape([](float x, float y) { return Box(x, y, 0, 0, 40, 620); }, Hex(0x8e3b46));
    c.Shape([](float x, float y) { return Box(x, y, 458, 98, 900, 516, 16); }, Hex(0xd9c3a3, 0.75f));
    c.Shape([](float x, float y) { return Box(x, y, 10, 80, 170, 210, 10); }, Hex(0xfffaf0, 0.8f));
    return c;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <assets folder>\n", argv[0]);
        return 2;
    }
    const fs::path assets = argv[1];
    const fs::path custom = assets / "level" / "customization";
    const fs::path tex = custom / "texture";
    bool ok = true;
    auto save = [&ok](const fs::path& path, const Canvas& canvas) {
        const Bytes bytes = Png(canvas);
        if (bytes.empty() || !Save(path, bytes)) {
            std::fprintf(stderr, "dressart: could not write %s\n", path.c_str());
            ok = false;
        }
    };

    // The gold crown of an expert result.
    Canvas crown(96, 72);
    crown.Shape([](float x, float y) {
        // Three points standing on a band.
        float d = Box(x, y, 8, 46, 88, 66, 4);
        for (float px : {16.0f, 48.0f, 80.0f})
            d = std::min(d, std::max({std::fabs(x - px) - (y - 10) * 0.42f, 10.0f - y, y - 50.0f}));
        return d;
    }, Hex(0xf2c230));
    for (float px : {16.0f, 48.0f, 80.0f})
        crown.Shape([px](float x, float y) { return Circle(x, y, px, 8, 6); }, Hex(0xfff0a0));
    crown.Shape([](float x, float y) { return Circle(x, y, 48, 56, 6); }, Hex(0xc0392b));
    save(assets / "common" / "crown_gold.png", crown);

    // The sandalwood mentor's portrait.
    Canvas mentor(120, 160);
    mentor.Shape([](float x, float y) { return Box(x, y, 2, 2, 118, 158, 14); }, Hex(0xf6eed8));
    mentor.Shape([](float x, float y) { return Ellipse(x, y, 60, 160, 48, 60); }, Hex(0x7b4f9e));
    mentor.Shape([](float x, float y) { return Circle(x, y, 60, 66, 30); }, Hex(0xd8a47f));
    mentor.Shape([](float x, float y) { return Ellipse(x, y, 60, 40, 34, 18); }, Hex(0xe8e8e8));
    mentor.Shape([](float x, float y) { return Ellipse(x, y, 60, 98, 18, 10); }, Hex(0xe8e8e8));
    mentor.Shape([](float x, float y) { return Circle(x, y, 50, 64, 3); }, Hex(0x2a1a10));
    mentor.Shape([](float x, float y) { return Circle(x, y, 70, 64, 3); }, Hex(0x2a1a10));
    save(assets / "level" / "sandalwood" / "texture" / "mentor.png", mentor);
    // The mixer's mentor: the same portrait in an apron.
    mentor.Shape([](float x, float y) { return Ellipse(x, y, 60, 160, 48, 60); }, Hex(0x2f8f7b));
    mentor.Shape([](float x, float y) { return Box(x, y, 40, 112, 80, 158, 6); }, Hex(0xf2ead2));
    save(assets / "level" / "mixer" / "texture" / "mentor.png", mentor);
    // The meditation mentor: the portrait in a saffron robe.
    mentor.Shape([](float x, float y) { return Ellipse(x, y, 60, 160, 48, 60); }, Hex(0xe08a1e));
    save(assets / "level" / "meditation" / "texture" / "mentor.png", mentor);

    // The "new" overlay of a newly unlocked garment, also the shop's tag of
    // a small station or a helper for sale: tall enough for the shop's two
    // lines, "New!" over the price. Its face reads with the garment's black
    // label and the shop's white one alike (a contrast of 4.5 with either).
    Canvas sale(64, 46);
    sale.Shape([](float x, float y) { return Box(x, y, 1, 1, 63, 45, 9); }, Hex(0xc05614));
    sale.Shape([](float x, float y) { return std::fabs(Box(x, y, 2, 2, 62, 44, 8)) - 0.8f; }, Hex(0x7a3208));
    save(assets / "common" / "stations" / "overlays" / "sale_small.png", sale);

    save(custom / "background.png", Background());
    save(tex / "vezadressed.png", Figure());
    // The "wearing" marker, centred on a worn garment's icon: a green ring
    // round the icon and, along its top, the band the "wearing" label is
    // written on. The band lies over the icon's empty top margin, so the
    // garment itself stays in sight.
    Canvas wearing(80, 84);
    wearing.Shape([](float x, float y) { return std::fabs(Box(x, y, 5, 8, 75, 78, 12)) - 1.6f; }, Hex(0x2f7d3a));
    wearing.Shape([](float x, float y) { return Box(x, y, 0, 0, 80, 18, 8); }, Hex(0x2f7d3a));
    wearing.Shape([](float x, float y) { return Box(x, y, 1.5f, 1.5f, 78.5f, 16.5f, 7); }, Hex(0x9fe0a8));
    save(tex / "wearing.png", wearing);

    for (const Art& g : kGarments) {
        for (bool locked : {false, true}) {
            Canvas icon(64, 64);
            icon.Shape([](float x, float y) { return Box(x, y, 1, 1, 63, 63, 10); },
                       locked ? Hex(0xcfcfcf) : Hex(0xfffaf0));
            PaintGarment(icon, g, 10, 8, 44, 48, locked);
            if (locked) {
                // A padlock.
                icon.Shape([](float x, float y) { return std::fabs(Circle(x, y, 48, 44, 6)) - 1.5f; }, Hex(0x3a3a3a));
                icon.Shape([](float x, float y) { return Box(x, y, 40, 44, 56, 58, 2); }, Hex(0x3a3a3a));
            }
            save(tex / (std::string(g.name) + (locked ? "_locked.png" : ".png")), icon);
        }
        const ModelBox m = ModelOf(g.type);
        Canvas model(m.w, m.h);
        PaintGarment(model, g, 0, 0, static_cast<float>(m.w), static_cast<float>(m.h), false);
        save(tex / (std::string(g.name) + "_model.png"), model);
        Canvas desc(150, 110);
        desc.Shape([](float x, float y) { return Box(x, y, 1, 1, 149, 109, 12); }, Hex(0xfffaf0));
        desc.Shape([](float x, float y) { return std::fabs(Box(x, y, 3, 3, 147, 107, 10)) - 1.0f; }, Hex(g.trim));
        PaintGarment(desc, g, 35, 12, 80, 86, false);
        save(tex / (std::string(g.name) + "_desc.png"), desc);
    }
    return ok ? 0 : 1;
}
