#pragma once
// One document through a writer's command path into a channel that only counts, for the
// writer benchmarks: a page of the same graphics each iteration, reported as nanoseconds
// and bytes per command and channel writes per page (the writer's output buffer is handed
// over when full). The common pages of those benchmarks are here too.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "BenchJobDriver.h"
#include "CountingChannel.h"
#include "model/attributes/AttributeIds.h"
#include "ol/strings/OLWString.h"
#include "pipeline/GCommandRef.h"
#include "pipeline/GPeripheral.h"
#include "pipeline/commands/GDocumentEnd.h"
#include "pipeline/commands/GDocumentStart.h"
#include "pipeline/commands/GPageEnd.h"
#include "pipeline/commands/GPageStart.h"
#include "pipeline/graphics/GPolygonGraphic.h"
#include "pipeline/graphics/GRectangleGraphic.h"

namespace bench {

template <class Writer>
class WriterBenchJob {
 public:
  // A writer of the name `writerName` (its job state may be set before StartDocument).
  explicit WriterBenchJob(const char* writerName)
      : writer_(OLCString(writerName), nullptr, nullptr, attr::kPDLDevice, GPeripheral::kDefaultAddOnListId,
                GPeripheral::kNoAddOnType, GPeripheral::kNoAddOnProxies) {}
  WriterBenchJob(const WriterBenchJob&) = delete;
  WriterBenchJob& operator=(const WriterBenchJob&) = delete;

  Writer& writer() { return writer_; }
  const CountingChannel& channel() const { return channel_; }

  // Opens the channel and starts the document on it; the start command is held until the
  // job ends.
  void StartDocument() {
    (void)channel_.StartDocument(OLWString(u"bench"));
    start_ = GCommandRef(new GDocumentStart(u"bench", "J", u"null", &driver_, nullptr, 0));
    static_cast<GDocumentStart*>(start_.Get())->SetChannel(&channel_);
    Put(start_.Get());
  }

  // One page of the graphics; `pageStarted` runs after the page start, before them.
  template <class PageStarted>
  void PutPage(const std::vector<GCommandRef>& graphics, PageStarted pageStarted) {
    GCommandRef pageStart(new GPageStart());
    Put(pageStart.Get());
    pageStarted();
    for (const GCommandRef& graphic : graphics) Put(graphic.Get());
    GCommandRef pageEnd(new GPageEnd());
    Put(pageEnd.Get());
  }

  // A page of the graphics each iteration of the benchmark, then the document's end, and
  // what the pages cost as the benchmark's counters.
  template <class PageStarted>
  void TimePages(benchmark::State& state, const std::vector<GCommandRef>& graphics, PageStarted pageStarted) {
    const uint64_t bytesBefore = channel_.bytes;
    const uint64_t writesBefore = channel_.writes;
    for (auto _ : state) PutPage(graphics, pageStarted);
    GCommandRef end(new GDocumentEnd());
    Put(end.Get());
    const double commands = static_cast<double>(state.iterations()) * static_cast<double>(graphics.size());
    state.SetItemsProcessed(static_cast<int64_t>(commands));
    state.counters["bytes/cmd"] = static_cast<double>(channel_.bytes - bytesBefore) / commands;
    state.counters["writes/page"] =
        static_cast<double>(channel_.writes - writesBefore) / static_cast<double>(state.iterations());
    // CPU seconds per command (printed with its SI prefix, n for nanoseconds).
    state.counters["time/cmd"] =
        benchmark::Counter(commands, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  }
  void TimePages(benchmark::State& state, const std::vector<GCommandRef>& graphics) {
    TimePages(state, graphics, [] {});
  }

 private:
  void Put(GCommand* command) { GCommandRef result(writer_.PutCommand(command)); }

  BenchJobDriver driver_;
  CountingChannel channel_;
  Writer writer_;
  GCommandRef start_;
};

// Cell `i` of the common page's grid of 100 columns: 30 x 50 at a pitch of 40 x 60.
inline GRect GridCell(int i) {
  const auto x = static_cast<int16_t>((i % 100) * 40);
  const auto y = static_cast<int16_t>((i / 100) * 60);
  return GRect{x, y, static_cast<int16_t>(x + 30), static_cast<int16_t>(y + 50)};
}

// The common page: 10,000 rectangles in a grid.
inline std::vector<GCommandRef> PageOf10000Rectangles() {
  std::vector<GCommandRef> graphics;
  for (int i = 0; i < 10000; ++i) graphics.emplace_back(new GRectangleGraphic(GridCell(i), nullptr, 0));
  return graphics;
}

// 1,000 closed polygons of 20 points in rows of 40.
inline std::vector<GCommandRef> PageOf1000Polygons() {
  std::vector<GCommandRef> graphics;
  for (int i = 0; i < 1000; ++i) {
    const auto x = static_cast<int16_t>((i % 40) * 100);
    const auto y = static_cast<int16_t>((i / 40) * 200);
    std::vector<GPoint> points;
    for (int p = 0; p < 20; ++p) {
      points.push_back({static_cast<int16_t>(x + (p * 7) % 90), static_cast<int16_t>(y + p * 9)});
    }
    graphics.emplace_back(
        new GPolygonGraphic({true, points.data(), static_cast<uint32_t>(points.size())}, nullptr, 0));
  }
  return graphics;
}

}  // namespace bench
