/*
 * Maps class ids and string ids to create functions through one process-wide factory. The free
 * functions go through WithFactory, which takes the instance lock and makes the factory if needed;
 * the factory's methods then take the entry lock, so the order is instance lock first, entry lock
 * second. Registering and unregistering also move a change count, by which callers can tell that a
 * remembered create function may be out of date. Unregistering the last entry destroys the
 * factory.
 */
#include "ol/persistence/OLFactory.h"

#include <atomic>
#include <memory>

#include "ol/OLLazyLock.h"
#include "ol/memory/OLSmallBlockPool.h"
#include "ol/persistence/OLFactoryEntryByStringId.h"

namespace {

// Guards creating and deleting the factory.
OLLazyLock instanceLock;
// Guards the factory's entries.
OLLazyLock entryLock;
// Atomic because OLFactoryChangeCount reads it without taking a lock.
std::atomic<uint64_t> changeCount{0};
// Read and written only with the instance lock held.
OLFactory* instance = nullptr;

const char* const kNoStringId = "NoID";

// A probe entry for lookups; its create function and the other key are not used.
OLFactoryEntryById ProbeById(uint16_t classId) { return OLFactoryEntryById(classId, nullptr, OLStringID()); }

OLFactoryEntryByStringId ProbeByStringId(const OLStringID& stringId) {
  return OLFactoryEntryByStringId(0, nullptr, stringId);
}

// The set owns an entry only if Insert answers that same entry. For any other answer, as with a
// key already present, the unique_ptr deletes the new one.
template <class Entry>
void InsertOrDrop(OLFactory& factory, std::unique_ptr<Entry> entry) {
  if (factory.Insert(entry.get()) == entry.get()) entry.release();
}

// Runs `use` on the factory, made first when there is none, with the instance lock held
// throughout: another thread can then neither delete the factory under it nor register
// into a factory that is about to go.
template <class Use>
auto WithFactory(Use use) {
  OLLazyLock::Holder hold(instanceLock);
  if (instance == nullptr) instance = new OLFactory;
  return use(*instance);
}

// Called with the instance lock held, so that no registration can slip in between the
// test and the deletion.
void DestroyWhenEmpty() {
  bool empty = false;
  {
    // The inner block gives the entry lock back before the factory, whose destructor takes it
    // again, is deleted.
    OLLazyLock::Holder entries(entryLock);
    empty = instance->IsEmpty();
  }
  if (!empty) return;
  // Takes the instance lock a second time on the same thread, so that lock has to be re-entrant.
  OLFactoryDestroy();
  OLSmallBlockPool::ReleaseAll();
}

}  // namespace

OLFactory::~OLFactory() {
  OLLazyLock::Holder hold(entryLock);
  DeleteAll();
}

// The two entries are inserted independently: a class id already taken drops only the first, and a
// new string id is still added.
void OLFactory::AddEntry(OLCreateFunction create, uint16_t classId, const OLStringID& stringId) {
  OLLazyLock::Holder hold(entryLock);
  InsertOrDrop(*this, std::make_unique<OLFactoryEntryById>(classId, create, stringId));
  InsertOrDrop(*this, std::make_unique<OLFactoryEntryByStringId>(classId, create, stringId));
}

void OLFactory::AddEntry(OLCreateFunction create, uint16_t classId) {
  // Classes registered this way share one string id, so only the first of them gets an entry by
  // string id.
  AddEntry(create, classId, OLStringID(kNoStringId));
}

void OLFactory::RemoveEntry(uint16_t classId) {
  OLLazyLock::Holder hold(entryLock);
  OLFactoryEntryById probe = ProbeById(classId);
  // The probe merely matches the key; what is deleted is the stored entry that Remove hands back,
  // and deleting null does nothing.
  delete Remove(&probe);
}

void OLFactory::RemoveStringIdEntry(const OLStringID& stringId) {
  OLLazyLock::Holder hold(entryLock);
  OLFactoryEntryByStringId probe = ProbeByStringId(stringId);
  delete Remove(&probe);
}

OLCreateFunction OLFactory::CreateFunctionFor(uint16_t classId) const {
  OLLazyLock::Holder hold(entryLock);
  OLFactoryEntryById probe = ProbeById(classId);
  const auto* entry = static_cast<const OLFactoryEntryById*>(Find(&probe));
  // The function pointer is copied out under the lock, so the caller doesn't depend on the entry
  // staying in the set.
  return entry == nullptr ? nullptr : entry->Create();
}

OLCreateFunction OLFactory::CreateFunctionForStringId(const OLStringID& stringId) const {
  OLLazyLock::Holder hold(entryLock);
  OLFactoryEntryByStringId probe = ProbeByStringId(stringId);
  const auto* entry = static_cast<const OLFactoryEntryByStringId*>(Find(&probe));
  return entry == nullptr ? nullptr : entry->Create();
}

OLCollectable* OLFactory::Create(uint16_t classId) const {
  // The entry lock is already released when create runs.
  OLCreateFunction create = CreateFunctionFor(classId);
  return create == nullptr ? nullptr : create();
}

OLCollectable* OLFactory::CreateByStringId(const OLStringID& stringId) const {
  OLCreateFunction create = CreateFunctionForStringId(stringId);
  return create == nullptr ? nullptr : create();
}

OLStringID OLFactory::StringIdFor(uint16_t classId) const {
  OLLazyLock::Holder hold(entryLock);
  OLFactoryEntryById probe = ProbeById(classId);
  const auto* entry = static_cast<const OLFactoryEntryById*>(Find(&probe));
  // Returns a string by value, built before the lock is released, since the entry may be deleted
  // afterwards.
  return entry == nullptr ? OLStringID(kNoStringId) : entry->StringId();
}

uint16_t OLFactory::ClassIdFor(const OLStringID& stringId) const {
  OLLazyLock::Holder hold(entryLock);
  OLFactoryEntryByStringId probe = ProbeByStringId(stringId);
  const auto* entry = static_cast<const OLFactoryEntryByStringId*>(Find(&probe));
  return entry == nullptr ? OLNoClassId : entry->EntryClassId();
}

OLFactory* OLFactoryInstance() {
  return WithFactory([](OLFactory& factory) { return &factory; });
}

void OLFactoryRegister(OLCreateFunction create, uint16_t classId, const OLStringID& stringId) {
  WithFactory([&](OLFactory& factory) {
    factory.AddEntry(create, classId, stringId);
    // Counted after the entries are in and still under the instance lock, so whoever sees the new
    // count and then asks the factory finds them.
    ++changeCount;
  });
}

void OLFactoryRegisterNoStringId(OLCreateFunction create, uint16_t classId) {
  OLFactoryRegister(create, classId, OLStringID("No_RWStringID"));
}

// The create function is looked up under the locks and called outside them: it may
// itself use the factory, and a create function outlives its entry.
OLCollectable* OLFactoryCreate(uint16_t classId) {
  OLCreateFunction create = OLFactoryCreateFunctionOf(classId);
  return create == nullptr ? nullptr : create();
}

OLCreateFunction OLFactoryCreateFunctionOf(uint16_t classId) {
  return WithFactory([&](OLFactory& factory) { return factory.CreateFunctionFor(classId); });
}

OLCollectable* OLFactoryCreateByStringId(const OLStringID& stringId) {
  OLCreateFunction create =
      WithFactory([&](OLFactory& factory) { return factory.CreateFunctionForStringId(stringId); });
  return create == nullptr ? nullptr : create();
}

void OLFactoryUnregister(uint16_t classId) {
  WithFactory([&](OLFactory& factory) {
    factory.RemoveEntry(classId);
    ++changeCount;
    // Must come last: it may delete the factory that the reference names. For a class with both
    // entries, removing the id leaves the string id entry, so the factory outlives this call.
    DestroyWhenEmpty();
  });
}

void OLFactoryUnregisterStringId(const OLStringID& stringId) {
  WithFactory([&](OLFactory& factory) {
    factory.RemoveStringIdEntry(stringId);
    ++changeCount;
    DestroyWhenEmpty();
  });
}

OLStringID OLFactoryStringIdOf(uint16_t classId) {
  return WithFactory([&](OLFactory& factory) { return factory.StringIdFor(classId); });
}

uint16_t OLFactoryClassIdOf(const OLStringID& stringId) {
  return WithFactory([&](OLFactory& factory) { return factory.ClassIdFor(stringId); });
}

// Works without a factory too, as deleting null does nothing; the count moves on even then.
void OLFactoryDestroy() {
  OLLazyLock::Holder hold(instanceLock);
  delete instance;
  instance = nullptr;
  ++changeCount;
}

uint64_t OLFactoryChangeCount() { return changeCount.load(); }

// Doesn't use WithFactory, which would create the factory it is asked about.
bool OLFactoryExists() {
  OLLazyLock::Holder hold(instanceLock);
  return instance != nullptr;
}
