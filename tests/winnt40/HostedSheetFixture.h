#pragma once

#include <functional>
#include <memory>
#include <string>

#include "UIDriverFixture.h"
#include "driver/SheetDescriptor.h"
#include "platform/windows/PropertySheet.h"
#include "ui/host/GCPSOSUI.h"
#include "ui/context/GUIContext.h"
#include "ui/dialogs/GPropertyPage.h"
#include "winnt40/GNTPropertySheets.h"

namespace winnt40test {

// A sheet of the page host over the driver's descriptor, which a test may change before
// the pages are collected.
struct HostedSheet {
  GNTPropertySheets* sheets = nullptr;
  uint32_t kind = SheetDescriptor::kDocumentSheet;
  std::function<void(SheetDescriptor&)> prepare;
  GNTPropertySheets::Descriptor descriptor{nullptr, &GNTPropertySheets::FreeSheetDescriptor};
  GCPSOSUI host;
};

// The sheet being shown, for the sheet function.
extern HostedSheet* hosted;

// The sheet function of the common property sheet that shows `hosted` through the page host.
LONG HostedSheetFunction(PROPSHEETUI_INFO* info, LPARAM parameter);

// The open sheet as the user sees it, and this module's objects behind its pages.
class OpenSheet {
 public:
  explicit OpenSheet(plat::PropertySheet& sheet) : sheet_(sheet) {}

  // Shows the page (index from 0) and answers its window.
  HWND Show(int page);
  int PageCount() const { return sheet_.PageCount(); }
  std::u16string Title(int page) const { return sheet_.PageTitle(page); }
  GPropertyPage& Page(int page);
  GUIContext& Context();

  // One change of a control on the page, as the page routes a control's message: the
  // writes inside one change, then the page's propagation and refresh.
  void UserChanges(int page, const std::function<void(GAttributeView& settings)>& writes);

  // A settings value (-1 when absent), a settings string, a UI-state value (-1).
  int16_t Value(int32_t id);
  std::string Text(int32_t id);
  int16_t State(int32_t id);
  bool TipShown(int page, int tip);

 private:
  plat::PropertySheet& sheet_;
};

// This module's property sheets hosted for real: the page host over the driver's sheet
// record, this module's pages from the resource module the build makes, and the common
// property sheet harness playing the user.
class HostedSheetTest : public UIDriverTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Opens a sheet of the kind (SheetDescriptor::kDocumentSheet or kDeviceSheet), made
  // ready by `prepare` before the pages are collected, plays the user and cancels it.
  void Play(uint32_t kind, const std::function<void(SheetDescriptor&)>& prepare,
            const std::function<void(OpenSheet&)>& user);

  std::unique_ptr<GNTUIDriver> driver_;
  std::unique_ptr<GNTPropertySheets> sheets_;
};

}  // namespace winnt40test
