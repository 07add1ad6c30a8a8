#include "fs/Zxml.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "base/DebugLog.h"

namespace {

// Best case of deflate: 258 bytes from every two codes of one bit each.
constexpr uint64_t kZlibMaxRatio = 1032;
constexpr size_t kInflateStep = 64 * 1024;

uint32_t LittleEndian32(const unsigned char* b) {
    return static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 |
           static_cast<uint32_t>(b[3]) << 24;
}

void PutU32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

}  // namespace

bool IsZxml(const void* data, size_t size) { return data && size >= 4 && memcmp(data, "ZXML", 4) == 0; }

bool UnpackZxml(const void* data, size_t size, std::string& out, const char* what) {
    out.clear();
    if (!what) what = "(memory)";
    const auto* bytes = static_cast<const unsigned char*>(data);
    if (!IsZxml(data, size) || size < 12) {
        DebugLog("Packed XML %s: header cut short", what);
        return false;
    }
    const uint32_t packed = LittleEndian32(bytes + 4);
    const uint32_t unpacked = LittleEndian32(bytes + 8);
    if (12 + static_cast<uint64_t>(packed) > size) {
        DebugLog("Packed XML %s: packed size %u exceeds the %zu bytes present", what, packed, size - 12);
        return false;
    }
    if (unpacked > kMaxZxmlUnpackedSize) {
        DebugLog("Packed XML %s: unpacked size %u is too large", what, unpacked);
        return false;
    }
    // Deflate never packs better than about 1:1032, so a header claiming
    // more than that is lying, and nothing is allocated for it.
    if (unpacked > static_cast<uint64_t>(packed) * kZlibMaxRatio + 64) {
        DebugLog("Packed XML %s: %u packed bytes cannot hold %u bytes of text", what, packed, unpacked);
        return false;
    }
    // Inflated in steps, so the text grows only as far as the stream
    // really reaches.
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) {
        DebugLog("Packed XML %s: inflate failed to start", what);
        return false;
    }
    zs.next_in = const_cast<Bytef*>(bytes + 12);
    zs.avail_in = packed;
    int rc = Z_OK;
    while (rc == Z_OK) {
        const size_t have = out.size();
        const size_t step = std::min<size_t>(kInflateStep, unpacked - have);
        if (step == 0) {
            // The text is complete; the stream must end here too.
            unsigned char probe;
            zs.next_out = &probe;
            zs.avail_out = 1;
            rc = inflate(&zs, Z_FINISH);
            // More text than the header claims is refused as well.
            if (rc != Z_STREAM_END && zs.avail_out == 0) rc = Z_DATA_ERROR;
            break;
        }
        out.resize(have + step);
        zs.next_out = reinterpret_cast<Bytef*>(out.data() + have);
        zs.avail_out = static_cast<uInt>(step);
        rc = inflate(&zs, Z_NO_FLUSH);
        out.resize(have + step - zs.avail_out);
        // With room left, no progress means the input ran out: the stream
        // ends short (and rc stays Z_BUF_ERROR).
    }
    inflateEnd(&zs);
    if (rc != Z_STREAM_END) {
        DebugLog("Packed XML %s: inflate failed (%d)", what, rc);
        out.clear();
        return false;
    }
    return true;
}

std::string PackZxml(const void* text, size_t size) {
    uLongf bound = compressBound(static_cast<uLong>(size));
    std::string stream(bound, '\0');
    if (compress2(reinterpret_cast<Bytef*>(stream.data()), &bound, static_cast<const Bytef*>(text),
                  static_cast<uLong>(size), Z_BEST_COMPRESSION) != Z_OK)
        return std::string();
    std::string out = "ZXML";
    PutU32(out, static_cast<uint32_t>(bound));
    PutU32(out, static_cast<uint32_t>(size));
    out.append(stream.data(), bound);
    return out;
}
