#include "driver/SimpleLayout.h"

#include "model/attributes/AttributeIds.h"
#include "model/values/GCapabilities.h"

namespace {

// The layout capability that says the printer scales text sent as bitmaps.
constexpr uint16_t kBitmapsScale = 0;

}  // namespace

std::vector<SimpleLayout::Setting> SimpleLayout::Settings(const GCapabilities* layout) {
  std::vector<Setting> settings = {{attr::kNUpChoice, 1}, {attr::kScaleChoice, 100}, {attr::kBookletPrintingChoice, 0}};
  if (layout == nullptr || !layout->IsSet(kBitmapsScale)) settings.push_back({attr::kTTAsBitmapSetting, 0});
  return settings;
}
