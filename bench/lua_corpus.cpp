// The timing part of the script corpus, run by the engine's interpreter and by the
// reference interpreter side by side; prints the time ratio per script.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

// Script and the repeat count that makes one run last a fraction of a second.
const std::vector<std::pair<const char*, int>> kScripts = {
    {"closures", 300},  {"coroutines", 150}, {"errors", 150},   {"loops", 30},     {"metatables", 20},
    {"numbers", 40},    {"objects", 120},    {"patterns", 6000}, {"recursion", 30}, {"strings", 100},
    {"tables", 4},
};

std::string Command(const std::string& interpreter, const char* script, int n) {
  return "cd '" QVR_LUA_CORPUS_DIR "' && '" + interpreter + "' " + script + ".lua " + std::to_string(n) +
         " > /dev/null";
}

// The best time of each script and interpreter, in milliseconds: on a shared machine the
// minimum is the steadiest figure to compare.
std::map<std::string, double> gBest;

void RunScript(benchmark::State& state, const std::string& interpreter, const char* script, int n,
               const std::string& key) {
  std::string cmd = Command(interpreter, script, n);
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    int rc = std::system(cmd.c_str());
    auto end = std::chrono::steady_clock::now();
    if (rc != 0) {
      state.SkipWithError("interpreter failed");
      return;
    }
    double seconds = std::chrono::duration<double>(end - start).count();
    state.SetIterationTime(seconds);
    auto it = gBest.find(key);
    if (it == gBest.end() || seconds * 1000 < it->second) gBest[key] = seconds * 1000;
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::string ours = QVR_BINARY_DIR "/tools/qvrlua";
  const std::string reference = "lua5.1";
  for (const auto& [script, n] : kScripts) {
    benchmark::RegisterBenchmark((std::string("corpus/") + script + "/qvrlua").c_str(),
                                 [=](benchmark::State& s) { RunScript(s, ours, script, n, std::string(script) + "/q"); })
        ->UseManualTime()
        ->Iterations(5)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((std::string("corpus/") + script + "/lua5.1").c_str(),
                                 [=](benchmark::State& s) { RunScript(s, reference, script, n, std::string(script) + "/r"); })
        ->UseManualTime()
        ->Iterations(5)
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  printf("\nbest of each run:\n%-12s %10s %10s %7s\n", "script", "qvrlua ms", "lua5.1 ms", "ratio");
  for (const auto& [script, n] : kScripts) {
    auto a = gBest.find(std::string(script) + "/q");
    auto b = gBest.find(std::string(script) + "/r");
    if (a == gBest.end() || b == gBest.end() || b->second <= 0) continue;
    printf("%-12s %10.1f %10.1f %7.2f\n", script, a->second, b->second, a->second / b->second);
  }
  benchmark::Shutdown();
  return 0;
}
