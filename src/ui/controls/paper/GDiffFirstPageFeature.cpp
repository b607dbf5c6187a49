/*
 * Keeps the other pages' source and type in step with the first page's while one paper serves all.
 * The copy is made on construction if the choice is off, and again on each SetValue.
 */
#include "ui/controls/paper/GDiffFirstPageFeature.h"

#include "model/attributes/AttributeIds.h"
#include "ol/strings/OLCString.h"
#include "ui/context/GUIContext.h"
#include "ui/controls/rules/RuleReasons.h"

namespace {

constexpr int16_t kMediaTypeFirst = 1;
// The rule state of the check box on the first page's tab.
constexpr int32_t kCheckBoxState = 0x400000AF;

}  // namespace

GDiffFirstPageFeature::GDiffFirstPageFeature(GUIContext* context)
    : GValueFeature(context, attr::kUseDiffFirstPageChoice) {
  if (GetValue() == 0) CopyFirstPageToRest();
}

void GDiffFirstPageFeature::CopyFirstPageToRest() {
  GAttributeView settings = Context()->SettingsView();
  (void)settings.SetValue(attr::kInputBinRest, GetSettingValue(attr::kInputBin));
  OLCString type;
  if (settings.GetString(attr::kMediaType, type) != 0) (void)settings.SetString(attr::kMediaTypeRest, type);
}

int16_t GDiffFirstPageFeature::GetState() {
  // Unless this setting is 1 the check box stays available on every tab, and neither the page tab
  // nor the rule is asked.
  if (GetSettingValue(attr::kMediaTypeFirst) != kMediaTypeFirst) return kAvailable;
  GAttributeView state = Context()->StateView();
  int tab = 0;
  (void)state.GetValue(rules::kPaperTabPage, &tab);
  if (tab == 1 || tab == 2) return kHidden;
  int rule = 0;
  (void)state.GetValue(kCheckBoxState, &rule);
  return static_cast<int16_t>(rule);
}

int GDiffFirstPageFeature::SetValue(int16_t value) {
  const int written = GValueFeature::SetValue(value);
  // With the choice off the other tabs go away, so the page is sent back to tab 0.
  if (GetSettingValue(attr::kMediaTypeFirst) != kMediaTypeFirst && value == 0) {
    (void)Context()->StateView().SetValue(rules::kPaperTabPage, 0);
  }
  // Also done when the choice is turned on: the other pages then start from the first page's
  // paper.
  CopyFirstPageToRest();
  return written;
}
