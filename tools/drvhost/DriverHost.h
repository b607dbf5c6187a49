#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "CommandInputs.h"
#include "HostFailure.h"
#include "InstallCommand.h"
#include "PrintCommand.h"
#include "Report.h"
#include "RunFiles.h"
#include "SetupMedium.h"
#include "SheetCommand.h"
#include "SheetScript.h"
#include "platform/files/RunOutputs.h"
#include "platform/spooler/KeptMachine.h"

class HostMachine;
class UsageError;

// One run of the host: loads the kept machine (a fresh one when no command is named),
// runs the command, keeps the machine, prints the report (on standard error when an output
// is standard output) and, once it is delivered, commits the command's outputs together.
// Every failure ends the run with its message and status 1, and leaves the kept machine
// where it was. Only the
// commands that start a machine (the full run, install) make one; the others need the
// machine kept in the state directory. A command line that cannot be read, a value of it
// included (a DEVMODE change, a conversion mode, an entry point's arguments), ends with
// status 2 before anything is done.
class DriverHost {
 public:
  static constexpr int kFailedStatus = 1;
  static constexpr int kUsageErrorStatus = 2;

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
    // Empty: the printer the DEVMODE names.
    std::string convertPrinter;
    std::string devModeFile;
    // `events`: the pages the document prints.
    int eventPages = 2;
    PrintCommand::Options print;
    // An output the command line names that is one of the run's inputs or another of its
    // outputs (found from the declarations of its paths): the run refuses it before any
    // file is taken.
    std::optional<HostFailure> outputThatClashes;
    // The run's inputs and the outputs its command line names, which the outputs it names
    // as it works (a page's picture) are taken into.
    RunFiles files;
    // The folders the run reads (--modules, --models), each refused before anything is
    // done when it names something other than a folder.
    std::vector<std::string> foldersRead;
  };

  explicit DriverHost(Settings settings);

  // The exit status: 0 when every step succeeded, kFailedStatus after a failure. The run
  // first removes the world folders that ended runs left behind.
  int Run(std::ostream& out, std::ostream& errors);

  // Reports a command line that cannot be read (as text, or as JSON when it asked for
  // JSON) and answers kUsageErrorStatus.
  static int RefuseCommandLine(const std::string& why, bool json, std::ostream& out, std::ostream& errors);
  static int RefuseCommandLine(const UsageError& error, bool json, std::ostream& out, std::ostream& errors);

 private:
  // Reads every value of the command line the parser left as text; one that cannot be read
  // is a UsageError.
  void ReadCommandValues() const;
  // How a command starts on the state directory.
  static plat::KeptMachineStart StartFor(const std::string& command);
  // The installation medium of the commands that install, checked on the host (every file
  // the command would place against its folder's catalogue too); none for the others.
  std::optional<SetupMedium> MediumToInstallFrom() const;
  // The output files the command line names.
  std::vector<std::string> OutputFiles() const;
  // The DEVMODE files the command line names (a command takes one at most).
  std::vector<std::string> DevModeFiles() const;
  // Whether an output file is the program's standard output, which then holds its bytes alone.
  bool WritesStandardOutput() const;
  // Refuses the outputs that cannot be written (a print's pictures among them) and the
  // folders read that are no folders, then reads every input the command line names, once
  // (inputs_), refuses a picture folder that cannot serve, and reads what the inputs hold
  // (ReadTheInputs).
  void TakeTheCommandsFiles();
  // Takes the files of the machine kept in the state folder into the run's files: an output
  // that is one of them by another name (a hard link) is a HostFailure naming both.
  void KeepTheMachinesFilesOut();
  // Reads the DEVMODE record of the DEVMODE file (devMode_) and the actions of the sheet
  // script (script_) as their commands take them: one its command would refuse is refused
  // here, with the same words, before the machine is touched.
  void ReadTheInputs();
  // Runs the command and keeps the machine; the outputs it made are held in `outputs`.
  void RunCommand(Report& report, std::ostream& notices, std::optional<plat::RunOutputs>& outputs);
  void RunOn(const HostMachine& machine, const std::optional<SetupMedium>& medium, Report& report);

  Settings settings_;
  CommandInputs inputs_;
  // The record of the DEVMODE file the command line names; none when it names none.
  std::vector<uint8_t> devMode_;
  // The actions of the sheet script; none when the command line names none.
  SheetScript script_;
};
