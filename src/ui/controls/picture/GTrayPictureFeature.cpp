#include "ui/controls/picture/GTrayPictureFeature.h"

#include "model/attributes/AttributeIds.h"
#include "ui/context/GUIContext.h"
#include "ui/controls/rules/RuleReasons.h"

namespace {

constexpr int16_t kFirstPages = 0;
constexpr int16_t kOtherPages = 1;
constexpr int16_t kFirstPageSource = 1;

// The lowest tray and its point move down by this much when the duplex unit sits above it.
constexpr int kBelowDuplexUnit = 11;

struct TrayArea {
  int16_t tray;
  RECT hit;  // empty: the tray cannot be clicked
  POINT point;
};

// In hit-test order. Tray 3 is the optional tray, below the duplex unit when there is one.
constexpr TrayArea kAreas[] = {
    {6, {28, 62, 112, 86}, {80, 78}},
    {1, {28, 112, 112, 132}, {82, 118}},
    {3, {28, 132, 112, 161}, {42, 135}},
    {18, {0, 0, 0, 0}, {80, 78}},
};
constexpr int16_t kOptionalTrayNumber = 3;

const TrayArea* AreaOf(int16_t tray) {
  for (const TrayArea& area : kAreas) {
    if (area.tray == tray) return &area;
  }
  return nullptr;
}

int Shift(int16_t tray, int16_t flags) {
  return tray == kOptionalTrayNumber && (flags & GPrinterPictureFeature::kDuplexUnit) != 0 ? kBelowDuplexUnit : 0;
}

bool Contains(const RECT& rect, int x, int y) {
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

POINT GTrayPictureFeature::TrayPoint(int16_t tray) {
  const TrayArea* area = AreaOf(tray);
  if (area == nullptr) return {0, 0};
  return {area->point.x, area->point.y + Shift(tray, AccessoryFlags())};
}

int16_t GTrayPictureFeature::HitTest(int x, int y) {
  const int16_t flags = AccessoryFlags();
  for (const TrayArea& area : kAreas) {
    if (area.tray == kOptionalTrayNumber && (flags & kOptionalTray) == 0) continue;
    const int shift = Shift(area.tray, flags);
    const RECT hit{area.hit.left, area.hit.top + shift, area.hit.right, area.hit.bottom + shift};
    if (Contains(hit, x, y)) return area.tray;
  }
  return -1;
}

int16_t GTrayPictureFeature::GetValue() {
  switch (PageTarget()) {
    case kFirstPages: return GetSettingValue(attr::kInputBin);
    case kOtherPages: return GetSettingValue(attr::kInputBinRest);
    default: return GetSettingValue(attr::kBackCoverTrayChoice);
  }
}

int GTrayPictureFeature::SetValue(int16_t tray) {
  GAttributeView settings = Context()->SettingsView();
  switch (PageTarget()) {
    case kFirstPages:
      if (GetSettingValue(attr::kUseDiffFirstPageChoice) == 0) (void)settings.SetValue(attr::kInputBinRest, tray);
      return settings.SetValue(attr::kInputBin, tray);
    case kOtherPages: return settings.SetValue(attr::kInputBinRest, tray);
    default:
      if (GetSettingValue(attr::kBackCoverChoice) == kFirstPageSource) tray = GetSettingValue(attr::kInputBin);
      return settings.SetValue(attr::kBackCoverTrayChoice, tray);
  }
}
