/*
 * Saves, restores, compares and applies an attribute that holds one signed 16-bit value. Its own
 * part is a version word and two bytes, and applying it is left to the pipeline's setter.
 */
#include "model/attributes/GValueAttribute.h"

#include "model/core/FieldPersistence.h"
#include "model/core/ModelPersistence.h"
#include "model/core/PersistablePartImp.h"
#include "ol/disk/OLBinaryFile.h"
#include "ol/persistence/OLClassRegistration.h"
#include "ol/streams/OLInStream.h"
#include "ol/streams/OLOutStream.h"
#include "pipeline/PeripheralSetters.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GValueAttribute>, GValueAttribute::kClassId,
                                       "GValueAttribute");

// The version word and the two bytes of an int16_t, as SaveOwnPart writes them.
constexpr uint32_t kOwnPartBytes = model::kWordBytes + 2;

}  // namespace

uint32_t GValueAttribute::StoredSize() const { return GAttribute::StoredSize() + kOwnPartBytes; }

template <class Medium>
void GValueAttribute::SaveOwnPart(Medium& medium) const {
  model::WriteVersionWord(medium, kVersion);
  model::WriteField(medium, value_);
}

template <class Medium>
void GValueAttribute::RestoreOwnPart(Medium& medium) {
  if (!model::ReadVersion(medium, kVersion)) return;
  // The local keeps value_ unchanged when the read fails.
  int16_t value = 0;
  if (model::ReadField(medium, value)) value_ = value;
}

bool GValueAttribute::IsEquivalentTo(const MPersistentObject* other) const {
  if (other == this) return true;
  // Class id is compared here, not KindId: two attributes may share a kind, and so a place in a
  // state, without being equivalent.
  if (other == nullptr || other->ClassId() != ClassId() || other->Id() != Id()) return false;
  auto* attribute = dynamic_cast<const GValueAttribute*>(other);
  return attribute != nullptr && attribute->value_ == value_;
}

uint16_t GValueAttribute::KindId() const { return kClassId; }

uint16_t GValueAttribute::ApplyTo(GPeripheral* peripheral) {
  // The result is whatever the pipeline's function answers for this attribute.
  return pipeline::ApplyToPeripheral(peripheral, this);
}

template class PersistablePart<GValueAttribute, GAttribute>;
