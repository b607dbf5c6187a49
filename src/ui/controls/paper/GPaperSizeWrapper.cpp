/*
 * Runs a combo box of paper sizes and a text that gives the chosen size's dimensions. FillList has
 * the size feature enumerate the forms, and each one comes back through MediaNameCallback to
 * AddEntry, which decides whether it is listed. ShowValue carries the setting to the controls,
 * OnCommand carries the selection back, and OnMessage starts the work on clicks and selection
 * changes. OnAttach has to come first, because it binds the combo box the others use.
 */
#include "ui/controls/paper/GPaperSizeWrapper.h"

#include "model/attributes/AttributeIds.h"
#include "platform/windows/User32.h"
#include "ui/context/GUIContext.h"
#include "ui/utilities/ResourceModule.h"
#include "ui/wrappers/GMediaTrayCheck.h"
#include "ui/wrappers/MediaLookups.h"

namespace {

constexpr int16_t kLastStandardCode = 0x3FFF;

}  // namespace

GPaperSizeWrapper::GPaperSizeWrapper(std::unique_ptr<GPaperSizeFeature> size,
                                     std::unique_ptr<GCustomPaperFeature> custom, const GControlHelpEntry* helpMap)
    : GControlWrapper(std::move(size), helpMap), custom_(std::move(custom)) {
  // The base class owns the feature by now and `size` has been moved from, so the typed pointer is
  // fetched back from the base; size_ does not own the object.
  size_ = static_cast<GPaperSizeFeature*>(Feature());
}

int32_t GPaperSizeWrapper::MediaNameCallback(int32_t, int16_t code, const OLWString& name, void* wrapper) {
  return static_cast<GPaperSizeWrapper*>(wrapper)->AddEntry(code, name);
}

int GPaperSizeWrapper::AddEntry(int16_t code, const OLWString& name) {
  if (!IsOffered(code)) return 1;
  int16_t mapped = code;
  // Only the copy is matched to a standard paper. The tray check uses the matched code, while the
  // list entry keeps the original one, so a later selection hands back the code that was
  // enumerated.
  ui::MatchCustomPaperToStandard(mapped, *Size().Context());
  // A paper beyond the custom size limits is printed on another size: no tray feeds it.
  const bool printedOnAnother = code <= kLastStandardCode && Size().IsOutsideCustomLimits(code);
  if (printedOnAnother || GMediaTrayCheck(Size().Context()).IsSupported(mapped) != 0) (void)combo_.AddItem(name, code);
  return 1;
}

// The system's own forms the printer has no paper for (Letter Small, Folio, the fanfolds)
// are left out, as the printer's paper capabilities leave them out: the list holds the
// model's papers and the user's custom sizes, and every form only on a printer that
// scales down from larger paper.
bool GPaperSizeWrapper::IsOffered(int16_t code) {
  return ui::IsPrinterPaper(*Size().Context(), code) != 0 || Size().GetSettingValue(attr::kScaleFromLargePaper) != 0;
}

void GPaperSizeWrapper::FillList() {
  (void)combo_.ResetContent();
  (void)Size().EnumPaperSizes(&MediaNameCallback, this);
  combo_.FitDropDownWidth();
}

void GPaperSizeWrapper::OnAttach() {
  combo_.Attach(DialogWindow(), kSizeList);
  FillList();
  hand_ = LoadCursorW(GetModuleInstance(), MAKEINTRESOURCEW(kHandCursor));
  SetCursor(LoadCursorW(nullptr, IDC_ARROW));
}

void GPaperSizeWrapper::ShowValue(int force) {
  const bool customChanged = custom_ != nullptr && custom_->HasChanged() != 0;
  if (force == 0 && Size().HasChanged() == 0 && !customChanged) return;
  // A plain change of size keeps the entries and only moves the selection.
  if (force != 0 || customChanged) FillList();
  // A negative result means the list has no entry for the current size. The size is then set to 0,
  // and the selection is tried again with whatever GetValue returns after that.
  if (combo_.SelectByData(Size().GetValue()) < 0) (void)Size().SetValue(0);
  (void)combo_.SelectByData(Size().GetValue());
  OLWString text;
  Size().GetSizeText(text, 1);
  (void)SetDlgItemTextW(DialogWindow(), kSizeText, text.Data());
}

void GPaperSizeWrapper::OnCommand() {
  // With nothing selected the data is negative, and Letter is stored instead.
  const int32_t selected = combo_.SelectedData();
  (void)Size().SetValue(selected >= 0 ? static_cast<int16_t>(selected) : ui::kLetterMediaCode);
}

void GPaperSizeWrapper::UpdateState() { SetAvailability(Size().GetState()); }

bool GPaperSizeWrapper::OverSizeText(LPARAM lParam) const {
  // The casts to int16_t keep the sign of each half: 0xFFFF becomes -1, not 65535.
  const POINT point{static_cast<int16_t>(LOWORD(static_cast<DWORD>(lParam))),
                    static_cast<int16_t>(HIWORD(static_cast<DWORD>(lParam)))};
  return ChildWindowFromPoint(DialogWindow(), point) == GetDlgItem(DialogWindow(), kSizeText);
}

int GPaperSizeWrapper::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  // Without permission the messages bypass the handling below, so a click cannot switch the units
  // and a selection is not stored from here.
  if ((Size().GetAccessFlags() & GFeature::kNoPermission) != 0) {
    return GControlWrapper::OnMessage(message, wParam, lParam);
  }
  switch (message) {
    case WM_MOUSEMOVE:
      if (Size().GetState() == GFeature::kAvailable && OverSizeText(lParam)) SetCursor(hand_);
      return 0;
    case WM_LBUTTONDOWN:
      if (!OverSizeText(lParam)) return 0;
      Size().ToggleUnits();
      if (Size().GetState() == GFeature::kAvailable) SetCursor(hand_);
      return 1;
    case WM_COMMAND:
      if (LOWORD(wParam) != kSizeList) return GControlWrapper::OnMessage(message, wParam, lParam);
      if (HIWORD(wParam) != CBN_SELCHANGE) return 0;
      OnCommand();
      return 1;
    default: return GControlWrapper::OnMessage(message, wParam, lParam);
  }
}
