// The PCL 5 writer: the common page of rectangles, and a page of images, put through the
// writer's command path into a channel that only counts. Reports nanoseconds and bytes per
// command and the channel writes per page (the stream hands its 8192-byte buffer over when
// full). Text runs join the common page when the writer writes text.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "WriterBenchJob.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GValueAttribute.h"
#include "model/bitmaps/GBitmapDescription.h"
#include "pipeline/GCommandRef.h"
#include "pipeline/graphics/GRasterGraphic.h"
#include "writers/pcl5/GPcl5e.h"

namespace {

// Pages of the graphics in colour (palettes and object types managed by the writer).
void RunPcl5Pages(benchmark::State& state, const std::vector<GCommandRef>& graphics) {
  bench::WriterBenchJob<GPcl5e> job("PCL5");
  job.writer().FindState(GPeripheral::kJobStateId)->Add(new GValueAttribute(0, attr::kPrintColorAsGray));
  job.StartDocument();
  job.TimePages(state, graphics, [&job] { job.writer().ConfigureColour(); });
}

// The common page: 10,000 rectangles in a grid.
void BM_Pcl5PageOf10000Rectangles(benchmark::State& state) { RunPcl5Pages(state, bench::PageOf10000Rectangles()); }
BENCHMARK(BM_Pcl5PageOf10000Rectangles)->Unit(benchmark::kMillisecond);

// 100 colour images of 64 x 64 pixels, each placed at twice its size by the printer.
void BM_Pcl5PageOf100Images(benchmark::State& state) {
  std::vector<uint8_t> pixels(64 * 64 * 3);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>((i * 7) ^ (i >> 5));
  GBitmapDescription description;
  description.ownsData = 1;
  description.data = new uint8_t[pixels.size()];
  std::copy(pixels.begin(), pixels.end(), description.data);
  description.dataSize = static_cast<uint32_t>(pixels.size());
  description.rectangle = {0, 0, 64, 64};
  description.bits = 24;
  const GBitmap bitmap(description);
  std::vector<GCommandRef> graphics;
  for (int i = 0; i < 100; ++i) {
    const auto x = static_cast<int16_t>((i % 10) * 400);
    const auto y = static_cast<int16_t>((i / 10) * 500);
    graphics.emplace_back(new GRasterGraphic(bitmap, nullptr, bitmap.Bounds(),
                                             GRect{x, y, static_cast<int16_t>(x + 128), static_cast<int16_t>(y + 128)},
                                             GBitmap()));
  }
  RunPcl5Pages(state, graphics);
}
BENCHMARK(BM_Pcl5PageOf100Images)->Unit(benchmark::kMillisecond);

}  // namespace
