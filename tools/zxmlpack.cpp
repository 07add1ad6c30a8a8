// Packs an XML document (or a string table) into the "ZXML" form the engine
// reads wherever it reads XML.
//
//   zxmlpack <in.xml> <out.xml>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "fs/Zxml.h"

// Reads the whole input into memory, refuses text that is too large or already packed, then writes
// the packed form; exit code 2 means wrong usage, 1 any refusal or failure.
int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: %s <in.xml> <out.xml>\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        fprintf(stderr, "zxmlpack: cannot read %s\n", argv[1]);
        return 1;
    }
    // Binary mode above keeps line endings untranslated, so the size checked and packed is the
    // file's own.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (text.size() > kMaxZxmlUnpackedSize) {
        fprintf(stderr, "zxmlpack: %s is larger than the engine accepts\n", argv[1]);
        return 1;
    }
    if (IsZxml(text.data(), text.size())) {
        fprintf(stderr, "zxmlpack: %s is packed already\n", argv[1]);
        return 1;
    }
    const std::string packed = PackZxml(text.data(), text.size());
    // The input is fully in memory by now, so truncating cannot lose unread text.
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out.write(packed.data(), static_cast<std::streamsize>(packed.size()));
    // A failed open also leaves the stream failed, so it is caught here.
    if (packed.empty() || !out) {
        fprintf(stderr, "zxmlpack: cannot write %s\n", argv[2]);
        return 1;
    }
    printf("%s: %zu -> %zu bytes\n", argv[2], text.size(), packed.size());
    return 0;
}
