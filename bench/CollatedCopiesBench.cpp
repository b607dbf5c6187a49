// A document of 50 pages printed end to end in 10, 100 and 999 collated copies (999 is the
// most copies the Z410 models take) on a printer without a collation unit, as an
// application sends it: the copy filter spools the document and hands on one set after
// another, and the rest of the output chain (the extension hooks, the PJL frame, the PCL XL
// writer) walks every page of every set into the job file. The goal is a cost per printed
// page that does not grow with the number of copies: compare `s_per_page` across the
// three runs (within 1.2x of each other). `folder_reads` counts how often the machine read
// a folder whole to find a name during one job: the spool folder's index is kept current
// by the machine's own calls, so it stays at a few whatever the copies.

#include <benchmark/benchmark.h>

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
  auto& files = plat::Current<plat::FileSystem>();
  uint64_t reads = 0;
  for (auto _ : state) {
    const uint64_t before = files.Folders().Reads();
    outcome = printside::PrintSample({kBenchPrinter, CollatedCopies(copies), kPages, out});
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
  state.counters["job_MB"] = benchmark::Counter(static_cast<double>(outcome.bytes) / (1024.0 * 1024.0));
  state.counters["folder_reads"] = benchmark::Counter(static_cast<double>(reads));
}

BENCHMARK(BM_CollatedCopies)->Arg(10)->Arg(100)->Arg(999)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
