#pragma once
// Golden pictures for pixel tests: PAM files (RGB_ALPHA) under the test data
// folder, written anew from the current output when QVR_UPDATE_GOLDEN is set.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/VfsFixture.h"

struct GoldenPicture {
    std::vector<uint8_t> actual;  // R, G, B, A per pixel
    std::vector<uint8_t> golden;  // the same from the file; empty when it is missing or of another picture size
};

// `pixels` are the engine's 0xAARRGGBB words, w x h.
inline GoldenPicture LoadGoldenPicture(const std::string& path, const std::vector<uint32_t>& pixels, int w, int h) {
    const std::string header = "P7\nWIDTH " + std::to_string(w) + "\nHEIGHT " + std::to_string(h) +
                               "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
    GoldenPicture out;
    out.actual.reserve(pixels.size() * 4);
    for (uint32_t p : pixels) {
        out.actual.push_back(uint8_t(p >> 16));
        out.actual.push_back(uint8_t(p >> 8));
        out.actual.push_back(uint8_t(p));
        out.actual.push_back(uint8_t(p >> 24));
    }
    if (std::getenv("QVR_UPDATE_GOLDEN")) {
        if (FILE* f = std::fopen(path.c_str(), "wb")) {
            std::fwrite(header.data(), 1, header.size(), f);
            std::fwrite(out.actual.data(), 1, out.actual.size(), f);
            std::fclose(f);
        }
    }
    const std::string file = vfstest::ReadFile(path);
    if (file.size() == header.size() + out.actual.size() && file.compare(0, header.size(), header) == 0)
        out.golden.assign(file.begin() + long(header.size()), file.end());
    return out;
}
