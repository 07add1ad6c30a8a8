// Paints the meditation game's pictures from code, so they can be rebuilt:
// the heroine's three poses, the relaxing and stressing thought bodies (an
// "Idle" and a "Die" frame each) with their overlay symbols, her shadow,
// the relaxation bar's frame and fill, and the particle pictures; writes the
// animation descriptions and the two particle scripts beside them.
//
//   meditationart <assets folder>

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



// Cell sizes shared by the painters, the sheets made in main and the frame offsets in AnimXml, so
// picture and description agree. The heroine's shapes use fixed coordinates and do not grow with
// these numbers; the thought's radius does.
constexpr int kVezaW = 80, kVezaH = 120;
constexpr int kThoughtSize = 48;

// Frame 0 hurt (arms down, frown), 1 calm (sitting), 2 happy (arms up).
void PaintVeza(Canvas& c, int frame) {
    // Left edge of this pose's cell: frame 2 starts at x = 160. Nothing here clips to the cell, so
    // shapes must stay between ox and ox + 80 or they spill into the next pose.
    const float ox = static_cast<float>(frame * kVezaW);
    const Rgba skin = Hex(0xE8B894), robe = Hex(0x6FA8C8), hair = Hex(0x5A3A22);
    c.Shape([&](float x, float y) { return Box(x, y, ox + 12, 88, ox + 68, 116, 10); }, Shade(robe, 0.85f));
    c.Shape([&](float x, float y) { return Box(x, y, ox + 24, 48, ox + 56, 96, 8); }, robe);
    // Only the height of the hands and of the mouth tells the poses apart: at 30 the hands are
    // level with the head, at 70 or 80 they rest low on the robe.
    const float armY = frame == 2 ? 30.0f : frame == 0 ? 80.0f : 70.0f;
    c.Shape([&](float x, float y) { return Circle(x, y, ox + 16, armY, 7); }, skin);
    c.Shape([&](float x, float y) { return Circle(x, y, ox + 64, armY, 7); }, skin);
    // Hair goes before the face. Both circles end at y = 48, but the hair starts at 16 and the
    // face at 22, so the hair shows as a crescent over the top.
    c.Shape([&](float x, float y) { return Circle(x, y, ox + 40, 32, 16); }, hair);
    c.Shape([&](float x, float y) { return Circle(x, y, ox + 40, 35, 13); }, skin);
    const float mouth = frame == 0 ? 44.0f : 41.0f;
    c.Shape([&](float x, float y) { return Box(x, y, ox + 35, mouth, ox + 45, mouth + 2); }, Hex(0x8A3030));
}

// Frame 0 the idle bubble, frame 1 the fading one it dies as.
void PaintThought(Canvas& c, int frame, bool stressing) {
    // r is 22 and the centre sits at r + 2 = 24, the middle of the cell. The two spare pixels keep
    // a soft edge from touching the neighbouring frame.
    const float ox = static_cast<float>(frame * kThoughtSize), r = kThoughtSize / 2.0f - 2;
    const float alpha = frame == 0 ? 1.0f : 0.45f;
    const Rgba fill = stressing ? Hex(0x5B2C6F, alpha) : Hex(0xBFE6F2, alpha);
    const Rgba rim = stressing ? Hex(0x2E1437, alpha) : Hex(0x6FB7CF, alpha);
    if (stressing) {
        // Spiky: a circle with a wavy edge.
        c.Shape([&](float x, float y) {
            // Offset from the centre, which is ox + r + 2 across and r + 2 down.
            const float dx = x - ox - r - 2, dy = y - r - 2;
            const float a = std::atan2(dy, dx);
            // The edge radius swings between 14 and 22 as the angle turns, giving seven spikes.
            // The factor must stay whole, or the outline would break where atan2 jumps from pi to
            // -pi.
            return std::hypot(dx, dy) - (r - 4 + 4 * std::cos(7 * a));
        }, rim);
        // The fill's radius of 15 reaches just past the rim's valleys at 14, so the rim colour is
        // left showing as separate spikes.
        c.Shape([&](float x, float y) { return Circle(x, y, ox + r + 2, r + 2, r - 7); }, fill);
    } else {
        c.Shape([&](float x, float y) { return Circle(x, y, ox + r + 2, r + 2, r); }, rim);
        c.Shape([&](float x, float y) { return Circle(x, y, ox + r + 2, r + 2, r - 3); }, fill);
    }
}

// kind must be 0 to 3, as it indexes the colours unchecked. Even kinds become discs and odd ones
// rounded squares; main's list of file names follows the same order.
Canvas Symbol(int kind) {
    Canvas c(24, 24);
    const Rgba colours[] = {Hex(0xF4C542), Hex(0x7DC36B), Hex(0xE25A5A), Hex(0x222222)};
    if (kind % 2 == 0)
        c.Shape([](float x, float y) { return Circle(x, y, 12, 12, 7); }, colours[kind]);
    else
        c.Shape([](float x, float y) { return Box(x, y, 5, 5, 19, 19, 3); }, colours[kind]);
    return c;
}

// Describes a sheet of equal frames in one row, each registered at its centre (40, 60 for an 80 x
// 120 frame). The name and script go in unescaped, so they must hold no XML special characters,
// and the script must bring its own final newline.
std::string AnimXml(const std::string& name, int w, int h, int frames, const std::string& script) {
    std::string text = "<?xml version=\"1.0\"?>\n<sequence name=\"" + name + "\" source=\"meditationart\">\n";
    text += "  <img name=\"" + name + ".png\" w=\"" + std::to_string(w * frames) + "\" h=\"" + std::to_string(h) +
            "\"/>\n  <framelist>\n";
    // Names count from 1 while offsets count from 0: the third 80-wide frame is f3 at x = 160.
    for (int f = 0; f < frames; ++f)
        text += "    <frame name=\"f" + std::to_string(f + 1) + "\" x=\"" + std::to_string(f * w) + "\" y=\"0\" w=\"" +
                std::to_string(w) + "\" h=\"" + std::to_string(h) + "\" regx=\"" + std::to_string(w / 2) +
                "\" regy=\"" + std::to_string(h / 2) + "\"/>\n";
    return text + "  </framelist>\n  <script>\n" + script + "  </script>\n</sequence>\n";
}

bool SaveText(const fs::path& path, const std::string& text) {
    return Save(path, Bytes(text.begin(), text.end()));
}

// A burst of particles once gActive turns on; done when they have faded.
// "textureName" picks the picture (set before the script runs).
const char* const kDyingParticles =
    "-- A thought bursting: one puff of particles, then the system is done.\n"
    "-- textureName, when set before this runs, names the picture.\n"
    "pAge = Allocate(1)\n"
    "RequireVelocity()\n"
    "SetNumParticles(24)\n"
    "SetTexture(\"level/meditation/texture/\" .. (textureName or \"relaxing_particle\") .. \".png\")\n"
    "SetBlendMode(kBlendNormal)\n"
    "\n"
    "pVelocity:Init(fRange(Vec2(-90, -90), Vec2(90, 90)))\n"
    "pColor:Init(Color(1, 1, 1, 1))\n"
    "pScale:Init(fRange(0.5, 1.0))\n"
    "\n"
    "pAge:Anim(pAge + fAge())\n"
    "pPosition:Anim(pPosition + fTimeScale(pVelocity))\n"
    "pColor:Anim(fAlpha(pColor, fFade(pAge, 1, 200, 1, 250, 0)))\n"
    "Anim(fExpire(fGreaterEqual(pAge, 450)))\n"
    "\n"
    "local burst = false\n"
    "\n"
    "function Create()\n"
    "end\n"
    "\n"
    "function Update(seconds)\n"
    "  if gActive and not burst then\n"
    "    Spawn(16)\n"
    "    burst = true\n"
    "  elseif burst and GetParticleCount() == 0 then\n"
    "    Done()\n"
    "  end\n"
    "end\n";

// Dust rising from the ground while gActive holds (the heroine stops it).
const char* const kDustParticles =
    "-- Dust where the heroine lands: it puffs while gActive holds.\n"
    "pAge = Allocate(1)\n"
    "RequireVelocity()\n"
    "SetNumParticles(32)\n"
    "SetTexture(\"level/meditation/texture/dust.png\")\n"
    "SetBlendMode(kBlendNormal)\n"
    "\n"
    "pVelocity:Init(fRange(Vec2(-40, -35), Vec2(40, -10)))\n"
    "pColor:Init(Color(0.85, 0.78, 0.65, 0.9))\n"
    "pScale:Init(fRange(0.6, 1.2))\n"
    "\n"
    "pAge:Anim(pAge + fAge())\n"
    "pPosition:Anim(pPosition + fTimeScale(pVelocity))\n"
    "pColor:Anim(fAlpha(pColor, fFade(pAge, 1, 250, 1, 350, 0)))\n"
    "Anim(fExpire(fGreaterEqual(pAge, 600)))\n"
    "\n"
    "local rate = NewParticleGenerator()\n"
    "\n"
    "function Create()\n"
    "end\n"
    "\n"
    "function Update(seconds)\n"
    "  if gActive then\n"
    "    Spawn(rate(60, seconds * 1000))\n"
    "  elseif GetParticleCount() == 0 then\n"
    "    Done()\n"
    "  end\n"
    "end\n";

// The radius stops one pixel short of the border to leave room for the soft edge: size 10 gives
// radius 4 around (5, 5).
Canvas Dot(int size, const Rgba& colour) {
    Canvas c(size, size);
    c.Shape([size](float x, float y) { return Circle(x, y, size / 2.0f, size / 2.0f, size / 2.0f - 1); }, colour);
    return c;
}


// The quiet room of the meditation, 1024 x 768: a lavender wall with a pale
// sun behind the heroine's place, bamboo at the sides and a wooden floor.
Canvas Background() {
    Canvas c(1024, 768);
    // A constant negative distance puts every pixel inside, so this layer covers the whole canvas
    // and the colour function alone separates wall from floor.
    c.Shape([](float, float) { return -1.0f; },
            [](float x, float y) {
                // The blend runs from 0 at the top to 1 at the floor line, y = 560. Below that the
                // wall colour is computed but not used.
                const Rgba wall = Mix(Hex(0xe6dcf2), Hex(0xcdbde3), y / 560.0f);
                // The noise changes slowly across and quickly down, which stretches it into
                // horizontal wood grain.
                const Rgba floor = Shade(Hex(0xc9a27c), 0.92f + 0.08f * Noise(x / 200.0f, y / 6.0f));
                return y < 560 ? wall : floor;
            });
    // Two translucent discs share a centre, so the inner 130 pixels get both layers and the ring
    // out to 190 only one.
    c.Shape([](float x, float y) { return std::hypot(x - 512, y - 330) - 190; }, Hex(0xfff4d6, 0.55f));
    c.Shape([](float x, float y) { return std::hypot(x - 512, y - 330) - 130; }, Hex(0xfff7e0, 0.5f));
    for (int k = 0; k < 3; ++k) {
        // Stalks stand at 40, 78 and 116 on the left and at 964, 926 and 888 on the right, moving
        // inwards as k grows.
        const float left = 40.0f + 38 * k, right = 1024.0f - 60 - 38 * k;
        for (float stalk : {left, right})
            c.Shape([stalk](float x, float y) { return std::max(std::fabs(x - stalk) - 7, y - 560); },
                    [k](float, float y) {
                        // A joint is 4 pixels high and repeats every 90. The shift by k staggers
                        // neighbours: the first joints start at y = 0, 70 and 50 for k = 0, 1 and
                        // 2.
                        const bool joint = static_cast<int>(y + 20 * k) % 90 < 4;
                        // Inner stalks are slightly darker, 1.0, 0.94 and 0.88, while joints have
                        // the same shade on all of them.
                        return Shade(Hex(0x8fb36a), joint ? 0.75f : 1.0f - 0.06f * k);
                    });
    }
    // Painted last, from y = 559 to 563, so it covers both the wall's edge and the feet of the
    // stalks at 560.
    c.Shape([](float, float y) { return std::fabs(y - 561) - 2; }, Hex(0x9a7552));
    return c;
}

}  // namespace

// Returns 2 for a wrong argument count, 1 if anything could not be encoded or written, and 0
// otherwise. A failure is reported and remembered in ok, but the remaining files are still
// attempted.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <assets folder>\n", argv[0]);
        return 2;
    }
    const fs::path tex = fs::path(argv[1]) / "level" / "meditation" / "texture";
    bool ok = true;
    auto save = [&ok](const fs::path& path, const Canvas& canvas) {
        const Bytes bytes = Png(canvas);
        // An empty result counts as a failed encoding and is tested first, so no empty picture is
        // written.
        if (bytes.empty() || !Save(path, bytes)) {
            std::fprintf(stderr, "meditationart: could not write %s\n", path.c_str());
            ok = false;
        }
    };
    auto text = [&ok](const fs::path& path, const std::string& body) {
        if (!SaveText(path, body)) {
            std::fprintf(stderr, "meditationart: could not write %s\n", path.c_str());
            ok = false;
        }
    };

    Canvas veza(kVezaW * 3, kVezaH);
    for (int f = 0; f < 3; ++f) PaintVeza(veza, f);
    save(tex / "veza.png", veza);
    // Idle shows frame 2, which is f2 in the description: the calm pose that PaintVeza calls frame
    // 1.
    text(tex / "veza.xml", AnimXml("veza", kVezaW, kVezaH, 3, "function Idle()\n    frames{2};\nend\n"));

    // Both kinds of thought share this script, so both sheets need the same order: the solid
    // bubble first, the faded one second.
    const std::string thoughtScript =
        "function Idle()\n    frames{1};\nend\nfunction Die()\n    delay(150);\n    frames{1, 2};\nend\n";
    for (const bool stressing : {false, true}) {
        Canvas body(kThoughtSize * 2, kThoughtSize);
        for (int f = 0; f < 2; ++f) PaintThought(body, f, stressing);
        // One name serves the picture, the description and the image reference AnimXml builds from
        // it; they must stay equal for the description to find its sheet.
        const std::string name = stressing ? "stressing" : "relaxing";
        save(tex / (name + ".png"), body);
        text(tex / (name + ".xml"), AnimXml(name, kThoughtSize, kThoughtSize, 2, thoughtScript));
    }
    const char* const symbols[] = {"relaxing_sun", "relaxing_leaf", "stressing_bolt", "stressing_cloud"};
    for (int i = 0; i < 4; ++i) save(tex / (std::string(symbols[i]) + ".png"), Symbol(i));

    Canvas shadow(120, 30);
    // Scaling by the short radius, 13, turns the ellipse's relative distance into pixels at top
    // and bottom. At the left and right ends one pixel counts as only 13/58, about 0.22, so the
    // edge is softer there.
    shadow.Shape([](float x, float y) { return (std::hypot((x - 60) / 58, (y - 15) / 13) - 1) * 13; }, Hex(0x000000, 0.35f));
    save(tex / "shadow.png", shadow);

    // The bar: a frame 40 x 300 and a fill that is opaque inside it only.
    Canvas frame(40, 300), fill(40, 300);
    frame.Shape([](float x, float y) { return Box(x, y, 0, 0, 40, 300, 10); }, Hex(0x3C5A6B));
    frame.Shape([](float x, float y) { return Box(x, y, 6, 6, 34, 294, 6); }, Hex(0x1A2A33));
    // The fill uses the same box as the frame's dark inside, so the two pictures line up when laid
    // over each other; change both together. Its alpha value falls with y, passing 1.0 at 120 and
    // reaching about 0.71 at the lower edge, 294.
    fill.Shape([](float x, float y) { return Box(x, y, 6, 6, 34, 294, 6); },
               [](float, float y) { return Hex(0x7FD1E8, 1.0f - y / 600.0f + 0.2f); });
    save(tex / "relaxedlevel.png", frame);
    save(tex / "relaxedlevel_bar.png", fill);

    // The particle scripts build their texture paths from these file names: the bursting one falls
    // back to relaxing_particle when textureName is unset, and the dust one always asks for
    // dust.png. Renaming a picture means changing the script too.
    save(tex / "relaxing_particle.png", Dot(10, Hex(0xBFE6F2)));
    save(tex / "wrong_particle.png", Dot(10, Hex(0x8E4BA8)));
    save(tex / "dust.png", Dot(14, Hex(0xD9C7A5, 0.8f)));
    text(tex / "relaxing_dying_particle.lua", kDyingParticles);
    text(tex / "dust.lua", kDustParticles);
    // Handled apart from save, which encodes PNG. JPEG keeps no transparency, and this picture
    // needs none because its first layer fills the canvas.
    const Bytes background = Jpeg(Background());
    if (background.empty() || !Save(tex / "background.jpg", background)) {
        std::fprintf(stderr, "meditationart: could not write %s\n", (tex / "background.jpg").c_str());
        ok = false;
    }
    return ok ? 0 : 1;
}
