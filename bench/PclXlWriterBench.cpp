// The PCL XL writer: pages of rectangles, of polygons and of rectangles with text runs put
// through the writer's command path into a channel that only counts. Reports nanoseconds and bytes per command and the
// channel writes per page (the stream hands its 8192-byte buffer over when full).

#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>
#include <mutex>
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
#include "pipeline/services/GLock.h"
#include "pipeline/services/JobDriver.h"
#include "pipeline/services/LockSource.h"
#include "pipeline/services/Services.h"
#include "writers/fonts/GDownloadableFontProxy.h"
#include "writers/fonts/sources/FontSources.h"
#include "writers/fonts/sources/GTrueTypeFont.h"
#include "writers/fonts/text/GTextStringGraphic.h"
#include "writers/pclxl/GCheetah.h"

namespace {

class CountingChannel : public GOutputChannel {
 public:
  CountingChannel() : GOutputChannel(OLCString("null")) {}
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

class BenchJobDriver : public pipeline::JobDriver {
 public:
  uint32_t Handle() const override { return 1; }
};

void Put(GCheetah& writer, GCommand* command) { GCommandRef result(writer.PutCommand(command)); }

void RunPages(benchmark::State& state, const std::vector<GCommandRef>& graphics) {
  BenchJobDriver driver;
  CountingChannel channel;
  (void)channel.StartDocument(OLWString(u"bench"));
  GCheetah writer(OLCString("PCLXL"), nullptr, nullptr, attr::kPDLDevice, GPeripheral::kDefaultAddOnListId,
                  GPeripheral::kNoAddOnType, GPeripheral::kNoAddOnProxies);
  GCommandRef start(new GDocumentStart(u"bench", "J", u"null", &driver, nullptr, 0));
  static_cast<GDocumentStart*>(start.Get())->SetChannel(&channel);
  Put(writer, start.Get());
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
  // CPU seconds per command (printed with its SI prefix, n for nanoseconds).
  state.counters["time/cmd"] = benchmark::Counter(commands, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_PageOf10000Rectangles(benchmark::State& state) {
  std::vector<GCommandRef> graphics;
  for (int i = 0; i < 10000; ++i) {
    const auto x = static_cast<int16_t>((i % 100) * 40);
    const auto y = static_cast<int16_t>((i / 100) * 60);
    graphics.emplace_back(new GRectangleGraphic(GRect{x, y, static_cast<int16_t>(x + 30), static_cast<int16_t>(y + 50)},
                                                nullptr, 0));
  }
  RunPages(state, graphics);
}
BENCHMARK(BM_PageOf10000Rectangles)->Unit(benchmark::kMillisecond);

void BM_PageOf1000Polygons(benchmark::State& state) {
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
BENCHMARK(BM_PageOf1000Polygons)->Unit(benchmark::kMillisecond);

class MutexLock : public GLock {
 public:
  int32_t Wait() override {
    mutex_.lock();
    return 0;
  }
  int32_t Release() override {
    mutex_.unlock();
    return 0;
  }

 private:
  std::mutex mutex_;
};

class MutexLocks : public pipeline::LockSource {
 public:
  void CreateLockOnce(std::atomic<GLock*>& lock) override {
    GLock* expected = nullptr;
    auto* made = new MutexLock();
    if (!lock.compare_exchange_strong(expected, made)) delete made;
  }
  void LockFailed(uint16_t, const char*, int) override {}
};

// 10,000 rectangles and 1,000 runs of 24 characters of a TrueType font of the machine,
// one run after every ten rectangles. The first page downloads the font; later pages
// select it and write their text.
void BM_PageOf10000RectanglesAnd1000TextRuns(benchmark::State& state) {
  MutexLocks locks;
  pipeline::Services::InstallLockSource(&locks);
  FontSources::Install();
  {
    BenchJobDriver driver;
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
      const auto x = static_cast<int16_t>((i % 100) * 40);
      const auto y = static_cast<int16_t>((i / 100) * 60);
      graphics.emplace_back(
          new GRectangleGraphic(GRect{x, y, static_cast<int16_t>(x + 30), static_cast<int16_t>(y + 50)}, nullptr, 0));
      if (i % 10 != 0) continue;
      auto* text = new GTextStringGraphic(new GDownloadableFontProxy(font.Font(), &driver), 16,
                                          std::span<const uint16_t>(letters), advances.data(), 0, GPoint{x, y},
                                          nullptr, nullptr);
      text->MakeOwnedCopy();
      graphics.emplace_back(text);
    }
    RunPages(state, graphics);
  }
  FontSources::Remove();
  pipeline::Services::InstallLockSource(nullptr);
}
BENCHMARK(BM_PageOf10000RectanglesAnd1000TextRuns)->Unit(benchmark::kMillisecond);

}  // namespace
