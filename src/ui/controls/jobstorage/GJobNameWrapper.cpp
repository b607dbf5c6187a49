/*
 * Runs the job storage group: the mode buttons, the PIN, and the user and job names. OnMessage
 * passes control messages to OnCommandMessage; leaving a field filters its text, stores all
 * controls through OnCommand and redraws them through ShowValue. Names go through one of two
 * filters, depending on UsesTable. userFallback_, replaced_ and cancelPressed_ carry state from
 * one message to the next, so the order in which messages arrive matters.
 */
#include "ui/controls/jobstorage/GJobNameWrapper.h"

#include <algorithm>
#include <array>

#include "driver/JobTextRule.h"
#include "model/attributes/AttributeIds.h"
#include "model/values/TextConversion.h"
#include "ui/context/GUIContext.h"
#include "platform/gdi/Gdi32.h"
#include "platform/system/MessageBox.h"
#include "platform/system/SystemInfo.h"
#include "platform/windows/PropertySheetPages.h"
#include "platform/windows/User32.h"
#include "ui/controls/jobstorage/JobNameText.h"
#include "ui/utilities/ResourceModule.h"

namespace {

// The controls by their index in the help map.
enum Index : uint16_t {
  // The order must match the rows of kHelpMap, because each name is used as a row number there.
  kOff, kRequirePin, kProofAndHold, kStoredJob, kPrivateJob, kUserNameEdit, kJobNameEdit, kPinLabel, kPinEdit,
  kPinHint, kDescription, kQuickCopy, kUserNameHint, kPinGroup, kJobNameHint, kWindowsUser, kCustomUser,
  kUserNameGroup, kAutomaticJob, kCustomJob, kJobNameGroup, kDescriptionGroup, kModeGroup, kNotificationGroup,
  kUniqueLabel, kUniqueName, kUniqueCounter, kUniqueAfter
};

constexpr GControlHelpEntry kHelpMap[] = {
    {11553, 0}, {11558, 0}, {11554, 0}, {11557, 0}, {11555, 0}, {11568, 0}, {11559, 0},
    {11560, 0}, {11561, 0}, {11569, 0}, {11562, 0}, {11556, 0}, {11570, 0}, {11566, 0},
    {11571, 0}, {5410, 0},  {5411, 0},  {5415, 0},  {5412, 0},  {5413, 0},  {5414, 0},
    {11552, 0}, {11551, 0}, {5416, 0},  {11575, 0}, {11573, 0}, {11574, 0}, {11576, 0},
    {0, 0}};

// kUserNameEdit is 5, and row 5 of the map holds control 11568.
constexpr int Id(Index control) { return kHelpMap[control].controlId; }

// The modes: 0 Off, 1 Quick Copy, 2 Proof and Hold, 3 Stored Job, 4 Private Job.
constexpr int16_t kModeOff = 0;
constexpr int16_t kModeQuickCopy = 1;
constexpr int16_t kModeProof = 2;
constexpr int16_t kModeStored = 3;
constexpr int16_t kModePrivate = 4;
// Ordered by mode number, as loops use the mode as index: entry 3 is kStoredJob, the button of
// mode 3.
constexpr std::array<Index, 5> kModeRadios{kOff, kQuickCopy, kProofAndHold, kStoredJob, kPrivateJob};

constexpr UINT kDescriptionText = 12101;
constexpr UINT kMopierDescriptionText = 12106;
constexpr UINT kAutomaticName = 5418;
constexpr UINT kUntitled = 11029;
constexpr UINT kUntitledUpper = 12111;
constexpr UINT kReplacedText = 12112;
constexpr UINT kForYourInformation = 11909;
constexpr char16_t kReplacement = u'~';
// One character above the limit, so that a name that is too long can be noticed and cut; reading
// just the limit would hide the excess.
constexpr size_t kTypingLimit = jobstorage::kNameCharacters + 1;

std::u16string Resource(UINT id) {
  OLWString text;
  (void)LoadResString(id, text);
  return std::u16string(text.Data(), text.Length());
}

OLCString Narrow(const std::u16string& text) {
  OLCString narrow;
  (void)WideToNarrow(OLWString(text.data(), static_cast<uint32_t>(text.size())), narrow);
  return narrow;
}

bool EqualsIgnoringCase(const std::u16string& a, const std::u16string& b) {
  return OLWString(a.data(), static_cast<uint32_t>(a.size())).CompareWithWString(OLWString(b.data(), static_cast<uint32_t>(b.size())).Data(), true) == 0;
}

// Changes a to z only; accented letters stay as they are.
std::u16string Upper(std::u16string text) {
  for (char16_t& c : text) {
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  }
  return text;
}

int32_t SettingsIdOf(GJobNameWrapper::Name name) {
  return name == GJobNameWrapper::Name::kUser ? attr::kJobStorageUserName : attr::kJobStorageJobName;
}

int32_t CopyIdOf(GJobNameWrapper::Name name) {
  return name == GJobNameWrapper::Name::kUser ? attr::kJobStorageText1036 : attr::kJobStorageText1031;
}

}  // namespace

// The base class is set up first, so Job() can already be used to fetch the table, which is read
// this once.
GJobNameWrapper::GJobNameWrapper(std::unique_ptr<GJobNameFeature> feature)
    : GControlWrapper(std::move(feature), kHelpMap), table_(Job().NamesTable()) {}

GJobNameWrapper::~GJobNameWrapper() {
  if (font_ != nullptr) (void)DeleteObject(font_);
}

// The first call just asks for the size, which counts the terminator: "guest" gives 6, and the
// name is then cut back to 5. A failure gives an empty name.
std::u16string GJobNameWrapper::WindowsUserName() {
  DWORD size = 0;
  (void)GetUserNameW(nullptr, &size);
  if (size == 0) return {};
  std::u16string name(size, u'\0');
  if (!GetUserNameW(name.data(), &size)) return {};
  name.resize(std::min<size_t>(std::char_traits<char16_t>::length(name.c_str()), name.size()));
  return jobstorage::FirstCharacters(name, jobstorage::kNameCharacters);
}

void GJobNameWrapper::OnAttach() {
  auto dialogFont = reinterpret_cast<HFONT>(SendMessageW(DialogWindow(), WM_GETFONT, 0, 0));
  LOGFONTW font{};
  // Without the dialog's font the edits keep theirs. Otherwise just the face changes, so height
  // and weight still match the dialog.
  if (dialogFont == nullptr || GetObjectW(dialogFont, sizeof(font), &font) == 0) return;
  const std::u16string face = u"Arial";
  std::copy(face.begin(), face.end(), font.lfFaceName);
  // The new face is shorter than some others: without this terminator "Tahoma" would turn into
  // "Ariala".
  font.lfFaceName[face.size()] = 0;
  if (font_ != nullptr) (void)DeleteObject(font_);
  font_ = CreateFontIndirectW(&font);
  for (Index edit : {kUserNameEdit, kJobNameEdit}) {
    (void)SendDlgItemMessageW(DialogWindow(), Id(edit), WM_SETFONT, reinterpret_cast<WPARAM>(font_), 0);
  }
}

// Answers whether the text changed. While the user types, an empty result is allowed so that the
// field can be cleared; on leaving, an empty result is replaced by a default and the choice goes
// back to 0.
bool GJobNameWrapper::FilterPlainName(std::u16string& text, bool leaving, Name name) {
  std::u16string filtered = driver::PlainJobPrefix(text);
  if (leaving && filtered.empty()) {
    if (name == Name::kUser) {
      filtered = WindowsUserName();
      Job().SetNumber(attr::kUserNameChoice, 0);
    } else {
      filtered = Resource(kAutomaticName);
      Job().SetNumber(attr::kJobNameChoice, 0);
    }
    filtered = Upper(filtered);
    // Tested after the change to capitals. One character the plain rule refuses discards the whole
    // default in favour of a resource text.
    if (!std::all_of(filtered.begin(), filtered.end(), driver::IsPlainJobChar)) {
      filtered = Resource(name == Name::kUser ? kUntitledUpper : kAutomaticName);
    }
    filtered = jobstorage::FirstCharacters(filtered, jobstorage::kNameCharacters);
  }
  const bool changed = filtered != text;
  text = std::move(filtered);
  return changed;
}

// Typing just cuts the length, reading also fills an empty name, and both reading and leaving
// replace what the panel cannot show. Except while typing, true does not strictly mean changed:
// "a~b" answers true even if it stays "a~b".
bool GJobNameWrapper::FilterTableName(std::u16string& text, Step step, Name name) {
  if (step == Step::kTyping) {
    std::u16string cut = jobstorage::FirstCharacters(text, jobstorage::kNameCharacters);
    if (cut.size() == text.size()) return false;
    // A cut name is the user's own text again, so the fallback starts over.
    userFallback_ = 0;
    text = std::move(cut);
    return true;
  }
  if (step == Step::kRead && text.empty()) {
    if (name == Name::kJob) {
      text = Resource(kAutomaticName);
    } else {
      text = WindowsUserName();
      // Stage 1 records that the Windows name is already in use, so if that proves unusable the
      // next choice is the untitled text.
      userFallback_ = 1;
      if (text.empty()) {
        text = Resource(kUntitled);
        userFallback_ = 2;
      }
    }
  }
  if (step == Step::kRead || step == Step::kLeaving) {
    text = jobstorage::FirstCharacters(text, jobstorage::kNameCharacters);
    for (char16_t& c : text) {
      // If the table lacks the second letter, "Jöb" becomes "J~b"; replaced_ makes OnNameLeft tell
      // the user.
      if (!jobstorage::PanelShows(*table_, c)) {
        c = kReplacement;
        replaced_ = true;
      }
    }
  }
  // Counted after the replacement, so a '~' the user typed counts too.
  const size_t replacements = static_cast<size_t>(std::count(text.begin(), text.end(), kReplacement));
  bool unusable = false;
  if (text.empty()) {
    if (name == Name::kUser) {
      text = WindowsUserName();
      userFallback_ = 0;
    }
    unusable = true;
  } else if (replacements == text.size()) {
    // A name of nothing but '~' is unusable. Unless it was the Windows name (stage 1), the
    // fallback starts again at stage 0.
    if (name == Name::kUser && userFallback_ != 1) userFallback_ = 0;
    unusable = true;
  }
  if (!unusable) return replacements != 0;
  if (name == Name::kJob) {
    text = Resource(kAutomaticName);
    return true;
  }
  // Each stage moves on to the next text. An empty user name whose Windows name turns into "~~"
  // arrives here at stage 1 and leaves at stage 2 with the untitled text. That text is returned as
  // it is; the filter sees it when OnCommand reads the field again.
  switch (userFallback_) {
    case 0:
      userFallback_ = 1;
      text = WindowsUserName();
      break;
    case 1:
      userFallback_ = 2;
      text = Resource(kUntitled);
      break;
    case 2:
      userFallback_ = 3;
      text = Resource(kUntitledUpper);
      break;
    default: userFallback_ = 0; break;
  }
  return true;
}

bool GJobNameWrapper::FilterPin(std::u16string& text, bool pad) { return jobstorage::FilterPin(text, pad); }

bool GJobNameWrapper::Filter(std::u16string& text, Name name, bool leaving) {
  // With a table, not leaving means reading, so an empty name is filled; the plain filter would
  // leave it empty.
  if (UsesTable()) return FilterTableName(text, leaving ? Step::kLeaving : Step::kRead, name);
  return FilterPlainName(text, leaving, name);
}

std::u16string GJobNameWrapper::StoredName(Name name) const {
  const OLCString stored = Job().Text(SettingsIdOf(name));
  return jobstorage::DecodeStoredName(std::string_view(stored.Data(), stored.Length()));
}

// Both attributes of a name get the same text, so names should be stored through here to keep them
// equal.
void GJobNameWrapper::StoreName(Name name, const std::u16string& text) {
  const OLCString narrow = Narrow(text);
  Job().SetText(CopyIdOf(name), narrow);
  Job().SetText(SettingsIdOf(name), narrow);
}

// Names already stored are left alone. The plain filter is told the field is being left, because
// that is what makes it turn empty text into a default.
void GJobNameWrapper::FillEmptyNames() {
  for (Name name : {Name::kJob, Name::kUser}) {
    if (!StoredName(name).empty()) continue;
    std::u16string made;
    if (UsesTable()) {
      (void)FilterTableName(made, Step::kRead, name);
    } else {
      (void)FilterPlainName(made, true, name);
    }
    StoreName(name, made);
  }
  if (Job().Pin().Length() == 0) {
    std::u16string pin;
    (void)FilterPin(pin, true);
    Job().SetPin(OLWString(pin.data(), static_cast<uint32_t>(pin.size())));
  }
}

std::u16string GJobNameWrapper::EditText(int id, size_t limit) const {
  // The extra place is for the terminator, which GetDlgItemTextW counts: a limit of 4 needs 5.
  std::u16string text(limit + 1, u'\0');
  const UINT length = GetDlgItemTextW(DialogWindow(), id, text.data(), static_cast<int>(limit + 1));
  text.resize(std::min<size_t>(length, limit));
  return text;
}

// The field is read one character past the new text. With "ABC" in the field and "AB" to set,
// reading two characters would make them look equal.
void GJobNameWrapper::SetEditText(int id, const std::u16string& text, bool keepSelection) {
  // An unchanged text is not set again: setting it would notify the page once more.
  if (EditText(id, text.size() + 1) == text) return;
  HWND edit = GetDlgItem(DialogWindow(), id);
  DWORD start = 0;
  DWORD end = 0;
  // Setting the text moves the caret, so the selection is saved first and restored afterwards;
  // otherwise typing would go on in the wrong place.
  if (keepSelection) (void)SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  (void)SetWindowTextW(edit, text.c_str());
  if (keepSelection) (void)SendMessageW(edit, EM_SETSEL, start, static_cast<LPARAM>(end));
}

void GJobNameWrapper::ShowMode(int16_t mode, bool disk) {
  HWND dialog = DialogWindow();
  // Quick Copy and Stored Job need the printer's disk. Without one, their buttons are hidden and
  // the radio buttons are left unchanged.
  const bool needsDisk = mode == kModeQuickCopy || mode == kModeStored;
  if (!needsDisk || disk) {
    const int16_t shown = mode >= kModeOff && mode <= kModePrivate ? mode : kModeOff;
    for (int16_t m = kModeOff; m <= kModePrivate; ++m) {
      (void)CheckDlgButton(dialog, Id(kModeRadios[static_cast<size_t>(m)]), m == shown ? BST_CHECKED : BST_UNCHECKED);
    }
  }
  for (Index diskOnly : {kQuickCopy, kStoredJob, kRequirePin}) ShowControl(diskOnly, disk ? 1 : 0);
  int item238 = 0;
  const bool mopier = Job().Context()->DeviceView().GetValue(attr::kJobStorageItem238, &item238) != 0 && item238 != 0;
  // An unknown mode is described as Off. The mode is added to the base id, so Stored Job (3) shows
  // text 12104, or 12109 with the other base.
  const int16_t described = mode >= kModeOff && mode <= kModePrivate ? mode : kModeOff;
  (void)SetDlgItemTextW(dialog, Id(kDescription),
                        Resource((mopier ? kMopierDescriptionText : kDescriptionText) + described).c_str());
}

void GJobNameWrapper::ShowValue(int force) {
  if (force == 0 && Job().HasChanged() == 0) return;
  HWND dialog = DialogWindow();
  const int16_t mode = Job().GetValue();
  const bool disk = Job().Number(attr::kPrinterHardDisk) == 1;
  const bool requirePin = Job().Number(attr::kRequirePIN) != 0;
  // A Private Job takes a PIN with or without a disk; a Stored Job takes one only with a disk and
  // the requirement set.
  const bool pinOn = mode == kModePrivate || (mode == kModeStored && disk && requirePin);
  ShowMode(mode, disk);
  // Must come before the edits are set below, so that they show the names and PIN made here.
  if (mode != kModeOff) FillEmptyNames();

  const int on = mode != kModeOff ? 1 : 0;
  for (Index control : {kUserNameEdit, kJobNameEdit, kWindowsUser, kCustomUser, kAutomaticJob, kCustomJob,
                          kUserNameGroup, kJobNameGroup, kNotificationGroup, kUserNameHint, kJobNameHint}) {
    EnableControl(control, on);
  }
  for (Index control : {kPinLabel, kPinEdit, kPinHint, kPinGroup}) EnableControl(control, pinOn ? 1 : 0);
  EnableControl(kStoredJob, disk ? 1 : 0);
  EnableControl(kRequirePin, mode == kModeStored && disk ? 1 : 0);
  EnableControl(kUniqueCounter, 0);

  const bool customUser = Job().Number(attr::kUserNameChoice) == 1;
  (void)CheckRadioButton(dialog, Id(kWindowsUser), Id(kCustomUser), Id(customUser ? kCustomUser : kWindowsUser));
  const bool customJob = Job().Number(attr::kJobNameChoice) == 1;
  (void)CheckRadioButton(dialog, Id(kAutomaticJob), Id(kCustomJob), Id(customJob ? kCustomJob : kAutomaticJob));
  // The unique-name controls are available only while a mode is on and the job name is automatic.
  for (Index control : {kUniqueLabel, kUniqueName, kUniqueAfter}) EnableControl(control, customJob ? 0 : on);

  (void)CheckDlgButton(dialog, Id(kRequirePin), requirePin ? BST_CHECKED : BST_UNCHECKED);
  (void)CheckDlgButton(dialog, Id(kUniqueName), Job().Number(attr::kUseUniqueJobName) != 0 ? BST_CHECKED : BST_UNCHECKED);
  SetEditText(Id(kPinEdit), std::u16string(Job().Pin().Data(), Job().Pin().Length()));
  const OLCString unique = Job().UniqueName();
  OLWString wideUnique;
  (void)NarrowToWide(unique, wideUnique);
  SetEditText(Id(kUniqueCounter), std::u16string(wideUnique.Data(), wideUnique.Length()));

  // On the first display with the Windows user chosen, the current Windows name replaces whatever
  // was stored. The flag keeps later refreshes from storing it again.
  if (!userNameFilled_ && !customUser) {
    userNameFilled_ = true;
    StoreName(Name::kUser, WindowsUserName());
  }
  SetEditText(Id(kUserNameEdit), StoredName(Name::kUser));
  SetEditText(Id(kJobNameEdit), StoredName(Name::kJob));
}

// Copies the controls into the settings. If no mode button is checked the mode and its options
// stay as they are, but the names and the PIN are still stored.
void GJobNameWrapper::OnCommand() {
  HWND dialog = DialogWindow();
  for (int16_t mode = kModeOff; mode <= kModePrivate; ++mode) {
    if (IsDlgButtonChecked(dialog, Id(kModeRadios[static_cast<size_t>(mode)])) != BST_CHECKED) continue;
    if (mode == kModeOff || mode == kModeQuickCopy || mode == kModeProof) Job().SetNumber(attr::kRequirePIN, 0);
    Job().SetNumber(attr::kRequirePIN, IsDlgButtonChecked(dialog, Id(kRequirePin)) == BST_CHECKED ? 1 : 0);
    Job().SetNumber(attr::kUseUniqueJobName, IsDlgButtonChecked(dialog, Id(kUniqueName)) == BST_CHECKED ? 1 : 0);
    (void)Job().SetValue(mode);
    break;
  }
  for (Name name : {Name::kUser, Name::kJob}) {
    // The filtered text goes to the settings and not back into the field; callers that want it
    // shown call ShowValue(1) next.
    std::u16string text = EditText(Id(name == Name::kUser ? kUserNameEdit : kJobNameEdit), jobstorage::kNameCharacters);
    (void)Filter(text, name, false);
    StoreName(name, text);
  }
  std::u16string pin = EditText(Id(kPinEdit), jobstorage::kNameCharacters);
  (void)FilterPin(pin, false);
  Job().SetPin(OLWString(pin.data(), static_cast<uint32_t>(pin.size())));
}

bool GJobNameWrapper::FocusOnCancel() const {
  HWND focus = GetFocus();
  // No window of this thread may have the focus, in which case GetFocus gives null.
  return focus != nullptr && GetDlgCtrlID(focus) == IDCANCEL;
}

void GJobNameWrapper::OnNameLeft(Name name) {
  const int id = Id(name == Name::kUser ? kUserNameEdit : kJobNameEdit);
  std::u16string text = EditText(id, jobstorage::kNameCharacters);
  if (name == Name::kJob) {
    // The choice follows the text as typed, before filtering: an empty job name or the automatic
    // text in whatever case means automatic. The plain filter may still set it back to 0 when it
    // falls back to a default.
    const bool automatic = text.empty() || EqualsIgnoringCase(text, Upper(Resource(kAutomaticName)));
    Job().SetNumber(attr::kJobNameChoice, automatic ? 0 : 1);
  } else {
    Job().SetNumber(attr::kUserNameChoice, EqualsIgnoringCase(text, WindowsUserName()) ? 0 : 1);
  }
  bool changed = false;
  if (!UsesTable()) {
    changed = FilterPlainName(text, true, name);
  } else if (cancelPressed_ || FocusOnCancel()) {
    // The field is losing the focus because the user is cancelling, so the table filter and its
    // message are skipped. The flag serves for one such exit.
    cancelPressed_ = false;
  } else {
    changed = FilterTableName(text, Step::kLeaving, name);
  }
  if (replaced_) {
    // Cleared before the message box, which runs its own message loop and could bring this handler
    // in again.
    replaced_ = false;
    (void)ShowMessage(DialogWindow(), OLWString(Resource(kReplacedText).c_str()),
                      OLWString(Resource(kForYourInformation).c_str()), MB_ICONHAND);
  }
  if (changed) SetEditText(id, text);
  OnCommand();
  ShowValue(1);
}

bool GJobNameWrapper::OnNameTyped(Name name) {
  const int id = Id(name == Name::kUser ? kUserNameEdit : kJobNameEdit);
  std::u16string text = EditText(id, kTypingLimit);
  const bool changed = UsesTable() ? FilterTableName(text, Step::kTyping, name) : FilterPlainName(text, false, name);
  if (!changed) return false;
  // Setting the text sends another EN_CHANGE; that ends once the filter has nothing more to
  // change.
  SetEditText(id, text, true);
  // The job name is not stored while it is being typed; that waits for OnCommand.
  if (name == Name::kUser) StoreName(name, text);
  return name == Name::kUser;
}

void GJobNameWrapper::OnPinLeft() {
  std::u16string pin = EditText(Id(kPinEdit), jobstorage::kNameCharacters);
  // Padding is asked for only now that the field is left, before OnCommand stores it.
  if (FilterPin(pin, true)) SetEditText(Id(kPinEdit), pin);
  OnCommand();
  ShowValue(1);
}

void GJobNameWrapper::OnPinTyped() {
  std::u16string pin = EditText(Id(kPinEdit), jobstorage::kNameCharacters);
  // Filtered without padding, so that a half-typed PIN is not completed under the user's hands.
  if (FilterPin(pin, false)) SetEditText(Id(kPinEdit), pin, true);
}

int GJobNameWrapper::OnCommandMessage(int id, WORD code) {
  HWND dialog = DialogWindow();
  if (id == IDCANCEL) {
    // Esc sends IDCANCEL while the focus is still in a field. The flag tells OnNameLeft about it,
    // since FocusOnCancel would not notice.
    if (!FocusOnCancel()) cancelPressed_ = true;
    return 0;
  }
  for (Name name : {Name::kUser, Name::kJob}) {
    const int edit = Id(name == Name::kUser ? kUserNameEdit : kJobNameEdit);
    if (id != edit) continue;
    if (code == EN_KILLFOCUS) {
      OnNameLeft(name);
      return 1;
    }
    if (code == EN_CHANGE) {
      return OnNameTyped(name) ? 1 : 0;
    }
    if (code != EN_SETFOCUS) return 0;
    if (name == Name::kUser) {
      (void)SendDlgItemMessageW(dialog, edit, EM_SETSEL, 0, -1);
      // Entering the field counts as a custom name; OnNameLeft sets the choice back to 0 if the
      // text still equals the Windows name.
      Job().SetNumber(attr::kUserNameChoice, 1);
      return 1;
    }
    // A custom name is kept when the field is entered again; only an automatic one is cleared for
    // typing.
    if (Job().Number(attr::kJobNameChoice) == 1) return 0;
    Job().SetNumber(attr::kJobNameChoice, 1);
    ShowValue(1);
    // Must follow ShowValue, which writes the stored name into the field.
    SetEditText(edit, u"");
    return 1;
  }
  if (id == Id(kPinEdit)) {
    if (code == EN_KILLFOCUS) OnPinLeft();
    if (code == EN_CHANGE) OnPinTyped();
    if (code == EN_SETFOCUS) (void)SendDlgItemMessageW(dialog, id, EM_SETSEL, 0, -1);
    return code == EN_KILLFOCUS ? 1 : 0;
  }
  if (code != BN_CLICKED) return 0;
  // OnCommand reads these buttons' state itself, so one path serves them all; ShowValue then
  // adjusts which controls are enabled.
  for (Index control : {kOff, kQuickCopy, kProofAndHold, kStoredJob, kPrivateJob, kRequirePin, kUniqueName}) {
    if (id != Id(control)) continue;
    OnCommand();
    ShowValue(1);
    return 1;
  }
  if (id == Id(kWindowsUser)) {
    const std::u16string user = WindowsUserName();
    SetEditText(Id(kUserNameEdit), user);
    StoreName(Name::kUser, user);
    Job().SetNumber(attr::kUserNameChoice, 0);
  } else if (id == Id(kCustomUser)) {
    (void)SetFocus(GetDlgItem(dialog, Id(kUserNameEdit)));
    (void)SendDlgItemMessageW(dialog, Id(kUserNameEdit), EM_SETSEL, 0, -1);
    Job().SetNumber(attr::kUserNameChoice, 1);
  } else if (id == Id(kAutomaticJob)) {
    SetEditText(Id(kJobNameEdit), Resource(kAutomaticName));
    // Storing an empty name makes the next ShowValue build the automatic one again while a mode is
    // on.
    Job().SetText(attr::kJobStorageJobName, OLCString(""));
    Job().SetNumber(attr::kJobNameChoice, 0);
  } else if (id == Id(kCustomJob)) {
    (void)SetFocus(GetDlgItem(dialog, Id(kJobNameEdit)));
    // SetFocus has already set off the EN_SETFOCUS handling above, which keeps a name that was
    // custom before; this clears it in that case too.
    SetEditText(Id(kJobNameEdit), u"");
    Job().SetNumber(attr::kJobNameChoice, 1);
  } else {
    return 0;
  }
  return 1;
}

int GJobNameWrapper::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NOTIFY) {
    // PSN_KILLACTIVE comes when the page is about to lose activation, so the controls are stored
    // before another page or OK takes over.
    if (lParam == 0 || reinterpret_cast<const NMHDR*>(lParam)->code != PSN_KILLACTIVE) return 0;
    OnCommand();
    return 1;
  }
  if (message != WM_COMMAND) return 0;
  return OnCommandMessage(LOWORD(wParam), HIWORD(wParam));
}
