/*
 * Presents a list of untyped pointers as a sequence container of collectables. Calls pass to
 * list_, with AsItem restoring the item type and OLCollectableIsEqualTest making searches go by
 * equality instead of address. Only the links are owned: clearing, removing or destroying the list
 * leaves the items to others.
 */
#include "ol/lists/OLSlistCollectables.h"

#include "ol/collections/OLContentWalk.h"
#include "ol/persistence/OLClassRegistration.h"

namespace {

// Constructing this namespace-scope object hands the class's creator, id and name to the
// registration during static initialization.
const OLClassRegistration registration(&OLClassRegistration::Create<OLSlistCollectables>,
                                       OLSlistCollectables::kClassId, "OLSlistCollectables");

// Carries the typed callback and its user data through the single void* that the pointer list
// passes along.
struct ApplyAdapter {
  OLCollectableContainer::ApplyFunction function;
  void* userData;
};

void ApplyToItem(void* item, void* adapter) {
  auto* apply = static_cast<ApplyAdapter*>(adapter);
  apply->function(static_cast<OLCollectable*>(item), apply->userData);
}

OLCollectable* AsItem(void* item) { return static_cast<OLCollectable*>(item); }

}  // namespace

OLSlistCollectables::~OLSlistCollectables() = default;

OLCollectable* OLSlistCollectables::CreateSameKind() const { return new OLSlistCollectables; }

// The copy has links of its own but points to the same items.
OLCollectable* OLSlistCollectables::CreateCopy() const { return new OLSlistCollectables(*this); }

uint16_t OLSlistCollectables::ClassId() const { return kClassId; }

bool OLSlistCollectables::IsEqualTo(const OLCollectable* other) const {
  // The class id test must come first, as it is what justifies the static_cast below.
  if (other == nullptr || other->ClassId() != ClassId()) return false;
  const auto& otherList = static_cast<const OLSlistCollectables&>(*other).list_;
  if (otherList.Count() != list_.Count()) return false;
  return OLContentWalk::Equal(this, other, [this, &otherList] {
    const OLSlistLink* theirs = otherList.First();
    // Only this list is tested for its end; the equal counts checked above keep the other walk
    // within its own links.
    for (const OLSlistLink* mine = list_.First(); mine != list_.End(); mine = mine->next, theirs = theirs->next) {
      if (!OLCollectableIsEqualTest(OLPointerSlist::ItemOf(mine), OLPointerSlist::ItemOf(theirs))) return false;
    }
    return true;
  });
}

uint32_t OLSlistCollectables::ItemsHash() const {
  uint32_t hash = 0;
  for (const OLSlistLink* link = list_.First(); link != list_.End(); link = link->next) {
    // Order counts: item hashes 2 then 5 give 2 * 31 + 5 = 67, while 5 then 2 give 157. Unsigned
    // overflow wraps, and an empty list hashes to 0.
    hash = hash * 31 + HashOf(AsItem(OLPointerSlist::ItemOf(link)));
  }
  return hash;
}

void OLSlistCollectables::ForEach(ApplyFunction function, void* userData) const {
  // The adapter can live on the stack because the walk finishes before this method returns.
  ApplyAdapter adapter{function, userData};
  list_.ForEach(&ApplyToItem, &adapter);
}

void OLSlistCollectables::Clear() { list_.Clear(); }

uint32_t OLSlistCollectables::Count() const { return list_.Count(); }

OLCollectable* OLSlistCollectables::Find(const OLCollectable* item) const {
  return AsItem(list_.FindIf(&OLCollectableIsEqualTest, item));
}

// Append is virtual, so a derived class that overrides it changes Insert as well.
OLCollectable* OLSlistCollectables::Insert(OLCollectable* item) { return Append(item); }

bool OLSlistCollectables::IsEmpty() const { return list_.Count() == 0; }

uint32_t OLSlistCollectables::CountEqual(const OLCollectable* item) const {
  return list_.CountIf(&OLCollectableIsEqualTest, item);
}

// Returns the stored object that matched, which may be a different one from the argument. Only its
// link is freed.
OLCollectable* OLSlistCollectables::Remove(const OLCollectable* item) {
  return AsItem(list_.RemoveIf(&OLCollectableIsEqualTest, item));
}

OLCollectable* OLSlistCollectables::Append(OLCollectable* item) { return AppendToList(item); }

OLCollectable* OLSlistCollectables::AppendToList(OLCollectable* item) { return AsItem(list_.Append(item)); }

OLCollectable* OLSlistCollectables::ItemAt(uint32_t index) const {
  // LinkAt is not a const method although it leaves the list unchanged, hence the const_cast.
  const OLSlistLink* link = const_cast<OLPointerSlist&>(list_).LinkAt(index);
  return link == nullptr ? nullptr : AsItem(OLPointerSlist::ItemOf(link));
}

OLCollectable*& OLSlistCollectables::ItemAt(uint32_t index) {
  OLSlistLink* link = list_.LinkAt(index);
  if (link == nullptr) {
    // The error handler returned: hand out a scratch slot that no list uses.
    static thread_local OLCollectable* scratch;
    // Cleared on each failed call, so a pointer written through an earlier scratch reference is
    // not read back.
    scratch = nullptr;
    return scratch;
  }
  // Refers to the item field inside the link, so assigning through it replaces the stored pointer.
  // The reference ends with the link, for example on Remove or Clear.
  return reinterpret_cast<OLCollectable*&>(OLPointerSlist::SlotOf(link));
}

OLCollectable* OLSlistCollectables::FirstItem() const {
  // On an empty list First() is the end sentinel, which is not a Link and has no item to read.
  return IsEmpty() ? nullptr : AsItem(OLPointerSlist::ItemOf(list_.First()));
}

uint32_t OLSlistCollectables::IndexOf(const OLCollectable* item) const {
  return list_.IndexIf(&OLCollectableIsEqualTest, item);
}

OLCollectable* OLSlistCollectables::InsertAtIndex(uint32_t index, OLCollectable* item) {
  return AsItem(list_.InsertAtIndex(index, item));
}

OLCollectable* OLSlistCollectables::LastItem() const {
  // On an empty list Last() is the head, which holds no item either.
  return IsEmpty() ? nullptr : AsItem(OLPointerSlist::ItemOf(list_.Last()));
}

OLCollectable* OLSlistCollectables::Prepend(OLCollectable* item) { return AsItem(list_.Prepend(item)); }

OLCollectable* OLSlistCollectables::InsertAfterIndex(uint32_t index, OLCollectable* item) {
  return AsItem(list_.InsertAfterIndex(index, item));
}
