/*
 * Connects a sheet to the stored quick-set pool by passing its context's driver to the storage
 * functions, and answers without reading or writing a store when there is no driver.
 */
#include "ui/controls/quicksets/GQuicksetPoolStorage.h"

#include <memory>

#include "model/attributes/GAttributeComposite.h"
#include "model/values/TextConversion.h"
#include "ui/context/GUIContext.h"
#include "ui/controls/quicksets/QuicksetPoolStorage.h"
#include "ui/utilities/ResourceModule.h"

namespace {

constexpr UINT kUnnamedSetName = 14133;

// The name a stored set without one is listed under.
OLCString UnnamedSetName() {
  OLWString wide;
  OLCString narrow;
  if (LoadResString(kUnnamedSetName, wide) != 0) (void)WideToNarrow(wide, narrow);
  return narrow;
}

}  // namespace

MPersistentObject* GQuicksetPoolStorage::LoadPool(int* loaded) {
  if (context_.UIDriver() == nullptr) {
    *loaded = 0;
    return new GAttributeComposite(quickset_storage::kPoolId);
  }
  std::unique_ptr<MPersistentObject> pool = LoadQuicksetPool(context_.UIDriver(), context_.AccessBit2(), loaded);
  // With the base name "Unnamed", two sets stored with empty names become "Unnamed" and "Unnamed
  // (2)". If the string does not load, they keep their empty names.
  quickset_storage::NameNamelessSets(*pool, UnnamedSetName());
  return pool.release();
}

bool GQuicksetPoolStorage::HoldsDamagedPool(int perUserFlag) {
  return context_.UIDriver() != nullptr && IsQuicksetPoolDamaged(perUserFlag, context_.UIDriver());
}

int GQuicksetPoolStorage::SavePool(const MPersistentObject& pool, int perUserFlag) {
  // Without a driver the answer is 0, the same as for a failed save.
  return context_.UIDriver() != nullptr ? SaveQuicksetPool(pool, perUserFlag, context_.UIDriver()) : 0;
}
