// Writes animation descriptions in the binary ".anm" form.
//
//   anmpack <in.xml> <out.anm> [version]   converts a "sequence" document
//                                          (version 2 unless given)
//   anmpack --demo <tests' demo folder>    writes the animations the tests
//                                          read under anims/: walk.png,
//                                          walk.xml, noscript.xml, blink.anm,
//                                          old.anm

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fs/TXmlNode.h"
#include "graphics/AnimationDescription.h"
#include "graphics/CodecStream.h"
#include "graphics/ImageCodecs.h"

namespace fs = std::filesystem;

namespace {

// Writes one output file, replacing what was there, and reports on the console. Both the converter
// and the demo set end here, so the returned flag is what their exit codes rest on. The directory
// call has no error code argument, so a failure there throws instead of returning false.
bool SaveFile(const fs::path& path, const void* data, size_t size) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    // A failed open already marks the stream as failed and turns the write into a no-op, so this
    // one test covers both steps.
    if (!out) {
        std::fprintf(stderr, "anmpack: cannot write %s\n", path.c_str());
        return false;
    }
    std::printf("wrote %s (%zu bytes)\n", path.c_str(), size);
    return true;
}

bool SaveText(const fs::path& path, const std::string& text) { return SaveFile(path, text.data(), text.size()); }

// Returns a process exit code, which main passes on: 0 when the file was written, 1 when reading,
// parsing or writing failed.
int Convert(const char* inPath, const char* outPath, int version) {
    std::ifstream in(inPath, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "anmpack: cannot read %s\n", inPath);
        return 1;
    }
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    TXmlNode root;
    TAnimationDescription desc;
    // The order matters: the description is filled from the tree only once the text has parsed.
    if (!root.Parse(text.data(), text.size()) || !ReadAnimationXml(root, inPath, desc)) {
        std::fprintf(stderr, "anmpack: %s is not a complete animation description\n", inPath);
        return 1;
    }
    const std::string bytes = WriteAnimationAnm(desc, version);
    // The length goes along explicitly because binary data may hold zero bytes.
    return SaveFile(outPath, bytes.data(), bytes.size()) ? 0 : 1;
}

// ---- demo set ----

uint32_t Argb(int a, int r, int g, int b) {
    // Widening before the shift matters, since 255 << 24 does not fit a signed int. Channels must
    // lie in 0..255 or they spill into their neighbours; (255, 200, 60, 60) gives 0xFFC83C3C.
    return (uint32_t(a) << 24) | (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b);
}

// Four walking poses side by side, 32 x 64 each, on a transparent ground:
// a body and two legs whose stride changes from pose to pose.
std::vector<uint8_t> WalkPicture() {
    const int w = 128, h = 64;
    std::vector<uint32_t> px(static_cast<size_t>(w) * h, 0);
    // How far the legs swing by the foot. Negative values spread them, positive ones make them
    // cross.
    static const int kStride[4] = {-6, -2, 6, 2};
    static const uint32_t kColour[4] = {Argb(255, 200, 60, 60), Argb(255, 60, 180, 60), Argb(255, 60, 80, 200),
                                        Argb(255, 200, 180, 40)};
    for (int f = 0; f < 4; ++f) {
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < 32; ++x) {
                // The centre at 15.5 lies between columns 15 and 16, so the head spans columns 10
                // to 21, just like the body.
                const double dx = x - 15.5, dy = y - 8.0;
                bool on = dx * dx + dy * dy <= 36.0;                // head
                on = on || (x >= 10 && x < 22 && y >= 15 && y < 40);  // body
                const int leg = kStride[f];
                // Each leg is three pixels wide and shifts with integer division. With stride -6
                // the last row, y = 59, gives -114 / 20 = -5, so the leg centres move from 12 and
                // 19 to 7 and 24, still inside the 32-pixel cell.
                on = on || (y >= 40 && y < 60 && (std::abs(x - (12 + leg * (y - 40) / 20)) <= 1 ||
                                                  std::abs(x - (19 - leg * (y - 40) / 20)) <= 1));
                if (on) px[static_cast<size_t>(y) * w + f * 32 + x] = kColour[f];
            }
        }
    }
    MemoryWriteStream out;
    // An empty result signals failure; Demo checks for it before saving.
    if (!EncodePng(out, w, h, w * 4, px.data())) return {};
    return out.Bytes();
}

// Registration points and transforms left out are inherited from the
// previous frame; the script walks twice, then fades out walking backwards.
const char* const kWalkXml = R"(<?xml version="1.0"?>
<sequence name="walk" source="anmpack demo">
  <img name="walk.png" regx="0" regy="0" w="128" h="64"/>
  <framelist>
    <frame name="step1" x="0" y="0" w="32" h="64" regx="16" regy="60">
      <anchor name="hand" x="26" y="30"/>
      <anchor name="head" x="16" y="8"/>
    </frame>
    <frame name="step2" x="32" y="0" w="32" h="64">
      <anchor name="hand" x="28" y="32"/>
    </frame>
    <frame name="step3" x="64" y="0" w="32" h="64" regx="15" regy="61" xform="1 0 0 1 0 -2" alpha="0.75"/>
    <frame name="step4" x="96" y="0" w="32" h="64" alpha=""/>
  </framelist>
  <script>
function DoAnim()
    delay(80);
    loop(2, {1, 2, 3, 4});
    fadeout(4);
    frames{4, 3, 2, 1};
end
  </script>
</sequence>
)";

// Only the first frame gives a registration point, so b and c rely on inheriting 16, 32.
const char* const kNoScriptXml = R"(<?xml version="1.0"?>
<sequence name="noscript" source="anmpack demo">
  <img name="walk.png" w="128" h="64"/>
  <framelist>
    <frame name="a" x="0" y="0" w="32" h="64" regx="16" regy="32"/>
    <frame name="b" x="32" y="0" w="32" h="64"/>
    <frame name="c" x="64" y="0" w="32" h="64"/>
  </framelist>
</sequence>
)";

// The index picks a 32-pixel cell of the walk picture, so it must be 0 to 3; index 3 starts at x =
// 96. Fields not set here keep their defaults.
TAnimationFrame Frame(const char* name, int index, int regx, int regy) {
    TAnimationFrame f;
    f.name = name;
    f.x = index * 32;
    f.w = 32;
    f.h = 64;
    f.regx = regx;
    f.regy = regy;
    return f;
}

// Version 2: a pose that blinks half transparent and turned a little.
TAnimationDescription Blink() {
    TAnimationDescription d;
    d.sequenceName = "blink";
    d.source = "anmpack demo";
    d.image = "walk.png";
    d.imageW = 128;
    d.imageH = 64;
    // Both frames show the same cell, so only the alpha and the transform below tell them apart.
    d.frames = {Frame("open", 0, 16, 60), Frame("shut", 0, 16, 60)};
    d.frames[1].alpha = 0.5f;
    const float a = 0.1f;
    // A rotation by 0.1 radians, about 5.7 degrees, with no translation in the last two values.
    const float turn[6] = {std::cos(a), std::sin(a), -std::sin(a), std::cos(a), 0.0f, 0.0f};
    std::copy(turn, turn + 6, d.frames[1].xform);
    d.frames[0].anchors = {{"eye", 18, 7}};
    // Script frame numbers start at 1, so {1, 2} means frames[0] and frames[1]. DoAnim calls
    // itself last, which repeats the blink.
    d.script =
        "function DoAnim()\n"
        "    delay(100);\n"
        "    loop(3, {1, 2});\n"
        "    pause(random(200, 400));\n"
        "    DoAnim();\n"
        "end\n";
    // Set by hand to the size Frame gives every frame; change them together.
    d.maxWidth = 32;
    d.maxHeight = 64;
    return d;
}

// Version 1, no script section: readers make the default script.
TAnimationDescription Old() {
    TAnimationDescription d;
    d.sequenceName = "old";
    d.image = "walk.png";
    d.imageW = 128;
    d.imageH = 64;
    for (int i = 0; i < 4; ++i) d.frames.push_back(Frame("", i, 16, 60));
    return d;
}

int Demo(const fs::path& root) {
    const fs::path anims = root / "anims";
    const std::vector<uint8_t> walk = WalkPicture();
    // A failed encode skips the save but still counts as a failure.
    bool ok = !walk.empty() && SaveFile(anims / "walk.png", walk.data(), walk.size());
    // The save stands before "&& ok" so that it runs even after an earlier failure, and one bad
    // file does not hold back the rest.
    ok = SaveText(anims / "walk.xml", kWalkXml) && ok;
    ok = SaveText(anims / "noscript.xml", kNoScriptXml) && ok;
    const std::string blink = WriteAnimationAnm(Blink(), 2);
    ok = SaveFile(anims / "blink.anm", blink.data(), blink.size()) && ok;
    const std::string old = WriteAnimationAnm(Old(), 1);
    ok = SaveFile(anims / "old.anm", old.data(), old.size()) && ok;
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    // Tested first, because a plain conversion with two paths also has argc == 3.
    if (argc == 3 && std::string(argv[1]) == "--demo") return Demo(argv[2]);
    if (argc == 3 || argc == 4) {
        // atoi yields 0 for text that is not a number, which falls through to the usage message
        // and exit code 2.
        const int version = argc == 4 ? std::atoi(argv[3]) : 2;
        if (version == 1 || version == 2) return Convert(argv[1], argv[2], version);
    }
    std::fprintf(stderr, "usage: %s <in.xml> <out.anm> [1|2]\n       %s --demo <tests' demo folder>\n", argv[0], argv[0]);
    return 2;
}
