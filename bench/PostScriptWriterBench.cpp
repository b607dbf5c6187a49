// The PostScript writer: pages of rectangles and of polygons put through the writer's
// command path into a channel that only counts. Reports nanoseconds and bytes per command
// and the channel writes per page (the output layer hands its 8192-byte buffer over when
// full).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "model/attributes/AttributeIds.h"
#include "ol/strings/OLWString.h"
#include "pipeline/GCommandRef.h"
#include "pipeline/GOutputChannel.h"
#include "pipeline/commands/GDocumentEnd.h"
#include "pipeline/commands/GDocumentStart.h"
#include "pipeline/commands/GPageEnd.h"
#include "pipeline/commands/GPageStart.h"
#include "pipeline/graphics/GPolygonGraphic.h"
#include "pipeline/graphics/GRectangleGraphic.h"
#include "pipeline/services/JobDriver.h"
#include "writers/postscript/GPostScript.h"

namespace {

class CountingChannel : public GOutputChannel {
 public:
  CountingChannel() : GOutputChannel(OLCString("null")) {}
  uint16_t Write(const void*, uint32_t count, uint32_t& written) override {
    written = count;
    bytes += count;
    ++writes;
    largest = std::max<uint64_t>(largest, count);
    AddBytesWritten(count);
    return 0;
  }
  uint16_t Flush() override { return 0; }
  bool IsOpen() override { return true; }
  uint64_t bytes = 0;
  uint64_t writes = 0;
  uint64_t largest = 0;
};

class BenchJobDriver : public pipeline::JobDriver {
 public:
  uint32_t Handle() const override { return 1; }
};

void Put(GPostScript& writer, GCommand* command) { GCommandRef result(writer.PutCommand(command)); }

void RunPages(benchmark::State& state, const std::vector<GCommandRef>& graphics) {
  BenchJobDriver driver;
  CountingChannel channel;
  (void)channel.StartDocument(OLWString(u"bench"));
  GPostScript writer(OLCString("PostScript"), nullptr, nullptr, attr::kPDLDevice, GPeripheral::kDefaultAddOnListId,
                     GPeripheral::kNoAddOnType, GPeripheral::kNoAddOnProxies);
  GCommandRef start(new GDocumentStart(u"bench", "J", u"null", &driver, nullptr, 0));
  static_cast<GDocumentStart*>(start.Get())->SetChannel(&channel);
  Put(writer, start.Get());
  GCommandRef firstPage(new GPageStart());  // the header and prolog go with the first page
  Put(writer, firstPage.Get());
  GCommandRef firstEnd(new GPageEnd());
  Put(writer, firstEnd.Get());
  const uint64_t bytesBefore = channel.bytes;
  const uint64_t writesBefore = channel.writes;
  for (auto _ : state) {
    GCommandRef pageStart(new GPageStart());
    Put(writer, pageStart.Get());
    for (const GCommandRef& graphic : graphics) Put(writer, graphic.Get());
    GCommandRef pageEnd(new GPageEnd());
    Put(writer, pageEnd.Get());
  }
  GCommandRef end(new GDocumentEnd());
  Put(writer, end.Get());
  const double commands = static_cast<double>(state.iterations()) * static_cast<double>(graphics.size());
  state.SetItemsProcessed(static_cast<int64_t>(commands));
  state.counters["bytes/cmd"] = static_cast<double>(channel.bytes - bytesBefore) / commands;
  state.counters["writes/page"] =
      static_cast<double>(channel.writes - writesBefore) / static_cast<double>(state.iterations());
  state.counters["largest write"] = static_cast<double>(channel.largest);
  // CPU seconds per command (printed with its SI prefix, n for nanoseconds).
  state.counters["time/cmd"] = benchmark::Counter(commands, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_PostScriptPageOf10000Rectangles(benchmark::State& state) {
  std::vector<GCommandRef> graphics;
  for (int i = 0; i < 10000; ++i) {
    const auto x = static_cast<int16_t>((i % 100) * 40);
    const auto y = static_cast<int16_t>((i / 100) * 60);
    graphics.emplace_back(new GRectangleGraphic(GRect{x, y, static_cast<int16_t>(x + 30), static_cast<int16_t>(y + 50)},
                                                nullptr, 0));
  }
  RunPages(state, graphics);
}
BENCHMARK(BM_PostScriptPageOf10000Rectangles)->Unit(benchmark::kMillisecond);

void BM_PostScriptPageOf1000Polygons(benchmark::State& state) {
  std::vector<GCommandRef> graphics;
  for (int i = 0; i < 1000; ++i) {
    const auto x = static_cast<int16_t>((i % 40) * 100);
    const auto y = static_cast<int16_t>((i / 40) * 200);
    std::vector<GPoint> points;
    for (int p = 0; p < 20; ++p) points.push_back({static_cast<int16_t>(x + (p * 7) % 90), static_cast<int16_t>(y + p * 9)});
    graphics.emplace_back(
        new GPolygonGraphic({true, points.data(), static_cast<uint32_t>(points.size())}, nullptr, 0));
  }
  RunPages(state, graphics);
}
BENCHMARK(BM_PostScriptPageOf1000Polygons)->Unit(benchmark::kMillisecond);

}  // namespace
