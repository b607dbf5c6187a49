#pragma once
// The print side's tests: a simulated machine with a printer installed for a Z410 model
// (its driver data file as the build made it), on which sample jobs print into host files
// of a temporary folder.

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "printside/PrintSample.h"
#include "support/WorldTest.h"


namespace printsidetest {

class PrintSideTest : public plat::test::WorldTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Installs a driver carrying the model's data file and a printer on it; the printer's name.
  std::u16string InstallPrinter(const std::string& model);
  // A path in the test's own host folder.
  std::string OutputPath(const std::string& name) const;
  // Prints the sample document of `pages` pages on the printer into the file.
  printside::SampleOutcome Print(const std::u16string& printer, int32_t pages, const std::string& path,
                                 std::vector<uint8_t> devMode = {});
  // The printer's DEVMODE as its driver packs it, with the settings' values of the ids
  // changed first (each found anywhere in the settings tree, or added at its top).
  std::vector<uint8_t> DevModeWith(const std::u16string& printer,
                                   const std::vector<std::pair<int32_t, int16_t>>& values);
  static std::string ReadHostFile(const std::string& path);
  // The files left in the test's host folder and in the job driver's spool folder.
  std::vector<std::string> HostFolderEntries() const;
  static std::vector<std::string> SpoolFolderEntries();

  std::filesystem::path folder_;
};

}  // namespace printsidetest
