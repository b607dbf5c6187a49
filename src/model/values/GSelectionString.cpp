/*
 * Stores a selection string as the base class's part followed by a version word, the text and the
 * value. Saving and restoring are each written once as a template over the medium and must keep
 * the same field order. A change to the fields also has to be carried into the stored size and the
 * equivalence test.
 */
#include "model/values/GSelectionString.h"

#include "model/core/FieldPersistence.h"
#include "model/core/ModelPersistence.h"
#include "model/core/PersistablePartImp.h"
#include "ol/disk/OLBinaryFile.h"
#include "ol/persistence/OLClassRegistration.h"
#include "ol/streams/OLInStream.h"
#include "ol/streams/OLOutStream.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GSelectionString>, GSelectionString::kClassId,
                                       "GSelectionString");

// Version, text length and value.
constexpr uint32_t kOwnPartBytes = 2 * model::kWordBytes + 2;

}  // namespace

uint32_t GSelectionString::StoredSize() const {
  return MPersistentObject::StoredSize() + kOwnPartBytes + text_.Length();
}

template <class Medium>
void GSelectionString::SaveOwnPart(Medium& medium) const {
  model::WriteVersionWord(medium, kVersion);
  model::WriteField(medium, text_);
  model::WriteField(medium, value_);
}

template <class Medium>
void GSelectionString::RestoreOwnPart(Medium& medium) {
  if (!model::ReadVersion(medium, kVersion)) return;
  OLCString text;
  int16_t value = 0;
  // Both fields go into locals first, so a failed read leaves the old text and value untouched.
  if (!model::ReadField(medium, text) || !model::ReadField(medium, value)) return;
  text_ = text;
  value_ = value;
}

bool GSelectionString::IsEquivalentTo(const MPersistentObject* other) const {
  if (other == this) return true;
  if (other == nullptr || other->ClassId() != ClassId() || other->Id() != Id()) return false;
  auto* selection = dynamic_cast<const GSelectionString*>(other);
  return selection != nullptr && selection->value_ == value_ && selection->text_ == text_;
}

// Instantiated here because the bodies of the own-part templates are visible only in this file.
template class PersistablePart<GSelectionString, MPersistentObject>;
