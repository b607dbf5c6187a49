/*
 * Stores, restores, compares and applies a clip whose shape is exactly one rectangle. Since there
 * is no list, no count is stored: a version word and the rectangle follow the base part, and the
 * size is the same for any instance as far as this class adds to it. Applying is handed on to the
 * pipeline.
 */
#include "model/graphics/GClipToSingleRectangle.h"

#include "model/core/FieldPersistence.h"
#include "model/core/PersistablePartImp.h"
#include "ol/persistence/OLClassRegistration.h"
#include "pipeline/PeripheralSetters.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GClipToSingleRectangle>,
                                       GClipToSingleRectangle::kClassId, "GClipToSingleRectangle");

}  // namespace

uint32_t GClipToSingleRectangle::StoredSize() const {
  return GClip::StoredSize() + model::kWordBytes + model::kRectBytes;
}

template <class Medium>
void GClipToSingleRectangle::SaveOwnPart(Medium& medium) const {
  model::WriteVersionWord(medium, kVersion);
  model::WriteRect(medium, rect_);
}

template <class Medium>
void GClipToSingleRectangle::RestoreOwnPart(Medium& medium) {
  // The last field: a failed read has no later field to stop.
  if (model::ReadVersion(medium, kVersion)) (void)model::ReadRect(medium, rect_);
}

bool GClipToSingleRectangle::IsEquivalentTo(const MPersistentObject* other) const {
  if (other == this) return true;
  // The class id test comes before the cast below, and it also keeps this clip from matching a
  // GClipToRectangle that holds one equal rectangle.
  if (other == nullptr || other->ClassId() != ClassId() || !GClip::IsEquivalentTo(other)) return false;
  return static_cast<const GClipToSingleRectangle*>(other)->rect_ == rect_;
}

uint16_t GClipToSingleRectangle::ApplyTo(GPeripheral* peripheral) {
  return pipeline::ApplyToPeripheral(peripheral, this);
}

// Region and fill rule play no part here: an exterior clip answers the same rectangle as an
// interior one.
int32_t GClipToSingleRectangle::Bounds(GRect& bounds) const {
  bounds = rect_;
  return 1;
}

template class PersistablePart<GClipToSingleRectangle, GClip>;
