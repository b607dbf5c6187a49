#include "DriverHost.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <exception>
#include <filesystem>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <system_error>
#include <utility>

#include "CapsCommand.h"
#include "ConvertCommand.h"
#include "DevModeCommand.h"
#include "DevModeFields.h"
#include "DriverModule.h"
#include "EntryPointCalls.h"
#include "EventsCommand.h"
#include "FileArgument.h"
#include "FullRun.h"
#include "HostFailure.h"
#include "HostMachine.h"
#include "PrintCommand.h"
#include "PrinterCommands.h"
#include "QueryCommand.h"
#include "SetupMedium.h"
#include "UpgradeCommand.h"
#include "UsageError.h"
#include "platform/files/HostEntryKind.h"
#include "platform/files/HostsOwnFolder.h"
#include "platform/files/RunOutputs.h"
#include "platform/files/WorldFolder.h"
#include "platform/spooler/KeptMachine.h"
#include "platform/system/EventLog.h"
#include "platform/system/MessageBox.h"
#include "platform/system/StandardDescriptors.h"
#include "platform/system/World.h"
#include "platform/text/EchoedText.h"
#include "platform/text/TextConversion.h"

namespace {

// Nobody sits at the simulated machine: every message box takes its default button, and
// the report lists what was shown.
void AnswerMessageBoxesByDefault() {
  plat::Current<plat::MessageBoxLog>().SetResponder(
      [](const plat::MessageBoxRecord& box) { return plat::MessageBoxLog::DefaultButton(box.type); });
}

void ReportMessageBoxes(Report& report) {
  Report::Value boxes = Report::Value::array();
  for (const plat::MessageBoxRecord& box : plat::Current<plat::MessageBoxLog>().Shown()) {
    boxes.push_back({{"caption", plat::ToUtf8(box.caption)}, {"text", plat::ToUtf8(box.text)}, {"answer", box.answer}});
  }
  if (!boxes.empty()) report.Add("message boxes", {{"shown", std::move(boxes)}});
}

// What the module reported to the machine's event log during the run, in order.
void ReportEventLog(Report& report) {
  Report::Value events = Report::Value::array();
  for (const plat::EventLogRecord& record : plat::Current<plat::EventLog>().Records()) {
    Report::Value strings = Report::Value::array();
    for (const std::u16string& text : record.strings) strings.push_back(plat::ToUtf8(text));
    events.push_back({{"source", plat::ToUtf8(record.source)}, {"type", record.type}, {"id", record.eventId},
                      {"strings", std::move(strings)}});
  }
  if (!events.empty()) report.Add("event log", {{"reported", std::move(events)}});
}

// A report that its stream did not take (a closed standard output, a pipe whose reader has
// gone, a full disk) is a failure: said on standard error, since the run's answer never
// reached whoever asked. The run's outputs are not committed then.
bool DeliveredReport(std::ostream& out, const std::string& report, int descriptor, std::ostream& errors) {
  // Written at once, so that the error of the write that failed is the one left.
  errno = 0;
  if (out.write(report.data(), static_cast<std::streamsize>(report.size())) && out.flush()) return true;
  const int error = errno;
  errors << "drvhost: FAILED: writing the report\n"
         << "  where: " << (descriptor == STDERR_FILENO ? "standard error" : "standard output") << "\n"
         << "  why:   " << plat::StandardDescriptors::WhyNotWritten(descriptor, error)
         << "; the run's output files keep what they held (what it did to the kept machine stands)\n";
  return false;
}

// The run's outputs take their places once its report is delivered: a failure then is said
// on standard error after the report.
int CommitOutputs(plat::RunOutputs& outputs, std::ostream& errors) {
  const plat::RunOutputs::Result committed = outputs.Commit();
  if (committed.error == 0) return 0;
  errors << "drvhost: FAILED: committing the run's outputs, after the report above\n"
         << "  where: " << plat::ShownText(committed.file.string()) << "\n"
         << "  why:   it cannot take its new bytes: " << std::generic_category().message(committed.error)
         << "; the outputs before it took theirs, it and those after it keep what they held\n";
  return DriverHost::kFailedStatus;
}

}  // namespace

DriverHost::DriverHost(Settings settings) : settings_(std::move(settings)) {}

int DriverHost::Run(std::ostream& out, std::ostream& errors) {
  try {
    ReadCommandValues();
  } catch (const UsageError& error) {
    return RefuseCommandLine(error, settings_.json, out, errors);
  }
  // An output onto standard output holds that output's bytes alone: the report goes beside.
  // Asked before the run, which may replace the file standard output writes to.
  const bool reportBeside = WritesStandardOutput();
  std::ostream& reportStream = reportBeside ? errors : out;
  for (const std::string& kept : plat::WorldFolder::RemoveThoseOfEndedRuns().kept) {
    errors << "drvhost: " << plat::ShownText(kept) << std::endl;
  }
  Report report;
  AnswerMessageBoxesByDefault();
  // Made by the command, held until the report is delivered; a failed run drops them.
  std::optional<plat::RunOutputs> outputs;
  try {
    RunCommand(report, errors, outputs);
  } catch (const HostFailure& failure) {
    outputs.reset();
    report.Fail(failure);
  } catch (const std::exception& unexpected) {
    outputs.reset();
    report.Fail(HostFailure("running the command", settings_.command.empty() ? "the full run" : settings_.command,
                            unexpected.what()));
  }
  ReportMessageBoxes(report);
  ReportEventLog(report);
  if (settings_.command.empty()) FullRun::Conclude(report);
  std::ostringstream results;
  std::ostringstream failure;
  report.Print(settings_.json, results, failure);
  const bool delivered =
      DeliveredReport(reportStream, results.str(), reportBeside ? STDERR_FILENO : STDOUT_FILENO, errors);
  errors << failure.str() << std::flush;
  if (!delivered) return kFailedStatus;
  // A run that failed at any step, its conclusion included, commits none of its outputs.
  if (report.Failed()) return kFailedStatus;
  return outputs ? CommitOutputs(*outputs, errors) : 0;
}

int DriverHost::RefuseCommandLine(const std::string& why, bool json, std::ostream& out, std::ostream& errors) {
  return RefuseCommandLine(UsageError("the command line", why), json, out, errors);
}

int DriverHost::RefuseCommandLine(const UsageError& error, bool json, std::ostream& out, std::ostream& errors) {
  Report report;
  report.Fail(HostFailure(error.What(), error.Where(),
                          error.Why() + "; drvhost --help (or drvhost COMMAND --help) tells what it takes"));
  report.Print(json, out, errors);
  return kUsageErrorStatus;
}

// The values the parser leaves as text are read by the readers their commands use, so a
// value that cannot be read is refused as the parser refuses one, before anything is done.
void DriverHost::ReadCommandValues() const {
  if (settings_.command == "devmode") {
    for (const std::string& change : settings_.devModeChanges) DevModeFields::CheckChange(change);
  } else if (settings_.command == "convert") {
    ConvertCommand::CheckMode(settings_.convertMode);
  } else if (settings_.command == "call") {
    EntryPointCalls::CheckArguments(settings_.entryPoint, settings_.arguments);
  }
}

plat::KeptMachineStart DriverHost::StartFor(const std::string& command) {
  if (command.empty()) return plat::KeptMachineStart::Fresh;
  return command == "install" ? plat::KeptMachineStart::LoadOrNew : plat::KeptMachineStart::LoadOnly;
}

std::optional<SetupMedium> DriverHost::MediumToInstallFrom() const {
  if (!settings_.command.empty() && settings_.command != "install") return std::nullopt;
  std::optional<SetupMedium> medium(std::in_place, settings_.moduleDirectory, settings_.modelDirectory);
  const std::vector<std::string> models =
      settings_.command.empty() ? medium->Models() : std::vector<std::string>{settings_.install.model};
  // The main job installs every model the build made: one whose data file went is named.
  medium->RequireListedFilesThere(settings_.command.empty() ? medium->ListedModels() : models);
  for (const std::string& model : models) medium->RequireModel(model);
  medium->TakeCheckedCopies(models);
  return medium;
}

std::vector<std::string> DriverHost::OutputFiles() const {
  std::vector<std::string> outputs;
  for (const std::string* out : {&settings_.sheet.devModeOut, &settings_.devModeOut, &settings_.convertOut,
                                 &settings_.print.out}) {
    if (!out->empty()) outputs.push_back(*out);
  }
  return outputs;
}

std::vector<std::string> DriverHost::DevModeFiles() const {
  std::vector<std::string> inputs;
  for (const std::string* in : {&settings_.devModeFile, &settings_.print.devModeFile, &settings_.convertIn}) {
    if (!in->empty()) inputs.push_back(*in);
  }
  return inputs;
}

bool DriverHost::WritesStandardOutput() const {
  const std::vector<std::string> outputs = OutputFiles();
  return std::any_of(outputs.begin(), outputs.end(), FileArgument::IsStandardOutput);
}

// The files a command reads and writes, taken before any work is done for them: an output
// that is one of the run's inputs, or one it could not write (a folder, a file in a folder
// that does not exist), ends the run before any input is read, and every input is read whole, once, before the machine is touched: an
// input that cannot be read ends the run there, and one from a pipe or a FIFO is never
// read again. What the inputs hold is read last, before the machine too.
void DriverHost::TakeTheCommandsFiles() {
  if (settings_.outputThatClashes) throw *settings_.outputThatClashes;
  for (const std::string& folder : settings_.foldersRead) {
    if (const std::optional<std::string> why = plat::WhyNoFolderCanBeThere(folder)) {
      throw HostFailure("reading the folder", folder, *why);
    }
  }
  // An output among the kept machine's files (by its path, links followed, or by another
  // name of one of them) is named as such, before a file the user may not write is.
  for (const std::string& out : OutputFiles()) {
    FileArgument::RefuseAMachinesOwn(out, out, "writing the command's output file");
  }
  KeepTheMachinesFilesOut();
  for (const std::string& out : OutputFiles()) FileArgument::RefuseUnwritable(out, "writing the command's output file");
  if (settings_.command == "print") PrintCommand::RefuseClashingPictures(settings_.print, settings_.files);
  for (const std::string& devMode : DevModeFiles()) inputs_.Read(devMode, FileArgument::Input::DevMode);
  if (!settings_.sheet.script.empty()) inputs_.Read(settings_.sheet.script, FileArgument::Input::SheetScript);
  if (!settings_.sheet.pngDirectory.empty()) SheetCommand::RefusePictureFolder(settings_.sheet.pngDirectory);
  ReadTheInputs();
}

// An output that is, by another name (a hard link), a file of the machine kept in the state
// folder would lose the machine: it is refused as an output that is an input is.
void DriverHost::KeepTheMachinesFilesOut() {
  const std::filesystem::path state(settings_.stateDirectory);
  if (const std::optional<RunFiles::Clash> clash = settings_.files.KeepOut(plat::KeptMachine::OwnFiles(state), state)) {
    throw HostFailure("writing the command's output file", clash->output, clash->Why());
  }
}

// What a command takes from its inputs depends on nothing of the machine, so an input it
// would refuse is refused before the machine is loaded: the same refusal at a fraction of
// the cost, and nothing of the machine touched.
void DriverHost::ReadTheInputs() {
  for (const std::string& devMode : DevModeFiles()) devMode_ = DevModeFields::RecordOf(inputs_.Bytes(devMode), devMode);
  const std::string& script = settings_.sheet.script;
  if (!script.empty()) script_ = SheetScript::Of(inputs_.Bytes(script), script);
}

// What the run takes from outside the machine is checked before the machine is touched, and
// a run that fails after a fresh start set the kept machine aside puts it back: a failed
// run leaves the machine where it was. The outputs the run makes wait, in `outputs`, until
// the machine is kept and the report delivered, and then take their places together; a run
// that fails removes them, and every output keeps what it held. Each output's temporary in a folder of the state directory is
// named in the journal of the machine's start before it is made, so that a run killed
// outright before its save leaves nothing there that the next run cannot tell is its own.
void DriverHost::RunCommand(Report& report, std::ostream& notices, std::optional<plat::RunOutputs>& outputs) {
  TakeTheCommandsFiles();
  const std::optional<SetupMedium> medium = MediumToInstallFrom();
  const HostMachine machine(settings_.stateDirectory, StartFor(settings_.command), notices);
  report.Add("machine", {{"state", machine.Origin()}});
  try {
    outputs.emplace(plat::RecordTemporaryToMake);
    RunOn(machine, medium, report);
    if (const std::optional<std::string> left = machine.Keep()) report.Add("machine", {{"kept", *left}});
  } catch (...) {
    outputs.reset();
    if (const std::optional<std::string> putBack = machine.UndoTheStart()) {
      report.Add("machine", {{"after the failure", *putBack}});
    }
    throw;
  }
}

void DriverHost::RunOn(const HostMachine& machine, const std::optional<SetupMedium>& medium, Report& report) {
  if (medium) medium->Mount();
  if (settings_.command.empty()) {
    const std::filesystem::path state(settings_.stateDirectory);
    const std::filesystem::path pictures = state / "pictures";
    const std::filesystem::path jobs = state / "jobs";
    machine.WillMake({pictures.filename(), jobs.filename()});
    // The main job's jobs and pictures are the host's own files, never reached through a link.
    const plat::HostsOwnFolder ownPictures(pictures);
    const plat::HostsOwnFolder ownJobs(jobs);
    FullRun::Run(*medium, pictures.string(), jobs, settings_.files, report);
  } else if (settings_.command == "install") {
    static_cast<void>(InstallCommand::Run(*medium, settings_.install, "install", report));
  } else if (settings_.command == "printers") {
    report.Add("printers", PrinterCommands::List());
  } else if (settings_.command == "info") {
    report.Add("info", PrinterCommands::Info(settings_.printer));
  } else if (settings_.command == "sheet") {
    report.Add("sheet", SheetCommand::Run(settings_.sheet, script_, settings_.files));
  } else if (settings_.command == "caps") {
    report.Add("caps", CapsCommand::Run(settings_.printer, settings_.capability < 0
                                                               ? std::nullopt
                                                               : std::optional<int>(settings_.capability)));
  } else if (settings_.command == "devmode") {
    report.Add("devmode", DevModeCommand::Run(settings_.printer, settings_.devModeChanges, settings_.devModeOut));
  } else if (settings_.command == "convert") {
    report.Add("convert", ConvertCommand::Run(settings_.convertIn, devMode_, settings_.convertOut, settings_.convertMode,
                                              settings_.convertPrinter));
  } else if (settings_.command == "events") {
    report.Add("events", EventsCommand::Run(settings_.printer, settings_.eventPages));
  } else if (settings_.command == "query") {
    report.Add("query", QueryCommand::Check(settings_.printer, devMode_, settings_.devModeFile));
  } else if (settings_.command == "print") {
    report.Add("print", PrintCommand::Run(settings_.print, devMode_, settings_.files));
  } else if (settings_.command == "upgrade") {
    UpgradeCommand::Run(settings_.printer, report);
  } else {
    report.Add("call", EntryPointCalls::Call(settings_.entryPoint, settings_.arguments));
  }
}
