#include "fs/Zxml.h"

#include <zlib.h>

#include <cstring>

#include "base/DebugLog.h"

namespace {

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
    out.resize(unpacked);
    uLongf produced = unpacked;
    const int rc = uncompress(reinterpret_cast<Bytef*>(out.data()), &produced, bytes + 12, packed);
    if (rc != Z_OK) {
        DebugLog("Packed XML %s: inflate failed (%d)", what, rc);
        out.clear();
        return false;
    }
    out.resize(produced);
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
