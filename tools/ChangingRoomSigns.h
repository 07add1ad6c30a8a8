#pragma once
// The signs of the two changing rooms as the picture tools draw them: the
// incoming room hands out robes (a white robe on a deep blue plaque), the
// outgoing room gives the customer her clothes back (a red shirt on a
// hanger, on a cream plaque). stationart paints them on the rooms and
// customerart on the customers' wishes for them, from this one description,
// so that a wish shows the sign of the room it asks for.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace roomsigns {

// One painted part: its distance from a point of the sign's unit square
// (negative inside, in units of the square's side) and its colour.
struct Part {
    std::function<float(float, float)> distance;
    uint32_t colour;  // 0xRRGGBB
};

inline float Disc(float x, float y, float cx, float cy, float r) { return std::hypot(x - cx, y - cy) - r; }

inline float Segment(float x, float y, float ax, float ay, float bx, float by, float r) {
    const float dx = bx - ax, dy = by - ay;
    const float t = std::clamp(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    return std::hypot(x - ax - t * dx, y - ay - t * dy) - r;
}

// The triangle (a, b, c) in either winding: the largest distance beyond
// one of its edges.
inline float Triangle(float x, float y, float ax, float ay, float bx, float by, float cx, float cy) {
    const float winding = (bx - ax) * (cy - ay) - (by - ay) * (cx - ax) > 0 ? 1.0f : -1.0f;
    auto beyond = [&](float px, float py, float qx, float qy) {
        const float ex = qx - px, ey = qy - py;
        return -winding * (ex * (y - py) - ey * (x - px)) / std::hypot(ex, ey);
    };
    return std::max({beyond(ax, ay, bx, by), beyond(bx, by, cx, cy), beyond(cx, cy, ax, ay)});
}

// The parts of a room's sign, back to front: the incoming room's robe
// (`dressing` false) or the outgoing room's shirt (`dressing` true).
inline std::vector<Part> Sign(bool dressing) {
    std::vector<Part> parts;
    const uint32_t plaque = dressing ? 0xf6efdf : 0x2c4f7c, rim = dressing ? 0x7a4f2c : 0xe8eef6;
    parts.push_back({[](float x, float y) { return Disc(x, y, 0.5f, 0.5f, 0.5f); }, rim});
    parts.push_back({[](float x, float y) { return Disc(x, y, 0.5f, 0.5f, 0.44f); }, plaque});
    if (!dressing) {
        // A bathrobe: wide sleeves, a long body, a V at the neck and a belt.
        const uint32_t robe = 0xfbfbf7, belt = 0x9fb7d6;
        parts.push_back({[](float x, float y) { return Segment(x, y, 0.36f, 0.3f, 0.2f, 0.58f, 0.075f); }, robe});
        parts.push_back({[](float x, float y) { return Segment(x, y, 0.64f, 0.3f, 0.8f, 0.58f, 0.075f); }, robe});
        parts.push_back({[](float x, float y) {
                             // Widening from the shoulders to the hem.
                             const float half = 0.15f + 0.07f * std::clamp((y - 0.24f) / 0.56f, 0.0f, 1.0f);
                             return std::max({std::fabs(x - 0.5f) - half, 0.24f - y, y - 0.8f});
                         },
                         robe});
        parts.push_back(
            {[](float x, float y) { return Triangle(x, y, 0.41f, 0.23f, 0.59f, 0.23f, 0.5f, 0.44f); }, plaque});
        parts.push_back(
            {[](float x, float y) { return std::max(std::fabs(y - 0.55f) - 0.03f, std::fabs(x - 0.5f) - 0.19f); },
             belt});
        parts.push_back({[](float x, float y) { return Segment(x, y, 0.56f, 0.56f, 0.6f, 0.68f, 0.022f); }, belt});
    } else {
        // A shirt on a hanger: the hook, the bar, short sleeves, a collar and
        // buttons.
        const uint32_t ink = 0x4a3424, shirt = 0xc8463c, collar = 0xf6efdf;
        parts.push_back({[](float x, float y) { return Segment(x, y, 0.5f, 0.2f, 0.5f, 0.26f, 0.025f); }, ink});
        // The hook, open at its lower left.
        parts.push_back({[](float x, float y) {
                             return std::max(std::fabs(Disc(x, y, 0.5f, 0.155f, 0.045f)) - 0.022f,
                                             std::min(0.5f - x, y - 0.155f));
                         },
                         ink});
        parts.push_back({[](float x, float y) { return Segment(x, y, 0.5f, 0.26f, 0.21f, 0.37f, 0.025f); }, ink});
        parts.push_back({[](float x, float y) { return Segment(x, y, 0.5f, 0.26f, 0.79f, 0.37f, 0.025f); }, ink});
        parts.push_back({[](float x, float y) { return Segment(x, y, 0.34f, 0.39f, 0.2f, 0.52f, 0.08f); }, shirt});
        parts.push_back({[](float x, float y) { return Segment(x, y, 0.66f, 0.39f, 0.8f, 0.52f, 0.08f); }, shirt});
        parts.push_back({[](float x, float y) {
                             return std::max({std::fabs(x - 0.5f) - 0.17f, 0.35f - y, y - 0.8f});
                         },
                         shirt});
        parts.push_back(
            {[](float x, float y) { return Triangle(x, y, 0.4f, 0.345f, 0.6f, 0.345f, 0.5f, 0.46f); }, collar});
        for (float by : {0.55f, 0.64f, 0.73f})
            parts.push_back({[by](float x, float y) { return Disc(x, y, 0.5f, by, 0.025f); }, collar});
    }
    return parts;
}

}  // namespace roomsigns
