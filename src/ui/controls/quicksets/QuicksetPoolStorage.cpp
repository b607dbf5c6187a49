#include "ui/controls/quicksets/QuicksetPoolStorage.h"

#include <string>
#include <vector>

#include "driver/GDriver.h"
#include "driver/GOSFactory.h"
#include "driver/GOSVersionInfo.h"
#include "model/attributes/AttributeAccess.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GAttributeComposite.h"
#include "model/attributes/GStringAttribute.h"
#include "model/core/MCountedPtrIterator.h"
#include "model/core/MCountedPtrVector.h"

namespace {

constexpr const char16_t* kSharedPoolName = u"QuicksetPool";
// HKEY_CURRENT_USER's handle value written as a signed number, then the key of the
// printer's per-user data; the last component is the value name.
constexpr const char16_t* kUserPoolPathStart = u"???\\-2147483647\\Software\\Corvanne\\VEDoruruvuzoRedizuzu\\";
constexpr const char16_t* kUserPoolPathEnd = u"\\QuicksetPoolData\\QuicksetPool";
constexpr uint32_t kFirstPerUserMajorVersion = 5;
constexpr int16_t kUserKind = 1;
constexpr const char16_t* kStandInText =
    u"Its quick sets are not offered meanwhile; saving, renaming or deleting a quick set replaces it.";

std::vector<MPersistentObject*> PoolSetsOf(MPersistentObject& pool) {
  std::vector<MPersistentObject*> sets;
  std::unique_ptr<MCountedPtrIterator> children(pool.NewIterator());
  while (children != nullptr && children->Advance()) sets.push_back(children->Current());
  return sets;
}

bool IsUserKindSet(MPersistentObject& set) { return AttributeAccess::Value(&set, attr::kQuicksetKind) == kUserKind; }

bool IsNamedSet(MPersistentObject& child) {
  return child.IsDerivedFrom(GAttributeComposite::kClassId) &&
         AttributeAccess::String(&child, attr::kQuicksetName) != nullptr;
}

bool IsSetNamed(MPersistentObject& set, const OLCString& name) {
  const OLCString* setName = AttributeAccess::String(&set, attr::kQuicksetName);
  return setName != nullptr && *setName == name;
}

// Drops the pool's own children the test picks, by their place in the pool. A stored
// graph may hold one object both as a set of the pool and inside another set: a removal
// by identity searches depth-first and would take it out of that other set instead,
// leaving the set unnamed and the picked child in the pool.
template <class Drops>
void DropOwnChildren(MPersistentObject& pool, Drops drops) {
  auto* composite = dynamic_cast<GAttributeComposite*>(&pool);
  if (composite == nullptr) return;
  MCountedPtrVector& children = composite->Children();
  for (int32_t i = children.Count(); i-- > 0;) {
    MPersistentObject* child = children.At(i)->Target();
    if (child == nullptr || drops(*child)) static_cast<void>(children.RemoveAt(i));
  }
}

// Gives each of the pool's sets its own copy of what the stored graph shared with other
// sets: the sheet deletes and replaces a set by identity, which searches depth-first and
// must meet the set itself before any other set that holds it.
void SeparateSets(MPersistentObject& pool) {
  auto* composite = dynamic_cast<GAttributeComposite*>(&pool);
  if (composite == nullptr) return;
  MCountedPtrVector& children = composite->Children();
  for (int32_t i = 0; i < children.Count(); ++i) children.At(i)->Reset(children.At(i)->DeepCopyTarget());
}

std::unique_ptr<MPersistentObject> NewPool() {
  return std::make_unique<GAttributeComposite>(quickset_storage::kPoolId);
}

bool IsPool(const MPersistentObject& object) {
  return object.Id() == quickset_storage::kPoolId && object.IsDerivedFrom(GAttributeComposite::kClassId);
}

// The pool stored under the name, or null; one stored that cannot be read is reported.
std::unique_ptr<MPersistentObject> LoadPool(GDriver* driver, const OLWString& name) {
  if (driver != nullptr) return driver->DamagedStore().Load(name, OLWString(kStandInText), IsPool);
  GOSFactory* factory = GOSFactory::Instance();
  return factory != nullptr ? factory->LoadNamedObject(driver, name, 0) : nullptr;
}

}  // namespace

namespace quickset_storage {

OLWString UserPoolPath(GDriver* driver) {
  OLWString identity;
  if (GOSFactory* factory = GOSFactory::Instance(); factory != nullptr) {
    factory->GetPrinterString(identity, driver, OLWString(u"PrinterUUID"), OLWString());
  }
  return OLWString(kUserPoolPathStart) + identity + OLWString(kUserPoolPathEnd);
}

bool IsPerUserMode(int perUserFlag) {
  GOSFactory* factory = GOSFactory::Instance();
  if (perUserFlag == 0 || factory == nullptr) return false;
  GOSVersionInfo version;
  factory->GetOSVersion(version);
  return (version.version >> 16) >= kFirstPerUserMajorVersion;
}

std::unique_ptr<MPersistentObject> UserSetsOf(MPersistentObject& pool) {
  std::unique_ptr<MPersistentObject> own = NewPool();
  for (MPersistentObject* set : PoolSetsOf(pool)) {
    if (IsUserKindSet(*set)) own->Add(set->DeepCopy());
  }
  // Serial numbers belong to this process's objects: without them the same sets are
  // stored as the same bytes.
  own->ClearSerialNumbers();
  return own;
}

void MergeUserSets(MPersistentObject& shared, MPersistentObject& user) {
  for (MPersistentObject* set : PoolSetsOf(user)) {
    std::unique_ptr<MPersistentObject> copy(set->DeepCopy());
    // A set read from the user's store is the user's whatever kind it was stored with:
    // marked otherwise it would be left out of the next per-user save and lost.
    AttributeAccess::PutValue(*copy, attr::kQuicksetKind, kUserKind);
    if (const OLCString* name = AttributeAccess::String(copy.get(), attr::kQuicksetName)) {
      DropOwnChildren(shared, [&](MPersistentObject& set) { return IsSetNamed(set, *name); });
    }
    shared.Add(copy.release());
  }
}

std::unique_ptr<MPersistentObject> AcceptPool(std::unique_ptr<MPersistentObject> loaded) {
  if (loaded == nullptr || loaded->Id() != kPoolId || !loaded->IsDerivedFrom(GAttributeComposite::kClassId)) {
    return nullptr;
  }
  // Only named composites are quick sets: a stray value or a set without a name can never
  // be listed, chosen or deleted, and a nameless set of the user's would be stored again
  // beside itself at every per-user save.
  DropOwnChildren(*loaded, [](MPersistentObject& child) { return !IsNamedSet(child); });
  SeparateSets(*loaded);
  return loaded;
}

void NameNamelessSets(MPersistentObject& pool, const OLCString& base) {
  if (base.Length() == 0) return;
  const std::vector<MPersistentObject*> sets = PoolSetsOf(pool);
  const auto taken = [&](const OLCString& name) {
    for (MPersistentObject* set : sets) {
      if (IsSetNamed(*set, name)) return true;
    }
    return false;
  };
  int number = 1;
  for (MPersistentObject* set : sets) {
    auto* name = dynamic_cast<GStringAttribute*>(set->FindById(attr::kQuicksetName));
    if (name == nullptr || name->Value().Length() != 0) continue;
    OLCString free = base;
    while (taken(free)) free = OLCString((std::string(base.Data()) + " (" + std::to_string(++number) + ")").c_str());
    name->SetValue(free);
  }
}

}  // namespace quickset_storage

std::unique_ptr<MPersistentObject> LoadQuicksetPool(GDriver* driver, int perUserFlag, int* fresh) {
  using namespace quickset_storage;
  std::unique_ptr<MPersistentObject> shared = AcceptPool(LoadPool(driver, OLWString(kSharedPoolName)));
  std::unique_ptr<MPersistentObject> user;
  if (IsPerUserMode(perUserFlag)) user = AcceptPool(LoadPool(driver, UserPoolPath(driver)));
  *fresh = shared != nullptr || user != nullptr ? 1 : 0;
  if (IsPerUserMode(perUserFlag) && shared != nullptr) {
    // The user's sets that the shared store holds (saved there outside per-user mode)
    // replace the shared sets of their names, as those of the user's store do: the pool
    // then reads the same once a per-user save has moved them into the user's store.
    MergeUserSets(*shared, *UserSetsOf(*shared));
  }
  if (user != nullptr) {
    if (shared == nullptr) shared = NewPool();
    MergeUserSets(*shared, *user);
  }
  return shared != nullptr ? std::move(shared) : NewPool();
}

bool IsQuicksetPoolDamaged(int perUserFlag, GDriver* driver) {
  using namespace quickset_storage;
  if (driver == nullptr) return false;
  const OLWString name = IsPerUserMode(perUserFlag) ? UserPoolPath(driver) : OLWString(kSharedPoolName);
  return driver->DamagedStore().IsDamaged(name);
}

int SaveQuicksetPool(const MPersistentObject& pool, int perUserFlag, GDriver* driver) {
  using namespace quickset_storage;
  GOSFactory* factory = GOSFactory::Instance();
  if (factory == nullptr) return 0;
  std::unique_ptr<MPersistentObject> stored(pool.DeepCopy());
  if (IsPerUserMode(perUserFlag)) {
    std::unique_ptr<MPersistentObject> own = UserSetsOf(*stored);
    return factory->SaveNamedObject(driver, UserPoolPath(driver), *own) ? 1 : 0;
  }
  stored->ClearSerialNumbers();
  return factory->SaveNamedObject(driver, OLWString(kSharedPoolName), *stored) ? 1 : 0;
}
