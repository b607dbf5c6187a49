/*
 * Saves, restores and compares an attribute that holds one unsigned 32-bit value. Its own part is
 * a version word and the value, written and read in that order.
 */
#include "model/attributes/GValue32Attribute.h"

#include "model/core/FieldPersistence.h"
#include "model/core/ModelPersistence.h"
#include "model/core/PersistablePartImp.h"
#include "ol/disk/OLBinaryFile.h"
#include "ol/persistence/OLClassRegistration.h"
#include "ol/streams/OLInStream.h"
#include "ol/streams/OLOutStream.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GValue32Attribute>, GValue32Attribute::kClassId,
                                       "GValue32Attribute");

// One word for the version and one for the value; it must change together with SaveOwnPart.
constexpr uint32_t kOwnPartBytes = 2 * model::kWordBytes;

}  // namespace

uint32_t GValue32Attribute::StoredSize() const { return GAttribute::StoredSize() + kOwnPartBytes; }

template <class Medium>
void GValue32Attribute::SaveOwnPart(Medium& medium) const {
  model::WriteVersionWord(medium, kVersion);
  model::WriteLong(medium, value_);
}

template <class Medium>
void GValue32Attribute::RestoreOwnPart(Medium& medium) {
  if (!model::ReadVersion(medium, kVersion)) return;
  // Read into a local first, so that a failed read leaves the old value in place.
  uint32_t value = 0;
  if (model::ReadLong(medium, value)) value_ = value;
}

bool GValue32Attribute::IsEquivalentTo(const MPersistentObject* other) const {
  if (other == this) return true;
  if (other == nullptr || other->ClassId() != ClassId() || other->Id() != Id()) return false;
  auto* attribute = dynamic_cast<const GValue32Attribute*>(other);
  return attribute != nullptr && attribute->value_ == value_;
}

// Names this class's id outright, so a derived class that does not override it keeps the same
// kind, by which GState matches its children.
uint16_t GValue32Attribute::KindId() const { return kClassId; }

uint16_t GValue32Attribute::ApplyTo(GPeripheral*) { return 0; }

template class PersistablePart<GValue32Attribute, GAttribute>;
