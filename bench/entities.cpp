// One frame of a level's entity work: UpdateTree, Draw on the recording null
// device and one HitTest, over 300 entities three levels deep (6 groups of 7
// stations of 6 props), each with its own texture draw, the deepest ones
// walking and turned. Goal: under 1 ms a frame.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "base/TClock.h"
#include "game/core/entities/MovableEntity.h"
#include "graphics/TDeviceTextureData.h"
#include "graphics/TRenderer.h"
#include "graphics/TSprite.h"
#include "graphics/TTexture.h"
#include "graphics/TTextureData.h"
#include "graphics/null/TNullDisplayDevice.h"
#include "gui/TModalWindow.h"
#include "gui/TWindow.h"
#include "gui/TWindowManager.h"
#include "support/NullScreen.h"

using QVR::Core::Entity;
using QVR::Core::MovableEntity;

namespace {

// A global because the engine timer is a plain function pointer that can carry no state.
unsigned gNow = 1000;
unsigned FakeTime() { return gNow; }

// A walker that moves by its velocity each frame.
class Walker : public MovableEntity {
public:
    using MovableEntity::MovableEntity;
    // Past 60 either way the velocity is turned round, but the position is still stored beyond the
    // limit. With equal frame times the next step goes back to where the walker was before, inside
    // the limits, so it does not turn twice in a row.
    void Update() override {
        MovableEntity::Update();
        TVec3 p = GetPosition();
        p += GetVelocity() * GetFrameTime();
        if (p.x > 60 || p.x < -60) SetVelocity(GetVelocity() * -1.0f);
        SetPosition(p);
    }
};

// The timer and the texture factory are set before the renderer opens, and the texture is made
// after it. The destructor undoes this from the other end.
struct Scene {
    Scene() {
        SetEngineTimer(&FakeTime);
        TDeviceTextureData::Install();
        renderer = OpenNullScreen(1024, 768, &device);
        wm = new TWindowManager();
        screen = new TScreen();
        wm->SetScreen(screen);
        texture = TTexture::CreateRenderTarget(64, 64, true);
        // The root has no texture and just holds the groups; the entity counter leaves it out.
        root = std::make_unique<Entity>(TSprite::Create(0));
        // 6 groups, 6 * 7 = 42 stations and 42 * 6 = 252 props make the 300 entities.
        for (int g = 0; g < 6; ++g) {
            auto* group = new Entity(TSprite::Create(0, texture));
            group->SetPosition(TVec3(float(100 + 150 * g), 200.0f, 1));
            root->AddChild(group);
            for (int s = 0; s < 7; ++s) {
                auto* station = new Entity(TSprite::Create(0, texture));
                station->SetPosition(TVec3(0, float(60 * s), 1));
                station->GetSprite()->params.matrix.Scale(0.9f);
                group->AddChild(station);
                for (int p = 0; p < 6; ++p) {
                    auto* prop = new Walker(TSprite::Create(0, texture));
                    prop->SetPosition(TVec3(float(10 * p - 25), 12.0f, 1));
                    prop->GetSprite()->params.matrix.Rotate(0.1f * float(p));
                    // Speeds run from 20 to 25 across a station's props, so they do not turn round
                    // together.
                    prop->SetVelocity(TVec3(float(20 + p), 0, 0));
                    prop->SetZ(-1);
                    station->AddChild(prop);
                }
            }
        }
    }
    ~Scene() {
        // The entities' sprites share the texture, so the tree goes first, then this last
        // reference, both while the renderer is still open.
        root.reset();
        texture.reset();
        delete wm;
        CloseNullScreen();
        SetTextureDataFactory(nullptr);
        SetEngineTimer(nullptr);
    }

    TNullDisplayDevice* device = nullptr;
    TRenderer* renderer = nullptr;
    TWindowManager* wm = nullptr;
    TScreen* screen = nullptr;
    std::shared_ptr<TTexture> texture;
    std::unique_ptr<Entity> root;
};

// Counts the entity itself as well, which is why the caller subtracts 1 for the root.
int CountEntities(const Entity& e) {
    int n = 1;
    for (unsigned i = 0; i < e.GetChildCount(); ++i) n += CountEntities(*e.GetChild(i));
    return n;
}

void BM_EntityFrame(benchmark::State& state) {
    Scene scene;
    int frame = 0;
    int hits = 0;
    for (auto _ : state) {
        // Time moves before the update, so the walkers have a 16 ms step to work with.
        gNow += 16;
        scene.root->UpdateTree();
        // Clearing the record in each frame keeps it from growing through the run, and leaves the
        // quads counter below with the last frame's calls alone.
        scene.device->ClearCalls();
        scene.renderer->BeginFrame();
        {
            // The scope closes the 2D pass before EndFrame().
            Draw2dScope scope(scene.renderer->Begin2d());
            scene.root->Draw(TDrawParams());
        }
        scene.renderer->EndFrame(false);
        // The point wanders over x 100 to 999 and y 180 to 639, so hits and misses both occur.
        // Frame 30 gives 1110 % 900 = 210 and 1590 % 460 = 210, the point (310, 390).
        const TPoint p{100 + (frame * 37) % 900, 180 + (frame * 53) % 460};
        if (scene.root->HitTest(p, TDrawParams(), -1)) ++hits;
        ++frame;
    }
    state.counters["entities"] = CountEntities(*scene.root) - 1;
    state.counters["quads"] = double(scene.device->CallsStartingWith("DrawPrimitive").size());
    // The share of frames whose point hit something; the guard avoids dividing by zero when no
    // frame ran.
    state.counters["hit_share"] = double(hits) / double(frame > 0 ? frame : 1);
}
BENCHMARK(BM_EntityFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
