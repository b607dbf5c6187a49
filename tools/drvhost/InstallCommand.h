#pragma once

#include <string>

#include "Report.h"
#include "SetupMedium.h"

// `drvhost install`: installs the driver as an installer does, adds a printer that uses
// it and runs the printer's initialisation through the driver module.
class InstallCommand {
 public:
  struct Options {
    std::string model = "z410c";
    // Empty: the driver's name.
    std::string printer;
  };

  // The driver's name for a model ("z410c" gives "Z410c PCL 6").
  static std::string DriverName(const std::string& model);

  // Every step that fails is a HostFailure; the initialisation's answer is reported as
  // the module gives it.
  static Report::Value Run(const SetupMedium& medium, const Options& options);
};
