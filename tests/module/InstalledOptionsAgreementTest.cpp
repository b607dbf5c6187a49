// Two-sided printing and collated copies asked three ways, through Z410UI.DLL and
// Z410JOB.DLL as a host loads them, for every combination of the duplexing unit and the
// mopier the Configure tab offers, on both models: the capabilities an application reads,
// the job check the spooler asks of a DEVMODE that wants the option, and the job the print
// module makes of that DEVMODE. They agree: an option the capabilities offer is printable
// and reaches the PJL header; one they do not offer is refused by the check and by the job.
// Collated copies are always offered: the mopier makes them (QTY), else the host prints
// whole sets.
#include <gtest/gtest.h>

#include <string>

#include "ModulePrinterFixture.h"
#include "platform/spooler/DevMode.h"
#include "platform/spooler/DriverUiRecords.h"
#include "platform/spooler/PrinterCalls.h"

namespace {

using moduletest::Bytes;
using moduletest::Public;
using QueryCall = BOOL(PDEVQUERYPRINT_INFO);

constexpr char kDuplexLines[] = "@PJL SET DUPLEX=ON\r\n@PJL SET BINDING=LONGEDGE\r\n";
constexpr char kCollatedCopiesLine[] = "@PJL SET QTY=2\r\n";

struct Installed {
  bool duplexUnit;
  bool mopier;
};

// A printer of one model, installed and initialised as an installer does, its two modules
// loaded, and what the user and the applications do with it.
class InstalledOptionsAgreementTest : public moduletest::ModulePrinterTest {
 protected:
  void Install(const char* model) {
    GiveSpoolFolder();
    ModulePrinterTest::Install(model);
    Initialise();
  }

  // The printer's DEVMODE as an application gets it, with public fields changed and not
  // merged by the driver.
  Bytes DevModeAsking(DWORD fields, short duplex, short collate) {
    Bytes devMode = DefaultDevMode();
    DEVMODEW& asked = Public(devMode);
    asked.dmFields |= fields;
    asked.dmDuplex = duplex;
    asked.dmCollate = collate;
    asked.dmCopies = 2;
    return devMode;
  }

  // The job check (DevQueryPrintEx).
  bool Printable(Bytes& devMode) {
    DEVQUERYPRINT_INFO query{};
    query.cbSize = plat::kDevQueryPrintInfoSize;
    query.Level = 1;
    query.hPrinter = printer_;
    query.pDevMode = &Public(devMode);
    return Entry<QueryCall>(ui_, "DevQueryPrintEx")(&query) != FALSE;
  }

  // The PJL header of a two-page job printed with the DEVMODE; empty when the job was
  // refused, which leaves no file.
  std::string PrintedHeader(const Bytes& devMode) {
    const PrintedFile job = PrintSample(devMode, 2);
    if (!job.printed) {
      EXPECT_FALSE(job.error.empty());
      return {};
    }
    return job.bytes.substr(0, job.bytes.find("@PJL ENTER LANGUAGE"));
  }
};

struct ModelCase {
  const char* model;
};

class OptionsOfEachModel : public InstalledOptionsAgreementTest, public ::testing::WithParamInterface<ModelCase> {};

TEST_P(OptionsOfEachModel, CapabilitiesJobCheckAndJobAgree) {
  Install(GetParam().model);
  for (const Installed options : {Installed{false, false}, Installed{true, false}, Installed{false, true},
                                  Installed{true, true}}) {
    SCOPED_TRACE(testing::Message() << GetParam().model << ": duplexing unit " << options.duplexUnit << ", mopier "
                                    << options.mopier);
    Configure(options.duplexUnit, options.mopier);
    EXPECT_EQ(Capability(DC_DUPLEX), options.duplexUnit ? 1u : 0u);
    EXPECT_EQ(Capability(DC_COLLATE), 1u) << "the mopier or the host collates";

    Bytes duplex = DevModeAsking(DM_DUPLEX, DMDUP_VERTICAL, DMCOLLATE_FALSE);
    EXPECT_EQ(Printable(duplex), options.duplexUnit);
    const std::string duplexJob = PrintedHeader(duplex);
    EXPECT_EQ(duplexJob.empty(), !options.duplexUnit) << "printed as the job check answered";
    if (options.duplexUnit) {
      EXPECT_NE(duplexJob.find(kDuplexLines), std::string::npos) << duplexJob;
    }

    Bytes collated = DevModeAsking(DM_COLLATE | DM_COPIES, DMDUP_SIMPLEX, DMCOLLATE_TRUE);
    EXPECT_TRUE(Printable(collated));
    const std::string collatedJob = PrintedHeader(collated);
    ASSERT_FALSE(collatedJob.empty()) << "printed as the job check answered";
    EXPECT_EQ(collatedJob.find(kCollatedCopiesLine) != std::string::npos, options.mopier)
        << "the printer makes the sets with its mopier, the host without: " << collatedJob;
    EXPECT_NE(collatedJob.find("@PJL SET DUPLEX=OFF\r\n"), std::string::npos) << "one-sided as asked";
  }
}

INSTANTIATE_TEST_SUITE_P(Models, OptionsOfEachModel, ::testing::Values(ModelCase{"z410"}, ModelCase{"z410c"}),
                         [](const ::testing::TestParamInfo<ModelCase>& info) { return std::string(info.param.model); });

}  // namespace
