/*
 * Stores, restores, compares and applies a raster operation, which is a 16-bit code together with
 * the kind that says how to read it. The two belong together: they are saved side by side,
 * restored both or not at all, and compared as a pair.
 */
#include "model/graphics/GRasterOperation.h"

#include "model/core/FieldPersistence.h"
#include "model/core/PersistablePartImp.h"
#include "ol/persistence/OLClassRegistration.h"
#include "pipeline/PeripheralSetters.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GRasterOperation>, GRasterOperation::kClassId,
                                       "GRasterOperation");

// Version, code and kind.
constexpr uint32_t kOwnPartBytes = model::kWordBytes + 2 + 4;

}  // namespace

// Adds one version word and six bytes, two for the code and four for its kind.
uint32_t GRasterOperation::StoredSize() const { return GGraphicAttribute::StoredSize() + kOwnPartBytes; }

template <class Medium>
void GRasterOperation::SaveOwnPart(Medium& medium) const {
  model::WriteVersionWord(medium, kVersion);
  model::WriteField(medium, code_);
  model::WriteField(medium, codeKind_);
}

template <class Medium>
void GRasterOperation::RestoreOwnPart(Medium& medium) {
  uint16_t code = 0;
  int32_t codeKind = 0;
  // The reads run left to right in the order of saving and stop at the first failure, before
  // either member has been changed.
  if (!model::ReadVersion(medium, kVersion) || !model::ReadField(medium, code) || !model::ReadField(medium, codeKind)) {
    return;
  }
  code_ = code;
  codeKind_ = codeKind;
}

bool GRasterOperation::IsEquivalentTo(const MPersistentObject* other) const {
  if (other == this) return true;
  if (other == nullptr || other->ClassId() != ClassId()) return false;
  auto* operation = static_cast<const GRasterOperation*>(other);
  // The code alone is not enough: code 0 as kRop3 differs from code 0 as kNoRasterOperation.
  return operation->code_ == code_ && operation->codeKind_ == codeKind_;
}

uint16_t GRasterOperation::ApplyTo(GPeripheral* peripheral) {
  return pipeline::ApplyToPeripheral(peripheral, this);
}

template class PersistablePart<GRasterOperation, GGraphicAttribute>;
