/*
 * Treats a group of graphics as a single path that is drawn with one DrawPath call. It hides its
 * children from generic traversal, yet still stores and compares them through GGraphicComposite
 * and reads them directly to work out its bounds.
 */
#include "pipeline/graphics/GPathGraphic.h"

#include <algorithm>

#include "model/core/FieldPersistence.h"
#include "model/core/MNullIterator.h"
#include "model/core/ModelPersistence.h"
#include "model/core/PersistablePartImp.h"
#include "ol/disk/OLBinaryFile.h"
#include "ol/persistence/OLClassRegistration.h"
#include "ol/streams/OLInStream.h"
#include "ol/streams/OLOutStream.h"
#include "pipeline/GPeripheral.h"
#include "pipeline/graphics/GPointListGraphic.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GPathGraphic>, GPathGraphic::kClassId,
                                       "GPathGraphic");

void Widen(GRect& bounds, const GRect& more) {
  bounds.left = std::min(bounds.left, more.left);
  bounds.top = std::min(bounds.top, more.top);
  bounds.right = std::max(bounds.right, more.right);
  bounds.bottom = std::max(bounds.bottom, more.bottom);
}

}  // namespace

GPathGraphic::GPathGraphic(MPersistentObject* state, const int32_t& id) : Persistable(state, id) {}

// The two words are the version and the flags, as SaveOwnPart writes them.
uint32_t GPathGraphic::StoredSize() const { return GGraphicComposite::StoredSize() + 2 * model::kWordBytes; }

template <class Medium>
void GPathGraphic::SaveOwnPart(Medium& medium) const {
  model::WriteVersionWord(medium, kVersion);
  model::WriteField(medium, flags_);
}

template <class Medium>
void GPathGraphic::RestoreOwnPart(Medium& medium) {
  if (!model::ReadVersion(medium, kVersion)) return;
  int32_t flags = 0;
  // Reading into a local first keeps the old flags when the read fails.
  if (model::ReadField(medium, flags)) flags_ = flags;
}

bool GPathGraphic::IsEquivalentTo(const MPersistentObject* other) const {
  if (other == this) return true;
  auto* path = dynamic_cast<const GPathGraphic*>(other);
  return path != nullptr && path->flags_ == flags_ && GGraphicComposite::IsEquivalentTo(other);
}

MPersistentObject* GPathGraphic::AsComposite() { return nullptr; }

// Callers own the returned iterator, so a new empty one is made rather than null. BoundingBox has
// to go through Children() because this yields nothing.
MCountedPtrIterator* GPathGraphic::NewIterator() { return new MNullIterator(); }

uint16_t GPathGraphic::Execute(GPeripheral* peripheral) {
  return peripheral == nullptr ? 0 : peripheral->DrawPath(this);
}

// A child contributes when it is a point-list graphic (its bounds) or a nested path
// (its own bounding box); other children are skipped.
bool GPathGraphic::BoundingBox(GRect& bounds) const {
  bounds = GRect();
  bool found = false;
  const MCountedPtrVector& children = Children().Children();
  for (int32_t i = 0; i < children.Count(); ++i) {
    MPersistentObject* child = children.At(i)->Target();
    GRect inner;
    if (auto* points = dynamic_cast<GPointListGraphic*>(child)) {
      // This call may work out and store the bounds in the child, even though the path itself is
      // const here.
      inner = points->BoundingBox();
    } else if (auto* path = dynamic_cast<const GPathGraphic*>(child); path == nullptr || !path->BoundingBox(inner)) {
      // A nested path without any bounds is skipped as well, so its zero rectangle does not
      // stretch the result.
      continue;
    }
    if (found) {
      Widen(bounds, inner);
    } else {
      // The first box is copied, not merged with the zero rectangle. Boxes given as left, top,
      // right, bottom of (10, 10, 50, 40) and (30, 5, 80, 20) give (10, 5, 80, 40); merging from
      // zero would wrongly pull left and top to 0.
      bounds = inner;
      found = true;
    }
  }
  return found;
}

template class PersistablePart<GPathGraphic, GGraphicComposite>;
