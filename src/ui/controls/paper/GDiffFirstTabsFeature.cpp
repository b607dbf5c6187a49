/*
 * Holds the current page tab in the UI state instead of the settings, where the other paper groups
 * read it under the same id. The constructor adds that value as 0, so it has to run before
 * anything relies on it.
 */
#include "ui/controls/paper/GDiffFirstTabsFeature.h"

#include "model/attributes/AttributeIds.h"
#include "ui/context/GUIContext.h"
#include "ui/controls/rules/RuleReasons.h"

namespace {

constexpr int16_t kDefaultTabCount = 2;

}  // namespace

GDiffFirstTabsFeature::GDiffFirstTabsFeature(GUIContext* context)
    : GValueFeature(context, rules::kPaperTabPage), tabCount_(kDefaultTabCount) {
  // The setting replaces the default of two tabs only if it exists.
  int count = 0;
  if (context->SettingsView().GetValue(attr::kDiffFirstPageTab, &count) != 0) tabCount_ = static_cast<int16_t>(count);
  (void)context->StateView().AddValue(0, rules::kPaperTabPage);
}

int GDiffFirstTabsFeature::SetValue(int16_t tab) { return Context()->StateView().SetValue(rules::kPaperTabPage, tab); }

int GDiffFirstTabsFeature::HasChanged() {
  return Context()->SettingsView().HasChanged(attr::kUseDiffFirstPageChoice) |
         Context()->StateView().HasChanged(rules::kPaperTabPage);
}

int16_t GDiffFirstTabsFeature::GetValue() {
  int tab = 0;
  (void)Context()->StateView().GetValue(rules::kPaperTabPage, &tab);
  return static_cast<int16_t>(tab);
}
