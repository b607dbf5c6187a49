// drvhost: plays the spooler and an application on a simulated machine kept in a state
// directory, and drives the printer driver's module through its exports.
#include <algorithm>
#include <filesystem>
#include <iostream>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <CLI/CLI.hpp>

#include "CommandLineValue.h"
#include "DriverHost.h"
#include "EntryPointCalls.h"
#include "FileArgument.h"
#include "HostFailure.h"
#include "PathArguments.h"
#include "SheetScript.h"
#include "cli/HelpAnswer.h"
#include "cli/ParseRefusal.h"
#include "platform/files/HostOutputFile.h"
#include "platform/system/InterruptCleanup.h"
#include "platform/system/StandardDescriptors.h"
#include "platform/text/EchoedText.h"

namespace {

// A value that must not be empty (a printer name given as "").
CLI::Validator NotEmpty(const std::string& what) {
  return CLI::Validator([what](const std::string& value) { return value.empty() ? what + " is empty" : std::string(); },
                        "", "not empty");
}

// A number by the command line's one rule (CommandLineValue), handed on to the parser in
// plain decimal, which it would otherwise read as octal after a 0 and as hex after 0x.
CLI::Validator Number(CommandLineValue::Range range) {
  return CLI::Validator(
      [range](std::string& value) {
        const CommandLineValue::Number number = CommandLineValue::ReadNumber(value, range);
        if (!number.value) return plat::EchoedQuoted(value) + " is " + number.why;
        value = std::to_string(*number.value);
        return std::string();
      },
      "a number from " + CommandLineValue::RangeText(range), "number");
}

// A value refused with the value echoed and what `whyNot` says of it, if anything.
CLI::Validator RefusedWhen(std::string (*whyNot)(std::string_view), const std::string& kind) {
  return CLI::Validator(
      [whyNot](const std::string& value) {
        const std::string why = whyNot(value);
        return why.empty() ? why : plat::EchoedQuoted(value) + " is " + why;
      },
      "", kind);
}

// A text that becomes a name on the machine (a printer's, a model's): UTF-8.
CLI::Validator Name() { return RefusedWhen(&CommandLineValue::WhyNotAName, "name"); }

// The name of a new printer: by the spooler's rules, each broken one named.
CLI::Validator PrinterName() { return RefusedWhen(&CommandLineValue::WhyNotAPrinterName, "printer name"); }

// The printer a command acts on, named by its first positional argument: never empty.
CLI::Option* AddPrinter(CLI::App* command, std::string& printer, const std::string& help = "printer name") {
  return command->add_option("PRINTER", printer, help)->check(NotEmpty("the printer name"))->check(Name());
}

// Whether the command line asks for JSON, read before it is parsed so that a command line
// that cannot be parsed is answered in JSON too.
bool AsksForJson(int argc, char** argv) {
  return std::any_of(argv + 1, argv + argc, [](const char* word) { return std::string_view(word) == "--json"; });
}

}  // namespace

int main(int argc, char** argv) {
  // First of all, before any thread starts: every thread inherits the blocked signals, and
  // a signal that comes from here on is taken once the handling thread waits for it.
  plat::InterruptCleanup::HandleSignals();
  // Before any file is opened: a closed standard output must not become the first of them.
  if (!plat::StandardDescriptors::HoldTheClosedOnes()) return 1;
  plat::HostOutputFile::SayWhenWaitingForAReader([](const std::filesystem::path& fifo) {
    std::cerr << "drvhost: waiting for a reader of the FIFO " << plat::ShownText(fifo.string()) << std::endl;
  });
  DriverHost::Settings settings;
  settings.stateDirectory = DRVHOST_DEFAULT_STATE;
  settings.moduleDirectory = DRVHOST_MODULE_DIR;
  settings.modelDirectory = DRVHOST_MODEL_DIR;

  using Kind = PathArgument::Kind;
  // A DEVMODE file of the machine's printer, as the examples' inputs take.
  const std::string devModeSample = R"("$PROGRAM" --state STATE devmode Office --out "$1" >/dev/null)";
  const PathArgument devModeInput = PathArgument(Kind::InputFile, "DEVMODE", "a DEVMODE file")
                                        .Limit(FileArgument::kDevModeLimit)
                                        .Sample(devModeSample);
  PathArguments paths;
  CLI::App app{"drvhost: installs the Z410 driver on a simulated machine and calls its module's entry points.\n"
               "Without a command: a fresh machine, every model installed, then every command."};
  paths
      .Declare(
          &app, "--state", settings.stateDirectory,
          PathArgument(Kind::StateFolder, "STATE", "a kept machine (made when missing by install and the full run)")
              .Sample(R"("$PROGRAM" --state "$1" install --model z410 --name Office >/dev/null)")
              .ExercisedBy("install"),
          "directory that keeps the simulated machine between runs")
      ->capture_default_str();
  paths
      .Declare(
          &app, "--modules", settings.moduleDirectory,
          PathArgument(Kind::FolderRead, "MODULES", "the built modules and their catalogue (the installation medium)")
              .ExercisedBy("install"),
          "directory of the built modules (the installation medium)")
      ->capture_default_str();
  paths
      .Declare(&app, "--models", settings.modelDirectory,
               PathArgument(Kind::FolderRead, "MODELS", "the built driver data files and their catalogue")
                   .ExercisedBy("install"),
               "directory of the built driver data files")
      ->capture_default_str();
  paths.AnswerListing(app);
  app.add_flag("--json", settings.json, "print the results as JSON");
  app.footer("The manual: " DRVHOST_MANUAL "\n"
             "(what each command does with every kind of path, what an interrupted or killed run leaves,\n"
             "the kept machine, installs and media, and the limits)");

  auto* install = app.add_subcommand("install", "install the driver and add a printer");
  install->add_option("--model", settings.install.model, "model to install (a data file's name; default z410c)")
      ->check(NotEmpty("the model name"))
      ->check(Name());
  install->add_option("--name", settings.install.printer, "printer name (default: the driver's name)")
      ->check(NotEmpty("the printer name"))
      ->check(PrinterName());
  paths.Example(install, "drvhost --state STATE --modules MODULES --models MODELS install --model z410c --name Hall");
  app.add_subcommand("printers", "list the printers");
  auto* info = app.add_subcommand("info", "a printer's driver, port, model and installed options");
  AddPrinter(info, settings.printer)->required();
  auto* caps = app.add_subcommand("caps", "a printer's device capabilities, every one or the one of INDEX");
  AddPrinter(caps, settings.printer)->required();
  caps->add_option("INDEX", settings.capability, "capability index (DC_PAPERS is 2)")->transform(Number({0, 65535}));
  auto* events = app.add_subcommand("events", "print one document and show the job escapes and stamps it sends");
  AddPrinter(events, settings.printer)->required();
  events->add_option("--pages", settings.eventPages, "pages the document prints (default 2)")
      ->transform(Number({1, 999}));
  auto* call = app.add_subcommand("call", "call an entry point of a printer's driver module");
  call->add_option("ENTRYPOINT", settings.entryPoint, "export name")->required();
  call->add_option("ARGUMENTS", settings.arguments, "the printer, then the entry point's arguments");
  std::string entryPointHelp = "entry points (a number in decimal, or hexadecimal after 0x; negative after -):";
  for (const EntryPointCalls::Usage& usage : EntryPointCalls::Usages()) {
    entryPointHelp += "\n  " + usage.entryPoint + " " + usage.arguments;
  }
  call->footer(entryPointHelp);
  auto* sheet = app.add_subcommand("sheet", "open a printer's property sheet, play a script of user actions, save the pages as PNG");
  AddPrinter(sheet, settings.sheet.printer)->required();
  auto* document = sheet->add_flag_callback("--document", [&] { settings.sheet.kind = SheetCommand::Kind::Document; }, "the document sheet (default)");
  auto* device = sheet->add_flag_callback("--device", [&] { settings.sheet.kind = SheetCommand::Kind::Device; }, "the device sheet")->excludes(document);
  paths.Declare(sheet, "--script", settings.sheet.script,
                PathArgument(Kind::InputFile, "SCRIPT", "a sheet script")
                    .Limit(FileArgument::kSheetScriptLimit)
                    .Sample(R"(printf 'ok\n' >"$1")"),
                "file of user actions, one a line (below)");
  auto* png =
      paths.Declare(sheet, "--png", settings.sheet.pngDirectory,
                    PathArgument(Kind::FolderWritten, "PICTURES", "a folder (made when missing) for PAGE-N.png files"),
                    "save each page's picture into this directory");
  sheet->add_option("--page", settings.sheet.page, "save only this page's picture (index from 0)")
      ->transform(Number({0, std::numeric_limits<int>::max()}))
      ->needs(png);
  paths
      .Declare(sheet, "--out", settings.sheet.devModeOut, PathArgument(Kind::OutputFile, "SETTINGS", "a DEVMODE file"),
               "file to write the DEVMODE the document sheet returns after ok")
      ->excludes(device);
  sheet->footer(SheetScript::Help());
  paths.Example(sheet, "drvhost --state STATE sheet Office --script SCRIPT --png PICTURES --page 0 --out SETTINGS");
  auto* devmode = app.add_subcommand("devmode", "a printer's default DEVMODE, or one merged with changes, field by field");
  AddPrinter(devmode, settings.printer)->required();
  devmode->add_option("--set", settings.devModeChanges, "a public field to change, as field=value (dmCopies=2)");
  paths.Declare(devmode, "--out", settings.devModeOut, PathArgument(Kind::OutputFile, "DEVMODE", "a DEVMODE file"),
                "file to write the DEVMODE's bytes to");
  paths.Example(devmode, "drvhost --state STATE devmode Office --out DEVMODE");
  auto* convert = app.add_subcommand("convert", "a DEVMODE file converted by the driver of the printer it names");
  paths
      .Declare(convert, "IN", settings.convertIn,
               PathArgument(Kind::InputFile, "IN", "a DEVMODE file")
                   .Limit(FileArgument::kDevModeLimit)
                   .Sample(devModeSample),
               "file holding the DEVMODE")
      ->required();
  paths
      .Declare(convert, "OUT", settings.convertOut, PathArgument(Kind::OutputFile, "OUT", "a DEVMODE file"),
               "file to write the converted DEVMODE to")
      ->required();
  convert->add_option("MODE", settings.convertMode, "CDM_CONVERT, CDM_CONVERT351 or CDM_DRIVER_DEFAULT")->required();
  convert->add_option("--printer", settings.convertPrinter,
                      "the printer whose driver converts (default: the one the DEVMODE's dmDeviceName names)")
      ->check(NotEmpty("the printer name"))
      ->check(Name());
  paths.Example(convert, "drvhost --state STATE convert IN OUT CDM_CONVERT");
  auto* query = app.add_subcommand("query", "the spooler's check whether a job's DEVMODE can be printed");
  AddPrinter(query, settings.printer)->required();
  paths.Declare(query, "--devmode", settings.devModeFile, devModeInput, "file holding the job's DEVMODE record")
      ->required();
  paths.Example(query, "drvhost --state STATE query Office --devmode DEVMODE");
  auto* print = app.add_subcommand("print", "print a printer's sample document into a job file (PostScript: its pages as PNG too)");
  AddPrinter(print, settings.print.printer)->required();
  paths.Declare(print, "--devmode", settings.print.devModeFile, devModeInput,
                "file holding the document's DEVMODE (default: the printer's own)");
  print->add_option("--pages", settings.print.pages, "pages of the sample document (default 4)")
      ->transform(Number({1, 9999}));
  paths
      .Declare(print, "--out", settings.print.out,
               PathArgument(Kind::OutputFile, "JOB", "a print job (a PostScript job's pages beside it as JOB-N.png)"),
               "job file to write; a PostScript job's pages go beside it as FILE-N.png")
      ->required();
  paths.Example(print, "drvhost --state STATE print Office --devmode DEVMODE --pages 1 --out JOB");
  auto* upgrade = app.add_subcommand("upgrade", "bring a printer's stored settings up to the installed driver");
  AddPrinter(upgrade, settings.printer, "printer name (default: every printer)");
  app.require_subcommand(0, 1);

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    if (error.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) {
      return cli::AnswerHelp(app, error, "drvhost");  // --help, --path-arguments
    }
    return DriverHost::RefuseCommandLine(cli::WhyRefused(app, error), AsksForJson(argc, argv), std::cout, std::cerr);
  }
  // An output that is one of the run's own inputs would destroy what the run reads; two
  // outputs that are one file would leave one of them lost.
  if (const std::optional<PathArguments::Clash> clash = paths.OutputThatIsAnInput()) {
    settings.outputThatClashes = HostFailure("writing the command's output file", clash->output, clash->Why());
  }
  settings.files = paths.Files();
  settings.foldersRead = paths.ValuesTaken(Kind::FolderRead);
  settings.command = app.get_subcommands().empty() ? "" : app.get_subcommands().front()->get_name();
  return DriverHost(settings).Run(std::cout, std::cerr);
}
