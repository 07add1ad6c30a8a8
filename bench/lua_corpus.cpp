// Scripts run by the engine's interpreter and by reference interpreters side
// by side, each as a process of its own; prints the time ratios per script.
// Two sets: the conformance corpus of the tests against lua5.1, and the
// speed programs of bench/lua against LuaJIT's interpreter (`luajit -joff`)
// and lua5.1, with their geometric mean.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

// Runs Lua scripts under several interpreters as child processes and compares their times.
// Register makes one benchmark for each pair of script and interpreter; its body, RunScript, runs
// a shell command and appends the wall and processor times to gTimes under a key from Key. Summary
// builds the same keys to find those samples again, so it has to come after the benchmarks have
// run. The repeat count in each table row reaches the script as its command-line argument.
struct Script {
    const char* dir;
    const char* name;
    int repeats;  // makes one run last a fraction of a second
};

const std::vector<Script> kCorpus = {
    {QVR_LUA_CORPUS_DIR, "closures", 300}, {QVR_LUA_CORPUS_DIR, "coroutines", 150},
    {QVR_LUA_CORPUS_DIR, "errors", 150},   {QVR_LUA_CORPUS_DIR, "loops", 30},
    {QVR_LUA_CORPUS_DIR, "metatables", 20}, {QVR_LUA_CORPUS_DIR, "numbers", 40},
    {QVR_LUA_CORPUS_DIR, "objects", 120},  {QVR_LUA_CORPUS_DIR, "patterns", 6000},
    {QVR_LUA_CORPUS_DIR, "recursion", 30}, {QVR_LUA_CORPUS_DIR, "strings", 100},
    {QVR_LUA_CORPUS_DIR, "tables", 4},
};

const std::vector<Script> kPrograms = {
    {QVR_LUA_PROGRAMS_DIR, "strkeys", 5}, {QVR_LUA_PROGRAMS_DIR, "intkeys", 12},
    {QVR_LUA_PROGRAMS_DIR, "strings", 12}, {QVR_LUA_PROGRAMS_DIR, "calls", 12},
    {QVR_LUA_PROGRAMS_DIR, "closures", 20}, {QVR_LUA_PROGRAMS_DIR, "sort", 8},
};

struct Interpreter {
    const char* label;
    // Pasted into a shell line as it stands, so it may carry options such as -joff, and a path
    // with spaces needs its own quotes.
    std::string command;
};

// Gives, for example, cd 'DIR' && luajit -joff sort.lua 8 > /dev/null. If the cd fails, the
// interpreter is not started and the line returns a non-zero status.
std::string Command(const Interpreter& in, const Script& s) {
    return std::string("cd '") + s.dir + "' && " + in.command + " " + s.name + ".lua " + std::to_string(s.repeats) +
           " > /dev/null";
}

// Wall-clock times and processor times (user and system) of the child
// processes, which waiting for a busy machine does not add to; milliseconds.
struct Times {
    std::vector<double> wall, cpu;
};
// Filled by RunScript and read by Summary. Looking up a missing key with [] adds an empty entry,
// which Summary then passes over.
std::map<std::string, Times> gTimes;

// The system's total covers children that have ended and been waited for, and it only grows. The
// cost of one run is therefore the difference between a reading before std::system and one after
// it returns.
double ChildCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// The directory is part of the key because "closures" and "strings" occur in both script tables.
std::string Key(const Script& s, const Interpreter& in) { return std::string(s.dir) + "/" + s.name + "/" + in.label; }

void RunScript(benchmark::State& state, const std::string& cmd, const std::string& key) {
    for (auto _ : state) {
        // Read outside the two clock readings, so that the getrusage calls do not count as wall
        // time.
        const double cpuStart = ChildCpuSeconds();
        auto start = std::chrono::steady_clock::now();
        int rc = std::system(cmd.c_str());
        auto end = std::chrono::steady_clock::now();
        const double cpu = ChildCpuSeconds() - cpuStart;
        // Covers a shell that could not start, a missing interpreter and a failing script. The
        // failed run leaves no sample, and the return is needed because SkipWithError does not
        // leave the loop by itself.
        if (rc != 0) {
            state.SkipWithError("interpreter failed");
            return;
        }
        double seconds = std::chrono::duration<double>(end - start).count();
        // Expects seconds, while gTimes keeps milliseconds. It supplies the time that
        // UseManualTime in Register asks for.
        state.SetIterationTime(seconds);
        gTimes[key].wall.push_back(seconds * 1000);
        gTimes[key].cpu.push_back(cpu * 1000);
    }
}

double Best(const std::vector<double>& v) {
    // An empty list gives 0, which Summary's test for a positive reference time relies on.
    double b = v.empty() ? 0 : v[0];
    for (double x : v) b = std::min(b, x);
    return b;
}

double Mean(const std::vector<double>& v) {
    double s = 0;
    for (double x : v) s += x;
    return v.empty() ? 0 : s / static_cast<double>(v.size());
}

bool Available(const char* program) {
    return std::system((std::string("command -v ") + program + " > /dev/null 2>&1").c_str()) == 0;
}

void Register(const std::vector<Script>& scripts, const std::vector<Interpreter>& interpreters) {
    for (const Script& s : scripts) {
        for (const Interpreter& in : interpreters) {
            // Both strings are captured by value, since the benchmark body runs long after this
            // loop has ended.
            const std::string cmd = Command(in, s), key = Key(s, in);
            benchmark::RegisterBenchmark(
                (std::string(s.dir == kCorpus[0].dir ? "corpus/" : "programs/") + s.name + "/" + in.label).c_str(),
                [cmd, key](benchmark::State& st) { RunScript(st, cmd, key); })
                ->UseManualTime()
                ->Iterations(5)
                ->Unit(benchmark::kMillisecond);
        }
    }
}

// One line per script: best wall and processor times, and the ratios of ours
// to the reference by best processor time and by mean processor time.
void Summary(const char* title, const std::vector<Script>& scripts, const Interpreter& ours,
             const Interpreter& reference) {
    printf("\n%s (best of each: wall ms | processor ms; ratio by best and by mean processor time):\n", title);
    printf("%-12s %9s %9s | %9s %9s | %6s %6s\n", "script", ours.label, reference.label, ours.label, reference.label,
           "best", "mean");
    double logBest = 0, logMean = 0, worst = 0;
    int n = 0;
    for (const Script& s : scripts) {
        const Times& q = gTimes[Key(s, ours)];
        const Times& r = gTimes[Key(s, reference)];
        // Leaves out scripts without samples on either side, such as those filtered out on the
        // command line, and keeps both divisors above zero.
        if (q.cpu.empty() || r.cpu.empty() || Best(r.cpu) <= 0 || Mean(r.cpu) <= 0) continue;
        const double best = Best(q.cpu) / Best(r.cpu), mean = Mean(q.cpu) / Mean(r.cpu);
        printf("%-12s %9.1f %9.1f | %9.1f %9.1f | %6.2f %6.2f\n", s.name, Best(q.wall), Best(r.wall), Best(q.cpu),
               Best(r.cpu), best, mean);
        // Summed logarithms give the geometric mean: ratios 0.5 and 2.0 add up to 0, and exp(0) is
        // 1.00, where a plain average would say 1.25.
        logBest += std::log(best);
        logMean += std::log(mean);
        worst = std::max(worst, best);
        ++n;
    }
    if (n > 0)
        printf("%-12s geometric mean %.2f (by best), %.2f (by mean); highest %.2f\n", "", std::exp(logBest / n),
               std::exp(logMean / n), worst);
}

}  // namespace

int main(int argc, char** argv) {
    const Interpreter ours{"qvrlua", "'" QVR_BINARY_DIR "/tools/qvrlua'"};
    const Interpreter lua51{"lua5.1", "lua5.1"};
    const Interpreter luajit{"luajit", "luajit -joff"};
    // Asked once, because the same answer decides both what is registered and which summaries are
    // printed.
    const bool haveJit = Available("luajit");
    Register(kCorpus, {ours, lua51});
    if (haveJit)
        Register(kPrograms, {ours, luajit, lua51});
    else
        Register(kPrograms, {ours, lua51});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    Summary("conformance corpus against lua5.1", kCorpus, ours, lua51);
    if (haveJit)
        Summary("speed programs against LuaJIT's interpreter", kPrograms, ours, luajit);
    else
        printf("\nluajit is not installed: the speed programs are compared with lua5.1 only\n");
    Summary("speed programs against lua5.1", kPrograms, ours, lua51);
    benchmark::Shutdown();
    return 0;
}
