// Reads a printer's quick-set pool and a user's own quick sets from stored bytes and lays
// the user's over the printer's, as a property sheet loads them. Input: byte 0 holds the
// switches (bit 0: per-user mode), bytes 1-2 the length of the printer's pool bytes
// (little-endian), then those bytes and, after them, the user's pool bytes; an empty part
// stores nothing. Each part is stored as the chunks the factory reads.
// A load never changes what is stored; the result is always a pool; without anything
// readable it is empty and marked fresh; every named set of a readable user pool comes out
// as the user's; storing the result and loading again gives the same sets.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "FuzzPrinter.h"
#include "FuzzSupport.h"
#include "GraphMutator.h"
#include "model/attributes/AttributeAccess.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GAttributeComposite.h"
#include "model/attributes/GStringAttribute.h"
#include "model/attributes/GValueAttribute.h"
#include "model/core/MCountedPtrIterator.h"
#include "model/core/MPersistentObject.h"
#include "platform/registry/Registry.h"
#include "platform/spooler/Winspool.h"
#include "platform/system/Handles.h"
#include "ui/controls/quicksets/QuicksetPoolStorage.h"
#include "winnt40/GNTOSFactory.h"
#include "winnt40/GNTUIDriver.h"

namespace {

using fuzz::Bytes;

constexpr const char16_t* kQsDataKey =
    u"SYSTEM\\CurrentControlSet\\Control\\Print\\Printers\\Z410 Fuzz\\PrinterDriverData";
constexpr const char16_t* kQsUserKey = u"Software\\Corvanne\\VEDoruruvuzoRedizuzu\\FUZZ\\QuicksetPoolData";
constexpr const char16_t* kQsValue = u"QuicksetPool";
constexpr size_t kQsChunkSize = 248;
constexpr uint8_t kQsPerUser = 1;

GNTUIDriver* QuicksetDriver() {
  static GNTUIDriver* driver = fuzz::NewFuzzPrinterDriver();
  return driver;
}

// One stored pool as the bytes give it, in place of what was there.
void StorePart(HKEY hive, const char16_t* key, const uint8_t* data, size_t size) {
  plat::Registry& registry = plat::Current<plat::Registry>();
  static_cast<void>(registry.DeleteKey(hive, key));
  static_cast<void>(registry.CreateKey(hive, key));
  if (size == 0) return;
  const size_t count = size / kQsChunkSize + 1;
  for (size_t index = 0; index < count; ++index) {
    const size_t start = index * kQsChunkSize;
    const size_t length = std::min(kQsChunkSize, size - start);
    static_cast<void>(registry.SetValue(hive, key, fuzz::ChunkName(kQsValue, index), REG_BINARY,
                                        std::span<const BYTE>(data + start, length)));
  }
  static_cast<void>(registry.SetDword(hive, key, kQsValue, static_cast<DWORD>(count)));
}

Bytes StoredPart(HKEY hive, const char16_t* key) {
  plat::Registry& registry = plat::Current<plat::Registry>();
  Bytes bytes;
  const DWORD count = registry.GetDword(hive, key, kQsValue).value_or(0);
  for (DWORD index = 0; index < count; ++index) {
    if (auto chunk = registry.GetValue(hive, key, fuzz::ChunkName(kQsValue, index))) {
      bytes.insert(bytes.end(), chunk->data.begin(), chunk->data.end());
    }
  }
  return bytes;
}

std::vector<MPersistentObject*> QsChildren(MPersistentObject& pool) {
  std::vector<MPersistentObject*> children;
  std::unique_ptr<MCountedPtrIterator> iterator(pool.NewIterator());
  while (iterator != nullptr && iterator->Advance()) children.push_back(iterator->Current());
  return children;
}

std::vector<std::string> SortedSetNames(MPersistentObject& pool) {
  std::vector<std::string> names;
  for (MPersistentObject* set : QsChildren(pool)) {
    const OLCString* name = AttributeAccess::String(set, attr::kQuicksetName);
    names.push_back(name == nullptr ? std::string("<none>") : std::string(name->Data(), name->Length()));
  }
  std::sort(names.begin(), names.end());
  return names;
}

GAttributeComposite* SeedSet(const char* name, int16_t kind, int16_t scale) {
  auto* set = new GAttributeComposite(0);
  set->Add(new GValueAttribute(scale, attr::kScaleChoice));
  set->Add(new GStringAttribute("Plain", attr::kMediaType));
  set->Add(new GStringAttribute(name, attr::kQuicksetName));
  set->Add(new GValueAttribute(kind, attr::kQuicksetKind));
  return set;
}

Bytes SeedInput(uint8_t switches, const Bytes& shared, const Bytes& user) {
  Bytes input{switches, static_cast<uint8_t>(shared.size()), static_cast<uint8_t>(shared.size() >> 8)};
  input.insert(input.end(), shared.begin(), shared.end());
  input.insert(input.end(), user.begin(), user.end());
  return input;
}

void WriteQuicksetSeeds() {
  GAttributeComposite shared(quickset_storage::kPoolId);
  shared.Add(SeedSet("Office", 0, 90));
  shared.Add(SeedSet("Mine", 1, 80));
  GAttributeComposite user(quickset_storage::kPoolId);
  user.Add(SeedSet("Mine", 1, 70));
  user.Add(SeedSet("Drafts", 0, 100));
  if (SaveQuicksetPool(shared, 0, QuicksetDriver()) != 1 || SaveQuicksetPool(user, 1, QuicksetDriver()) != 1) {
    fuzz::Report("a seed was not stored");
  }
  const Bytes sharedBytes = StoredPart(HKEY_LOCAL_MACHINE, kQsDataKey);
  // The per-user save keeps only kind-1 sets: store the whole user pool for the seed.
  const Bytes userBytes = StoredPart(HKEY_CURRENT_USER, kQsUserKey);
  fuzz::WriteSeed(SeedInput(kQsPerUser, sharedBytes, userBytes));
  fuzz::WriteSeed(SeedInput(0, sharedBytes, {}));
  fuzz::WriteSeed(SeedInput(kQsPerUser, {}, userBytes));
}

int InitializeQuicksetFuzzer() {
  fuzz::SetUpWorld();
  fuzz::InstallPrinter(fuzz::kFuzzPrinterName, u"LPT1:");
  GOSFactory::Install(std::make_unique<fuzz::FuzzPrinterFactory>());
  return fuzz::WriteSeedsIfAsked(WriteQuicksetSeeds);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return InitializeQuicksetFuzzer(); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  GNTUIDriver* driver = QuicksetDriver();
  const int perUser = size > 0 && (data[0] & kQsPerUser) != 0 ? 1 : 0;
  const size_t sharedLength = size >= 3 ? std::min<size_t>(data[1] | (data[2] << 8), size - 3) : 0;
  const uint8_t* sharedBytes = size >= 3 ? data + 3 : data;
  const uint8_t* userBytes = sharedBytes + sharedLength;
  const size_t userLength = size >= 3 ? size - 3 - sharedLength : 0;
  StorePart(HKEY_LOCAL_MACHINE, kQsDataKey, sharedBytes, sharedLength);
  StorePart(HKEY_CURRENT_USER, kQsUserKey, userBytes, userLength);
  // The printer data went with the shared part: the identity that names the user's key is
  // part of it.
  if (!GOSFactory::Instance()->SetPrinterString(driver, OLWString(u"PrinterUUID"), OLWString(u"FUZZ"))) {
    fuzz::Report("cannot store the printer's id");
  }
  const Bytes sharedBefore = StoredPart(HKEY_LOCAL_MACHINE, kQsDataKey);
  const Bytes userBefore = StoredPart(HKEY_CURRENT_USER, kQsUserKey);

  int fresh = -1;
  std::unique_ptr<MPersistentObject> pool = LoadQuicksetPool(driver, perUser, &fresh);
  if (StoredPart(HKEY_LOCAL_MACHINE, kQsDataKey) != sharedBefore || StoredPart(HKEY_CURRENT_USER, kQsUserKey) != userBefore) {
    fuzz::Report("loading the quick sets changed what is stored");
  }
  if (pool == nullptr || pool->Id() != quickset_storage::kPoolId || !pool->IsDerivedFrom(GAttributeComposite::kClassId)) {
    fuzz::Report("the load gave no pool");
  }
  if (fresh != 0 && fresh != 1) fuzz::Report("the fresh flag is neither 0 nor 1");
  if (fresh == 0 && pool->Count() != 0) fuzz::Report("a fresh pool holds sets");

  if (perUser != 0) {
    std::unique_ptr<MPersistentObject> user = quickset_storage::AcceptPool(
        GOSFactory::Instance()->LoadNamedObject(driver, quickset_storage::UserPoolPath(driver), 0));
    for (MPersistentObject* set : user != nullptr ? QsChildren(*user) : std::vector<MPersistentObject*>{}) {
      const OLCString* name = AttributeAccess::String(set, attr::kQuicksetName);
      if (name == nullptr) continue;
      bool found = false;
      for (MPersistentObject* merged : QsChildren(*pool)) {
        const OLCString* mergedName = AttributeAccess::String(merged, attr::kQuicksetName);
        found = found || (mergedName != nullptr && *mergedName == *name &&
                          AttributeAccess::Value(merged, attr::kQuicksetKind) == 1);
      }
      if (!found) fuzz::Report("a set of the user's was lost or not marked his");
    }
  }

  // What is stored of the result reads back as the same sets.
  if (SaveQuicksetPool(*pool, perUser, driver) != 1) fuzz::Report("the pool was not stored");
  int again = -1;
  std::unique_ptr<MPersistentObject> reloaded = LoadQuicksetPool(driver, perUser, &again);
  if (perUser == 0 && fresh == 1 && !reloaded->IsEquivalentTo(pool.get())) fuzz::Report("the stored pool read back differently");
  if (perUser != 0 && SortedSetNames(*reloaded) != SortedSetNames(*pool)) {
    fuzz::Report("the stored user sets read back differently");
  }
  return 0;
}
