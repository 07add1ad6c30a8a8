#pragma once
// The packed document form: "ZXML", u32 packed size, u32 unpacked size (both
// little-endian), then a zlib stream of the text.

#include <cstddef>
#include <cstdint>
#include <string>

// Packed documents claiming more text than this are refused.
constexpr uint32_t kMaxZxmlUnpackedSize = 64u * 1024 * 1024;

bool IsZxml(const void* data, size_t size);
// Inflates a packed block of `size` bytes into out. A block whose sizes lie
// or whose stream does not inflate whole is refused with a log line naming
// `what`, and out is left empty.
bool UnpackZxml(const void* data, size_t size, std::string& out, const char* what);
// The packed form of a text.
std::string PackZxml(const void* text, size_t size);
