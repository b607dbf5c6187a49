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

  // Checks what it places before it places anything (MediumCheck), then installs, adds the
  // result to the report as `command` and answers the printer's name. Every step that fails
  // is a HostFailure; so is an initialisation the module answers with a failure, after the
  // result that shows the answer was added.
  static std::string Run(const SetupMedium& medium, const Options& options, const std::string& command,
                         Report& report);
};
