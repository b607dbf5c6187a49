/*
 * Stores, restores and compares a group of graphics held in an embedded composite. Add and the
 * restore both enforce that children derive from GGraphic, so code that walks the group can rely
 * on it. Saving writes a version word and then the children, and StoredSize and RestoreOwnPart
 * follow the same layout.
 */
#include "pipeline/graphics/GGraphicComposite.h"

#include <memory>

#include "model/core/FieldPersistence.h"
#include "model/core/MCountedPtrIterator.h"
#include "model/core/ModelPersistence.h"
#include "model/core/PersistablePartImp.h"
#include "ol/persistence/OLClassRegistration.h"
#include "ol/persistence/OLPersistence.h"
#include "ol/persistence/OLTableScope.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GGraphicComposite>, GGraphicComposite::kClassId,
                                       "GGraphicComposite");

// Children restored into the composite must be graphics: anything else fails the restore.
template <class Medium>
bool HoldsGraphicsOnly(Medium& medium, MPersistentComposite& children) {
  std::unique_ptr<MCountedPtrIterator> iterator(children.NewIterator());
  while (iterator->Advance()) {
    MPersistentObject* child = iterator->Current();
    if (child != nullptr && !child->IsDerivedFrom(GGraphic::kClassId)) {
      // The group is emptied before the restore is failed, so no foreign child stays behind, nor
      // do the graphics restored beside it.
      children.RemoveAll();
      model::FailRestore(medium);
      return false;
    }
  }
  return true;
}

}  // namespace

GGraphicComposite::GGraphicComposite() : Persistable(nullptr, 0) {}

GGraphicComposite::GGraphicComposite(MPersistentObject* state, const int32_t& id) : Persistable(state, id) {}

uint32_t GGraphicComposite::StoredSize() const {
  OLSaveTableScope table;
  return GGraphic::StoredSize() + model::kWordBytes + children_.RecursiveStoredSize();
}

template <class Medium>
void GGraphicComposite::SaveOwnPart(Medium& medium) const {
  model::WriteVersionWord(medium, kVersion);
  model::WriteObject(medium, &children_);
}

template <class Medium>
void GGraphicComposite::RestoreOwnPart(Medium& medium) {
  if (!model::ReadVersion(medium, kVersion)) return;
  if (!model::RestoreObjectInto(medium, &children_)) return;
  // The result needs no test, because the check has already emptied the children and failed the
  // medium.
  HoldsGraphicsOnly(medium, children_);
}

bool GGraphicComposite::IsEquivalentTo(const MPersistentObject* other) const {
  if (other == this) return true;
  auto* composite = dynamic_cast<const GGraphicComposite*>(other);
  // The class ids are compared because the cast also accepts a GPathGraphic (603), which must not
  // equal a plain group (607).
  return composite != nullptr && other->ClassId() == ClassId() && GCommand::IsEquivalentTo(other) &&
         children_.IsEquivalentTo(&composite->children_);
}

void GGraphicComposite::Add(MPersistentObject* object) {
  // Adding the group to itself would make every recursive walk endless.
  if (object == nullptr || object == this) return;
  if (!object->IsDerivedFrom(GGraphic::kClassId)) {
    // A negative count means that nobody holds the object; one that is still held is refused but
    // left alive.
    if (object->RefCount() < 0) delete object;
    return;
  }
  children_.Add(object);
}


void GGraphicComposite::MakeOwnedCopy() {
  std::unique_ptr<MCountedPtrIterator> iterator(children_.NewIterator());
  while (iterator->Advance()) {
    // A nested group passes the call on to its own children. Children are shared between copies of
    // a group, so the other copies see the change too.
    if (auto* child = dynamic_cast<GCommand*>(iterator->Current())) child->MakeOwnedCopy();
  }
}

uint16_t GGraphicComposite::Execute(GPeripheral*) { return 0; }

template class PersistablePart<GGraphicComposite, ChildForwarding<GGraphic>>;
