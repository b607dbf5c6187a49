/*
 * Reads and writes the page count, the borders flag and the page order inside the NUpSettings
 * composite. Each read and write goes through EnterNUp, which starts from the settings view and
 * steps into the composite, so no view is kept between calls. Where the composite is missing,
 * reads give 0 and writes do nothing.
 */
#include "ui/controls/finishing/GPagesPerSheetFeature.h"

#include <algorithm>
#include <iterator>

#include "model/attributes/AttributeIds.h"
#include "ui/context/GUIContext.h"

GPagesPerSheetFeature::GPagesPerSheetFeature(GUIContext* context) : GValueFeature(context, attr::kNUpChoice) {}

bool GPagesPerSheetFeature::EnterNUp(GAttributeView& view) const {
  // Replaces whatever the caller's view held; the callers here use it only when the result is
  // true.
  view = Context()->SettingsView();
  return view.EnterComposite(attr::kNUpSettings) != 0;
}

int16_t GPagesPerSheetFeature::Read(int32_t id) const {
  GAttributeView view;
  int value = 0;
  if (EnterNUp(view)) (void)view.GetValue(id, &value);
  return static_cast<int16_t>(value);
}

void GPagesPerSheetFeature::Write(int32_t id, int16_t value) {
  GAttributeView view;
  if (EnterNUp(view)) (void)view.SetValue(id, value);
}

int16_t GPagesPerSheetFeature::GetState() {
  GAttributeView view;
  // Tested before the state setting, so without the composite the group is disabled whatever that
  // setting holds.
  if (!EnterNUp(view)) return kDisabled;
  return GetSettingValue(kStateId);
}

int GPagesPerSheetFeature::HasChanged() {
  // A change to one of the three is enough, because the wrapper shows them together.
  constexpr int32_t kIds[] = {attr::kNUpChoice, attr::kNUpBordersChoice, attr::kNUpPageOrderChoice};
  const GAttributeView settings = Context()->SettingsView();
  return std::any_of(std::begin(kIds), std::end(kIds), [&](int32_t id) { return settings.HasChanged(id) != 0; }) ? 1 : 0;
}

int16_t GPagesPerSheetFeature::GetValue() { return Read(attr::kNUpChoice); }

int GPagesPerSheetFeature::SetValue(int16_t value) {
  GAttributeView view;
  return EnterNUp(view) ? view.SetValue(attr::kNUpChoice, value) : 0;
}

int16_t GPagesPerSheetFeature::Borders() const { return Read(attr::kNUpBordersChoice); }
void GPagesPerSheetFeature::SetBorders(int16_t borders) { Write(attr::kNUpBordersChoice, borders); }
int16_t GPagesPerSheetFeature::PageOrder() const { return Read(attr::kNUpPageOrderChoice); }
void GPagesPerSheetFeature::SetPageOrder(int16_t order) { Write(attr::kNUpPageOrderChoice, order); }
