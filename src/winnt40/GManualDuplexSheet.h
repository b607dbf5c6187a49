#pragma once

#include <memory>

#include "ol/strings/OLWString.h"
#include "platform/WinTypes.h"
#include "platform/windows/CommonPropertySheet.h"
#include "winnt40/GNTPropertySheets.h"

class GCPSOSUI;

// The manual-duplex prompt shown to the user: the page host's single manual-duplex page in
// a sheet of its own, through the common property sheet, titled with the printer's name.
// The sheet only tells the user what to do: its settings are a copy that nothing applies.
// Descriptor and host live for the one call of Show.
class GManualDuplexSheet {
 public:
  explicit GManualDuplexSheet(GNTPropertySheets& sheets);
  ~GManualDuplexSheet();
  GManualDuplexSheet(const GManualDuplexSheet&) = delete;
  GManualDuplexSheet& operator=(const GManualDuplexSheet&) = delete;

  // Shows the prompt until the user closes it; true when a page could be shown.
  [[nodiscard]] bool Show(const OLWString& printerName);

 private:
  static LONG SheetFunction(PROPSHEETUI_INFO* info, LPARAM parameter);
  LONG AddPage(PROPSHEETUI_INFO& info);
  void Close();

  GNTPropertySheets& sheets_;
  const OLWString* title_ = nullptr;
  GNTPropertySheets::Descriptor descriptor_;
  std::unique_ptr<GCPSOSUI> host_;
};
