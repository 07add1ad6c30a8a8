/*
 * Converts bytes to Base64 text and back, three bytes to four characters at a time. Encoding
 * indexes the alphabet directly, while decoding uses a reverse table built at compile time that
 * also marks padding and invalid characters. The string version of the encoder sizes its buffer
 * with Base64Length and then calls the raw one.
 */
#include "fs/Base64.h"

#include <array>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// Both markers lie above 63, so they cannot clash with a decoded value.
constexpr uint8_t kInvalid = 0xFF;
constexpr uint8_t kPad = 0xFE;

constexpr std::array<uint8_t, 256> MakeTable() {
    std::array<uint8_t, 256> t{};
    for (auto& v : t) v = kInvalid;
    for (int i = 0; i < 64; ++i) t[static_cast<uint8_t>(kAlphabet[i])] = static_cast<uint8_t>(i);
    t['='] = kPad;
    return t;
}

constexpr std::array<uint8_t, 256> kTable = MakeTable();

}  // namespace

// Rounds up to whole groups: 4 bytes need 4 * (6 / 3) = 8 characters.
int Base64Length(int n) { return n <= 0 ? 0 : 4 * ((n + 2) / 3); }

void Base64Encode(const uint8_t* data, int n, char* out) {
    int i = 0;
    for (; i + 3 <= n; i += 3) {
        const uint32_t v = (uint32_t{data[i]} << 16) | (uint32_t{data[i + 1]} << 8) | data[i + 2];
        *out++ = kAlphabet[v >> 18];
        *out++ = kAlphabet[(v >> 12) & 63];
        *out++ = kAlphabet[(v >> 6) & 63];
        *out++ = kAlphabet[v & 63];
    }
    const int rest = n - i;
    if (rest > 0) {
        // The remaining bytes fill the top of the 24 bits and the rest stays zero: the single byte
        // 0x4D becomes "TQ==".
        uint32_t v = uint32_t{data[i]} << 16;
        if (rest == 2) v |= uint32_t{data[i + 1]} << 8;
        *out++ = kAlphabet[v >> 18];
        *out++ = kAlphabet[(v >> 12) & 63];
        *out++ = rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
        *out++ = '=';
    }
}

TString Base64Encode(const uint8_t* data, int n) {
    const int len = Base64Length(n);
    // The spare zero byte keeps the buffer non-empty when n is 0.
    std::vector<char> buf(static_cast<size_t>(len) + 1);
    Base64Encode(data, n, buf.data());
    return TString(buf.data(), len);
}

bool Base64Decode(const char* text, int length, std::vector<uint8_t>* out) {
    out->clear();
    if (!text || length <= 0) return true;
    const int groups = (length + 3) / 4;
    out->reserve(static_cast<size_t>(groups) * 3);
    for (int g = 0; g < groups; ++g) {
        uint8_t v[4];
        int pads = 0;
        for (int k = 0; k < 4; ++k) {
            const int at = 4 * g + k;
            const uint8_t c = at < length ? kTable[static_cast<uint8_t>(text[at])] : kPad;
            // Padding may start only in the last group and not at its first character, and once it
            // starts nothing else may follow.
            if (c == kInvalid || (c == kPad && (g != groups - 1 || k == 0)) || (c != kPad && pads > 0)) {
                out->clear();
                return false;
            }
            if (c == kPad) {
                ++pads;
                v[k] = 0;
            } else {
                v[k] = c;
            }
        }
        const uint32_t bits = (uint32_t{v[0]} << 18) | (uint32_t{v[1]} << 12) | (uint32_t{v[2]} << 6) | v[3];
        // "TWE=" has one pad, so two bytes come out: 0x4D and 0x61.
        const int bytes = 3 - (pads > 2 ? 2 : pads);
        out->push_back(static_cast<uint8_t>(bits >> 16));
        if (bytes > 1) out->push_back(static_cast<uint8_t>(bits >> 8));
        if (bytes > 2) out->push_back(static_cast<uint8_t>(bits));
    }
    return true;
}
