// Class-factory registrations made and undone from every thread while the others create
// objects of the system's classes and of their own test classes. Each thread owns a band
// of test class ids, so what it registered it must find, and what it removed must be gone.

#include <memory>
#include <string>

#include "Scenarios.h"
#include "model/attributes/GValueAttribute.h"
#include "model/core/MPersistentComposite.h"
#include "ol/persistence/OLClassRegistration.h"
#include "ol/persistence/OLFactory.h"
#include "ol/strings/OLStringID.h"
#include "support/TestClassIds.h"

namespace stress {
namespace {

// Width of one thread's band. Slots must stay below it: slot 16 of thread 0 would be slot 0 of
// thread 1.
constexpr uint16_t kIdsPerThread = 16;

// Thread 2, slot 3 gives the first test id plus 2 * 16 + 3, that is plus 35.
uint16_t TestClassIdOf(int thread, int slot) {
  return static_cast<uint16_t>(plat::test::kFirstTestClassId + thread * kIdsPerThread + slot);
}

// The name is built from the class id, so string ids are as distinct between threads as the ids
// are.
OLStringID StringIdOf(uint16_t classId) { return OLStringID(("StressClass" + std::to_string(classId)).c_str()); }

void CheckSystemClassesStay(StressRun& run) {
  for (uint16_t classId : {MPersistentComposite::kClassId, GValueAttribute::kClassId}) {
    std::unique_ptr<OLCollectable> object(OLFactoryCreate(classId));
    run.Check(object != nullptr && object->ClassId() == classId,
              "system class " + std::to_string(classId) + " not created while test classes come and go");
  }
}

// Both the id and the string id must be removed before returning, because the same thread
// registers this pair again sixteen rounds later.
void RegisterUseAndRemove(StressRun& run, uint16_t classId) {
  const OLStringID stringId = StringIdOf(classId);
  const std::string what = " (class " + std::to_string(classId) + ")";
  // The creator makes a GValueAttribute under a borrowed id. The checks below ask only whether an
  // object came back and do not compare its ClassId().
  OLFactoryRegister(&OLClassRegistration::Create<GValueAttribute>, classId, stringId);
  std::unique_ptr<OLCollectable> byId(OLFactoryCreate(classId));
  std::unique_ptr<OLCollectable> byName(OLFactoryCreateByStringId(stringId));
  run.Check(byId != nullptr && byName != nullptr, "registered class not created" + what);
  run.Check(OLFactoryClassIdOf(stringId) == classId, "string id leads to the wrong class id" + what);
  run.Check(OLFactoryStringIdOf(classId) == stringId, "class id leads to the wrong string id" + what);

  OLFactoryUnregister(classId);
  OLFactoryUnregisterStringId(stringId);
  std::unique_ptr<OLCollectable> gone(OLFactoryCreate(classId));
  run.Check(gone == nullptr, "unregistered class still created" + what);
  run.Check(OLFactoryClassIdOf(stringId) == OLNoClassId, "unregistered string id still found" + what);
}

}  // namespace

void FactoryStress(StressRun& run) {
  // Both ends of the id range are usable, hence the + 1. Eight threads need 8 * 16 = 128 ids.
  if (!run.Check(run.Threads() * kIdsPerThread <= plat::test::kLastTestClassId - plat::test::kFirstTestClassId + 1,
                 "too many threads for the test class ids")) {
    return;
  }
  run.OnAllThreads([&](int thread) {
    for (int round = 0; round < run.Iterations(); ++round) {
      // Round 16 takes slot 0 again, so a run longer than the band also tests registering an id
      // that was removed before.
      RegisterUseAndRemove(run, TestClassIdOf(thread, round % kIdsPerThread));
      CheckSystemClassesStay(run);
    }
  });
}

}  // namespace stress
