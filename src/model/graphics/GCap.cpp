/*
 * Stores, restores, compares and applies a line cap whose own state is one integer style. Size,
 * writer and reader describe the same two words, version then style, so a new field has to enter
 * all three. Applying is handed on to the pipeline.
 */
#include "model/graphics/GCap.h"

#include "model/core/FieldPersistence.h"
#include "model/core/PersistablePartImp.h"
#include "ol/persistence/OLClassRegistration.h"
#include "pipeline/PeripheralSetters.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GCap>, GCap::kClassId, "GCap");

// Version and style.
constexpr uint32_t kOwnPartBytes = 2 * model::kWordBytes;

}  // namespace

uint32_t GCap::StoredSize() const { return GGraphicAttribute::StoredSize() + kOwnPartBytes; }

template <class Medium>
void GCap::SaveOwnPart(Medium& medium) const {
  model::WriteVersionWord(medium, kVersion);
  model::WriteField(medium, style_);
}

template <class Medium>
void GCap::RestoreOwnPart(Medium& medium) {
  // Read into a local, so that a refused version or a failed read leaves the present style in
  // place. The value is not checked against LineCapStyle.
  int32_t style = 0;
  if (model::ReadVersion(medium, kVersion) && model::ReadField(medium, style)) style_ = style;
}

bool GCap::IsEquivalentTo(const MPersistentObject* other) const {
  if (other == this) return true;
  if (other == nullptr || other->ClassId() != ClassId() || !GGraphicAttribute::IsEquivalentTo(other)) return false;
  return static_cast<const GCap*>(other)->style_ == style_;
}

uint16_t GCap::ApplyTo(GPeripheral* peripheral) { return pipeline::ApplyToPeripheral(peripheral, this); }

int32_t GCap::Style() const { return style_; }

template class PersistablePart<GCap, GGraphicAttribute>;
