/*
 * Translates between a single booklet code and the two settings that hold it, a binding side and a
 * target paper size. kBookletChoices links the two forms: SetValue looks up a code and writes both
 * settings, and GetValue searches for the stored pair. Choices lists the codes to offer for the
 * current paper, from the device's own table if it has one and from built-in rules otherwise. Code
 * 0 means no booklet and has no row in the table.
 */
#include "ui/controls/finishing/GBookletFeature.h"

#include <algorithm>
#include <iterator>
#include <memory>

#include "model/attributes/AttributeIds.h"
#include "model/attributes/GBookletComposite.h"
#include "model/core/MCountedPtrIterator.h"
#include "ui/context/GUIContext.h"
#include "ui/controls/finishing/LocalisedChoiceCount.h"
#include "ui/wrappers/MediaLookups.h"

namespace {

constexpr int16_t kBookletOff = 0;
constexpr int16_t kLeftBinding = 1;
constexpr int16_t kRightBinding = 2;

constexpr int16_t kLegal = 6;
constexpr int16_t kLedger = 21;  // 11x17
constexpr int16_t kA3 = 22;

// Ties a code to its binding side and target paper: code 6 is right binding (2) on paper 21. Codes
// and binding-target pairs must both stay unique, because the table is searched in both
// directions.
struct BookletChoice {
  int16_t code;
  int16_t binding;
  int16_t target;
};
constexpr BookletChoice kBookletChoices[] = {{1, 1, 1},   {2, 1, 21},  {3, 1, 23},  {4, 1, 22},  {5, 2, 1},
                                             {6, 2, 21},  {7, 2, 23},  {8, 2, 22},  {9, 1, 6},   {10, 2, 6},
                                             {11, 1, 39}, {12, 2, 39}, {13, 1, 40}, {14, 2, 40}};

// The choices that need the large papers (11x17 or A3).
bool NeedsLargePaper(int16_t code) { return code == 2 || code == 4 || code == 6 || code == 8; }

const BookletChoice* FindChoice(int16_t code) {
  const auto* found = std::find_if(std::begin(kBookletChoices), std::end(kBookletChoices),
                                   [&](const BookletChoice& c) { return c.code == code; });
  return found != std::end(kBookletChoices) ? found : nullptr;
}

// The device's own list for this paper size: the items of the first entry keyed by it,
// up to the end mark. False when the device has no such table.
bool DeviceChoices(MPersistentObject* table, int16_t paper, bool large, std::vector<int16_t>& out) {
  if (table == nullptr) return false;
  // The iterator is owned here and freed on every way out of the function.
  std::unique_ptr<MCountedPtrIterator> entries(table->NewIterator());
  while (entries != nullptr && entries->Advance()) {
    const auto* entry = dynamic_cast<const GBookletComposite*>(entries->Current());
    if (entry == nullptr || entry->Key() != paper) continue;
    for (int16_t i = 0; i < entry->Count(); ++i) {
      const int16_t code = entry->ItemAt(i);
      if (code == GBookletComposite::kNoItem) break;
      if (large || !NeedsLargePaper(code)) out.push_back(code);
    }
    break;
  }
  // A table with no entry for this paper still counts as the device's answer, so the built-in
  // rules are not used and only "off" is offered.
  return true;
}

// Appends in the order the codes are to be offered. For Letter with both flags set that is 1, 5,
// 9, 10, 2, 6; with neither it is just 1. Papers other than Letter and Legal share the last
// branch.
void ChoicesForPaper(int16_t paper, bool large, bool moreChoices, std::vector<int16_t>& out) {
  auto add = [&](std::initializer_list<int16_t> codes) { out.insert(out.end(), codes); };
  if (paper == ui::kLetterMediaCode) {
    add({1});
    if (moreChoices) {
      add({5, 9});
      if (large) add({10});
    }
    if (large) add({2, 6});
  } else if (paper == kLegal) {
    add({9});
    if (large) add({10});
  } else {
    add({3});
    if (moreChoices) add({7});
    if (large) add({4, 8});
  }
}

}  // namespace

GBookletFeature::GBookletFeature(GUIContext* context) : GValueFeature(context, attr::kBookletPrintingChoice) {}

int16_t GBookletFeature::GetState() { return GetSettingValue(kStateId); }

int GBookletFeature::HasChanged() {
  const GAttributeView settings = Context()->SettingsView();
  return settings.HasChanged(attr::kBookletPrintingChoice) != 0 || settings.HasChanged(attr::kBookletTargetSize) != 0 ? 1 : 0;
}

// Any nonzero binding other than right is read as left. Left binding with target 22 gives code 4,
// and a pair that is not in the table reads as off.
int16_t GBookletFeature::GetValue() {
  const int16_t binding = GetSettingValue(attr::kBookletPrintingChoice);
  if (binding == kBookletOff) return kBookletOff;
  const int16_t side = binding == kRightBinding ? kRightBinding : kLeftBinding;
  const int16_t target = GetSettingValue(attr::kBookletTargetSize);
  const auto* found = std::find_if(std::begin(kBookletChoices), std::end(kBookletChoices),
                                   [&](const BookletChoice& c) { return c.binding == side && c.target == target; });
  return found != std::end(kBookletChoices) ? found->code : kBookletOff;
}

int GBookletFeature::SetValue(int16_t code) {
  GAttributeView settings = Context()->SettingsView();
  const BookletChoice* choice = FindChoice(code);
  // Code 0 and unknown codes end up here: the booklet is switched off and the stored target size
  // stays as it was.
  if (choice == nullptr) return settings.SetValue(attr::kBookletPrintingChoice, kBookletOff);
  const int stored = settings.SetValue(attr::kBookletPrintingChoice, choice->binding);
  // The target is written even if storing the binding failed; the result is 1 only when both
  // writes report success.
  return settings.SetValue(attr::kBookletTargetSize, choice->target) != 0 && stored != 0 ? 1 : 0;
}

// Only the existence of the media matters, so one fixed orientation and resolution will do. Both
// sizes have to be there; one alone gives false.
bool GBookletFeature::HasLargePapers() {
  const GAttributeView device = Context()->DeviceView();
  constexpr int16_t kResolution = 600;
  return device.GetMedia(kLedger, 0, kResolution) != nullptr && device.GetMedia(kA3, 0, kResolution) != nullptr;
}

std::vector<int16_t> GBookletFeature::Choices() {
  // Off comes first whatever follows, so the list is never empty.
  std::vector<int16_t> codes{kBookletOff};
  const bool large = HasLargePapers();
  const int16_t paper = GetSettingValue(attr::kPaperSize);
  if (!DeviceChoices(Context()->DeviceView().FindComposite(attr::kBookletChoices), paper, large, codes)) {
    // More than two localised choices unlock the extra codes, such as 7 for papers other than
    // Letter and Legal.
    ChoicesForPaper(paper, large, ui::LocalisedChoiceCount() > 2, codes);
  }
  return codes;
}
