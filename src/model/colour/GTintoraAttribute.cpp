/*
 * Holds a colour-map byte and a halftone byte for each of three object types. In memory they are
 * two arrays indexed by type; in storage they are one row of six bytes, and StoredSettings and
 * TakeStoredSettings convert between the forms. Reading and writing single values checks the type
 * and kind before an array is touched.
 */
#include "model/colour/GTintoraAttribute.h"

#include "model/attributes/AttributeIds.h"
#include "model/colour/TintoraSettingIO.h"
#include "model/core/FieldPersistence.h"
#include "model/core/ModelPersistence.h"
#include "model/core/PersistablePartImp.h"
#include "ol/persistence/OLClassRegistration.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GTintoraAttribute>, GTintoraAttribute::kClassId,
                                       "GTintoraAttribute");

constexpr int32_t kColorMapKind = 0;
constexpr int32_t kHalftoneKind = 1;

constexpr std::array<uint8_t, 3> kDefaultColorMaps{15, 21, 31};
// The colour maps of the job item are one step higher.
constexpr std::array<uint8_t, 3> kJobItemColorMaps{16, 22, 32};
constexpr std::array<uint8_t, 3> kDefaultHalftones{40, 50, 62};

// The type indexes three-element arrays directly, so this check has to pass first: 0 to 2 do, -1
// and 3 do not.
bool IsObjectType(int32_t objectType) { return objectType >= 0 && objectType < GTintoraAttribute::kObjectTypes; }

}  // namespace

GTintoraAttribute::GTintoraAttribute(const int32_t& id)
    : Persistable(id),
      colorMap_(id == attr::kJobItem227 ? kJobItemColorMaps : kDefaultColorMaps),
      halftone_(kDefaultHalftones) {}

GTintoraAttribute::GTintoraAttribute(const int32_t& id, const StoredForm& settings) : Persistable(id) {
  TakeStoredSettings(settings);
}

uint32_t GTintoraAttribute::StoredSize() const {
  return GAttribute::StoredSize() + model::kWordBytes + std::tuple_size_v<GTintoraAttribute::StoredForm> * model::tintora::kSettingBytes;
}

template <class Medium>
void GTintoraAttribute::SaveOwnPart(Medium& medium) const {
  model::WriteVersionWord(medium, kVersion);
  model::tintora::WriteSettings(medium, StoredSettings());
}

template <class Medium>
void GTintoraAttribute::RestoreOwnPart(Medium& medium) {
  if (!model::ReadVersion(medium, kVersion)) return;
  StoredForm settings{};
  // The settings are read into a local and taken over only on success, so a failed read keeps the
  // present values.
  if (model::tintora::ReadSettings(medium, settings)) TakeStoredSettings(settings);
}

// Per object type in turn: colour map, halftone.
GTintoraAttribute::StoredForm GTintoraAttribute::StoredSettings() const {
  return {colorMap_[0], halftone_[0], colorMap_[1], halftone_[1], colorMap_[2], halftone_[2]};
}

void GTintoraAttribute::TakeStoredSettings(const StoredForm& settings) {
  for (int32_t type = 0; type < kObjectTypes; ++type) {
    // Even positions hold colour maps and odd ones halftones: type 2 takes settings[4] and
    // settings[5]. This has to mirror StoredSettings, or restored values land in the wrong table.
    colorMap_[type] = settings[2 * type];
    halftone_[type] = settings[2 * type + 1];
  }
}

bool GTintoraAttribute::IsEquivalentTo(const MPersistentObject* other) const {
  if (other == this) return true;
  if (other == nullptr || other->ClassId() != ClassId() || !GAttribute::IsEquivalentTo(other)) return false;
  // An object of another type with the same class id casts to null, which SameValues answers with
  // false.
  return SameValues(dynamic_cast<const GTintoraAttribute*>(other));
}

uint16_t GTintoraAttribute::ApplyTo(GPeripheral*) { return 0; }

int32_t GTintoraAttribute::GetValue(int32_t objectType, int32_t kind, uint8_t* result) const {
  if (!IsObjectType(objectType) || kind < 0 || kind > kUnwrittenKind) return 0;
  // A null result is refused even for kind 2, which would not write through it.
  if (result == nullptr) return 0;
  if (kind == kColorMapKind) *result = colorMap_[objectType];
  if (kind == kHalftoneKind) *result = halftone_[objectType];
  return 1;
}

int32_t GTintoraAttribute::SetValue(int32_t objectType, int32_t kind, uint8_t value) {
  if (!IsObjectType(objectType) || kind < 0 || kind > kUnwrittenKind) return 0;
  // The byte is stored as given: SetValue(1, 0, 22) puts 22 in colorMap_[1].
  if (kind == kColorMapKind) colorMap_[objectType] = value;
  if (kind == kHalftoneKind) halftone_[objectType] = value;
  return 1;
}

bool GTintoraAttribute::SameValues(const GTintoraAttribute* other) const {
  // The class ids must match too, so an attribute of a derived class with an id of its own differs
  // even when both tables hold equal bytes.
  return other != nullptr && other->ClassId() == ClassId() && other->colorMap_ == colorMap_ &&
         other->halftone_ == halftone_;
}

void GTintoraAttribute::CopyValues(const GTintoraAttribute* other) {
  // Class ids are not compared here, so a derived level can be the source. Only the two tables are
  // copied; the attribute id stays.
  if (other == nullptr || other == this) return;
  colorMap_ = other->colorMap_;
  halftone_ = other->halftone_;
}

// The header declares this instantiation extern, so other files link against the code generated
// here, where the template bodies are defined.
template class PersistablePart<GTintoraAttribute, GAttribute>;
