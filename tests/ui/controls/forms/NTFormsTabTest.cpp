// The NT Forms page of the device sheet: the form and paper type assigned to each input
// tray, one assignment per tray, and what the printer's capabilities make of them once
// the sheet is accepted.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "winnt40/HostedSheetFixture.h"
#include "model/attributes/AttributeIds.h"
#include "model/media/GFormToTrayDatabase.h"
#include "platform/spooler/DriverUiRecords.h"
#include "platform/system/World.h"
#include "platform/windows/PropertySheetHost.h"
#include "platform/windows/UserActions.h"
#include "ui/controls/forms/GFormToTrayLinkFeature.h"
#include "winnt40/GNTUIDriver.h"

namespace winnt40test {
namespace {

constexpr int kFormsTab = 0;  // NT Forms, Configure
constexpr int kTrays = 12003;
constexpr int kSizes = 12006;
constexpr int kTypesList = 12008;
constexpr int kClearAll = 12009;
constexpr uint16_t kTray1Bin = 3;
constexpr uint16_t kTray2Bin = 4;
constexpr uint16_t kOptionalTrayBin = 6;  // not installed on the Z410c as it comes
constexpr uint16_t kLetterForm = 1;
constexpr uint16_t kA4Form = 9;
constexpr uint16_t kPlain = 11102;
constexpr uint16_t kUnspecified = 11913;

GNTUIDriver* formsDriver = nullptr;

LONG DeviceSheet(PROPSHEETUI_INFO* info, LPARAM parameter) { return formsDriver->DevicePropertySheets(info, parameter); }

bool Holds(const std::vector<std::u16string>& items, const std::u16string& item) {
  return std::find(items.begin(), items.end(), item) != items.end();
}

// How often a type is listed: the built-in type, and again among the printer's own
// type names (MediaTypeList), which every tray is offered.
long Listed(HWND page, const std::u16string& type) {
  const std::vector<std::u16string> types = plat::ui::Items(page, kTypesList);
  return std::count(types.begin(), types.end(), type);
}

const GFormToTrayDatabase& Table(OpenSheet& sheet) {
  const GFormToTrayDatabase* table = sheet.Context().FindFormToTrayDatabase();
  EXPECT_NE(table, nullptr);
  static const GFormToTrayDatabase none;
  return table != nullptr ? *table : none;
}

class NTFormsTabTest : public HostedSheetTest {
 protected:
  void TearDown() override {
    formsDriver = nullptr;
    HostedSheetTest::TearDown();
  }

  // The device sheet as the spooler shows it to a new session, played by the script
  // and accepted.
  void AcceptDeviceSheet(const std::function<void(HWND page)>& user) {
    sheets_.reset();
    driver_ = MakeDriver(OpenKept(kPrinter, PRINTER_ALL_ACCESS));
    sheets_ = std::make_unique<GNTPropertySheets>(*driver_);
    formsDriver = driver_.get();
    DEVICEPROPERTYHEADER header{plat::kDevicePropertyHeaderSize, 0, OpenKept(kPrinter, PRINTER_ALL_ACCESS),
                                const_cast<LPWSTR>(kPrinter)};
    plat::Current<plat::PropertySheetHost>().Queue([&](plat::PropertySheet& sheet) {
      ASSERT_TRUE(sheet.SelectPage(kFormsTab));
      user(sheet.Page(kFormsTab));
      ASSERT_TRUE(sheet.Ok());
    });
    DWORD result = 0;
    EXPECT_EQ(CommonPropertySheetUIW(nullptr, &DeviceSheet, reinterpret_cast<LPARAM>(&header), &result), CPSUI_OK);
  }

  // The paper sources a freshly made driver object answers (DC_BINS), and their names.
  std::vector<WORD> Bins(std::vector<std::u16string>* names = nullptr) {
    auto driver = MakeDriver(OpenKept(kPrinter, PRINTER_ALL_ACCESS));
    HANDLE printer = OpenKept(kPrinter, PRINTER_ALL_ACCESS);
    const DWORD count = driver->DeviceCapabilities(printer, nullptr, DC_BINS, nullptr, nullptr);
    std::vector<WORD> bins(count);
    EXPECT_EQ(driver->DeviceCapabilities(printer, nullptr, DC_BINS, bins.data(), nullptr), count);
    if (names != nullptr) {
      std::vector<char16_t> text(count * 24 + 1, 0);
      EXPECT_EQ(driver->DeviceCapabilities(printer, nullptr, DC_BINNAMES, text.data(), nullptr), count);
      for (DWORD i = 0; i < count; ++i) names->emplace_back(text.data() + i * 24);
    }
    return bins;
  }
};

// A form assigned to a tray makes the printer's one paper source "Form Select"; Clear All
// gives the trays back.
TEST_F(NTFormsTabTest, AnAssignedFormMakesTheSourcesFormSelect) {
  const std::vector<WORD> trays = Bins();
  ASSERT_GE(trays.size(), 2u);
  AcceptDeviceSheet([](HWND page) {
    EXPECT_EQ(plat::ui::Text(page, kTrays), u"Tray 2");
    EXPECT_EQ(plat::ui::Text(page, kSizes), u"Unspecified");
    ASSERT_TRUE(plat::ui::Select(page, kSizes, u"A4"));
    ASSERT_TRUE(plat::ui::Select(page, kTypesList, u"Plain"));
  });
  std::vector<std::u16string> names;
  EXPECT_EQ(Bins(&names), (std::vector<WORD>{DMBIN_FORMSOURCE}));
  EXPECT_EQ(names, (std::vector<std::u16string>{u"Form Select"}));

  AcceptDeviceSheet([](HWND page) {
    EXPECT_EQ(plat::ui::Text(page, kSizes), u"A4") << "the assignment was kept";
    EXPECT_EQ(plat::ui::Text(page, kTypesList), u"Plain");
    ASSERT_TRUE(plat::ui::Click(page, kClearAll));
    EXPECT_EQ(plat::ui::Text(page, kSizes), u"Unspecified");
  });
  EXPECT_EQ(Bins(), trays);
}

// Each tray keeps its own assignment; a form may sit in two trays. What a tray lists is
// the model's: Tray 2 (number 4) feeds the sheet sizes and no labels, card or envelopes,
// Tray 1 (number 3) every paper. Every type is listed once, the printer's own types after
// the built-in ones. A type chosen without a size brings the locale's paper, and no size
// takes the type away.
TEST_F(NTFormsTabTest, EachTrayHoldsOneAssignmentWithinWhatItTakes) {
  Play(SheetDescriptor::kDeviceSheet, {}, [](OpenSheet& sheet) {
    HWND page = sheet.Show(kFormsTab);
    EXPECT_EQ(plat::ui::Items(page, kTrays), (std::vector<std::u16string>{u"Tray 1", u"Tray 2"}));
    EXPECT_EQ(plat::ui::Text(page, kTrays), u"Tray 2");
    EXPECT_EQ(plat::ui::Items(page, kSizes), (std::vector<std::u16string>{u"Unspecified", u"Letter", u"Legal",
                                                                         u"Executive", u"A4", u"A5", u"B5 (JIS)"}));
    EXPECT_EQ(Listed(page, u"Labels"), 0);
    EXPECT_EQ(Listed(page, u"Cardstock"), 0);
    EXPECT_EQ(Listed(page, u"Plain"), 1);

    ASSERT_TRUE(plat::ui::Select(page, kTypesList, u"Plain"));
    EXPECT_EQ(plat::ui::Text(page, kSizes), u"Letter") << "the locale's paper";
    EXPECT_EQ(Table(sheet).FormAssignedToTray(kTray2Bin), kLetterForm);
    EXPECT_EQ(Table(sheet).MediaTypeForTray(kTray2Bin), kPlain);

    ASSERT_TRUE(plat::ui::Select(page, kTrays, u"Tray 1"));
    EXPECT_EQ(sheet.Value(attr::kMediaTypeItem511), static_cast<int16_t>(kTray1Bin));
    EXPECT_EQ(plat::ui::Text(page, kSizes), u"Unspecified") << "nothing assigned to Tray 1 yet";
    const std::vector<std::u16string> sizes = plat::ui::Items(page, kSizes);
    EXPECT_EQ(sizes.size(), 11u) << "every paper of the printer";
    EXPECT_TRUE(Holds(sizes, u"Envelope DL"));
    EXPECT_FALSE(Holds(sizes, u"Folio")) << "a form the printer has no paper for";
    for (const char16_t* type : {u"Plain", u"Labels", u"Cardstock", u"Transparency"}) {
      EXPECT_EQ(Listed(page, type), 1);
    }
    ASSERT_TRUE(plat::ui::Select(page, kSizes, u"Letter"));
    EXPECT_EQ(Table(sheet).FormAssignedToTray(kTray1Bin), kLetterForm);
    EXPECT_EQ(Table(sheet).FormAssignedToTray(kTray2Bin), kLetterForm) << "one form in two trays";

    ASSERT_TRUE(plat::ui::Select(page, kTrays, u"Tray 2"));
    ASSERT_TRUE(plat::ui::Select(page, kSizes, u"Unspecified"));
    EXPECT_EQ(plat::ui::Text(page, kTypesList), u"Unspecified");
    EXPECT_EQ(Table(sheet).FormAssignedToTray(kTray2Bin), 0);
    EXPECT_EQ(Table(sheet).MediaTypeForTray(kTray2Bin), kUnspecified);
    EXPECT_EQ(Table(sheet).FormAssignedToTray(kTray1Bin), kLetterForm) << "the other tray keeps its form";
  });
}

// A tray the printer does not list is shown as the default tray; assignments of trays
// no longer installed go, and only theirs.
TEST_F(NTFormsTabTest, TraysThatAreNotInstalledLoseOnlyTheirOwnAssignments) {
  const auto prepare = [](SheetDescriptor& sheet) {
    GFormToTrayDatabase table(attr::kFormToTrayTable);
    table.AssignToTray(kOptionalTrayBin, kA4Form, kPlain);
    table.AssignToTray(kTray2Bin, kA4Form, kPlain);
    table.AssignToTray(kTray1Bin, kLetterForm, kUnspecified);
    ASSERT_TRUE(sheet.settings->ReplaceById(attr::kFormToTrayTable, &table));
    auto* current = dynamic_cast<GValueAttribute*>(sheet.settings->FindById(attr::kMediaTypeItem511));
    ASSERT_NE(current, nullptr);
    current->SetValue(18);
  };
  Play(SheetDescriptor::kDeviceSheet, prepare, [](OpenSheet& sheet) {
    (void)sheet.Show(kFormsTab);
    EXPECT_EQ(sheet.Value(attr::kMediaTypeItem511), static_cast<int16_t>(kOptionalTrayBin));
    GFormToTrayLinkFeature forms(&sheet.Context());
    std::vector<int16_t> installed;
    sheet.Context().BeginChange(nullptr);
    forms.RemoveUninstalledTrays(installed);
    EXPECT_EQ(installed, (std::vector<int16_t>{kTray1Bin, kTray2Bin}));
    std::vector<uint16_t> assigned;
    Table(sheet).ListAssignedTrays(assigned);
    EXPECT_EQ(assigned, (std::vector<uint16_t>{kTray2Bin, kTray1Bin}));
    EXPECT_EQ(Table(sheet).FormAssignedToTray(kTray2Bin), kA4Form);
    sheet.Context().UndoChanges();
    EXPECT_EQ(Table(sheet).FormAssignedToTray(kOptionalTrayBin), kA4Form) << "the removal is undone with its change";
    (void)sheet.Context().EndChange();
  });
}

}  // namespace
}  // namespace winnt40test
