/*
 * Reports the first layout choice that rules out several pages per sheet, then arranges the page's
 * rows whether or not there was a conflict.
 */
#include "ui/controls/rules/GPagesPerSheetRule.h"

#include "model/attributes/AttributeIds.h"
#include "ui/controls/finishing/DocumentOptionsLayout.h"
#include "ui/dialogs/GDialog.h"

void GPagesPerSheetRule::LayOut() const {
  // Without a page, Arrange is handed a null window.
  HWND dialog = page_ != nullptr ? page_->Window() : nullptr;
  DocumentOptionsLayout::Arrange(dialog, Setting(attr::kOutputAccessoryInstalled) == 1);
}

void GPagesPerSheetRule::Apply(const GChangeList&, int) {
  if (IsScaled()) {
    Report(rules::kNeedsFullScale);
  } else if (IsBooklet()) {
    Report(rules::kNeedsNoBooklet);
  } else if (IsFittedToOtherSize()) {
    Report(rules::kNeedsNoPrintDocumentOn);
  }
  LayOut();
}
