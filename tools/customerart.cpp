// Paints the spa customers from code, so they can be rebuilt: for each
// demo sprite set one sheet with every body pose (and the walking poses
// again with the mood marks), the animation descriptions of the set and of
// its moods, a sheet of faces for the head; the hearts of the hearts bar and
// the heart effect; the thought bubble and its icons.
//
//   customerart <assets folder>
//
// Figures are flat and of the size they are shown at: a body frame is
// 56 x 120 with its registration point in the middle, the head 40 x 40
// drawn 36 pixels above the body's middle.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ChangingRoomSigns.h"
#include "graphics/CodecStream.h"
#include "graphics/ImageCodecs.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

// Colour channels and alpha run from 0 to 1 and are kept apart (straight, not premultiplied), so a
// colour can be faded by changing its alpha alone. The defaults make a new canvas fully
// transparent.
struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;
};

// Takes the colour as 0xRRGGBB, with no alpha in the number: 0xf3efe6 gives r = 243/255, about
// 0.953. Opacity comes only from the second argument.
Rgba Hex(uint32_t rgb, float a = 1.0f) {
    return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, a};
}
// A factor below 1 darkens and leaves alpha as it is. Nothing is clamped here; values above 1 are
// only cut when Pixels() rounds to bytes.
Rgba Shade(const Rgba& c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

// The inner max runs first, so negatives become 0 before the upper limit is applied.
float Clamp01(float v) { return std::min(1.0f, std::max(0.0f, v)); }

// A straight-alpha picture painted with signed-distance shapes (negative
// inside), edges softened over a pixel.
struct Canvas {
    int width, height;
    // Row by row from the top, width x height entries, all transparent at the start.
    std::vector<Rgba> px;
    // Shapes are placed relative to this origin.
    float ox = 0, oy = 0;
    // While set, shapes are still described as if facing right; Shape() does the reflecting, so
    // the painting code needs no left-hand variant.
    bool mirror = false;  // x runs right to left inside the frame
    // The width the reflection works in. It has to be set before mirror is used: the reflected x
    // is frameWidth - x, and with 0 a shape would land left of its frame.
    float frameWidth = 0;
    Canvas(int w, int h) : width(w), height(h), px(static_cast<size_t>(w) * h) {}
    // No bounds check: callers must stay inside the picture, which Shape() ensures by clamping its
    // box to the canvas.
    Rgba& At(int x, int y) { return px[static_cast<size_t>(y) * width + x]; }

    // Puts c over what is already there. Over an empty pixel the result is c with its own alpha;
    // with half coverage over an opaque pixel it is the mean of both colours and alpha stays 1.
    // Later shapes therefore cover earlier ones, and the order of painting calls is the stacking
    // order.
    void Blend(int x, int y, const Rgba& c, float coverage) {
        const float a = c.a * coverage;
        if (a <= 0) return;
        Rgba& d = At(x, y);
        const float out = a + d.a * (1 - a);
        // The colours are divided by the combined alpha to get back to straight alpha, so it must
        // not be zero.
        if (out <= 0) return;
        d.r = (c.r * a + d.r * d.a * (1 - a)) / out;
        d.g = (c.g * a + d.g * d.a * (1 - a)) / out;
        d.b = (c.b * a + d.b * d.a * (1 - a)) / out;
        d.a = out;
    }
    // Paints inside the box (left, top, right, bottom) of local space only.
    void Shape(float left, float top, float right, float bottom, const std::function<float(float, float)>& dist,
               const Rgba& colour) {
        // The box only limits which pixels are tested; the distance function decides the outline.
        // Clipping is against the whole canvas, not one frame of a sheet, so a shape that reaches
        // past its frame paints into the neighbouring one.
        float l = left, r = right;
        if (mirror) {
            // Reflecting swaps the sides, so the new left comes from the old right: in a 56 wide
            // frame the box 30..40 becomes 16..26.
            l = frameWidth - right;
            r = frameWidth - left;
        }
        // The two extra pixels on each side leave room for the softened edge, which lies partly
        // outside the shape. The limits are cut to the canvas so that At() is never given a pixel
        // outside it.
        const int x0 = std::max(0, static_cast<int>(std::floor(ox + l - 2)));
        const int x1 = std::min(width, static_cast<int>(std::ceil(ox + r + 2)));
        const int y0 = std::max(0, static_cast<int>(std::floor(oy + top - 2)));
        const int y1 = std::min(height, static_cast<int>(std::ceil(oy + bottom + 2)));
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                // Distances are measured at the middle of the pixel, hence the half, and relative
                // to the origin, so the same shape lands in whichever frame ox and oy point at.
                float fx = x + 0.5f - ox;
                const float fy = y + 0.5f - oy;
                // Only the box was reflected above; the sample point is reflected back here so
                // that dist still sees right-facing coordinates.
                if (mirror) fx = frameWidth - fx;
                // Turns distance into coverage: on the edge (0) it is 0.5, half a pixel or more
                // inside it is 1, half a pixel or more outside it is 0. This needs distances in
                // pixels; a function in other units has to scale its result.
                const float cover = Clamp01(0.5f - dist(fx, fy));
                if (cover > 0) Blend(x, y, colour, cover);
            }
    }

    // Packs each pixel into 32 bits with alpha in the top byte, then red, green and blue in the
    // lowest.
    std::vector<uint32_t> Pixels() const {
        std::vector<uint32_t> out(px.size());
        for (size_t i = 0; i < px.size(); ++i) {
            const Rgba& c = px[i];
            // Clamps before rounding, so a channel cannot spill into its neighbour when the bytes
            // are joined. A value of 0.5 becomes 128.
            auto q = [](float v) { return static_cast<uint32_t>(std::lround(Clamp01(v) * 255.0f)); };
            // Fully transparent pixels carry no colour, so they pack well.
            out[i] = q(c.a) == 0 ? 0 : (q(c.a) << 24) | (q(c.r) << 16) | (q(c.g) << 8) | q(c.b);
        }
        return out;
    }
};

// The exact distance to the rim, negative inside.
float Circle(float x, float y, float cx, float cy, float r) { return std::hypot(x - cx, y - cy) - r; }
// An approximation that is exactly zero on the rim but not a true distance elsewhere. With radii
// 10 and 4, a point one pixel beyond the long end gives (1.1 - 1) x 4 = 0.4 instead of 1, so the
// pointed ends look a little softer than the flat sides. Neither radius may be zero.
float Ellipse(float x, float y, float cx, float cy, float rx, float ry) {
    const float k = std::hypot((x - cx) / rx, (y - cy) / ry);
    return (k - 1.0f) * std::min(rx, ry);
}
// Measures to a box shrunk by the radius and then takes the radius off, which rounds the corners.
// The first term counts outside the shrunken box, the second, negative, inside it.
float RoundBox(float x, float y, float left, float top, float right, float bottom, float radius) {
    const float cx = (left + right) / 2, cy = (top + bottom) / 2;
    const float hx = (right - left) / 2 - radius, hy = (bottom - top) / 2 - radius;
    const float qx = std::fabs(x - cx) - hx, qy = std::fabs(y - cy) - hy;
    return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - radius;
}
// A thick segment from (ax, ay) to (bx, by).
float Segment(float x, float y, float ax, float ay, float bx, float by, float r) {
    // Projects the point onto the line and clamps to its two ends, which gives the segment round
    // caps. The small lower limit keeps a segment of no length from dividing by zero; it then acts
    // as a circle around (ax, ay).
    const float dx = bx - ax, dy = by - ay;
    const float t = Clamp01(((x - ax) * dx + (y - ay) * dy) / std::max(1e-6f, dx * dx + dy * dy));
    return std::hypot(x - ax - t * dx, y - ay - t * dy) - r;
}

// Shape helpers in frame space.
void Disc(Canvas& c, float cx, float cy, float r, const Rgba& colour) {
    // The distance function captures its numbers by value and gets the same frame coordinates as
    // the box. The helpers below follow the same pattern.
    c.Shape(cx - r, cy - r, cx + r, cy + r, [=](float x, float y) { return Circle(x, y, cx, cy, r); }, colour);
}
void Oval(Canvas& c, float cx, float cy, float rx, float ry, const Rgba& colour) {
    c.Shape(cx - rx, cy - ry, cx + rx, cy + ry, [=](float x, float y) { return Ellipse(x, y, cx, cy, rx, ry); },
            colour);
}
void Box(Canvas& c, float l, float t, float r, float b, float radius, const Rgba& colour) {
    c.Shape(l, t, r, b, [=](float x, float y) { return RoundBox(x, y, l, t, r, b, radius); }, colour);
}
// The ends may come in either order, so the box takes the smaller and larger of each and widens
// them by the radius.
void Limb(Canvas& c, float ax, float ay, float bx, float by, float r, const Rgba& colour) {
    c.Shape(std::min(ax, bx) - r, std::min(ay, by) - r, std::max(ax, bx) + r, std::max(ay, by) + r,
            [=](float x, float y) { return Segment(x, y, ax, ay, bx, by, r); }, colour);
}
// Two discs for the lobes and a triangle for the tip; s is roughly half the width. The three parts
// are blended one after another and overlap, so a translucent colour comes out denser where they
// cross.
void Heart(Canvas& c, float cx, float cy, float s, const Rgba& colour) {
    Disc(c, cx - s * 0.5f, cy - s * 0.2f, s * 0.55f, colour);
    Disc(c, cx + s * 0.5f, cy - s * 0.2f, s * 0.55f, colour);
    c.Shape(cx - s, cy - s * 0.3f, cx + s, cy + s,
            [=](float x, float y) {
                // A downward triangle under the two lobes.
                const float yy = y - (cy - s * 0.15f);
                // Half the width of the triangle at this height. It shrinks evenly to zero at 1.15
                // s below its top, which is cy + s, just where the box ends: for s = 10 it is 10.2
                // at the top and 0 at cy + 10.
                const float half = s * 1.02f * (1 - yy / (s * 1.15f));
                // Any distance of 0.5 or more means no coverage, so nothing of the triangle shows
                // above its top edge.
                if (yy < 0) return 1.0f;
                return std::fabs(x - cx) - half;
            },
            colour);
}

// ---------------------------------------------------------------------------
// Customers

constexpr int kFrameW = 56, kFrameH = 120;
// Heads are a separate sprite in square frames; PaintFace() works out its coordinates from this
// size.
constexpr int kHeadSize = 40;
constexpr int kColumns = 18;  // 1008 pixels: textures stay within 1024 a side
// Where the head's middle lies in a body frame: 36 above the middle.
constexpr float kHeadX = kFrameW / 2.0f, kHeadY = kFrameH / 2.0f - 36.0f;

// Everything that tells one customer set from another. The colours are given in this order in
// Set(), so a new colour must not be put between them without changing the list there. The name
// also becomes the folder and file name, and as a bare pointer it must outlive the Look.
struct Look {
    const char* name;
    Rgba skin, hair, top, bottom, shoes, accent;
    bool longHair = false, bun = false, hat = false, cap = false, tie = false, cane = false, dress = false;
    float scale = 1.0f;  // of everything below the head
};

// The order is a contract. A pose's value plus one is its frame number in the animation script, so
// Sitting, with value 9, is frame 10. Inserting a pose in the middle shifts all later numbers in
// kBodyScript and ExtraBodyScript().
enum class Pose {
    Front, FrontWalkA, FrontWalkB, BackWalkA, BackWalkB, SideA, SideB, SideLA, SideLB,
    Sitting, SittingRobed, RobedStatic, LayingRobed, LayingBackRobed, Jacuzzi, Idle, RobedIdle, SittingIdle,
    SittingRobedIdle, ThrowA, ThrowB, RobCashA, RobCashB, RobLeft, RobRight, RobJacuzzi,
};
// Relies on RobJacuzzi being last; a pose added after it would be left out of the sheet and of the
// descriptions.
constexpr int kPoseCount = static_cast<int>(Pose::RobJacuzzi) + 1;
constexpr int kWalkPoses = 9;  // Front .. SideLB carry the mood marks

enum class Mark { None, Mad, Impatient, Happy };

const Rgba kRobe = Hex(0xf3efe6), kRobeShade = Hex(0xd9d2c3), kWater = Hex(0x6cc3d5, 0.0f);

// The plain head as the body shows it (hair, skin and dot eyes); the head
// sprite with its faces goes over it.
void PaintBodyHead(Canvas& c, const Look& k, bool back, int facing) {
    const float cx = kHeadX, cy = kHeadY;
    // Painted before the skin, so it only shows beside and below the face.
    if (k.longHair) Box(c, cx - 13, cy - 8, cx + 13, cy + 18, 7, k.hair);
    if (k.bun) Disc(c, cx, cy - 15, 6, k.hair);
    Disc(c, cx, cy, 13, back ? k.hair : k.skin);
    if (!back) {
        // Hair over the forehead.
        c.Shape(cx - 14, cy - 14, cx + 14, cy - 2,
                [=](float x, float y) { return std::max(Circle(x, y, cx, cy, 13.5f), y - (cy - 4)); }, k.hair);
        if (facing == 0) {
            Disc(c, cx - 4.5f, cy + 2, 1.6f, Hex(0x2b2320));
            Disc(c, cx + 4.5f, cy + 2, 1.6f, Hex(0x2b2320));
        } else {
            Disc(c, cx + 7.0f, cy + 2, 1.6f, Hex(0x2b2320));
        }
    }
    if (k.hat) {
        Oval(c, cx, cy - 9, 19, 4, Shade(k.accent, 0.8f));
        Box(c, cx - 10, cy - 22, cx + 10, cy - 8, 5, k.accent);
    }
    if (k.cap) {
        Box(c, cx - 13, cy - 15, cx + 13, cy - 5, 6, k.accent);
        // From the front the peak is centred, 9 pixels to each side; from the side it runs from 2
        // to 18 pixels ahead of the middle. From behind it is hidden.
        if (!back) Box(c, facing == 0 ? cx - 9 : cx + 2, cy - 7, facing == 0 ? cx + 9 : cx + 18, cy - 3, 2,
                       Shade(k.accent, 0.8f));
    }
}

// A standing, walking or sitting figure in clothes or robe. swing -1..1
// moves arms and legs; facing 0 front, 1 side (to the right), 2 back.
void PaintFigure(Canvas& c, const Look& k, int facing, float swing, bool robed, bool sitting) {
    // The steps below run from back to front: legs, body, arms, cane, neck, head. Moving one
    // changes what covers what; the body hides the tops of the legs and the head covers the upper
    // end of the neck.
    const float s = k.scale;
    const float top = kHeadY + 12;            // shoulders
    // The scale shortens only the stretch from shoulders to waist. With the shoulders at 36, scale
    // 1 puts the waist at 74 and 0.85 puts it at 68.3, while the feet stay at 116, so customers of
    // any scale stand on the same ground line.
    const float waist = top + 38 * s;
    const float foot = kFrameH - 4.0f;
    const float cx = kHeadX;
    const float half = facing == 1 ? 8.0f : 12.0f;
    const Rgba cloth = robed ? kRobe : k.top;
    const Rgba legs = robed ? k.skin : k.bottom;

    // Legs and shoes.
    const float knee = sitting ? waist + 10 : (waist + foot) / 2;
    const float legTop = waist - 2;
    // dy moves the foot up when negative, and stride moves it sideways; the hip stays in place.
    // The seated branch ignores stride and keeps the feet higher than when standing. A robe covers
    // the seated thighs, but the shins show skin.
    auto leg = [&](float x, float dy, float stride) {
        if (sitting) {
            Limb(c, x, legTop, x, knee, 4.6f, robed ? kRobeShade : legs);
            Limb(c, x, knee, x, foot - 8 + dy, 4.0f, robed ? k.skin : legs);
            Box(c, x - 5, foot - 10 + dy, x + 5, foot - 5 + dy, 2, k.shoes);
        } else {
            Limb(c, x, legTop, x + stride, foot - 5 + dy, 4.6f, legs);
            // In the side view the shoe reaches further to the right, the way the figure faces.
            Box(c, x + stride - 5, foot - 6 + dy, x + stride + (facing == 1 ? 8 : 5), foot + dy, 2.5f, k.shoes);
        }
    };
    if (facing == 1) {
        // The two legs stride by opposite amounts, -7 and 7 at full swing. Swing 1 and -1 change
        // them over, and these two frames in turn make the walk.
        leg(cx - 1, 0, -7 * swing);
        leg(cx + 1, 0, 7 * swing);
    } else {
        // Seen from the front or back a step shows as a lifted foot, one at a time: swing 1 raises
        // the left-hand foot by 3 and swing -1 the other one. At swing 0 both stand.
        leg(cx - 6, swing > 0 ? -3 * swing : 0, 0);
        leg(cx + 6, swing < 0 ? 3 * swing : 0, 0);
    }

    // Body: a dress or robe reaches below the waist.
    const float hem = robed ? knee + 4 : k.dress ? knee + 6 : waist + 2;
    c.Shape(cx - half - 3, top, cx + half + 3, hem,
            [=](float x, float y) {
                // The half width is worked out anew for each row, from half at the shoulders to
                // half + 3 at the hem, which flares a robe or dress. The box passed to Shape() is
                // 3 wider for that reason. The lower limit guards the division.
                const float t = Clamp01((y - top) / std::max(1.0f, hem - top));
                const float w = half + (robed || k.dress ? 3 * t : 0);
                return RoundBox(x, y, cx - w, top, cx + w, hem, 5);
            },
            cloth);
    if (robed) {
        Limb(c, cx - half + 1, waist - 1, cx + half - 1, waist - 1, 1.6f, kRobeShade);
        // The fold of the robe across the chest, left out when seen from behind.
        if (facing != 2) Limb(c, cx - 4, top + 1, cx + 3, waist - 3, 1.2f, kRobeShade);
    } else {
        if (!k.dress) Box(c, cx - half, waist - 3, cx + half, waist + 1, 1, Shade(k.bottom, 0.8f));
        if (k.tie && facing == 0) Limb(c, cx, top + 2, cx, top + 20, 1.8f, k.accent);
        // Sets with neither tie nor hat get a small spot of the accent colour at the collar
        // instead, since otherwise that colour might not show.
        if (!k.tie && !k.hat && facing == 0) Disc(c, cx, top + 6, 2.2f, k.accent);
    }

    // Arms swing opposite to the legs.
    const Rgba sleeve = robed ? kRobeShade : Shade(k.top, 0.9f);
    // The shoulder end stays at the same height and dy moves only the hand, so a swing seen from
    // the front makes one arm longer and the other shorter.
    auto arm = [&](float x, float dy) {
        Limb(c, x, top + 4, x, waist + 2 + dy, 3.6f, sleeve);
        Disc(c, x, waist + 5 + dy, 3.2f, k.skin);
    };
    if (facing == 1) {
        // From the side a single arm is drawn, in front of the body.
        arm(cx + 2 * swing, 4 * swing);
    } else {
        arm(cx - half - 2, -3 * swing);
        arm(cx + half + 2, 3 * swing);
    }
    // The cane is only drawn for standing figures in their own clothes, and not from behind.
    if (k.cane && !robed && !sitting && facing != 2)
        Limb(c, cx + half + 5, waist, cx + half + 7, foot, 1.4f, Hex(0x6b4a2b));
    Limb(c, cx, top - 3, cx, top + 2, 4, k.skin);  // neck
    // Comes last so that long hair falls over the shoulders. Facing 2 is turned into the back
    // flag, because PaintBodyHead() only tells front from side.
    PaintBodyHead(c, k, facing == 2, facing == 1 ? 1 : 0);
}

// Lying on a table, seen from above: the head at the top, a towel over the
// body; on the back the face is hidden.
void PaintLying(Canvas& c, const Look& k, bool onBack) {
    const float cx = kHeadX;
    // The skin goes first and the wider cloth over it from 18 pixels further down, which leaves
    // the shoulders bare. The arms follow, so they lie on top of the cloth.
    Box(c, cx - 15, kHeadY + 10, cx + 15, kFrameH - 8.0f, 8, k.skin);
    Box(c, cx - 17, kHeadY + 28, cx + 17, kFrameH - 14.0f, 6, onBack ? kRobeShade : kRobe);
    Limb(c, cx - 17, kHeadY + 14, cx - 19, kHeadY + 50, 3.6f, k.skin);
    Limb(c, cx + 17, kHeadY + 14, cx + 19, kHeadY + 50, 3.6f, k.skin);
    // onBack is handed on as the back flag, which paints the head in the hair colour without a
    // face.
    PaintBodyHead(c, k, onBack, 0);
}

// Up to the chest in water; the water itself is the station's.
void PaintBathing(Canvas& c, const Look& k, bool reaching) {
    const float cx = kHeadX, top = kHeadY + 12;
    // The torso stops 24 pixels below the shoulders and the rest of the frame is left empty below
    // the water line.
    Box(c, cx - 14, top, cx + 14, top + 24, 7, k.skin);
    Limb(c, cx - 14, top + 4, cx - 18, top + 20, 3.6f, k.skin);
    if (reaching) {
        Limb(c, cx + 14, top + 4, cx + 22, top - 18, 3.6f, k.skin);
        Box(c, cx + 18, top - 34, cx + 26, top - 16, 2, Hex(0x4d9c6a));  // a bottle
    } else {
        Limb(c, cx + 14, top + 4, cx + 18, top + 20, 3.6f, k.skin);
    }
    Limb(c, cx, top - 3, cx, top + 2, 4, k.skin);
    // Painted after the torso and translucent, so the skin shows through it and the lower edge of
    // the body looks submerged.
    Box(c, cx - 24, top + 22, cx + 24, top + 28, 3, Hex(0x8fd3e0, 0.6f));  // the water line
    PaintBodyHead(c, k, false, 0);
}

// Painted over a finished pose, to the upper right of the head. PaintPose() has switched mirroring
// off again by then, so the mark keeps the same place in frames that face left.
void PaintMark(Canvas& c, Mark mark, bool back) {
    const float hx = kHeadX + 15, hy = kHeadY - 14;
    switch (mark) {
        case Mark::Mad:
            // A dark cloud with a red flash.
            Disc(c, hx - 3, hy, 5, Hex(0x4a4650));
            Disc(c, hx + 3, hy - 1, 6, Hex(0x4a4650));
            Limb(c, hx, hy + 3, hx - 2, hy + 9, 1.2f, Hex(0xe0342a));
            // The flushed cheeks belong to the face and are left out when the customer is seen
            // from behind.
            if (!back) {
                Disc(c, kHeadX - 7, kHeadY + 6, 3, Hex(0xe0342a, 0.45f));
                Disc(c, kHeadX + 7, kHeadY + 6, 3, Hex(0xe0342a, 0.45f));
            }
            break;
        case Mark::Impatient:
            // A sweat drop.
            Disc(c, hx - 1, hy + 8, 3.2f, Hex(0x5fb4f0));
            // A thin stroke above the disc gives the drop its narrow top.
            c.Shape(hx - 4, hy + 1, hx + 2, hy + 8,
                    [=](float x, float y) { return Segment(x, y, hx - 1, hy + 2, hx - 1, hy + 7, 1.5f); },
                    Hex(0x5fb4f0));
            break;
        case Mark::Happy:
            Heart(c, hx, hy, 3.2f, Hex(0xf06a9a));
            Heart(c, hx - 8, hy - 7, 2.2f, Hex(0xf06a9a));
            break;
        case Mark::None: break;
    }
}

void PaintAllergy(Canvas& c) {
    // The first group lies on the face, the second 30 and 36 pixels lower on the body. All places
    // are fixed, so the spots do not follow a swinging arm.
    for (auto [dx, dy] : {std::pair{-6.0f, 5.0f}, {5.0f, 7.0f}, {-2.0f, 9.0f}, {7.0f, 1.0f}})
        Disc(c, kHeadX + dx, kHeadY + dy, 1.4f, Hex(0xd23b3b));
    for (auto [dx, dy] : {std::pair{-12.0f, 30.0f}, {12.0f, 36.0f}})
        Disc(c, kHeadX + dx, kHeadY + dy, 1.6f, Hex(0xd23b3b));
}

// Turns a pose into one call of a figure painter, with props painted on top where the pose needs
// them. It draws in frame coordinates and relies on Sheet::Add() to have set the origin.
void PaintPose(Canvas& c, const Look& k, Pose pose) {
    switch (pose) {
        case Pose::Front: PaintFigure(c, k, 0, 0, false, false); break;
        case Pose::FrontWalkA: PaintFigure(c, k, 0, 1, false, false); break;
        case Pose::FrontWalkB: PaintFigure(c, k, 0, -1, false, false); break;
        case Pose::BackWalkA: PaintFigure(c, k, 2, 1, false, false); break;
        case Pose::BackWalkB: PaintFigure(c, k, 2, -1, false, false); break;
        case Pose::SideA: PaintFigure(c, k, 1, 1, false, false); break;
        case Pose::SideB: PaintFigure(c, k, 1, -1, false, false); break;
        case Pose::SideLA:
        case Pose::SideLB:
            // Left-facing walks are the right-facing ones reflected. The flag must be cleared
            // again, because the canvas is shared and all frames painted later would be reflected
            // too.
            c.mirror = true;
            PaintFigure(c, k, 1, pose == Pose::SideLA ? 1.0f : -1.0f, false, false);
            c.mirror = false;
            break;
        case Pose::Sitting: PaintFigure(c, k, 0, 0, false, true); break;
        case Pose::SittingRobed: PaintFigure(c, k, 0, 0, true, true); break;
        case Pose::RobedStatic: PaintFigure(c, k, 0, 0, true, false); break;
        case Pose::LayingRobed: PaintLying(c, k, false); break;
        case Pose::LayingBackRobed: PaintLying(c, k, true); break;
        case Pose::Jacuzzi: PaintBathing(c, k, false); break;
        // The idle poses use part of a swing, so a foot lifts by about a pixel (3 x 0.35). The
        // animation alternates them with the pose at rest.
        case Pose::Idle: PaintFigure(c, k, 0, 0.35f, false, false); break;
        case Pose::RobedIdle: PaintFigure(c, k, 0, 0.35f, true, false); break;
        case Pose::SittingIdle: PaintFigure(c, k, 0, 0.5f, false, true); break;
        case Pose::SittingRobedIdle: PaintFigure(c, k, 0, 0.5f, true, true); break;
        case Pose::ThrowA:
            PaintFigure(c, k, 0, 0, true, false);
            Box(c, kHeadX - 18, kHeadY - 26, kHeadX + 18, kHeadY - 14, 3, kRobe);  // a robe held high
            break;
        // The second half of the throw: the robe above the head is replaced by two lower ones at
        // the sides. The scripts alternate it with ThrowA.
        case Pose::ThrowB:
            PaintFigure(c, k, 0, 0.8f, true, false);
            Box(c, 1, kHeadY - 10, 17, kHeadY + 4, 3, kRobe);
            Box(c, kFrameW - 17.0f, kHeadY + 20, kFrameW - 1.0f, kHeadY + 34, 3, kRobe);
            break;
        case Pose::RobCashA:
            PaintFigure(c, k, 0, 0, true, false);
            Disc(c, kFrameW - 8.0f, kHeadY + 52, 5, Hex(0x4f9a4a));  // reaching for the till
            break;
        case Pose::RobCashB:
            PaintFigure(c, k, 0, 0.6f, true, false);
            Oval(c, kFrameW - 10.0f, kHeadY + 56, 8, 9, Hex(0x4f9a4a));
            Limb(c, kFrameW - 13.0f, kHeadY + 52, kFrameW - 7.0f, kHeadY + 52, 1.5f, Hex(0xf2d35b));
            break;
        case Pose::RobLeft:
        case Pose::RobRight: {
            const bool right = pose == Pose::RobRight;
            PaintLying(c, k, false);
            const float x = right ? kFrameW - 6.0f : 6.0f;
            // One more arm over the lying figure, from the shoulder to the jar near the frame's
            // edge: x is 50 on the right and 6 on the left. The plain lying pose is the other
            // frame of this animation.
            Limb(c, kHeadX + (right ? 17 : -17), kHeadY + 16, x, kHeadY + 30, 3.6f, k.skin);
            Box(c, x - 5, kHeadY + 26, x + 5, kHeadY + 40, 2, Hex(0x9a6a3c));  // a jar
            break;
        }
        case Pose::RobJacuzzi: PaintBathing(c, k, true); break;
    }
}

// The sheet: the poses, then the walking poses once more per mark (and with
// the allergy spots when asked). Row r, column q is frame r x 18 + q.
struct Sheet {
    Canvas canvas;
    int frames = 0;
    // The number of rows is rounded up: 26 poses and three sets of 9 make 53 frames, (53 + 17) /
    // 18 = 3 rows, so 360 pixels high. The count has to be known beforehand; a frame that falls
    // below the last row is clipped away.
    explicit Sheet(int count) : canvas(kColumns * kFrameW, ((count + kColumns - 1) / kColumns) * kFrameH) {}
    // Gives the next free frame to the painter and returns its number counted from 0. Frame 20
    // lies in column 2 of row 1, so its origin is (112, 120). The painter is called at once, so it
    // may capture local variables by reference.
    int Add(const std::function<void(Canvas&)>& paint) {
        const int i = frames++;
        canvas.ox = static_cast<float>((i % kColumns) * kFrameW);
        canvas.oy = static_cast<float>((i / kColumns) * kFrameH);
        canvas.frameWidth = kFrameW;
        paint(canvas);
        // Back to the corner, so later painting would use sheet coordinates again.
        canvas.ox = canvas.oy = 0;
        return i;
    }
};

// 1-based frame lists of the animations, in the order of the poses. A
// tutorial's thieves keep at it until they are caught; its robe thrower,
// whom clicks do not stop in a tutorial, ends its throw by itself.
const char* const kBodyScript = R"(
function Front() delay(180) while true do frames{2, 1, 3, 1} end end
function Back() delay(180) while true do frames{4, 5} end end
function SideR() delay(180) while true do frames{6, 7} end end
function SideL() delay(180) while true do frames{8, 9} end end
function Static() frames{1} end
function Sitting() frames{10} end
function Sitting_Robed() frames{11} end
function Robed_Static() frames{12} end
function Laying_Robed() frames{13} end
function Laying_Back_Robed() frames{14} end
function Jacuzzi() frames{15} end
function Idle() delay(350) frames{16, 1, 16, 1} end
function Robed_Idle() delay(350) frames{17, 12, 17, 12} end
function Sitting_Idle() delay(350) frames{18, 10, 18, 10} end
function Sitting_Robed_Idle() delay(350) frames{19, 11, 19, 11} end
function Throwing_Robes() delay(120) loop(4, {20, 21}) die() end
function Throwing_Robes_Easy() delay(200) loop(5, {20, 21}) die() end
function Throwing_Robes_Tutorial() delay(250) loop(8, {20, 21}) die() end
function Robbing_Cash() delay(120) loop(4, {22, 23}) die() end
function Robbing_Cash_Easy() delay(200) loop(5, {22, 23}) die() end
function Robbing_Cash_Tutorial() delay(250) while true do frames{22, 23} end end
function Robbing_Treatments_R() delay(120) loop(4, {13, 25}) die() end
function Robbing_Treatments_R_Easy() delay(200) loop(5, {13, 25}) die() end
function Robbing_Treatments_R_Tutorial() delay(250) while true do frames{13, 25} end end
function Robbing_Treatments_L() delay(120) loop(4, {13, 24}) die() end
function Robbing_Treatments_L_Easy() delay(200) loop(5, {13, 24}) die() end
function Robbing_Jacuzzi() delay(120) loop(4, {15, 26}) die() end
function Robbing_Jacuzzi_Easy() delay(200) loop(5, {15, 26}) die() end
)";

// Animations some kinds play besides the common ones: the cowboy's idle
// sets ("1" when unhappy, "2" when content) and the postures his heart
// changes show, the teenager's wrap at the treatment table and shiatsu mat,
// the twins' side view.
const char* ExtraBodyScript(const std::string& set) {
    // The text is added behind the common script, and the numbers are the same frame numbers from
    // 1 as there.
    if (set == "cowboy")
        return R"(function Idle1() delay(250) frames{16, 1, 16, 1, 16, 1} end
function Idle2() delay(450) frames{16, 1} end
function Robed_Idle1() delay(250) frames{17, 12, 17, 12, 17, 12} end
function Robed_Idle2() delay(450) frames{17, 12} end
function Sitting_Idle1() delay(250) frames{18, 10, 18, 10, 18, 10} end
function Sitting_Idle2() delay(450) frames{18, 10} end
function Sitting_Robed_Idle1() delay(250) frames{19, 11, 19, 11, 19, 11} end
function Sitting_Robed_Idle2() delay(450) frames{19, 11} end
)";
    // Frame 14 is LayingBackRobed.
    if (set == "teenager") return "function Wrap() frames{14} end\n";
    // Frame 6 is SideA, held still instead of alternating with frame 7.
    if (set == "twin1" || set == "twin2") return "function Side() frames{6} end\n";
    return "";
}

// Finds the frame's corner by the same rule as Sheet::Add(), so both depend on kColumns: index 26
// at 56 x 120 gives x = 448 and y = 120. The two have to change together.
std::string FrameXml(int index, int w, int h, int regx, int regy, const char* extra = "") {
    return "    <frame x=\"" + std::to_string((index % kColumns) * w) + "\" y=\"" + std::to_string((index / kColumns) * h) +
           "\" w=\"" + std::to_string(w) + "\" h=\"" + std::to_string(h) + "\" regx=\"" + std::to_string(regx) +
           "\" regy=\"" + std::to_string(regy) + "\"" + extra + "/>\n";
}

// A description over the sheet: frames 1..9 from `walkRow` (the first frame
// of the walking poses to use), the others from the plain poses.
std::string BodyXml(const std::string& name, const std::string& image, int sheetW, int sheetH, int walkFirst,
                    const char* extraScript) {
    std::string xml = "<?xml version=\"1.0\"?>\n<sequence name=\"" + name + "\" source=\"customerart\">\n";
    xml += "  <img name=\"" + image + "\" w=\"" + std::to_string(sheetW) + "\" h=\"" + std::to_string(sheetH) +
           "\"/>\n  <framelist>\n";
    // The first nine frames are taken from the wanted mood's walking poses and the rest from the
    // plain ones. Frame numbers thus mean the same in each description, and one script serves all
    // moods. With walkFirst 26, script frame 1 is sheet frame 26 while frame 10 is still sheet
    // frame 9.
    for (int i = 0; i < kPoseCount; ++i)
        xml += FrameXml(i < kWalkPoses ? walkFirst + i : i, kFrameW, kFrameH, kFrameW / 2, kFrameH / 2);
    xml += "  </framelist>\n  <script>" + std::string(kBodyScript) + extraScript + "  </script>\n</sequence>\n";
    return xml;
}

// ---- faces

const char* const kFaces[] = {"Normal", "Mad", "Impacient", "Neutral", "Happy", "Allergy", "Stress", "Talk"};

// The face number follows the order of kFaces, which in turn gives the frame numbers, less one,
// used in kHeadScript. A new face needs an entry in each of them.
void PaintFace(Canvas& c, const Look& k, int face) {
    const float cx = kHeadSize / 2.0f, cy = kHeadSize / 2.0f + 1;
    const Rgba ink = Hex(0x2b2320), mouth = Hex(0xa8403a);
    if (k.longHair) Box(c, cx - 15, cy - 8, cx + 15, cy + 17, 8, k.hair);
    if (k.bun) Disc(c, cx, cy - 16, 6, k.hair);
    // One pixel more in radius than the head painted on the body, so that this sprite covers the
    // plain one beneath.
    Disc(c, cx, cy, 14, k.skin);
    // The same cut-off disc as in PaintBodyHead(), fitted to the larger head.
    c.Shape(cx - 15, cy - 15, cx + 15, cy - 3,
            [=](float x, float y) { return std::max(Circle(x, y, cx, cy, 14.5f), y - (cy - 5)); }, k.hair);
    if (k.hat) {
        Oval(c, cx, cy - 10, 19, 4, Shade(k.accent, 0.8f));
        Box(c, cx - 10, cy - 19, cx + 10, cy - 9, 5, k.accent);
    }
    if (k.cap) {
        Box(c, cx - 14, cy - 16, cx + 14, cy - 6, 6, k.accent);
        Box(c, cx - 10, cy - 8, cx + 10, cy - 4, 2, Shade(k.accent, 0.8f));
    }
    const float ey = cy + 1;
    auto eyes = [&](float r) {
        Disc(c, cx - 5, ey, r, ink);
        Disc(c, cx + 5, ey, r, ink);
    };
    // A positive tilt raises the outer ends and lowers the inner ones, the same on both sides.
    // With 1.5 the outer ends lie 6.5 above the eye line and the inner ends 3.5.
    auto brows = [&](float tilt) {
        Limb(c, cx - 8, ey - 5 - tilt, cx - 3, ey - 5 + tilt, 0.9f, ink);
        Limb(c, cx + 3, ey - 5 + tilt, cx + 8, ey - 5 - tilt, 0.9f, ink);
    };
    // Mouth: a curve from a thick segment pair.
    auto smile = [&](float bend) {
        Limb(c, cx - 5, cy + 7, cx, cy + 7 + bend, 1.0f, mouth);
        Limb(c, cx, cy + 7 + bend, cx + 5, cy + 7, 1.0f, mouth);
    };
    switch (face) {
        case 0: eyes(1.7f); smile(1.5f); break;                    // Normal
        case 1:                                                    // Mad
            eyes(1.7f); brows(-2.0f); smile(-2.5f);
            Disc(c, cx - 9, cy + 5, 3, Hex(0xe0342a, 0.5f));
            Disc(c, cx + 9, cy + 5, 3, Hex(0xe0342a, 0.5f));
            break;
        case 2: eyes(1.5f); brows(1.5f); Limb(c, cx - 4, cy + 8, cx + 4, cy + 8, 1.0f, mouth); break;  // Impacient
        case 3: eyes(1.7f); Limb(c, cx - 4, cy + 8, cx + 4, cy + 8, 1.0f, mouth); break;               // Neutral
        case 4:                                                    // Happy
            // Two short strokes per eye meet in a peak and stand for closed, laughing eyes, which
            // is why eyes() is not called here.
            Limb(c, cx - 7, ey, cx - 5, ey - 2, 1.0f, ink);
            Limb(c, cx - 5, ey - 2, cx - 3, ey, 1.0f, ink);
            Limb(c, cx + 3, ey, cx + 5, ey - 2, 1.0f, ink);
            Limb(c, cx + 5, ey - 2, cx + 7, ey, 1.0f, ink);
            Oval(c, cx, cy + 8, 4.5f, 3.0f, mouth);
            break;
        case 5:                                                    // Allergy
            eyes(1.4f); smile(-1.5f);
            for (auto [dx, dy] : {std::pair{-8.0f, 5.0f}, {7.0f, 6.0f}, {-3.0f, 10.0f}, {9.0f, -1.0f}, {-9.0f, -1.0f}})
                Disc(c, cx + dx, cy + dy, 1.6f, Hex(0xd23b3b));
            break;
        case 6:                                                    // Stress
            eyes(2.2f); brows(2.0f); Oval(c, cx, cy + 8, 2.5f, 2.0f, mouth);
            Disc(c, cx + 12, cy - 4, 2.4f, Hex(0x5fb4f0));
            break;
        case 7: eyes(1.7f); Oval(c, cx, cy + 8, 3.5f, 3.5f, mouth); break;  // Talk
        // A number outside the list leaves the head without eyes and mouth.
        default: break;
    }
}

const char* const kHeadScript = R"(
function Normal() frames{1} end
function Mad() frames{2} end
function Impacient() delay(400) while true do frames{3, 4} end end
function Neutral() frames{4} end
function Happy() frames{5} end
function Allergy() frames{6} end
function Stress() delay(200) while true do frames{7, 3} end end
function Talk() delay(160) while true do frames{8, 1} end end
)";

// ---- sets

Look Set(const char* name) {
    // Starts from a complete default look; the branches below change only what differs. A name
    // with no branch keeps the defaults and still gives a usable customer.
    Look k{name, Hex(0xf1c7a5), Hex(0x4a3426), Hex(0x5b6b7a), Hex(0x39424d), Hex(0x2a2523), Hex(0xb03a3a)};
    // Copied to a string so that the comparisons look at the text and not at pointers.
    const std::string n = name;
    if (n == "businessman") {
        k.top = Hex(0x4d5560); k.bottom = Hex(0x3a4049); k.accent = Hex(0xb8302f); k.tie = true; k.hair = Hex(0x2f2622);
    } else if (n == "elegantlady") {
        k.top = Hex(0x7d4f9e); k.bottom = Hex(0x5d3a78); k.accent = Hex(0xf2efe6); k.hair = Hex(0x8a5a2b);
        k.longHair = true; k.dress = true; k.shoes = Hex(0x5d3a78);
    } else if (n == "cowboy") {
        k.top = Hex(0xb5763a); k.bottom = Hex(0x3f5f8f); k.accent = Hex(0x7a5232); k.hat = true; k.skin = Hex(0xe0ad86);
        k.shoes = Hex(0x5a3a22);
    } else if (n == "teenager") {
        k.top = Hex(0x3f9a5b); k.bottom = Hex(0x2f3e5c); k.accent = Hex(0xe8a33a); k.cap = true; k.scale = 0.85f;
        k.shoes = Hex(0xf0f0f0);
    } else if (n == "mother") {
        k.top = Hex(0xe07a9b); k.bottom = Hex(0xc55f82); k.accent = Hex(0xfbe3a0); k.bun = true; k.dress = true;
        k.hair = Hex(0x6b3b22); k.shoes = Hex(0x8a3b52);
    } else if (n == "grandpa") {
        k.top = Hex(0xc9b48f); k.bottom = Hex(0x6f6656); k.accent = Hex(0x7d6a4c); k.hair = Hex(0xd8d8d8); k.cane = true;
        k.skin = Hex(0xeec3a6);
    } else if (n == "twin1") {
        k.top = Hex(0xd9453d); k.bottom = Hex(0x2d2d33); k.accent = Hex(0xf5d04c); k.hair = Hex(0xf0d36a);
        k.longHair = true; k.dress = true; k.shoes = Hex(0xd9453d);
    } else if (n == "twin2") {
        // The twins differ only in the colour of dress and shoes; a change to one of them is
        // usually wanted in both.
        k.top = Hex(0x3d6fd9); k.bottom = Hex(0x2d2d33); k.accent = Hex(0xf5d04c); k.hair = Hex(0xf0d36a);
        k.longHair = true; k.dress = true; k.shoes = Hex(0x3d6fd9);
    }
    return k;
}

Bytes Png(const Canvas& c) {
    const std::vector<uint32_t> pixels = c.Pixels();
    // The row length is four bytes per pixel without padding, as Pixels() lays the rows out end to
    // end.
    MemoryWriteStream out;
    return EncodePng(out, c.width, c.height, c.width * 4, pixels.data()) ? out.Bytes() : Bytes();
}

bool Save(const fs::path& path, const Bytes& bytes) {
    std::error_code ec;
    // An error here is not reported by itself: if the folder is still missing, opening the file
    // fails and Save() returns false.
    fs::create_directories(path.parent_path(), ec);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Closing flushes what is still buffered, so a full disk may only show up here. fclose comes
    // first in the expression so that the file is closed even after a short write.
    ok = std::fclose(f) == 0 && ok;
    if (ok) std::printf("wrote %s (%zu bytes)\n", path.c_str(), bytes.size());
    return ok;
}
// Text is written byte for byte in binary mode, so line ends stay as they are in the string.
bool Save(const fs::path& path, const std::string& text) { return Save(path, Bytes(text.begin(), text.end())); }

// The eight faces of a set as `file`.png / .xml, mirrored when asked.
bool WriteFaces(const fs::path& folder, const Look& k, const std::string& file, bool mirror,
                const char* extraScript = "") {
    // One row of eight frames, 320 x 40.
    Canvas heads(kHeadSize * 8, kHeadSize);
    std::string xml = "<?xml version=\"1.0\"?>\n<sequence name=\"" + file + "\" source=\"customerart\">\n";
    xml += "  <img name=\"" + file + ".png\" w=\"" + std::to_string(heads.width) + "\" h=\"" +
           std::to_string(heads.height) + "\"/>\n  <framelist>\n";
    // Set once for the whole strip. As the origin moves with each face, every face is reflected
    // within its own 40 pixels and the order in the strip stays the same.
    heads.mirror = mirror;
    for (int f = 0; f < 8; ++f) {
        heads.ox = static_cast<float>(f * kHeadSize);
        heads.frameWidth = kHeadSize;
        PaintFace(heads, k, f);
        xml += "    <frame name=\"" + std::string(kFaces[f]) + "\" x=\"" + std::to_string(f * kHeadSize) +
               "\" y=\"0\" w=\"40\" h=\"40\" regx=\"20\" regy=\"20\"/>\n";
    }
    // extraScript must come after the common functions, because a definition given later replaces
    // the earlier one of that name.
    xml += "  </framelist>\n  <script>" + std::string(kHeadScript) + extraScript + "  </script>\n</sequence>\n";
    heads.ox = 0;
    // The description is only written once the picture has been saved.
    return Save(folder / (file + ".png"), Png(heads)) && Save(folder / (file + ".xml"), xml);
}

// Paints all frames of a set into one sheet and then writes a description for each variant that
// points into it. The sheet has to be complete before it is saved, and walkFirst carries the frame
// numbers from painting to description.
bool WriteSet(const fs::path& root, const Look& k, bool allergic) {
    const std::string name = k.name;
    const fs::path folder = root / "common" / "characters" / name;
    // Belongs entry by entry with the suffixes below; both are indexed by v % 4.
    const Mark marks[] = {Mark::None, Mark::Mad, Mark::Impatient, Mark::Happy};
    const char* const suffixes[] = {"", "_mad", "_impatient", "_happy"};
    // Variants 0 to 3 are the moods, 4 to 7 the same moods with allergy spots, so v % 4 gives the
    // mood and v >= 4 the spots.
    const int variants = allergic ? 8 : 4;
    Sheet sheet(kPoseCount + (variants - 1) * kWalkPoses + (allergic ? kWalkPoses : 0));
    // Added first and in enum order, so that a pose's value is also its frame number in the sheet.
    for (int p = 0; p < kPoseCount; ++p) sheet.Add([&](Canvas& c) { PaintPose(c, k, static_cast<Pose>(p)); });
    // Variant 0 keeps 0 and so uses the plain poses themselves; the loop below fills in the
    // others.
    int walkFirst[8] = {0};
    for (int v = 1; v < variants; ++v) {
        // Noted before the nine poses are added: 26 for mad, 35 for impatient and 44 for happy.
        walkFirst[v] = sheet.frames;
        for (int p = 0; p < kWalkPoses; ++p)
            sheet.Add([&](Canvas& c) {
                PaintPose(c, k, static_cast<Pose>(p));
                const bool back = p == static_cast<int>(Pose::BackWalkA) || p == static_cast<int>(Pose::BackWalkB);
                // The spots sit on the face, so the views from behind go without them. They are
                // painted before the mark and lie under it.
                if (v >= 4 && !back) PaintAllergy(c);
                // For variant 4 this is Mark::None, which paints nothing, leaving the spots alone.
                PaintMark(c, marks[v % 4], back);
            });
    }
    bool ok = Save(folder / (name + ".png"), Png(sheet.canvas));
    const int w = sheet.canvas.width, h = sheet.canvas.height;
    for (int v = 0; v < variants; ++v) {
        // Variant 5 of elegantlady, for instance, becomes elegantlady_mad_allergy. All variants
        // name the same picture.
        const std::string file = name + suffixes[v % 4] + (v >= 4 ? "_allergy" : "");
        // Save() stands before ok, so the remaining files are still written after one has failed.
        ok = Save(folder / (file + ".xml"), BodyXml(file, name + ".png", w, h, walkFirst[v], ExtraBodyScript(name))) &&
             ok;
    }

    // A stressed business customer leaves once the stress has played out:
    // its Stress ends (the later definition wins).
    const char* stress = name == "businessman" ? "function Stress() delay(200) loop(6, {7, 3}) die() end\n" : "";
    ok = WriteFaces(folder, k, name + "_head", false, stress) && ok;
    // The twins' chat heads, turned to the partner on the right or left.
    if (name == "twin1" || name == "twin2") {
        ok = WriteFaces(folder, k, name + "_head_left", false) && ok;
        ok = WriteFaces(folder, k, name + "_head_right", true) && ok;
    }
    return ok;
}

// ---- overlays: the small hearts of the bar and the heart effect

bool WriteOverlays(const fs::path& root) {
    const fs::path folder = root / "common" / "characters" / "overlays";
    // heart.xml: 0 idle, 1-3 bursting, 4 empty; shaking moves frame 0 by a pixel.
    Canvas c(12 * 5, 12);
    const Rgba red = Hex(0xe5343f), light = Hex(0xff8a93);
    // Only four of the five cells are painted; the last stays transparent and is the empty heart
    // at the end of the burst.
    for (int f = 0; f < 4; ++f) {
        c.ox = static_cast<float>(f * 12);
        c.frameWidth = 12;
        // From frame to frame the heart grows and fades: size 3.6 with full opacity at first, 5.1
        // with opacity 0.16 at f = 3.
        const float s = 3.6f + f * 0.5f;
        Heart(c, 6, 6.5f, s, Hex(0xe5343f, 1.0f - f * 0.28f));
        if (f == 0) Disc(c, 4, 4.5f, 1.2f, light);
        if (f > 0)
            for (int i = 0; i < 4; ++i) {
                // Four sparks a quarter turn apart (1.57 radians), which move outwards from 3.4
                // through 4.8 to 6.2 pixels from the middle.
                const float a = 0.8f + i * 1.57f;
                Disc(c, 6 + std::cos(a) * (2.0f + f * 1.4f), 6 + std::sin(a) * (2.0f + f * 1.4f), 0.9f, red);
            }
    }
    c.ox = 0;
    std::string xml = "<?xml version=\"1.0\"?>\n<sequence name=\"heart\" source=\"customerart\">\n"
                      "  <img name=\"heart.png\" w=\"60\" h=\"12\"/>\n  <framelist>\n";
    for (int f = 0; f < 5; ++f)
        xml += "    <frame x=\"" + std::to_string(f * 12) + "\" y=\"0\" w=\"12\" h=\"12\" regx=\"6\" regy=\"6\"/>\n";
    // Two more frames show cell 0 again with the registration point one pixel to either side.
    // Shake alternates them with frame 1, so no further pictures are needed.
    xml += "    <frame x=\"0\" y=\"0\" w=\"12\" h=\"12\" regx=\"7\" regy=\"6\"/>\n"
           "    <frame x=\"0\" y=\"0\" w=\"12\" h=\"12\" regx=\"5\" regy=\"6\"/>\n";
    xml += "  </framelist>\n  <script>\n"
           "function Idle() frames{1} end\n"
           "function Explode() delay(70) frames{2, 3, 4, 5} end\n"
           "function Shake() delay(60) while true do frames{6, 1, 7, 1} end end\n"
           "  </script>\n</sequence>\n";
    bool ok = Save(folder / "heart.png", Png(c)) && Save(folder / "heart.xml", xml);

    for (bool plus : {true, false}) {
        Canvas e(28, 28);
        e.frameWidth = 28;
        Heart(e, 14, 15, 9, plus ? Hex(0xe5343f) : Hex(0x8c8c96));
        const Rgba sign = Hex(0xffffff);
        // Both signs share the horizontal bar; the plus adds the upright one.
        Limb(e, 9, 14, 19, 14, 1.6f, sign);
        if (plus) Limb(e, 14, 9, 14, 19, 1.6f, sign);
        ok = Save(folder / (plus ? "heartplus.png" : "heartminus.png"), Png(e)) && ok;
    }

    // shadow.png: the soft oval under a customer's feet, darker inwards.
    Canvas shadow(72, 24);
    // Four translucent ovals, each smaller than the last, from 34 x 10 down to 13 x 4. Where all
    // four overlap the opacity reaches 1 - 0.88^4, about 0.4, and at the rim it is 0.12.
    for (int i = 0; i < 4; ++i) Oval(shadow, 36, 12, 34 - i * 7, 10 - i * 2, Hex(0x000000, 0.12f));
    ok = Save(folder / "shadow.png", Png(shadow)) && ok;
    return ok;
}

// ---- the thought bubble and its icons

// The colour of the station a wish icon stands for, as stationart paints
// it, so that a customer's wish leads the eye to its station; black for
// icons that stand for no station.
Rgba StationColour(const std::string& icon) {
    if (icon == "changingin") return Hex(0x7896be);
    if (icon == "changingout") return Hex(0xbe9678);
    if (icon == "treatchair") return Hex(0xe6c8d2);  // the treatment table: no customer asks for the chair
    if (icon == "massage") return Hex(0xd2be96);
    if (icon == "shiatsu") return Hex(0x96bea0);
    if (icon == "shower") return Hex(0x96c8dc);
    if (icon == "jacuzzi") return Hex(0x5aaad2);
    if (icon == "stonemassage") return Hex(0xa0968c);
    if (icon == "tanningbed") return Hex(0xe6aa5a);
    // The zero alpha is what tells IconStation() that there is no tile to paint.
    return Hex(0x000000, 0.0f);
}

void PaintRoomSign(Canvas& c, bool dressing, float left, float top, float size) {
    // The parts are described in a square of side 1. The lambda converts the pixel into it (with
    // left 3 and size 28, x = 17 becomes 0.5) and multiplies the distance by size again, so that
    // the edge is still softened over one pixel. Later parts cover earlier ones.
    for (const roomsigns::Part& part : roomsigns::Sign(dressing))
        c.Shape(left, top, left + size, top + size,
                [&](float x, float y) { return part.distance((x - left) / size, (y - top) / size) * size; },
                Hex(part.colour));
}

void IconStation(Canvas& c, const std::string& name) {
    const Rgba ink = Hex(0x4b5866), cloth = Hex(0x9ad0c2), water = Hex(0x5fb4d6);
    const float cx = 17;
    // The tile goes down first so that the drawing lies on it.
    if (const Rgba tile = StationColour(name); tile.a > 0) Box(c, 1, 1, 33, 33, 6, tile);
    // The order of the tests matters: full names such as treatchair and tanningbed must be met
    // before the tests for the beginnings treat and tan further down, or they would be drawn as a
    // jar or a tan level. A name that fits nothing leaves the icon empty.
    if (name == "changingin" || name == "changingout") {
        // The sign the room itself shows.
        PaintRoomSign(c, name == "changingout", 3, 3, 28);
    } else if (name == "treatchair") {
        // A customer wrapped on the treatment table.
        Box(c, 3, 18, 31, 23, 2, Hex(0xf4eef0));
        Limb(c, 6, 23, 6, 30, 1.3f, ink);
        Limb(c, 28, 23, 28, 30, 1.3f, ink);
        Oval(c, 19, 15, 10, 3.5f, Hex(0x7a6a55));
        Disc(c, 7, 14, 3.5f, Hex(0xf1c7a5));
    } else if (name == "massage") {
        Box(c, 3, 14, 31, 20, 2, cloth);
        Limb(c, 6, 20, 6, 30, 1.3f, ink);
        Limb(c, 28, 20, 28, 30, 1.3f, ink);
        Disc(c, 8, 10, 3.5f, Hex(0xf1c7a5));
    } else if (name == "shiatsu") {
        Box(c, 3, 21, 31, 27, 2, Hex(0xd8a24a));
        Limb(c, 5, 24, 29, 24, 0.6f, Hex(0xa8742a));
    } else if (name == "shower") {
        Limb(c, 8, 30, 8, 6, 1.5f, ink);
        Limb(c, 8, 6, 20, 6, 1.5f, ink);
        Oval(c, 22, 9, 6, 3, ink);
        // Every second drop hangs 5 pixels lower, which gives two staggered rows.
        for (int i = 0; i < 4; ++i) Disc(c, 17 + i * 3.3f, 16 + (i % 2) * 5, 1.3f, water);
    } else if (name == "jacuzzi") {
        Box(c, 3, 16, 31, 29, 5, Hex(0xe8e4da));
        Box(c, 5, 16, 29, 21, 2, water);
        Disc(c, 12, 11, 2, water);
        Disc(c, 19, 8, 1.6f, water);
    } else if (name == "stonemassage") {
        Oval(c, cx, 26, 12, 4, Hex(0x555b63));
        Oval(c, cx, 19, 9, 3.5f, Hex(0x6c737c));
        Oval(c, cx, 13, 6, 3, Hex(0x878f99));
    } else if (name == "tanningbed") {
        Box(c, 4, 22, 30, 28, 2, Hex(0x9aa7b5));
        Disc(c, cx, 11, 5, Hex(0xf6c542));
        for (int i = 0; i < 8; ++i) {
            // Eight rays an eighth of a turn apart (0.785 radians), from 7 to 9.5 pixels from the
            // middle, leaving a gap around the disc of radius 5.
            const float a = i * 0.785f;
            Limb(c, cx + std::cos(a) * 7, 11 + std::sin(a) * 7, cx + std::cos(a) * 9.5f, 11 + std::sin(a) * 9.5f, 0.8f,
                 Hex(0xf6c542));
        }
    } else if (name == "cold" || name == "hot") {
        const bool hot = name == "hot";
        Oval(c, cx, 21, 12, 7, hot ? Hex(0xc9503c) : Hex(0x5f8fc9));
        if (hot) {
            for (int i = 0; i < 3; ++i)
                Limb(c, 11 + i * 6, 12, 12 + i * 6, 4, 1.0f, Hex(0xe37b43));
        } else {
            for (int i = 0; i < 3; ++i) {
                // Three strokes through one point, a sixth of a turn apart, make a snowflake with
                // six arms.
                const float a = i * 1.047f;
                Limb(c, cx - std::cos(a) * 5, 8 - std::sin(a) * 5, cx + std::cos(a) * 5, 8 + std::sin(a) * 5, 0.8f,
                     Hex(0x9fd0f5));
            }
        }
    } else if (name.rfind("tan", 0) == 0 && name.rfind("treat", 0) != 0) {
        // A name other than tanlow and tanmedium counts as level 3, and that many of the three
        // boxes are filled; tanmedium fills two and leaves the last grey.
        const int level = name == "tanlow" ? 1 : name == "tanmedium" ? 2 : 3;
        Disc(c, cx, 13, 6, Hex(0xf6c542));
        for (int i = 0; i < 3; ++i)
            Box(c, 7 + i * 7.0f, 24, 12 + i * 7.0f, 30, 1.5f, i < level ? Hex(0xd77a2b) : Hex(0xd6d6d6));
    } else if (name == "mole") {
        Disc(c, cx, 18, 11, Hex(0x6b5a4c));
        Box(c, 7, 13, 27, 19, 3, Hex(0x222222));  // a mask
        Disc(c, 12, 16, 1.6f, Hex(0xffffff));
        Disc(c, 22, 16, 1.6f, Hex(0xffffff));
        Disc(c, cx, 23, 2.2f, Hex(0xe08a9a));
    } else if (name.rfind("treat", 0) == 0) {
        // A jar in the colour of its treatment, as the shelf's jars and the
        // body wrap game's show it, so the wish matches the jar to pick.
        Rgba colour = Hex(0x8a5a34);
        // A treatment without a line here keeps the brown set above.
        if (name == "treatchocolate") colour = Hex(0x4a2a17);
        if (name == "treatmud") colour = Hex(0x7a5230);
        if (name == "treatbutter") colour = Hex(0xf6e7b4);
        if (name == "treatcitric") colour = Hex(0xf2c94c);
        if (name == "treataloe") colour = Hex(0x9bdb8a);
        if (name == "treatseaweed") colour = Hex(0x3e8e5e);
        Box(c, 8, 11, 26, 30, 4, colour);
        Box(c, 7, 6, 27, 12, 2, Hex(0xe8e4da));
        Box(c, 11, 17, 23, 24, 1.5f, Hex(0xffffff, 0.7f));
    }
}

bool WriteIdeas(const fs::path& root) {
    const fs::path folder = root / "common" / "characters" / "ideas";
    Canvas b(64, 58);
    b.frameWidth = 64;
    const Rgba white = Hex(0xffffff), edge = Hex(0x9aa3ad);
    // An outline first, then the cloud over it.
    for (const auto& [colour, grow] : {std::pair{edge, 1.5f}, {white, 0.0f}}) {
        // All shapes are painted in the edge colour before any in white. The white ones then cover
        // the outlines where the ovals overlap, and only a rim of 1.5 pixels around the whole
        // cloud remains. The last two discs are the trail down towards the customer.
        Oval(b, 32, 24, 28 + grow, 20 + grow, colour);
        Disc(b, 16, 20, 13 + grow, colour);
        Disc(b, 46, 18, 14 + grow, colour);
        Disc(b, 32, 12, 13 + grow, colour);
        Disc(b, 14, 46, 4.5f + grow, colour);
        Disc(b, 8, 54, 2.8f + grow, colour);
    }
    bool ok = Save(folder / "balloon.png", Png(b));
    // Each name is both the file name and the key IconStation() looks for, so a new entry needs a
    // branch there, or an empty picture is saved.
    const char* const icons[] = {"changingin", "treatchair",  "massage",      "shiatsu",     "shower",
                                 "jacuzzi",    "changingout", "stonemassage", "tanningbed",  "cold",
                                 "hot",        "tanlow",      "tanmedium",    "tanhigh",     "treatchocolate",
                                 "treatmud",   "treatbutter", "treatcitric",  "treataloe",   "treatseaweed",
                                 "mole"};
    for (const char* icon : icons) {
        // A fresh canvas for each icon, so nothing of the previous one is left in it.
        Canvas c(34, 34);
        c.frameWidth = 34;
        IconStation(c, icon);
        ok = Save(folder / (std::string(icon) + ".png"), Png(c)) && ok;
    }
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    // Exactly one argument is accepted. Exit code 2 means wrong usage, 1 that something could not
    // be written, 0 success.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <assets folder>\n", argv[0]);
        return 2;
    }
    const fs::path root = argv[1];
    bool ok = true;
    // Only elegantlady gets the allergy variants. Each step runs even if an earlier one failed,
    // and ok remembers the failure for the exit code.
    for (const char* set : {"businessman", "elegantlady", "cowboy", "teenager", "mother", "grandpa", "twin1", "twin2"})
        ok = WriteSet(root, Set(set), std::string(set) == "elegantlady") && ok;
    ok = WriteOverlays(root) && ok;
    ok = WriteIdeas(root) && ok;
    if (!ok) std::fprintf(stderr, "customerart: some files could not be written\n");
    return ok ? 0 : 1;
}
