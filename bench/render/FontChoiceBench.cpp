// What choosing the font by the text's glyphs costs a label's measure: the font of the label's
// family alone (get) against the one that has every glyph of the text (getFor), for a Latin
// label that keeps its family and a Japanese one that falls back to a CJK font, each followed
// by the line's width as the text measurer takes it. Reports ns per measure.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/render/FontCache.h"

namespace {

using qv::render::FontCache;

const char* textOf(int64_t which) { return which == 0 ? "RANDOM START" : "\xE3\x83\xA9\xE3\x83\xB3\xE3\x83\x80\xE3\x83\xA0"; }

void BM_MeasureWithTheFamilysFont(benchmark::State& state) {
  FontCache fonts;
  const std::string text = textOf(state.range(0));
  for (auto _ : state) {
    TTF_Font* font = fonts.get("Arial", qv::ui::FontStyle::Normal, 26);
    benchmark::DoNotOptimize(FontCache::lineWidth(font, text, 0));
  }
}
BENCHMARK(BM_MeasureWithTheFamilysFont)->ArgName("japanese")->Arg(0)->Arg(1);

void BM_MeasureWithTheFontThatHasTheGlyphs(benchmark::State& state) {
  FontCache fonts;
  const std::string text = textOf(state.range(0));
  for (auto _ : state) {
    TTF_Font* font = fonts.getFor("Arial", qv::ui::FontStyle::Normal, 26, text);
    benchmark::DoNotOptimize(FontCache::lineWidth(font, text, 0));
  }
}
BENCHMARK(BM_MeasureWithTheFontThatHasTheGlyphs)->ArgName("japanese")->Arg(0)->Arg(1);

}  // namespace
