/*
 * Assembles the dialog for a custom paper size from wrappers for name, height, width, units and
 * pictures. The dialog owns the wrappers and goes to the caller; the context is handed on by
 * address and must outlive it.
 */
#include "ui/controls/custompaper/CustomPaperDialog.h"

#include "ui/controls/custompaper/GCustomDimensionWrapper.h"
#include "ui/controls/custompaper/GCustomPaperNameWrapper.h"
#include "ui/controls/custompaper/GDimensionPicturesWrapper.h"
#include "ui/controls/custompaper/GUseMillimetersWrapper.h"
#include "ui/dialogs/GModalDialog.h"

namespace custompaper {

namespace {

// A second number of 0 still lists a control; only {0, 0} ends the table.
constexpr GControlHelpEntry kNameHelp[] = {{2050, 218}, {2051, 217}, {8, 0}, {0, 0}};
constexpr GControlHelpEntry kHeightHelp[] = {{11421, 211}, {11422, 211}, {11431, 0}, {11433, 0}, {0, 0}};
constexpr GControlHelpEntry kWidthHelp[] = {{11411, 212}, {11412, 212}, {11430, 0}, {11432, 0}, {0, 0}};
constexpr GControlHelpEntry kUnitsHelp[] = {{2052, 213}, {0, 0}};

}  // namespace

std::unique_ptr<GModalDialog> MakeCustomPaperDialog(GUIContext& context) {
  auto dialog = std::make_unique<GModalDialog>(kDialogId, &context, 1, kHelpContext);
  // Makes a new feature on each call, because every wrapper that takes one becomes its sole owner.
  auto feature = [&] { return std::make_unique<GCustomPaperFeature>(&context); };
  dialog->AddWrapper(std::make_unique<GCustomPaperNameWrapper>(feature(), kNameHelp));
  dialog->AddWrapper(std::make_unique<GCustomHeightWrapper>(feature(), kHeightHelp));
  dialog->AddWrapper(std::make_unique<GCustomWidthWrapper>(feature(), kWidthHelp));
  dialog->AddWrapper(std::make_unique<GUseMillimetersWrapper>(feature(), kUnitsHelp));
  // The pictures get a plain GFeature, not a custom paper one.
  dialog->AddWrapper(std::make_unique<GDimensionPicturesWrapper>(std::make_unique<GFeature>(&context)));
  dialog->BuildHelpTable();
  return dialog;
}

}  // namespace custompaper
