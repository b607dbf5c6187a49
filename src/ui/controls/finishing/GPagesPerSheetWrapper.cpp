/*
 * Keeps the edit, the spin, the borders box and the order list in step with the stored page count.
 * Input goes through TakeTyped, which stores the count and then the borders and the order;
 * ShowValue carries the stored values back to the controls. Writing the edit raises EN_CHANGE,
 * which OnMessage turns into another TakeTyped, so the order in which the controls are filled
 * matters.
 */
#include "ui/controls/finishing/GPagesPerSheetWrapper.h"

#include <algorithm>
#include <array>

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

// Step moves to the neighbour in this order, and Normalise lets exactly these counts through
// unchanged.
constexpr std::array<int16_t, 6> kCycle = {1, 2, 4, 6, 9, 16};
// The notification a control sends when it is disabled.
constexpr WORD kDisabledNotification = 5;

}  // namespace

GPagesPerSheetWrapper::GPagesPerSheetWrapper(std::unique_ptr<GPagesPerSheetFeature> feature)
    : GSpinEditWrapper(std::move(feature), kHelpMap) {}

int16_t GPagesPerSheetWrapper::Normalise(int32_t count) const {
  if (std::find(kCycle.begin(), kCycle.end(), count) != kCycle.end()) return static_cast<int16_t>(count);
  if (count < 1) return 1;
  // Numbers between the members of the cycle fall into bands: 3 gives 4, 5 and 7 give 6, 8 and 12
  // give 9, and 13 or more gives 16.
  if (count < 4) return 4;
  if (count < 8) return 6;
  if (count < 13) return 9;
  return 16;
}

void GPagesPerSheetWrapper::Step(int delta) {
  // Stores what the edit holds first, so that the step starts from it: a typed 3 is stored as 4,
  // and a step up then gives 6.
  TakeTyped();
  const bool up = delta > 0;
  const int16_t value = PagesPerSheet().GetValue();
  const auto* at = std::find(kCycle.begin(), kCycle.end(), value);
  int16_t next = value;
  // A stored value outside the cycle is kept as it is.
  if (at != kCycle.end()) {
    const auto index = static_cast<size_t>(at - kCycle.begin());
    // Adding the size before taking 1 keeps the unsigned index from wrapping below zero: down from
    // 1 is (0 + 6 - 1) % 6 = 5, the count 16, and up from 16 is (5 + 1) % 6 = 0, the count 1.
    next = up ? kCycle[(index + 1) % kCycle.size()] : kCycle[(index + kCycle.size() - 1) % kCycle.size()];
  }
  (void)PagesPerSheet().SetValue(next);
  (void)SetDlgItemInt(DialogWindow(), kEdit, static_cast<UINT>(next), FALSE);
}

void GPagesPerSheetWrapper::TakeTyped() {
  // Bounded before it is narrowed, so a long entry never wraps to a small count.
  if (const std::optional<UINT> typed = EditNumber()) {
    (void)PagesPerSheet().SetValue(Normalise(static_cast<int32_t>(std::min<UINT>(*typed, 0x7FFF))));
  }
  // With one page the stored borders and order are left untouched. An edit without a number keeps
  // the stored count but still gets this far, so the borders and the order can be taken.
  if (PagesPerSheet().GetValue() <= kFewest) return;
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
  ShowNumber(static_cast<UINT>(value));
  if (value == 1) {
    (void)CheckDlgButton(DialogWindow(), kBorders, BST_UNCHECKED);
    EnableDependents(false);
    // Showing one page also writes: the stored order goes back to 0, while the borders flag is not
    // reset here.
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
  // Follows SetAvailability, so that an available group with one page per sheet still ends with
  // its borders and order disabled.
  if (state == GFeature::kAvailable) EnableDependents(PagesPerSheet().GetValue() != 1);
}

void GPagesPerSheetWrapper::OnAttach() {
  // The spin writes its position into the edit, whose change reads the whole group back
  // as typed: the count starts at the stored one and the order list holds the stored
  // order by then, so attaching never changes the settings.
  orders_.Attach(DialogWindow(), kOrderList);
  FillPageOrders();
  (void)orders_.SelectByData(PagesPerSheet().PageOrder());
  GSpinEditWrapper::OnAttach();
  // A count of 0, which the feature reads when the composite is missing, starts the spin at 1.
  SetSpinPosition(std::clamp<int16_t>(PagesPerSheet().GetValue(), kFewest, kMost));
}

void GPagesPerSheetWrapper::FillPageOrders() {
  (void)orders_.ResetContent();
  const int16_t count = ui::LocalisedChoiceCount() > 2 ? 4 : 2;
  for (int16_t order = 0; order < count; ++order) {
    OLWString text;
    if (LoadResString(ui::PageOrderStringId(order), text) != 0) (void)orders_.AddItem(text, order);
  }
}

// An edit without a number compares unequal to 1, so it gives false.
bool GPagesPerSheetWrapper::EditReadsOne() const { return EditNumber() == 1U; }

int GPagesPerSheetWrapper::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_COMMAND) return GSpinEditWrapper::OnMessage(message, wParam, lParam);
  const WORD id = LOWORD(wParam);
  const WORD code = HIWORD(wParam);
  if (id == kEdit && code == EN_CHANGE) {
    TakeTyped();
    return 1;
  }
  if (id != kBorders && id != kOrderList) return GSpinEditWrapper::OnMessage(message, wParam, lParam);
  // The click comes from the borders box and the selection change from the order list; either way
  // the whole group is read.
  if (code == BN_CLICKED || code == CBN_SELCHANGE) {
    TakeTyped();
    return 1;
  }
  if (code == kDisabledNotification && EditReadsOne()) EnableDependents(false);
  return 0;
}
