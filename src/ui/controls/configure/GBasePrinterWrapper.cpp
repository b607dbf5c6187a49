/*
 * Fills a drop-down with the base printers and passes the user's choice to the feature. A
 * selection change goes straight to OnCommand, which writes the selected item's data as the value,
 * and ShowValue selects by that same data.
 */
#include "ui/controls/configure/GBasePrinterWrapper.h"

#include "platform/windows/User32.h"

namespace {

constexpr GControlHelpEntry kBasePrinterHelp[] = {{GBasePrinterWrapper::kCombo, 612}, {0, 0}};
// Written when nothing is selected.
constexpr int16_t kNoBasePrinter = 7;

}  // namespace

GBasePrinterWrapper::GBasePrinterWrapper(std::unique_ptr<GBasePrinterFeature> feature)
    : GControlWrapper(std::move(feature), kBasePrinterHelp) {}

int GBasePrinterWrapper::OnMessage(UINT message, WPARAM wParam, LPARAM) {
  if (message != WM_COMMAND || LOWORD(wParam) != kCombo || HIWORD(wParam) != CBN_SELCHANGE) return 0;
  OnCommand();
  return 1;
}

void GBasePrinterWrapper::OnAttach() {
  // The combo box must be attached to its control before the list can be filled.
  combo_.Attach(DialogWindow(), kCombo);
  RebuildList();
}

void GBasePrinterWrapper::RebuildList() {
  (void)combo_.ResetContent();
  for (const GBasePrinterFeature::Item& item : BasePrinter().ListBasePrinters()) (void)combo_.AddItem(item.name, item.data);
}

void GBasePrinterWrapper::ShowValue(int force) {
  if (force == 0 && BasePrinter().HasChanged() == 0) return;
  // Emptying the list also drops the selection, so the value is selected again after the rebuild.
  RebuildList();
  (void)combo_.SelectByData(BasePrinter().GetValue());
}

void GBasePrinterWrapper::OnCommand() {
  // The data is -1 when nothing is selected.
  const int32_t data = combo_.SelectedData();
  (void)BasePrinter().SetValue(data == -1 ? kNoBasePrinter : static_cast<int16_t>(data));
}
