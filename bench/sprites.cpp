// Frames of 2,000 blended, rotated 64x64 sprites at 1024x768 through the
// renderer on the OpenGL device, presented each frame. Needs an X display
// (run under xvfb-run with Mesa's software renderer); goal: under 4 ms a frame.

#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "graphics/TDisplayHooks.h"
#include "graphics/TDxDisplayHandler.h"
#include "graphics/TRenderer.h"
#include "graphics/TVertexList.h"
#include "graphics/opengl/TGLDisplayDevice.h"

namespace {

// x and y are the centre. The angle, in radians, grows by spin each frame and carries over to the
// next one.
struct Sprite {
    float x, y, angle, spin;
    uint32_t colour;
};

void BM_RotatedSprites(benchmark::State& state) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError("needs an X display");
        return;
    }
    const int count = int(state.range(0));
    TRenderer* renderer = TRenderer::GetInstance();
    TDxDisplayHandler* handler = renderer->GetDisplayHandler();
    handler->SetDisplay(1024, 768, false, true, true, false);
    TDisplayDevice* device = handler->GetDevice();
    // Checked only after SetDisplay. The renderer exists by now, so this exit has to destroy it,
    // unlike the one above.
    if (!device) {
        state.SkipWithError("no display");
        TRenderer::DestroyInstance();
        return;
    }
    // A soft round sprite: alpha falls off towards the edge.
    std::vector<uint32_t> pixels(64 * 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // Distance from the middle of pixels 0 to 63, in units of 32. The four middle pixels
            // get d = 0.022 and alpha 249; a corner gets d = 1.39, which fmax clamps to alpha 0.
            const float d = std::hypot(float(x) - 31.5f, float(y) - 31.5f) / 32.0f;
            const auto a = uint32_t(255.0f * std::fmax(0.0f, 1.0f - d));
            pixels[size_t(y * 64 + x)] = a << 24 | uint32_t(x * 4) << 16 | uint32_t(y * 4) << 8 | 0x80;
        }
    auto texture = device->CreateTexture(64, 64, TDeviceTexture::kAlpha);
    texture->Upload(0, 0, 64, 64, pixels.data(), 64);

    // A fixed seed gives every run the same sprites, so results can be compared.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::vector<Sprite> sprites(static_cast<size_t>(count));
    for (Sprite& s : sprites)
        s = {unit(rng) * 1024.0f, unit(rng) * 768.0f, unit(rng) * 6.2831853f, unit(rng) * 0.1f - 0.05f,
             0x80FFFFFFu | uint32_t(unit(rng) * 255.0f) << 8};
    TLitVertex quad[4];
    TVertexList list;
    list.kind = 2;
    // The list points at quad, so refilling quad is all each sprite needs. DrawVertices must be
    // done with the vertices when it returns, as the next sprite overwrites them.
    list.vertices = quad;
    list.count = 4;
    // Centred on the origin, so that a sprite turns about its middle; uv lists the texture corners
    // in the same order.
    const float corner[4][2] = {{-32, -32}, {32, -32}, {32, 32}, {-32, 32}};
    const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

    for (auto _ : state) {
        renderer->BeginFrame();
        renderer->Begin2d();
        handler->SetTextureSurface(texture.get());
        renderer->SetBlendMode(0);
        for (Sprite& s : sprites) {
            s.angle += s.spin;
            const float c = std::cos(s.angle), sn = std::sin(s.angle);
            for (int k = 0; k < 4; ++k) {
                // Rotates first, then moves to the sprite's place. After a quarter turn (c = 0, sn
                // = 1) corner (-32, -32) lands at (32, -32) from the centre.
                const float px = corner[k][0] * c - corner[k][1] * sn + s.x;
                const float py = corner[k][0] * sn + corner[k][1] * c + s.y;
                quad[k] = {px, py, 0.1f, 0, s.colour, 0xFF000000, uv[k][0], uv[k][1]};
            }
            // One call per sprite, so a frame also carries the renderer's cost per call 2,000
            // times.
            renderer->DrawVertices(6, list);
        }
        renderer->End2d();
        renderer->EndFrame(true);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * count);
    // The texture came from the renderer's device, so it is released before the renderer is
    // destroyed.
    texture.reset();
    TRenderer::DestroyInstance();
}

// The run with 0 sprites times an empty frame with its present; subtract it to get the cost of the
// sprites alone.
BENCHMARK(BM_RotatedSprites)->Arg(0)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
