/*
 * Stores, restores, compares and applies a brush whose own state is one counted reference to a
 * paint, which may be absent. Saving and restoring run through the base template, instantiated at
 * the end, where the bodies of the own-part templates are visible. RestoreOwnPart reads what
 * SaveOwnPart writes in the same order, and StoredSize has to count the same fields.
 */
#include "model/graphics/GBrush.h"

#include "model/core/FieldPersistence.h"
#include "model/core/PersistablePartImp.h"
#include "ol/persistence/OLClassRegistration.h"
#include "ol/persistence/OLTableScope.h"
#include "pipeline/PeripheralSetters.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GBrush>, GBrush::kClassId, "GBrush");

}  // namespace

GBrush::GBrush(GPaint* paint, const int32_t& id) : Persistable(id), paint_(paint) {}

uint32_t GBrush::StoredSize() const {
  OLSaveTableScope table;
  return GGraphicAttribute::StoredSize() + model::kWordBytes + model::ReferenceSize(paint_.Target());
}

template <class Medium>
void GBrush::SaveOwnPart(Medium& medium) const {
  model::WriteVersionWord(medium, kVersion);
  model::WriteObject(medium, paint_.Target());
}

template <class Medium>
void GBrush::RestoreOwnPart(Medium& medium) {
  // The last field: a failed read has no later field to stop.
  if (model::ReadVersion(medium, kVersion)) (void)model::RestoreHeldChild<GPaint>(medium, paint_, true);
}

bool GBrush::IsEquivalentTo(const MPersistentObject* other) const {
  if (other == this) return true;
  if (other == nullptr || other->ClassId() != ClassId() || !GGraphicAttribute::IsEquivalentTo(other)) return false;
  const GPaint* mine = Paint();
  const GPaint* theirs = static_cast<const GBrush*>(other)->Paint();
  // Two brushes without paint match, and one with a paint never matches one without. Two paints
  // are compared by their own test, so the brushes need not share one object.
  return mine == nullptr ? theirs == nullptr : theirs != nullptr && mine->IsEquivalentTo(theirs);
}

uint16_t GBrush::KindId() const { return kClassId; }

uint16_t GBrush::ApplyTo(GPeripheral* peripheral) { return pipeline::ApplyToPeripheral(peripheral, this); }

void GBrush::SetPaint(GPaint* paint) { paint_.Reset(paint); }

GPaint* GBrush::Paint() const { return static_cast<GPaint*>(paint_.Target()); }

template class PersistablePart<GBrush, GGraphicAttribute>;
