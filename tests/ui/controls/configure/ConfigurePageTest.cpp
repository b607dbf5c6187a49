// The Configure page of the real device sheet: the base printer with its preset, the
// mopier, the duplexing unit, the optional destinations and sources, and what the
// printer's capabilities and the document sheet make of the options once the sheet is
// accepted.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "winnt40/HostedSheetFixture.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GAttributeComposite.h"
#include "model/attributes/GDisplayString.h"
#include "model/attributes/GStringAttribute.h"
#include "model/attributes/GValueAttribute.h"
#include "model/core/MCountedPtrIterator.h"
#include "model/media/GBin.h"
#include "model/media/GFormToTrayDatabase.h"
#include "model/media/GPaperHandlingDevice.h"
#include "pipeline/GPeripheral.h"
#include "platform/spooler/DriverUiRecords.h"
#include "platform/system/World.h"
#include "platform/windows/DialogScripts.h"
#include "platform/windows/PropertySheetHost.h"
#include "platform/windows/User32.h"
#include "platform/windows/UserActions.h"
#include "winnt40/GNTUIDriver.h"

namespace winnt40test {
namespace {

constexpr int kConfigure = 1;  // NT Forms, Configure
constexpr int kBasePrinter = 7013;
constexpr int kMopier = 7024;
constexpr int kDuplexUnit = 7023;
constexpr int kDestinations = 7033;
constexpr int kModes = 7035;
constexpr int kModeLabel = 7036;
constexpr int kSources = 7037;
constexpr int kMore = 7049;
constexpr WORD kMoreDialog = 7500;
constexpr int kTotalMemory = 7091;
constexpr int kHardDisk = 7046;
constexpr int16_t kPrinterSelects = 19;
constexpr WORD kOptionalTray = 259;  // Tray 3, the first 500-sheet tray

GNTUIDriver* configureDriver = nullptr;

LONG ConfigureDeviceSheet(PROPSHEETUI_INFO* info, LPARAM parameter) {
  return configureDriver->DevicePropertySheets(info, parameter);
}

LONG ConfigureDocumentSheet(PROPSHEETUI_INFO* info, LPARAM parameter) {
  return configureDriver->DocumentPropertySheets(info, parameter);
}

// Sets a value of the tree, adding it at the top when the tree has none.
void PutValue(MPersistentObject* tree, int32_t id, int16_t value) {
  if (auto* held = dynamic_cast<GValueAttribute*>(tree->FindById(id)); held != nullptr) {
    held->SetValue(value);
  } else {
    tree->Add(new GValueAttribute(value, id));
  }
}

MPersistentObject* DeviceAttributes(SheetDescriptor& sheet) {
  return static_cast<GPeripheral*>(sheet.model->FindById(attr::kPrinter))->GetAttributes();
}

// An optional output accessory with operation modes 2, 3 and 4 (3 selected), each with
// one bin numbered from 4.
GPaperHandlingDevice* MailboxAccessory() {
  auto* device = new GPaperHandlingDevice(OLCString("GALLOMAX 4-BIN"), GPaperHandlingDevice::kOutputDevice, 1, 0, 0,
                                          0, attr::kBinPool);
  device->SetDisplayString(GDisplayString(0, "Mailbox unit", nullptr));
  for (uint16_t mode : {2, 3, 4}) {
    auto* bins = new GAttributeComposite(0);
    bins->Add(new GBin(OLCString("Mailbox bin"), static_cast<int16_t>(mode + 2), attr::kBin));
    device->AddConfiguration(mode, bins);
  }
  (void)device->SelectConfiguration(3);
  return device;
}

class ConfigurePageTest : public HostedSheetTest {
 protected:
  void TearDown() override {
    configureDriver = nullptr;
    HostedSheetTest::TearDown();
  }

  // The device sheet as the spooler shows it to a new session, played on the Configure
  // page and accepted.
  void AcceptDeviceSheet(const std::function<void(HWND page)>& user) {
    Reopen();
    DEVICEPROPERTYHEADER header{plat::kDevicePropertyHeaderSize, 0, OpenKept(kPrinter, PRINTER_ALL_ACCESS),
                                const_cast<LPWSTR>(kPrinter)};
    plat::Current<plat::PropertySheetHost>().Queue([&](plat::PropertySheet& sheet) {
      ASSERT_TRUE(sheet.SelectPage(kConfigure));
      user(sheet.Page(kConfigure));
      ASSERT_TRUE(sheet.Ok());
    });
    DWORD result = 0;
    EXPECT_EQ(CommonPropertySheetUIW(nullptr, &ConfigureDeviceSheet, reinterpret_cast<LPARAM>(&header), &result),
              CPSUI_OK);
  }

  void Reopen() {
    sheets_.reset();
    driver_ = MakeDriver(OpenKept(kPrinter, PRINTER_ALL_ACCESS));
    sheets_ = std::make_unique<GNTPropertySheets>(*driver_);
    configureDriver = driver_.get();
  }

  DWORD Capability(WORD index) {
    auto driver = MakeDriver(OpenKept(kPrinter, PRINTER_ALL_ACCESS));
    return driver->DeviceCapabilities(OpenKept(kPrinter, PRINTER_ALL_ACCESS), nullptr, index, nullptr, nullptr);
  }

  // The physical settings the printer keeps, one "id=value" a line for its values and texts.
  std::string StoredPhysicalSettings() {
    auto driver = MakeDriver(OpenKept(kPrinter, PRINTER_ALL_ACCESS));
    std::unique_ptr<MPersistentObject> physical = driver->LoadSettingsObject(attr::kPhysicalSettings);
    if (!physical) return {};
    std::string text;
    std::unique_ptr<MCountedPtrIterator> children(physical->NewIterator());
    while (children->Advance()) {
      const MPersistentObject* child = children->Current();
      text += std::to_string(child->Id()) + "=";
      if (const auto* value = dynamic_cast<const GValueAttribute*>(child)) text += std::to_string(value->Value());
      if (const auto* string = dynamic_cast<const GStringAttribute*>(child)) text += string->Value().Data();
      text += "\n";
    }
    return text;
  }

  std::vector<WORD> Bins() {
    auto driver = MakeDriver(OpenKept(kPrinter, PRINTER_ALL_ACCESS));
    HANDLE printer = OpenKept(kPrinter, PRINTER_ALL_ACCESS);
    std::vector<WORD> bins(driver->DeviceCapabilities(printer, nullptr, DC_BINS, nullptr, nullptr));
    (void)driver->DeviceCapabilities(printer, nullptr, DC_BINS, bins.data(), nullptr);
    return bins;
  }

  // Opens More Configuration Options from the page, plays `user` in it and presses OK.
  static void InMoreOptions(HWND page, const std::function<void(HWND dialog)>& user) {
    plat::Current<plat::DialogScripts>().QueueById(kMoreDialog, [&](HWND dialog) {
      user(dialog);
      EXPECT_TRUE(plat::ui::Click(dialog, IDOK));
    });
    ASSERT_TRUE(plat::ui::Click(page, kMore));
  }
};

bool Offers(const std::vector<WORD>& bins, WORD bin) { return std::find(bins.begin(), bins.end(), bin) != bins.end(); }

// What the user installs on the tab is what the printer's capabilities answer once the
// sheet is accepted: the duplexing unit (DC_DUPLEX), the optional tray (DC_BINS), the
// memory (DC_PRINTERMEM). Collated copies (DC_COLLATE) are offered with the mopier and
// without it, when the host prints whole sets.
TEST_F(ConfigurePageTest, InstalledOptionsReachThePrintersCapabilities) {
  EXPECT_EQ(Capability(DC_DUPLEX), 1u);
  EXPECT_FALSE(Offers(Bins(), kOptionalTray));
  EXPECT_EQ(Capability(DC_PRINTERMEM), 128u * 1024) << "128 MB, in kilobytes";
  EXPECT_EQ(Capability(DC_COLLATE), 1u);

  AcceptDeviceSheet([](HWND page) {
    EXPECT_EQ(plat::ui::Checked(page, kDuplexUnit), BST_CHECKED);
    EXPECT_FALSE(plat::ui::Enabled(page, kMopier)) << "no hard disk";
    ASSERT_TRUE(plat::ui::Check(page, kDuplexUnit, false));
    ASSERT_TRUE(plat::ui::Select(page, kSources, u"Optional 500-sheet tray"));
    InMoreOptions(page, [](HWND dialog) {
      ASSERT_TRUE(plat::ui::Check(dialog, kHardDisk, true));
      ASSERT_TRUE(plat::ui::Type(dialog, kTotalMemory, u"64"));
      ASSERT_TRUE(plat::ui::Leave(dialog, kTotalMemory));
    });
    EXPECT_TRUE(plat::ui::Enabled(page, kMopier)) << "a hard disk and 64 MB";
    ASSERT_TRUE(plat::ui::Check(page, kMopier, true));
  });
  EXPECT_EQ(Capability(DC_DUPLEX), 0u);
  EXPECT_TRUE(Offers(Bins(), kOptionalTray));
  EXPECT_EQ(Capability(DC_PRINTERMEM), 64u * 1024) << "the 64 MB typed, in kilobytes";
  EXPECT_EQ(Capability(DC_COLLATE), 1u);

  // The next sheet shows what was kept; taking the options back gives the capabilities back.
  AcceptDeviceSheet([](HWND page) {
    EXPECT_EQ(plat::ui::Checked(page, kDuplexUnit), BST_UNCHECKED);
    EXPECT_EQ(plat::ui::Text(page, kSources), u"Optional 500-sheet tray");
    EXPECT_EQ(plat::ui::Checked(page, kMopier), BST_CHECKED);
    ASSERT_TRUE(plat::ui::Check(page, kDuplexUnit, true));
    ASSERT_TRUE(plat::ui::Select(page, kSources, u"(None)"));
  });
  EXPECT_EQ(Capability(DC_DUPLEX), 1u);
  EXPECT_FALSE(Offers(Bins(), kOptionalTray));
}

// One 500-sheet tray chosen in the list is one tray: Tray 3 alone, whatever Tray 1 is
// set to (its 100-sheet configuration is numbered 2, like two 500-sheet trays).
TEST_F(ConfigurePageTest, OneOptionalTrayInstallsTray3Alone) {
  constexpr WORD kTray4 = 260;
  AcceptDeviceSheet([](HWND page) { ASSERT_TRUE(plat::ui::Select(page, kSources, u"Optional 500-sheet tray")); });
  const std::vector<WORD> bins = Bins();
  EXPECT_TRUE(Offers(bins, kOptionalTray));
  EXPECT_FALSE(Offers(bins, kTray4));
}

// The document sheet an application opens offers two-sided printing only while a
// duplexing unit is installed.
TEST_F(ConfigurePageTest, TheDocumentSheetFollowsTheDuplexingUnit) {
  constexpr int kBothSides = 3011;
  const auto bothSidesOffered = [&] {
    Reopen();
    std::vector<BYTE> devMode(sizeof(DEVMODEW) + 4096, 0);
    DOCUMENTPROPERTYHEADER header{plat::kDocumentPropertyHeaderSize,
                                  0,
                                  OpenKept(kPrinter, PRINTER_ALL_ACCESS),
                                  const_cast<LPWSTR>(kPrinter),
                                  nullptr,
                                  reinterpret_cast<DEVMODEW*>(devMode.data()),
                                  static_cast<DWORD>(devMode.size()),
                                  DM_UPDATE | DM_COPY};
    bool offered = false;
    plat::Current<plat::PropertySheetHost>().Queue([&](plat::PropertySheet& sheet) {
      EXPECT_TRUE(sheet.SelectPage(u"Finishing"));
      offered = plat::ui::Visible(sheet.Page(sheet.Current()), kBothSides);
      EXPECT_TRUE(sheet.Cancel());
    });
    DWORD result = 0;
    (void)CommonPropertySheetUIW(nullptr, &ConfigureDocumentSheet, reinterpret_cast<LPARAM>(&header), &result);
    return offered;
  };
  EXPECT_TRUE(bothSidesOffered());
  AcceptDeviceSheet([](HWND page) { ASSERT_TRUE(plat::ui::Check(page, kDuplexUnit, false)); });
  EXPECT_FALSE(bothSidesOffered());
}

// The list holds the model's base printers; choosing one writes its preset options, and
// the page shows them at once.
TEST_F(ConfigurePageTest, ABasePrinterBringsItsPreset) {
  Play(SheetDescriptor::kDeviceSheet, {}, [](OpenSheet& sheet) {
    HWND page = sheet.Show(kConfigure);
    EXPECT_EQ(plat::ui::Items(page, kBasePrinter),
              (std::vector<std::u16string>{u"KZ Color Vellumax Z410", u"KZ Color Vellumax Z410N",
                                           u"KZ Color Vellumax Z410DN", u"KZ Color Vellumax Z410HDN"}));
    EXPECT_EQ(plat::ui::Text(page, kBasePrinter), u"KZ Color Vellumax Z410DN");

    ASSERT_TRUE(plat::ui::Select(page, kBasePrinter, u"KZ Color Vellumax Z410HDN"));
    EXPECT_EQ(sheet.Value(attr::kBundles), 8003);
    EXPECT_EQ(sheet.Value(attr::kPrinterHardDisk), 1);
    EXPECT_EQ(sheet.Value(attr::kCollationUnit), 1);
    EXPECT_EQ(sheet.Text(attr::kOptionalPaperSources), "500-sheet tray");
    EXPECT_EQ(plat::ui::Text(page, kSources), u"Optional 500-sheet tray");
    EXPECT_TRUE(plat::ui::Enabled(page, kMopier));
    EXPECT_EQ(plat::ui::Checked(page, kMopier), BST_CHECKED);

    ASSERT_TRUE(plat::ui::Select(page, kBasePrinter, u"KZ Color Vellumax Z410"));
    EXPECT_EQ(sheet.Value(attr::kDuplexUnit), 0);
    EXPECT_EQ(plat::ui::Checked(page, kDuplexUnit), BST_UNCHECKED);
    EXPECT_FALSE(plat::ui::Enabled(page, kMopier));
    EXPECT_EQ(plat::ui::Checked(page, kMopier), BST_UNCHECKED);
    EXPECT_EQ(sheet.Value(attr::kCollationUnit), 0) << "the unavailable mopier is written off";
  });
}

// The mopier needs a hard disk and at least 64 MB; its box writes collation alike.
TEST_F(ConfigurePageTest, TheMopierNeedsADiskAndMemoryAndCarriesCollation) {
  const struct {
    int16_t disk;
    int16_t memory;
    bool offered;
  } cases[] = {{1, 64, true}, {1, 63, false}, {0, 128, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "disk " << c.disk << ", " << c.memory << " MB");
    Play(SheetDescriptor::kDeviceSheet, {}, [&](OpenSheet& sheet) {
      HWND page = sheet.Show(kConfigure);
      sheet.UserChanges(kConfigure, [&](GAttributeView& settings) {
        (void)settings.SetValue(attr::kPrinterHardDisk, c.disk);
        (void)settings.SetValue(attr::kMemory, c.memory);
      });
      EXPECT_EQ(plat::ui::Enabled(page, kMopier), c.offered);
      if (!c.offered) return;
      ASSERT_TRUE(plat::ui::Check(page, kMopier, true));
      EXPECT_EQ(sheet.Value(attr::kCollationUnit), 1);
      EXPECT_EQ(sheet.Value(attr::kCollate), 1);
      ASSERT_TRUE(plat::ui::Check(page, kMopier, false));
      EXPECT_EQ(sheet.Value(attr::kCollationUnit), 0);
      EXPECT_EQ(sheet.Value(attr::kCollate), 0);
    });
  }
}

// Removing the duplexing unit turns two-sided printing off unless the printer offers
// manual duplex (which its rule allows for heavy paper into the face-up bin only).
TEST_F(ConfigurePageTest, RemovingTheDuplexingUnitKeepsTwoSidedPrintingOnlyWithManualDuplex) {
  for (const int16_t manual : {0, 3}) {
    SCOPED_TRACE(manual);
    Reopen();
    const auto withManualDuplex = [&](SheetDescriptor& sheet) {
      PutValue(DeviceAttributes(sheet), attr::kManualDuplex, manual);
      PutValue(sheet.settings, attr::kManualDuplex, manual);
      PutValue(sheet.settings, attr::kDuplex, 1);
      PutValue(sheet.settings, attr::kOutputBin, 2);
      if (auto* type = dynamic_cast<GStringAttribute*>(sheet.settings->FindById(attr::kMediaType))) {
        type->SetValue("Heavy");
      } else {
        sheet.settings->Add(new GStringAttribute("Heavy", attr::kMediaType));
      }
    };
    Play(SheetDescriptor::kDeviceSheet, withManualDuplex, [&](OpenSheet& sheet) {
      HWND page = sheet.Show(kConfigure);
      EXPECT_EQ(sheet.Value(attr::kDuplex), 1);
      ASSERT_TRUE(plat::ui::Check(page, kDuplexUnit, false));
      EXPECT_EQ(sheet.Value(attr::kDuplexUnit), 0);
      EXPECT_EQ(sheet.Value(attr::kDuplex), manual == 0 ? 0 : 1);
    });
  }
}

// OK on the device sheet without a change keeps the installed options the printer stored,
// and so what its capabilities answer: also manual duplex that is turned on, whatever paper
// type the document settings name (the Finishing page's manual-duplex rule governs a
// document's choice, never the printer's options).
TEST_F(ConfigurePageTest, OkWithoutAChangeKeepsTheInstalledOptions) {
  for (const char* model : {"z410", "z410c"}) {
    for (const int16_t manualDuplex : {0, 1}) {
      SCOPED_TRACE(testing::Message() << model << ", manual duplex " << manualDuplex);
      UseModel(model);
      Reopen();
      MPersistentObject* defaults = driver_->GetDefaultSettings();
      std::unique_ptr<MPersistentObject> physical(defaults->FindById(attr::kPhysicalSettings)->DeepCopy());
      PutValue(physical.get(), attr::kManualDuplex, manualDuplex);
      ASSERT_TRUE(driver_->SaveSettingsObject(*physical));
      const DWORD duplex = Capability(DC_DUPLEX);
      const DWORD collate = Capability(DC_COLLATE);
      const std::string stored = StoredPhysicalSettings();
      ASSERT_NE(stored, "");

      AcceptDeviceSheet([](HWND) {});
      EXPECT_EQ(Capability(DC_DUPLEX), duplex);
      EXPECT_EQ(Capability(DC_COLLATE), collate);
      EXPECT_EQ(StoredPhysicalSettings(), stored);
    }
  }
}

// Another optional source resets both paper sources and the different first page, and
// drops the assignment of a tray no longer installed; choosing the same one again
// changes nothing.
TEST_F(ConfigurePageTest, AnotherOptionalSourceResetsThePaperSources) {
  const auto withPaperSources = [](SheetDescriptor& sheet) {
    for (int32_t id : {attr::kInputBinRest, attr::kUseDiffFirstPageChoice}) PutValue(sheet.settings, id, 0);
  };
  Play(SheetDescriptor::kDeviceSheet, withPaperSources, [](OpenSheet& sheet) {
    HWND page = sheet.Show(kConfigure);
    EXPECT_EQ(plat::ui::Items(page, kSources),
              (std::vector<std::u16string>{u"(None)", u"Optional 500-sheet tray", u"Envelope feeder"}));
    EXPECT_EQ(plat::ui::Text(page, kSources), u"(None)");
    ASSERT_TRUE(plat::ui::Select(page, kSources, u"Optional 500-sheet tray"));
    sheet.UserChanges(kConfigure, [](GAttributeView& settings) {
      (void)settings.SetValue(attr::kInputBin, 6);
      (void)settings.SetValue(attr::kInputBinRest, 4);
      (void)settings.SetValue(attr::kUseDiffFirstPageChoice, 1);
    });
    GFormToTrayDatabase* table = sheet.Context().FindFormToTrayDatabase();
    ASSERT_NE(table, nullptr);
    table->AssignToTray(6, 9, 11102);
    table->AssignToTray(4, 1, 11102);

    ASSERT_TRUE(plat::ui::Select(page, kSources, u"Optional 500-sheet tray"));
    EXPECT_EQ(sheet.Value(attr::kInputBin), 6) << "the same source changes nothing";
    EXPECT_EQ(sheet.Value(attr::kUseDiffFirstPageChoice), 1);

    ASSERT_TRUE(plat::ui::Select(page, kSources, u"Envelope feeder"));
    EXPECT_EQ(sheet.Text(attr::kOptionalPaperSources), "Envelope feeder");
    EXPECT_EQ(sheet.Value(attr::kInputBin), kPrinterSelects);
    EXPECT_EQ(sheet.Value(attr::kInputBinRest), kPrinterSelects);
    EXPECT_EQ(sheet.Value(attr::kUseDiffFirstPageChoice), 0);
    table = sheet.Context().FindFormToTrayDatabase();
    std::vector<uint16_t> assigned;
    table->ListAssignedTrays(assigned);
    EXPECT_EQ(assigned, std::vector<uint16_t>{4}) << "Tray 3 is no longer installed";
  });
}

// An output accessory brings its selected operation mode; another accessory resets the
// output bin and stapling and empties the output-bin list. The mode can be chosen only
// for an accessory with mode 2 while the configuration does not follow the printer.
TEST_F(ConfigurePageTest, AnOutputAccessoryBringsItsModesAndResetsTheOutputBin) {
  for (const int16_t autoConfig : {0, 2}) {
    SCOPED_TRACE(autoConfig);
    Reopen();
    Play(
        SheetDescriptor::kDeviceSheet,
        [&](SheetDescriptor& sheet) {
          DeviceAttributes(sheet)->FindById(attr::kBinPool)->Add(MailboxAccessory());
          MPersistentObject* physical = sheet.settings->FindById(attr::kPhysicalSettings);
          PutValue(physical, attr::kAutoConfigState, autoConfig);
          PutValue(sheet.settings, attr::kStaplerChoice, 0);
          auto* bins = new GAttributeComposite(attr::kOutputBinDevices);
          bins->Add(new GStringAttribute("Old bin", 0));
          physical->Add(bins);
        },
        [&](OpenSheet& sheet) {
          HWND page = sheet.Show(kConfigure);
          EXPECT_EQ(plat::ui::Items(page, kDestinations),
                    (std::vector<std::u16string>{u"(None)", u"Face-up bin", u"Mailbox unit"}));
          EXPECT_EQ(plat::ui::Items(page, kModes), std::vector<std::u16string>{u"(None)"});
          sheet.UserChanges(kConfigure, [](GAttributeView& settings) {
            (void)settings.SetValue(attr::kOutputBin, 2);
            (void)settings.SetValue(attr::kStaplerChoice, 1);
          });

          ASSERT_TRUE(plat::ui::Select(page, kDestinations, u"Mailbox unit"));
          EXPECT_EQ(sheet.Text(attr::kAccessoryOutputBins), "GALLOMAX 4-BIN");
          EXPECT_EQ(sheet.Value(attr::kDeviceInstalled), 3) << "the accessory's selected mode";
          EXPECT_EQ(sheet.Value(attr::kOutputBin), 1);
          EXPECT_EQ(sheet.Value(attr::kStaplerChoice), 0);
          EXPECT_EQ(sheet.Context().FindOutputBins()->Count(), 0);
          EXPECT_EQ(plat::ui::Items(page, kModes),
                    (std::vector<std::u16string>{u"Mailbox", u"Collator", u"Job Separator"}));
          EXPECT_EQ(plat::ui::Text(page, kModes), u"Collator");
          EXPECT_EQ(plat::ui::Enabled(page, kModes), autoConfig == 0);
          EXPECT_EQ(plat::ui::Enabled(page, kModeLabel), autoConfig == 0);
          if (autoConfig != 0) return;

          sheet.UserChanges(kConfigure, [](GAttributeView& settings) { (void)settings.SetValue(attr::kOutputBin, 5); });
          ASSERT_TRUE(plat::ui::Select(page, kModes, u"Job Separator"));
          EXPECT_EQ(sheet.Value(attr::kDeviceInstalled), 4);
          EXPECT_EQ(sheet.Value(attr::kOutputBin), 1);

          // One configuration only: no mode to choose.
          ASSERT_TRUE(plat::ui::Select(page, kDestinations, u"Face-up bin"));
          EXPECT_EQ(sheet.Value(attr::kDeviceInstalled), 1);
          EXPECT_TRUE(plat::ui::Items(page, kModes).empty());
          EXPECT_FALSE(plat::ui::Enabled(page, kModes));
        });
  }
}

}  // namespace
}  // namespace winnt40test
