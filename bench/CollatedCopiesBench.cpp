// A document of 50 pages printed end to end in 10, 100 and 999 collated copies (999 is the
// most copies the Z410 models take) on a printer without a collation unit, as an
// application sends it: the copy filter spools the document and hands on one set after
// another, and the rest of the output chain (the extension hooks, the PJL frame, the PCL XL
// writer) walks every page of every set into the job file. The goal is a cost per printed
// page that does not grow with the number of copies: compare `s_per_page` across the
// three runs (within 1.2x of each other). A job also costs what does not depend on its
// copies (its set-up, the first set spooled to disk), which weighs most on the smallest
// job: `s_per_further_page` is the cost of each page the copies add to a one-copy job of
// the same document, timed before the run. `folder_reads` counts how often the machine read
// a folder whole to find a name during one job: the spool folder's index is kept current
// by the machine's own calls, so it stays at a few whatever the copies.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchPrinter.h"
#include "platform/spooler/DevMode.h"
#include "printside/PrintSample.h"

namespace {

constexpr char16_t kBenchPrinter[] = u"Collating";
constexpr char16_t kSpoolFolder[] = u"C:\\CollatedSpool";
constexpr int kPages = 50;

// A DEVMODE of public fields asking for collated copies, as an application sends it.
std::vector<uint8_t> CollatedCopies(int16_t copies) {
  DEVMODEW devMode{};
  const std::u16string printer = kBenchPrinter;
  std::copy(printer.begin(), printer.end(), devMode.dmDeviceName);
  devMode.dmSpecVersion = 0x0401;
  devMode.dmSize = sizeof(DEVMODEW);
  devMode.dmFields = DM_COPIES | DM_COLLATE;
  devMode.dmCopies = copies;
  devMode.dmCollate = DMCOLLATE_TRUE;
  std::vector<uint8_t> bytes(sizeof(DEVMODEW));
  std::memcpy(bytes.data(), &devMode, sizeof(DEVMODEW));
  return bytes;
}

// The shortest of three one-copy jobs of the document, in seconds; negative when one failed.
double OneCopySeconds(const std::string& out) {
  double best = -1;
  for (int run = 0; run < 3; ++run) {
    const auto start = std::chrono::steady_clock::now();
    if (!printside::PrintSample({kBenchPrinter, CollatedCopies(1), kPages, out}).printed) return -1;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    best = best < 0 ? seconds : std::min(best, seconds);
  }
  return best;
}

void BM_CollatedCopies(benchmark::State& state) {
  const auto copies = static_cast<int16_t>(state.range(0));
  std::string why;
  if (!bench::InstallBenchPrinter(Z410_MODULE_DIR, {Z410_MODEL_DIR, "z410"}, kBenchPrinter, kSpoolFolder, why)) {
    state.SkipWithError(why.c_str());
    return;
  }
  const std::string out = (std::filesystem::temp_directory_path() / "z410-collated-bench.pxl").string();
  // A first job loads what every job shares (fonts, the model, the writer's tables).
  printside::SampleOutcome outcome = printside::PrintSample({kBenchPrinter, CollatedCopies(2), 1, out});
  if (!outcome.printed) {
    state.SkipWithError(outcome.error.c_str());
    return;
  }
  const double oneCopy = OneCopySeconds(out);
  if (oneCopy < 0) {
    state.SkipWithError("a one-copy job failed");
    return;
  }
  auto& files = plat::Current<plat::FileSystem>();
  uint64_t reads = 0;
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const uint64_t before = files.Folders().Reads();
    outcome = printside::PrintSample({kBenchPrinter, CollatedCopies(copies), kPages, out});
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    reads = files.Folders().Reads() - before;
    if (!outcome.printed) {
      state.SkipWithError(outcome.error.c_str());
      break;
    }
  }
  std::filesystem::remove(out);
  const double printed = static_cast<double>(kPages) * copies;
  state.counters["s_per_page"] =
      benchmark::Counter(printed, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  const double jobSeconds = seconds / static_cast<double>(state.iterations());
  state.counters["s_per_further_page"] = benchmark::Counter((jobSeconds - oneCopy) / (printed - kPages));
  state.counters["job_MB"] = benchmark::Counter(static_cast<double>(outcome.bytes) / (1024.0 * 1024.0));
  state.counters["folder_reads"] = benchmark::Counter(static_cast<double>(reads));
}

// The smaller jobs run more often: one run of each weighs as much as the noise of a busy machine.
BENCHMARK(BM_CollatedCopies)->Arg(10)->Iterations(10)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_CollatedCopies)->Arg(100)->Iterations(3)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_CollatedCopies)->Arg(999)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
