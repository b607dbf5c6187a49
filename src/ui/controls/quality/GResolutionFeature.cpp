/*
 * Translates between a single resolution code and the separate attributes for dots per inch, bit
 * depth and level. CodeOf turns attributes into a code for the stored setting and for the device's
 * list alike, while SetValue goes the other way through the table. Whether levels count is decided
 * once, at construction, by the presence of the quality preset attribute, and both directions
 * depend on it.
 */
#include "ui/controls/quality/GResolutionFeature.h"

#include <algorithm>
#include <iterator>
#include <memory>

#include "model/attributes/AttributeIds.h"
#include "model/core/MCountedPtrIterator.h"
#include "model/attributes/GValueAttribute.h"
#include "ui/context/GUIContext.h"

namespace {

struct Resolution {
  int16_t code;
  int16_t dpi;
  int16_t bits;
  int16_t level;
};
// Must agree with CodeOf, which holds the same pairs as conditions: a code stored from here has to
// read back as itself.
constexpr Resolution kResolutions[] = {{0, 600, 2, 0},    {1, 1200, 1, 0},   {2, 600, 1, 0},  {3, 300, 1, 0},
                                       {4, 1200, 1, 141}, {5, 1200, 1, 180}, {6, 1200, 1, 212}};
constexpr int16_t kStandard = 2;
constexpr int16_t kRetOff = 0;
constexpr int16_t kRetLevels = -1;
constexpr int16_t kRetOn = 4;

const Resolution& Entry(int16_t code) {
  const auto* found = std::find_if(std::begin(kResolutions), std::end(kResolutions), [&](const Resolution& r) { return r.code == code; });
  return found != std::end(kResolutions) ? *found : kResolutions[kStandard];
}

int ValueIn(MPersistentObject* composite, int32_t id) {
  const auto* value = dynamic_cast<const GValueAttribute*>(composite->FindById(id));
  // A missing attribute, or one of another type, reads as 0, so an entry without a level counts as
  // level 0.
  return value != nullptr ? value->Value() : 0;
}

}  // namespace

GResolutionFeature::GResolutionFeature(GUIContext* context)
    : GFeature(context), levels_(context->SettingsView().Exists(attr::kQualityPresetChoice) != 0) {}

// For 1200 by 1200 at level 180 the code is 5 with levels and 1 without. Any combination not
// recognised, a level such as 100 included, becomes code 2, which is 600 dpi at one bit.
int16_t GResolutionFeature::CodeOf(int x, int y, int bits, int level, bool levels) {
  if (x == 300 && y == 300 && bits == 1) return 3;
  if (x == 600 && y == 600 && bits == 2) return 0;
  if (x == 1200 && y == 1200) {
    if (!levels) return 1;
    switch (level) {
      case 0: return 1;
      case 141: return 4;
      case 180: return 5;
      case 212: return 6;
      default: return kStandard;
    }
  }
  return kStandard;
}

int16_t GResolutionFeature::GetState() {
  return Context()->SettingsView().FindComposite(attr::kResolution) != nullptr ? kAvailable : kDisabled;
}

int16_t GResolutionFeature::GetValue() {
  MPersistentObject* resolution = Context()->SettingsView().FindComposite(attr::kResolution);
  if (resolution == nullptr) return kStandard;
  return CodeOf(ValueIn(resolution, attr::kResolutionX), ValueIn(resolution, attr::kResolutionY),
                ValueIn(resolution, attr::kBitsPerPixel), ValueIn(resolution, attr::kResolutionLevel), levels_);
}

int GResolutionFeature::SetValue(int16_t code) {
  // Without levels only the four plain resolutions exist; any other code is 600 dpi.
  const Resolution& chosen = Entry(!levels_ && code > 3 ? kStandard : code);
  GAttributeView resolution = Context()->SettingsView();
  // Without the composite nothing is written and 0 is returned.
  if (resolution.EnterComposite(attr::kResolution) == 0) return 0;
  int stored = resolution.SetValue(attr::kResolutionX, chosen.dpi);
  // All three writes are tried even if one fails, and a single 0 makes the result 0. The level and
  // RET writes further down do not count towards it.
  stored &= resolution.SetValue(attr::kResolutionY, chosen.dpi);
  stored &= resolution.SetValue(attr::kBitsPerPixel, chosen.bits);
  GAttributeView settings = Context()->SettingsView();
  if (!levels_) {
    // Without levels, only plain 1200 dpi touches the RET choice; the other codes leave it as it
    // was.
    if (chosen.code == 1) (void)settings.SetValue(attr::kRetChoice, kRetOff);
    return stored;
  }
  (void)resolution.SetValue(attr::kResolutionLevel, chosen.level);
  // Codes 1 and 6 give 0, codes 4 and 5 give -1, and codes 0, 2 and 3 give 4.
  const int16_t ret = chosen.code == 1 || chosen.code == 6 ? kRetOff : chosen.code == 4 || chosen.code == 5 ? kRetLevels : kRetOn;
  (void)settings.SetValue(attr::kRetChoice, ret);
  return stored;
}

int GResolutionFeature::HasChanged() {
  const GAttributeView settings = Context()->SettingsView();
  for (int32_t id : {attr::kResolutionX, attr::kResolutionY, attr::kBitsPerPixel, attr::kResolutionLevel}) {
    if (settings.HasChanged(id) != 0) return 1;
  }
  return 0;
}

// Codes keep the order of the device's list; a device without one gives an empty vector.
std::vector<int16_t> GResolutionFeature::Choices() {
  std::vector<int16_t> codes;
  MPersistentObject* list = Context()->DeviceView().FindComposite(attr::kResolutionList);
  std::unique_ptr<MCountedPtrIterator> entries(list != nullptr ? list->NewIterator() : nullptr);
  while (entries != nullptr && entries->Advance()) {
    MPersistentObject* entry = entries->Current();
    // An entry without a bit depth is the plain one-bit resolution.
    const int bits = entry->FindById(attr::kBitsPerPixel) != nullptr ? ValueIn(entry, attr::kBitsPerPixel) : 1;
    const int16_t code = CodeOf(ValueIn(entry, attr::kResolutionX), ValueIn(entry, attr::kResolutionY), bits,
                                ValueIn(entry, attr::kResolutionLevel), levels_);
    // Different entries can share a code: without levels, 1200 dpi at levels 141 and 180 both
    // become 1, which is listed once.
    if (std::find(codes.begin(), codes.end(), code) == codes.end()) codes.push_back(code);
  }
  return codes;
}
