// The timing part of the script corpus, run by the engine's interpreter and by the
// reference interpreter side by side; prints the time ratio per script.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <sys/resource.h>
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
// minimum is the steadiest figure to compare. Wall-clock time, and the processor time
// (user and system) of the child processes, which waiting for a busy machine does not add to.
std::map<std::string, double> gBest;
std::map<std::string, double> gBestCpu;

double ChildCpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_CHILDREN, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

void KeepBest(std::map<std::string, double>& best, const std::string& key, double ms) {
  auto it = best.find(key);
  if (it == best.end() || ms < it->second) best[key] = ms;
}

void RunScript(benchmark::State& state, const std::string& interpreter, const char* script, int n,
               const std::string& key) {
  std::string cmd = Command(interpreter, script, n);
  for (auto _ : state) {
    const double cpuStart = ChildCpuSeconds();
    auto start = std::chrono::steady_clock::now();
    int rc = std::system(cmd.c_str());
    auto end = std::chrono::steady_clock::now();
    const double cpu = ChildCpuSeconds() - cpuStart;
    if (rc != 0) {
      state.SkipWithError("interpreter failed");
      return;
    }
    double seconds = std::chrono::duration<double>(end - start).count();
    state.SetIterationTime(seconds);
    KeepBest(gBest, key, seconds * 1000);
    KeepBest(gBestCpu, key, cpu * 1000);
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
  printf("\nbest of each run (wall clock | processor time of the child processes):\n%-12s %10s %10s %7s | %10s %10s %7s\n",
         "script", "qvrlua ms", "lua5.1 ms", "ratio", "qvrlua cpu", "lua5.1 cpu", "ratio");
  for (const auto& [script, n] : kScripts) {
    const std::string q = std::string(script) + "/q", r = std::string(script) + "/r";
    if (!gBest.count(q) || !gBest.count(r) || gBest[r] <= 0 || gBestCpu[r] <= 0) continue;
    printf("%-12s %10.1f %10.1f %7.2f | %10.1f %10.1f %7.2f\n", script, gBest[q], gBest[r], gBest[q] / gBest[r],
           gBestCpu[q], gBestCpu[r], gBestCpu[q] / gBestCpu[r]);
  }
  benchmark::Shutdown();
  return 0;
}
