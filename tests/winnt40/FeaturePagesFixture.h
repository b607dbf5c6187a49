#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "HostedSheetFixture.h"
#include "platform/WinTypes.h"
#include "platform/windows/PropertySheet.h"

class GAttributeComposite;
class MPersistentObject;

namespace winnt40test {

// The document sheet as an application opens it (DrvDocumentPropertySheets with a DEVMODE
// to fill) or hosted over prepared settings, this module's pages built from the resource
// module the build makes over the Z410c model, and a person playing them with the
// platform's user verbs.
class FeaturePagesTest : public HostedSheetTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Opens the document sheet, lets `user` act on it and presses OK (or Cancel); the
  // DEVMODE the sheet wrote (all zero after Cancel).
  std::vector<BYTE> RunDocumentSheet(const std::function<void(plat::PropertySheet&)>& user, bool ok = true);
  // The same, the sheet opened over a DEVMODE an application kept from an earlier sheet.
  std::vector<BYTE> RunDocumentSheetOver(const std::vector<BYTE>& devMode,
                                         const std::function<void(plat::PropertySheet&)>& user);
  // The settings tree the DEVMODE's private part carries.
  std::unique_ptr<GAttributeComposite> SettingsOf(const std::vector<BYTE>& devMode);

  // Shows the page of that title and answers its window.
  static HWND ShowPage(plat::PropertySheet& sheet, const std::u16string& title);
  // A 16-bit value of the tree (-1 when absent).
  static int16_t ValueIn(MPersistentObject* tree, int32_t id);
  // Clears the edit and types the text, then moves the focus on.
  static void TypeAndLeave(HWND page, int edit, const std::u16string& text);
  // Opens the hosted document sheet with these values set in its settings first, plays
  // the user and cancels.
  void PlayWith(const std::vector<std::pair<int32_t, int16_t>>& values, const std::function<void(OpenSheet&)>& user);
  // From here on the person at the sheets may use the printer but not change it, and the
  // application opens the printer for use only.
  void BecomeUserWithoutAdministration();

 private:
  std::vector<BYTE> RunSheet(std::vector<BYTE>* in, const std::function<void(plat::PropertySheet&)>& user, bool ok);

  DWORD printerAccess_ = PRINTER_ALL_ACCESS;
};

}  // namespace winnt40test
