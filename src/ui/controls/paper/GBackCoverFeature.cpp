/*
 * Keeps the back cover choice and, when it is the first page's source, copies the main tray and
 * type into the back cover's own settings. The state comes from the page tab first and from the
 * rule second, so the rule counts only on the Back Cover tab.
 */
#include "ui/controls/paper/GBackCoverFeature.h"

#include "model/attributes/AttributeIds.h"
#include "ol/strings/OLCString.h"
#include "ui/context/GUIContext.h"
#include "ui/controls/rules/RuleReasons.h"
#include "ui/wrappers/MediaLookups.h"

namespace {

// The rule state of the back cover group.
constexpr int32_t kBackCoverState = 0x400000A9;

}  // namespace

GBackCoverFeature::GBackCoverFeature(GUIContext* context) : GValueFeature(context, attr::kBackCoverChoice) {}

int16_t GBackCoverFeature::PageTab() {
  int tab = 0;
  (void)Context()->StateView().GetValue(rules::kPaperTabPage, &tab);
  return static_cast<int16_t>(tab);
}

int16_t GBackCoverFeature::GetState() {
  if (PageTab() != rules::kBackCoverTab) return kHidden;
  int rule = 0;
  (void)Context()->StateView().GetValue(kBackCoverState, &rule);
  return static_cast<int16_t>(rule);
}

// Watches the different-first-page switch, so GBackCoverWrapper refreshes its buttons when that
// switch moves.
int GBackCoverFeature::HasChanged() { return Context()->SettingsView().HasChanged(attr::kUseDiffFirstPageChoice); }

void GBackCoverFeature::CopyFirstPageSource() {
  GAttributeView settings = Context()->SettingsView();
  (void)settings.SetValue(attr::kBackCoverTrayChoice, GetSettingValue(attr::kInputBin));
  OLCString type;
  // The type is copied only when it could be read; otherwise the back cover keeps the one it has.
  if (settings.GetString(attr::kMediaType, type) != 0) (void)settings.SetString(attr::kBackCoverMediaTypeSetting, type);
}

int GBackCoverFeature::SetValue(int16_t value) {
  const int written = GValueFeature::SetValue(value);
  // The copy is made once, at the time of the choice. The other values leave the back cover's tray
  // and type as they are.
  if (value == kFirstPageSource) CopyFirstPageSource();
  return written;
}

bool GBackCoverFeature::HasFormAssignments() { return ui::HasNoFormTrayAssignments(*Context()) == 0; }
