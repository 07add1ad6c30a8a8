// Paints the heroine, her staff and her garments from code, so they can be
// rebuilt: for each character one sheet with a frame per animation and its
// description; for each demo garment a sheet of the same frames with only
// the garment drawn (gloves also their back part "_b").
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

struct Look {
    uint32_t skin, hair, top, bottom, feet;
};

// The parts of a figure; a garment paints only its own.
enum Part { kBody = 1, kRobe = 2, kShoes = 4, kShirt = 8, kPants = 16, kGloves = 32, kGlovesBack = 64 };

void Paint(Canvas &c, int f, const Look &k, int parts) {
    const Pose p = PoseOf(f);
    const float s = p.shift;
    if (parts & kBody) {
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
    if (parts & kRobe) c.Fill(f, 10 + s, 24, 30 + s, 78, 0xFFF4F4F0u);
    if (parts & kShirt) c.Fill(f, 11 + s, 24, 29 + s, 50, 0xFF6FA8DCu);
    if (parts & kPants) {
        c.Fill(f, 12, 56, 20, 88, 0xFF3D4F7Au);
        c.Fill(f, 20, 56, 28, 88, 0xFF3D4F7Au);
    }
    if (parts & kShoes) {
        c.Fill(f, 11, 88, 20, 95, 0xFF8A4B2Au);
        c.Fill(f, 20, 88, 29, 95, 0xFF8A4B2Au);
    }
    if (parts & kGloves) c.Fill(f, 28 + s, 46 - p.arms, 34 + s, 55 - p.arms, 0xFFE07A9Au);
    if (parts & kGlovesBack) c.Fill(f, 6 + s, 46 - p.arms, 12 + s, 55 - p.arms, 0xFFB85C78u);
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

bool WriteSheet(const fs::path &folder, const std::string &name, const Look &k, int parts) {
    Canvas c(kW * kFrames, kH);
    for (int f = 0; f < kFrames; ++f) Paint(c, f, k, parts);
    return Save(folder / (name + ".png"), Png(c)) && Save(folder / (name + ".xml"), Xml(name));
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
    ok = WriteSheet(chars / "veza", "veza", veza, kBody) && ok;
    ok = WriteSheet(chars / "teahelper", "teahelper", {0xFFE0B090u, 0xFF202020u, 0xFF5FA86Bu, 0xFF2E3B2Eu, 0xFF202020u},
                    kBody) &&
         ok;
    ok = WriteSheet(chars / "massagehelper", "massagehelper",
                    {0xFFC68E6Au, 0xFF3A2A1Au, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu}, kBody) &&
         ok;
    ok = WriteSheet(chars / "janitor", "janitor", {0xFFD9A884u, 0xFF888888u, 0xFF4A6FA5u, 0xFF4A6FA5u, 0xFF303030u},
                    kBody) &&
         ok;

    const fs::path clothes = chars / "veza" / "clothes";
    struct Garment {
        const char *folder;
        const char *name;
        int parts;
    } garments[] = {
        {"shoes", "sandals", kShoes},        {"pants", "linen_pants", kPants},   {"shirts", "linen_shirt", kShirt},
        {"robes", "robe_white", kRobe}, {"robes", "robe_blue", kRobe},      {"gloves", "gloves_wrap", kGloves}, {"gloves", "gloves_stone", kGloves},
        {"gloves", "gloves_chair", kGloves},
        {"robes", "robe_silk", kRobe},     {"shoes", "slippers", kShoes},       {"shoes", "sneakers", kShoes},
        {"shirts", "silk_shirt", kShirt},  {"shirts", "tunic", kShirt},         {"pants", "silk_pants", kPants},
        {"pants", "capri_pants", kPants},  {"robes", "robe_flower", kRobe},     {"gloves", "gloves_silk", kGloves},
    };
    for (const Garment &g : garments) {
        ok = WriteSheet(clothes / g.folder, g.name, veza, g.parts) && ok;
        if (g.parts == kGloves)
            ok = WriteSheet(clothes / g.folder, std::string(g.name) + "_b", veza, kGlovesBack) && ok;
    }

    return ok ? 0 : 1;
}
