/*
 * Has the driver's print module print the sample document and turns its answer into a report. Run
 * opens the printer, finds the module through the driver's configFile, loads it and calls its one
 * export with the DEVMODE and a job record; the module's answer in that record feeds the report
 * and, for a PostScript job, the page pictures. RefuseClashingPictures works on the same JobPath
 * as Run, so the names it checks are the ones Run's pictures take.
 */
#include "PrintCommand.h"

#include <filesystem>
#include <vector>

#include "DevModeFields.h"
#include "DriverModule.h"
#include "FileArgument.h"
#include "HostFailure.h"
#include "PagePictures.h"
#include "PrinterConnection.h"
#include "SetupMedium.h"
#include "jobmodule/JobModuleExports.h"
#include "platform/files/HostOutputFile.h"
#include "platform/text/TextConversion.h"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kPostScriptWriter = "PostScript";

// The print module sits in the folder of the printer's user-interface module: the
// installer places it there with the driver's other files.
std::u16string PrintModulePath(const std::u16string& userInterfaceModule) {
  const size_t folderEnd = userInterfaceModule.find_last_of(u'\\');
  const std::u16string folder =
      folderEnd == std::u16string::npos ? std::u16string() : userInterfaceModule.substr(0, folderEnd + 1);
  return folder + PrintCommand::kPrintModule;
}

// Where the job goes: standard output keeps its name, which made absolute would name a file
// called "-".
fs::path JobPath(const std::string& out) {
  return out == plat::HostOutputFile::kStandardOutput ? fs::path(out) : fs::absolute(out);
}

}  // namespace

void PrintCommand::RefuseClashingPictures(const Options& options, RunFiles files) {
  const fs::path job = JobPath(options.out);
  if (!PagePictures::Pictured(job)) return;
  // Each name goes into the same copy of the run's files, so a page's picture is also checked
  // against those of the pages before it.
  for (int page = 1; page <= options.pages; ++page) {
    FileArgument::TakeOutput(files, PagePictures::PictureOfPage(job, page).string(), "saving a page's picture");
  }
}

Report::Value PrintCommand::Run(const Options& options, const std::vector<uint8_t>& devMode, RunFiles& files) {
  const std::u16string printer = plat::FromUtf8(options.printer);
  const PrinterConnection connection(printer);
  const std::u16string modulePath = PrintModulePath(connection.DescribeDriver().configFile);
  // Checked before loading, so that a missing module is reported with its remedy.
  if (!SetupMedium::Holds(modulePath)) {
    throw HostFailure("loading the print module", plat::ToUtf8(modulePath),
                      "it is not installed with the printer's driver; build the target z410job and install the "
                      "printer again");
  }
  const DriverModule module(modulePath);
  const auto printSample = module.Export<Z410PrintSampleEntry>(kZ410PrintSampleExport);
  const fs::path out = JobPath(options.out);
  Z410SampleJob job{};
  // The record's size is set before the call; the other fields start as zeros, so an error text
  // the module leaves unset reads as empty.
  job.recordSize = sizeof job;
  // An empty record goes over as a null pointer with size 0, which stands for the printer's own
  // settings. A return of 0 is a failure.
  if (printSample(printer.c_str(), devMode.empty() ? nullptr : devMode.data(), static_cast<uint32_t>(devMode.size()),
                  options.pages, out.string().c_str(), &job) == 0) {
    throw HostFailure("printing the sample document", options.printer + " into " + out.string(),
                      job.error[0] != '\0' ? job.error : "the print module refused the call");
  }
  Report::Value result = {{"printer", options.printer},
                          {"devmode", options.devModeFile.empty() ? "the printer's own" : options.devModeFile},
                          {"writer", job.writer},
                          {"pages", job.pages},
                          {"bytes", job.bytes},
                          {"file", out.string()}};
  if (!devMode.empty()) {
    DevModeFields::NoteUntakenPrivatePart(DriverModule(connection.DescribeDriver().configFile), printer, devMode, result);
  }
  // Rendering reads the finished job, so it comes after the call; its findings are merged into the
  // same result object.
  if (job.writer == kPostScriptWriter) result.update(PagePictures::Render(out, job.bytes, files));
  return result;
}
