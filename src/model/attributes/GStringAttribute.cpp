/*
 * Saves, restores, compares and applies an attribute that holds one string. The own part is a
 * version word followed by the string, and StoredSize has to count just what SaveOwnPart writes.
 */
#include "model/attributes/GStringAttribute.h"

#include "model/core/FieldPersistence.h"
#include "model/core/ModelPersistence.h"
#include "model/core/PersistablePartImp.h"
#include "ol/disk/OLBinaryFile.h"
#include "ol/persistence/OLClassRegistration.h"
#include "ol/streams/OLInStream.h"
#include "ol/streams/OLOutStream.h"
#include "pipeline/PeripheralSetters.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GStringAttribute>, GStringAttribute::kClassId,
                                       "GStringAttribute");

}  // namespace

uint32_t GStringAttribute::StoredSize() const {
  // One word is for the version; the other word and the characters are for the string, so a value
  // of 5 characters adds two words and 5 bytes.
  return GAttribute::StoredSize() + 2 * model::kWordBytes + value_.Length();
}

template <class Medium>
void GStringAttribute::SaveOwnPart(Medium& medium) const {
  model::WriteVersionWord(medium, kVersion);
  model::WriteField(medium, value_);
}

template <class Medium>
void GStringAttribute::RestoreOwnPart(Medium& medium) {
  // The last field: a failed read has no later field to stop.
  if (model::ReadVersion(medium, kVersion)) (void)model::ReadField(medium, value_);
}

bool GStringAttribute::IsEquivalentTo(const MPersistentObject* other) const {
  if (other == this) return true;
  // Equal strings are not enough: class id and id must match before the values are compared.
  if (other == nullptr || other->ClassId() != ClassId() || other->Id() != Id()) return false;
  auto* attribute = dynamic_cast<const GStringAttribute*>(other);
  return attribute != nullptr && attribute->value_ == value_;
}

uint16_t GStringAttribute::ApplyTo(GPeripheral* peripheral) {
  return pipeline::ApplyToPeripheral(peripheral, this);
}

// Instantiated here because the bodies of the two own-part templates are visible in this file
// alone.
template class PersistablePart<GStringAttribute, GAttribute>;
