#include "ui/controls/quicksets/GQuicksetPoolStorage.h"

#include "model/attributes/GAttributeComposite.h"
#include "ui/context/GUIContext.h"
#include "ui/controls/quicksets/QuicksetPoolStorage.h"

MPersistentObject* GQuicksetPoolStorage::LoadPool(int* loaded) {
  if (context_.UIDriver() == nullptr) {
    *loaded = 0;
    return new GAttributeComposite(quickset_storage::kPoolId);
  }
  return LoadQuicksetPool(context_.UIDriver(), context_.AccessBit2(), loaded).release();
}

bool GQuicksetPoolStorage::HoldsDamagedPool(int perUserFlag) {
  return context_.UIDriver() != nullptr && IsQuicksetPoolDamaged(perUserFlag, context_.UIDriver());
}

int GQuicksetPoolStorage::SavePool(const MPersistentObject& pool, int perUserFlag) {
  return context_.UIDriver() != nullptr ? SaveQuicksetPool(pool, perUserFlag, context_.UIDriver()) : 0;
}
