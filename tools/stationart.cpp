// Paints the demo pictures of the spa's stations, writes their overlay
// animations and particle scripts, and the shared particle pictures and the
// green-points particles. Everything is computed, so the output is the same
// on every run.
//
//   stationart <assets folder> [type name ...]
//
// Without type names it writes every station type. For each type, under
// common/stations/<type>/: the pictures "0" (not owned yet), "1" (basic),
// "2" and "3" (upgrades), "2_0", "3_0" (tech) and "2_1", "3_1" (eco), and
// "shadow", at the station's size on the 1024 x 768 floor; the animations
// "working_overlay" ("Work") and "setup_overlay" ("Setup"); the particle
// scripts "working_particles.lua" and "setup_particles.lua", which spawn
// while gActive is true and end once continueWave is false and their last
// particle is gone. Some kinds get more: the changing rooms' doors
// ("<level>_door_open", "_door_closed") and signs (ChangingRoomSigns.h),
// the incoming room's robes ("<level>_robes_0" to "_3"), the attention
// "Pulse" of "animations.lua" (incoming room, register), the shower's "shadow_basic" and "shadow_up",
// the radio's "<level>_speakers_" and "working_overlay2", and the rest
// room's "test/restroom". Shared: particlesystems/eco_particles.lua with its leaf
// and the sparkle the station particles use.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ChangingRoomSigns.h"
#include "graphics/CodecStream.h"
#include "graphics/ImageCodecs.h"

namespace fs = std::filesystem;

namespace {

struct Rgb {
    int r, g, b;
};

// The station types with their size on the floor and their colour.
struct StationType {
    const char* name;
    int width, height;
    Rgb colour;
};

const StationType kTypes[] = {
    {"waitingchair", 64, 72, {176, 120, 80}},      {"changingroomin", 96, 140, {120, 150, 190}},
    {"treatmentchair", 90, 100, {200, 170, 200}},  {"massagetable", 150, 80, {210, 190, 150}},
    {"shiatsumat", 140, 60, {150, 190, 160}},      {"treatmenttable", 150, 80, {230, 200, 210}},
    {"shower", 90, 150, {150, 200, 220}},          {"jacuzzi", 170, 110, {90, 170, 210}},
    {"changingroomout", 96, 140, {190, 150, 120}}, {"stonemassage", 150, 80, {160, 150, 140}},
    {"tanningbed", 160, 80, {230, 170, 90}},       {"cashregister", 110, 90, {200, 200, 120}},
    {"cashregisterslot", 48, 24, {180, 180, 180}}, {"foodtable", 120, 80, {170, 130, 90}},
    {"incense", 40, 70, {200, 120, 160}},          {"radio", 60, 50, {120, 120, 140}},
    {"restroom", 100, 140, {170, 190, 170}},       {"angelcaller", 50, 80, {240, 230, 170}},
};

// A picture in the engine's byte order: blue, green, red, alpha.
struct Picture {
    int width, height;
    std::vector<uint32_t> px;
    Picture(int w, int h) : width(w), height(h), px(static_cast<size_t>(w) * h, 0) {}
    uint32_t& At(int x, int y) { return px[static_cast<size_t>(y) * width + x]; }
    void Fill(const std::function<uint32_t(int, int)>& f) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) At(x, y) = f(x, y);
    }
};

uint32_t Argb(int a, int r, int g, int b) {
    auto c = [](int v) { return static_cast<uint32_t>(std::clamp(v, 0, 255)); };
    return (c(a) << 24) | (c(r) << 16) | (c(g) << 8) | c(b);
}

uint32_t Argb(int a, const Rgb& c) { return Argb(a, c.r, c.g, c.b); }

Rgb Scale(const Rgb& c, double k) {
    return {static_cast<int>(c.r * k), static_cast<int>(c.g * k), static_cast<int>(c.b * k)};
}

Rgb Grey(const Rgb& c) {
    const int v = (c.r * 3 + c.g * 6 + c.b) / 10;
    return {v, v, v};
}

bool SaveBytes(const fs::path& path, const void* data, size_t size) {
    fs::create_directories(path.parent_path());
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "stationart: cannot write %s\n", path.c_str());
        return false;
    }
    bool ok = std::fwrite(data, 1, size, f) == size;
    ok = std::fclose(f) == 0 && ok;
    if (ok) std::printf("wrote %s (%zu bytes)\n", path.c_str(), size);
    return ok;
}

bool SavePng(const fs::path& path, const Picture& p) {
    MemoryWriteStream out;
    if (!EncodePng(out, p.width, p.height, p.width * 4, p.px.data())) {
        std::fprintf(stderr, "stationart: cannot encode %s\n", path.c_str());
        return false;
    }
    return SaveBytes(path, out.Bytes().data(), out.Bytes().size());
}

bool SaveText(const fs::path& path, const std::string& text) { return SaveBytes(path, text.data(), text.size()); }

// Distance outside a rounded rectangle inset by `inset` (negative inside).
double RoundedRectDistance(double x, double y, int w, int h, double inset, double radius) {
    const double hx = w / 2.0 - inset - radius, hy = h / 2.0 - inset - radius;
    const double dx = std::max(std::fabs(x + 0.5 - w / 2.0) - hx, 0.0);
    const double dy = std::max(std::fabs(y + 0.5 - h / 2.0) - hy, 0.0);
    return std::sqrt(dx * dx + dy * dy) - radius;
}

// What a picture shows: the upgrade level (-1 not owned, 1 basic, 2, 3) and
// the variation (-1 none, 0 tech, 1 eco).
struct Look {
    int level;
    int variation;
};

// Whether a point lies inside a five-pointed star of outer radius r.
bool InStar(double x, double y, double cx, double cy, double r) {
    // The ten corners, the first one up; even-odd test.
    double px[10], py[10];
    for (int i = 0; i < 10; ++i) {
        const double a = -M_PI / 2 + i * M_PI / 5, k = i % 2 ? r * 0.45 : r;
        px[i] = cx + k * std::cos(a);
        py[i] = cy + k * std::sin(a);
    }
    bool in = false;
    for (int i = 0, j = 9; i < 10; j = i++)
        if ((py[i] > y) != (py[j] > y) && x < (px[j] - px[i]) * (y - py[i]) / (py[j] - py[i]) + px[i]) in = !in;
    return in;
}

// What an upgrade adds to a picture, large enough to see on the floor: a
// gold rim, twice as wide at level 3, and one gold star per level above the
// basic one, along the top unless `starY` (the stars' centre) is given,
// centred unless `starX` is.
void UpgradeMarks(Picture& p, const StationType& t, int level, double radius, double starY = -1,
                  double starX = -1) {
    if (level < 2) return;
    const Rgb gold{222, 170, 40}, dark{150, 105, 20};
    for (int y = 0; y < t.height; ++y)
        for (int x = 0; x < t.width; ++x) {
            const double d = RoundedRectDistance(x, y, t.width, t.height, 1, radius);
            if (d <= -0.5 && d > -0.5 - 3.0 * (level - 1)) p.At(x, y) = Argb(255, gold);
        }
    const int stars = level - 1;
    const double r = std::clamp(std::min(t.width, t.height) / 5.0, 6.0, 11.0) * (starY < 0 ? 1.0 : 0.7);
    const double cy = starY < 0 ? std::max(r + 5, t.height / 5.0) : starY;
    for (int k = 0; k < stars; ++k) {
        const double cx = (starX < 0 ? t.width / 2.0 : starX) + (k - (stars - 1) / 2.0) * 2.4 * r;
        for (int y = 0; y < t.height; ++y)
            for (int x = 0; x < t.width; ++x) {
                if (InStar(x + 0.5, y + 0.5, cx, cy, r + 1.2)) p.At(x, y) = Argb(255, dark);
                if (InStar(x + 0.5, y + 0.5, cx, cy, r)) p.At(x, y) = Argb(255, gold);
            }
    }
}

// The rain shower (level 2 and up): a wide head under the top and rain
// falling from it, denser at level 3.
void RainShower(Picture& p, const StationType& t, int level) {
    const Rgb head{95, 100, 115}, rain{40, 110, 200};
    const int top = t.height / 3, bottom = t.height - 12;
    for (int y = top; y < top + 7; ++y)
        for (int x = t.width / 5; x < t.width - t.width / 5; ++x) p.At(x, y) = Argb(255, head);
    const int step = level >= 3 ? 6 : 9;
    for (int x = t.width / 5 + 3, column = 0; x < t.width - t.width / 5 - 2; x += step, ++column)
        for (int y = top + 12 + (column % 2) * 7; y + 6 < bottom; y += 14)
            for (int dy = 0; dy < 6; ++dy)
                for (int dx = 0; dx < 2; ++dx) p.At(x + dx, y + dy) = Argb(255, rain);
}

// A rounded block filling the picture, `face` with its top third in `top`,
// inside an outline; grey-toned by the caller and see-through with a dashed
// outline when not owned.
void PaintBlock(Picture& p, const StationType& t, bool owned, const Rgb& face, const Rgb& top, const Rgb& outline) {
    const int alpha = owned ? 255 : 170;
    const double radius = std::min(t.width, t.height) / 6.0;
    p.Fill([&](int x, int y) -> uint32_t {
        const double d = RoundedRectDistance(x, y, t.width, t.height, 1, radius);
        if (d > 0.5) return 0;
        // Soft outer edge for the glow and the alpha hit test alike.
        const int edgeAlpha = d > -0.5 ? static_cast<int>(alpha * (0.5 - d)) : alpha;
        if (d > -2.5) {
            const bool gap = !owned && ((x + y) / 4) % 2 == 1;
            return gap ? Argb(edgeAlpha / 2, face) : Argb(edgeAlpha, outline);
        }
        return Argb(alpha, y < t.height / 3 ? top : face);
    });
}

// Paints `c` over the pixel with coverage `a`, straight alpha.
void Over(uint32_t& pixel, const Rgb& c, double a) {
    const double below = ((pixel >> 24) & 255) / 255.0;
    const double out = a + below * (1 - a);
    if (out <= 0) return;
    auto mix = [&](int top, int shift) {
        return static_cast<int>(std::lround((top * a + ((pixel >> shift) & 255) * below * (1 - a)) / out));
    };
    pixel = Argb(static_cast<int>(std::lround(out * 255)), mix(c.r, 16), mix(c.g, 8), mix(c.b, 0));
}

// A changing room's sign (the robe it hands out, or the clothes it gives
// back) hangs at the top right, beside the open door that stands in the
// middle of the room; its upgrade stars go under it.
constexpr double kSignLeft = 58, kSignTop = 6, kSignSize = 34;

void RoomSign(Picture& p, bool dressing, bool owned) {
    for (const roomsigns::Part& part : roomsigns::Sign(dressing)) {
        const Rgb colour{static_cast<int>(part.colour >> 16) & 255, static_cast<int>(part.colour >> 8) & 255,
                         static_cast<int>(part.colour) & 255};
        for (int y = static_cast<int>(kSignTop); y < static_cast<int>(kSignTop + kSignSize); ++y)
            for (int x = static_cast<int>(kSignLeft); x < static_cast<int>(kSignLeft + kSignSize); ++x) {
                const double d = part.distance(static_cast<float>((x + 0.5 - kSignLeft) / kSignSize),
                                               static_cast<float>((y + 0.5 - kSignTop) / kSignSize)) *
                                 kSignSize;
                const double cover = std::clamp(0.5 - d, 0.0, 1.0);
                if (cover > 0) Over(p.At(x, y), owned ? colour : Grey(colour), cover * (owned ? 1.0 : 170 / 255.0));
            }
    }
}

// The station body: a rounded block with an outline, a lighter top, marks
// for its upgrades and a stripe for its variation. The not-owned picture is
// grey and see-through, its outline dashed.
Picture StationPicture(const StationType& t, const Look& look) {
    Picture p(t.width, t.height);
    const bool owned = look.level >= 1;
    const Rgb base = owned ? t.colour : Grey(t.colour);
    const double radius = std::min(t.width, t.height) / 6.0;
    PaintBlock(p, t, owned, base, Scale(base, 1.15), Scale(base, 0.55));

    const std::string name = t.name;
    if (name == "shower" && look.level >= 2) RainShower(p, t, look.level);
    if (name == "changingroomin" || name == "changingroomout") {
        UpgradeMarks(p, t, look.level, radius, kSignTop + kSignSize + 10, kSignLeft + kSignSize / 2 - 3);
        RoomSign(p, name == "changingroomout", owned);
    } else {
        UpgradeMarks(p, t, look.level, radius);
    }
    // Variation stripe along the bottom: blue for tech, green for eco.
    if (look.variation >= 0) {
        const Rgb stripe = look.variation == 0 ? Rgb{70, 110, 220} : Rgb{60, 180, 80};
        const int top = t.height - std::max(5, t.height / 8) - 3;
        for (int y = top; y < t.height - 3; ++y)
            for (int x = 4; x < t.width - 4; ++x)
                if (RoundedRectDistance(x, y, t.width, t.height, 1, radius) < -3) p.At(x, y) = Argb(255, stripe);
    }
    return p;
}

// A soft dark ellipse under the station.
Picture ShadowPicture(const StationType& t) {
    const int w = t.width + 8, h = std::max(8, t.height / 3);
    Picture p(w, h);
    p.Fill([&](int x, int y) -> uint32_t {
        const double nx = (x + 0.5 - w / 2.0) / (w / 2.0), ny = (y + 0.5 - h / 2.0) / (h / 2.0);
        const double r = std::sqrt(nx * nx + ny * ny);
        if (r >= 1) return 0;
        return Argb(static_cast<int>(110 * (1 - r * r)), 0, 0, 0);
    });
    return p;
}

constexpr int kOverlayFrame = 24;
constexpr int kOverlayFrames = 4;

// Four frames side by side: sparkles turning (work) or a ring of dots
// filling up (set-up).
Picture OverlayStrip(bool setup, const Rgb& colour) {
    Picture p(kOverlayFrame * kOverlayFrames, kOverlayFrame);
    const double c = kOverlayFrame / 2.0;
    for (int f = 0; f < kOverlayFrames; ++f) {
        for (int y = 0; y < kOverlayFrame; ++y) {
            for (int x = 0; x < kOverlayFrame; ++x) {
                const double dx = x + 0.5 - c, dy = y + 0.5 - c;
                uint32_t v = 0;
                for (int k = 0; k < 4; ++k) {
                    const double angle = (k + f / 4.0) * M_PI / 2;
                    const double radius = setup ? 8.0 : 4.0 + 2.0 * ((k + f) % 2);
                    const double d = std::hypot(dx - radius * std::cos(angle), dy - radius * std::sin(angle));
                    const double size = setup ? (k <= f ? 2.8 : 1.6) : 2.4;
                    if (d < size) {
                        const Rgb tint = setup ? Rgb{240, 240, 240} : Scale(colour, 1.3);
                        v = Argb(static_cast<int>(255 * std::min(1.0, size - d)), tint);
                    }
                }
                p.At(f * kOverlayFrame + x, y) = v;
            }
        }
    }
    return p;
}

std::string OverlayXml(const char* name, const char* animation) {
    std::string frames;
    for (int f = 0; f < kOverlayFrames; ++f) {
        char line[160];
        std::snprintf(line, sizeof line,
                      "    <frame name=\"f%d\" x=\"%d\" y=\"0\" w=\"%d\" h=\"%d\" regx=\"%d\" regy=\"%d\"/>\n", f + 1,
                      f * kOverlayFrame, kOverlayFrame, kOverlayFrame, kOverlayFrame / 2, kOverlayFrame / 2);
        frames += line;
    }
    char head[200];
    std::snprintf(head, sizeof head,
                  "<?xml version=\"1.0\"?>\n<sequence name=\"%s\" source=\"stationart\">\n"
                  "  <img name=\"%s.png\" w=\"%d\" h=\"%d\"/>\n  <framelist>\n",
                  name, name, kOverlayFrame * kOverlayFrames, kOverlayFrame);
    return std::string(head) + frames + "  </framelist>\n  <script>\nfunction " + animation +
           "()\n    delay(120);\n    while true do\n        frames{1, 2, 3, 4};\n    end\nend\n  </script>\n"
           "</sequence>\n";
}

// A round dot fading out from its centre.
Picture Dot(int size, const Rgb& colour) {
    Picture p(size, size);
    p.Fill([&](int x, int y) -> uint32_t {
        const double r = std::hypot(x + 0.5 - size / 2.0, y + 0.5 - size / 2.0) / (size / 2.0);
        return r >= 1 ? 0 : Argb(static_cast<int>(255 * (1 - r) * (1 - r)), colour);
    });
    return p;
}

// A small leaf: an almond shape with a darker middle vein.
Picture Leaf() {
    constexpr int n = 12;
    Picture p(n, n);
    p.Fill([&](int x, int y) -> uint32_t {
        const double u = (x + 0.5) / n, v = (y + 0.5) / n;
        const double halfWidth = 0.32 * std::sin(M_PI * u);
        const double off = v - 0.5 - 0.15 * (u - 0.5);
        if (std::fabs(off) > halfWidth) return 0;
        return std::fabs(off) < 0.05 ? Argb(255, 40, 120, 50) : Argb(255, 90, 190, 90);
    });
    return p;
}

// The particle script of a station: particles rise from the origin while
// gActive is true; once it is false no more come, and once continueWave is
// false too the system ends with its last particle.
std::string StationParticles(const char* what, const Rgb& colour, bool setup) {
    char text[2048];
    const Rgb c = setup ? Rgb{235, 235, 235} : Scale(colour, 1.2);
    std::snprintf(text, sizeof text,
                  "-- %s particles: sparkles rising from the station while it %s.\n"
                  "-- gActive: new sparkles come; continueWave: the system waits for\n"
                  "-- its sparkles to fade before it ends.\n"
                  "gActive = true\n"
                  "continueWave = true\n"
                  "\n"
                  "pAge = Allocate(1)\n"
                  "RequireVelocity()\n"
                  "SetNumParticles(%d)\n"
                  "SetTexture(\"particlesystems/sparkle.png\")\n"
                  "SetBlendMode(kBlendAdditiveAlpha)\n"
                  "\n"
                  "pVelocity:Init(fRange(Vec2(-%d, -%d), Vec2(%d, -%d)))\n"
                  "pColor:Init(Color(%.3f, %.3f, %.3f, 1))\n"
                  "pScale:Init(fRange(0.4, 0.9))\n"
                  "\n"
                  "pAge:Anim(pAge + fAge())\n"
                  "pPosition:Anim(pPosition + fTimeScale(pVelocity))\n"
                  "pColor:Anim(fAlpha(pColor, fFade(pAge, 1, %d, 1, 300, 0)))\n"
                  "Anim(fExpire(fGreaterEqual(pAge, %d)))\n"
                  "\n"
                  "local rate = NewParticleGenerator()\n"
                  "\n"
                  "function Create()\n"
                  "end\n"
                  "\n"
                  "function Update(seconds)\n"
                  "  if gActive then\n"
                  "    Spawn(rate(%d, seconds * 1000))\n"
                  "  elseif not continueWave and GetParticleCount() == 0 then\n"
                  "    Done()\n"
                  "  end\n"
                  "end\n",
                  what, setup ? "is set up" : "works", setup ? 32 : 48, setup ? 40 : 20, setup ? 20 : 70,
                  setup ? 40 : 20, setup ? 10 : 35, c.r / 255.0, c.g / 255.0, c.b / 255.0, setup ? 500 : 900,
                  setup ? 800 : 1200, setup ? 24 : 30);
    return text;
}

// Green-points particles: one burst of leaves that float up and fade; the
// system ends with its last leaf (or, switched off before the burst, once
// continueWave is false).
const char* const kEcoParticles =
    "-- Green points: a burst of leaves floating up from the station.\n"
    "gActive = true\n"
    "continueWave = true\n"
    "\n"
    "pAge = Allocate(1)\n"
    "RequireVelocity()\n"
    "SetNumParticles(24)\n"
    "SetTexture(\"particlesystems/leaf.png\")\n"
    "\n"
    "pVelocity:Init(fRange(Vec2(-40, -90), Vec2(40, -50)))\n"
    "pScale:Init(fRange(0.8, 1.3))\n"
    "\n"
    "pAge:Anim(pAge + fAge())\n"
    "pPosition:Anim(pPosition + fTimeScale(pVelocity))\n"
    "pColor:Anim(fAlpha(pColor, fFade(pAge, 1, 1100, 1, 400, 0)))\n"
    "Anim(fExpire(fGreaterEqual(pAge, 1500)))\n"
    "\n"
    "local burst = 12\n"
    "\n"
    "function Create()\n"
    "end\n"
    "\n"
    "function Update(seconds)\n"
    "  if gActive and burst > 0 then\n"
    "    Spawn(burst)\n"
    "    burst = 0\n"
    "  elseif GetParticleCount() == 0 and (burst == 0 or not continueWave) then\n"
    "    Done()\n"
    "  end\n"
    "end\n";

// ---- pictures of single kinds

const char* const kLevelParts[] = {"0", "1", "2", "3", "2_0", "2_1", "3_0", "3_1"};

Look LookOf(const std::string& part) {
    if (part == "0") return {-1, -1};
    const int level = part[0] - '0';
    return {level, part.size() > 2 ? part[2] - '0' : -1};
}

// The station with `count` folded robes (white blocks) on its shelf.
Picture RobesPicture(const StationType& t, const Look& look, int count) {
    Picture p = StationPicture(t, look);
    for (int k = 0; k < count; ++k) {
        const int x0 = 10 + k * 20, y0 = t.height / 2;
        for (int y = y0; y < y0 + 12 && y < t.height; ++y)
            for (int x = x0; x < x0 + 16 && x < t.width; ++x) p.At(x, y) = Argb(255, 245, 245, 250);
    }
    return p;
}

// A door panel: closed it covers the doorway, open only its edge shows.
Picture DoorPicture(const StationType& t, bool open) {
    const int w = open ? t.width / 6 : t.width * 3 / 4, h = t.height * 5 / 6;
    Picture p(w, h);
    const Rgb wood = Scale(t.colour, 0.8);
    p.Fill([&](int x, int y) -> uint32_t {
        const bool edge = x < 2 || y < 2 || x >= w - 2 || y >= h - 2;
        return Argb(255, edge ? Scale(wood, 0.6) : wood);
    });
    return p;
}

// The speakers: two dark boxes with a round cone each.
Picture SpeakersPicture(const Look& look) {
    const int w = 90, h = 40;
    Picture p(w, h);
    const int alpha = look.level >= 1 ? 255 : 170;
    p.Fill([&](int x, int y) -> uint32_t {
        const int box = x < 30 ? 0 : (x >= 60 ? 1 : -1);
        if (box < 0) return 0;
        const double cx = box == 0 ? 15 : 75;
        if (std::hypot(x + 0.5 - cx, y + 0.5 - h / 2.0) < 9) return Argb(alpha, 150, 150, 170);
        return Argb(alpha, 60, 60, 70);
    });
    return p;
}

const char* const kPulse =
    "-- The attention pulse: the glow fades in and out while the station\n"
    "-- waits for the player.\n"
    "Pulse = { repeatCount = 0, keyframes = {\n"
    "    { index = 0, alpha = 0.2, tweens = { { type = 'SimpleEase' } } },\n"
    "    { index = 20, alpha = 1, tweens = { { type = 'SimpleEase' } } },\n"
    "    { index = 40, alpha = 0.2 },\n"
    "} }\n";

bool WriteKindExtras(const fs::path& root, const fs::path& dir, const StationType& t) {
    const std::string name = t.name;
    bool ok = true;
    if (name == "changingroomin" || name == "changingroomout") {
        for (const char* part : kLevelParts) {
            ok = SavePng(dir / (std::string(part) + "_door_open.png"), DoorPicture(t, true)) && ok;
            ok = SavePng(dir / (std::string(part) + "_door_closed.png"), DoorPicture(t, false)) && ok;
            if (name == "changingroomin")
                for (int robes = 0; robes <= 3; ++robes)
                    ok = SavePng(dir / (std::string(part) + "_robes_" + std::to_string(robes) + ".png"),
                                 RobesPicture(t, LookOf(part), robes)) &&
                         ok;
        }
    }
    if (name == "changingroomin" || name == "cashregister") ok = SaveText(dir / "animations.lua", kPulse) && ok;
    if (name == "shower") {
        ok = SavePng(dir / "shadow_basic.png", ShadowPicture(t)) && ok;
        StationType wide = t;
        wide.width += 30;
        ok = SavePng(dir / "shadow_up.png", ShadowPicture(wide)) && ok;
    }
    if (name == "radio") {
        // The speakers' picture name ends in the empty variant's underscore.
        for (const char* part : kLevelParts)
            ok = SavePng(dir / (std::string(part) + "_speakers_.png"), SpeakersPicture(LookOf(part))) && ok;
        ok = SavePng(dir / "working_overlay2.png", OverlayStrip(false, t.colour)) && ok;
        ok = SaveText(dir / "working_overlay2.xml", OverlayXml("working_overlay2", "Work")) && ok;
    }
    if (name == "restroom") ok = SavePng(root / "test" / "restroom.png", StationPicture(t, {1, -1})) && ok;
    return ok;
}
bool WriteStockExtras(const fs::path& root, const StationType& t);
Picture ChimePicture(const StationType& t, const Look& look);
bool WriteTreatmentTableExtras(const fs::path& dir, const StationType& t);
bool WriteStoneTanExtras(const StationType& t, const fs::path& dir);

bool WriteType(const fs::path& root, const StationType& t) {
    const fs::path dir = root / "common" / "stations" / t.name;
    struct Part {
        const char* file;
        Look look;
    };
    const Part parts[] = {
        {"0", {-1, -1}}, {"1", {1, -1}}, {"2", {2, -1}},  {"3", {3, -1}},
        {"2_0", {2, 0}}, {"2_1", {2, 1}}, {"3_0", {3, 0}}, {"3_1", {3, 1}},
    };
    bool ok = true;
    const auto paint = std::string(t.name) == "angelcaller" ? ChimePicture : StationPicture;
    for (const Part& part : parts) ok = SavePng(dir / (std::string(part.file) + ".png"), paint(t, part.look)) && ok;
    ok = SavePng(dir / "shadow.png", ShadowPicture(t)) && ok;
    ok = SavePng(dir / "working_overlay.png", OverlayStrip(false, t.colour)) && ok;
    ok = SaveText(dir / "working_overlay.xml", OverlayXml("working_overlay", "Work")) && ok;
    ok = SavePng(dir / "setup_overlay.png", OverlayStrip(true, t.colour)) && ok;
    ok = SaveText(dir / "setup_overlay.xml", OverlayXml("setup_overlay", "Setup")) && ok;
    ok = SaveText(dir / "working_particles.lua", StationParticles(t.name, t.colour, false)) && ok;
    ok = SaveText(dir / "setup_particles.lua", StationParticles(t.name, t.colour, true)) && ok;
    ok = WriteKindExtras(root, dir, t) && ok;
    ok = WriteStockExtras(root, t) && ok;
    ok = WriteTreatmentTableExtras(dir, t) && ok;
    ok = WriteStoneTanExtras(t, dir) && ok;
    return ok;
}

// ---- the pictures of the stocking and soothing stations

// A tea cup on its saucer; the level tints the tea.
Picture TeaCup(const Rgb& cup, const Rgb& tea) {
    Picture p(30, 26);
    p.Fill([&](int x, int y) -> uint32_t {
        const double cx = x + 0.5 - 15;
        if (y >= 21 && std::fabs(cx) < 14 - (y - 21) * 2) return Argb(255, Scale(cup, 0.85));
        if (y >= 6 && y < 21 && std::fabs(cx) < 10 - (y - 6) / 5.0) {
            if (y < 9 && std::fabs(cx) < 8.5) return Argb(255, tea);
            return Argb(255, cup);
        }
        const double hx = x + 0.5 - 25, hy = y + 0.5 - 13;
        const double r = std::hypot(hx, hy);
        if (x >= 24 && r > 2.2 && r < 4.5) return Argb(255, cup);
        return 0;
    });
    return p;
}

// A soft dark ellipse of the given size.
Picture Ellipse(int w, int h, int alpha) {
    Picture p(w, h);
    p.Fill([&](int x, int y) -> uint32_t {
        const double nx = (x + 0.5 - w / 2.0) / (w / 2.0), ny = (y + 0.5 - h / 2.0) / (h / 2.0);
        const double r = std::sqrt(nx * nx + ny * ny);
        return r >= 1 ? 0 : Argb(static_cast<int>(alpha * (1 - r * r)), 0, 0, 0);
    });
    return p;
}

// The empty jacuzzi: the basin's water drained to a pale floor.
Picture Drained(Picture p) {
    const int w = p.width, h = p.height;
    for (int y = h / 3; y < h - 6; ++y)
        for (int x = 8; x < w - 8; ++x)
            if ((p.At(x, y) >> 24) == 255) p.At(x, y) = Argb(255, 215, 215, 205);
    return p;
}

// A bath bottle: a rounded flask with a cork, in the additive's colour.
Picture Bottle(const Rgb& c) {
    Picture p(20, 40);
    p.Fill([&](int x, int y) -> uint32_t {
        const double cx = x + 0.5 - 10;
        if (y < 6) return std::fabs(cx) < 3.5 ? Argb(255, 150, 110, 70) : 0;
        if (y < 14) return std::fabs(cx) < 3.5 ? Argb(235, Scale(c, 1.1)) : 0;
        const double r = std::hypot(cx, (y + 0.5 - 27) * 0.75);
        if (r < 9.5) return Argb(255, r > 8 ? Scale(c, 0.6) : c);
        return 0;
    });
    return p;
}

// The angel caller: a wind chime on a sky-blue plaque, its tubes under a
// wooden beam and a golden angel on top, so it reads as a thing of its own
// on the pale floor. Grey and see-through while not owned.
Picture ChimePicture(const StationType& t, const Look& look) {
    Picture p(t.width, t.height);
    const bool owned = look.level >= 1;
    auto tone = [&](const Rgb& c) { return owned ? c : Grey(c); };
    const int alpha = owned ? 255 : 170;
    const double radius = std::min(t.width, t.height) / 6.0;
    const Rgb plaque = tone({150, 195, 235}), rim = tone({60, 90, 130}), wood = tone({130, 85, 45});
    const Rgb tube = tone({225, 232, 240}), tubeEdge = tone({120, 130, 150}), gold = tone({240, 195, 70});
    const Rgb wing = tone({252, 252, 252});
    PaintBlock(p, t, owned, plaque, plaque, rim);
    const double cx = t.width / 2.0;
    const int beam = t.height / 4;
    auto paint = [&](const std::function<bool(double, double)>& inside, const Rgb& c) {
        for (int y = 0; y < t.height; ++y)
            for (int x = 0; x < t.width; ++x)
                if (RoundedRectDistance(x, y, t.width, t.height, 1, radius) < -2.5 && inside(x + 0.5, y + 0.5))
                    p.At(x, y) = Argb(alpha, c);
    };
    // The beam, a foot and four tubes of different lengths.
    paint([&](double x, double y) { return y >= beam && y < beam + 4 && x > 6 && x < t.width - 6; }, wood);
    paint([&](double x, double y) { return y >= t.height - 9 && y < t.height - 5 && x > 8 && x < t.width - 8; }, wood);
    const int lengths[] = {30, 38, 34, 26};
    for (int k = 0; k < 4; ++k) {
        const double left = cx - 17 + k * 9;
        const double top = beam + 4, bottom = top + lengths[k];
        paint([&](double x, double y) { return x >= left && x < left + 5 && y >= top && y < bottom; }, tubeEdge);
        paint([&](double x, double y) { return x >= left + 1 && x < left + 4 && y >= top && y < bottom - 1; }, tube);
    }
    // The angel over the beam: wings, a robe and a head.
    const double wingY = beam - 7;
    paint([&](double x, double y) {
        const double dx = std::fabs(x - cx);
        return std::fabs(y - wingY) < 3.5 - dx * 0.25 && dx < 12;
    }, wing);
    paint([&](double x, double y) { return y < beam && y > beam - 9 && std::fabs(x - cx) < (y - beam + 9) * 0.5 + 1; },
          gold);
    paint([&](double x, double y) { return std::hypot(x - cx, y - (beam - 12)) < 3.5; }, gold);
    // The stars go under the tubes, clear of the angel.
    UpgradeMarks(p, t, look.level, radius, t.height - 16);
    return p;
}

// Four frames side by side of a wind chime swinging.
Picture ChimeStrip(const StationType& t, const Look& look) {
    const Picture still = ChimePicture(t, look);
    Picture p(t.width * 4, t.height);
    for (int f = 0; f < 4; ++f) {
        const int shift = f == 1 ? 2 : f == 3 ? -2 : 0;
        for (int y = 0; y < t.height; ++y)
            for (int x = 0; x < t.width; ++x) {
                const int sx = x - (y > t.height / 2 ? shift : 0);
                p.At(f * t.width + x, y) = sx >= 0 && sx < t.width ? still.px[static_cast<size_t>(y) * t.width + sx] : 0;
            }
    }
    return p;
}

std::string ChimeXml(const std::string& name, const StationType& t) {
    std::string text = "<?xml version=\"1.0\"?>\n<sequence name=\"" + name + "\" source=\"stationart\">\n";
    char line[200];
    std::snprintf(line, sizeof line, "  <img name=\"%s_anim.png\" w=\"%d\" h=\"%d\"/>\n  <framelist>\n", name.c_str(),
                  t.width * 4, t.height);
    text += line;
    for (int f = 0; f < 4; ++f) {
        std::snprintf(line, sizeof line,
                      "    <frame name=\"f%d\" x=\"%d\" y=\"0\" w=\"%d\" h=\"%d\" regx=\"%d\" regy=\"%d\"/>\n", f + 1,
                      f * t.width, t.width, t.height, t.width / 2, t.height);
        text += line;
    }
    // Still until it chimes; one swing per "DoAnim", whose script then ends:
    // the caller swings it again while its chime lasts.
    return text + "  </framelist>\n  <script>\nfunction Static()\n    frames{1};\nend\n"
                  "function DoAnim()\n    delay(150);\n    frames{1, 2, 3, 4, 1};\n    Die();\nend\n"
                  "  </script>\n</sequence>\n";
}

// The attention pulse: the glow fades in and out.
const char* const kPulseScript =
    "-- The attention pulse: the glow under the station fades in and out.\n"
    "Pulse = { keyframes = {\n"
    "  { index = 0, alpha = 0, tweens = { { type = 'SimpleEase' } } },\n"
    "  { index = 12, alpha = 1, tweens = { { type = 'SimpleEase' } } },\n"
    "  { index = 24, alpha = 0 },\n"
    "} }\n";

bool WriteStockExtras(const fs::path& root, const StationType& t) {
    const fs::path dir = root / "common" / "stations" / t.name;
    const std::string name = t.name;
    bool ok = true;
    if (name == "foodtable") {
        // Cups "tea_0" and "tea_1" come with the HUD's pictures.
        const Rgb teas[] = {{181, 101, 29}, {127, 176, 105}, {200, 80, 60}, {150, 90, 170}};
        for (int i = 2; i < 4; ++i)
            ok = SavePng(dir / ("tea_" + std::to_string(i) + ".png"), TeaCup({250, 250, 250}, teas[i])) && ok;
        ok = SavePng(dir / "shadow_tea.png", Ellipse(t.width + 20, 30, 90)) && ok;
        Picture table(t.width + 20, 26);
        table.Fill([&](int x, int y) -> uint32_t {
            return y < 6 ? Argb(255, 120, 84, 50) : (x < 8 || x >= table.width - 8) ? Argb(255, 95, 66, 40) : 0;
        });
        ok = SavePng(root / "common" / "decorations" / "tea_table.png", table) && ok;
    } else if (name == "jacuzzi") {
        const char* parts[] = {"0", "1", "2", "3", "2_0", "2_1", "3_0", "3_1"};
        const Look looks[] = {{-1, -1}, {1, -1}, {2, -1}, {3, -1}, {2, 0}, {2, 1}, {3, 0}, {3, 1}};
        for (int i = 0; i < 8; ++i)
            ok = SavePng(dir / (std::string(parts[i]) + "_empty.png"), Drained(StationPicture(t, looks[i]))) && ok;
        ok = SavePng(dir / "traetment_bubbles.png", Bottle({120, 190, 240})) && ok;
        ok = SavePng(dir / "traetment_rose.png", Bottle({235, 120, 160})) && ok;
        ok = SavePng(dir / "traetment_salt.png", Bottle({235, 235, 225})) && ok;
        // The bottles' shadow.
        ok = SavePng(dir / "shadow.png", Ellipse(24, 8, 120)) && ok;
        ok = SaveText(dir / "bubbles_particles.lua", StationParticles("bubbles", {150, 210, 255}, false)) && ok;
        ok = SaveText(dir / "rose_particles.lua", StationParticles("rose", {255, 120, 170}, false)) && ok;
        ok = SaveText(dir / "salt_particles.lua", StationParticles("salt", {240, 240, 240}, false)) && ok;
        ok = SaveText(dir / "animations.lua", kPulseScript) && ok;
    } else if (name == "angelcaller") {
        const Look looks[] = {{-1, -1}, {1, -1}, {2, -1}, {3, -1}};
        for (int i = 0; i < 4; ++i) {
            const std::string part = std::to_string(i);
            ok = SavePng(dir / (part + "_anim.png"), ChimeStrip(t, looks[i])) && ok;
            ok = SaveText(dir / (part + ".xml"), ChimeXml(part, t)) && ok;
        }
    }
    return ok;
}

// The treatment table's particles: like the others, but coloured by the
// table's "initialColor" and faded towards its "finalColor".
const char* const kTreatmentParticles =
    "-- Treatment table particles: drops in the treatment's colour rising from\n"
    "-- the table while it works, fading from initialColor to finalColor.\n"
    "gActive = true\n"
    "continueWave = true\n"
    "\n"
    "pAge = Allocate(1)\n"
    "RequireVelocity()\n"
    "SetNumParticles(48)\n"
    "SetTexture(\"particlesystems/sparkle.png\")\n"
    "\n"
    "pVelocity:Init(fRange(Vec2(-20, -70), Vec2(20, -35)))\n"
    "pColor:Init(initialColor)\n"
    "pScale:Init(fRange(0.4, 0.9))\n"
    "\n"
    "pAge:Anim(pAge + fAge())\n"
    "pPosition:Anim(pPosition + fTimeScale(pVelocity))\n"
    "pColor:Anim(fFade(pAge, initialColor, 1200, finalColor))\n"
    "Anim(fExpire(fGreaterEqual(pAge, 1200)))\n"
    "\n"
    "local rate = NewParticleGenerator()\n"
    "\n"
    "function Create()\n"
    "end\n"
    "\n"
    "function Update(seconds)\n"
    "  if gActive then\n"
    "    Spawn(rate(30, seconds * 1000))\n"
    "  elseif not continueWave and GetParticleCount() == 0 then\n"
    "    Done()\n"
    "  end\n"
    "end\n";

// The treatment table's wrapped pictures "<part>_c" (a customer-sized roll
// across the table) and its covered shadow "shadow_c".
bool WriteTreatmentTableExtras(const fs::path& dir, const StationType& t) {
    if (std::string(t.name) != "treatmenttable") return true;
    bool ok = true;
    for (const char* part : kLevelParts) {
        // A table not owned yet never works.
        if (std::string(part) == "0") continue;
        Picture p = StationPicture(t, LookOf(part));
        for (int y = t.height / 4; y < t.height * 3 / 5; ++y)
            for (int x = t.width / 8; x < t.width * 7 / 8; ++x) p.At(x, y) = Argb(255, 235, 225, 205);
        ok = SavePng(dir / (std::string(part) + "_c.png"), p) && ok;
    }
    StationType covered = t;
    covered.width += 20;
    ok = SavePng(dir / "shadow_c.png", ShadowPicture(covered)) && ok;
    ok = SaveText(dir / "working_particles.lua", kTreatmentParticles) && ok;
    return ok;
}

// ---- the stone massage's pots and the tanning bed's parts

// A bowl of three round stones in the pot's colour.
Picture StonePot(const Rgb& stone) {
    Picture p(44, 36);
    p.Fill([&](int x, int y) -> uint32_t {
        const double cx = x + 0.5 - 22;
        if (y >= 16 && std::fabs(cx) < 21 - (y - 16) * 0.4) return Argb(255, 120, 90, 70);
        for (int k = 0; k < 3; ++k) {
            const double sx = cx - (k - 1) * 11, sy = y + 0.5 - (k == 1 ? 10 : 14);
            if (std::hypot(sx, sy * 1.3) < 7) return Argb(255, Scale(stone, 1.0 - 0.1 * k));
        }
        return 0;
    });
    return p;
}

// A round button with one to three bars of light.
Picture TanButton(int level) {
    Picture p(36, 36);
    p.Fill([&](int x, int y) -> uint32_t {
        const double r = std::hypot(x + 0.5 - 18, y + 0.5 - 18);
        if (r >= 17) return 0;
        if (r >= 15) return Argb(255, 90, 60, 30);
        const int bar = (x - 8) / 7;
        if (bar >= 0 && bar < 3 && (x - 8) % 7 < 5 && y >= 24 - 5 * (bar + 1) && y < 26)
            return bar <= level ? Argb(255, 255, 210, 60) : Argb(255, 150, 120, 80);
        return Argb(255, 235, 180, 110);
    });
    return p;
}

bool WriteStoneTanExtras(const StationType& t, const fs::path& dir) {
    const std::string name = t.name;
    bool ok = true;
    if (name == "stonemassage") {
        ok = SavePng(dir / "cold1.png", StonePot({110, 150, 235})) && ok;
        ok = SavePng(dir / "hot1.png", StonePot({235, 80, 60})) && ok;
        ok = SaveText(dir / "working_particles_cold.lua", StationParticles("cold stones", {170, 200, 255}, false)) &&
             ok;
        ok = SaveText(dir / "working_particles_hot.lua", StationParticles("hot stones", {255, 120, 60}, false)) && ok;
    } else if (name == "tanningbed") {
        // The bed's base under the cover (the level picture).
        Picture bottom(t.width, t.height / 2);
        bottom.Fill([&](int x, int y) -> uint32_t {
            const bool edge = x < 3 || x >= bottom.width - 3 || y >= bottom.height - 4;
            return Argb(255, edge ? Scale(t.colour, 0.55) : Scale(t.colour, 0.8));
        });
        ok = SavePng(dir / "tanning_bottom.png", bottom) && ok;
        for (int level = 0; level < 3; ++level)
            ok = SavePng(dir / ("button" + std::to_string(level + 1) + ".png"), TanButton(level)) && ok;
        ok = SaveText(dir / "animations.lua", kPulseScript) && ok;
    }
    return ok;
}

bool WriteShared(const fs::path& root) {
    const fs::path dir = root / "particlesystems";
    bool ok = SavePng(dir / "sparkle.png", Dot(16, {255, 255, 255}));
    ok = SavePng(dir / "leaf.png", Leaf()) && ok;
    ok = SaveText(dir / "eco_particles.lua", kEcoParticles) && ok;
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <assets folder> [type name ...]\n", argv[0]);
        return 2;
    }
    const fs::path root = argv[1];
    bool ok = WriteShared(root);
    if (argc == 2) {
        for (const StationType& t : kTypes) ok = WriteType(root, t) && ok;
        return ok ? 0 : 1;
    }
    for (int i = 2; i < argc; ++i) {
        const StationType* found = nullptr;
        for (const StationType& t : kTypes)
            if (std::strcmp(t.name, argv[i]) == 0) found = &t;
        // A type of its own gets a middle size and a neutral colour.
        const StationType other{argv[i], 100, 80, {180, 180, 190}};
        ok = WriteType(root, found ? *found : other) && ok;
    }
    return ok ? 0 : 1;
}
