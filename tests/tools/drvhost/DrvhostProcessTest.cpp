// drvhost run as a process on state directories of its own, as scripts/run-main and a
// user run it: exit status, report and the machine kept between runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/registry/RegistryApi.h"
#include "platform/spooler/DevMode.h"
#include "platform/spooler/KeptMachine.h"
#include "platform/spooler/Spooler.h"
#include "platform/system/LastError.h"
#include "platform/system/World.h"
#include "platform/text/TextConversion.h"
#include "DrvhostFixture.h"
#include "KeptPrinterValues.h"
#include "support/BuildPaths.h"
#include "support/HostFiles.h"

namespace fs = std::filesystem;

namespace {

using namespace drvhosttest;

TEST_F(DrvhostProcessTest, FullRunInstallsEveryModelAndReachesEachEntryPoint) {
  if (!ModuleBuilt()) GTEST_SKIP() << "the driver module is not built";
  const HostRun run = Run("--json");
  ASSERT_EQ(run.status, 0) << run.out << run.errors;
  const nlohmann::json report = run.Json();
  EXPECT_TRUE(report["ok"].get<bool>());
  EXPECT_TRUE(report["conclusion"]["as expected"].get<bool>()) << report["conclusion"];
  // Nothing the installs stored reads as damaged.
  EXPECT_EQ(Result(report, "event log"), nullptr) << run.out;

  const nlohmann::json* install = Result(report, "install z410c");
  ASSERT_NE(install, nullptr) << run.out;
  EXPECT_EQ((*install)["printer"], "Z410c PCL 6");
  EXPECT_EQ((*install)["initialisation"]["call"], "DrvPrinterEvent(PRINTER_EVENT_INITIALIZE, PRINTER_EVENT_FLAG_NO_UI)");

  const nlohmann::json* printers = Result(report, "printers");
  ASSERT_NE(printers, nullptr);
  EXPECT_EQ((*printers)["printers"].size(), 2u);

  const nlohmann::json* info = Result(report, "info Z410c PCL 6");
  ASSERT_NE(info, nullptr);
  EXPECT_EQ((*info)["model"], "z410c");
  EXPECT_EQ((*info)["port"], "LPT1:");
  EXPECT_EQ((*info)["driver module"], "C:\\WINDOWS\\system32\\spool\\drivers\\w32x86\\3\\Z410UI.DLL");
  EXPECT_TRUE((*info)["installed options"]["duplex unit (DC_DUPLEX)"].is_number());

  for (const char* entryPoint : {"DrvPrinterEvent", "DrvDeviceCapabilities", "DrvDocumentEvent",
                                 "KZDrv_RegisterExtension"}) {
    EXPECT_NE(Result(report, std::string("call ") + entryPoint), nullptr) << entryPoint;
  }
  const nlohmann::json* converted = Result(report, "convert Z410 PCL 6");
  ASSERT_NE(converted, nullptr) << run.out;
  EXPECT_EQ((*converted)["CDM_CONVERT of two copies"]["copies"], 2);

  // One job per printer, through the print module, kept with the machine.
  for (const std::string printer : {"Z410 PCL 6", "Z410c PCL 6"}) {
    const nlohmann::json* printed = Result(report, "print " + printer);
    ASSERT_NE(printed, nullptr) << printer << run.out;
    EXPECT_EQ((*printed)["writer"], "PCL XL") << printer;
    const fs::path job = state_ / "jobs" / (printer + ".prn");
    ASSERT_TRUE(fs::exists(job)) << job;
    EXPECT_EQ((*printed)["bytes"], fs::file_size(job)) << printer;
  }

  // The machine was kept: a later run finds the printers without installing again.
  const HostRun again = Run("--json printers");
  ASSERT_EQ(again.status, 0) << again.errors;
  EXPECT_EQ((*Result(again.Json(), "printers"))["printers"], (*printers)["printers"]);
}

TEST_F(DrvhostProcessTest, TextReportNamesEachStepOfTheFullRun) {
  if (!ModuleBuilt()) GTEST_SKIP() << "the driver module is not built";
  const HostRun run = Run("");
  ASSERT_EQ(run.status, 0) << run.out << run.errors;
  for (const char* line : {"install z410c\n", "  printer: Z410c PCL 6\n", "printers\n", "info Z410c PCL 6\n",
                           "caps Z410 PCL 6\n", "call DrvUpgradePrinter\n"}) {
    EXPECT_NE(run.out.find(line), std::string::npos) << line << " in\n" << run.out;
  }
  EXPECT_EQ(run.errors, "");
  // One line ends the run and says how it went.
  const size_t lastLine = run.out.rfind('\n', run.out.size() - 2);
  EXPECT_EQ(run.out.substr(lastLine + 1), "full run: every answer as expected\n") << run.out;
  // A last error stands only beside an answer that reports a failure.
  const size_t upgrade = run.out.find("call DrvUpgradePrinter\n");
  ASSERT_NE(upgrade, std::string::npos);
  const std::string upgraded = run.out.substr(upgrade, run.out.find("\ncall ", upgrade + 1) - upgrade);
  EXPECT_NE(upgraded.find("\n  answer: 1"), std::string::npos) << upgraded;
  EXPECT_EQ(upgraded.find("last error"), std::string::npos) << upgraded;
  // Each failure answer shows its own call's last error, not one an earlier call left.
  const struct {
    std::string call;
    std::string lastError;
  } failures[] = {
      {"call DrvConvertDevMode\n", "ERROR_INSUFFICIENT_BUFFER (122)"},  // the size query without a buffer
      {"call PrinterProperties\n", "ERROR_CANCELLED (1223)"},           // nobody presses OK
  };
  for (const auto& failure : failures) {
    const size_t at = run.out.find(failure.call);
    ASSERT_NE(at, std::string::npos) << failure.call;
    const std::string step = run.out.substr(at, run.out.find("\ncall ", at + 1) - at);
    EXPECT_NE(step.find("\n  answer: 0\n  last error: " + failure.lastError), std::string::npos) << step;
  }
}

// The main job starts a fresh machine, but never by losing one a user made: a machine
// changed since a fresh start is set aside where --state finds it.
TEST_F(DrvhostProcessTest, TheFullRunSetsAsideTheMachineAUserMade) {
  if (!ModuleBuilt()) GTEST_SKIP() << "the driver module is not built";
  ASSERT_EQ(Run("").status, 0);
  const HostRun install = Run("install --model z410 --name Office");
  ASSERT_EQ(install.status, 0) << install.out << install.errors;

  const HostRun again = Run("--json");
  ASSERT_EQ(again.status, 0) << again.out << again.errors;
  const fs::path former = state_ / "former-1";
  const std::string origin = (*Result(again.Json(), "machine"))["state"];
  EXPECT_NE(origin.find("set aside in " + former.string()), std::string::npos) << origin;
  EXPECT_EQ(Run("info Office").status, 1) << "the fresh machine has no Office";

  const std::string kept = Quoted(::test::DrvhostProgram()) + " --state " + Quoted(former.string()) +
                           " --json info Office >" + Quoted((work_ / "former.txt").string());
  ASSERT_EQ(std::system(kept.c_str()), 0) << ReadAll(work_ / "former.txt");
  EXPECT_EQ((*Result(nlohmann::json::parse(ReadAll(work_ / "former.txt")), "info"))["model"], "z410");
}

// `sheet --help` names every action a script may hold, with its arguments.
TEST_F(DrvhostProcessTest, SheetHelpListsEveryScriptAction) {
  const HostRun help = Run("sheet --help");
  ASSERT_EQ(help.status, 0) << help.errors;
  for (const char* usage : {"page N|TITLE", "click ID", "check ID on|off", "select ID N|\"TEXT\"", "type ID TEXT",
                            "spin ID STEPS", "apply", "ok", "cancel", "answer ok|cancel|yes|no", "dump", "dialog ID",
                            "end"}) {
    EXPECT_NE(help.out.find("\n  " + std::string(usage) + " "), std::string::npos) << usage << " in\n" << help.out;
  }
}

// The installation medium holds the modules the product builds, with their catalogue, and
// nothing of the tests', so an install places the product's files alone and names the helper
// modules the build does not make as missing.
TEST_F(DrvhostProcessTest, InstallPlacesOnlyTheProductsModules) {
  if (!ModuleBuilt()) GTEST_SKIP() << "the driver module is not built";
  std::vector<std::string> medium;
  for (const fs::directory_entry& entry : fs::directory_iterator(::test::MediumDir())) {
    medium.push_back(entry.path().filename().string());
  }
  std::sort(medium.begin(), medium.end());
  EXPECT_EQ(medium, (std::vector<std::string>{"CATALOGUE.SHA256", "Z410JOB.DLL", "Z410RES.DLL", "Z410UI.DLL"}));

  const HostRun run = Run("--json install --model z410");
  ASSERT_EQ(run.status, 0) << run.out << run.errors;
  const nlohmann::json report = run.Json();
  const nlohmann::json* install = Result(report, "install");
  ASSERT_NE(install, nullptr) << run.out;
  EXPECT_EQ((*install)["files placed"], nlohmann::json({"Z410UI.DLL", "z410.gpd", "Z410RES.DLL", "Z410JOB.DLL"}));
  EXPECT_EQ((*install)["helper modules not on the medium"],
            nlohmann::json({"KZBAFD32.DLL", "RADURAZ.DLL", "KZBFTM.DLL"}));
}

// The settings an install stores for a printer (its default DEVMODE), made while the
// medium's module, which the install checked, is still loaded beside the installed one,
// read whole in a later run: nothing reports them damaged.
TEST_F(DrvhostInstalledTest, ThePrinterAnInstallStoredReadsWhole) {
  for (const std::string& command : {std::string("info Office"), std::string("devmode Office")}) {
    const HostRun run = Run("--json " + command);
    ASSERT_EQ(run.status, 0) << run.out << run.errors;
    EXPECT_EQ(Result(run.Json(), "event log"), nullptr) << command << "\n" << run.out;
  }
}

TEST_F(DrvhostInstalledTest, DirectCallsCarryTheirArgumentsToTheModule) {
  const struct {
    std::string arguments;
    int64_t answer;
    std::string lastError;
  } cases[] = {
      // Level 2 is refused by the module before it looks for the printer.
      {"call DrvUpgradePrinter Office 2", 0, "ERROR_INVALID_PARAMETER (87)"},
      {"call DrvUpgradePrinter Office 0x2", 0, "ERROR_INVALID_PARAMETER (87)"},
      // Neither sheet information nor a header.
      {"call DrvDocumentPropertySheets Office null", -1, "ERROR_SUCCESS (0)"},
      // Nobody presses OK on the device sheet.
      {"call PrinterProperties Office", 0, "ERROR_CANCELLED (1223)"},
      // Answers that report no failure show no last error.
      {"call DrvUpgradePrinter Office 1", 1, ""},
  };
  for (const auto& c : cases) {
    const HostRun run = Run("--json " + c.arguments);
    ASSERT_EQ(run.status, 0) << c.arguments << run.out << run.errors;
    const nlohmann::json report = run.Json();
    const nlohmann::json* call = Result(report, "call");
    ASSERT_NE(call, nullptr) << run.out;
    EXPECT_EQ((*call)["answer"], c.answer) << c.arguments;
    if (c.lastError.empty()) {
      EXPECT_FALSE(call->contains("last error")) << c.arguments << ": the answer reports no failure";
    } else {
      EXPECT_EQ((*call)["last error"], c.lastError) << c.arguments;
    }
  }
}

TEST_F(DrvhostInstalledTest, MalformedNumbersAreRefusedBeforeAnyCall) {
  const struct {
    const char* number;
    const char* why;
  } cases[] = {{"12x", "not a number"}, {"4294967296", "out of range -2147483648 to 4294967295"}};
  for (const auto& c : cases) {
    const HostRun run = Run(std::string("call DrvDeviceCapabilities Office '") + c.number + "'");
    EXPECT_EQ(run.status, 2) << c.number << ": a usage error";
    EXPECT_NE(run.errors.find(c.why), std::string::npos) << c.number << ": " << run.errors;
  }
}

TEST_F(DrvhostInstalledTest, InstallingAPrinterTwiceFailsAndKeepsTheFirst) {
  const std::string kept = ReadAll(state_ / "machine.state");

  const HostRun second = Run("install --model z410c --name Office");
  EXPECT_EQ(second.status, 1);
  EXPECT_NE(second.errors.find("FAILED: adding the printer\n"), std::string::npos) << second.errors;
  EXPECT_NE(second.errors.find("ERROR_PRINTER_ALREADY_EXISTS"), std::string::npos) << second.errors;
  EXPECT_EQ(ReadAll(state_ / "machine.state"), kept);

  const HostRun info = Run("--json info Office");
  ASSERT_EQ(info.status, 0) << info.errors;
  EXPECT_EQ((*Result(info.Json(), "info"))["model"], "z410");
}

TEST_F(DrvhostInstalledTest, CapsShowsThePrintersCapabilitiesReadably) {
  const HostRun run = Run("--json caps Office");
  ASSERT_EQ(run.status, 0) << run.out << run.errors;
  const nlohmann::json report = run.Json();
  const nlohmann::json* caps = Result(report, "caps");
  ASSERT_NE(caps, nullptr) << run.out;
  EXPECT_EQ((*caps)["DC_PAPERS"][0], "1 Letter: 215.9 x 279.4 mm");
  EXPECT_EQ((*caps)["DC_PAPERS"].back().get<std::string>().substr(0, 4), "256 ");
  EXPECT_EQ((*caps)["DC_BINS"].size(), 2u);
  EXPECT_EQ((*caps)["DC_ENUMRESOLUTIONS"], nlohmann::json::array({"600 x 600 dpi", "1200 x 1200 dpi"}));
  EXPECT_EQ((*caps)["DC_NUP"], nlohmann::json::array({2, 4, 6, 9, 16}));
  EXPECT_EQ((*caps)["DC_MAXEXTENT"], "215.9 x 355.6 mm");
  EXPECT_EQ((*caps)["DC_PERSONALITY"], "PCL XL");
  EXPECT_EQ((*caps)["help record (23115)"]["help file"], "syshnts.hlp");

  const HostRun one = Run("caps Office 33");
  ASSERT_EQ(one.status, 0) << one.errors;
  EXPECT_NE(one.out.find("  DC_NUP:\n    - 2\n"), std::string::npos) << one.out;
  EXPECT_EQ(one.out.find("DC_PAPERS"), std::string::npos) << one.out;
  const HostRun unknown = Run("--json caps Office 19");
  ASSERT_EQ(unknown.status, 0) << unknown.errors;
  const nlohmann::json unknownReport = unknown.Json();
  EXPECT_EQ((*Result(unknownReport, "caps"))["index 19"], -1);
  EXPECT_EQ(Run("caps Nowhere").status, 1);
}

TEST_F(DrvhostInstalledTest, EventsShowEveryDocumentEventWithItsEscapesAndStamps) {
  const HostRun run = Run("--json events Office");
  ASSERT_EQ(run.status, 0) << run.out << run.errors;
  const nlohmann::json report = run.Json();
  const nlohmann::json* events = Result(report, "events");
  ASSERT_NE(events, nullptr) << run.out;
  std::vector<std::string> sent;
  for (const nlohmann::json& event : (*events)["events"]) {
    sent.push_back(event["event"].get<std::string>() + "=" + std::to_string(event["answer"].get<int>()));
  }
  EXPECT_EQ(sent, (std::vector<std::string>{"CREATEDCPRE=1", "CREATEDCPOST=1", "STARTDOC=1", "STARTDOCPOST=1",
                                            "STARTPAGE=1", "ENDPAGE=1", "STARTPAGE=1", "ENDPAGE=1", "ENDDOC=1",
                                            "ENDDOCPOST=1", "DELETEDC=0"}));
  EXPECT_EQ((*events)["stamps"]["copy handed out"], true);
  std::vector<std::string> escapes;
  for (const nlohmann::json& escape : (*events)["escapes"]) escapes.push_back(escape["escape"]);
  // drvhost carries no version block: its application is not named.
  EXPECT_EQ(escapes, (std::vector<std::string>{"user", "computer", "domain", "job UUID", "system", "application",
                                               "executable", "port"}));
  EXPECT_EQ((*events)["escapes"][4]["text"], "OS Info: 5.1;2600;");
  EXPECT_EQ((*events)["escapes"][5]["text"], "Application Context not Available");
  EXPECT_EQ((*events)["escapes"][7]["text"], "LPT1:");
}

// A document whose sheets must be turned by hand shows the manual-duplex prompt: on the
// manual-duplex test printer (2-up) three pages do, two do not.
TEST_F(DrvhostProcessTest, EventsNameTheManualDuplexPromptWhenTheModuleShowsIt) {
  if (!ModuleBuilt()) GTEST_SKIP() << "the driver module is not built";
  const HostRun install = Run("--models " + Quoted(::test::TestModelDir()) + " install --model z410md --name Office");
  ASSERT_EQ(install.status, 0) << install.out << install.errors;
  for (const int pages : {2, 3}) {
    const HostRun run = Run("--json events Office --pages " + std::to_string(pages));
    ASSERT_EQ(run.status, 0) << run.out << run.errors;
    const nlohmann::json report = run.Json();
    const nlohmann::json* events = Result(report, "events");
    ASSERT_NE(events, nullptr) << run.out;
    EXPECT_EQ((*events)["events"].size(), 7u + 2u * pages);
    if (pages == 2) {
      EXPECT_FALSE(events->contains("manual-duplex prompt")) << run.out;
    } else {
      EXPECT_EQ((*events)["manual-duplex prompt"], "shown at ENDDOCPOST, page Finishing") << run.out;
    }
  }
}

// A job's DEVMODE as a file: the 220-byte public part asking for duplex printing.
std::string DuplexDevModeFile() {
  std::string bytes(220, '\0');
  bytes[64] = 0x01;  // dmSpecVersion 0x0401
  bytes[65] = 0x04;
  bytes[68] = static_cast<char>(220);  // dmSize
  bytes[73] = 0x10;  // dmFields: DM_DUPLEX (0x1000)
  bytes[94] = 2;     // dmDuplex: DMDUP_VERTICAL
  return bytes;
}

TEST_F(DrvhostInstalledTest, QueryReadsTheJobsDevModeFromAFileAndSaysWhyItCannotPrint) {
  const fs::path job = work_ / "duplex.devmode";
  std::ofstream(job, std::ios::binary) << DuplexDevModeFile();
  const HostRun run = Run("--json query Office --devmode " + Quoted(job.string()));
  ASSERT_EQ(run.status, 0) << run.out << run.errors;
  const nlohmann::json report = run.Json();
  const nlohmann::json* query = Result(report, "query");
  ASSERT_NE(query, nullptr) << run.out;
  EXPECT_EQ((*query)["printable"], false) << "the z410 has no duplex unit";
  EXPECT_EQ((*query)["message"], "Mismatch: User selected duplexing when duplex unit not installed.");

  const fs::path cut = work_ / "cut.devmode";
  std::ofstream(cut, std::ios::binary) << DuplexDevModeFile().substr(0, 100);
  const HostRun refused = Run("query Office --devmode " + Quoted(cut.string()));
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.errors.find("reading the DEVMODE file"), std::string::npos) << refused.errors;
  EXPECT_NE(refused.errors.find("declares 220 + 0 bytes, the file has 100"), std::string::npos) << refused.errors;
}

// print, query and convert read a DEVMODE file alike: a file cut short of the sizes it
// declares, emptied, or holding bytes after the record's end, is refused by each, and
// convert writes nothing.
TEST_F(DrvhostInstalledTest, EveryCommandRefusesACutOrLongerDevModeFileAlike) {
  const fs::path whole = work_ / "office.devmode";
  ASSERT_EQ(Run("devmode Office --out " + Quoted(whole.string())).status, 0);
  const std::string bytes = ReadAll(whole);
  ASSERT_EQ(bytes.size(), 1172u);
  const struct {
    std::string name;
    std::string bytes;
    std::string why;
  } cuts[] = {
      {"cut-300", bytes.substr(0, 300), "it declares 220 + 952 bytes, the file has 300"},
      {"cut-600", bytes.substr(0, 600), "it declares 220 + 952 bytes, the file has 600"},
      {"empty", "", "0 bytes, fewer than a DEVMODE's first 76"},
      {"longer", bytes + std::string(100, 'x'),
       "it declares 220 + 952 bytes, the file has 1272: the 100 bytes after the DEVMODE's end would be left unread"},
  };
  const fs::path out = work_ / "out.devmode";
  for (const auto& cut : cuts) {
    const fs::path file = work_ / (cut.name + ".devmode");
    std::ofstream(file, std::ios::binary) << cut.bytes;
    for (const std::string& command : {"convert " + Quoted(file.string()) + " " + Quoted(out.string()) + " CDM_CONVERT",
                                      "print Office --devmode " + Quoted(file.string()) + " --out " + Quoted(out.string()),
                                      "query Office --devmode " + Quoted(file.string())}) {
      const HostRun run = Run(command);
      EXPECT_EQ(run.status, 1) << command;
      EXPECT_NE(run.errors.find("FAILED: reading the DEVMODE file\n  where: " + file.string() + "\n"),
                std::string::npos)
          << command << ": " << run.errors;
      EXPECT_NE(run.errors.find(cut.why), std::string::npos) << command << ": " << run.errors;
      EXPECT_FALSE(fs::exists(out)) << command;
    }
  }
}

// A private part the driver does not take still prints, with the printer's own settings,
// but print, query and convert each say that it was not taken and why.
TEST_F(DrvhostInstalledTest, EveryCommandSaysWhenThePrivatePartIsNotTaken) {
  const fs::path whole = work_ / "office.devmode";
  ASSERT_EQ(Run("devmode Office --set dmCopies=2 --out " + Quoted(whole.string())).status, 0);
  const std::string bytes = ReadAll(whole);
  std::string damaged = bytes;
  for (size_t at = 300; at < 320; ++at) damaged[at] = static_cast<char>(~damaged[at]);  // packed settings
  std::string foreign = bytes;
  foreign[220 + 4] = 'Q';  // the driver name the private part carries
  const struct {
    std::string name;
    std::string bytes;
    std::string note;  // empty: taken, nothing said
  } cases[] = {
      {"whole", bytes, ""},
      {"damaged", damaged, "NO, its packed settings cannot be unpacked; the printer's own settings stand in for it"},
      {"foreign", foreign, "NO, it was written by another driver; the printer's own settings stand in for it"},
  };
  for (const auto& c : cases) {
    const fs::path file = work_ / (c.name + ".devmode");
    std::ofstream(file, std::ios::binary) << c.bytes;
    const std::string path = Quoted(file.string());
    const struct {
      std::string command;
      std::string result;
    } commands[] = {
        {"convert " + path + " " + Quoted((work_ / "out.devmode").string()) + " CDM_CONVERT", "convert"},
        {"print Office --devmode " + path + " --out " + Quoted((work_ / "job.pxl").string()), "print"},
        {"query Office --devmode " + path, "query"},
    };
    for (const auto& command : commands) {
      const HostRun run = Run("--json " + command.command);
      ASSERT_EQ(run.status, 0) << command.command << run.out << run.errors;
      const nlohmann::json report = run.Json();
      const nlohmann::json& result = *Result(report, command.result);
      if (c.note.empty()) {
        EXPECT_FALSE(result.contains("private part taken")) << c.name << ": " << command.result;
      } else {
        EXPECT_EQ(result.value("private part taken", ""), c.note) << c.name << ": " << command.result;
      }
    }
  }
}

TEST_F(DrvhostInstalledTest, UpgradeBringsEveryPrintersSettingsUpToTheDriver) {
  const HostRun run = Run("--json upgrade");
  ASSERT_EQ(run.status, 0) << run.out << run.errors;
  const nlohmann::json report = run.Json();
  const nlohmann::json* upgrade = Result(report, "upgrade");
  ASSERT_NE(upgrade, nullptr) << run.out;
  EXPECT_EQ((*upgrade)["Office"]["answer"], 1);
  EXPECT_EQ((*upgrade)["Office"]["physical settings stored"], true);
}

// Each failure says what failed, where and why, ends with status 1 and keeps nothing.
TEST_F(DrvhostProcessTest, FailuresSayWhatWhereAndWhy) {
  struct Case {
    std::string arguments;
    std::string what;
    std::string where;
    std::string why;
  };
  const fs::path missing = work_ / "no-such-dir";
  const Case cases[] = {
      {"install --model z999", "choosing the model", "z999", "no driver data file z999.gpd"},
      {"--models " + Quoted(missing.string()) + " install", "mounting the installation medium", missing.string(),
       "does not exist"},
  };
  for (const auto& c : cases) {
    const HostRun run = Run(c.arguments);
    EXPECT_EQ(run.status, 1) << c.arguments;
    for (const std::string& part : {"drvhost: FAILED: " + c.what + "\n", "  where: " + c.where + "\n", c.why}) {
      EXPECT_NE(run.errors.find(part), std::string::npos) << c.arguments << ": " << part << " in\n" << run.errors;
    }
    EXPECT_FALSE(fs::exists(state_ / "machine.state")) << c.arguments;
  }
}

TEST_F(DrvhostInstalledTest, CallsOnAMissingPrinterSayWhatWhereAndWhy) {
  const std::string kept = ReadAll(state_ / "machine.state");
  const struct {
    std::string arguments;
    std::string what;
    std::string where;
    std::string why;
  } cases[] = {
      {"info Nowhere", "opening the printer", "Nowhere", "ERROR_INVALID_PRINTER_NAME"},
      {"call DrvPrinterEvent Nowhere", "opening the printer", "Nowhere", "ERROR_INVALID_PRINTER_NAME"},
  };
  for (const auto& c : cases) {
    const HostRun run = Run(c.arguments);
    EXPECT_EQ(run.status, 1) << c.arguments;
    for (const std::string& part : {"drvhost: FAILED: " + c.what + "\n", "  where: " + c.where + "\n", c.why}) {
      EXPECT_NE(run.errors.find(part), std::string::npos) << c.arguments << ": " << part << " in\n" << run.errors;
    }
    EXPECT_EQ(ReadAll(state_ / "machine.state"), kept) << c.arguments;
  }
}

TEST_F(DrvhostProcessTest, DamagedStateIsRefusedAndLeftAsItWas) {
  fs::create_directories(state_);
  const std::string damaged = "not a kept machine";
  std::ofstream(state_ / "machine.state", std::ios::binary) << damaged;

  const HostRun run = Run("--json printers");
  EXPECT_EQ(run.status, 1);
  const nlohmann::json report = run.Json();
  EXPECT_FALSE(report["ok"].get<bool>());
  EXPECT_EQ(report["failure"]["what"], "loading the kept machine");
  EXPECT_EQ(ReadAll(state_ / "machine.state"), damaged);
}

// Only the commands that start a machine make one: every other command on a state folder
// that keeps no machine (a mistyped --state) fails, names the folder and makes nothing.
TEST_F(DrvhostProcessTest, CommandsOnAMissingStateFailAndMakeNothing) {
  // A DEVMODE file its commands take, so that the missing state is what fails.
  std::ofstream(work_ / "any.devmode", std::ios::binary) << DuplexDevModeFile();
  const std::string file = Quoted((work_ / "any.devmode").string());
  for (const std::string& command : std::vector<std::string>{"printers", "info Office", "caps Office", "call DrvUpgradePrinter Office", "devmode Office",
        "convert " + file + " " + Quoted((work_ / "converted.devmode").string()) + " CDM_CONVERT", "events Office", "query Office --devmode " + file,
        "print Office --out " + file, "sheet Office", "upgrade"}) {
    const HostRun run = Run(command);
    EXPECT_EQ(run.status, 1) << command;
    EXPECT_NE(run.errors.find("FAILED: loading the kept machine\n  where: " + state_.string() + "\n"),
              std::string::npos)
        << command << ": " << run.errors;
    EXPECT_NE(run.errors.find("no machine is kept in " + state_.string() + ": the folder does not exist"),
              std::string::npos)
        << command << ": " << run.errors;
    EXPECT_FALSE(fs::exists(state_)) << command;
  }
}

// What a command takes from its inputs (a DEVMODE file's record, a sheet script's actions)
// is read before the machine is loaded: an input its command refuses is refused with the
// same words on a state folder that keeps no machine, which would fail otherwise, and
// nothing is made, neither the state folder nor an output.
TEST_F(DrvhostProcessTest, AnInputItsCommandRefusesIsRefusedBeforeTheMachineIsLoaded) {
  const fs::path cut = work_ / "cut.devmode";
  std::ofstream(cut, std::ios::binary) << DuplexDevModeFile().substr(0, 100);
  const fs::path script = work_ / "script.txt";
  std::ofstream(script) << "page 0\nwave 1033\n";
  const fs::path out = work_ / "out.devmode";
  const std::string devModeRefused = "FAILED: reading the DEVMODE file\n  where: " + cut.string() +
                                     "\n  why:   it declares 220 + 0 bytes, the file has 100\n";
  const struct {
    std::string command;
    std::string refusal;
  } cases[] = {
      {"query Office --devmode " + Quoted(cut.string()), devModeRefused},
      {"print Office --devmode " + Quoted(cut.string()) + " --out " + Quoted(out.string()), devModeRefused},
      {"convert " + Quoted(cut.string()) + " " + Quoted(out.string()) + " CDM_CONVERT", devModeRefused},
      {"sheet Office --script " + Quoted(script.string()) + " --out " + Quoted(out.string()),
       "FAILED: reading the sheet script\n  where: " + script.string() + ":2\n  why:   unknown action \"wave\"\n"},
  };
  for (const auto& c : cases) {
    const HostRun run = Run(c.command);
    EXPECT_EQ(run.status, 1) << c.command;
    EXPECT_NE(run.errors.find(c.refusal), std::string::npos) << c.command << ": " << run.errors;
    EXPECT_EQ(run.errors.find("loading the kept machine"), std::string::npos) << c.command << ": " << run.errors;
    EXPECT_FALSE(fs::exists(state_)) << c.command;
    EXPECT_FALSE(fs::exists(out)) << c.command;
  }
}

// Runs on one state at the same time take their turns: each loads what the one before
// saved, so no printer one of them installs is lost, and a run that only reads writes
// nothing back over the others.
TEST_F(DrvhostProcessTest, RunsAtTheSameTimeOnOneStateLoseNoWrite) {
  if (!ModuleBuilt()) GTEST_SKIP() << "the driver module is not built";
  // The reader needs a machine to read: the first install starts it.
  ASSERT_EQ(Run("install --model z410 --name Base").status, 0);
  std::vector<std::string> installed{"Base"};
  for (int round = 0; round < 2; ++round) {
    const std::string first = "First" + std::to_string(round);
    const std::string second = "Second" + std::to_string(round);
    HostRun runs[3];
    std::thread together[] = {
        std::thread([&] { runs[0] = Run("install --model z410 --name " + first, "first"); }),
        std::thread([&] { runs[1] = Run("install --model z410c --name " + second, "second"); }),
        std::thread([&] { runs[2] = Run("printers", "reader"); }),
    };
    for (std::thread& run : together) run.join();
    for (const HostRun& run : runs) EXPECT_EQ(run.status, 0) << run.out << run.errors;
    installed.push_back(first);
    installed.push_back(second);
    const HostRun listed = Run("printers");
    for (const std::string& name : installed) {
      EXPECT_NE(listed.out.find("name: " + name + "\n"), std::string::npos) << "round " << round << ": " << name
                                                                             << " was lost\n" << listed.out;
    }
  }
}

// A DEVMODE changed field by field and kept in a file, then converted back by the driver
// of the printer it names.
TEST_F(DrvhostInstalledTest, DevModeMergesChangesAndConvertTakesTheFileBack) {
  const fs::path file = work_ / "office.devmode";
  const HostRun made =
      Run("--json devmode Office --set dmCopies=3 --set papersize=9 --set dmScale=50 --out " + Quoted(file.string()));
  ASSERT_EQ(made.status, 0) << made.out << made.errors;
  const nlohmann::json devMode = *Result(made.Json(), "devmode");
  EXPECT_EQ(devMode["size"], 1172);
  EXPECT_EQ(devMode["public part"]["dmCopies"], 3);
  EXPECT_EQ(devMode["public part"]["dmPaperSize"], 9);
  EXPECT_NE(devMode["dmFields names"].dump().find("\"dmCopies\""), std::string::npos);
  EXPECT_EQ(devMode["public part"]["dmDeviceName"], "Office");
  EXPECT_EQ(devMode["changes not taken"], nlohmann::json::array({"dmScale=50"}));
  EXPECT_EQ(devMode["private part"]["capacity"], 902);
  EXPECT_EQ(devMode["settings"].front(), "GAttributeComposite 360 DocumentSettings");
  EXPECT_NE(devMode["settings"].dump().find(" Copies: 3"), std::string::npos) << devMode["settings"].dump();
  EXPECT_EQ(fs::file_size(file), 1172u);

  const fs::path out = work_ / "converted.devmode";
  const HostRun converted = Run("--json convert " + Quoted(file.string()) + " " + Quoted(out.string()) + " CDM_CONVERT");
  ASSERT_EQ(converted.status, 0) << converted.out << converted.errors;
  EXPECT_EQ((*Result(converted.Json(), "convert"))["public part"]["dmCopies"], 3);
  EXPECT_EQ(fs::file_size(out), 1172u);

  const HostRun refused = Run("convert " + Quoted(file.string()) + " " + Quoted(out.string()) + " convert351");
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.errors.find("DrvConvertDevMode CDM_CONVERT351"), std::string::npos) << refused.errors;
  EXPECT_NE(refused.errors.find("answer FALSE"), std::string::npos) << refused.errors;

  const HostRun unknown = Run("devmode Office --set dmNoSuchField=1");
  EXPECT_EQ(unknown.status, 2) << "a usage error";
  EXPECT_NE(unknown.errors.find("not a public DEVMODE field"), std::string::npos) << unknown.errors;
}

}  // namespace

namespace {

using namespace drvhosttest;

// As the spooler does, print asks the driver first: a job it refuses is not printed, and
// the report gives the driver's own reason.
TEST_F(DrvhostInstalledTest, PrintRefusesAJobTheDriverCannotPrintAndSaysWhy) {
  const fs::path devMode = work_ / "plain.devmode";
  ASSERT_EQ(Run("devmode Office --out " + Quoted(devMode.string())).status, 0);
  std::string bytes = ReadAll(devMode);
  const size_t paperSizeAt = offsetof(DEVMODEW, dmPaperSize);
  bytes[paperSizeAt] = static_cast<char>(0x0F);  // paper number 9999: no paper of the driver
  bytes[paperSizeAt + 1] = static_cast<char>(0x27);
  const fs::path refused = work_ / "refused.devmode";
  std::ofstream(refused, std::ios::binary) << bytes;

  const HostRun query = Run("--json query Office --devmode " + Quoted(refused.string()));
  ASSERT_EQ(query.status, 0) << query.out << query.errors;
  const nlohmann::json report = query.Json();
  const nlohmann::json* answer = Result(report, "query");
  ASSERT_NE(answer, nullptr) << query.out;
  ASSERT_EQ((*answer)["printable"], false);

  const fs::path job = work_ / "refused.pxl";
  const HostRun print = Run("print Office --devmode " + Quoted(refused.string()) + " --out " + Quoted(job.string()));
  EXPECT_EQ(print.status, 1);
  EXPECT_NE(print.errors.find("the driver refuses the job: " + (*answer)["message"].get<std::string>()),
            std::string::npos)
      << print.errors;
  EXPECT_FALSE(fs::exists(job));
}

// Every call an application makes with a DEVMODE reads what the printer keeps and never
// writes it: the installed options the device sheet stored stay as they were, byte for byte.
TEST_F(DrvhostInstalledTest, DevModeCallsLeaveWhatThePrinterKeepsByteEqual) {
  const fs::path script = work_ / "options.txt";
  std::ofstream(script) << "page Configure\nselect 7037 \"Optional 500-sheet tray\"\nok\n";
  const HostRun sheet = Run("sheet Office --device --script " + Quoted(script.string()));
  ASSERT_EQ(sheet.status, 0) << sheet.out << sheet.errors;
  const RegistryValues before = PrinterRegistryOf(state_, u"Office");
  ASSERT_FALSE(before.empty());

  const fs::path devMode = work_ / "two.devmode";
  const fs::path converted = work_ / "converted.devmode";
  const std::string calls[] = {
      "devmode Office --set dmCopies=2 --set dmCollate=1 --out " + Quoted(devMode.string()),
      "convert " + Quoted(devMode.string()) + " " + Quoted(converted.string()) + " CDM_CONVERT",
      "convert " + Quoted(devMode.string()) + " " + Quoted(converted.string()) + " CDM_DRIVER_DEFAULT",
      "query Office --devmode " + Quoted(devMode.string()),
      "caps Office",
      "events Office",
      "print Office --pages 2 --devmode " + Quoted(devMode.string()) + " --out " + Quoted((work_ / "job.pxl").string()),
  };
  for (const std::string& call : calls) {
    const HostRun run = Run(call);
    ASSERT_EQ(run.status, 0) << call << "\n" << run.out << run.errors;
    EXPECT_EQ(Differences(before, PrinterRegistryOf(state_, u"Office")), "") << "after " << call;
  }
  const HostRun info = Run("info Office");
  // Tray 1, Tray 2 and the one optional tray chosen.
  EXPECT_NE(info.out.find("paper sources (DC_BINS): 3"), std::string::npos) << info.out;
}

}  // namespace
