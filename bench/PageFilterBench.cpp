// A job of pages of 100 graphics each through the reverse order filter and through the
// booklet filter: the time per page to spool the job (every command put through the
// filter until the document comes back) and to replay it (the emitted document passed
// through a peripheral that draws its graphics), the bytes the spool files take on disk,
// and the largest resident size (the kernel's peak over the spool and the replay), which must not grow with the
// page count (run with 50, 500 and 5,000 pages; the costs per page must stay flat as well).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "ResidentSize.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GState.h"
#include "model/attributes/GValueAttribute.h"
#include "pipeline/GCommandRef.h"
#include "pipeline/GPeripheral.h"
#include "pipeline/commands/GDocumentEnd.h"
#include "pipeline/commands/GDocumentStart.h"
#include "pipeline/commands/GPageEnd.h"
#include "pipeline/commands/GPageStart.h"
#include "pipeline/filters/spooling/GBookletFilter.h"
#include "pipeline/filters/spooling/GReverseFilter.h"
#include "pipeline/graphics/GRectangleGraphic.h"
#include "pipeline/services/JobDriver.h"
#include "platform/files/Files.h"

namespace {

constexpr int kGraphicsPerPage = 100;
constexpr const char16_t* kDirectory = u"C:\\benchfilters";

class BenchDriver : public pipeline::JobDriver {
 public:
  uint32_t Handle() const override { return 0x51; }
  OLWString GetSpoolDirectory() const override { return OLWString(kDirectory); }
};

class CountingPeripheral : public GPeripheral {
 public:
  uint16_t DrawRectangle(GRectangleGraphic*) override {
    ++drawn;
    return 0;
  }
  uint16_t StartPage(GPageStart*) override { return 0; }
  uint16_t EndPage(GPageEnd*) override { return 0; }
  long drawn = 0;
};

long long SpoolBytes() {
  long long bytes = 0;
  WIN32_FIND_DATAW found{};
  HANDLE search = FindFirstFileW(u"C:\\benchfilters\\*", &found);
  if (search == INVALID_HANDLE_VALUE) return 0;
  do {
    bytes += (static_cast<long long>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return bytes;
}

GCommandRef Put(GPeripheral& filter, GCommand* command) {
  GCommandRef held(command);
  return GCommandRef(filter.PutCommand(command));
}

template <class Filter>
void BM_FilterJob(benchmark::State& state, int32_t switchId) {
  const int pages = static_cast<int>(state.range(0));
  CreateDirectoryW(kDirectory, nullptr);
  BenchDriver driver;
  using Clock = std::chrono::steady_clock;
  double spoolSeconds = 0;
  double replaySeconds = 0;
  long long diskBytes = 0;
  long peak = 0;
  for (auto _ : state) {
    bench::RestartResidentPeak();
    Filter filter;
    const auto start = Clock::now();
    auto* documentState = new GState(GPeripheral::kJobStateId);
    documentState->Add(new GValueAttribute(1, switchId));
    GCommandRef begun = Put(filter, new GDocumentStart(u"doc", "job", u"out", &driver, documentState, 0));
    for (int page = 0; page < pages; ++page) {
      GCommandRef pageStart = Put(filter, new GPageStart(new GState(GPeripheral::kPageStateId), 0));
      for (int i = 0; i < kGraphicsPerPage; ++i) {
        const auto at = static_cast<int16_t>(i);
        GCommandRef graphic = Put(filter, new GRectangleGraphic(GRect{at, at, static_cast<int16_t>(at + 10), 50}, nullptr, i));
      }
      GCommandRef pageEnd = Put(filter, new GPageEnd());
    }
    GCommandRef document = Put(filter, new GDocumentEnd());
    const auto spooled = Clock::now();
    CountingPeripheral device;
    GCommandRef replayed(device.PutCommand(document.Get()));
    const auto end = Clock::now();
    peak = std::max(peak, bench::ResidentPeakKilobytes());
    // Listed after the peak is read: the listing holds every name of the folder at once,
    // which is the benchmark's cost, not the job's. The emitted document still holds the
    // pages, so their files are all there.
    diskBytes = SpoolBytes();
    if (device.drawn != long{pages} * kGraphicsPerPage) state.SkipWithError("graphics lost in the replay");
    spoolSeconds += std::chrono::duration<double>(spooled - start).count();
    replaySeconds += std::chrono::duration<double>(end - spooled).count();
  }
  const auto runs = static_cast<double>(state.iterations());
  state.counters["spool_ms_per_page"] = benchmark::Counter(spoolSeconds * 1e3 / runs / pages);
  state.counters["replay_ms_per_page"] = benchmark::Counter(replaySeconds * 1e3 / runs / pages);
  state.counters["disk_bytes"] = benchmark::Counter(static_cast<double>(diskBytes));
  state.counters["rss_kb"] = benchmark::Counter(static_cast<double>(peak));
}

void BM_ReverseJob(benchmark::State& state) { BM_FilterJob<GReverseFilter>(state, attr::kPageOrder); }
void BM_BookletJob(benchmark::State& state) { BM_FilterJob<GBookletFilter>(state, attr::kBookletPrintingChoice); }
BENCHMARK(BM_ReverseJob)->Arg(50)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_BookletJob)->Arg(50)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
