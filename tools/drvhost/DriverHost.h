#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "InstallCommand.h"
#include "PrintCommand.h"
#include "Report.h"
#include "SheetCommand.h"
#include "platform/spooler/KeptMachine.h"

// One run of the host: loads the kept machine (a fresh one when no command is named),
// runs the command, keeps the machine and prints the report. Every failure ends the run
// with its message and status 1. Only the commands that start a machine (the full run,
// install) make one; the others need the machine kept in the state directory.
class DriverHost {
 public:
  struct Settings {
    std::string stateDirectory;
    std::string moduleDirectory;
    std::string modelDirectory;
    bool json = false;
    // Empty: the full run.
    std::string command;
    InstallCommand::Options install;
    std::string printer;
    std::string entryPoint;
    std::vector<std::string> arguments;
    SheetCommand::Options sheet;
    // `caps`: the capability index, or -1 for every one.
    int capability = -1;
    std::vector<std::string> devModeChanges;
    std::string devModeOut;
    std::string convertIn;
    std::string convertOut;
    std::string convertMode;
    std::string devModeFile;
    // `events`: the pages the document prints.
    int eventPages = 2;
    PrintCommand::Options print;
  };

  explicit DriverHost(Settings settings);

  // The exit status: 0 when every step succeeded, 1 after a failure.
  int Run(std::ostream& out, std::ostream& errors);

 private:
  // How a command starts on the state directory.
  static plat::KeptMachineStart StartFor(const std::string& command);
  void RunCommand(Report& report);

  Settings settings_;
};
