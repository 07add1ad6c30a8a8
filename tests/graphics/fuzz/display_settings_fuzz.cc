// libFuzzer target: the display settings file "common:display.xml", which
// the program writes itself once the video memory ran out and reads at every
// start. What the writer makes must read back as the low-memory mode.
#include <cstddef>
#include <cstdint>

#include "fs/FileIndex.h"
#include "graphics/DisplaySettingsFile.h"
#include "support/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    TFileSystemSetup setup;
    setup.assetsFolder = (fuzzsupport::ScratchFolder() + "/assets").c_str();
    setup.commonFolder = fuzzsupport::ScratchFolder().c_str();
    SetFileSystemFolders(setup);
    bool lowMemory = false;
    if (!WriteLowMemoryDisplaySettings("common:display.xml") ||
        !ReadDisplaySettings("common:display.xml", &lowMemory) || !lowMemory)
        __builtin_trap();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::MemoryFileScope file("fuzz/display.xml", data, size);
    bool lowMemory = false;
    const bool known = ReadDisplaySettings("fuzz/display.xml", &lowMemory);
    if (!known && lowMemory) __builtin_trap();
    return 0;
}
