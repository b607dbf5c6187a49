// The PCL XL writer: pages of rectangles, of polygons and of rectangles with text runs put
// through the writer's command path into a channel that only counts. Reports nanoseconds and bytes per command and the
// channel writes per page (the stream hands its 8192-byte buffer over when full).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <span>
#include <vector>

#include "WriterBenchJob.h"
#include "pipeline/GCommandRef.h"
#include "pipeline/graphics/GRectangleGraphic.h"
#include "writers/fonts/GDownloadableFontProxy.h"
#include "writers/fonts/sources/GTrueTypeFont.h"
#include "writers/fonts/text/GTextStringGraphic.h"
#include "writers/pclxl/GCheetah.h"
#include "writers/pclxl/InstalledFontSources.h"

namespace {

void RunPages(benchmark::State& state, const std::vector<GCommandRef>& graphics) {
  bench::WriterBenchJob<GCheetah> job("PCLXL");
  job.StartDocument();
  job.TimePages(state, graphics);
}

void BM_PageOf10000Rectangles(benchmark::State& state) { RunPages(state, bench::PageOf10000Rectangles()); }
BENCHMARK(BM_PageOf10000Rectangles)->Unit(benchmark::kMillisecond);

void BM_PageOf1000Polygons(benchmark::State& state) { RunPages(state, bench::PageOf1000Polygons()); }
BENCHMARK(BM_PageOf1000Polygons)->Unit(benchmark::kMillisecond);

// 10,000 rectangles and 1,000 runs of 24 characters of a TrueType font of the machine,
// one run after every ten rectangles. The first page downloads the font; later pages
// select it and write their text.
void BM_PageOf10000RectanglesAnd1000TextRuns(benchmark::State& state) {
  const xltest::InstalledFontSources sources;
  {  // every font goes before the font sources
    bench::BenchJobDriver driver;
    GFontDescriptor face;
    face.xResolution = face.yResolution = 600;
    face.size = 100;
    face.weight = 400;
    face.glyphSelector = 16;
    face.firstCharacter = 32;
    face.lastCharacter = 255;
    face.xScale = face.yScale = 1.0F;
    face.name = "Arial";
    GDownloadableFontProxy font(new GTrueTypeFont(face, GFontPlacement{}, 0), &driver);
    const std::vector<uint16_t> letters = {'T', 'h', 'e', ' ', 'q', 'u', 'i', 'c', 'k', ' ', 'b', 'r',
                                           'o', 'w', 'n', ' ', 'f', 'o', 'x', ' ', 'j', 'u', 'm', 'p'};
    const std::vector<int16_t> advances(letters.size(), 50);
    std::vector<GCommandRef> graphics;
    for (int i = 0; i < 10000; ++i) {
      const GRect cell = bench::GridCell(i);
      graphics.emplace_back(new GRectangleGraphic(cell, nullptr, 0));
      if (i % 10 != 0) continue;
      auto* text = new GTextStringGraphic(new GDownloadableFontProxy(font.Font(), &driver), 16,
                                          std::span<const uint16_t>(letters), advances.data(), 0,
                                          GPoint{cell.left, cell.top}, nullptr, nullptr);
      text->MakeOwnedCopy();
      graphics.emplace_back(text);
    }
    RunPages(state, graphics);
  }
}
BENCHMARK(BM_PageOf10000RectanglesAnd1000TextRuns)->Unit(benchmark::kMillisecond);

}  // namespace
