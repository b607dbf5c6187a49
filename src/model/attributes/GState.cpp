#include "model/attributes/GState.h"

#include "model/core/FieldPersistence.h"
#include "model/core/ModelPersistence.h"
#include "model/core/PersistablePartImp.h"
#include "ol/disk/OLBinaryFile.h"
#include "ol/persistence/OLClassRegistration.h"
#include "ol/streams/OLInStream.h"
#include "ol/streams/OLOutStream.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GState>, GState::kClassId, "GState");

void MarkChanged(MPersistentObject* object) {
  if (auto* attribute = dynamic_cast<GAttribute*>(object)) attribute->SetChanged(1);
}

}  // namespace

uint32_t GState::StoredSize() const { return GAttributeComposite::StoredSize() + model::kWordBytes; }

// Only the version word is its own.
template <class Medium>
void GState::SaveOwnPart(Medium& medium) const {
  model::WriteVersionWord(medium, kVersion);
}

template <class Medium>
void GState::RestoreOwnPart(Medium& medium) {
  (void)model::ReadVersion(medium, kVersion);  // a stranger version leaves nothing of its own to read
}

// The own version word follows the composite's part and is read without being tested.
void GState::Add(MPersistentObject* object) { Put(object); }

int32_t GState::IndexOfKindAndId(const MPersistentObject* object) const {
  const MCountedPtrVector& children = Children();
  for (int32_t i = 0; i < children.Count(); ++i) {
    const MPersistentObject* child = children.At(i)->Target();
    if (child != nullptr && child->KindId() == object->KindId() && child->Id() == object->Id()) return i;
  }
  return -1;
}

void GState::Put(MPersistentObject* object) {
  if (!Place(object)) delete object;
}

bool GState::Place(MPersistentObject* object) {
  if (object == nullptr || object == this || HoldsChild(object)) return true;
  const int32_t index = IndexOfKindAndId(object);
  if (index < 0) {
    Append(object);
    return true;
  }
  GCountedPtr* slot = Children().At(index);
  if (slot->Target()->IsEquivalentTo(object)) return false;
  slot->Reset(object);
  return true;
}

void GState::AssignFrom(const GAttribute* other) {
  if (other == nullptr || other == this) return;
  // The merge shares the other's attributes: it holds them as they are, never copies.
  auto* given = const_cast<GAttribute*>(other);
  auto* state = dynamic_cast<GState*>(given);
  if (state == nullptr || other->KindId() != KindId() || other->Id() != Id()) {
    given->SetChanged(1);
    // An unheld attribute is handed over and deleted when refused; one that counted
    // pointers hold is only shared, never deleted here.
    if (given->RefCount() < 0) {
      Put(given);
    } else {
      Place(given);
    }
    return;
  }
  const MCountedPtrVector& theirs = state->Children();
  const int32_t count = theirs.Count();
  for (int32_t i = 0; i < count && i < theirs.Count(); ++i) MergeChild(theirs.At(i)->Target());
}

void GState::MergeChild(MPersistentObject* child) {
  if (child == nullptr || HoldsChild(child)) return;
  const int32_t index = IndexOfKindAndId(child);
  if (index < 0) {
    MarkChanged(child);
    Append(child);
    return;
  }
  GCountedPtr* slot = Children().At(index);
  MPersistentObject* mine = slot->Target();
  if (mine->ClassId() == kClassId) {
    static_cast<GState*>(mine)->AssignFrom(static_cast<const GAttribute*>(child));
  } else if (!mine->IsEquivalentTo(child)) {
    slot->Reset(child);
    MarkChanged(child);
  }
}

template class PersistablePart<GState, GAttributeComposite>;
