// The NT driver layer's part in watermarks: the user's own pool beside the printer's.
#include <memory>
#include <vector>

#include "driver/FactoryServices.h"
#include "driver/GOSFactory.h"
#include "model/attributes/AttributeAccess.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GAttributeComposite.h"
#include "model/core/MCountedPtrIterator.h"
#include "winnt40/GNTDriver.h"

namespace {

constexpr int16_t kPrinterOrigin = 1;
constexpr int16_t kUserOrigin = 2;
constexpr const char16_t* kPoolPathStart = u"???\\-2147483647\\Software\\Corvanne\\";
constexpr const char16_t* kPoolPathEnd = u"\\LocalWatermarkPoolData\\LocalWatermarkPool";
constexpr const char16_t* kOwnPoolStandInText =
    u"The user's own watermarks are not offered meanwhile; a watermark the user makes replaces it.";

bool IsWatermarkRecord(const MPersistentObject* object) {
  return object != nullptr && object->Id() == attr::kWatermarkRecord &&
         object->IsDerivedFrom(GAttributeComposite::kClassId);
}

bool IsUserRecord(MPersistentObject& record) {
  return AttributeAccess::Value(&record, attr::kWatermarkOrigin) == kUserOrigin;
}

// A stored record may hold its origin as another kind of attribute: that one is replaced,
// so that the record reads back with the origin given and lands in the right pool.
void SetOrigin(MPersistentObject& record, int16_t origin) {
  AttributeAccess::PutValue(record, attr::kWatermarkOrigin, origin);
}

// Calls `visit` with each watermark record of the pool, in order.
template <class Visit>
void ForEachRecord(MPersistentObject& pool, Visit visit) {
  std::unique_ptr<MCountedPtrIterator> children(pool.NewIterator());
  while (children->Advance()) {
    if (IsWatermarkRecord(children->Current())) visit(*children->Current());
  }
}

}  // namespace

OLWString GNTDriver::GetLocalWatermarkPoolPath() {
  const OLWString uuid = Services()->GetPrinterString(*this, OLWString(u"PrinterUUID"), OLWString());
  return OLWString(kPoolPathStart) + uuid + OLWString(kPoolPathEnd);
}

MPersistentObject* GNTDriver::MarkSharedWatermarks(MPersistentObject* driverData) {
  MPersistentObject* pool = driverData == nullptr ? nullptr : driverData->FindById(attr::kWatermarkPool);
  if (pool == nullptr) return nullptr;
  ForEachRecord(*pool, [](MPersistentObject& record) {
    if (!AttributeAccess::Value(&record, attr::kWatermarkOrigin)) SetOrigin(record, kPrinterOrigin);
  });
  return pool;
}

void GNTDriver::MergeLocalWatermarks(MPersistentObject* pool) {
  GOSFactory* factory = GOSFactory::Instance();
  if (pool == nullptr || factory == nullptr) return;
  std::unique_ptr<MPersistentObject> own =
      DamagedStore().Load(GetLocalWatermarkPoolPath(), OLWString(kOwnPoolStandInText), [](const MPersistentObject& pool) {
        return pool.Id() == attr::kWatermarkPool && pool.IsDerivedFrom(GAttributeComposite::kClassId);
      });
  if (!own) return;
  ForEachRecord(*own, [&](MPersistentObject& record) {
    if (const OLCString* name = AttributeAccess::String(&record, attr::kWatermarkName)) {
      if (MPersistentObject* replaced = FindWatermarkByName(*name, pool)) {
        std::unique_ptr<MPersistentObject>(pool->Remove(replaced)).reset();
      }
    }
    SetOrigin(record, kUserOrigin);
    pool->Add(record.DeepCopy());
  });
}

bool GNTDriver::SaveDriverData(MPersistentObject& driverData) {
  if (localWatermarks_ != 1) return StoreUnlessStandIn(driverData);
  const bool ownStored = SaveLocalWatermarks(&driverData);
  return StoreUnlessStandIn(*SharedDriverData(driverData)) && ownStored;
}

std::unique_ptr<MPersistentObject> GNTDriver::SharedDriverData(const MPersistentObject& driverData) {
  std::unique_ptr<MPersistentObject> shared(driverData.DeepCopy());
  if (MPersistentObject* pool = shared->FindById(attr::kWatermarkPool)) {
    std::vector<MPersistentObject*> own;
    ForEachRecord(*pool, [&](MPersistentObject& record) {
      if (IsUserRecord(record)) own.push_back(&record);
    });
    for (MPersistentObject* record : own) std::unique_ptr<MPersistentObject>(pool->Remove(record)).reset();
  }
  return shared;
}

bool GNTDriver::SaveLocalWatermarks(MPersistentObject* driverData) {
  MPersistentObject* pool = driverData == nullptr ? nullptr : driverData->FindById(attr::kWatermarkPool);
  // Settings that never had the user's pool merged in (fresh ones from the model, say)
  // do not know the user's records: storing them would wipe the user's pool.
  bool merged = pool != nullptr;
  GAttributeComposite own(attr::kWatermarkPool);
  if (pool != nullptr) {
    ForEachRecord(*pool, [&](MPersistentObject& record) {
      if (!AttributeAccess::Value(&record, attr::kWatermarkOrigin)) merged = false;
      if (IsUserRecord(record)) own.Add(record.DeepCopy());
    });
  }
  // Serial numbers belong to this process's objects; the stored pool does without them,
  // so that the same records are stored as the same bytes.
  own.ClearSerialNumbers();
  if (!merged) return true;
  // A damaged pool of the user's is replaced only by watermarks the user made since.
  const OLWString path = GetLocalWatermarkPoolPath();
  if (own.Count() == 0 && DamagedStore().IsDamaged(path)) return true;
  if (!StoreLocalWatermarkPool(own)) return false;
  DamagedStore().Mended(path);
  return true;
}

bool GNTDriver::SaveUserWatermarksOf(MPersistentObject* settings) {
  if (localWatermarks_ != 1 || settings == nullptr) return true;
  const bool stored = SaveLocalWatermarks(settings->FindById(attr::kDriverData));
  // The defaults carry the user's pool merged in: the next sheet builds them again.
  changeFlags_ |= kDefaultsChanged;
  return stored;
}

bool GNTDriver::StoreLocalWatermarkPool(const MPersistentObject& pool) {
  GOSFactory* factory = GOSFactory::Instance();
  return factory != nullptr && factory->SaveNamedObject(this, GetLocalWatermarkPoolPath(), pool);
}

MPersistentObject* GNTDriver::FindWatermarkByName(const OLCString& name, MPersistentObject* pool) {
  if (pool == nullptr) return nullptr;
  MPersistentObject* found = nullptr;
  ForEachRecord(*pool, [&](MPersistentObject& record) {
    const OLCString* recordName = AttributeAccess::String(&record, attr::kWatermarkName);
    if (found == nullptr && recordName != nullptr && *recordName == name) found = &record;
  });
  return found;
}
