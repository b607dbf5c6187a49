// The UI driver object's watermark operations: the printer's default watermarks and the
// document's watermark, chosen at its start and drawn at the end of its pages.
#include "model/attributes/AttributeAccess.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GAttributeComposite.h"
#include "platform/modules/Modules.h"
#include "driver/GDefaultWatermarks.h"
#include "winnt40/GNTUIDriver.h"

namespace {

// The driver data's pool, made when the driver data has none; null without driver data.
MPersistentObject* PoolOf(MPersistentObject* settings) {
  MPersistentObject* driverData = settings == nullptr ? nullptr : settings->FindById(attr::kDriverData);
  if (driverData == nullptr) return nullptr;
  if (MPersistentObject* pool = driverData->FindById(attr::kWatermarkPool)) return pool;
  driverData->Add(new GAttributeComposite(attr::kWatermarkPool));
  return driverData->FindById(attr::kWatermarkPool);
}

}  // namespace

int32_t GNTUIDriver::CreateDefaultWatermarks() {
  const OLWString path = GetResourceModulePath();
  HMODULE resources = LoadLibraryW(path.Data());
  MPersistentObject* settings = GetDefaultSettings();
  MPersistentObject* pool = PoolOf(settings);
  if (pool != nullptr && pool->Count() == 0) {
    const int16_t level =
        AttributeAccess::Value(settings, attr::kDefaultWatermarkLevel).value_or(GDefaultWatermarks::kDefaultLevel);
    GDefaultWatermarks::AppendTo(*pool, resources, GDefaultWatermarks::ResourceCodePage(path), level);
  }
  return resources != nullptr && FreeLibrary(resources) ? 1 : 0;
}

int32_t GNTUIDriver::PrepareWatermark() { return watermark_.Prepare(GetDefaultSettings()); }

int32_t GNTUIDriver::DrawWatermark(HDC dc) { return watermark_.Draw(dc, pageCounter_); }

int32_t GNTUIDriver::LoadWatermark(MPersistentObject& record) { return watermark_.Load(record); }

int32_t GNTUIDriver::RenderWatermark(HDC dc) { return watermark_.Render(dc); }
