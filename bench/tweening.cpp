// One game frame of keyframe animations: 30 animators of 20 keyframes each,
// every property tweened (position, scale, rotation, alpha and colour, by
// all four kinds of tween), each advanced by one frame. Goal: well under
// 0.2 ms per frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "game/core/tweening/AnimatedTSprite.h"
#include "game/core/tweening/Animator.h"
#include "graphics/TSprite.h"
#include "script/TLuaObjectWrapper.h"
#include "script/TScript.h"

namespace {

using QVR::Core::Tweening::AnimatedTSprite;
using QVR::Core::Tweening::Animator;

// Also the number of items counted per iteration, so the item rate is in animator updates per
// second.
constexpr int kAnimators = 30;

// odd flips before its first use, so it is 0 in the first keyframe and 1 in the second.
// Neighbouring keyframes therefore differ and the tweens have changes to work on. The indices run
// from 0 to 95 in steps of 5.
const char* const kAnimation = R"(
local keyframes = {}
local odd = 1
for i = 0, 19 do
  odd = 1 - odd
  keyframes[i + 1] = {
    index = i * 5, x = i * 7, y = 40 * odd, scaleX = 1 + 0.1 * odd, scaleY = 1 - 0.1 * odd,
    skewX = i * 30, skewY = i * 30, alpha = 0.5 + 0.5 * odd,
    color = { red = odd, green = 0.5, blue = 1 - odd },
    rotateDirection = odd,
    tweens = {
      { type = "FunctionEase", target = 3, functionName = "Quadratic", easingMethod = "easeInOut" },
      { type = "SimpleEase", target = 4, ease = 0.5 },
      { type = "CustomEase", target = 7, points = { { x = 0.25, y = 0.8 }, { x = 0.75, y = 1 } } },
      { type = "BezierEase", target = 10, points = { { x = 0.25, y = 0.6 }, { x = 0.75, y = 0.9 } } },
      { type = "FunctionEase", target = 11, functionName = "Sine", easingMethod = "easeOut" },
    },
  }
end
animation = { repeatCount = 0, keyframes = keyframes }
)";

void BM_AnimatorFrame(benchmark::State& state) {
    TScript script;
    // Zero from DoLuaString means success. The table is declared after the script, so it is
    // destroyed while the script still exists.
    std::unique_ptr<TLuaTable> description(script.DoLuaString(kAnimation) == 0 ? script.GetGlobalTable("animation") : nullptr);
    if (!description) {
        state.SkipWithError("the animation script failed");
        return;
    }
    // The order of these three matters: locals are destroyed in reverse, so the animators go
    // before the targets they were given as raw pointers.
    std::vector<std::shared_ptr<TSprite>> sprites;
    std::vector<std::unique_ptr<AnimatedTSprite>> targets;
    std::vector<std::unique_ptr<Animator>> animators;
    for (int i = 0; i < kAnimators; ++i) {
        sprites.push_back(TSprite::Create(0));
        sprites.back()->params.SetPosition(TVec2(float(i * 20), 300));
        targets.push_back(std::make_unique<AnimatedTSprite>(sprites.back()));
        animators.push_back(std::make_unique<Animator>(description.get(), targets.back().get()));
        animators.back()->Play();
        // The last animator starts at 29 * 3 = 87, still before the last keyframe at 95.
        animators.back()->GotoFrame(i * 3);  // spread over the sequence
    }
    for (auto _ : state) {
        // One iteration is a whole frame, so the reported time compares directly with the goal.
        for (auto& a : animators) a->Update();
        benchmark::DoNotOptimize(sprites.front()->params.matrix);
    }
    state.SetItemsProcessed(state.iterations() * kAnimators);
}
BENCHMARK(BM_AnimatorFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
