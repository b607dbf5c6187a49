/*
 * Runs the list, the New and Delete buttons and the message field as one editor over the pool of
 * watermark records. Each accepted keystroke goes at once into the feature's current text and name
 * and advances its edit state, while Commit is left until another record is chosen or created. The
 * list therefore shows the pool plus the uncommitted record. Setting the field from code sends the
 * same change notification as typing, so the handlers compare texts to tell the two apart. A
 * snapshot taken at the first accepted keystroke lets a refused name be undone.
 */
#include "ui/controls/watermarks/GWMListWrapper.h"

#include <utility>

#include "model/attributes/AttributeAccess.h"
#include "model/attributes/AttributeIds.h"
#include "model/values/TextConversion.h"
#include "platform/system/MessageBox.h"
#include "platform/windows/User32.h"
#include "ui/context/GUIContext.h"
#include "ui/controls/watermarks/WatermarkRecords.h"
#include "ui/utilities/ResourceModule.h"

namespace {

constexpr GControlHelpEntry kHelpMap[] = {{GWMListWrapper::kList, 510},
                                          {GWMListWrapper::kNew, 511},
                                          {GWMListWrapper::kDelete, 512},
                                          {GWMListWrapper::kMessage, 521},
                                          {0, 0}};
constexpr uint16_t kUntitled = 11029;
constexpr UINT kDeleteQuestion = 13600;
constexpr UINT kWarning = 13601;
constexpr UINT kNameRefused = 13602;
constexpr UINT kTextNotKept = 13603;
// Item data of the list entries; "(none)" and the uncommitted record carry the user-made value as
// well.
constexpr int16_t kPrinterMade = 1;
constexpr int16_t kUserMadeData = 0;

// The text without blanks at either end: " (none) " names "(none)" as much as "(none)".
OLCString Trimmed(const OLCString& text) {
  // Trailing blanks go first, so an all-blank text ends with length 0 and the second loop does not
  // run. For " ab " length falls from 4 to 3 and first rises to 1, which leaves the 2 characters
  // "ab".
  uint32_t first = 0;
  uint32_t length = text.Length();
  while (length > 0 && text.Data()[length - 1] == ' ') --length;
  while (first < length && text.Data()[first] == ' ') ++first;
  return OLCString(text.Data() + first, length - first);
}

bool IsNewRecord(int16_t edit) {
  return edit == GWatermarkEditorState::kNewCreated || edit == GWatermarkEditorState::kNewTyped;
}

// The states in which the current record has changes that are not committed yet.
bool IsEditing(int16_t edit) { return IsNewRecord(edit) || edit == GWatermarkEditorState::kExistingChanged; }

int Box(HWND owner, UINT textId, UINT type) {
  OLWString text;
  OLWString caption;
  (void)LoadResString(textId, text);
  (void)LoadResString(kWarning, caption);
  return GControlWrapper::ShowMessage(owner, text, caption, type);
}

}  // namespace

GWMListWrapper::GWMListWrapper(std::unique_ptr<GWatermarkFeature> feature)
    : GControlWrapper(std::move(feature), kHelpMap) {}

void GWMListWrapper::OnAttach() {
  list_.Attach(DialogWindow(), kList);
  (void)SendDlgItemMessageW(DialogWindow(), kMessage, EM_LIMITTEXT, kMaxText, 0);
}

void GWMListWrapper::Enable(int id, bool enable) {
  // EnableControl takes a position in the wrapper's control table, not a dialog ID, so the ID is
  // looked up first; an ID outside the table has no effect.
  for (uint16_t i = 0; i < ControlCount(); ++i) {
    if (ControlId(i) == id) EnableControl(i, enable ? 1 : 0);
  }
}

void GWMListWrapper::Fill() {
  (void)list_.ResetContent();
  const OLCString none = watermark::ResourceText(watermark::kNoneText);
  for (MPersistentObject* record : watermark::Records(Editor().Pool())) {
    const OLCString name = watermark::Text(record, attr::kWatermarkName);
    if (name.Length() == 0) {
      (void)list_.AddItem(WideFromNarrow(none), kUserMadeData);
      continue;
    }
    const bool userMade = AttributeAccess::ValueOr(record, attr::kWatermarkOrigin, 0) == GWatermarkFeature::kUserMade;
    (void)list_.AddItem(WideFromNarrow(name), userMade ? kUserMadeData : kPrinterMade);
  }
  const int16_t edit = Editor().EditState();
  // A changed record is still listed under its committed name. If "Draft" has been typed on to
  // "Draft2", the entry "Draft" is removed here and "Draft2" is added below, so the record appears
  // once.
  if (edit == GWatermarkEditorState::kExistingChanged) {
    (void)list_.DeleteByText(WideFromNarrow(Editor().GetSelectedName()));
  }
  const OLCString current = Editor().GetCurrentName();
  if (IsEditing(edit) && current.Length() != 0) (void)list_.AddItem(WideFromNarrow(current), kUserMadeData);
}

void GWMListWrapper::SelectCurrent() {
  // When the current record has no name, its text is what the list is searched for.
  const OLCString name = Editor().GetCurrentName();
  (void)list_.SelectByText(WideFromNarrow(name.Length() != 0 ? name : Editor().GetCurrentText()));
}

std::optional<OLCString> GWMListWrapper::MessageText() const {
  // Room for the 255 characters the field is limited to on attach, plus the terminator.
  char16_t buffer[kMaxText + 1] = {};
  const UINT length = GetDlgItemTextW(DialogWindow(), kMessage, buffer, kMaxText + 1);
  return WholeNarrow(OLWString(buffer, length));
}

void GWMListWrapper::SetMessageText(const OLCString& text) {
  // An unchanged text is not set again: setting it would notify the dialog once more.
  if (MessageText() == text) return;
  (void)SetDlgItemTextW(DialogWindow(), kMessage, WideFromNarrow(text).Data());
}

void GWMListWrapper::ShowValue(int force) {
  if (force != 0) Fill();
  if (force != 0 || Editor().SelectionChanged()) {
    SelectCurrent();
    SetMessageText(Editor().GetCurrentText());
  }
  // Set to 0 first, so that the early return below leaves it so; 1 is reached only for a user-made
  // record or when nothing is chosen.
  Editor().SetDetailsItem(0);
  const int16_t edit = Editor().EditState();
  if (Editor().CurrentOrigin() != GWatermarkFeature::kUserMade && edit != GWatermarkEditorState::kNothingChosen) {
    if (Editor().Context()->AccessBit3() != 0) {
      Enable(kDelete, false);
      Enable(kMessage, false);
    }
    return;
  }
  Enable(kDelete, edit != GWatermarkEditorState::kNothingChosen);
  Enable(kMessage, true);
  // Typing with nothing chosen starts a new record, which a full pool has no room for.
  if (Editor().PoolFull() && edit == GWatermarkEditorState::kNothingChosen) Enable(kMessage, false);
  Editor().SetDetailsItem(1);
}

void GWMListWrapper::UpdateState() {
  const int16_t edit = Editor().EditState();
  Enable(kDelete, edit != GWatermarkEditorState::kNothingChosen);
  const bool full = Editor().PoolFull();
  Enable(kNew, !full);
  // The message field is touched only when the pool is full; otherwise it stays as ShowValue left
  // it.
  if (full) Enable(kMessage, edit != GWatermarkEditorState::kNothingChosen);
}

void GWMListWrapper::ChooseSelected() {
  OLWString selected;
  (void)list_.GetSelectedText(selected);
  OLCString name;
  (void)WideToNarrow(selected, name);
  // The order matters: the selection decides which record LoadCurrent reads, and the forced
  // ShowValue then displays what was loaded.
  Editor().SelectByName(name);
  Editor().LoadCurrent();
  ShowValue(1);
}

void GWMListWrapper::MoveSelection(UINT key) {
  const int16_t count = list_.GetCount();
  const int16_t selected = list_.GetCurSel();
  int16_t next = selected;
  if (key == VK_UP) {
    next = selected < 0 ? static_cast<int16_t>(count - 1) : static_cast<int16_t>(selected - 1);
  } else {
    // Down wraps at the end: with 3 entries, 2 is followed by 0.
    next = selected < 0 ? int16_t{1} : (selected + 1 >= count ? int16_t{0} : static_cast<int16_t>(selected + 1));
  }
  (void)list_.SetCurSel(next);
  // A selection set from code raises no LBN_SELCHANGE, so the record has to be switched here.
  ChooseSelected();
}

void GWMListWrapper::OnDelete() {
  // A button press ends the run of typing, so a later refusal cannot go back to a snapshot from
  // before it, even if the question is cancelled.
  typingStart_.reset();
  if (Box(DialogWindow(), kDeleteQuestion, MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK) return;
  Editor().DeleteSelected();
  Editor().SetEditState(GWatermarkEditorState::kNothingChosen);
  Editor().LoadCurrent();
  ShowValue(1);
  (void)SetFocus(GetDlgItem(DialogWindow(), kList));
}

void GWMListWrapper::OnNew() {
  typingStart_.reset();
  if (Editor().PoolFull()) return;
  // Pending changes of the previous record are committed before its text and state are overwritten
  // for the new one.
  Editor().Commit();
  Editor().SetEditState(GWatermarkEditorState::kNewCreated);
  Editor().SetText(watermark::ResourceText(kUntitled));
  Editor().SetName();
  Editor().MarkUserMade();
  // Putting the new text in the field brings EN_CHANGE back to OnMessageChange, which finds the
  // text unchanged in state kNewCreated and selects it all, so the first keystroke replaces it.
  ShowValue(1);
}

void GWMListWrapper::OnListChange() {
  typingStart_.reset();
  const std::optional<OLCString> text = MessageText();
  // This must come before ChooseSelected, which loads another record over the current one. A field
  // that is empty, or whose text cannot be converted, does not lead to a commit.
  if (IsEditing(Editor().EditState()) && text && text->Length() != 0) Editor().Commit();
  ChooseSelected();
}

bool GWMListWrapper::ApplyTyped(const OLCString& text) {
  // Also stops the notification caused by SetMessageText from counting as typing.
  if (text == Editor().GetCurrentText()) return false;
  if (Trimmed(text) == Trimmed(watermark::ResourceText(watermark::kNoneText))) {
    reservedName_ = true;
    return false;
  }
  reservedName_ = false;
  // Taken before SetText changes anything, and only by the first accepted keystroke; later ones
  // keep it, so it holds the state before the whole run of typing.
  if (!typingStart_) typingStart_ = TypingStart{Editor().GetCurrentText(), Editor().EditState()};
  Editor().SetText(text);
  Editor().SetName();
  Editor().MarkUserMade();
  // The first keystroke turns nothing chosen or a just created record into kNewTyped, and an
  // existing record into kExistingChanged. Further typing leaves those two states alone.
  const int16_t edit = Editor().EditState();
  if (edit == GWatermarkEditorState::kNothingChosen || edit == GWatermarkEditorState::kNewCreated) {
    Editor().SetEditState(GWatermarkEditorState::kNewTyped);
  } else if (edit == GWatermarkEditorState::kExisting) {
    Editor().SetEditState(GWatermarkEditorState::kExistingChanged);
  }
  // Fill reads the edit state and the current name, so it follows both updates. The message field
  // is not rewritten, which would disturb the caret while the user types.
  Fill();
  SelectCurrent();
  return true;
}

bool GWMListWrapper::OnMessageChange() {
  // The user was told about the previous text; a changed one has to be reported anew.
  okAlreadyTold_ = false;
  const std::optional<OLCString> text = MessageText();
  // Not applied, as a reserved name is not; leaving the field or OK says why.
  if (!text) {
    reservedName_ = false;
    return false;
  }
  if (*text != Editor().GetCurrentText()) return ApplyTyped(*text);
  if (Editor().EditState() == GWatermarkEditorState::kNewCreated) {
    (void)SendDlgItemMessageW(DialogWindow(), kMessage, EM_SETSEL, 0, -1);
    (void)SetFocus(GetDlgItem(DialogWindow(), kMessage));
  }
  return false;
}

// Each keystroke applies the text typed so far, so a refused name would leave its
// beginning (" (none") behind: the refusal takes the record back to where the typing
// started.
void GWMListWrapper::RevertTyping() {
  if (!typingStart_) return;
  // Copied out because the reset destroys the stored snapshot.
  const TypingStart start = *typingStart_;
  typingStart_.reset();
  // If typing began on an existing record or on none, reloading discards it. A new record has no
  // stored form to return to, so its text, name and state are written back from the snapshot.
  if (start.state == GWatermarkEditorState::kNothingChosen || start.state == GWatermarkEditorState::kExisting) {
    Editor().LoadCurrent();
  } else {
    Editor().SetText(start.text);
    Editor().SetName();
    Editor().SetEditState(start.state);
  }
  ShowValue(1);
}

void GWMListWrapper::OnMessageLeft() {
  const std::optional<OLCString> text = MessageText();
  // Text that cannot be converted is dealt with first, and the snapshot is kept because the user
  // is sent back to the field to go on typing.
  if (!text) return OnUnkeptTextLeft();
  if (reservedName_) {
    (void)Box(DialogWindow(), kNameRefused, MB_OK | MB_ICONEXCLAMATION);
    reservedName_ = false;
    RevertTyping();
  } else {
    (void)ApplyTyped(*text);
  }
  typingStart_.reset();
  const int16_t edit = Editor().EditState();
  if (edit == GWatermarkEditorState::kNewTyped || edit == GWatermarkEditorState::kExistingChanged) {
    SetMessageText(Editor().GetCurrentText());
  }
}

// Nothing is said when the focus goes to Cancel, which throws the typing away, or out of
// the dialog (it is closing, or the user turned to another window).
void GWMListWrapper::OnUnkeptTextLeft() {
  // GetFocus gives null when the focus has gone to a window outside this thread's input queue.
  const HWND focus = GetFocus();
  if (focus == nullptr || GetParent(focus) != DialogWindow() || focus == GetDlgItem(DialogWindow(), IDCANCEL)) return;
  TellTextNotKept();
  // When the focus left for OK, the click itself still follows; the flag keeps MayCloseOnOk from
  // showing the same message a second time.
  okAlreadyTold_ = focus == GetDlgItem(DialogWindow(), IDOK);
}

void GWMListWrapper::TellTextNotKept() {
  (void)Box(DialogWindow(), kTextNotKept, MB_OK | MB_ICONEXCLAMATION);
  (void)SetFocus(GetDlgItem(DialogWindow(), kMessage));
  (void)SendDlgItemMessageW(DialogWindow(), kMessage, EM_SETSEL, 0, -1);
}

bool GWMListWrapper::MayCloseOnOk() {
  if (MessageText()) return true;
  // The flag is read and cleared in one step, so it silences one refusal only. Pressing Enter
  // inside the field does not move the focus first, so the flag is unset and the user is told
  // here.
  if (!std::exchange(okAlreadyTold_, false)) TellTextNotKept();
  return false;
}

int GWMListWrapper::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_VKEYTOITEM) {
    // In this message the low word of wParam is the key, not a control ID, so the list is
    // recognised by its window handle in lParam.
    const UINT key = LOWORD(wParam);
    if (reinterpret_cast<HWND>(lParam) != GetDlgItem(DialogWindow(), kList) || (key != VK_UP && key != VK_DOWN)) {
      return 0;
    }
    MoveSelection(key);
    return 1;
  }
  if (message != WM_COMMAND) return 0;
  const int id = LOWORD(wParam);
  const WORD code = HIWORD(wParam);
  if (id == kDelete && code == BN_CLICKED) {
    OnDelete();
  } else if (id == kNew && code == BN_CLICKED) {
    OnNew();
  } else if (id == kList && code == LBN_SELCHANGE) {
    OnListChange();
  } else if (id == kMessage && code == EN_CHANGE) {
    // Reports a change only when the typed text was applied.
    return OnMessageChange() ? 1 : 0;
  } else if (id == kMessage && code == EN_KILLFOCUS) {
    OnMessageLeft();
  } else {
    return 0;
  }
  return 1;
}
