/*
 * Keeps key/value pairs in a sorted B-tree whose items are small association objects, each
 * pointing at one key and one value. Insert, AddPair and TakeRestored admit only associations with
 * a non-null key, which is what lets the walks and lookups cast items without a check. Lookups by
 * key go through AssociationOf, removals through RemoveKeyAndValue, and walks over the pairs
 * through ForEachAssociation. The associations must be deleted before the tree drops its pointers
 * to them, while keys and values are deleted only by DeleteAll and DeleteItem.
 */
#include "ol/collections/OLBTreeDictionary.h"

#include <memory>

#include "ol/collections/OLCollectableAssociation.h"
#include "ol/collections/OLContentWalk.h"
#include "ol/collections/OLIdentitySet.h"
#include "ol/persistence/OLClassRegistration.h"
#include "ol/persistence/OLPersistence.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<OLBTreeDictionary>, OLBTreeDictionary::kClassId,
                                       "OLBTreeDictionary");

// dynamic_cast gives null for a null item as well as for another class, so both are refused in the
// same way.
OLCollectableAssociation* AsKeyedAssociation(OLCollectable* item) {
  auto* association = dynamic_cast<OLCollectableAssociation*>(item);
  return association != nullptr && association->Key() != nullptr ? association : nullptr;
}

// Visits the associations of a dictionary with a typed function and its state.
template <class State>
void ForEachAssociation(const OLBTreeDictionary& dictionary, void (*visit)(OLCollectableAssociation&, State&),
                        State& state) {
  struct Visiting {
    void (*visit)(OLCollectableAssociation&, State&);
    State* state;
  } visiting{visit, &state};
  // The tree takes a plain function pointer, so the lambda captures nothing and finds the visitor
  // and its state through the data pointer. That pair lives in this stack frame and is valid only
  // during the walk.
  dictionary.ForEach(
      [](OLCollectable* item, void* data) {
        auto* v = static_cast<Visiting*>(data);
        v->visit(*static_cast<OLCollectableAssociation*>(item), *v->state);
      },
      &visiting);
}

// Copies into the target the pairs for which the predicate holds.
template <class Predicate>
OLBTreeDictionary* SelectPairs(const OLBTreeDictionary& dictionary, Predicate predicate) {
  // The unique_ptr frees a half-filled selection if the predicate or an allocation throws.
  auto selection = std::make_unique<OLBTreeDictionary>();
  struct Selecting {
    Predicate* predicate;
    OLBTreeDictionary* target;
  } selecting{&predicate, selection.get()};
  ForEachAssociation<Selecting>(
      dictionary,
      [](OLCollectableAssociation& association, Selecting& s) {
        if ((*s.predicate)(association)) s.target->AddPair(association.Key(), association.Value());
      },
      selecting);
  return selection.release();
}

}  // namespace

OLBTreeDictionary::OLBTreeDictionary(const OLBTreeDictionary& other) : OLBTree() { other.DeepCopyInto(*this); }

OLBTreeDictionary& OLBTreeDictionary::operator=(const OLBTreeDictionary& other) {
  // Self-assignment must be skipped, as Clear would empty the source before it is copied.
  if (this != &other) {
    Clear();
    other.DeepCopyInto(*this);
  }
  return *this;
}

// The associations must go here: a virtual call from the base destructor would no longer reach
// this class's Clear.
OLBTreeDictionary::~OLBTreeDictionary() { DeleteAssociations(); }

OLCollectable* OLBTreeDictionary::CreateSameKind() const { return new OLBTreeDictionary; }

OLCollectable* OLBTreeDictionary::CreateCopy() const { return new OLBTreeDictionary(*this); }

uint16_t OLBTreeDictionary::ClassId() const { return kClassId; }

bool OLBTreeDictionary::IsEqualTo(const OLCollectable* other) const {
  if (other == nullptr || other->ClassId() != kClassId) return false;
  const auto* dictionary = static_cast<const OLBTreeDictionary*>(other);
  // Keys are distinct within a dictionary, so with equal counts, finding each key of this one in
  // the other proves that the key sets match. No walk in the other direction is needed.
  if (dictionary->Count() != Count()) return false;
  return OLContentWalk::Equal(this, dictionary, [this, dictionary] {
    struct Comparing {
      const OLBTreeDictionary* other;
      bool equal;
    } comparing{dictionary, true};
    ForEachAssociation<Comparing>(
        *this,
        [](OLCollectableAssociation& association, Comparing& c) {
          // The visitor cannot end the walk, so after the first difference the remaining visits
          // return at once.
          if (!c.equal) return;
          const OLCollectableAssociation* theirs = c.other->AssociationOf(association.Key());
          if (theirs == nullptr) {
            c.equal = false;
            return;
          }
          const OLCollectable* mine = association.Value();
          const OLCollectable* their = theirs->Value();
          c.equal = mine == nullptr ? their == nullptr : mine->IsEqualTo(their);
        },
        comparing);
    return comparing.equal;
  });
}

uint32_t OLBTreeDictionary::ItemsHash() const {
  uint32_t sum = 0;
  ForEachPair(
      [](OLCollectable*, OLCollectable* value, void* total) { *static_cast<uint32_t*>(total) += HashOf(value); }, &sum);
  return sum;
}

void OLBTreeDictionary::Clear() {
  DeleteAssociations();
  OLBTree::Clear();
}

// Leaves the tree full of dangling pointers, so the tree must be emptied or destroyed straight
// afterwards, as Clear and the destructor do.
void OLBTreeDictionary::DeleteAssociations() {
  ForEach([](OLCollectable* item, void*) { delete item; }, nullptr);
}

void OLBTreeDictionary::DeleteAll() {
  // One object may serve in several pairs. For (a, x) and (b, x) the set holds a, b and x, so x is
  // deleted once.
  OLIdentitySet distinct(Count() / 4);
  ForEachAssociation<OLIdentitySet>(
      *this,
      [](OLCollectableAssociation& association, OLIdentitySet& set) {
        set.Insert(association.Key());
        set.Insert(association.Value());
      },
      distinct);
  // Emptying the tree first means that it never holds an association whose key is already deleted.
  Clear();
  distinct.ForEach([](OLCollectable* item, void*) { delete item; }, nullptr);
}

OLCollectableAssociation* OLBTreeDictionary::AssociationOf(const OLCollectable* key) const {
  return static_cast<OLCollectableAssociation*>(FindItem(key));
}

OLCollectable* OLBTreeDictionary::Find(const OLCollectable* key) const {
  OLCollectableAssociation* association = AssociationOf(key);
  return association == nullptr ? nullptr : association->Key();
}

// A result other than the argument means that the dictionary did not take the association, which
// then stays with the caller.
OLCollectable* OLBTreeDictionary::Insert(OLCollectable* association) {
  OLCollectableAssociation* keyed = AsKeyedAssociation(association);
  return keyed == nullptr ? nullptr : OLBTree::Insert(keyed);
}

OLCollectable* OLBTreeDictionary::Remove(const OLCollectable* key) {
  OLCollectable* value = nullptr;
  return RemoveKeyAndValue(key, value);
}

OLCollectable* OLBTreeDictionary::RemoveKeyAndValue(const OLCollectable* key, OLCollectable*& value) {
  // The association is deleted when this pointer goes out of scope, after its value and key have
  // been read for the caller.
  std::unique_ptr<OLCollectableAssociation> association(static_cast<OLCollectableAssociation*>(RemoveItem(key)));
  value = association == nullptr ? nullptr : association->Value();
  return association == nullptr ? nullptr : association->Key();
}

// The argument may be the held key itself, since it is last used before anything is deleted. For
// an absent key both pointers are null and nothing happens. No other pair may still use the
// deleted value.
void OLBTreeDictionary::DeleteItem(const OLCollectable* key) {
  OLCollectable* value = nullptr;
  OLCollectable* held = RemoveKeyAndValue(key, value);
  if (value != held) delete value;
  delete held;
}

OLCollectable* OLBTreeDictionary::AddPair(OLCollectable* key, OLCollectable* value) {
  if (key == nullptr) return nullptr;
  auto association = std::make_unique<OLCollectableAssociation>(key, value);
  // When an equal key is held, the tree returns the association it already has. The unique_ptr
  // then deletes the new one, and key and value stay with the caller.
  if (OLBTree::Insert(association.get()) != association.get()) return nullptr;
  association.release();
  return key;
}

// Null means an absent key or a null value; FindKeyAndValue tells the two apart by the key it
// returns.
OLCollectable* OLBTreeDictionary::ValueOfKey(const OLCollectable* key) const {
  OLCollectable* value = nullptr;
  FindKeyAndValue(key, value);
  return value;
}

OLCollectable* OLBTreeDictionary::FindKeyAndValue(const OLCollectable* key, OLCollectable*& value) const {
  OLCollectableAssociation* association = AssociationOf(key);
  value = association == nullptr ? nullptr : association->Value();
  return association == nullptr ? nullptr : association->Key();
}

// Null is also the result when the replaced value was itself null.
OLCollectable* OLBTreeDictionary::SetValueOfKey(const OLCollectable* key, OLCollectable* value) {
  OLCollectableAssociation* association = AssociationOf(key);
  return association == nullptr ? nullptr : association->SetValue(value);
}

void OLBTreeDictionary::ForEachPair(PairFunction function, void* userData) const {
  struct Calling {
    PairFunction function;
    void* userData;
  } calling{function, userData};
  ForEachAssociation<Calling>(
      *this,
      [](OLCollectableAssociation& association, Calling& c) {
        c.function(association.Key(), association.Value(), c.userData);
      },
      calling);
}

OLBTreeDictionary* OLBTreeDictionary::SelectByKey(KeyTest test, const void* userData) const {
  return SelectPairs(*this, [&](const OLCollectableAssociation& a) { return test(a.Key(), userData); });
}

OLBTreeDictionary* OLBTreeDictionary::SelectByPair(PairTest test, const void* userData) const {
  return SelectPairs(*this, [&](const OLCollectableAssociation& a) { return test(a.Key(), a.Value(), userData); });
}

OLBTreeDictionary* OLBTreeDictionary::Select(TestFunction test, const void* userData) const {
  return SelectPairs(*this, [&](const OLCollectableAssociation& a) { return test(&a, userData); });
}

bool OLBTreeDictionary::TakeRestored(OLCollectable* item) {
  OLCollectableAssociation* association = AsKeyedAssociation(item);
  // The test for an equal key comes before the adoption, so a duplicate is refused without being
  // adopted. Adoption in turn precedes insertion, because the dictionary deletes whatever its tree
  // holds.
  if (association == nullptr || FindItem(association) != nullptr) return false;
  if (!OLRestoreAdopt(association)) return false;
  OLBTree::Insert(association);
  return true;
}
