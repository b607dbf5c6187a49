/*
 * Helpers for the records of a watermark pool: they find and list records, read and write their
 * fields, make unique names and store the selection. Readers accept null and give an empty result,
 * and writers add a field that is missing. Records are identified by name, so the search by name
 * underlies both the selection and the making of new names.
 */
#include "ui/controls/watermarks/WatermarkRecords.h"

#include <memory>
#include <string>

#include "model/attributes/AttributeAccess.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GStringAttribute.h"
#include "model/attributes/GValueAttribute.h"
#include "model/core/MCountedPtrIterator.h"
#include "model/core/MPersistentObject.h"
#include "model/values/TextConversion.h"
#include "ui/context/GUIContext.h"
#include "ui/utilities/ResourceModule.h"

namespace {

constexpr int16_t kOtherPredefined = 999;
// The predefined watermarks by the string id of their text, and their numbers.
constexpr std::pair<uint16_t, int16_t> kPredefined[] = {{11074, 1}, {11075, 2}, {11076, 3}};

}  // namespace

namespace watermark {

OLCString ResourceText(uint16_t stringId) {
  OLWString wide;
  (void)LoadResString(stringId, wide);
  OLCString narrow;
  (void)WideToNarrow(wide, narrow);
  return narrow;
}

bool IsNoneName(const OLCString& name) { return name.Length() == 0 || name == ResourceText(kNoneText); }

// Stores a number beside the name: 0 for none, 1 to 3 when the name equals a predefined text, 999
// for any other. A name equal to string 11075 gives 2. The name is stored as it comes, so a caller
// holding the none text must pass the empty name instead, as Choose does.
void SelectByName(GUIContext& context, const OLCString& name) {
  int16_t predefined = IsNoneName(name) ? 0 : kOtherPredefined;
  for (const auto& [textId, number] : kPredefined) {
    if (predefined == kOtherPredefined && name == ResourceText(textId)) predefined = number;
  }
  GAttributeView settings = context.SettingsView();
  (void)settings.SetValue(attr::kWatermarks, predefined);
  (void)settings.SetString(attr::kSelectedWatermarkName, name);
}

OLCString Text(const MPersistentObject* record, int32_t id) {
  // The const_cast is there just to call FindById; nothing is changed. A null record, a missing
  // field and a field of another type all read as empty text.
  auto* field = record != nullptr ? dynamic_cast<GStringAttribute*>(const_cast<MPersistentObject*>(record)->FindById(id))
                                  : nullptr;
  return field != nullptr ? field->Value() : OLCString("");
}

MPersistentObject* TextField(MPersistentObject* record, int32_t id) {
  if (record == nullptr) return nullptr;
  if (auto* field = dynamic_cast<GStringAttribute*>(record->FindById(id))) return field;
  record->Add(new GStringAttribute("", id));
  return record->FindById(id);
}

MPersistentObject* ValueField(MPersistentObject* record, int32_t id) {
  if (record == nullptr) return nullptr;
  if (auto* field = dynamic_cast<GValueAttribute*>(record->FindById(id))) return field;
  record->Add(new GValueAttribute(int16_t{0}, id));
  return record->FindById(id);
}

void SetText(MPersistentObject* record, int32_t id, const OLCString& text) {
  if (auto* field = dynamic_cast<GStringAttribute*>(TextField(record, id))) field->SetValue(text);
}

void SetValue(MPersistentObject* record, int32_t id, int16_t value) {
  if (auto* field = dynamic_cast<GValueAttribute*>(ValueField(record, id))) (void)field->SetValue(value);
}

// Children of the pool with another id are skipped. The pointers still belong to the pool and hold
// only while their records stay in it.
std::vector<MPersistentObject*> Records(MPersistentObject* pool) {
  std::vector<MPersistentObject*> records;
  if (pool == nullptr) return records;
  std::unique_ptr<MCountedPtrIterator> walk(pool->NewIterator());
  while (walk != nullptr && walk->Advance()) {
    if (walk->Current() != nullptr && walk->Current()->Id() == attr::kWatermarkRecord) records.push_back(walk->Current());
  }
  return records;
}

// Each try starts from the text and not from the last name: with "DRAFT" and "DRAFT #2" taken and
// " #" as suffix, the next is "DRAFT #3", not "DRAFT #2 #3". Empty text stays empty and is not
// checked against the pool.
OLCString UniqueName(const OLCString& text, MPersistentObject* pool, const OLCString& suffix) {
  OLCString name = text;
  if (text.Length() == 0) return name;
  for (int n = 2; Find(pool, name) != nullptr; ++n) name = text + suffix + OLCString(std::to_string(n).c_str());
  return name;
}

// The first match in pool order wins. An empty name matches a record whose name is empty or
// missing, so a result does not prove that a watermark was named.
MPersistentObject* Find(MPersistentObject* pool, const OLCString& name) {
  for (MPersistentObject* record : Records(pool)) {
    if (Text(record, attr::kWatermarkName) == name) return record;
  }
  return nullptr;
}

}  // namespace watermark
