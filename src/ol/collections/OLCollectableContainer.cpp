/*
 * Builds the shared collection operations out of a few virtual primitives: ForEach, Insert,
 * Remove, Find, Clear and Count. ForEach takes a plain function pointer, so the lambdas here
 * capture nothing and reach their state through the untyped second argument. Saving writes the
 * count and then the items; restoring clears, reads the count and passes the items to an add
 * function, which lets a subclass choose how they enter. Copying and selecting share the item
 * pointers, while DeepCopyInto creates new objects.
 */
#include "ol/collections/OLCollectableContainer.h"

#include <memory>

#include "ol/collections/OLContentWalk.h"
#include "ol/collections/OLIdentitySet.h"
#include "ol/collections/OLSet.h"
#include "ol/disk/OLBinaryFile.h"
#include "ol/persistence/OLPersistence.h"
#include "ol/streams/OLInStream.h"
#include "ol/streams/OLOutStream.h"

namespace {

constexpr uint32_t kCountBytes = 4;

void InsertInto(OLCollectable* item, void* target) { static_cast<OLCollectableContainer*>(target)->Insert(item); }

OLCollectable* InsertItem(OLCollectableContainer& container, OLCollectable* item) { return container.Insert(item); }

// Restores `count` items; false when one of them fails.
template <class Medium>
bool RestoreEach(Medium& medium, uint32_t count, OLCollectableContainer& container,
                 OLCollectableContainer::AddFunction add) {
  for (uint32_t i = 0; i < count; ++i) {
    OLCollectable* item = nullptr;
    if (!OLTryRestoreObject(medium, item)) return false;
    OLCollectable* held = add(container, item);
    // A different pointer from add, null included, means the item was not taken, so it must be
    // dropped here. A restored null has nothing to drop.
    if (item != nullptr && held != item && !OLRestoreDrop(medium, item, held)) return false;
  }
  return true;
}

}  // namespace

uint16_t OLCollectableContainer::ClassId() const { return kClassId; }

uint32_t OLCollectableContainer::HashValue() const {
  // The class id fills the high half and the count is mixed into the low half: class 0x805E with 3
  // items gives 0x805E0003. If the item walk is cut short at the outermost level it contributes 0,
  // and this shape remains as the hash.
  const uint32_t shape = (static_cast<uint32_t>(ClassId()) << 16) ^ Count();
  return shape ^ OLContentWalk::HashOf(this, [this] { return ItemsHash(); });
}

uint32_t OLCollectableContainer::ItemsHash() const { return 0; }

uint32_t OLCollectableContainer::HashOf(const OLCollectable* item) { return item == nullptr ? 0 : item->HashValue(); }

uint32_t OLCollectableContainer::StoredSize() const {
  uint32_t size = OLCollectable::StoredSize() + kCountBytes;
  // A null item is sized as the nil object.
  ForEach(
      [](OLCollectable* item, void* total) {
        *static_cast<uint32_t*>(total) += (item == nullptr ? OLNilObject() : item)->RecursiveStoredSize();
      },
      &size);
  return size;
}

void OLCollectableContainer::SaveToStream(OLOutStream& stream) const {
  OLCollectable::SaveToStream(stream);
  stream.Put(Count());
  ForEach(
      [](OLCollectable* item, void* out) {
        auto* target = static_cast<OLOutStream*>(out);
        // ForEach cannot be stopped early, so once the stream has failed the remaining items are
        // passed over.
        if (target->IsGood()) OLSaveObject(*target, item);
      },
      &stream);
}

void OLCollectableContainer::SaveToFile(OLBinaryFile& file) const {
  OLCollectable::SaveToFile(file);
  file.WriteValue(Count());
  ForEach(
      [](OLCollectable* item, void* out) {
        auto* target = static_cast<OLBinaryFile*>(out);
        if (!target->HadError()) OLSaveObjectToFile(*target, item);
      },
      &file);
}

void OLCollectableContainer::RestoreFromStream(OLInStream& stream) {
  OLCollectable::RestoreFromStream(stream);
  RestoreItems(stream, &InsertItem);
}

void OLCollectableContainer::RestoreFromFile(OLBinaryFile& file) {
  OLCollectable::RestoreFromFile(file);
  RestoreItems(file, &InsertItem);
}

void OLCollectableContainer::RestoreItems(OLInStream& stream, AddFunction add) {
  // Clearing comes before the count is read, so a failed read leaves an empty collection and not
  // the former items.
  Clear();
  uint32_t count = 0;
  stream.Get(count);
  if (!stream.IsGood()) return;
  // The fail bit is added to the state bits already set, which keeps the earlier cause readable.
  if (!RestoreEach(stream, count, *this, add)) stream.SetState(stream.State() | OLStreamState::kFail);
}

void OLCollectableContainer::RestoreItems(OLBinaryFile& file, AddFunction add) {
  Clear();
  uint32_t count = 0;
  if (!file.ReadValue(count)) return;
  RestoreEach(file, count, *this, add);
}

void OLCollectableContainer::DeleteAll() {
  // A quarter of the count: 40 items ask for 10 buckets, and fewer than 4 items ask for 2 instead
  // of 0.
  uint32_t buckets = Count() / 4;
  OLIdentitySet distinct(buckets == 0 ? 2 : buckets);
  CopyInto(distinct);
  // The collection is emptied while the items are still alive, so it holds no dangling pointers
  // once deletion starts.
  Clear();
  distinct.ForEach([](OLCollectable* item, void*) { delete item; }, nullptr);
}

bool OLCollectableContainer::Contains(const OLCollectable* item) const { return Find(item) != nullptr; }

// What gets deleted is the object Remove hands back, which may be a different object from the
// equal one passed in. When nothing matches, Remove gives null and the delete does nothing.
void OLCollectableContainer::DeleteItem(const OLCollectable* item) { delete Remove(item); }

void OLCollectableContainer::CopyInto(OLCollectableContainer& target) const { ForEach(&InsertInto, &target); }

void OLCollectableContainer::DeepCopyInto(OLCollectableContainer& target) const {
  ForEach(
      [](OLCollectable* item, void* out) {
        // How deep the copy goes is up to the item's own CreateCopy. An item held twice is copied
        // twice, so sharing within the source is not kept.
        static_cast<OLCollectableContainer*>(out)->Insert(item == nullptr ? nullptr : item->CreateCopy());
      },
      &target);
}

void OLCollectableContainer::RemoveAllOf(const OLCollectableContainer& other) {
  // One removal is made per item in the other collection: if it holds two equal items, up to two
  // matches go from this one.
  other.ForEach([](OLCollectable* item, void* self) { static_cast<OLCollectableContainer*>(self)->Remove(item); },
                this);
}

OLCollectableContainer* OLCollectableContainer::Select(TestFunction test, const void* userData) const {
  // The unique_ptr frees the new collection if the test or an insertion throws; release hands it
  // to the caller at the end. The cast relies on CreateSameKind returning a container.
  std::unique_ptr<OLCollectableContainer> selection(static_cast<OLCollectableContainer*>(CreateSameKind()));
  struct Selecting {
    TestFunction test;
    const void* userData;
    OLCollectableContainer* target;
  } selecting{test, userData, selection.get()};
  ForEach(
      [](OLCollectable* item, void* state) {
        auto* s = static_cast<Selecting*>(state);
        if (s->test(item, s->userData)) s->target->Insert(item);
      },
      &selecting);
  return selection.release();
}

OLSet* OLCollectableContainer::AsSet() const {
  auto* set = new OLSet(Count() / 2);
  CopyInto(*set);
  return set;
}
