// Paints the sandalwood garden's pictures from code, so they can be
// rebuilt: the gardener's sheet with its animation description (Idle, Run,
// Walk, Turn; the turn frames carry the "basket" anchor), her shadow, the
// basket's back and front, the six tree products and the mentor's command
// icons with their dark forms.
//
//   gardenart <assets folder>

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

float Ellipse(float x, float y, float cx, float cy, float rx, float ry) {
    const float k = std::hypot((x - cx) / rx, (y - cy) / ry);
    return (k - 1.0f) * std::min(rx, ry);
}


// ---- the gardener: frames of 48 x 96, drawn about her feet

constexpr int kFrameW = 48;
constexpr int kFrameH = 96;
// Sheet order: idle, three turn frames, two run and two walk frames, so the
// turn's first frame is frame 1.
constexpr int kFrames = 8;

// One frame: body leaning by `lean`, legs apart by `stride`, seen from the
// side by `side` (1 profile, 0 front during the turn).
void PaintGardener(Canvas& c, int frame, float lean, float stride, float side) {
    const float ox = static_cast<float>(frame * kFrameW);
    const float mid = ox + kFrameW / 2.0f + lean;
    const Rgba skin = Hex(0xe9b996), dress = Hex(0x3f8f6b), apron = Hex(0xf2ead2), hair = Hex(0x4a2f23);
    // Legs.
    c.Shape([&](float x, float y) { return Box(x, y, mid - 6 - stride, 70, mid - 1 - stride, 95, 2); }, skin);
    c.Shape([&](float x, float y) { return Box(x, y, mid + 1 + stride, 70, mid + 6 + stride, 95, 2); }, skin);
    // Dress and apron.
    c.Shape([&](float x, float y) { return Box(x, y, mid - 12, 32, mid + 12, 76, 6); }, dress);
    c.Shape([&](float x, float y) { return Box(x, y, mid - 7 + 4 * side, 44, mid + 7 + 4 * side, 74, 3); }, apron);
    // Head with hair and a straw hat.
    c.Shape([&](float x, float y) { return Circle(x, y, mid + 2 * side, 20, 10); }, skin);
    c.Shape([&](float x, float y) { return Ellipse(x, y, mid - 3 * side, 14, 11, 7); }, hair);
    c.Shape([&](float x, float y) { return Ellipse(x, y, mid, 9, 18, 4); }, Hex(0xd9b45a));
    c.Shape([&](float x, float y) { return Ellipse(x, y, mid, 6, 9, 5); }, Hex(0xe6c46c));
    // Eye on the side she faces.
    if (side > 0.5f) c.Shape([&](float x, float y) { return Circle(x, y, mid + 7, 20, 1.3f); }, Hex(0x222222));
}

std::string GardenerXml() {
    // The basket hangs at her side (48 / 1.6 = 30 px right of her feet)
    // except while she turns, when it swings in front of her.
    const int anchors[kFrames][2] = {{30, 0}, {18, -16}, {0, -22}, {-18, -16}, {30, 0}, {30, 0}, {30, 0}, {30, 0}};
    std::string xml = "<?xml version=\"1.0\"?>\n<sequence name=\"gardenerveza\" source=\"gardenart\">\n";
    xml += "  <img name=\"gardenerveza.png\" w=\"" + std::to_string(kFrameW * kFrames) + "\" h=\"" +
           std::to_string(kFrameH) + "\"/>\n  <framelist>\n";
    for (int i = 0; i < kFrames; ++i) {
        xml += "    <frame x=\"" + std::to_string(i * kFrameW) + "\" y=\"0\" w=\"" + std::to_string(kFrameW) +
               "\" h=\"" + std::to_string(kFrameH) + "\" regx=\"" + std::to_string(kFrameW / 2) + "\" regy=\"" +
               std::to_string(kFrameH / 2) + "\">\n";
        xml += "      <anchor name=\"basket\" x=\"" + std::to_string(anchors[i][0]) + "\" y=\"" +
               std::to_string(anchors[i][1]) + "\"/>\n    </frame>\n";
    }
    xml += "  </framelist>\n  <script>\n"
           "function Idle() frames{1} end\n"
           "function Turn() delay(70) frames{2, 3, 4} end\n"
           "function Run() delay(90) loop(100000, {5, 6}) end\n"
           "function Walk() delay(160) loop(100000, {7, 8}) end\n"
           "  </script>\n</sequence>\n";
    return xml;
}

// ---- the products, 32 pixels square, hanging from their top

Canvas Fruit(uint32_t colour) {
    Canvas c(32, 32);
    c.Shape([](float x, float y) { return Circle(x, y, 16, 19, 11); }, Hex(colour));
    c.Shape([](float x, float y) { return Circle(x, y, 12, 15, 3); }, Hex(0xffffff, 0.45f));
    c.Shape([](float x, float y) { return Box(x, y, 15, 3, 17, 9, 1); }, Hex(0x6b4a2a));
    c.Shape([](float x, float y) { return Ellipse(x, y, 21, 6, 5, 2.5f); }, Hex(0x4c9a3c));
    return c;
}

Canvas Leaf(uint32_t colour) {
    Canvas c(32, 32);
    c.Shape([](float x, float y) { return std::max(Circle(x, y, 8, 16, 14), Circle(x, y, 24, 16, 14)); },
            Hex(colour));
    c.Shape([](float x, float y) { return Box(x, y, 3, 15.4f, 29, 16.6f); }, Shade(Hex(colour), 0.7f));
    return c;
}

Canvas Flower(uint32_t petals, uint32_t heart) {
    Canvas c(32, 32);
    for (int i = 0; i < 5; ++i) {
        const float a = i * 6.2831853f / 5;
        const float px = 16 + 8 * std::cos(a), py = 16 + 8 * std::sin(a);
        c.Shape([px, py](float x, float y) { return Circle(x, y, px, py, 6.5f); }, Hex(petals));
    }
    c.Shape([](float x, float y) { return Circle(x, y, 16, 16, 4.5f); }, Hex(heart));
    return c;
}

// A command icon: the product on a round plate; dark (still to catch): the
// product dimmed on a dark plate, keeping its colour, since the two
// variants of a product differ only in colour.
Canvas Command(const Canvas& product, bool dark) {
    Canvas c(32, 32);
    c.Shape([](float x, float y) { return Circle(x, y, 16, 16, 15); }, dark ? Hex(0x2e2e2e, 0.85f) : Hex(0xf6eed8));
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            Rgba p = product.px[static_cast<size_t>(y) * 32 + x];
            if (dark) p = Shade(p, 0.62f);
            c.Blend(x, y, p, 0.85f);
        }
    return c;
}


// The sandalwood garden, 1024 x 768: sky, a row of tree crowns along the
// top where the products grow, their trunks, and the lawn the gardener
// walks on. She stands with her feet at y 504 (the game puts the foot of
// her 96-pixel frames at 600 - 96), so the lawn begins a little above that.
constexpr float kLawnTop = 480.0f;

Canvas Background() {
    Canvas c(1024, 768);
    c.Shape([](float, float) { return -1.0f; },
            [](float x, float y) {
                if (y < kLawnTop) return Mix(Hex(0xa8dcf7), Hex(0xeaf7fd), y / kLawnTop);
                return Shade(Hex(0x7cb35c), 0.9f + 0.15f * Noise(x / 18.0f, y / 9.0f));
            });
    for (int t = 0; t < 6; ++t) {
        const float cx = 85.0f + t * 171;
        c.Shape([cx](float x, float y) {
                    return std::max(std::fabs(x - cx) - 11, std::fabs(y - (200 + kLawnTop) / 2) - (kLawnTop - 200) / 2);
                },
                Hex(0x7a5a3a));
    }
    c.Shape([](float x, float y) {
                return y - (150 + 45 * std::sin(x / 85.0f) + 20 * std::sin(x / 23.0f + 1.0f));
            },
            [](float x, float y) { return Shade(Hex(0x3f7f3a), 0.85f + 0.3f * Noise(x / 40.0f, y / 40.0f)); });
    c.Shape([](float x, float y) { return std::hypot((x - 512) / 420.0f, (y - 700) / 40.0f) * 40 - 40; },
            Hex(0xd9c08f, 0.8f));
    return c;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <assets folder>\n", argv[0]);
        return 2;
    }
    const fs::path tex = fs::path(argv[1]) / "level" / "sandalwood" / "texture";
    bool ok = true;
    auto save = [&ok](const fs::path& path, const Canvas& canvas) {
        const Bytes bytes = Png(canvas);
        if (bytes.empty() || !Save(path, bytes)) {
            std::fprintf(stderr, "gardenart: could not write %s\n", path.c_str());
            ok = false;
        }
    };

    Canvas sheet(kFrameW * kFrames, kFrameH);
    const float poses[kFrames][3] = {{0, 0, 1}, {0, 0, 0.6f}, {0, 0, 0}, {0, 0, 0.6f},
                                     {3, 5, 1}, {3, -5, 1}, {1, 3, 1}, {1, -3, 1}};
    for (int i = 0; i < kFrames; ++i) PaintGardener(sheet, i, poses[i][0], poses[i][1], poses[i][2]);
    save(tex / "gardenerveza.png", sheet);
    const std::string xml = GardenerXml();
    if (!Save(tex / "gardenerveza.xml", Bytes(xml.begin(), xml.end()))) ok = false;

    // The game centres her shadow half a frame below her feet; the picture
    // carries its ellipse at the top of a frame's height, so it lies under them.
    Canvas shadow(48, kFrameH + 12);
    shadow.Shape([](float x, float y) { return Ellipse(x, y, 24, 6, 22, 5); }, Hex(0x000000, 0.35f));
    save(tex / "shadow.png", shadow);
    Canvas back(52, 30);
    back.Shape([](float x, float y) { return Ellipse(x, y, 26, 14, 24, 12); }, Hex(0x7a5530));
    back.Shape([](float x, float y) { return Ellipse(x, y, 26, 10, 20, 6); }, Hex(0x4a3018));
    save(tex / "basquet_back.png", back);
    Canvas front(52, 24);
    front.Shape([](float x, float y) { return Box(x, y, 2, 2, 50, 22, 8); },
                [](float x, float y) {
                    // Woven bands.
                    const bool band = (static_cast<int>(y) / 4 + static_cast<int>(x) / 6) % 2 == 0;
                    return Shade(Hex(0xb07a40), band ? 1.0f : 0.8f);
                });
    save(tex / "basquet_front.png", front);

    const Canvas products[3][2] = {{Fruit(0xd8382c), Fruit(0xf29a1c)},
                                   {Leaf(0x4caf50), Leaf(0xc9a23a)},
                                   {Flower(0xf48fb1, 0xffe082), Flower(0xb39ddb, 0xfff59d)}};
    const char* const kinds[3] = {"fruit", "leaf", "flower"};
    const char* const variants[2] = {"_a", "_b"};
    for (int k = 0; k < 3; ++k)
        for (int v = 0; v < 2; ++v) {
            const std::string name = std::string(kinds[k]) + variants[v];
            save(tex / (name + ".png"), products[k][v]);
            save(tex / ("command_" + name + ".png"), Command(products[k][v], false));
            save(tex / ("command_" + name + "_dark.png"), Command(products[k][v], true));
        }
    const Bytes background = Jpeg(Background());
    if (background.empty() || !Save(tex / "background.jpg", background)) {
        std::fprintf(stderr, "gardenart: could not write %s\n", (tex / "background.jpg").c_str());
        ok = false;
    }
    return ok ? 0 : 1;
}
