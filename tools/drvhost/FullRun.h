#pragma once

#include "Report.h"
#include "SetupMedium.h"

// `drvhost` without a command: on a fresh machine, installs a printer of every model on
// the medium, then runs every command on them: the printer list, each printer's
// information and a call of every entry point. The first failure ends the run.
class FullRun {
 public:
  static void Run(const SetupMedium& medium, Report& report);
};
