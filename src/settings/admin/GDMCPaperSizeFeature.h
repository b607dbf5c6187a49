#pragma once

#include "settings/admin/GDMCTableFeature.h"

// A paper size by its administrator word: the paper of the document, or the size a
// document is fitted to. An imported size passes through the driver's paper numbers and
// back, so that the stored code is the one the driver gives that paper, and a marker
// after it tells that a size was imported. Sizes of the spooler's forms export as the
// standard size the driver maps them to.
class GDMCPaperSizeFeature final : public GDMCTableFeature {
 public:
  enum class Mode : uint8_t {
    kPaperSize,   // PaperSize, "printing/PaperSize"
    kTargetSize,  // TargetSizeChoice, below "printing/FitToOtherSizeChoice"
  };

  GDMCPaperSizeFeature(GDMCLibrary& library, GDriver* driver, Mode mode = Mode::kPaperSize);

  int32_t Export(MPersistentObject* tree) override;

 protected:
  std::optional<int16_t> ValueOfWord(std::u16string_view word) override;
  int32_t AfterImport(MPersistentObject* tree, MPersistentObject* changes, GValueAttribute& attribute, int32_t result,
                      GDMCWideBuffer& buffer) override;
};
