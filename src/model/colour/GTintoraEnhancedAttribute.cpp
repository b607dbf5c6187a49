/*
 * Holds eight one-byte colour settings in one array and lets callers read or change them by object
 * type and kind. SlotOf turns such a pair into an array index or a special code, and the shared
 * ReadSlot and WriteSlot act on its answer. Saving writes the GAttribute part, a version word and
 * then the array; restoring reads in the same order, so the two paths must change together.
 * Assignment, storage and comparison call GAttribute directly and step over GTintoraAttribute.
 */
#include "model/colour/GTintoraEnhancedAttribute.h"

#include "model/colour/TintoraSettingIO.h"
#include "model/core/FieldPersistence.h"
#include "model/core/ModelPersistence.h"
#include "ol/persistence/OLClassRegistration.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GTintoraEnhancedAttribute>,
                                       GTintoraEnhancedAttribute::kClassId, "GTintoraEnhancedAttribute");

// Indexed by SlotOf: graphics halftone (1, 1) is slot 3, default 51. The id-only constructor
// applies these; a default-constructed object, as CreateSameKind makes, starts with zeros.
constexpr GTintoraEnhancedAttribute::StoredForm kDefaults{70, 41, 80, 51, 91, 61, 95, 98};
constexpr int kEdgeControlSlot = 6;
constexpr int kSRGBColorSlot = 7;

int SlotOf(int32_t objectType, int32_t kind) {
  using model::tintora::kRefusedSlot;
  // Tested before the kind, so an object type outside 0-3 is refused even for kinds that otherwise
  // ignore it.
  if (objectType < 0 || objectType > GTintoraEnhancedAttribute::kPageObjectType) return kRefusedSlot;
  switch (kind) {
    case 0:
    case 1:
      // For the page the formula would give 6 or 7 and land on the edge-control and sRGB slots,
      // hence the refusal.
      return objectType == GTintoraEnhancedAttribute::kPageObjectType ? kRefusedSlot : 2 * objectType + kind;
    case 2:
      return kEdgeControlSlot;
    case 3:
      return kSRGBColorSlot;
    case GTintoraEnhancedAttribute::kUnwrittenKind:
      return model::tintora::kUnwrittenSlot;
    default:
      return kRefusedSlot;
  }
}

}  // namespace

GTintoraEnhancedAttribute::GTintoraEnhancedAttribute(const int32_t& id) : GTintoraAttribute(id), settings_(kDefaults) {}

GTintoraEnhancedAttribute::GTintoraEnhancedAttribute(const int32_t& id, const StoredForm& settings)
    : GTintoraAttribute(id), settings_(settings) {}

GTintoraEnhancedAttribute& GTintoraEnhancedAttribute::operator=(const GTintoraEnhancedAttribute& other) {
  GAttribute::operator=(other);
  settings_ = other.settings_;
  return *this;
}

GTintoraEnhancedAttribute* GTintoraEnhancedAttribute::CreateSameKind() const { return new GTintoraEnhancedAttribute(); }

GTintoraEnhancedAttribute* GTintoraEnhancedAttribute::CreateCopy() const {
  return new GTintoraEnhancedAttribute(*this);
}

uint16_t GTintoraEnhancedAttribute::ClassId() const { return kClassId; }

uint32_t GTintoraEnhancedAttribute::StoredSize() const {
  // Must match what the save methods write: eight settings at two bytes each put 16 bytes after
  // the version word.
  return GAttribute::StoredSize() + model::kWordBytes + std::tuple_size_v<StoredForm> * model::tintora::kSettingBytes;
}

// The level-1 part is skipped: it is no part of this level's value.
template <class Medium>
void GTintoraEnhancedAttribute::SaveOwnPart(Medium& medium) const {
  model::WriteVersionWord(medium, kVersion);
  model::tintora::WriteSettings(medium, settings_);
}

// Keeps its own forwarders: its stored form follows the attribute's part, not its base's
// (its direct base's own part is not stored), which the template cannot express.
void GTintoraEnhancedAttribute::SaveToStream(OLOutStream& stream) const {
  GAttribute::SaveToStream(stream);
  SaveOwnPart(stream);
}

void GTintoraEnhancedAttribute::SaveToFile(OLBinaryFile& file) const {
  GAttribute::SaveToFile(file);
  SaveOwnPart(file);
}

void GTintoraEnhancedAttribute::RestoreFromStream(OLInStream& stream) {
  GAttribute::RestoreFromStream(stream);
  RestoreOwnPart(stream);
}

void GTintoraEnhancedAttribute::RestoreFromFile(OLBinaryFile& file) {
  GAttribute::RestoreFromFile(file);
  RestoreOwnPart(file);
}

template <class Medium>
void GTintoraEnhancedAttribute::RestoreOwnPart(Medium& medium) {
  if (!model::ReadVersion(medium, kVersion)) return;
  // Filled aside, so data that ends early leaves settings_ as it was instead of half replaced.
  StoredForm settings{};
  if (model::tintora::ReadSettings(medium, settings)) settings_ = settings;
}

bool GTintoraEnhancedAttribute::IsDerivedFrom(uint16_t classId) const {
  return classId == kClassId || GAttribute::IsDerivedFrom(classId);
}

bool GTintoraEnhancedAttribute::IsEquivalentTo(const MPersistentObject* other) const {
  if (other == this) return true;
  if (other == nullptr || other->ClassId() != ClassId() || !GAttribute::IsEquivalentTo(other)) return false;
  return SameValues(dynamic_cast<const GTintoraAttribute*>(other));
}

uint16_t GTintoraEnhancedAttribute::ApplyTo(GPeripheral*) { return 0; }

int32_t GTintoraEnhancedAttribute::GetValue(int32_t objectType, int32_t kind, uint8_t* result) const {
  // Kind 4 answers 1 but leaves *result alone, so the caller must initialise it; a null result
  // gives 0 for every pair.
  return model::tintora::ReadSlot(settings_, SlotOf(objectType, kind), result);
}

int32_t GTintoraEnhancedAttribute::SetValue(int32_t objectType, int32_t kind, uint8_t value) {
  return model::tintora::WriteSlot(settings_, SlotOf(objectType, kind), value);
}

bool GTintoraEnhancedAttribute::SameValues(const GTintoraAttribute* other) const {
  // The cast alone would also accept a subclass; comparing class ids limits equality to the same
  // class.
  if (other == nullptr || other->ClassId() != ClassId()) return false;
  auto* enhanced = dynamic_cast<const GTintoraEnhancedAttribute*>(other);
  return enhanced != nullptr && enhanced->settings_ == settings_;
}

void GTintoraEnhancedAttribute::CopyValues(const GTintoraAttribute* other) {
  auto* enhanced = dynamic_cast<const GTintoraEnhancedAttribute*>(other);
  // Null or an object of another class is ignored without any sign to the caller.
  if (enhanced != nullptr && enhanced != this) settings_ = enhanced->settings_;
}
