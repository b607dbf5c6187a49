#include "FullRun.h"

#include <string>
#include <vector>

#include "EntryPointCalls.h"
#include "HostFailure.h"
#include "InstallCommand.h"
#include "PrinterCommands.h"
#include "QueryCommand.h"
#include "UpgradeCommand.h"

void FullRun::Run(const SetupMedium& medium, Report& report) {
  const std::vector<std::string> models = medium.Models();
  if (models.empty()) throw HostFailure("choosing the models", "the installation medium", "no driver data files");
  std::vector<std::string> printers;
  for (const std::string& model : models) {
    InstallCommand::Options options;
    options.model = model;
    Report::Value installed = InstallCommand::Run(medium, options);
    printers.push_back(installed["printer"].get<std::string>());
    report.Add("install " + model, std::move(installed));
  }
  report.Add("printers", PrinterCommands::List());
  for (const std::string& printer : printers) report.Add("info " + printer, PrinterCommands::Info(printer));
  for (const EntryPointCalls::Usage& usage : EntryPointCalls::Usages()) {
    report.Add("call " + usage.entryPoint, EntryPointCalls::Call(usage.entryPoint, {printers.front()}));
  }
  for (const std::string& printer : printers) {
    report.Add("query " + printer, QueryCommand::Check(printer, QueryCommand::DuplexDevMode(), "a duplex job"));
  }
  report.Add("upgrade", UpgradeCommand::Run(""));
}
