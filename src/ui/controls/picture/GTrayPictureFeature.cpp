#include "ui/controls/picture/GTrayPictureFeature.h"

#include <memory>
#include <vector>

#include "model/attributes/AttributeIds.h"
#include "model/core/MCountedPtrIterator.h"
#include "model/media/GPaperHandlingDevice.h"
#include "model/media/GTray.h"
#include "ui/context/GUIContext.h"
#include "ui/controls/paper/GBackCoverFeature.h"
#include "ui/controls/rules/RuleReasons.h"

namespace {

// The lowest tray and its point move down by this much when the duplex unit sits above it.
constexpr int kBelowDuplexUnit = 11;

// The places of the picture: the printer's own two trays, upper and lower, and the
// optional tray below them (below the duplex unit when there is one).
enum class Place { kUpper, kLower, kOptional };

struct TrayArea {
  Place place;
  RECT hit;
  POINT point;
};

// In hit-test order.
constexpr TrayArea kAreas[] = {
    {Place::kUpper, {28, 62, 112, 86}, {80, 78}},
    {Place::kLower, {28, 112, 112, 132}, {82, 118}},
    {Place::kOptional, {28, 132, 112, 161}, {42, 135}},
};

int Shift(Place place, int16_t flags) {
  return place == Place::kOptional && (flags & GPrinterPictureFeature::kDuplexUnit) != 0 ? kBelowDuplexUnit : 0;
}

// Appends the tray numbers of the input devices of the pool that `wanted` accepts.
template <class Wanted>
void AppendTrays(MPersistentObject* pool, std::vector<int16_t>& trays, Wanted wanted) {
  std::unique_ptr<MCountedPtrIterator> devices(pool != nullptr ? pool->NewIterator() : nullptr);
  while (devices != nullptr && devices->Advance()) {
    auto* device = dynamic_cast<GPaperHandlingDevice*>(devices->Current());
    if (device == nullptr || device->DeviceType() != GPaperHandlingDevice::kInputDevice || !wanted(*device)) continue;
    std::unique_ptr<MCountedPtrIterator> items(device->NewIterator());
    while (items->Advance()) {
      if (const auto* tray = dynamic_cast<GTray*>(items->Current()); tray != nullptr) trays.push_back(tray->TrayNumber());
    }
  }
}

bool RectContains(const RECT& rect, int x, int y) {
  return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
}

}  // namespace

int16_t GTrayPictureFeature::PageTarget() {
  GAttributeView state = Context()->StateView();
  (void)state.AddValue(0, rules::kPaperTabPage);
  int target = 0;
  (void)state.GetValue(rules::kPaperTabPage, &target);
  return static_cast<int16_t>(target);
}

int GTrayPictureFeature::HasChanged() {
  GAttributeView settings = Context()->SettingsView();
  for (int32_t id : {attr::kInputBin, attr::kInputBinRest, attr::kBackCoverChoice, attr::kEnvFeeder,
                     attr::kOptionalPaperSources, attr::kDuplexUnit, attr::kAccessoryOutputBins}) {
    if (settings.HasChanged(id) != 0) return 1;
  }
  return Context()->StateView().HasChanged(rules::kPaperTabPage);
}

// The model's tray drawn at a place: the first and second trays of the printer's own
// input devices, and the first tray of the installed optional input device the settings
// name; -1 when the model has none there.
int16_t GTrayPictureFeature::TrayAt(int place) {
  MPersistentObject* pool = Context()->DeviceView().FindComposite(attr::kBinPool);
  std::vector<int16_t> trays;
  if (place == static_cast<int>(Place::kOptional)) {
    OLCString sources;
    (void)Context()->SettingsView().GetString(attr::kOptionalPaperSources, sources);
    AppendTrays(pool, trays, [&](const GPaperHandlingDevice& device) {
      return device.IsOptional() != 0 && device.IsInstalled() != 0 && device.Name() == sources;
    });
    return trays.empty() ? int16_t{-1} : trays.front();
  }
  AppendTrays(pool, trays, [](const GPaperHandlingDevice& device) { return device.IsOptional() == 0; });
  const size_t index = place == static_cast<int>(Place::kUpper) ? 0 : 1;
  return index < trays.size() ? trays[index] : int16_t{-1};
}

POINT GTrayPictureFeature::TrayPoint(int16_t tray) {
  const int16_t flags = AccessoryFlags();
  for (const TrayArea& area : kAreas) {
    if (area.place == Place::kOptional && (flags & kOptionalTray) == 0) continue;
    if (TrayAt(static_cast<int>(area.place)) == tray) return {area.point.x, area.point.y + Shift(area.place, flags)};
  }
  return {0, 0};
}

int16_t GTrayPictureFeature::HitTest(int x, int y) {
  const int16_t flags = AccessoryFlags();
  for (const TrayArea& area : kAreas) {
    if (area.place == Place::kOptional && (flags & kOptionalTray) == 0) continue;
    const int shift = Shift(area.place, flags);
    const RECT hit{area.hit.left, area.hit.top + shift, area.hit.right, area.hit.bottom + shift};
    if (RectContains(hit, x, y)) return TrayAt(static_cast<int>(area.place));
  }
  return -1;
}

int16_t GTrayPictureFeature::GetValue() {
  switch (PageTarget()) {
    case rules::kFirstPageTab: return GetSettingValue(attr::kInputBin);
    case rules::kOtherPagesTab: return GetSettingValue(attr::kInputBinRest);
    default: return GetSettingValue(attr::kBackCoverTrayChoice);
  }
}

int GTrayPictureFeature::SetValue(int16_t tray) {
  GAttributeView settings = Context()->SettingsView();
  switch (PageTarget()) {
    case rules::kFirstPageTab:
      if (GetSettingValue(attr::kUseDiffFirstPageChoice) == 0) (void)settings.SetValue(attr::kInputBinRest, tray);
      return settings.SetValue(attr::kInputBin, tray);
    case rules::kOtherPagesTab: return settings.SetValue(attr::kInputBinRest, tray);
    default:
      if (GetSettingValue(attr::kBackCoverChoice) == GBackCoverFeature::kFirstPageSource) {
        tray = GetSettingValue(attr::kInputBin);
      }
      return settings.SetValue(attr::kBackCoverTrayChoice, tray);
  }
}
