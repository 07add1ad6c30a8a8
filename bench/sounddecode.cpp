// Decoding a three-minute 44.1 kHz stereo Ogg Vorbis file in 176,400-byte
// reads through the file callbacks and the memory callbacks, against the
// reference command-line decoder on the same file (goal: ratio <= 1.2).

#include <benchmark/benchmark.h>

#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "sound/TOggDataSource.h"

namespace {

// Lies in the build folder, so the file survives from one run to the next.
const std::string kMusic = std::string(QVR_BINARY_DIR) + "/bench_music_180s.ogg";

// Synthesised on first use by the demo sound tool.
const std::string& Music() {
    // A static's initialiser runs once per process. A file that exists is taken as it is, so
    // delete it after changing the tool or the length.
    static bool made = [] {
        struct stat st;
        if (stat(kMusic.c_str(), &st) == 0) return true;
        std::string cmd = std::string(QVR_BINARY_DIR) + "/tools/make_demo_sounds --long '" + kMusic + "' 180";
        return system(cmd.c_str()) == 0;
    }();
    // There is no benchmark state here to report an error to, and all three benchmarks need the
    // file.
    if (!made) std::abort();
    return kMusic;
}

// Opens a new source in each iteration, so the time includes opening the file, as the reference
// decoder's does.
void Decode(benchmark::State& state, bool streaming) {
    const TString name(("::" + Music()).c_str());
    // One second of sound at two bytes a sample: 44,100 * 2 channels * 2 bytes = 176,400.
    std::vector<uint8_t> buf(176400);
    uint64_t bytes = 0;
    for (auto _ : state) {
        TOggDataSource s;
        if (!s.Open(name, streaming)) {
            state.SkipWithError("open failed");
            return;
        }
        uint32_t offset = 0;
        for (;;) {
            uint32_t got = s.Read(buf.data(), offset, static_cast<uint32_t>(buf.size()));
            offset += got;
            // A short read marks the end. If the sound fills the last buffer exactly, one more
            // read that returns 0 ends the loop.
            if (got < buf.size()) break;
        }
        bytes += offset;
        benchmark::DoNotOptimize(buf.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

void BM_DecodeFileCallbacks(benchmark::State& state) { Decode(state, true); }
void BM_DecodeMemoryCallbacks(benchmark::State& state) { Decode(state, false); }

void BM_ReferenceDecoder(benchmark::State& state) {
    // Raw output to /dev/null leaves out the cost of writing a file; starting the shell and the
    // process is still counted.
    const std::string cmd = "oggdec -Q -R -o /dev/null '" + Music() + "'";
    for (auto _ : state) {
        if (system(cmd.c_str()) != 0) {
            state.SkipWithError("oggdec failed (vorbis-tools)");
            return;
        }
    }
}

}  // namespace

// Wall time for all three, because the reference decodes in a child process whose CPU time is not
// this thread's.
BENCHMARK(BM_DecodeFileCallbacks)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DecodeMemoryCallbacks)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReferenceDecoder)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
