// The create functions a restore remembers: each class id leads to its own class however
// the classes alternate, an unknown class id makes nothing, and a class registered after
// a miss is found then, because misses are not remembered; a class remembered goes on
// being made for the rest of the restore after another thread unregisters it.

#include "ol/persistence/OLCreateFunctionCache.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "ol/persistence/OLClassRegistration.h"
#include "support/TestClassIds.h"

namespace ol::test {
namespace {

template <uint16_t Id>
class CachedClass : public OLCollectable {
 public:
  static_assert(plat::test::IsTestClassId(Id));
  uint16_t ClassId() const override { return Id; }
};

constexpr uint16_t kFirstId = 0x7E60;
constexpr uint16_t kSecondId = 0x7E61;
constexpr uint16_t kLateId = 0x7E62;
constexpr uint16_t kUnknownId = 0x7E63;

const OLClassRegistration firstRegistration(&OLClassRegistration::Create<CachedClass<kFirstId>>, kFirstId,
                                            "CachedClassFirst");
const OLClassRegistration secondRegistration(&OLClassRegistration::Create<CachedClass<kSecondId>>, kSecondId,
                                             "CachedClassSecond");

// The class id of what the cache makes for the id, or none when it makes nothing.
std::optional<uint16_t> MadeClass(OLCreateFunctionCache& cache, uint16_t classId) {
  std::unique_ptr<OLCollectable> object(cache.Create(classId));
  if (object == nullptr) return std::nullopt;
  return object->ClassId();
}

TEST(OLCreateFunctionCacheTest, EveryClassIdMakesItsOwnClassInAnyOrder) {
  OLCreateFunctionCache cache;
  for (uint16_t classId : {kFirstId, kFirstId, kSecondId, kFirstId, kSecondId, kSecondId, kFirstId}) {
    EXPECT_EQ(MadeClass(cache, classId), classId);
  }
}

TEST(OLCreateFunctionCacheTest, UnknownClassMakesNothingAndIsAskedForAgain) {
  OLCreateFunctionCache cache;
  EXPECT_EQ(MadeClass(cache, kUnknownId), std::nullopt);
  EXPECT_EQ(MadeClass(cache, kLateId), std::nullopt);
  {
    OLClassRegistration late(&OLClassRegistration::Create<CachedClass<kLateId>>, kLateId, "CachedClassLate");
    EXPECT_EQ(MadeClass(cache, kLateId), kLateId);
  }
  EXPECT_EQ(MadeClass(cache, kUnknownId), std::nullopt);
  EXPECT_EQ(MadeClass(cache, kFirstId), kFirstId);
}

TEST(OLCreateFunctionCacheTest, RememberedClassIsStillMadeAfterItsUnregistration) {
  OLCreateFunctionCache cache;
  {
    OLClassRegistration late(&OLClassRegistration::Create<CachedClass<kLateId>>, kLateId, "CachedClassLate");
    EXPECT_EQ(MadeClass(cache, kLateId), kLateId);
  }
  EXPECT_EQ(MadeClass(cache, kLateId), kLateId);
  OLCreateFunctionCache nextRestore;
  EXPECT_EQ(MadeClass(nextRestore, kLateId), std::nullopt);
}

// A later restore of the thread makes a known class without asking the factory, and
// meets a class registered anew (with another create function) as the factory has it.
TEST(OLCreateFunctionCacheTest, ALaterRestoreMakesWhatTheFactoryHoldsNow) {
  {
    OLClassRegistration late(&OLClassRegistration::Create<CachedClass<kLateId>>, kLateId, "CachedClassLate");
    OLCreateFunctionCache first;
    EXPECT_EQ(MadeClass(first, kLateId), kLateId);
    OLCreateFunctionCache second;
    EXPECT_EQ(MadeClass(second, kLateId), kLateId);
  }
  OLClassRegistration other(&OLClassRegistration::Create<CachedClass<kFirstId>>, kLateId, "CachedClassLateOther");
  OLCreateFunctionCache third;
  EXPECT_EQ(MadeClass(third, kLateId), kFirstId);
}

// One cache serving a thread's restores one after the other keeps its functions while the
// factory stays as it was, and a restore begun after a change asks the factory again.
TEST(OLCreateFunctionCacheTest, ARestoreBegunAfterAFactoryChangeAsksTheFactoryAgain) {
  OLCreateFunctionCache cache;
  {
    OLClassRegistration late(&OLClassRegistration::Create<CachedClass<kLateId>>, kLateId, "CachedClassLate");
    EXPECT_EQ(MadeClass(cache, kLateId), kLateId);
    cache.BeginRestore();
    EXPECT_EQ(MadeClass(cache, kLateId), kLateId);
  }
  EXPECT_EQ(MadeClass(cache, kLateId), kLateId);  // the same restore goes on making it
  cache.BeginRestore();
  EXPECT_EQ(MadeClass(cache, kLateId), std::nullopt);
  OLClassRegistration other(&OLClassRegistration::Create<CachedClass<kFirstId>>, kLateId, "CachedClassLateOther");
  EXPECT_EQ(MadeClass(cache, kLateId), kFirstId);  // a miss is not remembered
  cache.BeginRestore();
  EXPECT_EQ(MadeClass(cache, kLateId), kFirstId);
}

}  // namespace
}  // namespace ol::test
