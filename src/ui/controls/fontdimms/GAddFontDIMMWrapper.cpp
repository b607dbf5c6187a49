/*
 * Leads the user from choosing files to importing them. Attaching names the new DIMM after the
 * free set, or disables the name field and OK when there is none. Browse fills a buffer that
 * TakeChosenFiles splits into location_, pattern_ and the importer's chosen names; OK hands these
 * to the importer. Choosing a cartridge or font-data file under the mixed filter posts an OK
 * command, so it reaches Import by the same path as a click.
 */
#include "ui/controls/fontdimms/GAddFontDIMMWrapper.h"

#include <algorithm>
#include <vector>

#include "platform/system/MessageBox.h"
#include "platform/windows/CommonDialogs.h"
#include "platform/windows/User32.h"
#include "ui/controls/fontdimms/FontDIMMDialogIds.h"
#include "ui/utilities/ResourceModule.h"

namespace {

constexpr GControlHelpEntry kAddHelp[] = {
    {fontdimms::kNameEdit, 626}, {fontdimms::kLocationText, 624}, {fontdimms::kBrowseButton, 625}, {1, -1}, {0, 0}};
constexpr size_t kChosenFilesBuffer = 1024;
constexpr int kMaxNameCharacters = 255;
constexpr int kNameReadLength = 512;

struct FontFileFilter {
  unsigned text;
  const char16_t* pattern;
};
// The order matters: the open-file dialog's 1-based filter index selects a row here, and the mixed
// row must stay first because TakeChosenFiles treats index 1 alone as "decide by extension".
constexpr FontFileFilter kFontFileFilters[] = {{fontdimms::kAllFontFilesFilter, u"*.pfm;*.pcm;*.kzd"},
                                               {fontdimms::kPfmFilter, u"*.pfm"},
                                               {fontdimms::kPcmFilter, u"*.pcm"},
                                               {fontdimms::kFontDataFilter, u"*.kzd"}};

std::u16string AddDimmResourceText(unsigned id) {
  OLWString text;
  (void)LoadResString(id, text);
  return std::u16string(text.Data(), text.Length());
}

// The filter list of the open-file dialog: text and pattern of each row, NUL-separated,
// ending in two NULs.
std::u16string FontFileFilterList() {
  std::u16string list;
  for (const FontFileFilter& filter : kFontFileFilters) {
    list += AddDimmResourceText(filter.text);
    list += u'\0';
    list += filter.pattern;
    list += u'\0';
  }
  return list;
}

// Folding A to Z is enough, since the result is only searched for ASCII extensions.
std::u16string LowerFileName(std::u16string name) {
  std::transform(name.begin(), name.end(), name.begin(),
                 [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; });
  return name;
}

}  // namespace

GAddFontDIMMWrapper::GAddFontDIMMWrapper(std::unique_ptr<GAddFontDIMMFeature> feature,
                                         std::unique_ptr<GModalDialog> errorDialog)
    : GControlWrapper(std::move(feature), kAddHelp), errorDialog_(std::move(errorDialog)) {}

void GAddFontDIMMWrapper::OnAttach() {
  const int set = Importer().TargetSet();
  if (set == GAddFontDIMMFeature::kNoSet) {
    (void)EnableWindow(GetDlgItem(DialogWindow(), fontdimms::kNameEdit), FALSE);
    (void)EnableWindow(GetDlgItem(DialogWindow(), IDOK), FALSE);
    return;
  }
  // Set 6 reads string 13194 + 6 = 13200.
  Importer().SetName(AddDimmResourceText(fontdimms::kDimmNameBase + static_cast<unsigned>(set)));
  (void)SetDlgItemTextW(DialogWindow(), fontdimms::kNameEdit, Importer().Name().c_str());
}

int GAddFontDIMMWrapper::OnMessage(UINT message, WPARAM wParam, LPARAM) {
  if (message != WM_COMMAND) return 0;
  const int id = LOWORD(wParam);
  const WORD code = HIWORD(wParam);
  if (id == fontdimms::kNameEdit && code == EN_CHANGE) {
    (void)SendDlgItemMessageW(DialogWindow(), id, EM_LIMITTEXT, kMaxNameCharacters, 0);
  } else if (id == fontdimms::kBrowseButton && code == BN_CLICKED) {
    Browse();
  } else if (id == IDOK) {
    Import();
  }
  return 0;
}

void GAddFontDIMMWrapper::Browse() {
  const std::u16string title = AddDimmResourceText(fontdimms::kBrowseTitle);
  const std::u16string filters = FontFileFilterList();
  // The buffer must start with NUL, or the dialog would take its content as an initial file name.
  // It has to hold the folder and all names together; when they do not fit, the call fails and the
  // choice is dropped.
  std::vector<char16_t> buffer(kChosenFilesBuffer, 0);
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = DialogWindow();
  dialog.lpstrFilter = filters.c_str();
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = buffer.data();
  dialog.nMaxFile = static_cast<DWORD>(buffer.size());
  // A second Browse starts in the folder of the last choice; null leaves the starting folder to
  // Windows.
  dialog.lpstrInitialDir = location_.empty() ? nullptr : location_.c_str();
  dialog.lpstrTitle = title.c_str();
  dialog.Flags = OFN_ALLOWMULTISELECT | OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
  (void)EnableWindow(DialogWindow(), FALSE);
  const BOOL chosen = GetOpenFileNameW(&dialog);
  (void)EnableWindow(DialogWindow(), TRUE);
  buffer.back() = 0;
  // Cancelling keeps the earlier choice. The range check guards the table lookup by filterIndex -
  // 1 later on.
  if (chosen == FALSE || dialog.nFilterIndex < 1 || dialog.nFilterIndex > std::size(kFontFileFilters)) return;
  // The whole buffer is copied by iterators, because a copy from a C string would end at the first
  // NUL and lose the names after the folder.
  TakeChosenFiles(std::u16string(buffer.begin(), buffer.end()), dialog.nFileOffset, dialog.nFilterIndex);
}

void GAddFontDIMMWrapper::TakeChosenFiles(const std::u16string& buffer, size_t nameOffset, DWORD filterIndex) {
  // Several files: the folder and each name, NUL-separated; one file: its full path.
  const std::u16string first(buffer.c_str());
  std::vector<std::u16string> names;
  // For "C:\f", "a.pfm", "b.pfm" the folder has 4 characters, so names start at 5 and 11, and the
  // NUL at 17 ends the loop. After a single full path the next character is already NUL, and no
  // name is collected.
  for (size_t at = first.size() + 1; at < buffer.size() && buffer[at] != 0;) {
    names.emplace_back(buffer.c_str() + at);
    at += names.back().size() + 1;
  }
  if (names.empty()) {
    // For "C:\f\a.pfm" the offset is 5, giving the folder "C:\f" and the name "a.pfm". An offset
    // out of range is replaced by the position after the last backslash.
    const size_t split = nameOffset > 0 && nameOffset <= first.size() ? nameOffset : first.find_last_of(u'\\') + 1;
    location_ = first.substr(0, split > 0 ? split - 1 : 0);
    if (split < first.size()) names.push_back(first.substr(split));
  } else {
    location_ = first;
  }
  // AddChosen appends, so the earlier names must go first; the errors of an earlier import are
  // dropped with them.
  Importer().ClearChosen();
  Importer().Errors().Clear();
  for (const std::u16string& name : names) Importer().AddChosen(name);
  (void)SetDlgItemTextW(DialogWindow(), fontdimms::kLocationText, location_.c_str());
  (void)EnableWindow(GetDlgItem(DialogWindow(), IDOK), names.empty() ? FALSE : TRUE);
  // A specific filter fixes the pattern, as index 2 gives row 1, "*.pfm". Returning here also
  // skips the automatic OK, so the user confirms.
  if (filterIndex > 1) {
    pattern_ = kFontFileFilters[filterIndex - 1].pattern;
    return;
  }
  // The first name alone decides the pattern. Chosen files of another kind then do not match it
  // and are not imported.
  const std::u16string lowered = names.empty() ? std::u16string() : LowerFileName(names.front());
  // A cartridge or a font-data file is one DIMM by itself: the dialog is confirmed at once.
  const bool wholeDimm = lowered.find(u".kzd") != std::u16string::npos || lowered.find(u".pcm") != std::u16string::npos;
  pattern_ = lowered.find(u".kzd") != std::u16string::npos   ? u"*.kzd"
             : lowered.find(u".pcm") != std::u16string::npos ? u"*.pcm"
                                                             : u"*.pfm";
  // Posted rather than sent, so the command is handled after Browse has returned.
  if (wholeDimm) (void)PostMessageW(DialogWindow(), WM_COMMAND, IDOK, 0);
}

void GAddFontDIMMWrapper::Import() {
  // The extra zeroed element keeps the text terminated. An empty field leaves the importer's
  // present name in place.
  std::vector<char16_t> name(kNameReadLength + 1, 0);
  (void)GetDlgItemTextW(DialogWindow(), fontdimms::kNameEdit, name.data(), kNameReadLength);
  if (name[0] != 0) Importer().SetName(name.data());
  const int added = Importer().ImportFiles(location_, pattern_);
  // The error dialog can also follow a successful import, when some files failed or a face still
  // has to be installed.
  if (added == 0 || !Importer().Errors().Empty()) (void)errorDialog_->DoModal(DialogWindow(), 0);
}
