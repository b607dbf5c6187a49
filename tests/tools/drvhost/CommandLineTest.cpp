// What drvhost does with a command line a user got wrong: one status for every usage error,
// in JSON when JSON was asked for; a folder given where a file is expected; and convert's
// printer named beyond the 31 characters a DEVMODE holds.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "DrvhostFixture.h"
#include "platform/text/EchoedText.h"

namespace fs = std::filesystem;

namespace {

using namespace drvhosttest;

// Each command line is refused before anything is done, with status 2, as text on standard
// error or, under --json, as a JSON report on standard output; no state is made.
TEST_F(DrvhostProcessTest, EveryUsageErrorEndsWithOneStatusAndAnswersInJsonWhenAsked) {
  const struct {
    std::string arguments;
    std::string why;
  } cases[] = {
      {"prnters", "prnters"},
      {"info", "PRINTER is required"},
      {"caps Office 70000", "70000"},
      {"install --model", "--model"},
      {"install --name ''", "the printer name is empty"},
      {"install --model ''", "the model name is empty"},
      {"sheet Office --page 1", "--page requires --png"},
      {"sheet Office --png pictures --page -1", "--page: \"-1\" is out of range 0 to 2147483647"},
      {"convert in.devmode out.devmode CDM_CONVERT --printer ''", "the printer name is empty"},
  };
  for (const auto& c : cases) ExpectUsageError(c.arguments, c.why);
}

// Every number of the command line is read by one rule: decimal digits alone, after a '-'
// when negative; no blank, no '+', no other base (hexadecimal after 0x only where the usage
// says so: call). A value that cannot be read ends the run with status 2 before any work,
// naming the option, the value and why. A new numeric option joins by a row.
TEST_F(DrvhostProcessTest, EveryNumberOfTheCommandLineIsReadByOneRule) {
  const struct {
    std::string arguments;
    std::string why;
  } cases[] = {
      {"print Office --out x.pxl --pages 0x10", "--pages: \"0x10\" is not a number"},
      {"print Office --out x.pxl --pages ' 3'", "--pages: \" 3\" is not a number"},
      {"print Office --out x.pxl --pages abc", "--pages: \"abc\" is not a number"},
      {"print Office --out x.pxl --pages 1-3", "--pages: \"1-3\" is not a number"},
      {"print Office --out x.pxl --pages 10000", "--pages: \"10000\" is out of range 1 to 9999"},
      {"events Office --pages +3", "--pages: \"+3\" is not a number"},
      {"events Office --pages 1000", "--pages: \"1000\" is out of range 1 to 999"},
      {"caps Office 12x", "INDEX: \"12x\" is not a number"},
      {"caps Office 0b11", "INDEX: \"0b11\" is not a number"},
      {"caps Office 99999999999999999999999", "INDEX: \"99999999999999999999999\" is out of range 0 to 65535"},
      {"sheet Office --png pictures --page '2 '", "--page: \"2 \" is not a number"},
      {"sheet Office --png pictures --page 1e3", "--page: \"1e3\" is not a number"},
      {"devmode Office --set dmCopies=0x2", "the value is not a number"},
      {"devmode Office --set 'dmCopies= 2'", "the value is not a number"},
      {"devmode Office --set dmScale=-40000", "the value is out of range -32768 to 32767"},
      {"call DrvDeviceCapabilities Office ' 2'", "not a number (decimal, or hexadecimal after 0x)"},
      {"call DrvDeviceCapabilities Office +2", "not a number (decimal, or hexadecimal after 0x)"},
      {"call DrvDeviceCapabilities Office 4294967296", "out of range -2147483648 to 4294967295"},
  };
  for (const auto& c : cases) ExpectUsageError(c.arguments, c.why);
}

// A text that becomes a name on the machine (a printer's, a model's, a form's, an
// extension's) and is not UTF-8 is refused with status 2 before any work, its bytes shown
// as \xNN: no two names of different bytes become one name of U+FFFD.
TEST_F(DrvhostProcessTest, ANameThatIsNotUtf8IsRefusedWithItsBytesShown) {
  const std::string why = "\"Bad\\xFFUTF\" is not UTF-8 text";
  const std::string bad = Quoted("Bad\xFFUTF");
  const std::string cases[] = {
      "install --name " + bad,
      "install --model " + bad,
      "info " + bad,
      "print " + bad + " --out x.pxl",
      "upgrade " + bad,
      "convert in.devmode out.devmode CDM_CONVERT --printer " + bad,
  };
  for (const std::string& arguments : cases) ExpectUsageError(arguments, why);
  ExpectUsageError("devmode Office --set formname=" + bad, "not UTF-8 text", "formname=Bad\\xFFUTF");
  ExpectUsageError("call DrvPrinterEvent " + bad, "not UTF-8 text", "Bad\\xFFUTF");
  ExpectUsageError("call KZDrv_RegisterExtension Office " + bad, "not UTF-8 text", "Bad\\xFFUTF");
}

// A printer that exists is not reached, nor a new one added, by a name of other bytes that
// would read the same once made UTF-8: the machine stays byte for byte as it was.
TEST_F(DrvhostInstalledTest, AnInstallNamedInBytesOfNoCharacterChangesNothing) {
  const std::string kept = ReadAll(state_ / "machine.state");
  for (const char* name : {"Bad\xFFUTF", "Bad\xFEUTF"}) {
    const HostRun run = Run("install --model z410 --name " + Quoted(name));
    EXPECT_EQ(run.status, 2) << run.errors;
    EXPECT_NE(run.errors.find(plat::ShownText(name)), std::string::npos) << run.errors;
    EXPECT_EQ(run.errors.find("\xEF\xBF\xBD"), std::string::npos) << "a raw U+FFFD: " << run.errors;
  }
  EXPECT_EQ(ReadAll(state_ / "machine.state"), kept);
  EXPECT_EQ(Run("printers").out.find("Bad"), std::string::npos);
}

// A number is read as the decimal it writes: 010 is ten, not the octal eight.
TEST_F(DrvhostInstalledTest, ANumberWithLeadingZerosIsDecimal) {
  const HostRun run = Run("--json print Office --pages 010 --out " + Quoted((work_ / "ten.pxl").string()));
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ((*Result(run.Json(), "print"))["pages"], 10) << run.out;
}

// An output named with a slash at its end names a folder: it is refused as cp refuses one,
// saying so, whether something of that name is there or not; nothing is made.
TEST_F(DrvhostInstalledTest, AnOutputNameEndingInASlashIsRefusedAsAFolders) {
  const fs::path file = work_ / "office.devmode";
  ASSERT_EQ(Run("devmode Office --out " + Quoted(file.string())).status, 0);
  const std::string bytes = ReadAll(file);
  for (const std::string& target : {(work_ / "new.pxl").string() + "/", file.string() + "/"}) {
    for (const std::string& command : {"print Office --out " + Quoted(target), "devmode Office --out " + Quoted(target),
                                       "convert " + Quoted(file.string()) + " " + Quoted(target) + " CDM_CONVERT"}) {
      const HostRun run = Run(command);
      EXPECT_EQ(run.status, 1) << command;
      EXPECT_NE(run.errors.find("a name ending in / names a folder, not a file"), std::string::npos)
          << command << ": " << run.errors;
    }
  }
  EXPECT_FALSE(fs::exists(work_ / "new.pxl"));
  EXPECT_EQ(ReadAll(file), bytes);
}

// Every command that names a printer refuses an empty name alike, upgrade's optional one too.
TEST_F(DrvhostProcessTest, EveryCommandRefusesAnEmptyPrinterName) {
  const std::string commands[] = {"info ''",  "caps '' 2",          "events ''",           "sheet ''",
                                  "devmode ''", "query '' --devmode x", "print '' --out x.pxl", "upgrade ''"};
  for (const std::string& command : commands) ExpectUsageError(command, "the printer name is empty");
}

TEST_F(DrvhostProcessTest, HelpEndsWellAndNamesTheDefaultsAndTheManual) {
  const HostRun top = Run("--help");
  EXPECT_EQ(top.status, 0) << top.errors;
  const size_t named = top.out.find("The manual: ");
  ASSERT_NE(named, std::string::npos) << top.out;
  const size_t path = named + std::string("The manual: ").size();
  EXPECT_TRUE(fs::is_regular_file(top.out.substr(path, top.out.find('\n', path) - path))) << top.out;
  const HostRun help = Run("install --help");
  EXPECT_EQ(help.status, 0) << help.errors;
  EXPECT_NE(help.out.find("default z410c"), std::string::npos) << help.out;
  EXPECT_NE(help.out.find("default: the driver's name"), std::string::npos) << help.out;
  const HostRun convert = Run("convert --help");
  EXPECT_EQ(convert.status, 0) << convert.errors;
  EXPECT_NE(convert.out.find("--printer"), std::string::npos) << convert.out;
}

// Every file argument refuses a folder with status 1 and names it, before any work is done
// for it; the kept machine stays as it was.
TEST_F(DrvhostInstalledTest, EveryFileArgumentRefusesAFolderAndNamesIt) {
  const fs::path folder = work_ / "a folder";
  fs::create_directories(folder);
  const fs::path devMode = work_ / "office.devmode";
  ASSERT_EQ(Run("devmode Office --out " + Quoted(devMode.string())).status, 0);
  const std::string kept = ReadAll(state_ / "machine.state");
  const std::string dir = Quoted(folder.string());
  const std::string file = Quoted(devMode.string());
  const std::string commands[] = {
      "sheet Office --script " + dir,
      "sheet Office --out " + dir,
      "print Office --devmode " + dir + " --out " + Quoted((work_ / "job.pxl").string()),
      "print Office --out " + dir,
      "query Office --devmode " + dir,
      "convert " + dir + " " + Quoted((work_ / "out.devmode").string()) + " CDM_CONVERT",
      "convert " + file + " " + dir + " CDM_CONVERT",
      "devmode Office --out " + dir,
  };
  for (const std::string& command : commands) {
    const HostRun run = Run(command);
    EXPECT_EQ(run.status, 1) << command;
    EXPECT_NE(run.errors.find("  where: " + folder.string() + "\n"), std::string::npos) << command << ": " << run.errors;
    EXPECT_NE(run.errors.find("it is a folder, not a file"), std::string::npos) << command << ": " << run.errors;
    EXPECT_TRUE(fs::is_empty(folder)) << command;
    EXPECT_FALSE(fs::exists(work_ / "out.devmode")) << command;
    EXPECT_EQ(ReadAll(state_ / "machine.state"), kept) << command;
  }
}

// Every folder argument (the state folder, the medium's folders, the picture folder) given
// something other than a folder, or a place where no folder can be made, says what it is,
// rather than that it does not exist, before anything is done, and leaves it as it was:
// the medium's folders too for a command that installs nothing.
TEST_F(DrvhostProcessTest, AFolderArgumentGivenSomethingElseNamesWhatItIs) {
  const fs::path file = work_ / "a file";
  std::ofstream(file) << "not a folder";
  const fs::path fifo = work_ / "a fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  fs::create_symlink("/dev/null", work_ / "device");
  fs::create_symlink("nowhere", work_ / "dangling");
  fs::create_symlink("loop", work_ / "loop");
  const struct {
    fs::path path;
    std::string why;
  } cases[] = {
      {file, "it is a file, not a folder"},
      {fifo, "it is a FIFO, not a folder"},
      {work_ / "device", "it is a character device, not a folder"},
      {work_ / "dangling", "it is a symbolic link that leads nowhere, not a folder"},
      {work_ / "loop", "it is a symbolic link in a loop of links, not a folder"},
      {file / "state", "it would lie in " + file.string() + ", which is a file, not a folder"},
      {work_ / std::string(300, 'p'), "File name too long"},
  };
  const std::string program = Quoted(::test::DrvhostProgram());
  for (const auto& c : cases) {
    const std::string given = Quoted(c.path.string());
    const std::string state = "--state " + Quoted(state_.string());
    for (const std::string& arguments : {"--state " + given + " printers", "--state " + given + " install",
                                         state + " --modules " + given + " install",
                                         state + " --models " + given + " install",
                                         state + " --modules " + given + " printers",
                                         state + " --models " + given + " caps Office",
                                         state + " sheet Office --png " + given}) {
      const fs::path errors = work_ / "errors.txt";
      const int status = std::system((program + " " + arguments + " >/dev/null 2>" + Quoted(errors.string())).c_str());
      EXPECT_EQ(WEXITSTATUS(status), 1) << arguments;
      const std::string why = ReadAll(errors);
      EXPECT_NE(why.find("  where: " + c.path.string() + "\n"), std::string::npos) << arguments << ": " << why;
      EXPECT_NE(why.find(c.why), std::string::npos) << arguments << ": " << why;
      EXPECT_EQ(why.find("starts one there"), std::string::npos) << arguments << ": " << why;
    }
  }
  EXPECT_EQ(ReadAll(file), "not a folder");
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_FALSE(fs::exists(work_ / "nowhere"));
  EXPECT_FALSE(fs::exists(state_)) << "the runs were refused before the machine was touched";
}

// A DEVMODE holds 31 characters of its printer's name: convert reaches a printer of a longer
// name through --printer, its report names the printer used, and without it the failure says
// why. A DEVMODE not of the driver's layout is still refused, with the reason.
TEST_F(DrvhostProcessTest, ConvertReachesAPrinterByNameAndSaysWhyADevModeIsRefused) {
  if (!ModuleBuilt()) GTEST_SKIP() << "the driver module is not built";
  const std::string name = "Accounting floor two colour laser printer";
  ASSERT_EQ(Run("install --model z410c --name " + Quoted(name)).status, 0);
  const fs::path devMode = work_ / "long.devmode";
  ASSERT_EQ(Run("devmode " + Quoted(name) + " --out " + Quoted(devMode.string())).status, 0);
  const std::string out = Quoted((work_ / "out.devmode").string());

  const HostRun cut = Run("convert " + Quoted(devMode.string()) + " " + out + " CDM_CONVERT");
  EXPECT_EQ(cut.status, 1);
  EXPECT_NE(cut.errors.find("  where: " + name.substr(0, 31) + "\n"), std::string::npos) << cut.errors;
  EXPECT_NE(cut.errors.find("--printer NAME"), std::string::npos) << cut.errors;

  const HostRun named = Run("--json convert " + Quoted(devMode.string()) + " " + out + " CDM_CONVERT --printer " +
                            Quoted(name));
  ASSERT_EQ(named.status, 0) << named.out << named.errors;
  EXPECT_EQ((*Result(named.Json(), "convert"))["printer"], name);
  EXPECT_EQ(fs::file_size(work_ / "out.devmode"), fs::file_size(devMode));

  std::string publicOnly = ReadAll(devMode).substr(0, 220);
  publicOnly[70] = publicOnly[71] = 0;  // dmDriverExtra
  const fs::path older = work_ / "public-only.devmode";
  std::ofstream(older, std::ios::binary) << publicOnly;
  fs::remove(work_ / "out.devmode");
  const HostRun refused = Run("convert " + Quoted(older.string()) + " " + out + " CDM_CONVERT --printer " + Quoted(name));
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.errors.find("ERROR_INVALID_PARAMETER (87)"), std::string::npos) << refused.errors;
  EXPECT_NE(refused.errors.find("the driver merges only a DEVMODE of its own layout (dmSpecVersion 1025, dmSize 220, "
                                "dmDriverExtra 952), and this one has dmSpecVersion 1025, dmSize 220, dmDriverExtra 0"),
            std::string::npos)
      << refused.errors;
  EXPECT_FALSE(fs::exists(work_ / "out.devmode"));
}

}  // namespace
