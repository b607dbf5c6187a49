/*
 * Writes the state of a check box to its feature on a click, then reads the value back.
 */
#include "ui/controls/configure/GConfigCheckBoxWrapper.h"

#include "platform/windows/User32.h"

GConfigCheckBoxWrapper::GConfigCheckBoxWrapper(std::unique_ptr<GValueFeature> feature, const GControlHelpEntry* helpMap)
    : GCheckBoxWrapper(std::move(feature), helpMap, 1, 0) {}

int GConfigCheckBoxWrapper::OnMessage(UINT message, WPARAM wParam, LPARAM) {
  if (message != WM_COMMAND || LOWORD(wParam) != ControlId(0) || HIWORD(wParam) != BN_CLICKED) return 0;
  OnCommand();
  return 1;
}

void GConfigCheckBoxWrapper::OnCommand() {
  const int16_t ticked = IsDlgButtonChecked(DialogWindow(), ControlId(0)) == BST_CHECKED ? 1 : 0;
  (void)Value().SetValue(ticked);
  // The feature may store something other than what was ticked; the forced refresh then brings the
  // box back in line with it.
  if (Value().GetValue() != ticked) ShowValue(1);
}
