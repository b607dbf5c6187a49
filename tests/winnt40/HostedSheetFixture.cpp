/*
 * Shows the driver's property sheets in a common property sheet and lets a test act as the user.
 * Play publishes a local HostedSheet through `hosted`, queues the user's actions and calls
 * CommonPropertySheetUIW, whose callbacks to HostedSheetFunction build the descriptor, run the
 * page host and later close it. The queued action wraps the sheet in an OpenSheet, which finds the
 * page objects behind the windows. SetUp must have mounted the modules, registered the driver
 * module and built the driver before Play is called.
 */
#include "HostedSheetFixture.h"

#include <gtest/gtest.h>

#include "platform/files/FileSystem.h"
#include "platform/modules/ModuleTable.h"
#include "platform/system/World.h"
#include "platform/windows/PropertySheetHost.h"
#include "platform/windows/User32.h"
#include "platform/windows/UserActions.h"
#include "support/BuildPaths.h"
#include "support/PrivateModules.h"
#include "ui/host/GCPSOSUI.h"
#include "winnt40/EntryPoints.h"
#include "winnt40/GNTOSFactory.h"

namespace winnt40test {

HostedSheet* hosted = nullptr;

// Takes its sheet from `hosted`, because Play passes 0 as the sheet function's parameter.
LONG HostedSheetFunction(PROPSHEETUI_INFO* info, LPARAM parameter) {
  switch (info->Reason) {
    case PROPSHEETUI_REASON_INIT:
      hosted->descriptor = hosted->sheets->BuildSheetDescriptor();
      hosted->descriptor->sheetHandle = info->hComPropSheet;
      hosted->descriptor->addPage = info->pfnComPropSheet;
      hosted->descriptor->sheetKind = hosted->kind;
      // Runs after the handle, callback and kind are filled in, so a test can override them, and
      // before Run uses the descriptor.
      if (hosted->prepare) hosted->prepare(*hosted->descriptor);
      return hosted->host.Run(*hosted->descriptor, 0) != 0 ? 1 : 0;
    case PROPSHEETUI_REASON_GET_INFO_HEADER:
      reinterpret_cast<PROPSHEETUI_INFO_HEADER*>(parameter)->pTitle = u"Z410 Office";
      return 1;
    case PROPSHEETUI_REASON_DESTROY: (void)hosted->host.Close(*hosted->descriptor); return 1;
    default: return 1;
  }
}

HWND OpenSheet::Show(int page) {
  EXPECT_TRUE(sheet_.SelectPage(page));
  return sheet_.Page(page);
}

GPropertyPage& OpenSheet::Page(int page) {
  HWND window = Show(page);
  // The page's window keeps its PROPSHEETPAGEW in DWL_USER, and that record's lParam points to the
  // link holding the page object.
  const auto* record = reinterpret_cast<const PROPSHEETPAGEW*>(GetWindowLongPtrW(window, DWL_USER));
  return *reinterpret_cast<const GPropertyPageLink*>(record->lParam)->page;
}

// Follows the page shown last, so a call to Show or Page can change which page answers.
GUIContext& OpenSheet::Context() { return *Page(sheet_.Current()).Context(); }

void OpenSheet::UserChanges(int page, const std::function<void(GAttributeView& settings)>& writes) {
  GPropertyPage& shown = Page(page);
  GUIContext& context = *shown.Context();
  context.BeginChange(shown.Window());
  GAttributeView settings = context.SettingsView();
  writes(settings);
  (void)shown.FinishChange(1);
}

// The value is cut to 16 bits, so a stored 65535 reads as -1, just like an absent one.
int16_t OpenSheet::Value(int32_t id) {
  int value = -1;
  return Context().SettingsView().GetValue(id, &value) != 0 ? static_cast<int16_t>(value) : int16_t{-1};
}

std::string OpenSheet::Text(int32_t id) {
  OLCString text;
  (void)Context().SettingsView().GetString(id, text);
  return std::string(text.Data());
}

int16_t OpenSheet::State(int32_t id) {
  int value = -1;
  return Context().StateView().GetValue(id, &value) != 0 ? static_cast<int16_t>(value) : int16_t{-1};
}

bool OpenSheet::TipShown(int page, int tip) { return plat::ui::Visible(Show(page), tip); }

void HostedSheetTest::SetUp() {
  UIDriverTest::SetUp();
  // A skip in the base SetUp returns only from that function, so it has to be tested again here.
  if (IsSkipped()) return;
  auto& files = plat::Current<plat::FileSystem>();
  ASSERT_TRUE(files.Mount(files.ModuleDirectory(), ::test::PrivateModules(::test::ModuleDir())));
  UseModel("z410c");  // the mounted directory hides the data file written before it
  HMODULE module = plat::Current<plat::ModuleTable>().RegisterDriverModule(
      u"Z410UI.DLL", {{"UI_INTERFACEVERSION", reinterpret_cast<FARPROC>(&UI_INTERFACEVERSION)},
                      {"UI_INITIALIZE", reinterpret_cast<FARPROC>(&UI_INITIALIZE)},
                      {"UI_DESTROY", reinterpret_cast<FARPROC>(&UI_DESTROY)},
                      {"UI_CONFIGTOSETTINGS", reinterpret_cast<FARPROC>(&UI_CONFIGTOSETTINGS)},
                      {"UI_SETTINGSTOCONFIG", reinterpret_cast<FARPROC>(&UI_SETTINGSTOCONFIG)}});
  ASSERT_NE(module, nullptr);
  factory_->SetModuleHandle(module);
  driver_ = MakeDriver(OpenKept(kPrinter, PRINTER_ALL_ACCESS));
  sheets_ = std::make_unique<GNTPropertySheets>(*driver_);
}

void HostedSheetTest::TearDown() {
  // The sheets were built on *driver_, so they go before it.
  sheets_.reset();
  driver_.reset();
  UIDriverTest::TearDown();
}

void HostedSheetTest::Play(uint32_t kind, const std::function<void(SheetDescriptor&)>& prepare,
                           const std::function<void(OpenSheet&)>& user) {
  HostedSheet sheet;
  sheet.sheets = sheets_.get();
  sheet.kind = kind;
  sheet.prepare = prepare;
  hosted = &sheet;
  bool played = false;
  plat::Current<plat::PropertySheetHost>().Queue([&](plat::PropertySheet& shown) {
    OpenSheet open(shown);
    user(open);
    played = true;
    EXPECT_TRUE(shown.Cancel());
  });
  DWORD result = 0;
  EXPECT_NE(CommonPropertySheetUIW(nullptr, &HostedSheetFunction, 0, &result), ERR_CPSUI_GETLASTERROR);
  // Without this check a sheet that never opened would pass, as none of the user's expectations
  // would have run.
  EXPECT_TRUE(played);
  // The sheet is a local of this call, so the pointer must not outlive it.
  hosted = nullptr;
}

}  // namespace winnt40test
