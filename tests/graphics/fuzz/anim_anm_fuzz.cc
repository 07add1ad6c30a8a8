// libFuzzer target: animation descriptions in the binary ".anm" form. One
// that reads is written in both versions and must read back the same.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "AnimationFuzz.h"

namespace {

// Equal field by field, floats by their bits (a NaN stays a NaN).
bool SameBits(const TAnimationDescription& a, const TAnimationDescription& b, bool alpha) {
    if (a.frames.size() != b.frames.size() || a.image != b.image || a.mask != b.mask || a.script != b.script ||
        a.sequenceName != b.sequenceName || a.source != b.source)
        return false;
    for (size_t i = 0; i < a.frames.size(); ++i) {
        const TAnimationFrame &f = a.frames[i], &g = b.frames[i];
        if (f.name != g.name || f.x != g.x || f.y != g.y || f.w != g.w || f.h != g.h || f.regx != g.regx ||
            f.regy != g.regy || !(f.anchors == g.anchors) || std::memcmp(f.xform, g.xform, sizeof f.xform) != 0 ||
            (alpha && std::memcmp(&f.alpha, &g.alpha, sizeof f.alpha) != 0))
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    TAnimationDescription description;
    if (!ParseAnimationAnm(bytes, "fuzz", description)) return 0;
    CheckAnimationFrames(description);
    for (int version : {1, 2}) {
        TAnimationDescription again;
        if (!ParseAnimationAnm(WriteAnimationAnm(description, version), "again", again)) __builtin_trap();
        if (!SameBits(description, again, version > 1)) __builtin_trap();
    }
    return 0;
}
