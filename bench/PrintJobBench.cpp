// The sample document printed end to end on an installed printer of the simulated
// machine, one benchmark per writer (PCL XL, PostScript, PCL 5) at 10 and at 100 pages:
// the job driver with the printer's settings puts text in two fonts, shapes and an image
// on every page through the model's output chain (PJL header, page filters, the writer)
// into a job file. Reports pages per second and the growth of the resident size at its
// peak during a job, above what the process held after a first job; the goal is a growth
// that does not depend on the page count (compare the 10- and the 100-page runs).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "BenchPrinter.h"
#include "ResidentSize.h"
#include "printside/PrintSample.h"

namespace {

constexpr char16_t kBenchPrinter[] = u"Bench";
constexpr char16_t kSpoolFolder[] = u"C:\\BenchSpool";
constexpr int kWarmUpPages = 1;

void BM_SampleJob(benchmark::State& state, bench::WriterModel writer) {
  const int pages = static_cast<int>(state.range(0));
  std::string why;
  if (!bench::InstallBenchPrinter(Z410_MODULE_DIR, writer, kBenchPrinter, kSpoolFolder, why)) {
    state.SkipWithError(why.c_str());
    return;
  }
  const std::string out = (std::filesystem::temp_directory_path() / "z410-print-bench.prn").string();
  // A first job loads what every job shares (fonts, the model, the writer's tables).
  printside::SampleOutcome outcome = printside::PrintSample({kBenchPrinter, {}, kWarmUpPages, out});
  if (!outcome.printed) {
    state.SkipWithError(outcome.error.c_str());
    return;
  }
  long peakGrowth = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const long before = bench::RestartResidentPeak();
    state.ResumeTiming();
    outcome = printside::PrintSample({kBenchPrinter, {}, pages, out});
    state.PauseTiming();
    peakGrowth = std::max(peakGrowth, bench::ResidentPeakKilobytes() - before);
    state.ResumeTiming();
    if (!outcome.printed) {
      state.SkipWithError(outcome.error.c_str());
      break;
    }
  }
  std::filesystem::remove(out);
  state.SetLabel(outcome.writer);
  state.counters["pages_per_s"] =
      benchmark::Counter(static_cast<double>(pages) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["job_kB"] = benchmark::Counter(static_cast<double>(outcome.bytes) / 1024.0);
  state.counters["peak_rss_growth_kB"] = benchmark::Counter(static_cast<double>(peakGrowth));
  state.counters["peak_rss_MB"] = benchmark::Counter(static_cast<double>(bench::ResidentPeakKilobytes()) / 1024.0);
}

BENCHMARK_CAPTURE(BM_SampleJob, PclXl, bench::WriterModel{Z410_MODEL_DIR, "z410"})
    ->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_SampleJob, PostScript, bench::WriterModel{Z410_TEST_MODEL_DIR, "z410ps"})
    ->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_SampleJob, Pcl5, bench::WriterModel{Z410_TEST_MODEL_DIR, "z410pcl5"})
    ->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
