#pragma once

#include <string>

#include "Report.h"

// `drvhost upgrade [PRINTER]`: what the spooler does once a new version of a printer's
// driver is installed: DrvUpgradePrinter for the printer, or for every printer when none
// is named. Reports each answer and whether the printer's settings are stored.
class UpgradeCommand {
 public:
  // An empty name upgrades every printer of the machine. Adds every printer's answer to the
  // report (as "upgrade"), then fails (a HostFailure naming them) when the module answered a
  // failure for any printer.
  static void Run(const std::string& printer, Report& report);
};
