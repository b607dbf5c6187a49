// What the driver stores and sends, pinned by digest: the models' data files as
// the build makes them, the DEVMODE (public and private part) a printer's
// driver writes by default and with settings changed, and the bytes of sample
// jobs through each writer with copies and pages per sheet. A change of the
// code that is meant to keep behaviour keeps every digest; one that changes a
// stored or sent byte shows here which. (A spooled page's file image is pinned
// beside its class, in the pipeline's tests.)

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "PrintSideFixture.h"
#include "model/attributes/AttributeIds.h"
#include "platform/spooler/DevMode.h"
#include "platform/system/Clock.h"
#include "platform/system/World.h"
#include "printside/PrintJob.h"
#include "printside/PrintJobDriver.h"
#include "printside/PrintSession.h"
#include "settings/devmode/GNTDevModeHandler.h"
#include "support/BuildPaths.h"
#include "support/HostFiles.h"
#include "support/Sha256.h"
#include "writers/pcl5/fonts/GPcl5DownloadedFont.h"

namespace printsidetest {
namespace {

using Settings = std::vector<std::pair<int32_t, int16_t>>;

std::string DigestOf(const std::string& bytes) {
  return plat::test::Sha256Hex(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

std::string DigestOf(const std::vector<uint8_t>& bytes) { return plat::test::Sha256Hex(bytes); }

class StoredBytesPinTest : public PrintSideTest {
 protected:
  // A job's header carries the time it was printed: the clock stands still for
  // the test.
  void SetUp() override {
    PrintSideTest::SetUp();
    using namespace std::chrono;
    plat::Current<plat::Clock>().SetManual(sys_days{2026y / December / 1} + 9h);
  }

  // The printer's DEVMODE after the public fields of `devMode` are merged over
  // it, as its driver packs it.
  std::vector<uint8_t> MergedDevMode(const std::u16string& printer, const DEVMODEW& devMode) {
    std::vector<uint8_t> bytes(sizeof(DEVMODEW));
    std::memcpy(bytes.data(), &devMode, sizeof(DEVMODEW));
    const printside::PrintSession session;
    printside::PrintJob job(printer);
    EXPECT_TRUE(job.Problem().empty() && job.UseDevMode(bytes)) << job.Problem();
    GNTDevModeHandler* handler = job.Driver() == nullptr ? nullptr : job.Driver()->GetDevModeHandler();
    if (handler == nullptr) return {};
    const std::span<const uint8_t> merged = handler->Bytes();
    return std::vector<uint8_t>(merged.begin(), merged.end());
  }

  // The digest of a three-page sample job printed with the settings changed.
  std::string JobDigest(const std::u16string& printer, const Settings& settings, const std::string& name) {
    const std::string path = OutputPath(name);
    // The PCL 5 writer numbers its soft fonts from a count the process keeps: every job
    // starts it afresh, whatever the process printed before.
    GPcl5DownloadedFont::ResetIdCounter();
    const printside::SampleOutcome outcome = Print(printer, 3, path, DevModeWith(printer, settings));
    EXPECT_TRUE(outcome.printed) << name << ": " << outcome.error;
    return DigestOf(ReadHostFile(path));
  }
};

TEST_F(StoredBytesPinTest, TheModelsDataFilesKeepTheirBytes) {
  const struct {
    const char* folder;
    const char* model;
    const char* digest;
  } files[] = {
      {::test::ModelDir(), "z410", "209aee3b632d5ed96cdc84c8561525fd96596c0e9c680df188f08abe06963a3b"},
      {::test::ModelDir(), "z410c", "6505d57027128b2a025c042f60e0666244415b444aa081c9c59472f6d7c37bf7"},
      {::test::TestModelDir(), "z410ps", "6dc8458542b4126889b94f9343456f6ffddd9907005d10637f673de4e9aa0c57"},
      {::test::TestModelDir(), "z410pcl5", "f156520919b814d45f7b1beff209b155fd0c965e1514d2d5ad6b9ad30a79d0c1"},
  };
  for (const auto& file : files) {
    const std::string bytes =
        ReadHostFile((std::filesystem::path(file.folder) / (std::string(file.model) + ".gpd")).string());
    ASSERT_FALSE(bytes.empty()) << file.model;
    EXPECT_EQ(DigestOf(bytes), file.digest) << file.model;
  }
}

TEST_F(StoredBytesPinTest, TheDevModesTheDriverWritesKeepTheirBytes) {
  const Settings changed = {
      {attr::kCopies, 3}, {attr::kCollate, 1}, {attr::kNUpChoice, 4}, {attr::kPrintColorAsGray, 1}};
  DEVMODEW publicFields{};
  publicFields.dmSpecVersion = 0x0401;
  publicFields.dmSize = sizeof(DEVMODEW);
  publicFields.dmFields = DM_COPIES | DM_ORIENTATION | DM_PAPERSIZE;
  publicFields.dmCopies = 2;
  publicFields.dmOrientation = DMORIENT_LANDSCAPE;
  publicFields.dmPaperSize = DMPAPER_A4;
  const struct {
    const char* model;
    const char* byDefault;
    const char* withSettings;
    const char* withPublicFields;
  } models[] = {
      {"z410", "79d1affc1d9feca696b490ffb5d9f081fcea71a92c67559c829a470de44602e1",
       "70f148e75657a3a7c5c4fb3454dbf2ba09e149dc06f1becd66bdd183d53c6016",
       "64bae877191a2b55b4da22b886a5954e84a3956100517132bbd23f60d0611d07"},
      {"z410c", "99f48535c50948bb06e13ca54a2277324ed9953a245ffbe7998e5629d68cfdbe",
       "871d8b2952f3b4ea77035263ffc6cb29c80106b4947ae01471f45455ef224992",
       "eb6180b0115105762c9191b0f6dfd67bc425fc537ddf81fdce7373a730110198"},
  };
  for (const auto& model : models) {
    const std::u16string printer = InstallPrinter(model.model);
    DEVMODEW named = publicFields;
    std::copy(printer.begin(), printer.end(), named.dmDeviceName);
    EXPECT_EQ(DigestOf(DevModeWith(printer, {})), model.byDefault) << model.model;
    EXPECT_EQ(DigestOf(DevModeWith(printer, changed)), model.withSettings) << model.model;
    EXPECT_EQ(DigestOf(MergedDevMode(printer, named)), model.withPublicFields) << model.model;
  }
}

TEST_F(StoredBytesPinTest, SampleJobsThroughEachWriterKeepTheirBytes) {
  const Settings twoCopies = {{attr::kCopies, 2}, {attr::kCollate, 0}};
  const Settings twoCollatedCopies = {{attr::kCopies, 2}, {attr::kCollate, 1}};
  const Settings twoUp = {{attr::kNUpChoice, 2}};
  const Settings twoUpTwoCopies = {{attr::kNUpChoice, 2}, {attr::kCopies, 2}, {attr::kCollate, 1}};
  const struct {
    const char* model;
    const char* twoCopies;
    const char* twoCollatedCopies;
    const char* twoUp;
    const char* twoUpTwoCopies;
  } writers[] = {
      {"z410c", "7e7834dfefeccfa12a245d4d5f1aec7988abafc7ca768c67cd4912127eb20ba1",
       "74c6793298c53355e4243780b4533bb557dd5d561e7f4ed187bd2e4ade438698",
       "b2c9d1641902c31e378f3c9cb64bf83d67f9f4109b22310e0e3b42a593500c14",
       "5740cfee3c74528d19f25a048be2440c15123c063387a5752ca14cf7f7a821d1"},
      {"z410ps", "55f6978f295276643eab3b87b69a31e7a952f4e055935ffc3a24ab69f25d02a6",
       "3aaa673c29b0dcd8943e6ad9b82aad9ebc4353c4cbc15ea6cfafe29d1eba48a4",
       "eee3108b9aa1b4529d88a61a8be221aeddb5cd0b7b18a576f3282cfd3cadd791",
       "ba22536e76034da3806d7020dcf5c4cd3aec754b7c86b828517220c204e2d347"},
      {"z410pcl5", "cba7be73aa0a7236d71c3684fe1a48ad966a6da63304f702946f01ed104ad523",
       "b524eb5fafce80528bc6066688e90bb5369104670cc71f3de4c76bcfad668993",
       "a28034abdd31435899f2cc8d90a0e5be6e83175d21944aebaeb450ccb7971239",
       "1fdd2b279bf16c586a8c115034a73c68966817067c5aaa64187443858dcaf30c"},
  };
  for (const auto& writer : writers) {
    const std::u16string printer = InstallPrinter(writer.model);
    const std::string model(writer.model);
    EXPECT_EQ(JobDigest(printer, twoCopies, model + "-copies"), writer.twoCopies) << model;
    EXPECT_EQ(JobDigest(printer, twoCollatedCopies, model + "-collated"), writer.twoCollatedCopies) << model;
    EXPECT_EQ(JobDigest(printer, twoUp, model + "-2up"), writer.twoUp) << model;
    EXPECT_EQ(JobDigest(printer, twoUpTwoCopies, model + "-2up-copies"), writer.twoUpTwoCopies) << model;
  }
}

}  // namespace
}  // namespace printsidetest
