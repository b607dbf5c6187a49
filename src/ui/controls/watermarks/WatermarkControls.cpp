/*
 * Builds the watermark controls and adds them to a page, together with the dialog that the edit
 * wrapper opens. Each wrapper owns its own feature, yet the editor features made over one context
 * share one editor state, so an edit made through one control is seen by the others.
 */
#include "ui/controls/watermarks/WatermarkControls.h"

#include <memory>

#include "ui/controls/preview/GPreviewWrapper.h"
#include "ui/controls/tips/GPageTips.h"
#include "ui/controls/watermarks/GWMAngleWrapper.h"
#include "ui/controls/watermarks/GWMFirstPageWrapper.h"
#include "ui/controls/watermarks/GWMFontWrapper.h"
#include "ui/controls/watermarks/GWMListWrapper.h"
#include "ui/controls/watermarks/GWMSizeWrapper.h"
#include "ui/controls/watermarks/GWatermarkEditWrapper.h"
#include "ui/controls/watermarks/GWatermarkSelectWrapper.h"
#include "ui/dialogs/GModalDialog.h"

namespace {

// Makes a new feature at each call because a wrapper takes sole ownership of its own; the shared
// state is found through the context.
std::unique_ptr<GWatermarkFeature> Editor(GUIContext& context) { return std::make_unique<GWatermarkFeature>(&context); }

std::unique_ptr<GModalDialog> WatermarkDetails(GUIContext& context) {
  auto dialog = std::make_unique<GModalDialog>(WatermarkControls::kDetailsDialog, &context, 0,
                                               WatermarkControls::kDetailsHelp);
  dialog->AddWrapper(std::make_unique<GWMFontWrapper>(Editor(context)));
  GPageTips::AddFeatureTips(*dialog, context);
  dialog->AddWrapper(std::make_unique<GWMListWrapper>(Editor(context)));
  dialog->AddWrapper(std::make_unique<GWMSizeWrapper>(Editor(context)));
  dialog->AddWrapper(std::make_unique<GWMAngleWrapper>(Editor(context)));
  dialog->AddWrapper(std::make_unique<GPreviewWrapper>(std::make_unique<GPreviewFeature>(&context)));
  dialog->BuildHelpTable();
  return dialog;
}

}  // namespace

void WatermarkControls::AddToEffects(GDialog& page, GUIContext& context) {
  page.AddWrapper(std::make_unique<GWMFirstPageWrapper>(std::make_unique<GWMFirstPageFeature>(&context)));
  page.AddWrapper(std::make_unique<GWatermarkSelectWrapper>(std::make_unique<GWatermarkSelectFeature>(&context)));
  // The dialog object is made along with the page and belongs to the edit wrapper. Its features
  // keep the context's address, so the context must outlive the page.
  page.AddWrapper(std::make_unique<GWatermarkEditWrapper>(Editor(context), WatermarkDetails(context)));
}
