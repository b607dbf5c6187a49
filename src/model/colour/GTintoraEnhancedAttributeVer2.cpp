/*
 * Keeps ten one-byte colour settings, three for each of three object types and one for the page,
 * and reaches them through Ver2SlotOf. The class is a sibling of GTintoraEnhancedAttribute, so
 * neither casts to the other, and their arrays differ in length and order: slot numbers and stored
 * data are not interchangeable. Save and restore both go through the attribute part, the version
 * word and the settings in that order.
 */
#include "model/colour/GTintoraEnhancedAttributeVer2.h"

#include "model/colour/TintoraSettingIO.h"
#include "model/core/FieldPersistence.h"
#include "model/core/ModelPersistence.h"
#include "ol/persistence/OLClassRegistration.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GTintoraEnhancedAttributeVer2>,
                                       GTintoraEnhancedAttributeVer2::kClassId, "GTintoraEnhancedAttributeVer2");

// Laid out in threes: slots 0-2 text, 3-5 graphics, 6-8 photo, then edge control. The graphics
// sRGB extension is thus slot 5, default 103.
constexpr GTintoraEnhancedAttributeVer2::StoredForm kVer2Defaults{70, 41, 100, 80, 51, 103, 91, 61, 106, 95};
constexpr int kVer2EdgeControlSlot = 9;
// Kind 3 is the third setting of its group because kind 2 has no per-object byte; added unchanged,
// 3 would reach the next group's first slot.
constexpr int kSRGBExtensionOffset = 2;

int Ver2SlotOf(int32_t objectType, int32_t kind) {
  using model::tintora::kRefusedSlot;
  if (objectType < 0 || objectType > GTintoraEnhancedAttributeVer2::kPageObjectType) return kRefusedSlot;
  switch (kind) {
    case 0:
    case 1:
    case 3: {
      // Without this test the page's kind 0 would compute to 9, the edge-control slot, and kinds 1
      // and 3 to 10 and 11, past the end of the array.
      if (objectType == GTintoraEnhancedAttributeVer2::kPageObjectType) return kRefusedSlot;
      return 3 * objectType + (kind == 3 ? kSRGBExtensionOffset : kind);
    }
    case 2:
      return kVer2EdgeControlSlot;
    case GTintoraEnhancedAttributeVer2::kUnwrittenKind:
      // Differs from a refusal: the caller gets 1 although no byte is read or changed.
      return model::tintora::kUnwrittenSlot;
    default:
      return kRefusedSlot;
  }
}

}  // namespace

GTintoraEnhancedAttributeVer2::GTintoraEnhancedAttributeVer2(const int32_t& id) : GTintoraAttribute(id), settings_(kVer2Defaults) {}

GTintoraEnhancedAttributeVer2::GTintoraEnhancedAttributeVer2(const int32_t& id, const StoredForm& settings)
    : GTintoraAttribute(id), settings_(settings) {}

GTintoraEnhancedAttributeVer2& GTintoraEnhancedAttributeVer2::operator=(const GTintoraEnhancedAttributeVer2& other) {
  // GTintoraAttribute's assignment is stepped over, so the target keeps its own level-1 tables.
  GAttribute::operator=(other);
  settings_ = other.settings_;
  return *this;
}

GTintoraEnhancedAttributeVer2* GTintoraEnhancedAttributeVer2::CreateSameKind() const { return new GTintoraEnhancedAttributeVer2(); }

GTintoraEnhancedAttributeVer2* GTintoraEnhancedAttributeVer2::CreateCopy() const {
  return new GTintoraEnhancedAttributeVer2(*this);
}

uint16_t GTintoraEnhancedAttributeVer2::ClassId() const { return kClassId; }

uint32_t GTintoraEnhancedAttributeVer2::StoredSize() const {
  // Ten settings at two bytes make 20 bytes after the version word; the count follows StoredForm,
  // so a longer array is included by itself.
  return GAttribute::StoredSize() + model::kWordBytes + std::tuple_size_v<StoredForm> * model::tintora::kSettingBytes;
}

// The level-1 part is skipped: it is no part of this level's value.
template <class Medium>
void GTintoraEnhancedAttributeVer2::SaveOwnPart(Medium& medium) const {
  // Goes first because RestoreOwnPart checks the version before it reads any setting.
  model::WriteVersionWord(medium, kVersion);
  model::tintora::WriteSettings(medium, settings_);
}

// Keeps its own forwarders: its stored form follows the attribute's part, not its base's
// (its direct base's own part is not stored), which the template cannot express.
void GTintoraEnhancedAttributeVer2::SaveToStream(OLOutStream& stream) const {
  GAttribute::SaveToStream(stream);
  SaveOwnPart(stream);
}

void GTintoraEnhancedAttributeVer2::SaveToFile(OLBinaryFile& file) const {
  GAttribute::SaveToFile(file);
  SaveOwnPart(file);
}

void GTintoraEnhancedAttributeVer2::RestoreFromStream(OLInStream& stream) {
  // The attribute part must be consumed first, or the version check would read the wrong bytes.
  GAttribute::RestoreFromStream(stream);
  RestoreOwnPart(stream);
}

void GTintoraEnhancedAttributeVer2::RestoreFromFile(OLBinaryFile& file) {
  GAttribute::RestoreFromFile(file);
  RestoreOwnPart(file);
}

template <class Medium>
void GTintoraEnhancedAttributeVer2::RestoreOwnPart(Medium& medium) {
  // On a failed version check the current settings stay in place.
  if (!model::ReadVersion(medium, kVersion)) return;
  StoredForm settings{};
  if (model::tintora::ReadSettings(medium, settings)) settings_ = settings;
}

bool GTintoraEnhancedAttributeVer2::IsDerivedFrom(uint16_t classId) const {
  // GTintoraAttribute's own check is not consulted, only this class's id and GAttribute's answer.
  return classId == kClassId || GAttribute::IsDerivedFrom(classId);
}

bool GTintoraEnhancedAttributeVer2::IsEquivalentTo(const MPersistentObject* other) const {
  if (other == this) return true;
  if (other == nullptr || other->ClassId() != ClassId() || !GAttribute::IsEquivalentTo(other)) return false;
  return SameValues(dynamic_cast<const GTintoraAttribute*>(other));
}

uint16_t GTintoraEnhancedAttributeVer2::ApplyTo(GPeripheral*) { return 0; }

int32_t GTintoraEnhancedAttributeVer2::GetValue(int32_t objectType, int32_t kind, uint8_t* result) const {
  return model::tintora::ReadSlot(settings_, Ver2SlotOf(objectType, kind), result);
}

int32_t GTintoraEnhancedAttributeVer2::SetValue(int32_t objectType, int32_t kind, uint8_t value) {
  // The value is not checked against any range: each byte from 0 to 255 is stored as given.
  return model::tintora::WriteSlot(settings_, Ver2SlotOf(objectType, kind), value);
}

bool GTintoraEnhancedAttributeVer2::SameValues(const GTintoraAttribute* other) const {
  if (other == nullptr || other->ClassId() != ClassId()) return false;
  auto* enhanced = dynamic_cast<const GTintoraEnhancedAttributeVer2*>(other);
  return enhanced != nullptr && enhanced->settings_ == settings_;
}

void GTintoraEnhancedAttributeVer2::CopyValues(const GTintoraAttribute* other) {
  auto* enhanced = dynamic_cast<const GTintoraEnhancedAttributeVer2*>(other);
  // Copies the settings alone; the id and the level-1 tables of this object are left as they are.
  if (enhanced != nullptr && enhanced != this) settings_ = enhanced->settings_;
}
