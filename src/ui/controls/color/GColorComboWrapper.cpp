/*
 * Offers a feature's choices in a combo box. Each item carries its value as data, so selecting and
 * storing go by value and not by position.
 */
#include "ui/controls/color/GColorComboWrapper.h"

GColorComboWrapper::GColorComboWrapper(std::unique_ptr<GNestedValueFeature> feature, const GControlHelpEntry* helpMap)
    : GControlWrapper(std::move(feature), helpMap) {}

void GColorComboWrapper::OnAttach() {
  combo_.Attach(DialogWindow(), ControlId(0));
  Fill();
}

void GColorComboWrapper::Fill() {
  (void)combo_.ResetContent();
  // Fill runs more than once, and the previous loop left the feature's choices read to their end.
  Value().ResetChoices();
  OLWString text;
  int16_t value = 0;
  while (Value().NextChoice(text, value)) (void)combo_.AddItem(text, value);
}

int GColorComboWrapper::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND && LOWORD(wParam) == ControlId(0)) {
    if (HIWORD(wParam) != CBN_SELCHANGE) return 0;
    OnCommand();
    return 1;
  }
  return GControlWrapper::OnMessage(message, wParam, lParam);
}

void GColorComboWrapper::ShowValue(int force) {
  if (force == 0 && Value().HasChanged() == 0) return;
  // Refilled before selecting, because emptying the list also drops its selection.
  Fill();
  (void)combo_.SelectByData(Value().GetValue());
}

void GColorComboWrapper::OnCommand() {
  const int32_t selected = combo_.SelectedData();
  // A negative result means there is no selection to store.
  if (selected >= 0) (void)Value().SetValue(static_cast<int16_t>(selected));
}
