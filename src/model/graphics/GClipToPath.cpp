/*
 * Stores, restores, compares and applies a clip whose shape is a path graphic that may be absent.
 * The path comes in through a constructor or a restore, and the counted pointer holds it from then
 * on. Stored, it follows the base part as a version word and an object reference, and StoredSize
 * counts these two. Comparison, bounds and copying reach the path through Path() and handle a
 * missing one.
 */
#include "model/graphics/GClipToPath.h"

#include "model/core/FieldPersistence.h"
#include "model/core/PersistablePartImp.h"
#include "ol/persistence/OLClassRegistration.h"
#include "ol/persistence/OLTableScope.h"
#include "pipeline/graphics/GPathGraphic.h"
#include "pipeline/PeripheralSetters.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GClipToPath>, GClipToPath::kClassId,
                                       "GClipToPath");

}  // namespace

GClipToPath::GClipToPath(GPathGraphic* path, int32_t region, int32_t fillRule, const int32_t& id)
    : Persistable(region, fillRule, id), path_(path) {}

// The clip owns its path, so the copy gets a path of its own; when the other clip has none, path_
// stays empty.
GClipToPath::GClipToPath(const GClipToPath& other) : Persistable(other) {
  if (GPathGraphic* path = other.Path()) path_.Reset(path->CreateCopy());
}

uint32_t GClipToPath::StoredSize() const {
  OLSaveTableScope table;
  return GClip::StoredSize() + model::kWordBytes + model::ReferenceSize(path_.Target());
}

template <class Medium>
void GClipToPath::SaveOwnPart(Medium& medium) const {
  model::WriteVersionWord(medium, kVersion);
  model::WriteObject(medium, path_.Target());
}

// The path's state may hold graphic attributes; one that names this clip while it is
// being restored is a cycle and fails the restore.
template <class Medium>
void GClipToPath::RestoreOwnPart(Medium& medium) {
  if (!model::ReadVersion(medium, kVersion)) return;
  (void)model::RestoreHeldChild<GPathGraphic>(medium, path_, true);  // a failure fails the restore itself
}

bool GClipToPath::IsEquivalentTo(const MPersistentObject* other) const {
  if (other == this) return true;
  if (other == nullptr || other->ClassId() != ClassId() || !GClip::IsEquivalentTo(other)) return false;
  const GPathGraphic* mine = Path();
  const GPathGraphic* theirs = static_cast<const GClipToPath*>(other)->Path();
  return mine == nullptr ? theirs == nullptr : theirs != nullptr && mine->IsEquivalentTo(theirs);
}

uint16_t GClipToPath::ApplyTo(GPeripheral* peripheral) {
  return pipeline::ApplyToPeripheral(peripheral, this);
}

int32_t GClipToPath::Bounds(GRect& bounds) const {
  const GPathGraphic* path = Path();
  // Without a path the caller's rectangle stays as it was, so its content means something only
  // after an answer of 1.
  if (path == nullptr) return 0;
  path->BoundingBox(bounds);
  return 1;
}

// The downcast needs the full GPathGraphic type, which the header merely forward-declares, so this
// body has to stay out of the header.
GPathGraphic* GClipToPath::Path() const { return static_cast<GPathGraphic*>(path_.Target()); }

template class PersistablePart<GClipToPath, GClip>;
