#pragma once
// Memory textures for pixel tests: made from a function of (x, y), read
// back whole or a pixel at a time through the texture's lock.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "graphics/TTexture.h"

namespace texpx {

// A w x h render target with alpha whose pixel (x, y) is argb(x, y).
inline std::shared_ptr<TTexture> Make(int w, int h, const std::function<uint32_t(int, int)>& argb, bool alpha = true) {
    auto t = TTexture::CreateRenderTarget(w, h, alpha);
    uint32_t* px = nullptr;
    int pitch = 0;
    if (!t || !t->Lock(&px, &pitch)) {
        ADD_FAILURE() << "no " << w << "x" << h << " texture";
        return t;
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) px[static_cast<size_t>(y) * pitch + x] = argb(x, y);
    t->Unlock();
    return t;
}

inline std::shared_ptr<TTexture> Make(int w, int h, uint32_t argb) {
    return Make(w, h, [argb](int, int) { return argb; });
}

// Every pixel, row by row, width x height of the picture.
inline std::vector<uint32_t> Pixels(TTexture& t) {
    uint32_t* px = nullptr;
    int pitch = 0;
    std::vector<uint32_t> out;
    if (!t.Lock(&px, &pitch)) return out;
    const int w = static_cast<int>(t.GetWidth()), h = static_cast<int>(t.GetHeight());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) out.push_back(px[static_cast<size_t>(y) * pitch + x]);
    t.Unlock();
    return out;
}

inline uint32_t At(TTexture& t, int x, int y) { return Pixels(t)[static_cast<size_t>(y) * t.GetWidth() + x]; }

}  // namespace texpx
