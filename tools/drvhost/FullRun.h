#pragma once

#include <filesystem>
#include <string>

#include "Report.h"
#include "RunFiles.h"
#include "SetupMedium.h"

// `drvhost` without a command: on a fresh machine, installs a printer of every model on
// the medium, then runs every command on them: the printer list, each printer's
// information, a call of every entry point, both property sheets of the first printer
// with their pages' pictures saved under `pictureDirectory`, and the sample document
// printed on each printer into `jobDirectory` (<printer>.prn), each picture and job taken
// into `files` (RunFiles). The first failure ends the run.
class FullRun {
 public:
  static void Run(const SetupMedium& medium, const std::string& pictureDirectory,
                  const std::filesystem::path& jobDirectory, RunFiles& files, Report& report);
  // The line that ends the report, once the run is over and its machine kept (or not):
  // every answer as expected, the steps whose answers were not, or the failure that ended
  // the run.
  static void Conclude(Report& report);
};
