/*
 * Carries a watermark choice and its look between the administrator's table and the settings tree.
 * Two objects are involved: the selected watermark under the document options and a record in the
 * watermark pool, which Import finds by number and Export by name. Import has to select first,
 * then let the look features write into the selected watermark, and only then copy the look to the
 * record. Failures of single look features are ignored in both directions.
 */
#include "settings/admin/GDMCWatermarksFeature.h"

#include <string_view>

#include "model/attributes/AttributeAccess.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GStringAttribute.h"
#include "model/attributes/GValueAttribute.h"
#include "model/core/MPersistentObject.h"
#include "settings/admin/DMCFeatureSpecs.h"
#include "settings/admin/GDMCWMColorFeature.h"
#include "settings/admin/GDMCWMFontEscapementFeature.h"
#include "settings/admin/GDMCWMFontFeature.h"
#include "settings/admin/GDMCWatermarkPartFeature.h"
#include "settings/devmode/GSettingsLookup.h"

namespace {

constexpr int16_t kNoWatermark = 0;

// The look a pool record takes from the selected watermark, in the order it is copied.
constexpr int32_t kLookValues[] = {attr::kWMFontSize,       attr::kWatermarks,     attr::kWMShadeLevel,
                                   attr::kWMFontStyle,      attr::kWMFirstPageOnly, attr::kWMFontEscapement,
                                   attr::kWMCustomAngle,    attr::kWMColorRed,     attr::kWMColorGreen,
                                   attr::kWMColorBlue,      attr::kWMFontCharSet};

// Pairs the data pointer with the length, so comparing two of these compares the whole text
// exactly, case included.
std::string_view TextOf(const GStringAttribute& text) { return {text.Value().Data(), text.Value().Length()}; }

// The first match in child order wins, so of two records with the same number or name the later
// one is never reached. Null means that no record matched.
MPersistentObject* FirstRecord(MPersistentObject& pool, auto matches) {
  for (MPersistentObject* record : GSettingsLookup::Children(pool)) {
    if (matches(*record)) return record;
  }
  return nullptr;
}

// Copies a value only when both sides already have the attribute. A record that lacks a custom
// angle, for instance, does not gain one, and a value the selected watermark lacks leaves the
// record's own in place.
void CopyLook(MPersistentObject& selected, MPersistentObject& record) {
  for (int32_t id : kLookValues) {
    const GValueAttribute* from = AttributeAccess::Find<GValueAttribute>(&selected, id);
    GValueAttribute* to = AttributeAccess::Find<GValueAttribute>(&record, id);
    if (from != nullptr && to != nullptr) to->SetValue(from->Value());
  }
  const GStringAttribute* font = AttributeAccess::Find<GStringAttribute>(&selected, attr::kWMFont);
  GStringAttribute* recordFont = AttributeAccess::Find<GStringAttribute>(&record, attr::kWMFont);
  if (font != nullptr && recordFont != nullptr) recordFont->SetValue(font->Value());
}

}  // namespace

GDMCWatermarksFeature::GDMCWatermarksFeature(GDMCLibrary& library) : GDMCTableFeature(library, dmc::kWatermarks) {}

int32_t GDMCWatermarksFeature::Import(MPersistentObject* tree, MPersistentObject* changes) {
  MPersistentObject* selected = GDMCWatermarkPartFeature::SelectedWatermark(tree);
  GStringAttribute* name = AttributeAccess::Find<GStringAttribute>(selected, attr::kSelectedWatermarkName);
  GValueAttribute* number = AttributeAccess::Find<GValueAttribute>(selected, attr::kWatermarks);
  // Both attributes are required before the table is read, so a tree without them is left
  // untouched and the result is 0.
  if (name == nullptr || number == nullptr) return 0;
  GDMCWideBuffer buffer(Spec().wordCapacity);
  if (!ReadWord(Spec().importPath, buffer)) return 0;
  const std::optional<int16_t> wanted = ValueOfWord(buffer.Text());
  if (!wanted) return 0;
  MPersistentObject* pool = tree->FindById(attr::kWatermarkPool);
  // The word was understood by now, so the result is 1 even though neither the selection nor the
  // look changes without a pool.
  if (pool == nullptr) return 1;
  MPersistentObject* record = FirstRecord(*pool, [&](MPersistentObject& r) {
    const GValueAttribute* recordNumber = AttributeAccess::Find<GValueAttribute>(&r, attr::kWatermarks);
    return recordNumber != nullptr && recordNumber->Value() == *wanted;
  });
  const GStringAttribute* recordName = AttributeAccess::Find<GStringAttribute>(record, attr::kWatermarkName);
  // Name and number change together or not at all, so the selected watermark never pairs the new
  // number with the old name. RecordCopy comes after both setters and is handed the new values.
  if (recordName != nullptr) {
    name->SetValue(recordName->Value());
    number->SetValue(*wanted);
    RecordCopy(changes, *name);
    RecordCopy(changes, *number);
  }
  ImportLook(tree, changes);
  // This must follow ImportLook, because it reads what the look features left in the selected
  // watermark. The number is among the copied values too; a named record that was found by it
  // simply gets the same number back.
  if (record != nullptr) CopyLook(*selected, *record);
  return 1;
}

// Each feature finds the selected watermark through the tree by itself. The results are dropped so
// that one absent setting does not stop the following ones.
void GDMCWatermarksFeature::ImportLook(MPersistentObject* tree, MPersistentObject* changes) {
  (void)GDMCWMShadeLevelFeature(Library()).Import(tree, changes);
  (void)GDMCWMFontStyleFeature(Library()).Import(tree, changes);
  (void)GDMCWMFirstPageOnlyFeature(Library()).Import(tree, changes);
  (void)GDMCWMFontEscapementFeature(Library()).Import(tree, changes);
  (void)GDMCWMFontFeature(Library()).Import(tree, changes);
  (void)GDMCWMColorFeature(Library()).Import(tree, changes);
}

int32_t GDMCWatermarksFeature::Export(MPersistentObject* tree) {
  MPersistentObject* selected = GDMCWatermarkPartFeature::SelectedWatermark(tree);
  const GValueAttribute* number = AttributeAccess::Find<GValueAttribute>(selected, attr::kWatermarks);
  if (number == nullptr) return 0;
  const int32_t result = GDMCTableFeature::Export(tree);
  // With number 0 there is no look to write, so the word alone is exported.
  if (result == 0 || number->Value() == kNoWatermark) return result;
  const GStringAttribute* name = AttributeAccess::Find<GStringAttribute>(selected, attr::kSelectedWatermarkName);
  MPersistentObject* pool = tree->FindById(attr::kWatermarkPool);
  // From here on the word is already written, so a missing name, pool or record skips the look but
  // keeps the result.
  if (name == nullptr || pool == nullptr) return result;
  MPersistentObject* record = FirstRecord(*pool, [&](MPersistentObject& r) {
    const GStringAttribute* recordName = AttributeAccess::Find<GStringAttribute>(&r, attr::kWatermarkName);
    return recordName != nullptr && TextOf(*recordName) == TextOf(*name);
  });
  if (record != nullptr) ExportLook(tree, record);
  return result;
}

// First-page-only gets the tree because it is kept with the document; the other features read the
// pool record.
void GDMCWatermarksFeature::ExportLook(MPersistentObject* tree, MPersistentObject* record) {
  (void)GDMCWMFontFeature(Library()).Export(record);
  (void)GDMCWMShadeLevelFeature(Library()).Export(record);
  (void)GDMCWMColorFeature(Library()).Export(record);
  (void)GDMCWMFirstPageOnlyFeature(Library()).Export(tree);
  (void)GDMCWMFontStyleFeature(Library()).Export(record);
  (void)GDMCWMFontEscapementFeature(Library()).Export(record);
}
