/*
 * Keeps mappings in order as the children of a composite and finds, adds and removes them by any
 * of their three numbers. Each public lookup or removal passes a small test to FindFirst or
 * RemoveFirst, which hand the walk over the children to shared model helpers. The unique adds run
 * the lookups before they append, so uniqueness is checked at that moment and only against the
 * mappings then present.
 */
#include "model/media/GResourceMappingList.h"

#include "model/core/ChildWalk.h"
#include "model/core/FieldPersistence.h"
#include "model/core/PersistablePartImp.h"
#include "ol/persistence/OLClassRegistration.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GResourceMappingList>,
                                       GResourceMappingList::kClassId, "GResourceMappingList");

// Answers null for a null object as well as for one of another class, so callers need a single
// test.
GResourceMapping* AsMapping(MPersistentObject* object) { return dynamic_cast<GResourceMapping*>(object); }

}  // namespace

uint32_t GResourceMappingList::StoredSize() const { return MPersistentComposite::StoredSize() + model::kWordBytes; }

// The list's own part is its version word alone; the mappings are its children.
template <class Medium>
void GResourceMappingList::SaveOwnPart(Medium& medium) const {
  model::WriteVersionWord(medium, kVersion);
}

// Every lookup treats each child as a mapping, so stored children of any other kind are
// damage: the list drops them and the restore fails. The own version word is read
// without being tested.
template <class Medium>
void GResourceMappingList::RestoreOwnPart(Medium& medium) {
  // This looks at the children, so it has a meaning only once they have been read. An empty list
  // passes.
  if (!HoldsOnlyMappings()) {
    RemoveAll();
    model::FailRestore(medium);
    return;
  }
  (void)model::ReadVersion(medium, kVersion);  // the list holds nothing more of its own
}

bool GResourceMappingList::HoldsOnlyMappings() const {
  const MCountedPtrVector& children = Children();
  for (int32_t i = 0; i < children.Count(); ++i) {
    if (AsMapping(children.At(i)->Target()) == nullptr) return false;
  }
  return true;
}

bool GResourceMappingList::IsEquivalentTo(const MPersistentObject* other) const {
  if (other == this) return true;
  return other != nullptr && other->ClassId() == ClassId() && MPersistentComposite::IsEquivalentTo(other);
}

void GResourceMappingList::Add(MPersistentObject*) {}

MPersistentObject* GResourceMappingList::DeepCopy() const {
  auto* copy = new GResourceMappingList(Id());
  const MCountedPtrVector& children = Children();
  for (int32_t i = 0; i < children.Count(); ++i) {
    // A child without a target is skipped, so the copy can be shorter than its source; the others
    // keep their order.
    if (const MPersistentObject* child = children.At(i)->Target())
      copy->Children().Append(GCountedPtr(child->DeepCopy()));
  }
  return copy;
}

template <class Test>
GResourceMapping* GResourceMappingList::FindFirst(Test test) {
  // The class check stands before the && so that the test is never given a null mapping.
  MPersistentObject* found = model::FirstMatch(
      Children(), [&](MPersistentObject* child) { return AsMapping(child) != nullptr && test(*AsMapping(child)); },
      [](MPersistentObject*) { return static_cast<MPersistentObject*>(nullptr); });
  return AsMapping(found);
}

template <class Test>
MPersistentObject* GResourceMappingList::RemoveFirst(Test test) {
  return model::RemoveFirstMatch(
      Children(), [&](MPersistentObject* child) { return AsMapping(child) != nullptr && test(*AsMapping(child)); },
      [](MPersistentObject*) { return static_cast<MPersistentObject*>(nullptr); });
}

// Neither unique add compares OS ids, so several mappings may share one; the earliest in the list
// is found.
GResourceMapping* GResourceMappingList::FindByOsId(uint16_t osId) {
  return FindFirst([&](const GResourceMapping& mapping) { return mapping.OsId() == osId; });
}

GResourceMapping* GResourceMappingList::FindByPdlId(int16_t pdlId) {
  return FindFirst([&](const GResourceMapping& mapping) { return mapping.PdlId() == pdlId; });
}

GResourceMapping* GResourceMappingList::FindByResourceId(int32_t resourceId) {
  return FindFirst([&](const GResourceMapping& mapping) { return mapping.ResourceId() == resourceId; });
}

// With resource id 10 and PDL id 3 present, 10 and 4 is refused here, 11 and 3 is refused by
// AddUniquePdlId, and 11 and 4 is appended. kNoResource counts as an ordinary number, so a second
// unnamed mapping is refused too.
bool GResourceMappingList::AddUnique(GResourceMapping* mapping) {
  if (mapping == nullptr || FindByResourceId(mapping->ResourceId()) != nullptr) return false;
  return AddUniquePdlId(mapping);
}

bool GResourceMappingList::AddUniquePdlId(GResourceMapping* mapping) {
  // The null test must come first, because PdlId() is called on the mapping afterwards. Resource
  // ids may repeat through this path.
  if (mapping == nullptr || HoldsChild(mapping) || FindByPdlId(mapping->PdlId()) != nullptr) return false;
  Children().Append(GCountedPtr(mapping));
  return true;
}

MPersistentObject* GResourceMappingList::RemoveByOsId(uint16_t osId) {
  return RemoveFirst([&](const GResourceMapping& mapping) { return mapping.OsId() == osId; });
}

MPersistentObject* GResourceMappingList::RemoveByPdlId(int16_t pdlId) {
  return RemoveFirst([&](const GResourceMapping& mapping) { return mapping.PdlId() == pdlId; });
}

// One call takes out one mapping: where two share the resource id, the later one stays and is what
// the next lookup finds.
MPersistentObject* GResourceMappingList::RemoveByResourceId(int32_t resourceId) {
  return RemoveFirst([&](const GResourceMapping& mapping) { return mapping.ResourceId() == resourceId; });
}

template class PersistablePart<GResourceMappingList, MPersistentComposite>;
