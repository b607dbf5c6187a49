#include "ui/utilities/MessageBoxes.h"

#include "platform/system/MessageBox.h"
#include "ui/utilities/GModuleVersionInfo.h"
#include "ui/utilities/ResourceModule.h"

namespace {

constexpr uint16_t kHebrewCodePage = 1255;
constexpr uint16_t kArabicCodePage = 1256;

bool ResourcesReadRightToLeft() {
  // A null module would stand for the host executable, whose language is not ours.
  if (GetResourceModule() == nullptr) return false;
  const GModuleVersionInfo version(GetResourceModule());
  return version.IsLoaded() && (version.CodePage() == kHebrewCodePage || version.CodePage() == kArabicCodePage);
}

}  // namespace

int ShowMessageBox(HWND owner, const OLWString& text, const OLWString& caption, UINT type) {
  if (ResourcesReadRightToLeft()) type |= MB_RTLREADING | MB_RIGHT;
  return MessageBoxW(owner, text.Data(), caption.Data(), type);
}
