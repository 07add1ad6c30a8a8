// Packs files into a flat-file archive ("KZPK") that the engine mounts from
// its assets folder.
//
//   kzpack <archive.kzp> <folder> [name ...]
//
// Without names every file below the folder is packed, in name order; entry
// names are the paths relative to the folder with "/" separators.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Appends v as four bytes, lowest first, so 300 becomes 2C 01 00 00. Bits above 31 are dropped;
// main returns before writing anything if an offset reaches 2^31.
void PutU32(std::string& out, uint64_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// Replaces whatever out held; an empty file gives an empty string and still counts as success.
bool ReadWhole(const fs::path& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: %s <archive.kzp> <folder> [name ...]\n", argv[0]);
        return 2;
    }
    const fs::path archive = argv[1];
    const fs::path folder = argv[2];
    std::vector<std::string> names;
    if (argc > 3) {
        names.assign(argv + 3, argv + argc);
    } else {
        std::error_code ec;
        // The error_code overloads end the loop instead of throwing, so a listing that stopped
        // early is only noticed by the check of ec below.
        for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec)) {
            if (!it->is_regular_file()) continue;
            const fs::path full = fs::absolute(it->path());
            // The exists test comes first because equivalent needs files that exist, and on a
            // first run the archive doesn't.
            if (fs::exists(archive) && fs::equivalent(full, archive)) continue;  // not into itself
            // Purely textual: folder "assets" and file "assets/audio/a.ogg" give "audio/a.ogg".
            names.push_back(it->path().lexically_relative(folder).generic_string());
        }
        if (ec) {
            fprintf(stderr, "kzpack: cannot list %s: %s\n", folder.c_str(), ec.message().c_str());
            return 1;
        }
        // Directory iteration has no defined order; names given as arguments keep theirs.
        std::sort(names.begin(), names.end());
    }

    std::vector<std::string> contents(names.size());
    // Starts with the magic and the entry count, four bytes each.
    uint64_t tableSize = 8;
    for (size_t i = 0; i < names.size(); ++i) {
        // The table stores the length in a single byte.
        if (names[i].empty() || names[i].size() > 255) {
            fprintf(stderr, "kzpack: entry name must be 1 to 255 bytes: %s\n", names[i].c_str());
            return 1;
        }
        if (!ReadWhole(folder / names[i], contents[i])) {
            fprintf(stderr, "kzpack: cannot read %s\n", (folder / names[i]).c_str());
            return 1;
        }
        // Length byte, name, then offset and size. Entries "a.txt" and "b/c.txt" make 8 + 14 + 16
        // = 38, where the first file's data begins.
        tableSize += 1 + names[i].size() + 8;
    }

    // Offsets and sizes travel as signed 32-bit text in the engine.
    std::string out = "KZPK";
    PutU32(out, names.size());
    // Offsets count from the start of the archive, so the table's full size must be known before
    // its first entry is written.
    uint64_t offset = tableSize;
    for (size_t i = 0; i < names.size(); ++i) {
        out.push_back(static_cast<char>(names[i].size()));
        out += names[i];
        PutU32(out, offset);
        PutU32(out, contents[i].size());
        offset += contents[i].size();
        // offset is now the end of this entry's data, so the check bounds the whole archive too.
        if (offset >= 0x80000000ull) {
            fprintf(stderr, "kzpack: archive would exceed 2 GiB\n");
            return 1;
        }
    }
    // Must follow the table's order, as the offsets assume it.
    for (const std::string& c : contents) out += c;

    // Written beside the archive and renamed over it, so a reported write failure leaves the old
    // archive in place.
    const fs::path temp = archive.string() + ".tmp";
    {
        // The enclosing block closes the stream before the rename.
        std::ofstream o(temp, std::ios::binary | std::ios::trunc);
        o.write(out.data(), static_cast<std::streamsize>(out.size()));
        if (!o) {
            fprintf(stderr, "kzpack: cannot write %s\n", temp.c_str());
            return 1;
        }
    }
    std::error_code ec;
    fs::rename(temp, archive, ec);
    if (ec) {
        fprintf(stderr, "kzpack: cannot write %s: %s\n", archive.c_str(), ec.message().c_str());
        return 1;
    }
    printf("%s: %zu entries, %zu bytes\n", archive.c_str(), names.size(), out.size());
    return 0;
}
