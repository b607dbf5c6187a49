/*
 * Stores, restores and compares a version record and raises the numbers packed into its two
 * version words. The helper functions split a word into a major and a minor half and join them
 * again, and the increment methods change a word in place through a reference. Saving and
 * restoring must follow the same field order, with the string count directly before the strings.
 */
#include "model/host/GPMDVersionInfo.h"

#include "model/core/FieldPersistence.h"
#include "model/core/PersistablePartImp.h"
#include "ol/persistence/OLClassRegistration.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GPMDVersionInfo>, GPMDVersionInfo::kClassId,
                                       "GPMDVersionInfo");

// Version, two version words, short value, two values, string count.
constexpr uint32_t kOwnPartBytes = 4 + 8 + 2 + 8 + 4;
constexpr uint16_t kLargestNumber = 0xFFFF;

// For 0x00040002 the major number is 4 and the minor number is 2.
uint16_t Major(uint32_t word) { return static_cast<uint16_t>(word >> 16); }
uint16_t Minor(uint32_t word) { return static_cast<uint16_t>(word); }
// The minor number must fit in 16 bits, as a larger one would spill into the major half.
uint32_t Word(uint32_t major, uint32_t minor) { return major << 16 | minor; }

}  // namespace

GPMDVersionInfo::GPMDVersionInfo(uint32_t versionWord1, uint32_t versionWord2, uint16_t shortValue,
                                 const int32_t& id)
    : Persistable(id) {
  fields_.versionWord1 = versionWord1;
  fields_.versionWord2 = versionWord2;
  fields_.shortValue = shortValue;
}

uint32_t GPMDVersionInfo::StoredSize() const {
  uint32_t size = MPersistentObject::StoredSize() + kOwnPartBytes;
  // Only the strings vary in size; their count is already part of kOwnPartBytes.
  for (int32_t i = 0; i < fields_.strings.Count(); ++i) size += model::TextStoredSize(fields_.strings.At(i));
  return size;
}

template <class Medium>
void GPMDVersionInfo::SaveOwnPart(Medium& medium) const {
  model::WriteVersionWord(medium, kVersion);
  // The second version word is stored ahead of the first, and RestoreOwnPart reads them in that
  // order. Changing just one side would swap the two words.
  model::WriteField(medium, fields_.versionWord2);
  model::WriteField(medium, fields_.versionWord1);
  model::WriteField(medium, fields_.shortValue);
  model::WriteField(medium, fields_.value1);
  model::WriteField(medium, fields_.value2);
  model::WriteField(medium, static_cast<uint32_t>(fields_.strings.Count()));
  for (int32_t i = 0; i < fields_.strings.Count(); ++i) model::WriteField(medium, fields_.strings.At(i));
}

// Strings are read one by one, so a stored count is believed only as far as strings
// follow it; the record changes only when everything arrived.
template <class Medium>
void GPMDVersionInfo::RestoreOwnPart(Medium& medium) {
  uint32_t version = 0;
  if (!model::ReadVersionWord(medium, version) || version != kVersion) return;
  // Starts from a fresh record, so the restored strings replace the old list instead of being
  // appended to it.
  Fields fields;
  uint32_t count = 0;
  if (!(model::ReadField(medium, fields.versionWord2) && model::ReadField(medium, fields.versionWord1) && model::ReadField(medium, fields.shortValue) &&
        model::ReadField(medium, fields.value1) && model::ReadField(medium, fields.value2) && model::ReadField(medium, count))) {
    return;
  }
  for (uint32_t i = 0; i < count; ++i) {
    OLCString text;
    // A count larger than the strings present ends here at the first failed read, with the object
    // unchanged.
    if (!model::ReadField(medium, text)) return;
    fields.strings.Append(text);
  }
  fields_ = fields;
}

bool GPMDVersionInfo::IsEquivalentTo(const MPersistentObject* other) const {
  if (other == this) return true;
  if (other == nullptr || other->ClassId() != ClassId() || other->Id() != Id()) return false;
  auto* info = dynamic_cast<const GPMDVersionInfo*>(other);
  if (info == nullptr) return false;
  const Fields& a = fields_;
  const Fields& b = info->fields_;
  return a.versionWord2 == b.versionWord2 && a.versionWord1 == b.versionWord1 && a.shortValue == b.shortValue &&
         a.value1 == b.value1 && a.value2 == b.value2 && a.strings == b.strings;
}

uint16_t GPMDVersionInfo::IncrementMinor(uint32_t& word) {
  const uint16_t minor = Minor(word);
  // 0x00010005 becomes 0x00010006 and the call returns 5. At 0xFFFF the word stays as it is,
  // because one more would carry into the major half.
  if (minor != kLargestNumber) word = Word(Major(word), minor + 1u);
  return minor;
}

uint16_t GPMDVersionInfo::IncrementMajor(uint32_t& word) {
  const uint16_t major = Major(word);
  // 0x00010005 becomes 0x00020000 and the call returns 1. When the major number is already 0xFFFF,
  // the minor number is kept too.
  if (major != kLargestNumber) word = Word(major + 1u, 0);
  return major;
}

template class PersistablePart<GPMDVersionInfo, MPersistentObject>;
