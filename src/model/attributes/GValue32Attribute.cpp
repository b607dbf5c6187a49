#include "model/attributes/GValue32Attribute.h"

#include "model/core/FieldPersistence.h"
#include "model/core/ModelPersistence.h"
#include "ol/disk/OLBinaryFile.h"
#include "ol/persistence/OLClassRegistration.h"
#include "ol/streams/OLInStream.h"
#include "ol/streams/OLOutStream.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GValue32Attribute>, GValue32Attribute::kClassId,
                                       "GValue32Attribute");

constexpr uint32_t kOwnPartBytes = 2 * model::kWordBytes;

}  // namespace

GValue32Attribute* GValue32Attribute::CreateSameKind() const { return new GValue32Attribute(); }

GValue32Attribute* GValue32Attribute::CreateCopy() const { return new GValue32Attribute(*this); }

uint16_t GValue32Attribute::ClassId() const { return kClassId; }

uint32_t GValue32Attribute::StoredSize() const { return GAttribute::StoredSize() + kOwnPartBytes; }

template <class Medium>
void GValue32Attribute::SaveOwnPart(Medium& medium) const {
  model::WriteVersionWord(medium, kVersion);
  model::WriteLong(medium, value_);
}

template <class Medium>
void GValue32Attribute::RestoreOwnPart(Medium& medium) {
  if (!model::ReadVersion(medium, kVersion)) return;
  uint32_t value = 0;
  if (model::ReadLong(medium, value)) value_ = value;
}

void GValue32Attribute::SaveToStream(OLOutStream& stream) const {
  GAttribute::SaveToStream(stream);
  SaveOwnPart(stream);
}

void GValue32Attribute::SaveToFile(OLBinaryFile& file) const {
  GAttribute::SaveToFile(file);
  SaveOwnPart(file);
}

void GValue32Attribute::RestoreFromStream(OLInStream& stream) {
  GAttribute::RestoreFromStream(stream);
  RestoreOwnPart(stream);
}

void GValue32Attribute::RestoreFromFile(OLBinaryFile& file) {
  GAttribute::RestoreFromFile(file);
  RestoreOwnPart(file);
}

bool GValue32Attribute::IsDerivedFrom(uint16_t classId) const {
  return classId == kClassId || GAttribute::IsDerivedFrom(classId);
}

bool GValue32Attribute::IsEquivalentTo(const MPersistentObject* other) const {
  if (other == this) return true;
  if (other == nullptr || other->ClassId() != ClassId() || other->Id() != Id()) return false;
  auto* attribute = dynamic_cast<const GValue32Attribute*>(other);
  return attribute != nullptr && attribute->value_ == value_;
}

uint16_t GValue32Attribute::KindId() const { return kClassId; }

uint16_t GValue32Attribute::ApplyTo(GPeripheral*) { return 0; }
