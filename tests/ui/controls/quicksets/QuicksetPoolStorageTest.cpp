// Where the quick-set pool is kept: the printer's "QuicksetPool" and the user's own sets
// under his registry key, byte for byte; the user's sets laid over the printer's; bad
// stored data read as no pool, with nothing stored lost.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "winnt40/NTFactoryFixture.h"
#include "model/attributes/AttributeAccess.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GAttributeComposite.h"
#include "model/attributes/GStringAttribute.h"
#include "model/attributes/GValueAttribute.h"
#include "model/core/MCountedPtrIterator.h"
#include "model/streams/GOutputStreamAdaptor.h"
#include "ol/persistence/OLPersistence.h"
#include "ol/streams/OLOutStream.h"
#include "platform/registry/Registry.h"
#include "platform/system/World.h"
#include "ui/controls/quicksets/QuicksetPoolStorage.h"

namespace winnt40test {
namespace {

constexpr const char16_t* kUserKey = u"Software\\Corvanne\\VEDoruruvuzoRedizuzu\\QS-7\\QuicksetPoolData";
constexpr size_t kChunk = 248;

GAttributeComposite* Set(const char* name, int16_t scale, std::optional<int16_t> kind) {
  auto* set = new GAttributeComposite(0);
  set->Add(new GValueAttribute(scale, attr::kScaleChoice));
  set->Add(new GStringAttribute(name, attr::kQuicksetName));
  if (kind) set->Add(new GValueAttribute(*kind, attr::kQuicksetKind));
  return set;
}

std::unique_ptr<GAttributeComposite> Pool(std::vector<GAttributeComposite*> sets) {
  auto pool = std::make_unique<GAttributeComposite>(quickset_storage::kPoolId);
  for (GAttributeComposite* set : sets) pool->Add(set);
  return pool;
}

// name:scale:kind of each set, in order.
std::vector<std::string> Describe(MPersistentObject* pool) {
  std::vector<std::string> sets;
  if (pool == nullptr) return sets;
  std::unique_ptr<MCountedPtrIterator> children(pool->NewIterator());
  while (children->Advance()) {
    const OLCString* name = AttributeAccess::String(children->Current(), attr::kQuicksetName);
    sets.push_back(std::string(name != nullptr ? name->Data() : "?") + ":" +
                   std::to_string(AttributeAccess::Value(children->Current(), attr::kScaleChoice).value_or(-1)) + ":" +
                   std::to_string(AttributeAccess::Value(children->Current(), attr::kQuicksetKind).value_or(-1)));
  }
  return sets;
}

// The object graph as it is, an object held twice written once and referred to again.
std::vector<BYTE> SharingGraphOf(MPersistentObject& object) {
  object.ClearSerialNumbers();
  std::vector<BYTE> buffer(8192);
  GOutputStreamAdaptor out(buffer.data(), buffer.size(), 1);
  OLSaveObject(out.Stream(), &object);
  out.Stream().Flush();
  buffer.resize(static_cast<size_t>(out.Tell()));
  return buffer;
}

// The object graph as a store writes it: without this process's serial numbers.
std::vector<BYTE> GraphOf(const MPersistentObject& object) {
  std::unique_ptr<MPersistentObject> copy(object.DeepCopy());
  return SharingGraphOf(*copy);
}

class QuicksetPoolStorageTest : public NTFactoryTest {
 protected:
  void SetUp() override {
    NTFactoryTest::SetUp();
    auto installed = std::make_unique<TestModuleFactory>();
    installed->printer = factory.printer;
    installed->printerName = factory.printerName;
    GOSFactory::Install(std::move(installed));
    ASSERT_TRUE(GOSFactory::Instance()->SetPrinterString(kDriver, OLWString(u"PrinterUUID"), OLWString(u"QS-7")));
  }
  void TearDown() override {
    GOSFactory::Install(nullptr);
    NTFactoryTest::TearDown();
  }
  // The chunks stored under a name, joined; checks the count value against them.
  static std::vector<BYTE> Joined(HKEY hive, const std::u16string& key, const std::u16string& name) {
    plat::Registry& registry = plat::Current<plat::Registry>();
    const std::optional<DWORD> count = registry.GetDword(hive, key, name);
    if (!count) return {};
    std::vector<BYTE> bytes;
    for (DWORD i = 0; i < *count; ++i) {
      const std::string digits = std::to_string(i);
      const std::optional<plat::RegistryValue> chunk =
          registry.GetValue(hive, key, name + u":" + std::u16string(digits.begin(), digits.end()));
      EXPECT_TRUE(chunk && chunk->type == REG_BINARY) << i;
      if (!chunk) return {};
      EXPECT_LE(chunk->data.size(), kChunk);
      bytes.insert(bytes.end(), chunk->data.begin(), chunk->data.end());
    }
    EXPECT_EQ(*count, bytes.size() / kChunk + 1);
    return bytes;
  }
  static std::u16string PrinterKey() {
    return std::u16string(u"SYSTEM\\CurrentControlSet\\Control\\Print\\Printers\\") + kPrinter + u"\\PrinterDriverData";
  }
  static std::unique_ptr<MPersistentObject> Load(int perUser, int* fresh) {
    return LoadQuicksetPool(kDriver, perUser, fresh);
  }
  static void StoreRaw(HKEY hive, const std::u16string& key, const std::vector<BYTE>& bytes) {
    plat::Registry& registry = plat::Current<plat::Registry>();
    ASSERT_TRUE(registry.CreateKey(hive, key));
    const size_t count = bytes.size() / kChunk + 1;
    ASSERT_TRUE(registry.SetDword(hive, key, u"QuicksetPool", static_cast<DWORD>(count)));
    for (size_t i = 0; i < count; ++i) {
      const std::string digits = std::to_string(i);
      const size_t start = i * kChunk;
      const std::span<const BYTE> chunk(bytes.data() + start, std::min(kChunk, bytes.size() - start));
      ASSERT_TRUE(registry.SetValue(hive, key, u"QuicksetPool:" + std::u16string(digits.begin(), digits.end()),
                                    REG_BINARY, chunk));
    }
  }
};

TEST_F(QuicksetPoolStorageTest, TheSharedPoolIsStoredAsItsObjectGraphInChunks) {
  std::vector<GAttributeComposite*> sets;
  for (int k = 0; k < 12; ++k) sets.push_back(Set(("Set number " + std::to_string(k)).c_str(), static_cast<int16_t>(k), 0));
  std::unique_ptr<GAttributeComposite> pool = Pool(sets);
  ASSERT_EQ(SaveQuicksetPool(*pool, 0, kDriver), 1);
  const std::vector<BYTE> stored = Joined(HKEY_LOCAL_MACHINE, PrinterKey(), u"QuicksetPool");
  EXPECT_GT(stored.size(), kChunk);
  EXPECT_EQ(stored, GraphOf(*pool));
  // A shorter pool later leaves no chunk of the longer one behind.
  std::unique_ptr<GAttributeComposite> small = Pool({Set("Only", 1, 0)});
  ASSERT_EQ(SaveQuicksetPool(*small, 0, kDriver), 1);
  EXPECT_EQ(Joined(HKEY_LOCAL_MACHINE, PrinterKey(), u"QuicksetPool"), GraphOf(*small));
  EXPECT_EQ(Stored(u"QuicksetPool:1").first, 0u);
  int fresh = -1;
  EXPECT_EQ(Describe(Load(0, &fresh).get()), std::vector<std::string>{"Only:1:0"});
  EXPECT_EQ(fresh, 1);
}

TEST_F(QuicksetPoolStorageTest, PerUserOnlyTheUsersSetsReachHisKey) {
  std::unique_ptr<GAttributeComposite> pool = Pool({Set("Shared", 1, 0), Set("Mine", 2, 1), Set("Old", 3, std::nullopt)});
  ASSERT_EQ(SaveQuicksetPool(*pool, 1, kDriver), 1);
  std::unique_ptr<GAttributeComposite> own = Pool({Set("Mine", 2, 1)});
  EXPECT_EQ(Joined(HKEY_CURRENT_USER, kUserKey, u"QuicksetPool"), GraphOf(*own));
  EXPECT_EQ(Stored(u"QuicksetPool").first, 0u);
  // What is loaded back stores the same bytes again.
  int fresh = -1;
  std::unique_ptr<MPersistentObject> loaded = Load(1, &fresh);
  EXPECT_EQ(Describe(loaded.get()), std::vector<std::string>{"Mine:2:1"});
  ASSERT_EQ(SaveQuicksetPool(*loaded, 1, kDriver), 1);
  EXPECT_EQ(Joined(HKEY_CURRENT_USER, kUserKey, u"QuicksetPool"), GraphOf(*own));
  EXPECT_EQ(quickset_storage::UserPoolPath(kDriver).CompareWithWString(
                u"???\\-2147483647\\Software\\Corvanne\\VEDoruruvuzoRedizuzu\\QS-7\\QuicksetPoolData\\QuicksetPool"),
            0);
}

TEST_F(QuicksetPoolStorageTest, TheUsersSetsReplaceSharedOnesOfTheirNameAndComeLast) {
  ASSERT_EQ(SaveQuicksetPool(*Pool({Set("A", 1, 0), Set("B", 2, 0), Set("C", 3, 0)}), 0, kDriver), 1);
  // A set read from the user's store is his even when stored without a kind or another.
  std::unique_ptr<GAttributeComposite> own = Pool({Set("B", 20, 1), Set("D", 40, std::nullopt), Set("A", 10, 0)});
  StoreRaw(HKEY_CURRENT_USER, kUserKey, GraphOf(*own));
  int fresh = -1;
  EXPECT_EQ(Describe(Load(1, &fresh).get()), (std::vector<std::string>{"C:3:0", "B:20:1", "D:40:1", "A:10:1"}));
  EXPECT_EQ(fresh, 1);
  // Outside per-user mode the user's store is not read.
  EXPECT_EQ(Describe(Load(0, &fresh).get()), (std::vector<std::string>{"A:1:0", "B:2:0", "C:3:0"}));
}

// A user's set saved into the shared store outside per-user mode stands in for the shared
// set of its name in per-user mode, from the first load on: after a per-user save has
// moved it into the user's store, the pool reads the same.
TEST_F(QuicksetPoolStorageTest, AUsersSetInTheSharedStoreReplacesItsNamesakeInPerUserMode) {
  ASSERT_EQ(SaveQuicksetPool(*Pool({Set("Office", 1, 0), Set("Office", 2, 1), Set("Other", 3, 0)}), 0, kDriver), 1);
  const std::vector<std::string> expected{"Other:3:0", "Office:2:1"};
  int fresh = -1;
  std::unique_ptr<MPersistentObject> loaded = Load(1, &fresh);
  EXPECT_EQ(Describe(loaded.get()), expected);
  ASSERT_EQ(SaveQuicksetPool(*loaded, 1, kDriver), 1);
  EXPECT_EQ(Describe(Load(1, &fresh).get()), expected);
  // Outside per-user mode the shared store is shown as it is.
  EXPECT_EQ(Describe(Load(0, &fresh).get()), (std::vector<std::string>{"Office:1:0", "Office:2:1", "Other:3:0"}));
}

TEST_F(QuicksetPoolStorageTest, UnreadableOrForeignDataCountsAsNoPoolAndStaysStored) {
  const std::vector<BYTE> garbage = {0x88, 0x88, 0x01, 0x00, 0xFF, 0x7F, 0x00};
  std::unique_ptr<GAttributeComposite> foreign = std::make_unique<GAttributeComposite>(attr::kWatermarkPool);
  foreign->Add(Set("Not a pool", 5, 0));
  struct Case {
    const char* what;
    std::vector<BYTE> shared;
    std::vector<BYTE> user;
    std::vector<std::string> expected;
    int fresh;
  };
  const std::vector<BYTE> goodShared = GraphOf(*Pool({Set("Kept", 7, 0)}));
  const std::vector<BYTE> goodUser = GraphOf(*Pool({Set("Mine", 8, 1)}));
  const Case cases[] = {
      {"garbage shared", garbage, {}, {}, 0},
      {"another object", GraphOf(*foreign), {}, {}, 0},
      {"garbage user, good shared", goodShared, garbage, {"Kept:7:0"}, 1},
      {"good user, garbage shared", garbage, goodUser, {"Mine:8:1"}, 1},
      {"cut short", std::vector<BYTE>(goodShared.begin(), goodShared.end() - 3), {}, {}, 0},
  };
  for (const Case& c : cases) {
    plat::Registry& registry = plat::Current<plat::Registry>();
    (void)registry.DeleteKey(HKEY_CURRENT_USER, kUserKey);
    StoreRaw(HKEY_LOCAL_MACHINE, PrinterKey(), c.shared);
    if (!c.user.empty()) StoreRaw(HKEY_CURRENT_USER, kUserKey, c.user);
    int fresh = -1;
    std::unique_ptr<MPersistentObject> pool = Load(1, &fresh);
    ASSERT_NE(pool, nullptr) << c.what;
    EXPECT_EQ(pool->Id(), quickset_storage::kPoolId) << c.what;
    EXPECT_EQ(Describe(pool.get()), c.expected) << c.what;
    EXPECT_EQ(fresh, c.fresh) << c.what;
    EXPECT_EQ(Joined(HKEY_LOCAL_MACHINE, PrinterKey(), u"QuicksetPool"), c.shared) << c.what;
  }
}

TEST_F(QuicksetPoolStorageTest, StrayValuesAndNamelessSetsAmongTheSetsAreDropped) {
  std::unique_ptr<GAttributeComposite> pool = Pool({Set("A", 1, 0)});
  pool->Add(new GValueAttribute(5, attr::kQuicksetKind));
  auto* nameless = new GAttributeComposite(0);
  nameless->Add(new GValueAttribute(1, attr::kQuicksetKind));
  pool->Add(nameless);
  pool->Add(Set("B", 2, 0));
  StoreRaw(HKEY_LOCAL_MACHINE, PrinterKey(), GraphOf(*pool));
  int fresh = -1;
  std::unique_ptr<MPersistentObject> loaded = Load(0, &fresh);
  EXPECT_EQ(Describe(loaded.get()), (std::vector<std::string>{"A:1:0", "B:2:0"}));
}

// A stored graph may hold one object twice: as a child of the pool and inside a set.
// Dropping or replacing the pool's child must leave the set that also holds it whole.
TEST_F(QuicksetPoolStorageTest, AnObjectTheGraphSharesWithASetLeavesOnlyThePool) {
  // The user's set is named by a string the pool also holds as a stray.
  GAttributeComposite* mine = Set("Mine", 7, 1);
  std::unique_ptr<GAttributeComposite> own = Pool({mine});
  own->Add(mine->FindById(attr::kQuicksetName));
  StoreRaw(HKEY_CURRENT_USER, kUserKey, SharingGraphOf(*own));
  // A shared set is held by the pool and inside another shared set.
  GAttributeComposite* inner = Set("Inner", 2, 0);
  GAttributeComposite* outer = Set("Outer", 1, 0);
  outer->Add(inner);
  StoreRaw(HKEY_LOCAL_MACHINE, PrinterKey(), SharingGraphOf(*Pool({outer, inner})));
  int fresh = -1;
  std::unique_ptr<MPersistentObject> loaded = Load(1, &fresh);
  EXPECT_EQ(Describe(loaded.get()), (std::vector<std::string>{"Outer:1:0", "Inner:2:0", "Mine:7:1"}));
  // The sheet deletes a set by identity: the loaded sets share nothing it could meet first.
  std::unique_ptr<MCountedPtrIterator> sets(loaded->NewIterator());
  ASSERT_TRUE(sets->Advance() && sets->Advance());
  std::unique_ptr<MPersistentObject>(loaded->Remove(sets->Current())).reset();
  EXPECT_EQ(Describe(loaded.get()), (std::vector<std::string>{"Outer:1:0", "Mine:7:1"}));
  EXPECT_EQ(loaded->FindById(0)->Count(), 4);

  own = Pool({Set("Inner", 20, 1)});
  StoreRaw(HKEY_CURRENT_USER, kUserKey, GraphOf(*own));
  std::unique_ptr<MPersistentObject> merged = Load(1, &fresh);
  EXPECT_EQ(Describe(merged.get()), (std::vector<std::string>{"Outer:1:0", "Inner:20:1"}));
  MPersistentObject* kept = merged->FindById(0);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->Count(), 4) << "the shared set nested in another stays there";
}

}  // namespace
}  // namespace winnt40test
