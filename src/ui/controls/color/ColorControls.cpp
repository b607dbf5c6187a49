/*
 * Assembles the Color page and the manual colour dialog from pairs of wrapper and feature over one
 * context. The dialog is built along with the page, before any click, and is handed over to the
 * options button's wrapper. Its six lists come from one table. The page's last part depends on the
 * class of the page-description device: either working calibration and inkset controls, or a
 * single wrapper that names the ids of those controls and their surroundings.
 */
#include "ui/controls/color/ColorControls.h"

#include <memory>

#include "model/attributes/AttributeIds.h"
#include "model/core/MPersistentObject.h"
#include "ui/controls/color/GAutoCalibrationWrapper.h"
#include "ui/controls/color/GColorComboWrapper.h"
#include "ui/controls/color/GColorModeWrapper.h"
#include "ui/controls/color/GColorOptionsButtonWrapper.h"
#include "ui/controls/color/GGrayscaleWrapper.h"
#include "ui/controls/color/GHiddenControlsWrapper.h"
#include "ui/controls/color/GTintoraSettingFeature.h"
#include "ui/controls/color/GTintoraStatusWrapper.h"
#include "ui/dialogs/GModalDialog.h"
#include "writers/WriterClassIds.h"

namespace {

constexpr int kColorMap = 0;
constexpr int kHalftone = 1;
constexpr int32_t kColorMapHelp = 1209;
constexpr int32_t kHalftoneHelp = 1208;

// One list of the dialog: objectType and kind pick the setting, choiceList the attribute that
// offers its values. The help map is part of the row, so the pointer given to a wrapper stays
// valid for the whole run.
struct TintoraCombo {
  int32_t controlId;
  int32_t objectType;
  int32_t kind;
  int32_t choiceList;
  GControlHelpEntry helpMap[2];
};

// Object types 0, 1 and 2 are text, graphics and photo, each with a colour map row and a halftone
// row; 13513, for example, sets the halftone of graphics.
constexpr TintoraCombo kTintoraCombos[] = {
    {13506, 0, kColorMap, attr::kTextColorMapChoices, {{13506, kColorMapHelp}, {0, 0}}},
    {13508, 0, kHalftone, attr::kTextHalftoneChoices, {{13508, kHalftoneHelp}, {0, 0}}},
    {13511, 1, kColorMap, attr::kGraphicsColorMapChoices, {{13511, kColorMapHelp}, {0, 0}}},
    {13513, 1, kHalftone, attr::kGraphicsHalftoneChoices, {{13513, kHalftoneHelp}, {0, 0}}},
    {13516, 2, kColorMap, attr::kPhotoColorMapChoices, {{13516, kColorMapHelp}, {0, 0}}},
    {13518, 2, kHalftone, attr::kPhotoHalftoneChoices, {{13518, kHalftoneHelp}, {0, 0}}},
};

// The list must be entry 0, where GColorComboWrapper looks for its control.
constexpr GControlHelpEntry kInksetHelp[] = {{13525, 1214}, {0, 0}};
// The PostScript options: calibration, the group, the note, the inkset list and label.
constexpr GControlHelpEntry kPostScriptOptions[] = {{13526, -1}, {13528, -1}, {13530, -1},
                                                    {13525, -1}, {13527, -1}, {0, 0}};

std::unique_ptr<GModalDialog> ManualColorOptions(GUIContext& context) {
  auto dialog = std::make_unique<GModalDialog>(ColorControls::kManualColorDialog, &context, 0, 0);
  // By reference on purpose: the wrapper gets a pointer into the row, and a copy of the row would
  // be gone after each pass.
  for (const TintoraCombo& combo : kTintoraCombos) {
    dialog->AddWrapper(std::make_unique<GColorComboWrapper>(
        std::make_unique<GTintoraSettingFeature>(&context, attr::kDocumentOptions, attr::kTintoraSettings,
                                                 combo.choiceList, combo.objectType, combo.kind),
        combo.helpMap));
  }
  dialog->AddWrapper(std::make_unique<GTintoraStatusWrapper>(std::make_unique<GColorModeFeature>(&context)));
  // Called after the last AddWrapper, so that the wrappers are in place when the table is built.
  dialog->BuildHelpTable();
  return dialog;
}

bool WritesPostScript(MPersistentObject* pdlDevice) {
  // A null device counts as one that does not write PostScript; classes derived from the
  // PostScript writer do count.
  return pdlDevice != nullptr && pdlDevice->IsDerivedFrom(writers::kPostScriptWriterClassId);
}

}  // namespace

void ColorControls::AddTo(GDialog& page, GUIContext& context, MPersistentObject* pdlDevice) {
  page.AddWrapper(std::make_unique<GColorModeWrapper>(std::make_unique<GColorModeFeature>(&context)));
  // This button, the mode control and the dialog's status each have a colour mode feature of their
  // own; what they share is the context.
  page.AddWrapper(std::make_unique<GColorOptionsButtonWrapper>(std::make_unique<GColorModeFeature>(&context),
                                                               ManualColorOptions(context)));
  page.AddWrapper(std::make_unique<GGrayscaleWrapper>(std::make_unique<GGrayscaleFeature>(&context)));
  if (WritesPostScript(pdlDevice)) {
    // The box stands for 1 when checked and 0 when not.
    page.AddWrapper(std::make_unique<GAutoCalibrationWrapper>(
        std::make_unique<GValueFeature>(&context, attr::kPantoneCalibration), 1, 0));
    page.AddWrapper(std::make_unique<GColorComboWrapper>(
        std::make_unique<GNestedValueFeature>(&context, attr::kDocumentOptions, attr::kCMYKInksetEmulation,
                                              attr::kCMYKInksetChoices),
        kInksetHelp));
  } else {
    // A plain GFeature is enough here, as this wrapper is given no attribute to edit.
    page.AddWrapper(std::make_unique<GHiddenControlsWrapper>(std::make_unique<GFeature>(&context), kPostScriptOptions));
  }
}
