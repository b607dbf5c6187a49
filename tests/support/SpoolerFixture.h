#pragma once

#include <string>
#include <vector>

#include "platform/spooler/Winspool.h"
#include "support/WorldTest.h"

namespace plat::test {

// A machine with one installed driver ("Z410 Test Driver", its files placed by an
// installer in the driver directory) and helpers to add printers and read records back.
class SpoolerFixture : public WorldTest {
 protected:
  static constexpr const char16_t* kDriver = u"Z410 Test Driver";

  void SetUp() override;
  // Places the test driver's files and adds the driver, as an installer does.
  static void InstallTestDriver();

  static void WriteFile(const std::u16string& path, const std::string& bytes);
  static std::string ReadFile(const std::u16string& path);

  // Adds a local printer on the test driver and closes the handle AddPrinterW gave.
  static void AddPrinter(const char16_t* name, DEVMODEW* devMode = nullptr);
  // Opens a printer with the access asked for (0: the default); fails the test otherwise.
  static HANDLE Open(const char16_t* name, ACCESS_MASK access);

  // The record a two-call query gives: asks for the size, then fills a buffer of it.
  template <class Query>
  static std::vector<BYTE> TwoCall(Query query) {
    DWORD needed = 0;
    EXPECT_FALSE(query(nullptr, 0, &needed));
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    std::vector<BYTE> buffer(needed);
    EXPECT_TRUE(query(buffer.data(), needed, &needed));
    return buffer;
  }
};

}  // namespace plat::test
