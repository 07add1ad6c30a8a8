// Paints the treatment factory's pictures from code, so they can be rebuilt:
// an ingredient and a generator box per ingredient type (the box picture is
// also the type's icon), and the hole's four-frame swirl with its animation
// description.
//
//   factoryart <assets folder>
//
// Ingredients are 12 x 12 (the default body is 11.2 pixels across), boxes
// 64 x 64, hole frames 200 x 80 with the registration point in the middle.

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

Rgba Hex(uint32_t rgb, float a = 1.0f) {
    return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, a};
}
Rgba Shade(const Rgba& c, float k) {
    return {std::min(1.0f, c.r * k), std::min(1.0f, c.g * k), std::min(1.0f, c.b * k), c.a};
}

// A straight-alpha picture painted with signed-distance shapes (negative
// inside), edges softened over a pixel.
struct Canvas {
    int width, height;
    std::vector<Rgba> px;
    Canvas(int w, int h) : width(w), height(h), px(static_cast<size_t>(w) * h) {}

    void Blend(int x, int y, const Rgba& c, float coverage) {
        const float a = c.a * coverage;
        if (a <= 0) return;
        Rgba& d = px[static_cast<size_t>(y) * width + x];
        const float out = a + d.a * (1 - a);
        d.r = (c.r * a + d.r * d.a * (1 - a)) / out;
        d.g = (c.g * a + d.g * d.a * (1 - a)) / out;
        d.b = (c.b * a + d.b * d.a * (1 - a)) / out;
        d.a = out;
    }
    void Shape(const std::function<float(float, float)>& dist, const Rgba& colour) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const float d = dist(x + 0.5f, y + 0.5f);
                Blend(x, y, colour, std::min(1.0f, std::max(0.0f, 0.5f - d)));
            }
    }
    void Circle(float cx, float cy, float r, const Rgba& colour) {
        Shape([=](float x, float y) { return std::hypot(x - cx, y - cy) - r; }, colour);
    }
    void Ellipse(float cx, float cy, float rx, float ry, const Rgba& colour) {
        Shape([=](float x, float y) { return (std::hypot((x - cx) / rx, (y - cy) / ry) - 1.0f) * std::min(rx, ry); },
              colour);
    }
    void RoundRect(float l, float t, float r, float b, float radius, const Rgba& colour) {
        Shape(
            [=](float x, float y) {
                const float qx = std::max(std::abs(x - (l + r) / 2) - ((r - l) / 2 - radius), 0.0f);
                const float qy = std::max(std::abs(y - (t + b) / 2) - ((b - t) / 2 - radius), 0.0f);
                return std::hypot(qx, qy) - radius;
            },
            colour);
    }
    // Copies another canvas in at (x, y).
    void Put(const Canvas& c, int x0, int y0) {
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) px[static_cast<size_t>(y + y0) * width + x + x0] = c.px[static_cast<size_t>(y) * c.width + x];
    }
    // Packed ARGB words, as the decoders give them.
    Bytes Png() const {
        std::vector<uint32_t> pixels(px.size());
        auto q = [](float v) { return static_cast<uint32_t>(std::lround(std::min(1.0f, std::max(0.0f, v)) * 255.0f)); };
        for (size_t i = 0; i < px.size(); ++i) {
            const Rgba& p = px[i];
            pixels[i] = q(p.a) == 0 ? 0 : (q(p.a) << 24) | (q(p.r) << 16) | (q(p.g) << 8) | q(p.b);
        }
        MemoryWriteStream out;
        return EncodePng(out, width, height, width * 4, pixels.data()) ? out.Bytes() : Bytes();
    }
};

bool Save(const fs::path& path, const Bytes& bytes) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || bytes.empty()) {
        if (f) std::fclose(f);
        std::fprintf(stderr, "factoryart: cannot write %s\n", path.c_str());
        return false;
    }
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

bool SaveText(const fs::path& path, const std::string& text) { return Save(path, Bytes(text.begin(), text.end())); }

// Cocoa, butter, aloe, milk.
const uint32_t kTypeColours[] = {0x7a4a2a, 0xf2d25c, 0x5fae4e, 0xf4f1ea};
constexpr int kTypes = 4;

Canvas Ingredient(int type) {
    Canvas c(12, 12);
    const Rgba base = Hex(kTypeColours[type]);
    c.Circle(6, 6, 5.6f, Shade(base, 0.6f));
    c.Circle(6, 6, 4.6f, base);
    c.Circle(4.5f, 4.5f, 1.6f, Shade(base, 1.5f));
    return c;
}

Canvas Generator(int type) {
    Canvas c(64, 64);
    const Rgba metal = Hex(0x8d98a6);
    c.RoundRect(4, 2, 60, 50, 8, Shade(metal, 0.7f));
    c.RoundRect(7, 5, 57, 47, 6, metal);
    // The funnel the ingredients leave by.
    c.Shape([](float x, float y) { return std::max(std::abs(x - 32) - (18 - (y - 46) * 0.9f), std::abs(y - 54) - 8); },
            Shade(metal, 0.55f));
    c.Circle(32, 26, 14, Shade(Hex(kTypeColours[type]), 0.6f));
    c.Circle(32, 26, 11, Hex(kTypeColours[type]));
    c.Circle(28, 22, 3.5f, Shade(Hex(kTypeColours[type]), 1.5f));
    return c;
}

Canvas HoleFrame(int frame) {
    Canvas c(200, 80);
    c.Ellipse(100, 40, 98, 38, Hex(0x3b2f2a));
    c.Ellipse(100, 42, 88, 32, Hex(0x1a1412));
    // Light streaks turning round the middle.
    for (int k = 0; k < 3; ++k) {
        const float a = (static_cast<float>(frame) * 0.5f + static_cast<float>(k) * 2.0944f);
        const float cx = 100 + std::cos(a) * 55, cy = 42 + std::sin(a) * 18;
        c.Ellipse(cx, cy, 14, 4, Hex(0x6b5a4e, 0.8f));
    }
    c.Ellipse(100, 42, 20, 8, Hex(0x000000));
    return c;
}

const char kHoleXml[] = R"(<?xml version="1.0"?>
<sequence name="hole" source="factoryart">
  <img name="hole.png" w="800" h="80"/>
  <framelist>
    <frame name="swirl1" x="0" y="0" w="200" h="80" regx="100" regy="40"/>
    <frame name="swirl2" x="200" y="0" w="200" h="80" regx="100" regy="40"/>
    <frame name="swirl3" x="400" y="0" w="200" h="80" regx="100" regy="40"/>
    <frame name="swirl4" x="600" y="0" w="200" h="80" regx="100" regy="40"/>
  </framelist>
  <script>
function DoAnim()
    delay(120);
    while true do
        frames{1, 2, 3, 4};
    end
end
  </script>
</sequence>
)";

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <assets folder>\n", argv[0]);
        return 2;
    }
    const fs::path root = fs::path(argv[1]) / "level" / "treatmentfactory";
    bool ok = true;
    for (int t = 0; t < kTypes; ++t) {
        ok = ok && Save(root / "textures" / ("ingredient" + std::to_string(t) + ".png"), Ingredient(t).Png());
        ok = ok && Save(root / "textures" / ("generator" + std::to_string(t) + ".png"), Generator(t).Png());
    }
    Canvas sheet(800, 80);
    for (int f = 0; f < 4; ++f) sheet.Put(HoleFrame(f), f * 200, 0);
    ok = ok && Save(root / "hole.png", sheet.Png());
    ok = ok && SaveText(root / "hole.xml", kHoleXml);
    return ok ? 0 : 1;
}
