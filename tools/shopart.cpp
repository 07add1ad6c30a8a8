// Paints the upgrade shop's floor markers from code, the same bytes each
// time, under common/stations/: the overlays "overlays/sale" (a station for
// sale), "overlays/upgrade" (an upgrade on offer), "overlays/swap" (a free
// switch between tech and eco) and the "overlays/recomm" banner, and the
// variation icons "gear" (tech) and "leaf" (eco). The small sale overlay
// "overlays/sale_small" comes from dressart.
//
//   shopart <assets folder>

#include <cmath>
#include <cstdio>

#include "PaintCanvas.h"

namespace {

using namespace paint;

constexpr float kPi = 3.14159265f;

// A rounded tag with a darker rim and a lighter top half. The shop writes
// its label and price in white, centred a little left of the middle, so the
// tag's sign stands at its right end, clear of the text, and every face is
// dark enough for white text (a contrast of 4.5 or more, the lighter top
// half too).
Canvas Tag(int w, int h, const Rgba& colour) {
    Canvas c(w, h);
    c.Shape([&](float x, float y) { return Box(x, y, 1, 1, w - 1.0f, h - 1.0f, 9); }, Shade(colour, 0.55f));
    c.Shape([&](float x, float y) { return Box(x, y, 3, 3, w - 3.0f, h - 3.0f, 7); },
            [&](float, float y) { return y < h * 0.45f ? Shade(colour, 1.12f) : colour; });
    return c;
}

// An upward arrow.
void UpArrow(Canvas& c, float cx, float cy, const Rgba& colour) {
    c.Shape(
        [&](float x, float y) {
            const float head = std::max(std::fabs(x - cx) - (cy + 1 - y) * 0.9f, y - (cy + 1));
            const float stem = Box(x, y, cx - 2, cy, cx + 2, cy + 8);
            return std::min(std::max(head, cy - 7 - y), stem);
        },
        colour);
}

// Two bent arrows chasing each other round a circle.
void SwapArrows(Canvas& c, float cx, float cy, float r, const Rgba& colour) {
    c.Shape(
        [&](float x, float y) {
            const float ring = std::fabs(Circle(x, y, cx, cy, r)) - 1.6f;
            const float a = std::atan2(y - cy, x - cx);
            // Gaps at the top and the bottom.
            const float gap = std::min(std::fabs(a + kPi / 2), std::fabs(a - kPi / 2)) < 0.45f ? 10.0f : -10.0f;
            return std::max(ring, gap);
        },
        colour);
    for (float side : {-1.0f, 1.0f}) {
        const float tx = cx + side * 3, ty = cy + side * r;
        c.Shape(
            [&](float x, float y) {
                return std::max(std::fabs(y - ty) + side * (x - tx) * 0.9f - 3.5f, -side * (x - tx) - 4);
            },
            colour);
    }
}

Canvas Sale() {
    Canvas c = Tag(96, 56, Hex(0xB7410E));
    c.Shape([](float x, float y) { return Circle(x, y, 82, 28, 6); }, Hex(0xFFFFFF));
    c.Shape([](float x, float y) { return Circle(x, y, 82, 28, 2.6f); }, Hex(0x6E2708));
    return c;
}

Canvas Upgrade() {
    Canvas c = Tag(96, 56, Hex(0x1B65A6));
    UpArrow(c, 82, 26, Hex(0xFFFFFF));
    return c;
}

Canvas Swap() {
    Canvas c = Tag(96, 56, Hex(0x0B6E77));
    SwapArrows(c, 81, 28, 7, Hex(0xFFFFFF));
    return c;
}

Canvas Recommendation() {
    // Thin, so that it stays above the price tag of the entity it marks.
    constexpr int kW = 120, kH = 18;
    Canvas c(kW, kH);
    // A banner with notched ends.
    auto banner = [](float x, float y, float inset) {
        const float body = Box(x, y, inset, inset, kW - inset, kH - inset, 4);
        const float notch = std::min(std::fabs(y - kH / 2.0f) + x - 6, std::fabs(y - kH / 2.0f) + (kW - x) - 6);
        return std::max(body, -notch);
    };
    c.Shape([&](float x, float y) { return banner(x, y, 0.5f); }, Hex(0x1F7A3A));
    c.Shape([&](float x, float y) { return banner(x, y, 2.0f); }, Hex(0x3DB35F));
    return c;
}

Canvas Gear() {
    constexpr int kS = 32;
    Canvas c(kS, kS);
    const float cx = kS / 2.0f, cy = kS / 2.0f;
    auto gear = [&](float x, float y, float grow) {
        const float a = std::atan2(y - cy, x - cx);
        const float teeth = std::cos(a * 8) > 0.2f ? 13.0f : 10.5f;
        return std::max(Circle(x, y, cx, cy, teeth + grow), -Circle(x, y, cx, cy, 4.5f - grow));
    };
    c.Shape([&](float x, float y) { return gear(x, y, 1); }, Hex(0x2E3A46));
    c.Shape([&](float x, float y) { return gear(x, y, 0); },
            [&](float, float y) { return y < cy ? Hex(0xB9C6D2) : Hex(0x8C9BA8); });
    return c;
}

Canvas Leaf() {
    constexpr int kS = 32;
    Canvas c(kS, kS);
    const float cx = kS / 2.0f, cy = kS / 2.0f, angle = -0.7f;
    const float ca = std::cos(angle), sa = std::sin(angle);
    auto leaf = [&](float x, float y, float grow) {
        const float u = (x - cx) * ca - (y - cy) * sa, v = (x - cx) * sa + (y - cy) * ca;
        // Two circle arcs meeting at the tips make the leaf.
        return std::max(Circle(u, v, 0, 9, 16 + grow), Circle(u, v, 0, -9, 16 + grow));
    };
    c.Shape([&](float x, float y) { return leaf(x, y, 1); }, Hex(0x1E5E23));
    c.Shape([&](float x, float y) { return leaf(x, y, 0); }, Hex(0x4CB050));
    c.Shape(
        [&](float x, float y) {
            const float u = (x - cx) * ca - (y - cy) * sa, v = (x - cx) * sa + (y - cy) * ca;
            return std::max(std::fabs(v) - 0.7f, std::fabs(u) - 11);
        },
        Hex(0xC8EBC0));
    return c;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: shopart <assets folder>\n");
        return 2;
    }
    const fs::path stations = fs::path(argv[1]) / "common/stations";
    struct Picture {
        const char* name;
        Canvas canvas;
    } pictures[] = {
        {"overlays/sale.png", Sale()}, {"overlays/upgrade.png", Upgrade()}, {"overlays/swap.png", Swap()},
        {"overlays/recomm.png", Recommendation()}, {"gear.png", Gear()}, {"leaf.png", Leaf()},
    };
    bool ok = true;
    for (const Picture& picture : pictures) ok = Save(stations / picture.name, Png(picture.canvas)) && ok;
    return ok ? 0 : 1;
}
