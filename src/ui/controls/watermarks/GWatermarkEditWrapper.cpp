/*
 * Opens the details dialog from a button and settles the outcome: OK commits pending edits, and
 * any other result goes back to the earlier selection. The dialog works on the same record pool,
 * so the selected name is noted before it opens.
 */
#include "ui/controls/watermarks/GWatermarkEditWrapper.h"

#include "platform/system/MessageBox.h"
#include "ui/context/GUIContext.h"
#include "ui/controls/watermarks/WatermarkRecords.h"

namespace {

constexpr GControlHelpEntry kHelpMap[] = {{GWatermarkEditWrapper::kButton, 502}, {0, 0}};

}  // namespace

GWatermarkEditWrapper::GWatermarkEditWrapper(std::unique_ptr<GWatermarkFeature> feature,
                                             std::unique_ptr<GModalDialog> dialog)
    : GControlWrapper(std::move(feature), kHelpMap), dialog_(std::move(dialog)) {}

int GWatermarkEditWrapper::OnMessage(UINT message, WPARAM wParam, LPARAM) {
  if (message != WM_COMMAND || LOWORD(wParam) != kButton || HIWORD(wParam) != BN_CLICKED) return 0;
  Editor().LoadCurrent();
  const OLCString before = Editor().GetSelectedName();
  constexpr int kNoUndo = 0;
  if (dialog_->DoModal(DialogWindow(), kNoUndo) == IDOK) {
    const int16_t edit = Editor().EditState();
    // An existing record without changes, or no record at all, needs no commit.
    if (edit == GWatermarkEditorState::kNewCreated || edit == GWatermarkEditorState::kNewTyped ||
        edit == GWatermarkEditorState::kExistingChanged) {
      Editor().Commit();
    }
    Editor().SetDetailsItem(0);
    Editor().SetFirstPageState(Editor().GetSelectedName());
    return 1;
  }
  // The earlier record may have been deleted inside the dialog, so it is selected again only if
  // the pool still has it.
  if (watermark::Find(Editor().Pool(), before) != nullptr) Editor().SelectByName(before);
  Editor().SetEditState(before.Length() != 0 ? GWatermarkEditorState::kExisting
                                             : GWatermarkEditorState::kNothingChosen);
  Editor().SetDetailsItem(0);
  return 1;
}

void GWatermarkEditWrapper::UpdateState() {
  int locked = 0;
  (void)Editor().Context()->StateView().GetValue(kNoSystemPermission, &locked);
  // The lock disables the button only while AccessBit3 is 0.
  const bool disabled = locked != 0 && Editor().Context()->AccessBit3() == 0;
  SetAvailability(disabled ? GFeature::kDisabled : GFeature::kAvailable);
}
