#include "DriverHost.h"

#include <exception>
#include <filesystem>
#include <optional>
#include <ostream>
#include <utility>

#include "CapsCommand.h"
#include "ConvertCommand.h"
#include "DevModeCommand.h"
#include "DriverModule.h"
#include "EntryPointCalls.h"
#include "EventsCommand.h"
#include "FullRun.h"
#include "HostFailure.h"
#include "HostMachine.h"
#include "PrintCommand.h"
#include "PrinterCommands.h"
#include "QueryCommand.h"
#include "SetupMedium.h"
#include "UpgradeCommand.h"
#include "platform/system/EventLog.h"
#include "platform/system/MessageBox.h"
#include "platform/system/World.h"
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

}  // namespace

DriverHost::DriverHost(Settings settings) : settings_(std::move(settings)) {}

int DriverHost::Run(std::ostream& out, std::ostream& errors) {
  Report report;
  AnswerMessageBoxesByDefault();
  try {
    RunCommand(report);
  } catch (const HostFailure& failure) {
    report.Fail(failure);
  } catch (const std::exception& unexpected) {
    report.Fail(HostFailure("running the command", settings_.command.empty() ? "the full run" : settings_.command,
                            unexpected.what()));
  }
  ReportMessageBoxes(report);
  ReportEventLog(report);
  if (settings_.json) {
    report.PrintJson(out);
  } else {
    report.PrintText(out, errors);
  }
  return report.Failed() ? 1 : 0;
}

plat::KeptMachineStart DriverHost::StartFor(const std::string& command) {
  if (command.empty()) return plat::KeptMachineStart::Fresh;
  return command == "install" ? plat::KeptMachineStart::LoadOrNew : plat::KeptMachineStart::LoadOnly;
}

void DriverHost::RunCommand(Report& report) {
  const HostMachine machine(settings_.stateDirectory, StartFor(settings_.command));
  report.Add("machine", {{"state", machine.Origin()}});
  if (settings_.command.empty()) {
    const std::filesystem::path state(settings_.stateDirectory);
    FullRun::Run(SetupMedium(settings_.moduleDirectory, settings_.modelDirectory), (state / "pictures").string(),
                 state / "jobs", report);
  } else if (settings_.command == "install") {
    report.Add("install", InstallCommand::Run(SetupMedium(settings_.moduleDirectory, settings_.modelDirectory),
                                              settings_.install));
  } else if (settings_.command == "printers") {
    report.Add("printers", PrinterCommands::List());
  } else if (settings_.command == "info") {
    report.Add("info", PrinterCommands::Info(settings_.printer));
  } else if (settings_.command == "sheet") {
    report.Add("sheet", SheetCommand::Run(settings_.sheet));
  } else if (settings_.command == "caps") {
    report.Add("caps", CapsCommand::Run(settings_.printer, settings_.capability < 0
                                                               ? std::nullopt
                                                               : std::optional<int>(settings_.capability)));
  } else if (settings_.command == "devmode") {
    report.Add("devmode", DevModeCommand::Run(settings_.printer, settings_.devModeChanges, settings_.devModeOut));
  } else if (settings_.command == "convert") {
    report.Add("convert", ConvertCommand::Run(settings_.convertIn, settings_.convertOut, settings_.convertMode));
  } else if (settings_.command == "events") {
    report.Add("events", EventsCommand::Run(settings_.printer, settings_.eventPages));
  } else if (settings_.command == "query") {
    report.Add("query", QueryCommand::Run(settings_.printer, settings_.devModeFile));
  } else if (settings_.command == "print") {
    report.Add("print", PrintCommand::Run(settings_.print));
  } else if (settings_.command == "upgrade") {
    report.Add("upgrade", UpgradeCommand::Run(settings_.printer));
  } else {
    report.Add("call", EntryPointCalls::Call(settings_.entryPoint, settings_.arguments));
  }
  machine.Keep();
}
