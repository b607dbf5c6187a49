// The PCL 5 writer: the common page of rectangles, and a page of images, put through the
// writer's command path into a channel that only counts. Reports nanoseconds and bytes per
// command and the channel writes per page (the stream hands its 8192-byte buffer over when
// full). Text runs join the common page when the writer writes text.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "model/attributes/AttributeIds.h"
#include "model/attributes/GValueAttribute.h"
#include "model/bitmaps/GBitmapDescription.h"
#include "ol/strings/OLWString.h"
#include "pipeline/GCommandRef.h"
#include "pipeline/GOutputChannel.h"
#include "pipeline/commands/GDocumentEnd.h"
#include "pipeline/commands/GDocumentStart.h"
#include "pipeline/commands/GPageEnd.h"
#include "pipeline/commands/GPageStart.h"
#include "pipeline/graphics/GRasterGraphic.h"
#include "pipeline/graphics/GRectangleGraphic.h"
#include "pipeline/services/JobDriver.h"
#include "writers/pcl5/GPcl5e.h"

namespace {

class Pcl5CountingChannel : public GOutputChannel {
 public:
  Pcl5CountingChannel() : GOutputChannel(OLCString("null")) {}
  uint16_t Write(const void*, uint32_t count, uint32_t& written) override {
    written = count;
    bytes += count;
    ++writes;
    AddBytesWritten(count);
    return 0;
  }
  uint16_t Flush() override { return 0; }
  bool IsOpen() override { return true; }
  uint64_t bytes = 0;
  uint64_t writes = 0;
};

class Pcl5BenchJobDriver : public pipeline::JobDriver {
 public:
  uint32_t Handle() const override { return 1; }
};

void PutPcl5(GPcl5e& writer, GCommand* command) { GCommandRef result(writer.PutCommand(command)); }

// Pages of the graphics in colour (palettes and object types managed by the writer).
void RunPcl5Pages(benchmark::State& state, const std::vector<GCommandRef>& graphics) {
  Pcl5BenchJobDriver driver;
  Pcl5CountingChannel channel;
  (void)channel.StartDocument(OLWString(u"bench"));
  GPcl5e writer(OLCString("PCL5"), nullptr, nullptr, attr::kPDLDevice, GPeripheral::kDefaultAddOnListId,
                GPeripheral::kNoAddOnType, GPeripheral::kNoAddOnProxies);
  writer.FindState(GPeripheral::kJobStateId)->Add(new GValueAttribute(0, attr::kPrintColorAsGray));
  GCommandRef start(new GDocumentStart(u"bench", "J", u"null", &driver, nullptr, 0));
  static_cast<GDocumentStart*>(start.Get())->SetChannel(&channel);
  PutPcl5(writer, start.Get());
  const uint64_t bytesBefore = channel.bytes;
  const uint64_t writesBefore = channel.writes;
  for (auto _ : state) {
    GCommandRef pageStart(new GPageStart());
    PutPcl5(writer, pageStart.Get());
    writer.ConfigureColour();
    for (const GCommandRef& graphic : graphics) PutPcl5(writer, graphic.Get());
    GCommandRef pageEnd(new GPageEnd());
    PutPcl5(writer, pageEnd.Get());
  }
  GCommandRef end(new GDocumentEnd());
  PutPcl5(writer, end.Get());
  const double commands = static_cast<double>(state.iterations()) * static_cast<double>(graphics.size());
  state.SetItemsProcessed(static_cast<int64_t>(commands));
  state.counters["bytes/cmd"] = static_cast<double>(channel.bytes - bytesBefore) / commands;
  state.counters["writes/page"] =
      static_cast<double>(channel.writes - writesBefore) / static_cast<double>(state.iterations());
  // CPU seconds per command (printed with its SI prefix, n for nanoseconds).
  state.counters["time/cmd"] = benchmark::Counter(commands, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The common page: 10,000 rectangles in a grid.
void BM_Pcl5PageOf10000Rectangles(benchmark::State& state) {
  std::vector<GCommandRef> graphics;
  for (int i = 0; i < 10000; ++i) {
    const auto x = static_cast<int16_t>((i % 100) * 40);
    const auto y = static_cast<int16_t>((i / 100) * 60);
    graphics.emplace_back(new GRectangleGraphic(GRect{x, y, static_cast<int16_t>(x + 30), static_cast<int16_t>(y + 50)},
                                                nullptr, 0));
  }
  RunPcl5Pages(state, graphics);
}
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
