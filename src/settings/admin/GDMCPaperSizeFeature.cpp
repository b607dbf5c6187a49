/*
 * Extends the table lookup of paper sizes with the driver's own media codes. On import the word's
 * code is mapped through the driver and a successful result leaves a marker in the change list; on
 * export high codes are translated back before the word is looked up.
 */
#include "settings/admin/GDMCPaperSizeFeature.h"

#include "driver/GDriver.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GValueAttribute.h"
#include "model/core/MPersistentObject.h"
#include "settings/admin/DMCFeatureSpecs.h"
#include "settings/admin/GDMCLibrary.h"

namespace {

// Codes above this one are the spooler's forms rather than the model's sizes.
constexpr uint16_t kLastModelCode = 4000;

const DMCFeatureSpec& SpecOf(GDMCPaperSizeFeature::Mode mode) {
  return mode == GDMCPaperSizeFeature::Mode::kPaperSize ? dmc::kPaperSize : dmc::kTargetSize;
}

}  // namespace

GDMCPaperSizeFeature::GDMCPaperSizeFeature(GDMCLibrary& library, GDriver* driver, Mode mode)
    : GDMCTableFeature(library, SpecOf(mode), driver) {}

std::optional<int16_t> GDMCPaperSizeFeature::ValueOfWord(std::u16string_view word) {
  const std::optional<int16_t> code = GDMCTableFeature::ValueOfWord(word);
  if (!code || Driver() == nullptr) return code;
  uint16_t paperNumber = 0;
  int16_t driverCode = 0;
  // The mapping takes two steps, code to paper number and paper number to driver code. If either
  // fails, the table's code is kept, so the word is still accepted.
  if (Driver()->MediaCodeToFormPaperId(*code, paperNumber) == 0 ||
      Driver()->PaperIdToMediaCode(paperNumber, driverCode) == 0) {
    return code;
  }
  return driverCode;
}

int32_t GDMCPaperSizeFeature::AfterImport(MPersistentObject*, MPersistentObject* changes, GValueAttribute&,
                                          int32_t result, GDMCWideBuffer&) {
  if (result == 1 && changes != nullptr) changes->Add(new GValueAttribute(0, attr::kPaperSizeImported));
  return result;
}

int32_t GDMCPaperSizeFeature::Export(MPersistentObject* tree) {
  const GValueAttribute* size = ExportSource(tree);
  if (size == nullptr) return 0;
  int16_t code = size->Value();
  // The unsigned cast makes negative codes count as high ones: -1 reads as 65535 and is
  // translated, while 4000 itself is not.
  if (static_cast<uint16_t>(code) > kLastModelCode && Driver() != nullptr) code = Driver()->TranslateMediaCode(tree, code);
  const std::vector<std::u16string> words = WordsOfValue(code);
  if (words.empty()) return 0;
  (void)Library().DMCSetExport(Spec().exportPath, words.front().c_str());
  return 1;
}
