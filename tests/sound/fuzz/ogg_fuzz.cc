// libFuzzer target: Ogg Vorbis data sources, streamed from the file and
// from the compressed copy in memory, read from the start, at an offset and
// past the end, and through the builder, which decodes short sounds whole.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "sound/TOggDataSource.h"
#include "support/FuzzSupport.h"

namespace {

// Enough to decode a few packets of each stream without letting one input
// run for seconds.
constexpr uint32_t kReadLimit = 1u << 18;

void ReadSome(TSoundDataSource& source) {
    std::vector<uint8_t> buffer(8192);
    uint32_t offset = 0;
    while (offset < kReadLimit) {
        const uint32_t got = source.Read(buffer.data(), offset, static_cast<uint32_t>(buffer.size()));
        if (got == 0) break;
        offset += got;
    }
    source.Read(buffer.data(), static_cast<uint32_t>(source.GetByteSize() / 2) & ~3u, 4096);
    source.Read(buffer.data(), 0xFFFFFF00u, 256);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::MemoryFileScope file("fuzz.ogg", data, size);
    for (bool streaming : {true, false}) {
        TOggDataSource source;
        if (source.Open("fuzz.ogg", streaming)) ReadSome(source);
    }
    TOggDataSourceBuilder builder;
    std::shared_ptr<TSoundDataSource> built;
    if (builder.Build(&built, "fuzz.ogg", false) && built) ReadSome(*built);
    return 0;
}
