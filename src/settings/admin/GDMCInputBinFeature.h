#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "settings/admin/GDMCFeature.h"

// A paper source by its administrator word: the document's source, the source of the
// pages after a different first page, or the back cover's. The word names a tray, which
// the installed input devices of the printer's bin pool number; tray 19 is the automatic
// selection ("PrinterSelect"). The source of the document also becomes that of the other
// pages while they share the first page's paper. The administrator can lock it.
class GDMCInputBinFeature final : public GDMCFeature {
 public:
  enum class Mode : uint8_t {
    kDocument,    // InputBin, "printing/InputBin"
    kOtherPages,  // InputBinRest, below "printing/UseDiffFirstPageChoice"
    kBackCover,   // BackCoverTrayChoice, below the back-cover choice
  };
  static constexpr int16_t kAutomaticTray = 19;

  GDMCInputBinFeature(GDMCLibrary& library, GDriver* driver, Mode mode = Mode::kDocument);

  // Imports into the mode's attribute, wherever it is in the tree.
  int32_t Import(MPersistentObject* tree, MPersistentObject* changes) override;
  // Exports the mode's attribute found in `composite`.
  int32_t Export(MPersistentObject* composite) override;

  // The number of the tray a word names: the first installed tray named exactly like the
  // word's tray, else the first whose name contains it; the automatic selection when the
  // pool has no such tray. None when the word names no tray at all.
  std::optional<int16_t> WordToTrayNumber(std::u16string_view word) const;
  // The word of the first installed tray with the number; "PrinterSelect" when there is
  // none or its name has no word.
  std::u16string TrayNumberToWord(int16_t trayNumber) const;

 private:
  Mode mode_;
};
