// libFuzzer target: the credits file. Its lines (split at '|', from the
// first kilobyte) become scrolling credit lines in the game's font; each is
// laid out with its markup and drawn into a pixel buffer, as the credits
// screen draws it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fs/FileIndex.h"
#include "game/spa/props/CreditLine.h"
#include "game/spa/windows/WndCredits.h"
#include "support/FuzzSupport.h"
#include "support/TestPaths.h"
#include "text/TTextGraphic.h"

namespace {

constexpr const char* kFont = "fonts/arial_rounded.mvec";
// A file of bars alone is a thousand empty lines; a few show the rest.
constexpr size_t kLinesDrawn = 24;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    TFileSystemSetup setup;
    setup.assetsFolder = QVR_ASSETS_DIR;
    InitFileSystem(setup);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::MemoryFileScope file("fuzz/credits.txt", data, size);
    const std::vector<TString> lines = QVR::Tovereld2::WndCredits::ReadLines("fuzz/credits.txt");
    if (lines.size() > QVR::Tovereld2::WndCredits::kMaxFileBytes) __builtin_trap();
    constexpr int kWidth = 256, kHeight = 64;
    std::vector<uint32_t> pixels(static_cast<size_t>(kWidth) * kHeight);
    const TVec4 ink(0.11f, 0.30f, 0.33f, 1.0f);
    for (size_t i = 0; i < std::min(lines.size(), kLinesDrawn); ++i) {
        QVR::Tovereld2::CreditLine line(lines[i], kFont, 28, ink, 520 + static_cast<int>(i) * 28, 250, 0.0f);
        line.SetSpeed(40.0f);
        line.Update();
        TTextGraphic* text =
            TTextGraphic::Create(lines[i], kWidth, kHeight, TTextGraphic::kAlignCentre, kFont, 28, ink);
        if (!text) continue;
        text->DrawVector(TVec2(0, 0), kHeight, 1.0f, 0, 1.0f, TTextPixels{pixels.data(), kWidth, kHeight, kWidth * 4});
        TTextGraphic::Delete(text);
    }
    return 0;
}
