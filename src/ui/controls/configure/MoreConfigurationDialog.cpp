/*
 * Assembles a modal dialog from wrappers, each of which takes ownership of the feature behind its
 * controls. The dialog in turn owns the wrappers, and the caller receives the dialog. The features
 * go on using the context after this function returns, so the context must outlive the dialog.
 */
#include "ui/controls/configure/MoreConfigurationDialog.h"

#include "model/attributes/AttributeIds.h"
#include "ui/controls/configure/GAltLetterheadFeature.h"
#include "ui/controls/configure/GConfigCheckBoxWrapper.h"
#include "ui/controls/configure/GDriverWorkSpaceWrapper.h"
#include "ui/controls/configure/GIgnoreCollationWrapper.h"
#include "ui/controls/configure/GLargePaperScalingFeature.h"
#include "ui/controls/configure/GSourceListTypesFeature.h"
#include "ui/controls/configure/GStorageOptionsWrapper.h"
#include "ui/controls/configure/GTotalMemoryWrapper.h"
#include "ui/controls/fontdimms/GFontDIMMWrapper.h"
#include "ui/controls/tips/GPageTips.h"
#include "ui/dialogs/GModalDialog.h"

namespace configure {

namespace {

// The check boxes for these three share one wrapper class, so their control and help ids are
// passed in from here. The pair {0, 0} ends a table.
constexpr GControlHelpEntry kLargePaperScalingHelp[] = {{7069, 627}, {0, 0}};
constexpr GControlHelpEntry kAltLetterheadHelp[] = {{7076, 634}, {0, 0}};
constexpr GControlHelpEntry kSourceListTypesHelp[] = {{7073, 633}, {0, 0}};

}  // namespace

std::unique_ptr<GModalDialog> MakeMoreConfigurationDialog(GUIContext& context) {
  auto dialog =
      std::make_unique<GModalDialog>(kMoreConfigurationDialogId, &context, 1, kMoreConfigurationHelpContext);
  dialog->AddWrapper(std::make_unique<GDriverWorkSpaceWrapper>(std::make_unique<GDriverWorkSpaceFeature>(&context)));
  // Mode 1 is a list, here of 2 sizes, 64 and 128: a typed 100 is stored as 64, and a spin up from
  // 64 gives 128. The list type is spelled out because make_unique cannot deduce it from braces.
  dialog->AddWrapper(std::make_unique<GTotalMemoryWrapper>(
      std::make_unique<GTotalMemoryFeature>(&context, std::initializer_list<int16_t>{1, 2, 64, 128})));
  dialog->AddWrapper(std::make_unique<GConfigCheckBoxWrapper>(std::make_unique<GLargePaperScalingFeature>(&context),
                                                              kLargePaperScalingHelp));
  dialog->AddWrapper(std::make_unique<GStorageOptionsWrapper>(std::make_unique<GStorageOptionsFeature>(&context)));
  // The storage options feature can write this same setting when the disk changes, so the two
  // wrappers are linked through the settings.
  dialog->AddWrapper(std::make_unique<GIgnoreCollationWrapper>(
      std::make_unique<GValueFeature>(&context, attr::kIgnoreCollationChoice)));
  dialog->AddWrapper(GFontDIMMWrapper::Make(context));
  dialog->AddWrapper(std::make_unique<GConfigCheckBoxWrapper>(std::make_unique<GAltLetterheadFeature>(&context),
                                                              kAltLetterheadHelp));
  dialog->AddWrapper(std::make_unique<GConfigCheckBoxWrapper>(std::make_unique<GSourceListTypesFeature>(&context),
                                                              kSourceListTypesHelp));
  // The tips and the help table come after the last AddWrapper, so that both find the full set of
  // wrappers.
  GPageTips::AddFeatureTips(*dialog, context);
  dialog->BuildHelpTable();
  return dialog;
}

}  // namespace configure
