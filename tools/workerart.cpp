// Paints the heroine, her staff and her garments from code, so they can be
// rebuilt: for each character one sheet with a frame per animation and its
// description; for each demo garment a sheet of the same frames with only
// the garment drawn (gloves also their back part "_b"), in the colours and
// cut of the dress-up screen (GarmentArt.h).
//
//   workerart <assets folder>
//
// Frames are 40 x 96 with the registration point in the middle; garments
// line up with the body frame for frame.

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

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

constexpr int kW = 40;
constexpr int kH = 96;

// Animation names in frame order.
const char *const kAnimations[] = {"Static", "SideR", "SideL", "Front", "Back",  "Working",
                                   "Charge", "Idle",  "Idle1", "Idle2", "Advice"};
constexpr int kFrames = static_cast<int>(sizeof kAnimations / sizeof kAnimations[0]);

struct Canvas {
    int width, height;
    std::vector<uint32_t> px;  // ARGB
    Canvas(int w, int h) : width(w), height(h), px(static_cast<size_t>(w) * h, 0) {}
    void Fill(int frame, float x0, float y0, float x1, float y1, uint32_t argb, bool ellipse = false) {
        const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, rx = (x1 - x0) / 2, ry = (y1 - y0) / 2;
        for (int y = std::max(0, static_cast<int>(y0)); y < std::min(height, static_cast<int>(std::ceil(y1))); ++y)
            for (int x = std::max(0, static_cast<int>(x0)); x < std::min(kW, static_cast<int>(std::ceil(x1))); ++x) {
                if (ellipse) {
                    const float dx = (x + 0.5f - cx) / rx, dy = (y + 0.5f - cy) / ry;
                    if (dx * dx + dy * dy > 1) continue;
                }
                px[static_cast<size_t>(y) * width + frame * kW + x] = argb;
            }
    }
};

// How a frame leans: body shift, arm lift and which way it looks.
struct Pose {
    float shift = 0;    // sideways lean of the upper body
    float arms = 0;     // arms raised by this much
    bool back = false;  // seen from behind: no face
};

Pose PoseOf(int frame) {
    const std::string a = kAnimations[frame];
    Pose p;
    if (a == "SideR") p.shift = 3;
    if (a == "SideL") p.shift = -3;
    if (a == "Back") p.back = true;
    if (a == "Working") p.arms = 14;
    if (a == "Charge") p.arms = 8;
    if (a == "Idle1") p.shift = 2;
    if (a == "Idle2") p.arms = 20;
    if (a == "Advice") p.arms = 24;
    return p;
}

// Where a flowered robe's blossoms sit in the frame (before the lean).
const float kFlowerAt[][2] = {{14, 30}, {22, 35}, {13, 52}, {23, 58}, {16, 69}};

struct Look {
    uint32_t skin, hair, top, bottom, feet;
};

void PaintBody(Canvas &c, int f, const Look &k) {
    const Pose p = PoseOf(f);
    const float s = p.shift;
    c.Fill(f, 12 + s, 6, 28 + s, 24, k.skin, true);                   // head
    c.Fill(f, 11 + s, 4, 29 + s, p.back ? 20 : 11, k.hair, !p.back);  // hair
    c.Fill(f, 12 + s, 24, 28 + s, 58, k.top);                         // torso
    c.Fill(f, 13, 58, 19, 88, k.bottom);                              // legs
    c.Fill(f, 21, 58, 27, 88, k.bottom);
    c.Fill(f, 12, 88, 20, 94, k.feet);
    c.Fill(f, 20, 88, 28, 94, k.feet);
    c.Fill(f, 7 + s, 26 - p.arms, 12 + s, 54 - p.arms, k.skin);  // arms
    c.Fill(f, 28 + s, 26 - p.arms, 33 + s, 54 - p.arms, k.skin);
}

uint32_t Argb(uint32_t rgb) { return 0xFF000000u | rgb; }
uint32_t Darker(uint32_t rgb) {
    uint32_t out = 0xFF000000u;
    for (int shift : {0, 8, 16}) out |= (((rgb >> shift) & 0xFF) * 4 / 5) << shift;
    return out;
}

// One garment over the body's frame, in the colours and cut the dress-up
// screen shows it in; `back` paints the gloves' back part.
void PaintGarment(Canvas &c, int f, const garments::Art &g, bool back) {
    const Pose p = PoseOf(f);
    const float s = p.shift, a = p.arms;
    const uint32_t main = Argb(g.colour), trim = Argb(g.trim);
    switch (g.type) {
        case garments::kRobe:
            // Wider towards the hem, edged in the trim, with the sash and the
            // front seam.
            for (int y = 24; y < 78; ++y) {
                const float half = 8.5f + 3.5f * (y - 24) / 54.0f;
                c.Fill(f, 20 + s - half, y, 20 + s + half, y + 1, trim);
                if (y < 77) c.Fill(f, 21 + s - half, y, 19 + s + half, y + 1, main);
            }
            c.Fill(f, 19 + s, 25, 21 + s, 62, trim);
            c.Fill(f, 12 + s, 43, 28 + s, 46, trim);
            if (g.cut == garments::kFlowers)
                for (const auto &b : kFlowerAt) c.Fill(f, b[0] + s, b[1], b[0] + 3 + s, b[1] + 3, trim, true);
            break;
        case garments::kShirt:
            // Down over the waistband, as on the dress-up figure.
            c.Fill(f, 11 + s, 24, 29 + s, 57, main);
            c.Fill(f, 7 + s, 25 - a, 12 + s, 40 - a, main);  // sleeves
            c.Fill(f, 28 + s, 25 - a, 33 + s, 40 - a, main);
            c.Fill(f, 17 + s, 24, 23 + s, 28, trim);  // collar
            c.Fill(f, 11 + s, 55, 29 + s, 57, trim);
            break;
        case garments::kPants: {
            const float hem = g.cut == garments::kShortLegs ? 80 : 88;
            c.Fill(f, 12, 56, 28, 60, trim);  // waistband
            c.Fill(f, 12, 60, 19.5f, hem, main);
            c.Fill(f, 20.5f, 60, 28, hem, main);
            break;
        }
        case garments::kShoes:
            for (float l : {11.0f, 20.0f}) {
                if (g.cut == garments::kStraps) {
                    c.Fill(f, l, 89, l + 9, 91, main);  // straps over the foot
                } else {
                    c.Fill(f, l, 88, l + 9, 94, main);
                    if (g.cut == garments::kStripe) c.Fill(f, l, 90, l + 9, 92, trim);
                }
                c.Fill(f, l, 93, l + 9, 95, trim);  // sole
            }
            break;
        case garments::kGloves:
            if (back) {
                c.Fill(f, 6 + s, 46 - a, 12 + s, 55 - a, Darker(g.colour));
                c.Fill(f, 6 + s, 46 - a, 12 + s, 48 - a, Darker(g.trim));
            } else {
                c.Fill(f, 28 + s, 46 - a, 34 + s, 55 - a, main);
                c.Fill(f, 28 + s, 46 - a, 34 + s, 48 - a, trim);  // cuff
            }
            break;
    }
}

Bytes Png(const Canvas &c) {
    MemoryWriteStream out;
    return EncodePng(out, c.width, c.height, c.width * 4, c.px.data()) ? out.Bytes() : Bytes();
}

bool Save(const fs::path &path, const Bytes &bytes) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = std::fclose(f) == 0 && ok;
    if (ok) std::printf("wrote %s (%zu bytes)\n", path.c_str(), bytes.size());
    return ok;
}
bool Save(const fs::path &path, const std::string &text) { return Save(path, Bytes(text.begin(), text.end())); }

std::string Xml(const std::string &name) {
    std::string xml = "<?xml version=\"1.0\"?>\n<sequence name=\"" + name + "\" source=\"workerart\">\n";
    xml += "  <img name=\"" + name + ".png\" w=\"" + std::to_string(kW * kFrames) + "\" h=\"" + std::to_string(kH) +
           "\"/>\n  <framelist>\n";
    for (int i = 0; i < kFrames; ++i)
        xml += "    <frame x=\"" + std::to_string(i * kW) + "\" y=\"0\" w=\"" + std::to_string(kW) + "\" h=\"" +
               std::to_string(kH) + "\" regx=\"" + std::to_string(kW / 2) + "\" regy=\"" + std::to_string(kH / 2) +
               "\"/>\n";
    xml += "  </framelist>\n  <script>\n";
    for (int i = 0; i < kFrames; ++i)
        xml += std::string("function ") + kAnimations[i] + "() frames{" + std::to_string(i + 1) + "} end\n";
    xml += "  </script>\n</sequence>\n";
    return xml;
}

bool WriteSheet(const fs::path &folder, const std::string &name, const std::function<void(Canvas &, int)> &paint) {
    Canvas c(kW * kFrames, kH);
    for (int f = 0; f < kFrames; ++f) paint(c, f);
    return Save(folder / (name + ".png"), Png(c)) && Save(folder / (name + ".xml"), Xml(name));
}
bool WriteSheet(const fs::path &folder, const std::string &name, const Look &k) {
    return WriteSheet(folder, name, [&k](Canvas &c, int f) { PaintBody(c, f, k); });
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: workerart <assets folder>\n");
        return 2;
    }
    const fs::path chars = fs::path(argv[1]) / "common" / "characters";
    bool ok = true;
    const Look veza{0xFFF2C9A8u, 0xFF6B3A1Fu, 0xFFE8A0B4u, 0xFFF2C9A8u, 0xFFF2C9A8u};
    ok = WriteSheet(chars / "veza", "veza", veza) && ok;
    ok = WriteSheet(chars / "teahelper", "teahelper", {0xFFE0B090u, 0xFF202020u, 0xFF5FA86Bu, 0xFF2E3B2Eu, 0xFF202020u}) &&
         ok;
    ok = WriteSheet(chars / "massagehelper", "massagehelper",
                    {0xFFC68E6Au, 0xFF3A2A1Au, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu}) &&
         ok;
    ok = WriteSheet(chars / "janitor", "janitor", {0xFFD9A884u, 0xFF888888u, 0xFF4A6FA5u, 0xFF4A6FA5u, 0xFF303030u}) &&
         ok;

    const fs::path clothes = chars / "veza" / "clothes";
    for (const garments::Art &g : garments::kGarments) {
        const fs::path folder = clothes / garments::SpaFolder(g.type);
        ok = WriteSheet(folder, g.name, [&g](Canvas &c, int f) { PaintGarment(c, f, g, false); }) && ok;
        if (g.type == garments::kGloves)
            ok = WriteSheet(folder, std::string(g.name) + "_b", [&g](Canvas &c, int f) { PaintGarment(c, f, g, true); }) &&
                 ok;
    }

    return ok ? 0 : 1;
}
