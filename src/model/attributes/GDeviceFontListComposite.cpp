/*
 * Wraps an embedded composite of font lists as one persistent object with a fixed default id.
 * Saving, comparing and iterating are passed on to that member, with a version word written ahead
 * of it. Lists come in from elsewhere as deep copies through AddDeepCopies, or are matched by id
 * in MergeFrom.
 */
#include "model/attributes/GDeviceFontListComposite.h"

#include <memory>

#include "model/attributes/AttributeIds.h"
#include "model/core/FieldPersistence.h"
#include "model/core/MCountedPtrIterator.h"
#include "model/core/ModelPersistence.h"
#include "model/core/PersistablePartImp.h"
#include "ol/disk/OLBinaryFile.h"
#include "ol/persistence/OLClassRegistration.h"
#include "ol/persistence/OLPersistence.h"
#include "ol/persistence/OLTableScope.h"
#include "ol/streams/OLInStream.h"
#include "ol/streams/OLOutStream.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GDeviceFontListComposite>,
                                       GDeviceFontListComposite::kClassId, "GDeviceFontListComposite");

// The two overloads let RestoreOwnPart be written once for streams and files; the type of the
// medium picks the call.
OLCollectable* RestoreInto(OLInStream& stream, OLCollectable* object) { return OLRestoreObjectInto(stream, object); }
OLCollectable* RestoreInto(OLBinaryFile& file, OLCollectable* object) {
  return OLRestoreObjectIntoFromFile(file, object);
}

}  // namespace

GDeviceFontListComposite::GDeviceFontListComposite() : Persistable(attr::kDeviceFontLists) {}

GDeviceFontListComposite& GDeviceFontListComposite::operator=(const GDeviceFontListComposite& other) {
  if (this == &other) return *this;
  MPersistentObject::operator=(other);
  lists_.RemoveAll();
  lists_ = other.lists_;
  return *this;
}

uint32_t GDeviceFontListComposite::StoredSize() const {
  OLSaveTableScope table;
  return MPersistentObject::StoredSize() + model::kWordBytes + model::ReferenceSize(&lists_);
}

template <class Medium>
void GDeviceFontListComposite::SaveOwnPart(Medium& medium) const {
  model::WriteVersionWord(medium, kVersion);
  model::WriteObject(medium, &lists_);
}

// The embedded composite keeps its lists unless all stored lists arrived.
template <class Medium>
void GDeviceFontListComposite::RestoreOwnPart(Medium& medium) {
  if (!model::ReadVersion(medium, kVersion)) return;
  // The lists are a member and not a pointer, so the stored object is read into the existing one
  // instead of a new one.
  if (RestoreInto(medium, &lists_) == nullptr) model::FailRestore(medium);
}

bool GDeviceFontListComposite::IsEquivalentTo(const MPersistentObject* other) const {
  if (other == this) return true;
  if (other == nullptr || other->ClassId() != ClassId() || other->Id() != Id()) return false;
  auto* composite = dynamic_cast<const GDeviceFontListComposite*>(other);
  return composite != nullptr && lists_.IsEquivalentTo(&composite->lists_);
}

MCountedPtrIterator* GDeviceFontListComposite::NewIterator() { return lists_.NewIterator(); }

// An object that gives no iterator adds nothing. The copies are deep, so later changes to the
// source's lists do not show here.
void GDeviceFontListComposite::AddDeepCopies(MPersistentObject* object) {
  if (object == nullptr) return;
  std::unique_ptr<MCountedPtrIterator> children(object->NewIterator());
  while (children != nullptr && children->Advance()) {
    if (const MPersistentObject* child = children->Current()) Add(child->DeepCopy());
  }
}

// Lists are matched by id. With ids 1 and 2 here and 2 and 3 in the other, 2 is replaced, a deep
// copy of 3 goes to AddFirst and 1 stays. Merging with itself is refused, as the walk would run
// over the lists being changed.
void GDeviceFontListComposite::MergeFrom(GDeviceFontListComposite& other) {
  if (&other == this) return;
  std::unique_ptr<MCountedPtrIterator> lists(other.NewIterator());
  while (lists->Advance()) {
    const MPersistentObject* list = lists->Current();
    if (list == nullptr) continue;
    if (FindListById(list->Id()) != nullptr) {
      ReplaceListById(list->Id(), list);
    } else {
      AddFirst(list->DeepCopy());
    }
  }
}

template class PersistablePart<GDeviceFontListComposite, MPersistentObject>;
