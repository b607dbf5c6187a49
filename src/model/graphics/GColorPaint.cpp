/*
 * Stores, restores, compares and applies a paint that owns one colour, which may be absent. The
 * colour arrives through the constructor, SetColor or a restore, and color_ holds it from then on.
 * The same colour serves pens and brushes, but each use goes to the pipeline through a call of its
 * own.
 */
#include "model/graphics/GColorPaint.h"

#include "model/core/FieldPersistence.h"
#include "model/core/PersistablePartImp.h"
#include "ol/persistence/OLClassRegistration.h"
#include "ol/persistence/OLTableScope.h"
#include "pipeline/PeripheralSetters.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GColorPaint>, GColorPaint::kClassId,
                                       "GColorPaint");

}  // namespace

GColorPaint::GColorPaint(GColor* color) : color_(color) {}

// The colour is owned, not shared, so it is duplicated; a paint without one gives a copy without
// one.
GColorPaint::GColorPaint(const GColorPaint& other) : Persistable(other) {
  if (GColor* color = other.Color()) color_.Reset(color->CreateCopy());
}

uint32_t GColorPaint::StoredSize() const {
  OLSaveTableScope table;
  return GPaint::StoredSize() + model::kWordBytes + model::ReferenceSize(color_.Target());
}

template <class Medium>
void GColorPaint::SaveOwnPart(Medium& medium) const {
  model::WriteVersionWord(medium, kVersion);
  model::WriteObject(medium, color_.Target());
}

template <class Medium>
void GColorPaint::RestoreOwnPart(Medium& medium) {
  // The last field: a failed read has no later field to stop.
  if (model::ReadVersion(medium, kVersion)) (void)model::RestoreHeldChild<GColor>(medium, color_, true);
}

bool GColorPaint::IsEquivalentTo(const MPersistentObject* other) const {
  if (other == this) return true;
  if (other == nullptr || other->ClassId() != ClassId() || !GPaint::IsEquivalentTo(other)) return false;
  const GColor* theirs = static_cast<const GColorPaint*>(other)->Color();
  const GColor* mine = Color();
  // A missing colour matches any other, unlike the paint of a GBrush, where one missing side means
  // no match. Red and blue paints can thus both match a colourless paint without matching one
  // another.
  return mine == nullptr || theirs == nullptr || mine->IsEquivalentTo(theirs);
}

uint16_t GColorPaint::ApplyAsPen(GPeripheral* peripheral) {
  return pipeline::ApplyPenColor(peripheral, this);
}

uint16_t GColorPaint::ApplyAsBrush(GPeripheral* peripheral) {
  return pipeline::ApplyBrushColor(peripheral, this);
}

void GColorPaint::SetColor(GColor* color) { color_.Reset(color); }

GColor* GColorPaint::Color() const { return static_cast<GColor*>(color_.Target()); }

template class PersistablePart<GColorPaint, GPaint>;
