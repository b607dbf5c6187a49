/*
 * Carries one stapling word to and from two attributes: the stapling itself and, for "Stitching",
 * the kind of stapler. GDMCStaplerChoiceFeature runs it after its own table step, so the stapler
 * choice read here is the one just imported.
 */
#include "settings/admin/GDMCStaplingFeature.h"

#include "model/attributes/AttributeAccess.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GValueAttribute.h"
#include "model/core/MPersistentObject.h"
#include "settings/admin/DMCAccessories.h"
#include "settings/admin/DMCFeatureSpecs.h"
#include "settings/admin/GDMCLibrary.h"

namespace {

constexpr const char16_t* kStitching = u"Stitching";
constexpr int16_t kNoStapling = 7;
constexpr int16_t kOneStaple = 1;

// The stapler accessory's own code of a parallel stapling word; none keeps the table's.
std::optional<int16_t> StaplerCode(std::u16string_view word, std::string_view accessory) {
  // Only the two parallel words are replaced; another word or another accessory keeps the value of
  // the table.
  if (accessory != dmc::kStaplerM5103) return std::nullopt;
  if (word == u"1parallel") return 8;
  if (word == u"2parallel") return 9;
  return std::nullopt;
}

}  // namespace

GDMCStaplingFeature::GDMCStaplingFeature(GDMCLibrary& library) : GDMCTableFeature(library, dmc::kStapling) {}

int32_t GDMCStaplingFeature::Import(MPersistentObject* tree, MPersistentObject* changes) {
  MPersistentObject* printing = tree == nullptr ? nullptr : tree->FindById(attr::kPrintingSettings);
  GValueAttribute* stapling = AttributeAccess::Find<GValueAttribute>(printing, attr::kStapling);
  if (stapling == nullptr) return 0;
  GDMCWideBuffer buffer(kWordCapacity);
  if (!ReadWord(Spec().importPath, buffer)) {
    // Without a word, one staple is set only when the stapler choice is 1; otherwise the stapling
    // stays as it is.
    if (AttributeAccess::ValueOr(printing, attr::kStaplerChoice, 0) != 1) return 0;
    stapling->SetValue(kOneStaple);
    Record(changes, *stapling, Recording::kNew);
    return 1;
  }
  const std::u16string_view word = buffer.Text();
  GValueAttribute* target =
      word == kStitching ? AttributeAccess::Find<GValueAttribute>(printing, attr::kStaplerKind) : stapling;
  const std::optional<int16_t> value = ValueOfWord(word);
  // The word needs a row in the table even where the accessory's code replaces its value:
  // "2parallel" on the M5103 is looked up first and then stored as 9.
  if (target == nullptr || !value) return 0;
  target->SetValue(StaplerCode(word, dmc::InstalledAccessory(tree)).value_or(*value));
  Record(changes, *target, Recording::kCopy);
  return 1;
}

int32_t GDMCStaplingFeature::Export(MPersistentObject* tree) {
  MPersistentObject* printing = tree == nullptr ? nullptr : tree->FindById(attr::kPrintingSettings);
  const GValueAttribute* stapling = AttributeAccess::Find<GValueAttribute>(printing, attr::kStapling);
  if (stapling == nullptr) return 0;
  // Both conditions count: a stapler kind of 1 with a stapling other than 7 exports through the
  // table like any stapling.
  if (stapling->Value() == kNoStapling && AttributeAccess::ValueOr(printing, attr::kStaplerKind, 0) == 1) {
    (void)Library().DMCSetExport(dmc::kStaplerChoice.exportPath, u"TRUE");
    (void)Library().DMCSetExport(Spec().exportPath, kStitching);
    return 1;
  }
  return GDMCTableFeature::Export(tree);
}
