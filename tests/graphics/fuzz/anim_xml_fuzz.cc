// libFuzzer target: animation descriptions in the XML form.
#include <cstddef>
#include <cstdint>

#include "AnimationFuzz.h"
#include "fs/TXmlNode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TXmlNode root;
    if (!root.Parse(reinterpret_cast<const char*>(data), size)) return 0;
    TAnimationDescription description;
    // The reader's outcome is not looked at, so whatever it fills in from a tree that parsed must
    // keep the frame bounds.
    ReadAnimationXml(root, "fuzz", description);
    CheckAnimationFrames(description);
    return 0;
}
