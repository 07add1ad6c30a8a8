// Lays out and draws a page of 5,000 glyphs in the built-in font into a CPU
// pixel buffer: cold (empty glyph cache) and warm (every glyph replayed).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "text/TFontCache.h"
#include "text/TKzMiniVecDraw.h"
#include "text/TTextGraphic.h"

namespace {

// Counts the letters of the words only; the blanks between them come on top.
constexpr int kGlyphs = 5000;
constexpr int kWidth = 1024, kHeight = 1024;

// Builds the same page every time. The index mixes the words without a random source: i = 0, 1, 2,
// 3 picks words 0, 7, 4, 2, which are spa, lotion, Veza, jacuzzi.
std::string MakePage() {
    static const char* words[] = {"spa", "towel", "jacuzzi", "massage", "Veza", "stone", "sauna", "lotion", "tea", "robe"};
    std::string page;
    int glyphs = 0;
    for (int i = 0; glyphs < kGlyphs; i++) {
        std::string w = words[(i * 7 + i / 3) % 10];
        // Cuts the last word so that the count ends at exactly kGlyphs: with 4,998 letters placed,
        // "towel" becomes "to".
        if (glyphs + int(w.size()) > kGlyphs) w.resize(size_t(kGlyphs - glyphs));
        page += w;
        glyphs += int(w.size());
        page += ' ';
    }
    return page;
}

void Run(benchmark::State& state, bool warm, bool spans = false) {
    const TString page(MakePage().c_str());
    std::vector<uint32_t> pixels(size_t(kWidth) * kHeight, 0);
    // The last value is the length of a row in bytes: 1,024 pixels of 4 bytes.
    const TTextPixels target{pixels.data(), kWidth, kHeight, kWidth * 4};
    // Fetches the font before the timed loop, so that its first load is not charged to an
    // iteration.
    TFontCache::GetInstance().GetFont("__DEFAULT");
    // Spans as the renderer receives them, without a device behind it.
    if (spans) TKzMiniVecDraw::GetInstance()->SetBatchSink([](const TKzVertex* v, int n) { benchmark::DoNotOptimize(v + n); });
    // Shared by the warm-up and the timed loop, so both take the same path; without a target the
    // glyphs go to the batch sink.
    const auto draw = [&](TTextGraphic* t) {
        if (spans) t->DrawVector(TVec2(0, 0), kHeight, 1, 0, 1);
        else t->DrawVector(TVec2(0, 0), kHeight, 1, 0, 1, target);
    };
    // One untimed draw with the same text, font and size fills the glyph cache with everything the
    // timed draws need.
    if (warm) {
        TTextGraphic* t = TTextGraphic::Create(page, kWidth, kHeight, 0, "__DEFAULT", 16, TVec4(0, 0, 0, 1));
        draw(t);
        TTextGraphic::Delete(t);
    }
    for (auto _ : state) {
        if (!warm) {
            state.PauseTiming();
            // The glyph cache goes with the instance, and so does the batch sink, which is why the
            // sink is set again before timing resumes.
            TKzMiniVecDraw::DestroyInstance();
            if (spans) TKzMiniVecDraw::GetInstance()->SetBatchSink([](const TKzVertex* v, int n) { benchmark::DoNotOptimize(v + n); });
            state.ResumeTiming();
        }
        // Layout is timed along with drawing, warm or cold; compare with BM_TextPageLayout to tell
        // them apart.
        TTextGraphic* t = TTextGraphic::Create(page, kWidth, kHeight, 0, "__DEFAULT", 16, TVec4(0, 0, 0, 1));
        draw(t);
        TTextGraphic::Delete(t);
        benchmark::DoNotOptimize(pixels.data());
    }
    // kIsRate divides the total by the elapsed time: a page in 2 ms shows as 2.5 million glyphs a
    // second.
    state.counters["glyphs/s"] = benchmark::Counter(double(kGlyphs) * double(state.iterations()), benchmark::Counter::kIsRate);
    // Leaves no cached glyphs or sink behind for the benchmark that runs next in this process.
    TKzMiniVecDraw::DestroyInstance();
}

// Into pixels (text sprites, the CPU path).
void BM_TextPageCold(benchmark::State& state) { Run(state, false); }
void BM_TextPageWarm(benchmark::State& state) { Run(state, true); }
// As span vertices for the renderer.
void BM_TextPageColdSpans(benchmark::State& state) { Run(state, false, true); }
void BM_TextPageWarmSpans(benchmark::State& state) { Run(state, true, true); }

// Layout alone, for comparison with the drawing cost.
void BM_TextPageLayout(benchmark::State& state) {
    const TString page(MakePage().c_str());
    TFontCache::GetInstance().GetFont("__DEFAULT");
    for (auto _ : state) {
        TTextGraphic* t = TTextGraphic::Create(page, kWidth, kHeight, 0, "__DEFAULT", 16, TVec4(0, 0, 0, 1));
        // Uses a result of the layout, since nothing is drawn here.
        benchmark::DoNotOptimize(t->GetLineCount());
        TTextGraphic::Delete(t);
    }
    state.counters["glyphs/s"] = benchmark::Counter(double(kGlyphs) * double(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_TextPageCold)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextPageWarm)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextPageColdSpans)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextPageWarmSpans)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextPageLayout)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
