// The values a command takes as text (a DEVMODE change, convert's mode, an entry point and
// its arguments): one that cannot be read is a usage error like one the parser refuses,
// with status 2, found before anything is done.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "DrvhostFixture.h"

namespace fs = std::filesystem;

namespace commandvaluetest {
namespace {

using namespace drvhosttest;

// Each value is refused before the state is looked at (there is none here, which a command
// that went on would fail on with status 1), as text and, under --json, as a JSON report,
// naming the value and why.
TEST_F(DrvhostProcessTest, EveryValueThatCannotBeReadIsAUsageError) {
  const struct {
    std::string arguments;
    std::string where;
    std::string why;
  } cases[] = {
      {"devmode Office --set dmCopies=abc", "dmCopies=abc", "the value is not a number"},
      {"devmode Office --set dmCopies=2x", "dmCopies=2x", "the value is not a number"},
      {"devmode Office --set dmBogus=1", "dmBogus", "not a public DEVMODE field"},
      {"devmode Office --set dmCopies", "dmCopies", "expected field=value"},
      {"devmode Office --set dmCopies=70000", "dmCopies=70000", "the value is out of range -32768 to 32767"},
      {"devmode Office --set dmSize=3", "dmSize=3", "a field of the record's layout"},
      {"devmode Office --set dmCopies=2 --set formname=" + std::string(32, 'A'), "formname=", "longer than 31"},
      {"convert in.devmode out.devmode BOGUS", "BOGUS", "not a conversion mode"},
      {"call DrvDeviceCapabilities Office abc", "abc", "not a number (decimal, or hexadecimal after 0x)"},
      {"call DrvDeviceCapabilities Office 0x100000000", "0x100000000", "out of range -2147483648 to 4294967295"},
      {"call DrvDocumentEvent Office 1 5 x 10", "x", "not a number"},
      {"call DrvPrinterEvent Office 3 1 7", "7", "one argument too many"},
      {"call DrvDocumentProperties Office 1", "1", "one argument too many"},
      {"call DrvDocumentPropertySheets Office sheets", "sheets", "expected sheet|settings|null"},
      {"call KZDrv_RegisterExtension Office KZEXT.DLL on", "on", "not a number"},
      {"call DrvBogus Office", "DrvBogus", "not an entry point this host calls (DrvPrinterEvent, "},
      {"call DrvPrinterEvent", "DrvPrinterEvent", "no printer named"},
      {"call DrvPrinterEvent ''", "DrvPrinterEvent", "the printer name is empty"},
  };
  for (const auto& c : cases) ExpectUsageError(c.arguments, c.why, c.where);
}

// The values read up front are read the same way when the command runs: those that can be
// read still reach the module, in every form the usage names.
TEST_F(DrvhostInstalledTest, ValuesThatCanBeReadStillReachTheModule) {
  const std::string commands[] = {
      "devmode Office --set copies=3 --set DMFORMNAME=Legal",
      "call DrvDeviceCapabilities Office 0x2",
      "call DrvDocumentEvent Office",
      "call DrvDocumentPropertySheets Office null",
      "call KZDrv_RegisterExtension Office KZEXT.DLL 1",
  };
  for (const std::string& command : commands) {
    const HostRun run = Run(command);
    EXPECT_EQ(run.status, 0) << command << ": " << run.errors;
  }
}

}  // namespace
}  // namespace commandvaluetest
