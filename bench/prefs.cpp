// Saving and loading the preferences file as a level end does: five players,
// each with a 948-byte progress record and a few options. A save is felt as
// a hitch, so it should stay well under 5 ms (the flush to disk included, of
// the backup of the previous file too).
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/TPlatform.h"
#include "fs/FileIndex.h"
#include "fs/TPrefs.h"

namespace {

struct PrefsFolder {
    PrefsFolder() {
        char pattern[] = "/tmp/qvr_bench_prefs_XXXXXX";
        path = mkdtemp(pattern) ? pattern : "/tmp";
        TPlatform::SetConfig("encryptionkey", "wjqkvmzrKPTF");
        TPlatform::SetConfig("installkey", "/games/spa");
        TFileSystemSetup setup;
        setup.assetsFolder = (path + "/assets").c_str();
        setup.userFolder = path.c_str();
        InitFileSystem(setup);
    }
    ~PrefsFolder() {
        ShutdownFileSystem();
        for (const char* name : {"/prefs.dat", "/prefs.dat.tmp", "/prefs.dat.bak", "/prefs.dat.bak.tmp"})
            remove((path + name).c_str());
        rmdir(path.c_str());
    }
    std::string path;
};

void Fill(TPrefs& prefs) {
    std::vector<unsigned char> record(948);
    for (size_t i = 0; i < record.size(); ++i) record[i] = static_cast<unsigned char>(i * 13);
    prefs.SetInt("currentuser", 0, -1, false);
    for (int user = 0; user < 5; ++user) {
        prefs.SetString("name", "Player", user, false);
        prefs.SetInt("music", 70, user, false);
        prefs.SetInt("sound", 80, user, false);
        prefs.SetBinary("userdata", record.data(), static_cast<int>(record.size()), user, false);
    }
}

void BM_PrefsSave(benchmark::State& state) {
    PrefsFolder folder;
    TPrefs prefs(true);
    Fill(prefs);
    for (auto _ : state) benchmark::DoNotOptimize(prefs.Save());
}
BENCHMARK(BM_PrefsSave)->Unit(benchmark::kMillisecond);

void BM_PrefsLoad(benchmark::State& state) {
    PrefsFolder folder;
    {
        TPrefs prefs(true);
        Fill(prefs);
        prefs.Save();
    }
    for (auto _ : state) {
        TPrefs prefs(false);
        benchmark::DoNotOptimize(prefs.GetUserCount());
    }
}
BENCHMARK(BM_PrefsLoad)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
