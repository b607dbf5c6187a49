// Spools a job of pages of 1,000 graphics each into on-disk command composites (one file
// per page, as the reordering filters do), closes them, replays every page through a
// peripheral and lets the files go; against it, the same serialised commands written with
// one fwrite each into a file per page and read back. The counter "spool_over_fwrite" is
// the ratio; "rss_kb" the largest resident size seen while the job ran, which must not
// grow with the page count, and "spooled_ms_per_page" the cost of one page, which must
// not grow with it either (run with 50, 500 and 5,000 pages). The resident size is read
// from the kernel's own peak after the spooled run, outside its time.
//
// Why the comparison is fair: both sides start from commands made before the clock starts
// (the plain side from their serialised bytes), write the same command bytes into files on
// the same simulated drive and read every command back; neither syncs. The composite does
// more (a record index and a B-tree of keys per file, a command object made for every
// child replayed): fwrite is a floor.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "ResidentSize.h"
#include "model/core/MCountedRef.h"
#include "ol/disk/OLBinaryFile.h"
#include "ol/persistence/OLPersistence.h"
#include "pipeline/GCommandRef.h"
#include "pipeline/GPeripheral.h"
#include "pipeline/commands/GCommandCompositeOnDisk.h"
#include "pipeline/commands/GPageEnd.h"
#include "pipeline/commands/GPageStart.h"
#include "pipeline/graphics/GRectangleGraphic.h"
#include "platform/files/CRuntimeFiles.h"
#include "platform/files/Files.h"

namespace {

constexpr int kGraphicsPerPage = 1000;
constexpr const char16_t* kSpoolDirectory = u"C:\\benchspool";

// Counts the graphics it draws.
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

// One page's commands: a page start, the graphics and a page end.
std::vector<MCountedRef> PageCommands() {
  std::vector<MCountedRef> commands;
  commands.emplace_back(new GPageStart());
  for (int i = 0; i < kGraphicsPerPage; ++i) {
    const auto at = static_cast<int16_t>(i % 4000);
    commands.emplace_back(new GRectangleGraphic(GRect{at, at, static_cast<int16_t>(at + 10), 50}, nullptr, i));
  }
  commands.emplace_back(new GPageEnd());
  return commands;
}

// Each command's bytes as an outermost save writes them.
std::vector<std::vector<uint8_t>> Serialised(const std::vector<MCountedRef>& commands) {
  const char* path = "C:\\z410_bench_serialise.bin";
  std::vector<std::vector<uint8_t>> records;
  for (const MCountedRef& command : commands) {
    {
      OLBinaryFile file(path, "wb+");
      OLSaveObjectToFile(file, command.Get());
    }
    std::vector<uint8_t> bytes;
    FILE* in = plat::fopen(path, "rb");
    for (int c; in != nullptr && (c = std::fgetc(in)) != EOF;) bytes.push_back(static_cast<uint8_t>(c));
    if (in != nullptr) std::fclose(in);
    records.push_back(std::move(bytes));
  }
  plat::remove(path);
  return records;
}

// Spools every page, then replays them in order and lets them go.
void RunSpooled(const std::vector<MCountedRef>& commands, int pages) {
  std::vector<std::unique_ptr<GCommandCompositeOnDisk>> spooled;
  for (int n = 0; n < pages; ++n) {
    auto page = GCommandCompositeOnDisk::CreateUnique(OLWString(kSpoolDirectory), OLWString(u"pg"));
    if (page == nullptr) {
      std::fprintf(stderr, "no spool file for page %d\n", n);
      return;
    }
    for (const MCountedRef& command : commands) page->StoreObject(command);
    page->Close();
    if (page->HadError() != 0) std::fprintf(stderr, "page %d failed\n", n);
    spooled.push_back(std::move(page));
  }
  CountingPeripheral device;
  for (auto& page : spooled) {
    if (GCommand* result = device.PutCommand(page.get()); result != page.get()) GCommandRef dropped(result);
    page.reset();
  }
  if (device.drawn != long{pages} * kGraphicsPerPage) std::fprintf(stderr, "replayed %ld graphics\n", device.drawn);
}

void RunFwrite(const std::vector<std::vector<uint8_t>>& records, int pages) {
  std::vector<std::string> paths;
  for (int n = 0; n < pages; ++n) {
    paths.push_back("C:\\benchspool\\plain" + std::to_string(n) + ".bin");
    FILE* file = plat::fopen(paths.back().c_str(), "wb");
    for (const auto& record : records) std::fwrite(record.data(), 1, record.size(), file);
    std::fclose(file);
  }
  size_t replayed = 0;
  std::vector<uint8_t> buffer;
  for (const std::string& path : paths) {
    FILE* file = plat::fopen(path.c_str(), "rb");
    for (const auto& record : records) {
      buffer.resize(record.size());
      replayed += std::fread(buffer.data(), 1, buffer.size(), file);
    }
    std::fclose(file);
    plat::remove(path.c_str());
  }
  benchmark::DoNotOptimize(replayed);
}

void BM_SpooledOverFwrite(benchmark::State& state) {
  const int pages = static_cast<int>(state.range(0));
  CreateDirectoryW(kSpoolDirectory, nullptr);
  const auto commands = PageCommands();
  const auto records = Serialised(commands);
  using Clock = std::chrono::steady_clock;
  double spooledSeconds = 0;
  double plainSeconds = 0;
  long peak = 0;
  for (auto _ : state) {
    bench::RestartResidentPeak();
    const auto start = Clock::now();
    RunSpooled(commands, pages);
    const auto spooled = Clock::now();
    peak = std::max(peak, bench::ResidentPeakKilobytes());
    const auto plainStart = Clock::now();
    RunFwrite(records, pages);
    const auto end = Clock::now();
    spooledSeconds += std::chrono::duration<double>(spooled - start).count();
    plainSeconds += std::chrono::duration<double>(end - plainStart).count();
  }
  const auto iterations = static_cast<double>(state.iterations());
  state.counters["spooled_ms"] = benchmark::Counter(spooledSeconds * 1e3 / iterations);
  state.counters["fwrite_ms"] = benchmark::Counter(plainSeconds * 1e3 / iterations);
  state.counters["spooled_ms_per_page"] = benchmark::Counter(spooledSeconds * 1e3 / iterations / pages);
  state.counters["spool_over_fwrite"] = benchmark::Counter(spooledSeconds / plainSeconds);
  state.counters["rss_kb"] = benchmark::Counter(static_cast<double>(peak));
}
BENCHMARK(BM_SpooledOverFwrite)->Arg(50)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
