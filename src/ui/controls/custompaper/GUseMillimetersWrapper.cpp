/*
 * Switches the custom paper feature between micrometres and hundredths of an inch, and labels the
 * button with the unit a click would change to. OnMessage only changes the unit; the caption
 * follows in ShowValue, once the feature reports a change or the caller forces it.
 */
#include "ui/controls/custompaper/GUseMillimetersWrapper.h"

#include "platform/windows/User32.h"
#include "ui/utilities/ResourceModule.h"

namespace {

constexpr uint16_t kUseInches = 11002;
constexpr uint16_t kUseMillimetres = 11003;

}  // namespace

int GUseMillimetersWrapper::OnMessage(UINT message, WPARAM wParam, LPARAM) {
  if (message != WM_COMMAND || LOWORD(wParam) != kButton) return 0;
  Custom().SetUnits(Custom().GetUnits() == kMicrometre ? kHundredthsOfInch : kMicrometre);
  SetFocus(Control(0));
  return 1;
}

void GUseMillimetersWrapper::ShowValue(int force) {
  if (force == 0 && Custom().HasChanged() == 0) return;
  OLWString caption;
  (void)LoadResString(Custom().GetUnits() == kMicrometre ? kUseInches : kUseMillimetres, caption);
  (void)SetWindowTextW(Control(0), caption.Data());
}

void GUseMillimetersWrapper::UpdateState() { SetAvailability(Custom().GetState()); }
