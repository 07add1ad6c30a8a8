// Paints the treatment factory's pictures from code, so they can be rebuilt:
// an ingredient and a generator box per ingredient type (the box picture is
// also the type's icon), the hole's four-frame swirl with its animation
// description, the basket, a bottle per treatment, the score box, the ramp,
// the stock boxes (ramps, belts carrying right, belts carrying left), the
// belt's four-frame run with its descriptions both ways, the
// tutorial's belt shadow and the factory hall behind it all.
//
//   factoryart <assets folder>
//
// Ingredients are 12 x 12 (the default body is 11.2 pixels across), boxes
// 64 x 64, hole frames 200 x 80 with the registration point in the middle.
// Ramps and belts come out of their stocks at 0.8 of their picture, so their
// pictures are 1.25 times their bodies: the ramp 150 x 50 (body 120 x 40),
// belt frames 250 x 25 (body 200 x 20).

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

// Wicker brown, with the opening at the top; 120 x 90.
Canvas BasketPicture() {
    Canvas c(120, 90);
    const Rgba wicker = Hex(0xb07a3c);
    c.RoundRect(2, 8, 118, 88, 10, Shade(wicker, 0.6f));
    c.RoundRect(6, 12, 114, 84, 8, wicker);
    for (int k = 0; k < 5; ++k) {
        const float y = 22.0f + 13.0f * static_cast<float>(k);
        c.RoundRect(8, y, 112, y + 4, 2, Shade(wicker, 0.75f));
    }
    c.RoundRect(0, 4, 120, 14, 5, Shade(wicker, 0.5f));
    return c;
}

// A round bottle in the treatment's colour: chocolate, butter, aloe.
const uint32_t kTreatmentColours[] = {0x6b3b1f, 0xf0cf55, 0x62b553};

Canvas Bottle(int treatment) {
    Canvas c(120, 90);
    const Rgba glass = Hex(0xd7e8ef, 0.9f);
    c.RoundRect(50, 6, 70, 30, 4, Shade(glass, 0.8f));
    c.RoundRect(47, 2, 73, 10, 3, Hex(0x7a5a3c));
    c.RoundRect(30, 24, 90, 88, 16, glass);
    c.RoundRect(35, 40, 85, 84, 12, Hex(kTreatmentColours[treatment]));
    c.RoundRect(40, 30, 48, 70, 4, Hex(0xffffff, 0.5f));
    return c;
}

Canvas ScoreBox() {
    Canvas c(40, 40);
    c.RoundRect(1, 1, 39, 39, 7, Hex(0x4a3526));
    c.RoundRect(3, 3, 37, 37, 5, Hex(0xf6ecd8));
    return c;
}

// A plank sloping down to the right, 150 x 50 (the body's parallelogram
// (-60, -20), (60, 10), (60, 20), (-60, -10), at 1.25).
Canvas Ramp() {
    Canvas c(150, 50);
    const Rgba wood = Hex(0x9c6b3e);
    auto plank = [](float inset) {
        return [=](float x, float y) {
            // Distance to the band between the two sloping edges.
            const float slope = 37.5f / 150.0f;
            const float mid = 6.25f + slope * x;
            const float across = std::abs(y - mid) - (6.25f - inset * 0.5f);
            const float along = std::max(-x + inset, x - 150.0f + inset);
            return std::max(across, along);
        };
    };
    c.Shape(plank(0.5f), Shade(wood, 0.6f));
    c.Shape(plank(3.0f), wood);
    return c;
}

// A crate holding ramps or belts; a belt crate shows with an arrow which
// way its belts carry (way +1 right, -1 left).
Canvas Stock(bool belts, int way = 1) {
    Canvas c(64, 64);
    const Rgba crate = Hex(belts ? 0x5d7fa6 : 0x8a6a48);
    c.RoundRect(2, 2, 62, 62, 6, Shade(crate, 0.6f));
    c.RoundRect(5, 5, 59, 59, 4, crate);
    if (belts) {
        c.RoundRect(10, 30, 54, 42, 6, Hex(0x2d2d2d));
        for (int k = 0; k < 4; ++k) c.Circle(16.0f + 10.7f * static_cast<float>(k), 36, 3, Hex(0x9a9a9a));
        // A shaft and a head pointing along the belt, above it.
        const float w = static_cast<float>(way);
        c.Shape([w](float x, float y) {
            const float u = (x - 32) * w;  // along the arrow, 0 at the middle
            const float shaft = std::max(std::abs(y - 17) - 2.5f, std::max(-u - 14, u - 2));
            const float head = std::max(-u + 2, std::abs(y - 17) - (14 - u) * 0.75f);
            return std::min(shaft, head);
        }, Hex(0xf6eed8));
    } else {
        c.Shape([](float x, float y) { return std::abs(y - (22 + 0.4f * x)) - 5; }, Hex(0xd1a46c));
    }
    return c;
}

// One frame of the belt: a dark band whose ridges move one step a frame.
Canvas BeltFrame(int frame) {
    Canvas c(250, 25);
    c.RoundRect(0, 0, 250, 25, 12, Hex(0x2b2b2b));
    for (int k = -1; k < 13; ++k) {
        const float x = 6.0f + 20.0f * static_cast<float>(k) + 5.0f * static_cast<float>(frame);
        c.RoundRect(x, 3, x + 6, 8, 2, Hex(0x777777));
    }
    c.Circle(12, 12.5f, 8, Hex(0x9a9a9a));
    c.Circle(238, 12.5f, 8, Hex(0x9a9a9a));
    return c;
}

Canvas BeltShadow() {
    Canvas c(250, 25);
    c.RoundRect(0, 0, 250, 25, 12, Hex(0xffffff, 0.45f));
    return c;
}

// The belt's run: the ridges move right frame by frame, so a belt carrying
// left plays the frames backwards.
std::string BeltXml(const char* name, const char* order) {
    return std::string(R"(<?xml version="1.0"?>
<sequence name=")") + name + R"(" source="factoryart">
  <img name="conveyor.png" w="1000" h="25"/>
  <framelist>
    <frame name="run1" x="0" y="0" w="250" h="25" regx="125" regy="12"/>
    <frame name="run2" x="250" y="0" w="250" h="25" regx="125" regy="12"/>
    <frame name="run3" x="500" y="0" w="250" h="25" regx="125" regy="12"/>
    <frame name="run4" x="750" y="0" w="250" h="25" regx="125" regy="12"/>
  </framelist>
  <script>
function DoAnim()
    delay(80);
    while true do
        frames{)" + order + R"(};
    end
end
  </script>
</sequence>
)";
}


// The factory hall behind the machines, 1024 x 768: a pale wall of panels
// with rivets, two pipes at the sides and the dark stock tray along the
// bottom (from y 680), where the ramps and belts wait.
paint::Canvas Background() {
    using paint::Hex;
    paint::Canvas c(1024, 768);
    c.Shape([](float, float) { return -1.0f; },
            [](float x, float y) {
                if (y >= 680) return paint::Shade(Hex(0x5d6670), 0.92f + 0.08f * paint::Noise(x / 40.0f, y / 8.0f));
                const paint::Rgba wall = paint::Mix(Hex(0xd5dde4), Hex(0xb7c2cc), y / 680.0f);
                const bool seam = static_cast<int>(y) % 120 < 2 || static_cast<int>(x) % 256 < 2;
                return paint::Shade(wall, seam ? 0.86f : 0.97f + 0.04f * paint::Noise(x / 90.0f, y / 90.0f));
            });
    for (int row = 0; row < 6; ++row)
        for (int col = 0; col < 4; ++col) {
            const float cy = 10.0f + row * 120, cx0 = 10.0f + col * 256;
            for (float cx : {cx0, cx0 + 236.0f})
                c.Shape([cx, cy](float x, float y) { return paint::Circle(x, y, cx, cy, 3); }, Hex(0x8f9aa5));
        }
    for (float px : {34.0f, 990.0f})
        c.Shape([px](float x, float y) { return std::max(std::fabs(x - px) - 12, y - 680); },
                [px](float x, float) { return paint::Shade(Hex(0x9aa7b4), 1.1f - std::fabs(x - px) / 40.0f); });
    c.Shape([](float, float y) { return std::fabs(y - 680) - 3; }, Hex(0x3e454c));
    return c;
}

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

    const fs::path textures = root / "textures";
    ok = ok && Save(textures / "basket.png", BasketPicture().Png());
    for (int t = 0; t < 3; ++t) ok = ok && Save(textures / ("bottle" + std::to_string(t) + ".png"), Bottle(t).Png());
    ok = ok && Save(textures / "box_treatment.png", ScoreBox().Png());
    ok = ok && Save(textures / "ramp.png", Ramp().Png());
    ok = ok && Save(textures / "stock_ramps.png", Stock(false).Png());
    ok = ok && Save(textures / "stock_belts.png", Stock(true, 1).Png());
    ok = ok && Save(textures / "stock_belts_left.png", Stock(true, -1).Png());
    ok = ok && Save(textures / "belt_shadow.png", BeltShadow().Png());
    Canvas belt(1000, 25);
    for (int f = 0; f < 4; ++f) belt.Put(BeltFrame(f), f * 250, 0);
    ok = ok && Save(root / "conveyor.png", belt.Png());
    ok = ok && SaveText(root / "conveyor.xml", BeltXml("conveyor", "1, 2, 3, 4"));
    ok = ok && SaveText(root / "conveyor_left.xml", BeltXml("conveyor_left", "4, 3, 2, 1"));
    ok = ok && Save(textures / "background.jpg", paint::Jpeg(Background()));
    return ok ? 0 : 1;
}
