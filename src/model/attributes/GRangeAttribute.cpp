/*
 * Implements a bounded 16-bit value with its step. Construction and restoring both pass the value
 * through Clamped after the bounds are set. Storage is a version word followed by four 16-bit
 * fields, whose array order SaveOwnPart and TakeStored must share.
 */
#include "model/attributes/GRangeAttribute.h"

#include "model/core/FieldPersistence.h"
#include "model/core/ModelPersistence.h"
#include "model/core/PersistablePartImp.h"
#include "ol/disk/OLBinaryFile.h"
#include "ol/persistence/OLClassRegistration.h"
#include "ol/streams/OLInStream.h"
#include "ol/streams/OLOutStream.h"
#include "pipeline/PeripheralSetters.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GRangeAttribute>, GRangeAttribute::kClassId,
                                       "GRangeAttribute");

constexpr uint32_t kOwnPartBytes = model::kWordBytes + 4 * 2;

}  // namespace

GRangeAttribute::GRangeAttribute(int16_t minimum, int16_t maximum, int16_t step, int16_t value, const int32_t& id)
    : Persistable(id), minimum_(minimum), maximum_(maximum < minimum ? minimum : maximum), step_(step == 0 ? 1 : step) {
  // Needs the corrected bounds: a minimum of 10 and a maximum of 5 give the range 10 to 10, so any
  // value becomes 10.
  value_ = Clamped(value);
}

// Takes 32 bits so that a step past the 16-bit limit is still seen: 32767 + 1 arrives as 32768 and
// gives the maximum instead of a negative number.
int16_t GRangeAttribute::Clamped(int32_t value) const {
  if (value < minimum_) return minimum_;
  if (value > maximum_) return maximum_;
  return static_cast<int16_t>(value);
}

uint32_t GRangeAttribute::StoredSize() const { return GAttribute::StoredSize() + kOwnPartBytes; }

template <class Medium>
void GRangeAttribute::SaveOwnPart(Medium& medium) const {
  model::WriteVersionWord(medium, kVersion);
  const int16_t fields[] = {minimum_, maximum_, step_, value_};
  model::WriteFields(medium, fields, 4);
}

template <class Medium>
void GRangeAttribute::RestoreOwnPart(Medium& medium) {
  if (!model::ReadVersion(medium, kVersion)) return;
  int16_t fields[4] = {};
  // TakeStored runs only when all four fields were read.
  if (model::ReadFields(medium, fields, 4) && !TakeStored(fields)) model::FailRestore(medium);
}

// Stored bounds that cross are refused: no range this class makes has them.
bool GRangeAttribute::TakeStored(const int16_t (&fields)[4]) {
  if (fields[1] < fields[0]) return false;
  minimum_ = fields[0];
  maximum_ = fields[1];
  step_ = fields[2];
  // Uses the bounds just taken over: stored fields 0, 10, 1, 25 give the value 10.
  value_ = Clamped(fields[3]);
  return true;
}

bool GRangeAttribute::IsEquivalentTo(const MPersistentObject* other) const {
  if (other == this) return true;
  if (other == nullptr || other->ClassId() != ClassId() || other->Id() != Id()) return false;
  auto* range = dynamic_cast<const GRangeAttribute*>(other);
  return range != nullptr && range->minimum_ == minimum_ && range->maximum_ == maximum_ && range->step_ == step_ &&
         range->value_ == value_;
}

uint16_t GRangeAttribute::KindId() const { return kClassId; }

uint16_t GRangeAttribute::ApplyTo(GPeripheral* peripheral) {
  return pipeline::ApplyToPeripheral(peripheral, this);
}

template class PersistablePart<GRangeAttribute, GAttribute>;
