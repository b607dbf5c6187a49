#include "ui/controls/finishing/GPagesPerSheetWrapper.h"

#include <algorithm>
#include <array>

#include "platform/windows/PropertySheetPages.h"
#include "platform/windows/User32.h"
#include "ui/controls/finishing/LocalisedChoiceCount.h"
#include "ui/utilities/ResourceModule.h"
#include "ui/wrappers/FeatureStringIds.h"

namespace {

constexpr GControlHelpEntry kHelpMap[] = {{GPagesPerSheetWrapper::kEdit, 323},    {GPagesPerSheetWrapper::kSpin, 323},
                                          {GPagesPerSheetWrapper::kLabel, 323},   {GPagesPerSheetWrapper::kBorders, 324},
                                          {GPagesPerSheetWrapper::kOrderLabel, -1}, {GPagesPerSheetWrapper::kOrderList, 325},
                                          {0, 0}};
// Indices in the help map.
constexpr uint16_t kBordersIndex = 3;
constexpr uint16_t kOrderLabelIndex = 4;
constexpr uint16_t kOrderListIndex = 5;

constexpr std::array<int16_t, 6> kCycle = {1, 2, 4, 6, 9, 16};
// The notification a control sends when it is disabled.
constexpr WORD kDisabledNotification = 5;

}  // namespace

GPagesPerSheetWrapper::GPagesPerSheetWrapper(std::unique_ptr<GPagesPerSheetFeature> feature)
    : GControlWrapper(std::move(feature), kHelpMap) {}

int16_t GPagesPerSheetWrapper::Normalise(int32_t count) const {
  if (std::find(kCycle.begin(), kCycle.end(), count) != kCycle.end()) return static_cast<int16_t>(count);
  if (count < 1) return 1;
  if (count < 4) return 4;
  if (count < 8) return 6;
  if (count < 13) return 9;
  return 16;
}

void GPagesPerSheetWrapper::Step(bool up) {
  OnCommand();
  const int16_t value = PagesPerSheet().GetValue();
  const auto* at = std::find(kCycle.begin(), kCycle.end(), value);
  int16_t next = value;
  if (at != kCycle.end()) {
    const auto index = static_cast<size_t>(at - kCycle.begin());
    next = up ? kCycle[(index + 1) % kCycle.size()] : kCycle[(index + kCycle.size() - 1) % kCycle.size()];
  }
  (void)PagesPerSheet().SetValue(next);
  (void)SetDlgItemInt(DialogWindow(), kEdit, static_cast<UINT>(next), FALSE);
}

void GPagesPerSheetWrapper::OnCommand() {
  BOOL number = FALSE;
  const UINT typed = GetDlgItemInt(DialogWindow(), kEdit, &number, FALSE);
  // Bounded before it is narrowed, so a long entry never wraps to a small count.
  if (number != FALSE) (void)PagesPerSheet().SetValue(Normalise(static_cast<int32_t>(std::min<UINT>(typed, 0x7FFF))));
  if (PagesPerSheet().GetValue() <= minimum_) return;
  PagesPerSheet().SetBorders(IsDlgButtonChecked(DialogWindow(), kBorders) == BST_CHECKED ? 1 : 0);
  const int32_t order = orders_.SelectedData();
  PagesPerSheet().SetPageOrder(static_cast<int16_t>(order < 0 ? 0 : order));
}

void GPagesPerSheetWrapper::EnableDependents(bool enable) {
  for (uint16_t index : {kBordersIndex, kOrderListIndex, kOrderLabelIndex}) EnableControl(index, enable ? 1 : 0);
}

void GPagesPerSheetWrapper::ShowValue(int force) {
  if (force == 0 && PagesPerSheet().HasChanged() == 0) return;
  const int16_t value = PagesPerSheet().GetValue();
  // The order is shown first: writing the count into the edit reads the group back.
  (void)orders_.SelectByData(value == 1 ? 0 : PagesPerSheet().PageOrder());
  BOOL number = FALSE;
  const UINT shown = GetDlgItemInt(DialogWindow(), kEdit, &number, FALSE);
  if (number == FALSE || shown != static_cast<UINT>(value)) (void)SetDlgItemInt(DialogWindow(), kEdit, static_cast<UINT>(value), FALSE);
  if (value == 1) {
    (void)CheckDlgButton(DialogWindow(), kBorders, BST_UNCHECKED);
    EnableDependents(false);
    PagesPerSheet().SetPageOrder(0);
  } else {
    EnableDependents(true);
    (void)CheckDlgButton(DialogWindow(), kBorders, PagesPerSheet().Borders() == 1 ? BST_CHECKED : BST_UNCHECKED);
  }
  (void)orders_.SelectByData(value == 1 ? 0 : PagesPerSheet().PageOrder());
}

void GPagesPerSheetWrapper::UpdateState() {
  const int16_t state = PagesPerSheet().GetState();
  SetAvailability(state);
  if (state == GFeature::kAvailable) EnableDependents(PagesPerSheet().GetValue() != 1);
}

void GPagesPerSheetWrapper::OnAttach() {
  // The spin writes its position into the edit, whose change reads the whole group back
  // as typed: the count starts at the stored one and the order list holds the stored
  // order by then, so attaching never changes the settings.
  orders_.Attach(DialogWindow(), kOrderList);
  FillPageOrders();
  (void)orders_.SelectByData(PagesPerSheet().PageOrder());
  (void)SendDlgItemMessageW(DialogWindow(), kSpin, UDM_SETRANGE, 0, MAKELONG(static_cast<WORD>(maximum_), static_cast<WORD>(minimum_)));
  const auto position = static_cast<WORD>(std::clamp<int16_t>(PagesPerSheet().GetValue(), minimum_, maximum_));
  (void)SendDlgItemMessageW(DialogWindow(), kSpin, UDM_SETPOS, 0, MAKELONG(position, 0));
}

void GPagesPerSheetWrapper::FillPageOrders() {
  (void)orders_.ResetContent();
  const int16_t count = ui::LocalisedChoiceCount() > 2 ? 4 : 2;
  for (int16_t order = 0; order < count; ++order) {
    OLWString text;
    if (LoadResString(ui::PageOrderStringId(order), text) != 0) (void)orders_.AddItem(text, order);
  }
}

bool GPagesPerSheetWrapper::EditReadsOne() const {
  BOOL number = FALSE;
  return GetDlgItemInt(DialogWindow(), kEdit, &number, FALSE) == 1 && number != FALSE;
}

int GPagesPerSheetWrapper::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NOTIFY: {
      const auto& header = *reinterpret_cast<const NMHDR*>(lParam);
      if (header.idFrom == kSpin) {
        if (header.code == UDN_DELTAPOS) {
          // The spin moves by the delta it is handed back: to the count Step chose.
          auto* change = reinterpret_cast<NMUPDOWN*>(lParam);
          Step(change->iDelta > 0);
          change->iDelta = PagesPerSheet().GetValue() - change->iPos;
        }
        return 1;
      }
      if (header.code != PSN_KILLACTIVE) return 0;
      OnCommand();
      return 1;
    }
    case WM_COMMAND: {
      const WORD id = LOWORD(wParam);
      const WORD code = HIWORD(wParam);
      if (id == kEdit && (code == EN_CHANGE || code == EN_KILLFOCUS)) {
        OnCommand();
        if (code == EN_KILLFOCUS) ShowValue(1);
        return 1;
      }
      if (id != kBorders && id != kOrderList) return 0;
      if (code == BN_CLICKED || code == CBN_SELCHANGE) {
        OnCommand();
        return 1;
      }
      if (code == kDisabledNotification && EditReadsOne()) EnableDependents(false);
      return 0;
    }
    case WM_VSCROLL:
      (void)SendDlgItemMessageW(DialogWindow(), kEdit, EM_SETSEL, 0, 0);
      return 0;
    default:
      return 0;
  }
}
