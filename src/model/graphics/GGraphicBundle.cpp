/*
 * Keeps the seven attribute kinds of a graphic state as children told apart by id alone. The
 * public set, take and get methods only choose an id constant and pass it to SetKind, TakeKind or
 * FindKind, which work on the child list inherited from GState. The bundle has no fields of its
 * own, so its stored part adds just a version word to that of GState.
 */
#include "model/graphics/GGraphicBundle.h"

#include "model/attributes/AttributeIds.h"
#include "model/core/FieldPersistence.h"
#include "model/core/ModelPersistence.h"
#include "model/core/PersistablePartImp.h"
#include "ol/persistence/OLClassRegistration.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GGraphicBundle>, GGraphicBundle::kClassId,
                                       "GGraphicBundle");

}  // namespace

// The base receives the fixed graphic-state id, so bundles built this way all carry the same id.
GGraphicBundle::GGraphicBundle() : Persistable(attr::kGraphicState) {}

// The pointer is never dereferenced, so null is acceptable here.
GGraphicBundle::GGraphicBundle(const int32_t*) : GGraphicBundle() {}

uint32_t GGraphicBundle::StoredSize() const { return GState::StoredSize() + model::kWordBytes; }

// Only the version word is its own.
template <class Medium>
void GGraphicBundle::SaveOwnPart(Medium& medium) const {
  // StoredSize adds one word for this; a field written after it must be counted there and read
  // back in RestoreOwnPart.
  model::WriteVersionWord(medium, kVersion);
}

template <class Medium>
void GGraphicBundle::RestoreOwnPart(Medium& medium) {
  (void)model::ReadVersion(medium, kVersion);  // a stranger version leaves nothing of its own to read
}

void GGraphicBundle::SetKind(int32_t kindId, GAttribute* attribute) {
  // Null does not clear a kind: SetPen(nullptr) leaves the present pen where it is. Use the take
  // method to remove one.
  if (attribute == nullptr) return;
  // The id must be set before Put, which looks for the attribute to replace by id. A pen built
  // with id 0 becomes attr::kPen here, and Pen() finds it under that id; its earlier id is lost.
  attribute->SetId(kindId);
  // The last use of the pointer, since Put may have deleted the attribute.
  Put(attribute);
}

GAttribute* GGraphicBundle::TakeKind(int32_t kindId) {
  GAttribute* found = FindKind(kindId);
  // Remove runs only on a child that was just found; a missing kind gives null and leaves the
  // bundle unchanged.
  return found == nullptr ? nullptr : static_cast<GAttribute*>(Remove(found));
}

// Every child of an attribute composite is an attribute: it refuses anything else.
GAttribute* GGraphicBundle::FindKind(int32_t kindId) { return static_cast<GAttribute*>(FindById(kindId)); }

void GGraphicBundle::SetBrush(GAttribute* attribute) { SetKind(attr::kBrush, attribute); }
// Cap and joint use the ids kBundleAttribute2 and kBundleAttribute5. The set, take and get methods
// of a kind must name the same constant, or a stored attribute would not be found again.
void GGraphicBundle::SetCap(GAttribute* attribute) { SetKind(attr::kBundleAttribute2, attribute); }
void GGraphicBundle::SetClip(GAttribute* attribute) { SetKind(attr::kClip, attribute); }
void GGraphicBundle::SetFillMode(GAttribute* attribute) { SetKind(attr::kFillMode, attribute); }
void GGraphicBundle::SetJoint(GAttribute* attribute) { SetKind(attr::kBundleAttribute5, attribute); }
void GGraphicBundle::SetPen(GAttribute* attribute) { SetKind(attr::kPen, attribute); }
void GGraphicBundle::SetRasterOperation(GAttribute* attribute) { SetKind(attr::kRasterOperation, attribute); }

GAttribute* GGraphicBundle::TakeBrush() { return TakeKind(attr::kBrush); }
GAttribute* GGraphicBundle::TakeCap() { return TakeKind(attr::kBundleAttribute2); }
GAttribute* GGraphicBundle::TakeClip() { return TakeKind(attr::kClip); }
GAttribute* GGraphicBundle::TakeFillMode() { return TakeKind(attr::kFillMode); }
GAttribute* GGraphicBundle::TakeJoint() { return TakeKind(attr::kBundleAttribute5); }
GAttribute* GGraphicBundle::TakePen() { return TakeKind(attr::kPen); }
GAttribute* GGraphicBundle::TakeRasterOperation() { return TakeKind(attr::kRasterOperation); }

GAttribute* GGraphicBundle::Brush() { return FindKind(attr::kBrush); }
GAttribute* GGraphicBundle::Cap() { return FindKind(attr::kBundleAttribute2); }
GAttribute* GGraphicBundle::Clip() { return FindKind(attr::kClip); }
GAttribute* GGraphicBundle::FillMode() { return FindKind(attr::kFillMode); }
GAttribute* GGraphicBundle::Joint() { return FindKind(attr::kBundleAttribute5); }
// The lookup does not test the class: whatever SetPen was given comes back, be it a GPen or a
// GNoPen, so check the class before casting down.
GAttribute* GGraphicBundle::Pen() { return FindKind(attr::kPen); }
GAttribute* GGraphicBundle::RasterOperation() { return FindKind(attr::kRasterOperation); }

template class PersistablePart<GGraphicBundle, GState>;
