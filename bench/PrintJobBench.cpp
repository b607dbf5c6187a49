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

#include "ResidentSize.h"
#include "platform/Windows.h"
#include "platform/files/FileSystem.h"
#include "platform/system/Environment.h"
#include "platform/system/World.h"
#include "printside/PrintSample.h"

namespace {

constexpr char16_t kBenchPrinter[] = u"Bench";
constexpr char16_t kSpoolFolder[] = u"C:\\BenchSpool";
constexpr int kWarmUpPages = 1;

struct WriterModel {
  const char* modelDirectory;
  const char* model;
};

bool CopyIntoDriverDirectory(const std::u16string& source, const std::u16string& directory, std::string& why) {
  const std::u16string target = directory + u"\\" + source.substr(source.find_last_of(u'\\') + 1);
  if (CopyFileW(source.c_str(), target.c_str(), FALSE)) return true;
  why = "cannot place a driver file, last error " + std::to_string(GetLastError());
  return false;
}

// A fresh machine with the printer "Bench" of the model, installed as an installer does:
// the module, its resource module and the model's data file in the driver directory, the
// driver and the printer added.
bool InstallBenchPrinter(const WriterModel& writer, std::string& why) {
  plat::World::Reset();
  auto& files = plat::Current<plat::FileSystem>();
  if (!files.Mount(u"E:\\MODULES", Z410_MODULE_DIR) || !files.Mount(u"E:\\MODELS", writer.modelDirectory)) {
    why = "the build's module or model directory cannot be mounted";
    return false;
  }
  char16_t directory[MAX_PATH] = {};
  DWORD needed = 0;
  if (!GetPrinterDriverDirectoryW(nullptr, nullptr, 1, reinterpret_cast<LPBYTE>(directory), sizeof directory,
                                  &needed)) {
    why = "no driver directory";
    return false;
  }
  std::u16string dataFile;
  for (const char* c = writer.model; *c != '\0'; ++c) dataFile += static_cast<char16_t>(*c);
  dataFile += u".gpd";
  if (!CopyIntoDriverDirectory(u"E:\\MODULES\\Z410UI.DLL", directory, why) ||
      !CopyIntoDriverDirectory(u"E:\\MODULES\\Z410RES.DLL", directory, why) ||
      !CopyIntoDriverDirectory(u"E:\\MODELS\\" + dataFile, directory, why)) {
    why += std::string(" (model ") + writer.model + ")";
    return false;
  }
  std::u16string driverName = u"Z410 Bench";
  std::u16string module = u"Z410UI.DLL";
  std::u16string dependents = std::u16string(u"Z410RES.DLL") + u'\0' + u'\0';
  DRIVER_INFO_3W driver{};
  driver.cVersion = 3;
  driver.pName = driverName.data();
  driver.pDriverPath = module.data();
  driver.pDataFile = dataFile.data();
  driver.pConfigFile = module.data();
  driver.pDependentFiles = dependents.data();
  std::u16string printerName = kBenchPrinter;
  std::u16string port = u"LPT1:";
  PRINTER_INFO_2W printer{};
  printer.pPrinterName = printerName.data();
  printer.pPortName = port.data();
  printer.pDriverName = driverName.data();
  HANDLE added = nullptr;
  if (!AddPrinterDriverW(nullptr, 3, reinterpret_cast<LPBYTE>(&driver)) ||
      (added = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&printer))) == nullptr) {
    why = "cannot add the driver or the printer, last error " + std::to_string(GetLastError());
    return false;
  }
  ClosePrinter(added);
  // The page filters that reorder pages spool them into the machine's TMP folder.
  if (!CreateDirectoryW(kSpoolFolder, nullptr) || !SetEnvironmentVariableW(u"TMP", kSpoolFolder)) {
    why = "cannot make the spool folder";
    return false;
  }
  return true;
}

void BM_SampleJob(benchmark::State& state, WriterModel writer) {
  const int pages = static_cast<int>(state.range(0));
  std::string why;
  if (!InstallBenchPrinter(writer, why)) {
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

BENCHMARK_CAPTURE(BM_SampleJob, PclXl, WriterModel{Z410_MODEL_DIR, "z410"})
    ->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_SampleJob, PostScript, WriterModel{Z410_TEST_MODEL_DIR, "z410ps"})
    ->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_SampleJob, Pcl5, WriterModel{Z410_TEST_MODEL_DIR, "z410pcl5"})
    ->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
