#pragma once

#include <cstdint>

#include "ol/collections/OLSet.h"
#include "ol/persistence/OLFactoryEntryById.h"
#include "ol/strings/OLStringID.h"

// The class factory: a set holding two entries for every registered class, one found by
// class id and one by string id, each leading to the class's create function. The first
// registration of a class id (or of a string id) wins. Every operation on the entries
// runs under the factory lock; create functions run outside it.
class OLFactory : public OLSet {
 public:
  OLFactory() = default;
  OLFactory(const OLFactory&) = delete;
  OLFactory& operator=(const OLFactory&) = delete;
  // Removes and deletes every entry.
  ~OLFactory() override;

  void AddEntry(OLCreateFunction create, uint16_t classId, const OLStringID& stringId);
  // Registers under the string id "NoID".
  void AddEntry(OLCreateFunction create, uint16_t classId);
  void RemoveEntry(uint16_t classId);
  void RemoveStringIdEntry(const OLStringID& stringId);
  OLCreateFunction CreateFunctionFor(uint16_t classId) const;
  OLCreateFunction CreateFunctionForStringId(const OLStringID& stringId) const;
  // A new object of the class, or null when it is not registered.
  [[nodiscard]] OLCollectable* Create(uint16_t classId) const;
  [[nodiscard]] OLCollectable* CreateByStringId(const OLStringID& stringId) const;
  // "NoID" when the class id is not registered.
  OLStringID StringIdFor(uint16_t classId) const;
  // OLNoClassId when the string id is not registered.
  uint16_t ClassIdFor(const OLStringID& stringId) const;
};

// The factory, created on first use. Every function below holds the factory-instance lock
// while it uses the factory, because any thread's last unregistration deletes it; the
// pointer returned here is safe only while the caller's own classes keep it alive.
OLFactory* OLFactoryInstance();
void OLFactoryRegister(OLCreateFunction create, uint16_t classId, const OLStringID& stringId);
// Registers under the string id "No_RWStringID".
void OLFactoryRegisterNoStringId(OLCreateFunction create, uint16_t classId);
[[nodiscard]] OLCollectable* OLFactoryCreate(uint16_t classId);
// The create function registered for the class id, or null. It stays callable after the
// class is unregistered.
OLCreateFunction OLFactoryCreateFunctionOf(uint16_t classId);
// Moves on with every registration, unregistration and destruction of the factory: a
// create function looked up while it stays the same is still the factory's answer.
uint64_t OLFactoryChangeCount();
[[nodiscard]] OLCollectable* OLFactoryCreateByStringId(const OLStringID& stringId);
// Removing the last entry deletes the factory and empties the small-block pool.
void OLFactoryUnregister(uint16_t classId);
void OLFactoryUnregisterStringId(const OLStringID& stringId);
OLStringID OLFactoryStringIdOf(uint16_t classId);
uint16_t OLFactoryClassIdOf(const OLStringID& stringId);
// Deletes the factory; a later use creates a new, empty one.
void OLFactoryDestroy();
// True while a factory exists.
bool OLFactoryExists();
