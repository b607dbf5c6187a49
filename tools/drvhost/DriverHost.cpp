#include "DriverHost.h"

#include <exception>
#include <ostream>
#include <utility>

#include "EntryPointCalls.h"
#include "FullRun.h"
#include "HostFailure.h"
#include "HostMachine.h"
#include "PrinterCommands.h"
#include "SetupMedium.h"

DriverHost::DriverHost(Settings settings) : settings_(std::move(settings)) {}

int DriverHost::Run(std::ostream& out, std::ostream& errors) {
  Report report;
  try {
    RunCommand(report);
  } catch (const HostFailure& failure) {
    report.Fail(failure);
  } catch (const std::exception& unexpected) {
    report.Fail(HostFailure("running the command", settings_.command.empty() ? "the full run" : settings_.command,
                            unexpected.what()));
  }
  if (settings_.json) {
    report.PrintJson(out);
  } else {
    report.PrintText(out, errors);
  }
  return report.Failed() ? 1 : 0;
}

void DriverHost::RunCommand(Report& report) {
  const HostMachine machine(settings_.stateDirectory, settings_.command.empty());
  report.Add("machine", {{"state", machine.Origin()}});
  if (settings_.command.empty()) {
    FullRun::Run(SetupMedium(settings_.moduleDirectory, settings_.modelDirectory), report);
  } else if (settings_.command == "install") {
    report.Add("install", InstallCommand::Run(SetupMedium(settings_.moduleDirectory, settings_.modelDirectory),
                                              settings_.install));
  } else if (settings_.command == "printers") {
    report.Add("printers", PrinterCommands::List());
  } else if (settings_.command == "info") {
    report.Add("info", PrinterCommands::Info(settings_.printer));
  } else {
    report.Add("call", EntryPointCalls::Call(settings_.entryPoint, settings_.arguments));
  }
  machine.Keep();
}
