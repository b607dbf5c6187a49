/*
 * Puts together the details dialog from pairs of a feature, which reads and stores a setting, and
 * a wrapper, which ties it to controls. The writer class picks the template, and the template id
 * then decides which groups are added. Each wrapper takes ownership of its feature and the dialog
 * takes ownership of the wrappers, so the caller holds everything through the one pointer
 * returned.
 */
#include "ui/controls/quality/GPrintQualityDetails.h"

#include "model/attributes/AttributeIds.h"
#include "ui/controls/mediatypes/GTrueTypeBitmapWrapper.h"
#include "ui/controls/quality/GGlossFinishFeature.h"
#include "ui/controls/quality/GPrintQualityStatusWrapper.h"
#include "ui/controls/quality/GRasterCompressionWrapper.h"
#include "ui/controls/quality/GRenderingModeWrapper.h"
#include "ui/controls/quality/GResolutionWrapper.h"
#include "ui/controls/quality/GUIStateValueFeature.h"
#include "ui/controls/quality/GValueCheckBoxWrapper.h"
#include "ui/controls/rules/RuleReasons.h"
#include "ui/controls/tips/GPageTips.h"
#include "ui/dialogs/GModalDialog.h"
#include "writers/WriterClassIds.h"

namespace {

constexpr int kScalePatterns = 9015;
constexpr int kTextAsBlack = 6044;
constexpr int kGlossFinish = 3044;
constexpr int kHelpFlag = 1;

template <class Wrapper, class Feature, class... Arguments>
void Add(GModalDialog& dialog, GUIContext& context, Arguments... arguments) {
  dialog.AddWrapper(std::make_unique<Wrapper>(std::make_unique<Feature>(&context, arguments...)));
}

// Takes a finished feature because the check boxes share one wrapper type and differ only in
// feature, control and help id.
void AddCheckBox(GModalDialog& dialog, std::unique_ptr<GValueFeature> feature, int controlId, int32_t helpId) {
  dialog.AddWrapper(std::make_unique<GValueCheckBoxWrapper>(std::move(feature), controlId, helpId));
}

}  // namespace

int GPrintQualityDetails::DialogIdFor(uint16_t writerClass) {
  switch (writerClass) {
    case writers::kPclXlWriterClassId: return kPclXlDialog;
    case writers::kPcl5WriterClassId: return kPcl5Dialog;
    case writers::kPostScriptWriterClassId: return kPostScriptDialog;
    default: return 0;
  }
}

std::unique_ptr<GModalDialog> GPrintQualityDetails::Build(GUIContext& context, uint16_t writerClass) {
  const int dialogId = DialogIdFor(writerClass);
  // Leaves before anything is created, so callers must test for null.
  if (dialogId == 0) return nullptr;
  auto dialog = std::make_unique<GModalDialog>(dialogId, &context, kHelpFlag, kHelpContext);
  Add<GPrintQualityStatusWrapper, GPrintQualityModeFeature>(*dialog, context);
  Add<GResolutionWrapper, GResolutionFeature>(*dialog, context);
  AddCheckBox(*dialog, std::make_unique<GValueFeature>(&context, attr::kPatternScalingChoice), kScalePatterns, 331);
  // Text as black is the feature the page-raster rule takes away.
  AddCheckBox(*dialog, std::make_unique<GUIStateValueFeature>(&context, attr::kTextAsBlack, rules::kPageRasterPair.state),
              kTextAsBlack, 346);
  // Handed over as a GValueFeature, yet its overrides still apply, so a value stored through the
  // base pointer also reloads the tray and bin maps.
  AddCheckBox(*dialog, std::make_unique<GGlossFinishFeature>(&context), kGlossFinish, 344);
  // For example, a PCL 5 writer gives template 13001 and so gets the TrueType option and the
  // rendering modes, but no raster compression.
  if (dialogId != kPostScriptDialog) {
    dialog->AddWrapper(std::make_unique<GTrueTypeBitmapWrapper>(
        std::make_unique<GUIStateValueFeature>(&context, attr::kTTAsBitmapSetting, rules::kTrueTypeBitmapPair.state)));
  }
  if (dialogId == kPcl5Dialog) Add<GRenderingModeWrapper, GRenderingModeFeature>(*dialog, context);
  if (dialogId == kPclXlDialog) Add<GRasterCompressionWrapper, GRasterCompressionFeature>(*dialog, context);
  // Follows the last AddWrapper, so tips and help table are made with all groups in place.
  GPageTips::AddFeatureTips(*dialog, context);
  dialog->BuildHelpTable();
  return dialog;
}
