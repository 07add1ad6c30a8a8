// Animated sprites and hit tests:
// - one pass of the platform's task list with N sprites whose animation
//   scripts show a new frame every 16 ms (each pass resumes every coroutine);
// - hit tests of one textured sprite: the bounds test alone, and the alpha
//   test that draws into the 4x4 target and reads it back (needs an X
//   display: run under xvfb-run with Mesa's software renderer).

#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/TPlatformData.h"
#include "base/TClock.h"
#include "base/TPlatform.h"
#include "fs/FileIndex.h"
#include "graphics/TAnimatedSprite.h"
#include "graphics/TAnimatedTexture.h"
#include "graphics/TDeviceTextureData.h"
#include "graphics/TDisplayHooks.h"
#include "graphics/TDxDisplayHandler.h"
#include "graphics/TRenderer.h"
#include "graphics/TSprite.h"
#include "graphics/TTexture.h"
#include "graphics/opengl/TGLDisplayDevice.h"

namespace {

// The sprites share one clock that the loop moves by hand, so how many frames fall due depends on
// the pass count and not on how fast the machine runs.
void BM_AnimatedSpritesPass(benchmark::State& state) {
    const int count = int(state.range(0));
    auto* data = new TPlatformData("--multiple", true);
    auto* platform = new TPlatform(data);
    ShutdownFileSystem();
    TFileSystemSetup files;
    files.assetsFolder = QVR_ASSETS_DIR;
    InitFileSystem(files);
    const char* xml =
        "<sequence><img name=\"walk.png\"/><framelist>"
        "<frame w=\"32\" h=\"64\"/><frame x=\"32\" w=\"32\" h=\"64\"/>"
        "<frame x=\"64\" w=\"32\" h=\"64\"/><frame x=\"96\" w=\"32\" h=\"64\"/></framelist>"
        "<script luascript=\"function DoAnim() delay(16); while true do frames{1, 2, 3, 4} end end\"/>"
        "</sequence>";
    // Puts the XML under the name that TAnimatedTexture::Get("anims/bench") asks for below, so no
    // such file has to be on disk. The length leaves out the closing zero.
    RegisterMemoryFile("anims/bench.xml", xml, unsigned(std::char_traits<char>::length(xml)));
    TClock clock;
    {
        std::vector<std::shared_ptr<TAnimatedSprite>> sprites;
        for (int i = 0; i < count; ++i) {
            auto s = TAnimatedSprite::Create(0);
            s->SetClock(&clock);
            s->SetTexture(TAnimatedTexture::Get("anims/bench"));
            s->Play("DoAnim");
            sprites.push_back(s);
        }
        int t = 0;
        for (auto _ : state) {
            // One step equals the script's delay(16), so by the clock a new frame is due in each
            // pass.
            t += 16;
            clock.SetTime(t);
            platform->GetTaskList().Run(0);
        }
        // A script that had ended would leave the loop timing an almost empty task list, so this
        // turns such a result into an error. The empty check guards the index.
        if (sprites.empty() || !sprites[0]->IsPlaying(0)) state.SkipWithError("the animations stopped");
        state.SetItemsProcessed(int64_t(state.iterations()) * count);
    }
    RegisterMemoryFile("anims/bench.xml", nullptr, 0);
    delete platform;
}
BENCHMARK(BM_AnimatedSpritesPass)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_HitTest(benchmark::State& state) {
    const int threshold = int(state.range(0));
    // SDL returns 0 on success. Leaving here comes before anything is installed, so there is
    // nothing to undo.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError("needs an X display");
        return;
    }
    TDeviceTextureData::Install();
    TDxDisplayHandler* handler = TRenderer::GetInstance()->GetDisplayHandler();
    handler->SetDisplay(1024, 768, false, true, true, false);
    TFileSystemSetup files;
    files.assetsFolder = QVR_ASSETS_DIR;
    InitFileSystem(files);
    {
        // The sprite and its texture must go before the file system and the renderer are shut
        // down, hence the scope.
        auto sprite = TSprite::Create(0, TTexture::Get("textures/hole.png"));
        sprite->params = TDrawParams(TVec2(100, 100));
        bool hit = false;
        for (auto _ : state) {
            // The point lies 20 pixels left of the sprite's position, on the ring that the check
            // below expects to be hit with either threshold.
            hit = sprite->HitTest(80, 100, TDrawParams(), threshold, 0);
            benchmark::DoNotOptimize(hit);
        }
        if (!hit) state.SkipWithError("the opaque ring was not hit");
    }
    ShutdownFileSystem();
    TRenderer::DestroyInstance();
    SetTextureDataFactory(nullptr);
}
// -1 selects the bounds test alone, 128 the alpha test.
BENCHMARK(BM_HitTest)->Arg(-1)->Arg(128)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
