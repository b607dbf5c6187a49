// The class factory used from several threads at once: classes register and unregister
// while others create objects and look ids up, and the factory is deleted with its last
// class and made anew by the next registration, over and over.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "ol/collections/OLHashTableIterator.h"
#include "ol/memory/OLSmallBlockPool.h"
#include "ol/persistence/OLClassRegistration.h"
#include "ol/persistence/OLFactory.h"
#include "ol/persistence/OLFactoryEntryById.h"
#include "ol/persistence/OLFactoryEntryByStringId.h"
#include "support/TestClassIds.h"

namespace ol::test {
namespace {

constexpr uint16_t kFirstRaceClassId = 0x7E40;
constexpr int kRegisteringThreads = 4;
constexpr int kLookingThreads = 2;
constexpr int kRounds = 1500;

template <uint16_t Id>
class RaceClass : public OLCollectable {
 public:
  static_assert(plat::test::IsTestClassId(Id));
  uint16_t ClassId() const override { return Id; }
};

// One create function per registering thread, each making its own class.
constexpr OLCreateFunction kCreateFunctions[kRegisteringThreads] = {
    &OLClassRegistration::Create<RaceClass<kFirstRaceClassId>>,
    &OLClassRegistration::Create<RaceClass<kFirstRaceClassId + 1>>,
    &OLClassRegistration::Create<RaceClass<kFirstRaceClassId + 2>>,
    &OLClassRegistration::Create<RaceClass<kFirstRaceClassId + 3>>};

constexpr const char* kRaceClassNames[kRegisteringThreads] = {"RaceClass0", "RaceClass1", "RaceClass2", "RaceClass3"};

// Removes every registration, so that the factory goes away with the next class that
// leaves it.
void UnregisterEverything() {
  std::vector<uint16_t> classIds;
  std::vector<OLStringID> stringIds;
  {
    OLHashTableIterator entries(*OLFactoryInstance());
    while (OLCollectable* entry = entries.Next()) {
      if (auto* byId = dynamic_cast<OLFactoryEntryById*>(entry)) classIds.push_back(byId->EntryClassId());
      if (auto* byName = dynamic_cast<OLFactoryEntryByStringId*>(entry)) stringIds.push_back(byName->StringId());
    }
  }
  for (uint16_t classId : classIds) OLFactoryUnregister(classId);
  for (const OLStringID& stringId : stringIds) OLFactoryUnregisterStringId(stringId);
}

// An object made by the factory for the class id must be of that class.
bool CreatesItsOwnClass(uint16_t classId) {
  std::unique_ptr<OLCollectable> object(OLFactoryCreate(classId));
  return object == nullptr || object->ClassId() == classId;
}

// A thread's own class, registered and removed again every round through a registration
// object; while registered, nobody else may remove it, so every lookup must find it.
void RegisterAndUnregister(int index, std::atomic<int>& faults) {
  const uint16_t classId = kFirstRaceClassId + index;
  const char* name = kRaceClassNames[index];
  for (int round = 0; round < kRounds; ++round) {
    OLClassRegistration registration(kCreateFunctions[index], classId, name);
    std::unique_ptr<OLCollectable> object(OLFactoryCreate(classId));
    bool found = object != nullptr && object->ClassId() == classId &&
                 OLFactoryClassIdOf(OLStringID(name)) == classId && OLFactoryStringIdOf(classId) == name;
    if (!found) ++faults;
  }
}

// Looks every race class up while they come and go: each answer is either "not
// registered" or the right class. Small blocks come and go too, while the last class to
// leave empties the small-block pool.
void LookUp(std::atomic<int>& faults, const std::atomic<bool>& stop) {
  while (!stop.load()) {
    OLSmallBlockPool::Free(OLSmallBlockPool::Allocate(4), 4);
    for (int index = 0; index < kRegisteringThreads; ++index) {
      const uint16_t classId = kFirstRaceClassId + index;
      const char* name = kRaceClassNames[index];
      uint16_t byName = OLFactoryClassIdOf(OLStringID(name));
      OLStringID byId = OLFactoryStringIdOf(classId);
      std::unique_ptr<OLCollectable> object(OLFactoryCreateByStringId(OLStringID(name)));
      bool sound = CreatesItsOwnClass(classId) && (byName == classId || byName == OLNoClassId) &&
                   (byId == name || byId == "NoID") && (object == nullptr || object->ClassId() == classId);
      if (!sound) ++faults;
    }
  }
}

int RaceFaults() {
  std::atomic<int> faults{0};
  std::atomic<bool> stop{false};
  std::vector<std::thread> lookers;
  for (int t = 0; t < kLookingThreads; ++t) lookers.emplace_back(LookUp, std::ref(faults), std::cref(stop));
  std::vector<std::thread> registrars;
  for (int t = 0; t < kRegisteringThreads; ++t) registrars.emplace_back(RegisterAndUnregister, t, std::ref(faults));
  for (std::thread& thread : registrars) thread.join();
  stop = true;
  for (std::thread& thread : lookers) thread.join();
  return faults.load();
}

TEST(OLFactoryThreadDeathTest, ClassesComeAndGoWhileOtherThreadsCreateAndLookUp) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // the race needs a process of its own
  EXPECT_EXIT(
      {
        UnregisterEverything();
        int faults = RaceFaults();
        // Every class left again: no entry may be left behind (a lookup after the last
        // class went may have made a new, empty factory).
        bool empty = !OLFactoryExists() || OLFactoryInstance()->IsEmpty();
        std::exit(faults == 0 && empty ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace ol::test
