#pragma once
// Pictures made into PNG files by the engine's own encoder, for tests of what
// loads them.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "graphics/CodecStream.h"
#include "graphics/ImageCodecs.h"

// A w x h picture whose pixel (x, y) is `argb(x, y)`, as PNG file bytes;
// empty when encoding fails.
inline std::string EncodedPng(int w, int h, const std::function<uint32_t(int, int)>& argb) {
    std::vector<uint32_t> px(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) px[static_cast<size_t>(y) * w + x] = argb(x, y);
    MemoryWriteStream out;
    if (!EncodePng(out, w, h, w * 4, px.data())) return {};
    return std::string(out.Bytes().begin(), out.Bytes().end());
}

// The same in one colour.
inline std::string EncodedPng(int w, int h, uint32_t argb) {
    return EncodedPng(w, h, [argb](int, int) { return argb; });
}
