/*
 * Checks how a printer key completes its names from the simulated spooler and how two keys
 * compare. The fixture adds the printers Office and Lab, which report the same driver and port. A
 * key is built from a name, a handle or both, and its names are complete once it is constructed,
 * so the tests only read them back. A handle opened by a test stays the test's own to close.
 */
#include "driver/GPrinterKey.h"

#include <gtest/gtest.h>

#include "platform/spooler/SpoolerFaults.h"
#include "platform/system/World.h"
#include "platform/text/TextConversion.h"
#include "support/SpoolerFixture.h"
#include "support/WideText.h"

namespace {

using ::test::Utf8;

class GPrinterKeyTest : public plat::test::SpoolerFixture {
 protected:
  void SetUp() override {
    SpoolerFixture::SetUp();
    AddPrinter(u"Office");
    AddPrinter(u"Lab");
  }
};

TEST_F(GPrinterKeyTest, AKeyFromANameAloneGetsEveryNameAndNoHandle) {
  const GPrinterKey key(nullptr, OLWString(u"OFFICE"), 0);
  EXPECT_EQ(key.PrinterHandle(), nullptr) << "the handle the key opened is closed again";
  EXPECT_EQ(Utf8(key.PrinterName()), "Office") << "the spooler's form of the name";
  EXPECT_EQ(Utf8(key.DriverName()), "Z410 Test Driver");
  EXPECT_EQ(Utf8(key.PortName()), "LPT1:");
}

TEST_F(GPrinterKeyTest, AKeyFromAHandleAndAnEmptyNameGetsTheNameFromTheSpooler) {
  HANDLE printer = Open(u"Lab", 0);
  const GPrinterKey key(printer, OLWString(), 0);
  EXPECT_EQ(key.PrinterHandle(), printer);
  EXPECT_EQ(Utf8(key.PrinterName()), "Lab");
  EXPECT_EQ(Utf8(key.DriverName()), "Z410 Test Driver");
  EXPECT_EQ(Utf8(key.PortName()), "LPT1:");
  EXPECT_TRUE(ClosePrinter(printer)) << "the caller's handle is left open";
}

TEST_F(GPrinterKeyTest, AKeyTheSpoolerCannotAnswerForKeepsWhatTheCallerGave) {
  const GPrinterKey missing(nullptr, OLWString(u"Nowhere"), 0);
  EXPECT_EQ(missing.PrinterHandle(), nullptr);
  EXPECT_EQ(Utf8(missing.PrinterName()), "Nowhere");
  EXPECT_TRUE(missing.DriverName().IsEmpty());
  EXPECT_TRUE(missing.PortName().IsEmpty());

  // Office exists, so the empty driver name below comes from the injected GetPrinter failure and
  // not from an unknown name.
  plat::Current<plat::SpoolerFaults>().Fail(plat::SpoolerCall::GetPrinter, ERROR_NOT_ENOUGH_MEMORY, 2);
  const GPrinterKey busy(nullptr, OLWString(u"Office"), 0);
  EXPECT_EQ(Utf8(busy.PrinterName()), "Office");
  EXPECT_TRUE(busy.DriverName().IsEmpty());
}

TEST_F(GPrinterKeyTest, EqualityTakesEveryPartAndTheSameDeviceOnlyTheDriver) {
  HANDLE printer = Open(u"Office", 0);
  const GPrinterKey a(printer, OLWString(u"Office"), 0);
  const GPrinterKey b(printer, OLWString(u"Office"), 0);
  const GPrinterKey flagged(printer, OLWString(u"Office"), 1);
  const GPrinterKey byName(nullptr, OLWString(u"Office"), 0);
  const GPrinterKey lab(nullptr, OLWString(u"Lab"), 0);
  // This form takes driver and port from the caller, so the key can name a driver other than the
  // one the spooler reports for Lab.
  const GPrinterKey otherDriver(nullptr, OLWString(u"Lab"), OLWString(u"Other"), OLWString(u"LPT1:"), 0);
  // Handle, driver, port and flag match those of a, which leaves the letter case of the name as
  // the only difference. Given in this form the name stays OFFICE, while a key made from the name
  // alone takes the spooler's spelling.
  const GPrinterKey otherCase(printer, OLWString(u"OFFICE"), OLWString(u"Z410 Test Driver"), OLWString(u"LPT1:"), 0);
  EXPECT_TRUE(a.IsEqual(b));
  EXPECT_FALSE(a.IsEqual(flagged)) << "the flag counts for equality";
  EXPECT_TRUE(a.IsSameDevice(flagged));
  EXPECT_FALSE(a.IsEqual(byName)) << "the handle counts";
  EXPECT_FALSE(a.IsEqual(otherCase)) << "case counts";
  EXPECT_TRUE(a.IsSameDevice(lab)) << "two printers on one driver";
  EXPECT_FALSE(lab.IsSameDevice(otherDriver));
  ClosePrinter(printer);
}

}  // namespace
