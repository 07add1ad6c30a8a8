// File system and XML: parsing a multi-megabyte document (against tinyxml2
// when available) and reading a few thousand small files loose and from an
// archive.

#include <benchmark/benchmark.h>

#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "fs/FileIndex.h"
#include "fs/TFile.h"
#include "fs/TXmlNode.h"

#ifdef QVR_HAVE_TINYXML2
#include <tinyxml2.h>
#endif

namespace {

// A level-data-like document of about 5 MB: nested elements, attributes,
// text with entities and UTF-8.
const std::string& Document() {
    // Built once and shared by the parsers. The size is checked only between levels, so the text
    // runs past 5 MB by at most one level of 40 nodes and the closing tag.
    static const std::string doc = [] {
        std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<world version=\"2\">\n";
        // A fixed seed and wrapping 32-bit arithmetic give the same document on every run.
        uint32_t seed = 1;
        auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
        int level = 0;
        while (s.size() < 5 * 1024 * 1024) {
            s += "  <level id=\"" + std::to_string(level++) + "\" name=\"Spa &amp; Garden\">\n";
            for (int n = 0; n < 40; ++n) {
                s += "    <node x=\"" + std::to_string(next() % 1024) + "\" y=\"" + std::to_string(next() % 768) +
                     "\" kind=\"station\">\n";
                // The escapes are the two UTF-8 bytes of one accented letter; the space after them
                // also ends the hex escape.
                s += "      <label>Caf\xC3\xA9 number " + std::to_string(next() % 100) + " &lt;open&gt;</label>\n";
                s += "      <link to=\"" + std::to_string(next() % 40) + "\" cost=\"1.5\"/>\n";
                s += "    </node>\n";
            }
            s += "  </level>\n";
        }
        return s + "</world>\n";
    }();
    return doc;
}

// The root is new in each pass, so building and destroying the tree are timed along with the
// parse.
void BM_XmlParseEngine(benchmark::State& state) {
    const std::string& doc = Document();
    for (auto _ : state) {
        TXmlNode root;
        root.Parse(doc.data(), doc.size());
        benchmark::DoNotOptimize(root.HasChildren());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * doc.size()));
}
BENCHMARK(BM_XmlParseEngine)->Unit(benchmark::kMillisecond);

#ifdef QVR_HAVE_TINYXML2
// Mirrors the engine's benchmark step by step, including the document's destruction, so that the
// two times compare.
void BM_XmlParseTinyXml2(benchmark::State& state) {
    const std::string& doc = Document();
    for (auto _ : state) {
        tinyxml2::XMLDocument d;
        d.Parse(doc.data(), doc.size());
        benchmark::DoNotOptimize(d.FirstChild());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * doc.size()));
}
BENCHMARK(BM_XmlParseTinyXml2)->Unit(benchmark::kMillisecond);
#endif

// ---- small files ----

constexpr int kFileCount = 3000;

// Writes the same files twice under a temporary folder: one by one in "loose" and joined into one
// archive in "packed". The destructor deletes the whole folder.
struct FileTree {
    std::string root;
    std::vector<std::string> names;
    // Counts file contents only, without the archive's directory, so loose and packed throughput
    // share one base.
    size_t totalBytes = 0;

    FileTree() {
        char pattern[] = "/tmp/qvr_bench_vfs_XXXXXX";
        root = mkdtemp(pattern);
        mkdir((root + "/loose").c_str(), 0755);
        mkdir((root + "/packed").c_str(), 0755);
        uint32_t seed = 7;
        // The archive is this tag, a file count, one directory entry per file (name length, name,
        // offset, size) and then all contents back to back.
        std::string archive = "KZPK";
        auto put32 = [&archive](uint32_t v) {
            // Lowest byte first: 3000, or 0x0BB8, is stored as B8 0B 00 00.
            for (int i = 0; i < 4; ++i) archive.push_back(static_cast<char>(v >> (8 * i)));
        };
        std::vector<std::string> contents;
        for (int i = 0; i < kFileCount; ++i) {
            seed = seed * 1103515245u + 12345u;
            char name[32];
            snprintf(name, sizeof name, "f%d.dat", i);
            names.emplace_back(name);
            // Sizes run from 512 to 8191 bytes, so each file fits the readers' 8192-byte buffer in
            // one read.
            contents.emplace_back(512 + seed % 7680, static_cast<char>('a' + i % 26));
            totalBytes += contents.back().size();
            FILE* f = fopen((root + "/loose/" + names.back()).c_str(), "wb");
            fwrite(contents.back().data(), 1, contents.back().size(), f);
            fclose(f);
        }
        put32(kFileCount);
        // Offsets count from the start of the archive, so the whole directory must be measured
        // before its first entry is written. It starts after the 8 bytes of tag and count;
        // "f0.dat" adds 1 + 6 + 8 = 15. All 3000 entries put the first contents at 52898.
        uint32_t offset = 8;
        for (const auto& n : names) offset += static_cast<uint32_t>(1 + n.size() + 8);
        for (int i = 0; i < kFileCount; ++i) {
            // The length takes one byte, which limits a name to 255 characters; the longest here
            // has 9.
            archive.push_back(static_cast<char>(names[i].size()));
            archive += names[i];
            put32(offset);
            put32(static_cast<uint32_t>(contents[i].size()));
            offset += static_cast<uint32_t>(contents[i].size());
        }
        // The contents must follow in directory order, because the offsets were handed out in that
        // order.
        for (const auto& c : contents) archive += c;
        FILE* f = fopen((root + "/packed/all.kzp").c_str(), "wb");
        fwrite(archive.data(), 1, archive.size(), f);
        fclose(f);
    }
    ~FileTree() {
        // FTW_DEPTH visits a folder's contents before the folder itself, which remove needs, as it
        // deletes only empty folders. A nonzero result from remove ends the walk.
        nftw(root.c_str(), [](const char* p, const struct stat*, int, FTW*) { return remove(p); }, 16,
             FTW_DEPTH | FTW_PHYS);
    }
};

const FileTree& Tree() {
    // Created on first use and destroyed at normal program exit, which is when the temporary files
    // disappear.
    static FileTree tree;
    return tree;
}

void ReadAllThroughIndex(benchmark::State& state, const char* folder) {
    const FileTree& tree = Tree();
    // Drops whatever index an earlier benchmark set up, so names resolve only against the folder
    // chosen here. The set-up stays outside the timed loop.
    ShutdownFileSystem();
    TFileSystemSetup setup;
    setup.assetsFolder = (tree.root + "/" + folder).c_str();
    setup.exclusionFolder = tree.root.c_str();
    InitFileSystem(setup);
    std::vector<char> buffer(8192);
    for (auto _ : state) {
        size_t bytes = 0;
        for (const std::string& name : tree.names) {
            TFile f;
            if (!f.Open(name.c_str(), kFileReadBinary)) state.SkipWithError("open failed");
            bytes += static_cast<size_t>(f.Read(buffer.data(), static_cast<int>(buffer.size())));
        }
        benchmark::DoNotOptimize(bytes);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * tree.totalBytes));
    // One item is one file, so the item rate reads as files opened and read per second.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * tree.names.size()));
    ShutdownFileSystem();
}

void BM_SmallFilesLoose(benchmark::State& state) { ReadAllThroughIndex(state, "loose"); }
BENCHMARK(BM_SmallFilesLoose)->Unit(benchmark::kMillisecond);

void BM_SmallFilesArchive(benchmark::State& state) { ReadAllThroughIndex(state, "packed"); }
BENCHMARK(BM_SmallFilesArchive)->Unit(benchmark::kMillisecond);

// Plain stdio on the same files, for scale.
void BM_SmallFilesStdio(benchmark::State& state) {
    const FileTree& tree = Tree();
    std::vector<char> buffer(8192);
    for (auto _ : state) {
        size_t bytes = 0;
        for (const std::string& name : tree.names) {
            // Opens by full path, so the engine's file index plays no part in this figure.
            FILE* f = fopen((tree.root + "/loose/" + name).c_str(), "rb");
            bytes += fread(buffer.data(), 1, buffer.size(), f);
            fclose(f);
        }
        benchmark::DoNotOptimize(bytes);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * tree.totalBytes));
}
BENCHMARK(BM_SmallFilesStdio)->Unit(benchmark::kMillisecond);

void BM_BuildIndex(benchmark::State& state) {
    const FileTree& tree = Tree();
    TFileSystemSetup setup;
    setup.assetsFolder = tree.root.c_str();  // loose files and the archive
    setup.exclusionFolder = tree.root.c_str();
    for (auto _ : state) {
        // Taking down the previous index is timed together with building the new one.
        ShutdownFileSystem();
        InitFileSystem(setup);
    }
    ShutdownFileSystem();
}
BENCHMARK(BM_BuildIndex)->Unit(benchmark::kMillisecond);

#ifdef QVR_HAVE_TINYXML2
// Best of several runs of each parser, for the summary line.
double BestSeconds(void (*run)(), int rounds) {
    // Starts above any real time, so the first run always replaces it. The minimum drops runs
    // slowed by other work on the machine.
    double best = 1e9;
    for (int i = 0; i < rounds; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        run();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    return best;
}
#endif

}  // namespace

// Written out instead of using the library's macro, so that the summary can be printed after the
// benchmarks.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
#ifdef QVR_HAVE_TINYXML2
    // If a filter left out the XML benchmarks, the first run also builds the document; taking the
    // best of 5 keeps that out of the result.
    const double engine = BestSeconds([] {
        TXmlNode root;
        root.Parse(Document().data(), Document().size());
    }, 5);
    const double tiny = BestSeconds([] {
        tinyxml2::XMLDocument d;
        d.Parse(Document().data(), Document().size());
    }, 5);
    printf("XML parse of %.1f MB: engine %.1f ms, tinyxml2 %.1f ms, ratio %.2f (goal <= 2)\n",
           static_cast<double>(Document().size()) / (1024 * 1024), engine * 1e3, tiny * 1e3, engine / tiny);
#endif
    return 0;
}
