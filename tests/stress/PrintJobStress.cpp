// Sample jobs printed through the print side on every thread at once, as a spooler renders
// jobs for several printers: the printers are on the models of the four writers in turn,
// most threads have one of their own and the last quarter print on the first ones' (the
// colour model's jobs are booklets, which spool their pages and fonts into the one spool
// folder; the mono model's print two pages a sheet). Every job's file must hold the bytes
// the same job printed alone; now and then a job fails after its last byte (its target is
// a folder) and must leave nothing; at the end the spool folder must be empty.

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "MachineFiles.h"
#include "Scenarios.h"
#include "model/attributes/AttributeAccess.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GAttributeComposite.h"
#include "platform/files/Files.h"
#include "platform/spooler/PrinterCalls.h"
#include "platform/spooler/SpoolerRecords.h"
#include "platform/spooler/Winspool.h"
#include "platform/system/Environment.h"
#include "printside/PrintJob.h"
#include "printside/PrintJobDriver.h"
#include "printside/PrintSample.h"
#include "printside/PrintSession.h"
#include "settings/devmode/GNTDevModeHandler.h"
#include "support/BuildPaths.h"
#include "support/HostFiles.h"

namespace stress {
namespace printjobs {

constexpr const char16_t* kDirectory = u"C:\\WINDOWS\\system32\\spool\\drivers\\w32x86\\";
constexpr const char16_t* kSpoolFolder = u"C:\\stress-jobspool";

using Choices = std::vector<std::pair<int32_t, int16_t>>;

struct JobModel {
  const char* name;
  bool testModel;  // one of the tests' own models, not a Z410 model
  Choices choices;  // the document's settings changed from the printer's
};

const JobModel kJobModels[] = {
    {"z410c", false, {{attr::kBookletPrintingChoice, 1}, {attr::kBookletTargetSize, 1}}},
    {"z410ps", true, {}},
    {"z410pcl5", true, {}},
    {"z410", false, {{attr::kNUpChoice, 2}}}};

const JobModel& ModelOf(int printer) { return kJobModels[static_cast<size_t>(printer) % std::size(kJobModels)]; }

// Three printers for every four threads: two threads at once on one printer each have a
// driver object of their own.
int PrinterCount(int threads) { return std::max(1, threads - threads / 4); }

int PrinterOf(int thread, int threads) { return thread % PrinterCount(threads); }

std::u16string Wide(std::string_view text) { return std::u16string(text.begin(), text.end()); }

std::u16string PrinterName(int printer) { return Wide("Jobs " + std::to_string(printer)); }

std::u16string DriverName(const JobModel& model) { return Wide(std::string("Stress Z410 Jobs ") + model.name); }

bool InstallDriver(const JobModel& model) {
  const std::filesystem::path models = model.testModel ? ::test::TestModelDir() : ::test::ModelDir();
  const std::string bytes = ::test::ReadHostFileText(models / (std::string(model.name) + ".gpd"));
  std::u16string dataFile = Wide(std::string("JOBS") + model.name + ".GPD");
  if (bytes.empty() || !WriteMachineFile(kDirectory + dataFile, bytes)) return false;
  std::u16string name = DriverName(model);
  std::u16string module = u"Z410JOBS.DLL";
  DRIVER_INFO_3W info{};
  info.cVersion = 3;
  info.pName = name.data();
  info.pDriverPath = module.data();
  info.pDataFile = dataFile.data();
  info.pConfigFile = module.data();
  return AddPrinterDriverW(nullptr, 3, reinterpret_cast<LPBYTE>(&info)) != FALSE;
}

// The drivers of the four models and the threads' printers on them.
bool InstallPrinters(int threads) {
  if (!WriteMachineFile(std::u16string(kDirectory) + u"Z410JOBS.DLL", "module")) return false;
  for (const JobModel& model : kJobModels) {
    if (!InstallDriver(model)) return false;
  }
  for (int printerIndex = 0; printerIndex < PrinterCount(threads); ++printerIndex) {
    std::u16string name = PrinterName(printerIndex);
    std::u16string driver = DriverName(ModelOf(printerIndex));
    PRINTER_INFO_2W printer{};
    printer.pPrinterName = name.data();
    printer.pPortName = const_cast<LPWSTR>(u"LPT1:");
    printer.pDriverName = driver.data();
    // A printer left by an earlier run of the scenario serves as well.
    HANDLE added = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&printer));
    if (added != nullptr) ClosePrinter(added);
  }
  return true;
}

std::vector<uint8_t> NoDevMode(std::string& why, std::string reason) {
  why = std::move(reason);
  return {};
}

// The printer's own DEVMODE with the choices made (each value found anywhere in the
// settings, or added at their top); empty, with the step that failed in `why`, when it
// cannot be made.
std::vector<uint8_t> DevModeWith(const std::u16string& printer, const Choices& choices, std::string& why) {
  const printside::PrintSession session;
  printside::PrintJob job(printer);
  if (!job.Problem().empty()) return NoDevMode(why, "the job: " + job.Problem());
  if (!job.UseDevMode({})) return NoDevMode(why, "the printer's DEVMODE was not taken");
  GNTDevModeHandler* handler = job.Driver()->GetDevModeHandler();
  if (handler == nullptr || handler->GetSettings() == nullptr) return NoDevMode(why, "the driver has no settings");
  std::unique_ptr<GAttributeComposite> settings(static_cast<GAttributeComposite*>(handler->GetSettings()->DeepCopy()));
  for (const auto& [id, value] : choices) AttributeAccess::PutValue(*settings, id, value);
  if (handler->Refresh(settings.get()) == 0) return NoDevMode(why, "the settings with the choices were refused");
  const std::span<const uint8_t> bytes = handler->Bytes();
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// What a job prints again differs where it must: the header's time stamp (jobs print at
// other seconds) and, of PCL 5 jobs, the soft-font ids, which come from one process-wide
// counter that other jobs take from too (a font header holds the low byte of its font's id
// as its typeface). The bytes compare with the time stamp and the typeface blanked and each
// font id read as the order in which the job first named it.
class ComparableJob {
 public:
  explicit ComparableJob(const std::string& job) : job_(job) {
    while (at_ < job_.size()) {
      if (Number("JobAcct4=", false) || Number("\x1B*c", true) || Number("\x1B(", true) || Number("FI", true) ||
          FontHeader()) {
        continue;
      }
      out_.push_back(job_[at_++]);
    }
  }

  const std::string& Text() const { return out_; }

 private:
  static constexpr size_t kTypefaceLowByte = 25;
  // More digits than a header's length takes make no header.
  static constexpr size_t kLengthDigits = 9;

  // The digits after the prefix at the current place, if any.
  std::string_view DigitsAfter(std::string_view prefix) const {
    if (job_.compare(at_, prefix.size(), prefix) != 0) return {};
    size_t end = at_ + prefix.size();
    while (end < job_.size() && job_[end] >= '0' && job_[end] <= '9') ++end;
    return std::string_view(job_).substr(at_ + prefix.size(), end - at_ - prefix.size());
  }

  bool Number(std::string_view prefix, bool fontId) {
    const std::string_view digits = DigitsAfter(prefix);
    if (digits.empty()) return false;
    out_ += prefix;
    if (fontId) {
      auto found = std::find(ids_.begin(), ids_.end(), digits);
      if (found == ids_.end()) found = ids_.insert(ids_.end(), std::string(digits));
      out_ += "#" + std::to_string(found - ids_.begin());
    } else {
      out_ += "#";
    }
    at_ += prefix.size() + digits.size();
    return true;
  }

  // A font header ("ESC)s<length>W" and its bytes), copied with its typeface blanked.
  bool FontHeader() {
    static constexpr std::string_view kHeader = "\x1B)s";
    const std::string_view digits = DigitsAfter(kHeader);
    const size_t start = at_ + kHeader.size() + digits.size() + 1;
    if (digits.empty() || digits.size() > kLengthDigits || start > job_.size() || job_[start - 1] != 'W') return false;
    const size_t length = std::min(static_cast<size_t>(std::stoul(std::string(digits))), job_.size() - start);
    std::string header = job_.substr(start, length);
    if (header.size() > kTypefaceLowByte) header[kTypefaceLowByte] = '#';
    out_ += job_.substr(at_, start - at_) + header;
    at_ = start + length;
    return true;
  }

  const std::string& job_;
  size_t at_ = 0;
  std::vector<std::string> ids_;
  std::string out_;
};

std::string Comparable(const std::string& job) { return ComparableJob(job).Text(); }

int FilesIn(const std::u16string& folder) {
  int count = 0;
  WIN32_FIND_DATAW found{};
  HANDLE search = FindFirstFileW((folder + u"\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return 0;
  do {
    const std::u16string name(found.cFileName);
    if (name != u"." && name != u"..") ++count;
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return count;
}

class PrintJobStressRun {
 public:
  PrintJobStressRun(StressRun& run, std::filesystem::path folder) : run_(run), folder_(std::move(folder)) {}

  // Prints each thread's job alone, one after the other: the bytes the threads compare with.
  bool PrintAlone() {
    for (int thread = 0; thread < run_.Threads(); ++thread) {
      printside::SampleRequest request = Request(thread, "alone-" + std::to_string(thread));
      if (!Model(thread).choices.empty()) {
        std::string why;
        request.devMode = DevModeWith(request.printerName, Model(thread).choices, why);
        if (!run_.Check(!request.devMode.empty(), "no DEVMODE with the choices: " + why)) return false;
      }
      const printside::SampleOutcome outcome = printside::PrintSample(request);
      if (!run_.Check(outcome.printed, "a job alone failed: " + outcome.error)) return false;
      devModes_.push_back(request.devMode);
      comparableAlone_.push_back(Comparable(::test::ReadHostFileText(request.outputPath)));
    }
    return true;
  }

  // The thread's jobs; every fourth job of a thread goes to a folder and must fail.
  void PrintJobs(int thread) {
    const int jobs = std::max(2, run_.Iterations() / 40);
    for (int job = 0; job < jobs; ++job) {
      const std::string file = std::to_string(thread) + "-" + std::to_string(job);
      if ((thread + job) % 4 == 3) {
        PrintIntoFolder(thread, file);
      } else {
        PrintWhole(thread, file);
      }
    }
  }

 private:
  const JobModel& Model(int thread) const { return ModelOf(PrinterOf(thread, run_.Threads())); }

  printside::SampleRequest Request(int thread, const std::string& file) const {
    printside::SampleRequest request;
    request.printerName = PrinterName(PrinterOf(thread, run_.Threads()));
    request.pages = Model(thread).choices.empty() ? 2 : 4;
    request.outputPath = (folder_ / file).string();
    if (static_cast<size_t>(thread) < devModes_.size()) request.devMode = devModes_[static_cast<size_t>(thread)];
    return request;
  }

  void PrintWhole(int thread, const std::string& file) {
    const printside::SampleRequest request = Request(thread, file);
    const printside::SampleOutcome outcome = printside::PrintSample(request);
    const std::string who = "a job of thread " + std::to_string(thread) + " (" + Model(thread).name + ")";
    if (!run_.Check(outcome.printed, who + " failed: " + outcome.error)) return;
    const std::string job = ::test::ReadHostFileText(request.outputPath);
    run_.Check(outcome.bytes == job.size() && Comparable(job) == comparableAlone_[static_cast<size_t>(thread)],
               who + " printed other bytes than alone");
    std::error_code ignored;
    std::filesystem::remove(request.outputPath, ignored);
  }

  void PrintIntoFolder(int thread, const std::string& file) {
    const printside::SampleRequest request = Request(thread, file);
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(request.outputPath) / "inside", ignored);
    const printside::SampleOutcome outcome = printside::PrintSample(request);
    run_.Check(!outcome.printed && outcome.error.find("Is a directory") != std::string::npos,
               "a job into a folder did not fail as it should: " + outcome.error);
    run_.Check(std::filesystem::exists(std::filesystem::path(request.outputPath) / "inside"),
               "a failed job took the folder");
    std::filesystem::remove_all(request.outputPath, ignored);
  }

  StressRun& run_;
  std::filesystem::path folder_;
  std::vector<std::vector<uint8_t>> devModes_;
  std::vector<std::string> comparableAlone_;
};

}  // namespace printjobs

void PrintJobStress(StressRun& run) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("stress-printjobs-" + std::to_string(getpid()));
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  std::filesystem::create_directories(folder, ignored);
  // The page filters spool into the job driver's spool folder, the machine's TMP.
  CreateDirectoryW(printjobs::kSpoolFolder, nullptr);
  if (run.Check(SetEnvironmentVariableW(u"TMP", printjobs::kSpoolFolder) != FALSE, "no spool folder") &&
      run.Check(printjobs::InstallPrinters(run.Threads()), "drivers or printers not installed")) {
    printjobs::PrintJobStressRun jobs(run, folder);
    if (jobs.PrintAlone()) run.OnAllThreads([&](int thread) { jobs.PrintJobs(thread); });
  }
  const int spoolFilesLeft = printjobs::FilesIn(printjobs::kSpoolFolder);
  run.Check(spoolFilesLeft == 0, std::to_string(spoolFilesLeft) + " spool files left behind");
  std::filesystem::remove_all(folder, ignored);
}

}  // namespace stress
