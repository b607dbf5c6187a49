// The property sheets of the UI driver object end to end: the page host, this module's
// pages from the resource module the build makes, an outside extension UI module, and
// the common property sheet harness playing the user.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "HostedSheetFixture.h"
#include "model/attributes/AttributeAccess.h"
#include "support/BuildPaths.h"
#include "support/PrivateModules.h"
#include "UIDriverFixture.h"
#include "fixtures/ExtensionFixtures.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GStringAttribute.h"
#include "pipeline/GPeripheral.h"
#include "platform/files/FileSystem.h"
#include "platform/modules/Modules.h"
#include "platform/modules/ModuleTable.h"
#include "platform/spooler/PrinterCalls.h"
#include "platform/system/World.h"
#include "platform/windows/DialogScripts.h"
#include "platform/windows/PropertySheet.h"
#include "platform/windows/PropertySheetHost.h"
#include "platform/windows/User32.h"
#include "platform/windows/UserActions.h"
#include "settings/extensions/GUIData.h"
#include "support/DialogTemplateBuilder.h"
#include "model/attributes/GAttributeComposite.h"
#include "model/attributes/GValueAttribute.h"
#include "ui/context/GAttributeView.h"
#include "ui/context/GUIContext.h"
#include "ui/controls/GModulePages.h"
#include "ui/host/GCPSOSUI.h"
#include "ui/host/GPageTitles.h"
#include "ui/host/GUIPageData.h"
#include "winnt40/EntryPoints.h"
#include "winnt40/GNTOSFactory.h"
#include "winnt40/GLocalJobStorage.h"
#include "winnt40/GNTPropertySheets.h"

namespace winnt40test {
namespace {

using Titles = std::vector<std::u16string>;

// The common property sheet calls plain functions whose parameter carries the header, so the
// driver they forward to has to be a global. Bind sets it and TearDown clears it; the two sheet
// functions may only run in between.
GNTUIDriver* sheetDriver = nullptr;

LONG DocumentSheet(PROPSHEETUI_INFO* info, LPARAM parameter) {
  return sheetDriver->DocumentPropertySheets(info, parameter);
}

LONG DeviceSheet(PROPSHEETUI_INFO* info, LPARAM parameter) { return sheetDriver->DevicePropertySheets(info, parameter); }

plat::PropertySheetHost& Host() { return plat::Current<plat::PropertySheetHost>(); }

// A module is listed as a string child with id 0, its file name being the value.
void AddStringChild(MPersistentObject* composite, const char* text) {
  ASSERT_NE(composite, nullptr);
  composite->Add(new GStringAttribute(text, 0));
}

// The sheet reads the title as it opens, so the tests call this while the sheet is being prepared.
// The settings must already have document options with this attribute in them.
void SetLastPageTitle(MPersistentObject* settings, const char* title) {
  auto* last = dynamic_cast<GStringAttribute*>(settings->FindById(attr::kDocumentOptions)->FindById(attr::kLastPageTitle));
  ASSERT_NE(last, nullptr);
  last->SetValue(OLCString(title));
}

// The cast is not checked: call this only for settings known to hold the title as a string.
OLCString LastPageTitle(MPersistentObject* settings) {
  return static_cast<GStringAttribute*>(settings->FindById(attr::kDocumentOptions)->FindById(attr::kLastPageTitle))
      ->Value();
}

// What each tab shows: its title, or the caption of its dialog when it has none.
Titles PageNames(plat::PropertySheet& sheet) {
  Titles names;
  for (int i = 0; i < sheet.PageCount(); ++i) {
    std::u16string name = sheet.PageTitle(i);
    // The caption belongs to the page's dialog, so the page is selected before its window is asked
    // for. Reading the names can therefore leave another page current than before.
    if (name.empty() && sheet.SelectPage(i)) {
      char16_t caption[80] = {};
      (void)GetWindowTextW(sheet.Page(i), caption, 80);
      name = caption;
    }
    names.push_back(name);
  }
  return names;
}

// The members depend on one another in a chain: the hosted sheet points at the sheet builder,
// which refers to the driver. Tests drive the sheet in two ways, through the page host with
// ShowHostedSheet or through the driver's own sheet functions with ShowSheet.
class PropertySheetsTest : public UIDriverTest {
 protected:
  void SetUp() override {
    UIDriverTest::SetUp();
    // A skip in the base SetUp does not leave this function, so the rest is passed over here.
    if (IsSkipped()) return;
    auto& files = plat::Current<plat::FileSystem>();
    ASSERT_TRUE(files.Mount(files.ModuleDirectory(), ::test::PrivateModules(::test::ModuleDir())));
    // The mounted directory hides the data file written before it.
    UseModel("z410c");
    // This module as the page host loads it from its directory: its five UI entry points.
    module_ = plat::Current<plat::ModuleTable>().RegisterDriverModule(
        u"Z410UI.DLL", {{"UI_INTERFACEVERSION", reinterpret_cast<FARPROC>(&UI_INTERFACEVERSION)},
                        {"UI_INITIALIZE", reinterpret_cast<FARPROC>(&UI_INITIALIZE)},
                        {"UI_DESTROY", reinterpret_cast<FARPROC>(&UI_DESTROY)},
                        {"UI_CONFIGTOSETTINGS", reinterpret_cast<FARPROC>(&UI_CONFIGTOSETTINGS)},
                        {"UI_SETTINGSTOCONFIG", reinterpret_cast<FARPROC>(&UI_SETTINGSTOCONFIG)}});
    ASSERT_NE(module_, nullptr);
    factory_->SetModuleHandle(module_);
    Bind();
  }
  void TearDown() override {
    // Taken down against the chain of dependence: the globals first, then the hosted sheet, the
    // builder and the driver. The extension modules are freed last, because their code and scripts
    // may be in use until the sheet is gone.
    hosted = nullptr;
    sheetDriver = nullptr;
    hosted_.reset();
    sheets_.reset();
    driver_.reset();
    // One FreeLibrary for each LoadLibraryW made by ScriptOf.
    for (HMODULE module : held_) FreeLibrary(module);
    UIDriverTest::TearDown();
  }
  // Renews the driver, the global and the builder together, since the other two refer to the
  // driver. After UseModel a test calls this again to get a driver for the new model.
  void Bind() {
    driver_ = MakeDriver(OpenKept(kPrinter, PRINTER_ALL_ACCESS));
    sheetDriver = driver_.get();
    sheets_ = std::make_unique<GNTPropertySheets>(*driver_);
  }

  // Shows the host's sheet; the script plays the user, cancelling when there is none.
  Titles ShowHostedSheet(uint32_t kind, std::function<void(SheetDescriptor&)> prepare = {},
                         plat::PropertySheetHost::Script script = {}) {
    // Kept in a member and not in a local, so that a test can still look at hosted_->descriptor
    // after the sheet has closed.
    hosted_ = std::make_unique<HostedSheet>();
    hosted_->sheets = sheets_.get();
    hosted_->kind = kind;
    hosted_->prepare = std::move(prepare);
    hosted = hosted_.get();
    if (script) Host().Queue(std::move(script));
    DWORD result = 0;
    // Counted before the call: if no sheet appears, the last one on record belongs to an earlier
    // call, and its titles must not be returned.
    const size_t shown = Host().ShownSheets().size();
    EXPECT_NE(CommonPropertySheetUIW(nullptr, &HostedSheetFunction, 0, &result), ERR_CPSUI_GETLASTERROR);
    if (Host().ShownSheets().size() == shown) return {};
    return Host().ShownSheets().back().pageTitles;
  }
  // The script is queued before the call because the sheet is modal: the call returns only when
  // the script has closed the sheet. The header reaches the sheet function as its parameter.
  LONG ShowSheet(PFNPROPSHEETUI function, void* header, plat::PropertySheetHost::Script script, DWORD* result = nullptr) {
    Host().Queue(std::move(script));
    DWORD ignored = 0;
    return CommonPropertySheetUIW(nullptr, function, reinterpret_cast<LPARAM>(header), result != nullptr ? result : &ignored);
  }
  DOCUMENTPROPERTYHEADER DocumentHeader(DEVMODEW* out, DWORD mode) {
    // No input DEVMODE is given. An output buffer is taken to hold 1172 bytes, the 220 of the
    // public part and the 952 of the driver's; without a buffer the size is 0.
    return DOCUMENTPROPERTYHEADER{plat::kDocumentPropertyHeaderSize, 0, OpenKept(kPrinter, PRINTER_ALL_ACCESS),
                                  const_cast<LPWSTR>(kPrinter), nullptr, out, out != nullptr ? 1172u : 0u, mode};
  }
  template <class Script>
  Script& ScriptOf(const char16_t* name) {
    HMODULE module = LoadLibraryW(name);
    EXPECT_NE(module, nullptr);
    // The script lives inside the module, so the reference returned here stays good only while the
    // module is loaded; held_ keeps it so until TearDown.
    held_.push_back(module);
    auto* script = reinterpret_cast<Script* (*)()>(GetProcAddress(module, "KzFixtureScript"))();
    *script = Script{};
    return *script;
  }
  // The printer's default DEVMODE as the spooler keeps it, or empty.
  std::vector<BYTE> PrinterDevMode() {
    // The first call asks for the size and the second fetches the record. A handle for use is
    // enough to read it.
    std::vector<BYTE> record = TwoCall([&](LPBYTE buffer, DWORD size, LPDWORD needed) {
      return GetPrinterW(OpenKept(kPrinter, PRINTER_ACCESS_USE), 2, buffer, size, needed);
    });
    const DEVMODEW* devMode = reinterpret_cast<const PRINTER_INFO_2W*>(record.data())->pDevMode;
    if (devMode == nullptr) return {};
    const auto* bytes = reinterpret_cast<const BYTE*>(devMode);
    // pDevMode points into the record, which ends with this function, so the bytes are copied:
    // dmSize + dmDriverExtra of them, 220 + 952 = 1172 for this driver.
    return std::vector<BYTE>(bytes, bytes + devMode->dmSize + devMode->dmDriverExtra);
  }

  HMODULE module_ = nullptr;
  std::unique_ptr<GNTUIDriver> driver_;
  std::unique_ptr<GNTPropertySheets> sheets_;
  std::unique_ptr<HostedSheet> hosted_;
  std::vector<HMODULE> held_;
};

TEST_F(PropertySheetsTest, ThePagesFollowTheSheetKindTheColourAndJobStorage) {
  struct Case {
    const char* model;
    uint32_t kind;
    int16_t colour;
    int16_t jobRetention;
    Titles names;
  };
  const Case cases[] = {
      {"z410c", SheetDescriptor::kDocumentSheet, 1, 0, {u"Finishing", u"Effects", u"Paper", u"Basics", u"Color"}},
      {"z410c", SheetDescriptor::kDocumentSheet, 1, 1,
       {u"Finishing", u"Effects", u"Paper", u"Job Storage", u"Basics", u"Color"}},
      {"z410", SheetDescriptor::kDocumentSheet, 0, 0, {u"Finishing", u"Effects", u"Paper", u"Basics"}},
      {"z410", SheetDescriptor::kDocumentSheet, 0, 2, {u"Finishing", u"Effects", u"Paper", u"Job Storage", u"Basics"}},
      {"z410c", SheetDescriptor::kDeviceSheet, 1, 1, {u"NT Forms", u"Configure"}},
  };
  for (const Case& c : cases) {
    // The model comes first and Bind second; in the other order the driver would still be the one
    // for the previous model.
    UseModel(c.model);
    Bind();
    Titles names;
    (void)ShowHostedSheet(
        c.kind,
        [&](SheetDescriptor& sheet) {
          // Job retention is read from the settings of the sheet, colour from the attributes of
          // the model. Both are set before the pages are chosen. Values 1 and 2 for job retention
          // bring the "Job Storage" page alike, between "Paper" and "Basics".
          ASSERT_TRUE(AttributeAccess::SetValue(sheet.settings, attr::kJobRetention, c.jobRetention));
          ASSERT_TRUE(AttributeAccess::SetValue(sheet.model->GetAttributes(), attr::kColorDevice, c.colour));
        },
        [&](plat::PropertySheet& sheet) { names = PageNames(sheet); });
    EXPECT_EQ(names, c.names) << c.model << " kind " << c.kind << " job retention " << c.jobRetention;
  }
}

// The count call and the fill call agree in every mode, the fill never writes past the
// array the host names, and a record of another size is refused.
TEST_F(PropertySheetsTest, ThisModulesPagesAreCountedAndFilledAlikeWithinTheHostsArray) {
  MPersistentObject* settings = driver_->GetDefaultSettings();
  ASSERT_NE(settings, nullptr);
  // Document pages, device pages, both at once and the single page: each mode goes through the
  // whole cycle of counting, filling and destroying.
  for (uint32_t kinds : {GUIData::kDocumentPages, GUIData::kDevicePages,
                         GUIData::kDocumentPages | GUIData::kDevicePages, GUIData::kSinglePage}) {
    GUIData data{};
    data.size = kGUIDataSize;
    data.driver = driver_.get();
    data.settings = settings;
    data.model = driver_->GetModel();
    data.pageKinds = kinds;
    // With 0 there is no array to fill, and the call only counts.
    const uint16_t count = GModulePages::Initialize(&data, 0);
    ASSERT_GT(count, 0) << kinds;

    // Two entries more than the pages need: the fill starts at entry 2, so the first two show
    // whether it keeps off entries that are not its own.
    std::vector<PROPSHEETPAGEW> pages(count + 2);
    std::vector<GUIPageData> records(count + 2, GUIPageData{{}, kGUIPageDataSize, nullptr, nullptr, &data, 0, 0});
    // Each page finds its record through lParam, so the two arrays are linked before the fill and
    // must not be resized after it.
    for (size_t i = 0; i < pages.size(); ++i) pages[i].lParam = reinterpret_cast<LPARAM>(&records[i]);
    data.pages = pages.data();
    data.pageCount = static_cast<uint16_t>(pages.size());
    // One entry short of the pages: nothing is built.
    EXPECT_EQ(GModulePages::Initialize(&data, static_cast<int32_t>((count + 1u) << 16 | 2u)), 0) << kinds;
    // The refusal leaves no trace: neither a context nor a single linked page, so there is nothing
    // to destroy before the next attempt.
    EXPECT_EQ(data.context, nullptr);
    for (const GUIPageData& record : records) EXPECT_EQ(record.link.page, nullptr);

    // The high word is the length of the array and the low word the first entry to fill. With 5
    // pages, 7 << 16 | 2 leaves entries 2 to 6, exactly enough, while 6 << 16 | 2 above leaves
    // only four.
    EXPECT_EQ(GModulePages::Initialize(&data, static_cast<int32_t>((count + 2u) << 16 | 2u)), count) << kinds;
    EXPECT_EQ(pages[0].pszTemplate, nullptr) << "entries before the first stay empty";
    EXPECT_EQ(pages[1].pszTemplate, nullptr);
    for (uint16_t i = 2; i < count + 2; ++i) EXPECT_NE(records[i].link.page, nullptr) << kinds << " entry " << i;
    EXPECT_NE(data.context, nullptr);

    // The copy carries the same context pointer. If Destroy took it in spite of its size, it would
    // bring down the context that data still uses.
    GUIData wrongSize = data;
    wrongSize.size = kGUIDataSize - 4;
    EXPECT_EQ(GModulePages::Initialize(&wrongSize, 0), 0);
    EXPECT_EQ(GModulePages::Destroy(&wrongSize), 0);
    EXPECT_NE(data.context, nullptr) << "a refused record destroys nothing";

    // Destroy answers 0 whether it accepts the record or not, so the cleared context and page
    // links are what tell the two cases apart.
    EXPECT_EQ(GModulePages::Destroy(&data), 0);
    EXPECT_EQ(data.context, nullptr);
    for (const GUIPageData& record : records) EXPECT_EQ(record.link.page, nullptr);
    // Titles outlive Destroy and are freed one by one by whoever holds the array. A page without a
    // title has null here, which is not passed to Free.
    for (PROPSHEETPAGEW& page : pages) EXPECT_TRUE(page.pszTitle == nullptr || GPageTitles::Free(page.pszTitle));
  }
}

// The manual-duplex prompt is a sheet the user sees: its one page on its own, titled with
// the printer; nothing is shown unless the settings print both sides by hand.
TEST_F(PropertySheetsTest, TheManualDuplexPromptShowsItsOnePageOnlyForManualDuplexPrinting) {
  MPersistentObject* settings = driver_->GetDefaultSettings();
  ASSERT_TRUE(AttributeAccess::SetValue(settings, attr::kManualDuplex, 1));
  ASSERT_TRUE(AttributeAccess::SetValue(settings, attr::kDuplex, 0));
  // The answer is 1 even when no prompt was needed, so only the host's record of shown sheets
  // tells whether one appeared.
  EXPECT_EQ(sheets_->ShowManualDuplexSheet(), 1);
  EXPECT_TRUE(Host().ShownSheets().empty()) << "no duplex printing, no prompt";

  ASSERT_TRUE(AttributeAccess::SetValue(settings, attr::kDuplex, 1));
  // Queued only for the second call; the first one shows no sheet that could use up the script.
  Host().Queue([](plat::PropertySheet& sheet) { ASSERT_TRUE(sheet.Ok()); });
  EXPECT_EQ(sheets_->ShowManualDuplexSheet(), 1);
  ASSERT_EQ(Host().ShownSheets().size(), 1u);
  EXPECT_EQ(Host().ShownSheets()[0].pageTitles, Titles{u"Finishing"});
  EXPECT_EQ(Host().ShownSheets()[0].caption, u"Z410 Office Properties - Z410 Series");
  EXPECT_TRUE(Host().ShownSheets()[0].accepted);
  EXPECT_EQ(AttributeAccess::Value(driver_->GetDefaultSettings(), attr::kDuplex), 1)
      << "OK on the prompt applies nothing";
}

// The manual-duplex mode asks for its one page in a one-entry array: the mode number is
// never taken for an entry index.
TEST_F(PropertySheetsTest, TheSinglePageModeBuildsOnePageInTheFirstEntry) {
  GNTPropertySheets::Descriptor sheet = sheets_->BuildSheetDescriptor();
  ASSERT_NE(sheet, nullptr);
  // The callback has to be a plain function pointer and cannot capture, so what it collects goes
  // into a static. That outlives the test, hence the clear for repeated runs.
  static std::vector<const PROPSHEETPAGEW*> added;
  added.clear();
  // The callback ignores its handle argument, so any handle will do here.
  sheet->sheetHandle = reinterpret_cast<HANDLE>(module_);
  sheet->addPage = [](HANDLE, UINT function, LPARAM page, LPARAM) -> LONG_PTR {
    if (function == CPSFUNC_ADD_PROPSHEETPAGEW) added.push_back(reinterpret_cast<const PROPSHEETPAGEW*>(page));
    // The value returned is the handle of the added page, and 0 would mean failure. The page's own
    // address is never 0 and so reports success.
    return page;
  };
  sheet->sheetKind = SheetDescriptor::kDocumentSheet;
  GCPSOSUI host;
  EXPECT_NE(host.Run(*sheet, GCPSOSUI::kManualDuplexMode), 0);
  ASSERT_NE(sheet->uiData, nullptr);
  // One entry is all there is: a mode number used as an index would point past it.
  EXPECT_EQ(sheet->uiData->pageCount, 1);
  ASSERT_EQ(added.size(), 1u);
  // Read before Close, which takes down uiData along with the pages built for it.
  EXPECT_EQ(added[0]->pszTemplate, MAKEINTRESOURCEW(3000));
  EXPECT_EQ(host.Close(*sheet), 0);
  EXPECT_EQ(sheet->uiData, nullptr);
}

TEST_F(PropertySheetsTest, AnOutsideExtensionModuleAddsItsPageAfterThisModulesPages) {
  fixture::UIModuleScript& script = ScriptOf<fixture::UIModuleScript>(u"KZEXTUI.DLL");
  // The script keeps only a pointer to these bytes, so the vector has to live until the sheet has
  // closed.
  const std::vector<uint8_t> page = plat::test::DialogTemplateBuilder()
                                        .Style(WS_CHILD | WS_CAPTION)
                                        .Rect(0, 0, 252, 218)
                                        .Caption(u"Add-on page")
                                        .Bytes();
  static const char16_t kTitle[] = u"Add-on";
  // The module reports one page and describes it by the template and the title below. All three
  // are set before the sheet opens, when the host asks for the count.
  script.pages = 1;
  script.pageTemplate = page.data();
  script.pageTitle = kTitle;  // the extension's own: the host must not free it
  const Titles titles = ShowHostedSheet(SheetDescriptor::kDocumentSheet, [](SheetDescriptor& sheet) {
    AddStringChild(sheet.settings->FindById(attr::kExtensionUIModules), "KZEXTUI.DLL");
  });
  // This module's five pages take entries 0 to 4, so the extension's page goes to entry 5. 6 << 16
  // | 5 = 393221 is the number in the log below.
  EXPECT_EQ(titles, (Titles{u"Finishing", u"Effects", u"Paper", u"Basics", u"Color", u"Add-on"}));
  // Counted first with no array, then asked to fill from entry 5 of an array of 6.
  EXPECT_STREQ(script.log.text, "initialize(0);initialize(393221);destroy(0);");
}

TEST_F(PropertySheetsTest, TheSheetOpensOnThePageLeftLastAndRemembersTheNextOne) {
  int opened = -1;
  (void)ShowHostedSheet(
      SheetDescriptor::kDocumentSheet, [](SheetDescriptor& sheet) { SetLastPageTitle(sheet.settings, "Paper"); },
      [&](plat::PropertySheet& sheet) {
        // Read before the script selects anything, so this is the page the sheet itself opened on.
        opened = sheet.Current();
        ASSERT_TRUE(sheet.SelectPage(u"Basics"));
        ASSERT_TRUE(sheet.Ok());
      });
  // Counted from 0: "Paper" follows "Finishing" and "Effects".
  EXPECT_EQ(opened, 2);
  // OK has stored the title of the page that was current at that moment, replacing "Paper".
  EXPECT_STREQ(LastPageTitle(hosted_->descriptor->settings).Data(), "Basics");

  (void)ShowHostedSheet(
      SheetDescriptor::kDocumentSheet, [](SheetDescriptor& sheet) { SetLastPageTitle(sheet.settings, "No such page"); },
      [&](plat::PropertySheet& sheet) {
        opened = sheet.Current();
        ASSERT_TRUE(sheet.Cancel());
      });
  // A title that matches no page falls back to the first one.
  EXPECT_EQ(opened, 0);
}

// The context's reset replaces the settings the sheet record owns: the record takes the
// new tree at once and the old one is gone, so nothing points at freed settings.
TEST_F(PropertySheetsTest, ResettingToDefaultsHandsTheSheetRecordTheNewSettingsAtOnce) {
  MPersistentObject* before = nullptr;
  bool sameAsRecord = false;
  (void)ShowHostedSheet(SheetDescriptor::kDocumentSheet, {}, [&](plat::PropertySheet& sheet) {
    SheetDescriptor& record = *hosted->descriptor;
    // Kept for comparison only. The reset deletes this tree, so the pointer must not be followed
    // afterwards.
    before = record.settings;
    static_cast<GUIContext*>(record.uiData->context)->ResetToDefaults();
    // Compared inside the script, while uiData exists and before any page change or OK could bring
    // the two pointers into line.
    sameAsRecord = record.settings == record.uiData->settings;
    // Changing the page and pressing OK make the pages work with the new tree, so one still
    // holding the old settings would be caught here.
    ASSERT_TRUE(sheet.SelectPage(1));
    ASSERT_TRUE(sheet.Ok());
  });
  EXPECT_TRUE(sameAsRecord);
  EXPECT_NE(hosted_->descriptor->settings, before);
  EXPECT_NE(hosted_->descriptor->settings->FindById(attr::kDocumentOptions), nullptr);
}

TEST_F(PropertySheetsTest, OkOnTheDocumentSheetWritesTheDevModeAndCancelChangesNothing) {
  // Filled with zeros, so that a single byte written by the cancelled sheet would show.
  std::vector<BYTE> out(1172, 0);
  DOCUMENTPROPERTYHEADER header = DocumentHeader(reinterpret_cast<DEVMODEW*>(out.data()), DM_UPDATE | DM_COPY);
  DWORD result = 0;
  EXPECT_EQ(ShowSheet(&DocumentSheet, &header, [](plat::PropertySheet& sheet) { ASSERT_TRUE(sheet.Cancel()); }, &result),
            CPSUI_CANCEL);
  EXPECT_EQ(out, std::vector<BYTE>(1172, 0));
  // Cancel and the starting value of result are both 0, so the line says only that nothing else
  // was reported.
  EXPECT_EQ(result, 0u);

  EXPECT_EQ(ShowSheet(&DocumentSheet, &header, [](plat::PropertySheet& sheet) { ASSERT_TRUE(sheet.Ok()); }, &result),
            CPSUI_OK);
  EXPECT_EQ(result, static_cast<DWORD>(CPSUI_OK));
  const auto* devMode = reinterpret_cast<const DEVMODEW*>(out.data());
  // 220 + 952 = 1172: the DEVMODE fills the buffer that the header announced exactly.
  EXPECT_EQ(devMode->dmSize, 220);
  EXPECT_EQ(devMode->dmDriverExtra, 952);
  ASSERT_FALSE(Host().ShownSheets().empty());
  EXPECT_EQ(Host().ShownSheets().back().caption, u"Z410 Office Properties - Z410 Series");
}

// OK on the document sheet keeps in the user's registry whether the job's identification is
// shown: "LocalJobStorage" 1 when DisplayJobID is 0, else 0; without DisplayJobID it stays.
TEST_F(PropertySheetsTest, OkOnTheDocumentSheetKeepsWhetherTheJobIdIsShown) {
  // Brings the printer into a known state: the old attribute is taken out, the new one added if
  // there is one, and the settings are then applied and written to the printer. Both last steps
  // are needed, since the sheet starts from what the printer holds.
  const auto storeDisplayJobId = [&](std::optional<int16_t> value) {
    MPersistentObject* settings = driver_->GetDefaultSettings();
    ASSERT_NE(settings, nullptr);
    // RemoveById gives the child back to the caller. If there was none, deleting null does
    // nothing.
    delete settings->RemoveById(attr::kDisplayJobID);
    if (value) settings->Add(new GValueAttribute(*value, attr::kDisplayJobID));
    ASSERT_EQ(driver_->ApplySettings(settings, 1), 1);
    ASSERT_TRUE(driver_->UpdatePrinterInfo());
  };
  const auto ok = [](plat::PropertySheet& sheet) { ASSERT_TRUE(sheet.Ok()); };
  const auto cancel = [](plat::PropertySheet& sheet) { ASSERT_TRUE(sheet.Cancel()); };
  // No output buffer and no mode flags: the sheet has no DEVMODE to return, and the stored value
  // is all that is looked at.
  DOCUMENTPROPERTYHEADER header = DocumentHeader(nullptr, 0);
  ASSERT_TRUE(factory_->SetPrinterString(driver_.get(), OLWString(u"PrinterUUID"),
                                         OLWString(u"6b1e5c9a-0d2f-4e7b-9a51-3c8d2f0e4a17")));
  ASSERT_EQ(driver_->SetDevMode(nullptr), 1);
  // OK writes either 0 or 1, so 7 shows beyond doubt that nothing was written.
  GLocalJobStorage::Set(*driver_, 7);
  ASSERT_EQ(GLocalJobStorage::Get(*driver_), 7u);

  storeDisplayJobId(std::nullopt);
  EXPECT_EQ(ShowSheet(&DocumentSheet, &header, ok), CPSUI_OK);
  EXPECT_EQ(GLocalJobStorage::Get(*driver_), 7u) << "no DisplayJobID, nothing kept";

  storeDisplayJobId(0);
  // Cancelled first, with DisplayJobID already 0: if the value were kept while the sheet is open
  // rather than on OK, it would be 1 here.
  EXPECT_EQ(ShowSheet(&DocumentSheet, &header, cancel), CPSUI_CANCEL);
  EXPECT_EQ(GLocalJobStorage::Get(*driver_), 7u) << "a cancelled sheet keeps nothing";
  EXPECT_EQ(ShowSheet(&DocumentSheet, &header, ok), CPSUI_OK);
  EXPECT_EQ(GLocalJobStorage::Get(*driver_), 1u);

  // Starts from the stored 1, so the 0 expected below has to be written and cannot be left over.
  storeDisplayJobId(1);
  EXPECT_EQ(ShowSheet(&DocumentSheet, &header, ok), CPSUI_OK);
  EXPECT_EQ(GLocalJobStorage::Get(*driver_), 0u);
}

TEST_F(PropertySheetsTest, OkOnTheDeviceSheetMakesItsDevModeThePrintersDefaultUnlessNotPermitted) {
  // The handle has full access, so the flag alone is what stands between this sheet and the
  // printer.
  DEVICEPROPERTYHEADER header{plat::kDevicePropertyHeaderSize, DPS_NOPERMISSION, OpenKept(kPrinter, PRINTER_ALL_ACCESS),
                              const_cast<LPWSTR>(kPrinter)};
  const std::vector<BYTE> stored = PrinterDevMode();
  const auto ok = [](plat::PropertySheet& sheet) { ASSERT_TRUE(sheet.Ok()); };
  // The sheet still answers OK to the user who may not change anything. The caller cannot tell
  // from the answer that the printer kept its old default.
  EXPECT_EQ(ShowSheet(&DeviceSheet, &header, ok), CPSUI_OK);
  EXPECT_EQ(PrinterDevMode(), stored) << "a user without permission changes nothing";
  EXPECT_EQ(ShowSheet(&DeviceSheet, &header, [](plat::PropertySheet& sheet) { ASSERT_TRUE(sheet.Cancel()); }),
            CPSUI_CANCEL);
  EXPECT_EQ(PrinterDevMode(), stored);
  ASSERT_FALSE(Host().ShownSheets().empty());
  EXPECT_EQ(Host().ShownSheets().back().pageTitles.size(), 2u);

  // The same header without the flag, so the permission is the one difference between this run and
  // the first.
  header.Flags = 0;
  EXPECT_EQ(ShowSheet(&DeviceSheet, &header, ok), CPSUI_OK);
  const std::vector<BYTE> after = PrinterDevMode();
  // Checked before the bytes are read as a DEVMODE: PrinterDevMode returns an empty vector if the
  // printer has none.
  ASSERT_EQ(after.size(), 1172u);
  EXPECT_EQ(reinterpret_cast<const DEVMODEW*>(after.data())->dmDriverExtra, 952);
}

// The texts are copied out while the box is open, because its controls are gone once it closes and
// the checks run later.
struct AboutTexts {
  std::u16string version;
  std::u16string identity;
  std::u16string model;
  std::vector<std::u16string> extensions;
  std::vector<std::u16string> updates;
};

TEST_F(PropertySheetsTest, TheAboutBoxShowsTheVersionTheExtensionsAndTheConfigurationStamps) {
  // Opens the document sheet, goes to "Basics", presses the button that brings up the about box
  // and returns what the box showed.
  const auto open = [&](std::function<void(SheetDescriptor&)> prepare) {
    // If the box never opens, "not read" stays in the version and makes the first comparison fail
    // with a clear reason.
    AboutTexts texts{u"not read", {}, {}, {}, {}};
    // Queued by the dialog's id before the sheet is shown. The box is modal inside the sheet's own
    // script: the click on button 1050 below returns only after this inner script has closed the
    // box.
    plat::Current<plat::DialogScripts>().QueueById(11520, [&](HWND box) {
      texts = {plat::ui::Text(box, 11521), plat::ui::Text(box, 11523), plat::ui::Text(box, 11524), plat::ui::Items(box, 11522),
               plat::ui::Items(box, 11539)};
      ASSERT_TRUE(plat::ui::Click(box, IDOK));
    });
    (void)ShowHostedSheet(SheetDescriptor::kDocumentSheet, std::move(prepare), [](plat::PropertySheet& sheet) {
      ASSERT_TRUE(sheet.SelectPage(u"Basics"));
      ASSERT_TRUE(plat::ui::Click(sheet.Page(sheet.Current()), 1050));
      ASSERT_TRUE(sheet.Cancel());
    });
    return texts;
  };

  // No extension and no stamps in the printer's data yet: the last change reads as never
  // recorded, and neither configuration stamp is shown while its feature is off.
  AboutTexts plain = open({});
  EXPECT_EQ(plain.version, u"Version 4.2.1.8 Z410 Series PCL 6 Driver (ZIR 2.0)");
  EXPECT_EQ(plain.identity, u"Printer: KZ Color Vellumax Z410c");
  EXPECT_EQ(plain.model, u"Model Z410c - Z410 Series");
  EXPECT_TRUE(plain.extensions.empty());
  // With no stamp stored, the last change reads as "FAILED" and its origin as the installation
  // defaults.
  EXPECT_EQ(plain.updates, (std::vector<std::u16string>{u"Configuration last changed: FAILED",
                                                        u"Changed by: installation defaults"}));

  for (const auto& [name, value] : {std::pair{u"DIZLastUpdate", u"ERROR"}, std::pair{u"DMCLastUpdate", u"12/ 01/ 2026"},
                                    std::pair{u"LastUpdated", u"12/ 02/ 2026"}, std::pair{u"LastUpdateType", u"Admin"}}) {
    // Written to the printer's data through the factory, not to the sheet's settings, so these
    // stamps are in place before the next sheet opens.
    ASSERT_TRUE(factory_->SetPrinterString(driver_.get(), OLWString(name), OLWString(value)));
  }
  AboutTexts full = open([](SheetDescriptor& sheet) {
    MPersistentObject* list = GAttributeView(sheet.settings, nullptr, true).FindComposite(attr::kExtensionList);
    // The settings may come without an extension list. A new one is added to them and belongs to
    // them from then on.
    if (list == nullptr) {
      list = new GAttributeComposite(attr::kExtensionList);
      sheet.settings->Add(list);
    }
    auto* unnamed = new GAttributeComposite(0);
    unnamed->Add(new GStringAttribute("", attr::kExtensionDescriptorText2));
    list->Add(unnamed);
    // The ids decide where a text is shown, not the order of adding: texts 2 and 3 form the
    // heading "Stapler   1.2", and texts 1, 6 and 7 follow indented beneath it.
    auto* stapler = new GAttributeComposite(0);
    stapler->Add(new GStringAttribute("Adds a stapler", attr::kExtensionDescriptorText1));
    stapler->Add(new GStringAttribute("Stapler", attr::kExtensionDescriptorText2));
    stapler->Add(new GStringAttribute("1.2", attr::kExtensionDescriptorText3));
    stapler->Add(new GStringAttribute("support@example.test", attr::kExtensionDescriptorText6));
    stapler->Add(new GStringAttribute("Tray 5 only", attr::kExtensionDescriptorText7));
    list->Add(stapler);
    // The stamps from the printer and from the administrator are shown only while their features
    // are on, so both are switched on here.
    sheet.settings->Add(new GValueAttribute(1, attr::kAutoConfigEnabled));
    sheet.settings->Add(new GValueAttribute(1, attr::kAdminConfigEnabled));
  });
  EXPECT_EQ(full.extensions, (std::vector<std::u16string>{u"Stapler   1.2", u"   Adds a stapler",
                                                          u"   Extension support: support@example.test",
                                                          u"   Tray 5 only", std::u16string(70, u'-')}));
  // A stored "ERROR" reads as "failed", dates appear exactly as stored with their inner blanks,
  // and "Admin" becomes "the administrator".
  EXPECT_EQ(full.updates, (std::vector<std::u16string>{u"Configuration from the printer: failed",
                                                       u"Administrator configuration imported: 12/ 01/ 2026",
                                                       u"Configuration last changed: 12/ 02/ 2026",
                                                       u"Changed by: the administrator"}));
}

}  // namespace
}  // namespace winnt40test
