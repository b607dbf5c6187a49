#pragma once
// Sample jobs through the page filters of a model's output chain: a printer installed for
// the model, DEVMODEs made from its settings with the user's choices changed, watermarks
// added to its pool as an administrator would, and each job's sheets read back from its
// PCL XL stream.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "PrintSideFixture.h"
#include "driver/GDriverServer.h"
#include "driver/GPrinterKey.h"
#include "model/attributes/AttributeAccess.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GAttributeComposite.h"
#include "model/attributes/GStringAttribute.h"
#include "model/attributes/GValueAttribute.h"
#include "platform/files/FileFaults.h"
#include "platform/spooler/PrinterCalls.h"
#include "platform/spooler/SpoolerRecords.h"
#include "platform/system/Environment.h"
#include "platform/system/World.h"
#include "printside/PrintJob.h"
#include "printside/PrintJobDriver.h"
#include "printside/PrintSession.h"
#include "printside/SampleDocument.h"
#include "settings/devmode/GNTDevModeHandler.h"
#include "writers/pclxl/XLReader.h"


namespace printsidetest {
namespace filterjob {

const std::u16string kWatermarkText = u"DRAFT";

using SettingsEdit = std::function<void(GAttributeComposite&)>;

// A value of the printing settings, where the job's state takes it from.
inline SettingsEdit Printing(std::vector<std::pair<int32_t, int16_t>> values) {
  return [values](GAttributeComposite& settings) {
    MPersistentObject* printing = settings.FindById(attr::kPrintingSettings);
    ASSERT_NE(printing, nullptr);
    for (const auto& [id, value] : values) {
      delete printing->RemoveById(id);
      printing->Add(new GValueAttribute(value, id));
    }
  };
}

// The user's choices where the property sheets keep them: in the document options.
inline SettingsEdit Chosen(std::vector<std::pair<int32_t, int16_t>> values) {
  return [values](GAttributeComposite& settings) {
    MPersistentObject* options = settings.FindById(attr::kDocumentOptions);
    ASSERT_NE(options, nullptr);
    for (const auto& [id, value] : values) {
      ASSERT_TRUE(AttributeAccess::SetValue(options, id, value)) << "the options hold " << id;
    }
  };
}

inline SettingsEdit PagesPerSheet(int16_t pages) {
  return [pages](GAttributeComposite& settings) {
    MPersistentObject* printing = settings.FindById(attr::kPrintingSettings);
    ASSERT_NE(printing, nullptr);
    auto* nup = new GAttributeComposite(attr::kNUpSettings);
    nup->Add(new GValueAttribute(pages, attr::kNUpChoice));
    nup->Add(new GValueAttribute(0, attr::kNUpPageOrderChoice));
    nup->Add(new GValueAttribute(0, attr::kNUpBordersChoice));
    printing->Add(nup);
  };
}

// Copies of the document, collated or not, with further edits.
inline SettingsEdit Copies(int16_t copies, int16_t collate, std::vector<SettingsEdit> more = {}) {
  return [copies, collate, more](GAttributeComposite& settings) {
    AttributeAccess::PutValue(settings, attr::kCopies, copies);
    AttributeAccess::PutValue(settings, attr::kCollate, collate);
    for (const SettingsEdit& edit : more) edit(settings);
  };
}

inline SettingsEdit SelectWatermark(const char* name) {
  return [name](GAttributeComposite& settings) {
    MPersistentObject* selection = settings.FindById(attr::kSelectedWatermark);
    ASSERT_NE(selection, nullptr);
    delete selection->RemoveById(attr::kSelectedWatermarkName);
    selection->Add(new GStringAttribute(OLCString(name), attr::kSelectedWatermarkName));
    AttributeAccess::PutValue(*selection, attr::kWMFirstPageOnly, 0);
    AttributeAccess::PutValue(*selection, attr::kSelectedWatermarkFlag, 0);
  };
}

class FilterChainJobTest : public PrintSideTest {
 protected:
  void SetUp() override {
    PrintSideTest::SetUp();
    printer_ = InstallPrinter(Model());
  }

  virtual std::string Model() const { return "z410c"; }

  // The printer's DEVMODE as its driver packs it, after the edit.
  std::vector<uint8_t> DevMode(const SettingsEdit& edit) {
    const printside::PrintSession session;
    printside::PrintJob job(printer_);
    EXPECT_TRUE(job.UseDevMode({})) << job.Problem();
    GNTDevModeHandler* handler = job.Driver() == nullptr ? nullptr : job.Driver()->GetDevModeHandler();
    if (handler == nullptr || handler->GetSettings() == nullptr) return {};
    std::unique_ptr<GAttributeComposite> settings(static_cast<GAttributeComposite*>(handler->GetSettings()->DeepCopy()));
    edit(*settings);
    EXPECT_NE(handler->Refresh(settings.get()), 0);
    const std::span<const uint8_t> bytes = handler->Bytes();
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
  }

  // As an administrator would: the printer's kept settings changed and stored again.
  void ChangePrinterData(int32_t part, const std::function<void(MPersistentObject&)>& change) {
    const printside::PrintSession session;
    PRINTER_DEFAULTSW access{nullptr, nullptr, PRINTER_ALL_ACCESS};
    HANDLE admin = nullptr;
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(printer_.c_str()), &admin, &access));
    {
      printside::PrintJobDriver driver(GPrinterKey(admin, OLWString(printer_.c_str()), 0));
      ASSERT_TRUE(GDriverServer::InitialiseDriver(driver));
      ASSERT_NE(driver.TakeDocument(nullptr), 0);
      MPersistentObject* settings = driver.Settings();
      MPersistentObject* kept = settings == nullptr ? nullptr : settings->FindById(part);
      ASSERT_NE(kept, nullptr);
      std::unique_ptr<MPersistentObject> changed(kept->DeepCopy());
      change(*changed);
      EXPECT_TRUE(driver.SaveSettingsObject(*changed));
    }
    ClosePrinter(admin);
  }

  // Prints the sample document with the DEVMODE; the job's sheets and its PJL header.
  std::string Sheets(int32_t pages, const std::vector<uint8_t>& devMode, std::string* header = nullptr) {
    const std::string path = OutputPath("filtered.pxl");
    const printside::SampleOutcome outcome = Print(printer_, pages, path, devMode);
    EXPECT_TRUE(outcome.printed) << outcome.error;
    EXPECT_TRUE(SpoolFolderEntries().empty()) << "the filters' spool files are gone with the job";
    const std::string job = ReadHostFile(path);
    const size_t stream = job.find(") KZ-PCL XL;");
    const size_t trailer = stream == std::string::npos ? stream : job.find("\x1B%-12345X", stream);
    if (trailer == std::string::npos) return "no stream";
    if (header != nullptr) *header = job.substr(0, stream);
    const xltest::Parsed parsed = xltest::Parse(std::vector<uint8_t>(job.begin() + static_cast<ptrdiff_t>(stream),
                                                                     job.begin() + static_cast<ptrdiff_t>(trailer)));
    return parsed.ok() ? xltest::SheetOrder(parsed, kWatermarkText) : parsed.error;
  }

  // Adds a watermark record to the printer's pool (as the Watermark Details dialog keeps
  // one): the text in Arial at the size, its angle mode (0 horizontal, 1 diagonal, ...).
  void AddWatermark(const char* name, const char* text, int16_t size, int16_t angleMode) {
    ChangePrinterData(attr::kDriverData, [&](MPersistentObject& driverData) {
      MPersistentObject* pool = driverData.FindById(attr::kWatermarkPool);
      if (pool == nullptr) {
        pool = new GAttributeComposite(attr::kWatermarkPool);
        driverData.Add(pool);
      }
      auto* record = new GAttributeComposite(attr::kWatermarkRecord);
      record->Add(new GStringAttribute(OLCString(name), attr::kWatermarkName));
      record->Add(new GStringAttribute(OLCString(text), attr::kWatermarkText));
      record->Add(new GStringAttribute(OLCString("Arial"), attr::kWMFont));
      const std::pair<int32_t, int16_t> values[] = {
          {attr::kWMFontCharSet, 0},  {attr::kWMFontStyle, 0},        {attr::kWMFontWeight, 0},
          {attr::kWMFontSize, size},  {attr::kWMFontWidth, 0},        {attr::kWMFontEscapement, angleMode},
          {attr::kWMCustomAngle, 0},  {attr::kWMOffsetX, 0},          {attr::kWMOffsetY, 0},
          {attr::kWMShadeLevel, 224}, {attr::kWMColorRed, 224},       {attr::kWMColorGreen, 224},
          {attr::kWMColorBlue, 224}};
      for (const auto& [id, value] : values) record->Add(new GValueAttribute(value, id));
      pool->Add(record);
    });
  }

  std::u16string printer_;
};

}  // namespace filterjob
}  // namespace printsidetest
