/*
 * Builds a 16-character machine identifier from a network adapter's address, and random GUIDs.
 * GetMachineId asks an adapter source, by default ReadFirstAdapterAddress on the sysfs folder, and
 * falls back to the first eight bytes of CreateGuid's output. The bytes are then mixed with their
 * neighbours and spelled as printable characters, so the same address gives the same text.
 */
#include "base/MachineId.h"

#include <sys/random.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kLoopbackType = 772;  // ARPHRD_LOOPBACK

bool ParseMac(const std::string& text, uint8_t out[6]) {
    unsigned v[6];
    char tail = 0;
    // The seventh conversion only catches what follows the sixth byte: a longer address such as
    // 00:11:22:33:44:55:66 leaves ':' in tail and is refused.
    if (sscanf(text.c_str(), "%2x:%2x:%2x:%2x:%2x:%2x%c", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &tail) < 6)
        return false;
    if (tail != 0 && tail != '\n') return false;
    for (int i = 0; i < 6; ++i) out[i] = static_cast<uint8_t>(v[i]);
    return true;
}

// A file that cannot be opened reads as an empty line, which the callers treat as "skip this
// entry".
std::string ReadLine(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::string line;
    std::getline(in, line);
    return line;
}

}  // namespace

void CreateGuid(uint32_t out[4]) {
    uint8_t bytes[16];
    size_t got = 0;
    // getrandom may deliver fewer bytes than asked or be interrupted by a signal, so the loop asks
    // for the remainder.
    while (got < sizeof bytes) {
        const ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            break;
        }
        got += static_cast<size_t>(n);
    }
    if (got < sizeof bytes) {
        // No kernel randomness: still different from start to start.
        std::random_device rd;
        std::mt19937_64 g(static_cast<uint64_t>(rd()) ^
                          static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
        for (auto& b : bytes) b = static_cast<uint8_t>(g());
    }
    // Version 4 (random) GUID in memory order: Data3's high nibble, then the variant.
    bytes[7] = static_cast<uint8_t>((bytes[7] & 0x0F) | 0x40);
    // The top two bits become 10, so 0xFF turns into 0xBF.
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);
    memcpy(out, bytes, sizeof bytes);
}

bool ReadFirstAdapterAddress(const char* netFolder, uint8_t address[6]) {
    namespace fs = std::filesystem;
    struct Adapter {
        bool isVirtual;
        std::string name;
        uint8_t mac[6];
    };
    std::vector<Adapter> found;
    std::error_code ec;
    // With ec, a folder that cannot be opened gives an empty range instead of an exception, and
    // the function returns false with address untouched.
    for (const auto& entry : fs::directory_iterator(netFolder, ec)) {
        const fs::path dir = entry.path();
        const std::string type = ReadLine(dir / "type");
        if (type.empty() || std::atoi(type.c_str()) == kLoopbackType) continue;
        Adapter a{};
        if (!ParseMac(ReadLine(dir / "address"), a.mac)) continue;
        if (std::all_of(a.mac, a.mac + 6, [](uint8_t b) { return b == 0; })) continue;  // tunnels and the like
        std::error_code ec2;
        // In sysfs an interface backed by hardware has a "device" entry; bridges and similar ones
        // lack it.
        a.isVirtual = !fs::exists(dir / "device", ec2);
        a.name = dir.filename().string();
        found.push_back(a);
    }
    if (found.empty()) return false;
    // Directory order is unspecified, so the choice rests on this ordering to stay the same
    // between starts. Names compare as text: "eth10" comes before "eth2".
    const auto first = std::min_element(found.begin(), found.end(), [](const Adapter& x, const Adapter& y) {
        return x.isVirtual != y.isVirtual ? !x.isVirtual : x.name < y.name;
    });
    memcpy(address, first->mac, 6);
    return true;
}

TString GetMachineId() {
    return GetMachineId([](uint8_t address[6]) { return ReadFirstAdapterAddress("/sys/class/net", address); });
}

TString GetMachineId(const TAdapterSource& source) {
    uint8_t b[8] = {};
    // The source fills its own buffer, so whatever a failing source wrote there does not reach the
    // digest.
    uint8_t mac[6] = {};
    if (source && source(mac)) {
        memcpy(b, mac, 6);
    } else {
        uint32_t guid[4];
        CreateGuid(guid);
        memcpy(b, guid, 8);
    }
    // An adapter address fills six of the eight bytes the digest reads.
    b[6] = b[3];
    b[7] = b[4];
    char text[17];
    for (int i = 0; i < 8; ++i) {
        // The bytes form a ring, the last one paired with b[0]. For i = 0 and x = 0xE5 the low
        // five bits give 0x45 'E' and the top three give 0x49 'I'. First characters stay within
        // 0x40..0x5F, second ones within 0x42..0x50.
        const uint8_t x = static_cast<uint8_t>(b[(i + 1) % 8] ^ b[i]);
        text[2 * i] = static_cast<char>(0x40 + (x & 0x1F));
        text[2 * i + 1] = static_cast<char>(0x42 + i + (x >> 5));
    }
    text[16] = '\0';
    return TString(text, 16);
}
