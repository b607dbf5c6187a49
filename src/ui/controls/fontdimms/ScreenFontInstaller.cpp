/*
 * Loads a converter DLL for the length of one call, hands it the path of a PFM file and turns its
 * answer into the caller's two strings; a separate query looks through the screen's font families.
 * The public calls that need the DLL build their own ConverterLibrary, so it is released again
 * before they return. What lasts for the process is the flag that the upgrade notice was shown.
 */
#include "ui/controls/fontdimms/ScreenFontInstaller.h"

#include <atomic>
#include <cstdio>

#include "driver/GOSFactory.h"
#include "model/values/TextConversion.h"
#include "platform/gdi/Gdi32.h"
#include "platform/gdi/WindowDc.h"
#include "platform/modules/Modules.h"
#include "platform/system/MessageBox.h"
#include "platform/windows/User32.h"
#include "ui/utilities/MessageBoxes.h"
#include "ui/utilities/ResourceModule.h"

namespace fontdimms {
namespace {

constexpr UINT kConverterLibraryName = 13110;
constexpr UINT kUpgradeText = 13111;
constexpr UINT kUpgradeCaption = 13112;
constexpr int kFaceBufferBytes = 128;

using PfmToFontEntry = int (*)(const char* pfmPath, char* face, int faceSize, uint32_t* detail, int flags);

std::atomic<bool> upgradeNoticeShown{false};

// The converter library, loaded for one call and freed after it.
class ConverterLibrary {
 public:
  // A missing resource name, factory, DLL or export leaves entry_ null, so a null Entry() is the
  // one test callers need.
  ConverterLibrary() {
    OLWString name;
    if (LoadResString(kConverterLibraryName, name) == 0 || GOSFactory::Instance() == nullptr) return;
    OLWString directory;
    GOSFactory::Instance()->GetModuleDirectory(directory);
    const OLWString path = directory + u"\\" + name;
    module_ = LoadLibraryW(path.Data());
    if (module_ != nullptr) entry_ = reinterpret_cast<PfmToFontEntry>(GetProcAddress(module_, "PFMToFont"));
  }
  // Entry() points into the module, so it may be called only while this object lives.
  ~ConverterLibrary() {
    if (module_ != nullptr) (void)FreeLibrary(module_);
  }
  // A copy would free the same module handle a second time.
  ConverterLibrary(const ConverterLibrary&) = delete;
  ConverterLibrary& operator=(const ConverterLibrary&) = delete;

  PfmToFontEntry Entry() const { return entry_; }

 private:
  HMODULE module_ = nullptr;
  PfmToFontEntry entry_ = nullptr;
};

void ShowUpgradeNoticeOnce() {
  // exchange sets the flag and returns its old value in one step, so of two threads arriving
  // together just one shows the notice.
  if (upgradeNoticeShown.exchange(true)) return;
  OLWString text;
  OLWString caption;
  (void)LoadResString(kUpgradeText, text);
  (void)LoadResString(kUpgradeCaption, caption);
  (void)ShowMessageBox(nullptr, text, caption, MB_ICONERROR);
}

// Returning 0 stops the enumeration at the match and 1 asks for the next family. The comparison is
// exact, case included.
int FindScreenFace(const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM data) {
  auto* wanted = reinterpret_cast<std::pair<const std::u16string*, bool>*>(data);
  if (std::u16string(font->lfFaceName) == *wanted->first) {
    wanted->second = true;
    return 0;
  }
  return 1;
}

}  // namespace

bool ScreenFontInstaller::LibraryAvailable() { return ConverterLibrary().Entry() != nullptr; }

void ScreenFontInstaller::Install(const std::u16string& pfmPath, std::u16string& fontName, std::u16string& faceText) {
  const ConverterLibrary library;
  if (library.Entry() == nullptr) {
    ShowUpgradeNoticeOnce();
    return;
  }
  OLCString narrowPath;
  if (WideToNarrow(OLWString(pfmPath.c_str(), static_cast<uint32_t>(pfmPath.size())), narrowPath) == 0) return;
  const HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  // One zeroed byte beyond the size told to the library keeps the name terminated even when it
  // fills all 128.
  char face[kFaceBufferBytes + 1] = {};
  uint32_t detail = 0;
  const int result = library.Entry()(narrowPath.Data(), face, kFaceBufferBytes, &detail, 1);
  (void)SetCursor(previous);
  // Result 0 is success; an empty face name then leaves both strings as they were.
  if (result == 0) {
    OLWString installed;
    if (face[0] != 0 && NarrowToWide(OLCString(face), installed) != 0) {
      fontName.assign(installed.Data(), installed.Length());
      faceText = fontName;
    }
    return;
  }
  // Result 5 with detail 2 appends " ( 5 , 2 ) " and then the path to faceText.
  char failure[64];
  std::snprintf(failure, sizeof failure, " ( %d , %lu ) ", result, static_cast<unsigned long>(detail));
  faceText += std::u16string(failure, failure + std::char_traits<char>::length(failure)) + pfmPath;
}

bool ScreenFontInstaller::IsInstalled(const std::u16string& face) {
  HDC screen = GetDC(nullptr);
  if (screen == nullptr) return false;
  // The pair carries the wanted name in and the answer out. It can be a local because the
  // enumeration ends before EnumFontFamiliesW returns.
  std::pair<const std::u16string*, bool> wanted{&face, false};
  (void)EnumFontFamiliesW(screen, nullptr, &FindScreenFace, reinterpret_cast<LPARAM>(&wanted));
  (void)ReleaseDC(nullptr, screen);
  return wanted.second;
}

}  // namespace fontdimms
