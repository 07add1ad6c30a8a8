// Costs on the script layer's per-frame paths: calls from scripts into bound
// members, table arguments, engine-side table reads and cached script runs.
#include <benchmark/benchmark.h>

#include <string>

#include "fs/FileIndex.h"
#include "fs/TAsset.h"
#include "script/TLuaBinding.h"
#include "script/TLuaObjectWrapper.h"
#include "script/TScript.h"
#include "script/TScriptCode.h"

namespace {

// Bound object for the script calls below. Both benchmarks declare it after their TScript, so it
// is destroyed first and its bindings go while the Lua state still exists; keep that order.
class Target {
public:
    // Adds to sum so that each call leaves a result, which the benchmark reads once after its
    // loop.
    void SetPosition(TString name, int x, int y) { sum += x + y + name.Length(); }
    // Each call makes two table reads by name; for w = 3 and h = 4 it returns 12, which the script
    // drops.
    double Area(TLuaTable* t) { return t->GetNumber("w") * t->GetNumber("h"); }
    long sum = 0;
    TLuaBindings bindings;
};

// The loop runs inside the script, so the fixed cost of one DoLuaString is spread over 1,000
// calls. The item counts multiply by it to give a rate per call.
constexpr int kCallsPerRun = 1000;

void BM_BoundMemberCall(benchmark::State& state) {
    TScript script;
    Target target;
    target.bindings.Global(script.GetState(), "SetPosition", &target, &Target::SetPosition);
    const TString loop = TString::Format("for i = 1, %d do SetPosition('ok', i, 2.5) end", kCallsPerRun);
    for (auto _ : state) script.DoLuaString(loop);
    state.SetItemsProcessed(state.iterations() * kCallsPerRun);
    benchmark::DoNotOptimize(target.sum);
}
BENCHMARK(BM_BoundMemberCall);

void BM_BoundMemberTableArgument(benchmark::State& state) {
    TScript script;
    Target target;
    target.bindings.Global(script.GetState(), "Area", &target, &Target::Area);
    // The table is built once per run, outside the loop, so the calls share it and its creation
    // hardly counts.
    const TString loop = TString::Format("local t = { w = 3, h = 4 } for i = 1, %d do Area(t) end", kCallsPerRun);
    for (auto _ : state) script.DoLuaString(loop);
    state.SetItemsProcessed(state.iterations() * kCallsPerRun);
}
BENCHMARK(BM_BoundMemberTableArgument);

void BM_TableGetString(benchmark::State& state) {
    TScript script;
    script.DoLuaString("style = { name = 'button', font = 'default', size = 16 }");
    TLuaTable* style = script.GetGlobalTable("style");
    for (auto _ : state) {
        benchmark::DoNotOptimize(style->GetString("font"));
        benchmark::DoNotOptimize(style->GetNumber("size"));
        // An absent key with a default, so that a failed lookup is timed beside the two that
        // succeed.
        benchmark::DoNotOptimize(style->GetString("missing", "x"));
    }
    state.SetItemsProcessed(state.iterations() * 3);
    // The caller owns the wrapper from GetGlobalTable; it is deleted while the script is still
    // alive.
    delete style;
}
BENCHMARK(BM_TableGetString);

void BM_RunCachedScript(benchmark::State& state) {
    std::string text = "local t = {}\n";
    // Gives the script 200 function literals to compile, such as t[5] = function(a) return a + 5
    // end.
    for (int i = 0; i < 200; ++i) text += "t[" + std::to_string(i) + "] = function(a) return a + " + std::to_string(i) + " end\n";
    RegisterMemoryFile("bench/script.lua", text.data(), static_cast<unsigned>(text.size()));
    TAssetManager assets;
    TScript script;
    // Not read again: it holds on to the script code across all the timed runs.
    auto held = TScriptCode::Get("bench/script.lua", "", nullptr);
    for (auto _ : state) benchmark::DoNotOptimize(script.RunScript("bench/script.lua"));
    // Clears the entry before text, a local, is destroyed.
    RegisterMemoryFile("bench/script.lua", nullptr, 0);
}
BENCHMARK(BM_RunCachedScript);

}  // namespace

BENCHMARK_MAIN();
