// libFuzzer target: the exclusion lists ("final.txt" beside the program, and
// the lists handed over at run time): names separated by blanks, "-*"
// emptying the list. The file is read as at start-up over a small asset
// tree; the names listed after the last "-*" are hidden, no hidden name is
// in the index, and taking the same list away again shows them.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "fs/FileIndex.h"
#include "support/FuzzSupport.h"

namespace {

std::string Folder(const char* name) { return fuzzsupport::ScratchFolder() + "/" + name; }

// The names after the last "-*", lower-cased, up to the first zero byte.
std::vector<std::string> ListedNames(const std::string& text) {
    std::vector<std::string> names;
    const std::string upToZero = text.substr(0, text.find('\0'));
    size_t at = 0;
    while (at < upToZero.size()) {
        const size_t start = upToZero.find_first_not_of(" \t\n\r", at);
        if (start == std::string::npos) break;
        size_t end = upToZero.find_first_of(" \t\n\r", start);
        if (end == std::string::npos) end = upToZero.size();
        std::string name = upToZero.substr(start, end - start);
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (name == "-*") names.clear();
        else names.push_back(name);
        at = end;
    }
    return names;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    namespace fs = std::filesystem;
    fs::create_directories(Folder("assets/Sub"));
    for (const char* name : {"assets/a.txt", "assets/Sub/B.png", "assets/final.txt", "assets/c d.lua"})
        if (FILE* f = std::fopen(Folder(name).c_str(), "wb")) std::fclose(f);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Longer files are not read at all.
    if (size >= 100000) return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (FILE* f = std::fopen(Folder("final.txt").c_str(), "wb")) {
        if (size) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    TFileSystemSetup setup;
    setup.assetsFolder = Folder("assets").c_str();
    setup.exclusionFolder = fuzzsupport::ScratchFolder().c_str();
    InitFileSystem(setup);

    const std::vector<std::string> names = ListedNames(text);
    for (const std::string& name : names)
        if (!IsExcluded(name.c_str())) __builtin_trap();
    // Blocks of the program's own memory (the built-in cursor) are no files
    // a list can hide.
    for (const auto& [key, where] : GetFileIndex())
        if (where.CharAt(0) != '&' && IsExcluded(key)) __builtin_trap();

    ReadExclusionList(text.c_str(), false);
    for (const std::string& name : names)
        if (IsExcluded(name.c_str())) __builtin_trap();
    ShutdownFileSystem();
    return 0;
}
