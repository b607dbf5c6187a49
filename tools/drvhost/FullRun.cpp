/*
 * Plays the commands one after another on one machine and gathers their answers into a single
 * report. The installs come first and yield the printer names that every later step is given. Most
 * steps return a value that is added here under a heading, while the install and upgrade steps get
 * the report itself. A HostFailure is not caught here, so it skips the steps that remain. The
 * closing line is worked out separately, from what the report holds by then.
 */
#include "FullRun.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "CapsCommand.h"
#include "ConvertCommand.h"
#include "DevModeCommand.h"
#include "EntryPointCalls.h"
#include "EventsCommand.h"
#include "HostFailure.h"
#include "InstallCommand.h"
#include "PrintCommand.h"
#include "PrinterCommands.h"
#include "SheetCommand.h"
#include "SheetScript.h"
#include "QueryCommand.h"
#include "UpgradeCommand.h"
#include "platform/files/RunOutputs.h"

namespace {

void PrintOnEachPrinter(const std::vector<std::string>& printers, const std::filesystem::path& jobDirectory,
                        RunFiles& files, Report& report) {
  // Made as every output's folder is: removed where still empty should the run fail or be
  // interrupted before its outputs are committed.
  if (const int error = plat::RunOutputs::MakeFolders(jobDirectory); error != 0) {
    // MakeFolders answers an errno number, zero for success, which the generic category turns into
    // text.
    throw HostFailure("making the folder of the jobs", jobDirectory.string(), std::generic_category().message(error));
  }
  for (const std::string& printer : printers) {
    // Nothing but the printer and the output path is set, so the other options keep their
    // defaults. A printer named "Abc PCL 6" writes to "Abc PCL 6.prn".
    PrintCommand::Options options;
    options.printer = printer;
    options.out = (jobDirectory / (printer + ".prn")).string();
    report.Add("print " + printer, PrintCommand::Run(options, {}, files));
  }
}

// Steps of the full run whose answer reports a failure by design: the size of a
// converted DEVMODE is asked with no buffer, and nobody presses OK on the sheet that
// PrinterProperties shows.
constexpr const char* kExpectedFailures[] = {"call DrvConvertDevMode", "call PrinterProperties"};

}  // namespace

// A failure that ended the run takes precedence over failed answers, which are looked at only when
// the run got to its end.
void FullRun::Conclude(Report& report) {
  if (report.Failed()) {
    report.Conclude("full run: FAILED: " + report.Failure()->What(), false);
    return;
  }
  std::string unexpected;
  for (const std::string& command : report.CommandsWithFailedAnswers()) {
    // The match is on the whole heading, so an entry must equal the text Run builds as "call "
    // plus the entry point; changing either alone makes the expected failure count as unexpected.
    if (std::find(std::begin(kExpectedFailures), std::end(kExpectedFailures), command) != std::end(kExpectedFailures)) {
      continue;
    }
    // Failed steps "caps A" and "sheet" give "caps A, sheet"; a string still empty at the end
    // means success.
    unexpected += (unexpected.empty() ? "" : ", ") + command;
  }
  report.Conclude(unexpected.empty() ? "full run: every answer as expected"
                                     : "full run: NOT as expected: " + unexpected,
                  unexpected.empty());
}

void FullRun::Run(const SetupMedium& medium, const std::string& pictureDirectory,
                  const std::filesystem::path& jobDirectory, RunFiles& files, Report& report) {
  const std::vector<std::string>& models = medium.ModelsTaken();
  // Everything below relies on this check: with no model there would be no printer, and
  // printers.front() on an empty vector is undefined.
  if (models.empty()) throw HostFailure("choosing the models", "the installation medium", "no driver data files");
  std::vector<std::string> printers;
  for (const std::string& model : models) {
    InstallCommand::Options options;
    options.model = model;
    // No printer name is set in the options, so each printer takes its driver's name, which the
    // install returns.
    printers.push_back(InstallCommand::Run(medium, options, "install " + model, report));
  }
  report.Add("printers", PrinterCommands::List());
  for (const std::string& printer : printers) report.Add("info " + printer, PrinterCommands::Info(printer));
  // Steps from here to the events run on the first printer alone; the jobs and the duplex query go
  // to each one.
  report.Add("caps " + printers.front(), CapsCommand::Run(printers.front(), std::nullopt));
  for (const EntryPointCalls::Usage& usage : EntryPointCalls::Usages()) {
    report.Add("call " + usage.entryPoint, EntryPointCalls::Call(usage.entryPoint, {printers.front()}));
  }
  for (const SheetCommand::Kind kind : {SheetCommand::Kind::Document, SheetCommand::Kind::Device}) {
    SheetCommand::Options options;
    options.printer = printers.front();
    options.kind = kind;
    options.pngDirectory = pictureDirectory;
    // Both sheets are added under the same heading, so a failed answer there does not tell by its
    // name which kind it was.
    report.Add("sheet", SheetCommand::Run(options, SheetScript(), files));
  }
  report.Add("devmode " + printers.front(), DevModeCommand::Run(printers.front(), {"dmCopies=2"}, ""));
  report.Add("convert " + printers.front(), ConvertCommand::OnPrinter(printers.front()));
  report.Add("events " + printers.front(), EventsCommand::Run(printers.front()));
  PrintOnEachPrinter(printers, jobDirectory, files, report);
  for (const std::string& printer : printers) {
    report.Add("query " + printer, QueryCommand::Check(printer, QueryCommand::DuplexDevMode(), "a duplex job"));
  }
  UpgradeCommand::Run("", report);
}
