/*
 * Answers the open-file dialog from a script instead of showing a window. GetOpenFileNameW takes
 * the scripted answer, has Result lay out the text and offsets, and writes them to the caller's
 * structure once the buffer is known to be large enough. Its outcomes leave an error code in the
 * scripts object, where CommDlgExtendedError reads it.
 */
#include "platform/windows/CommonDialogs.h"

#include <algorithm>
#include <string>

#include "platform/system/World.h"
#include "platform/windows/FileDialogScripts.h"

namespace {

using plat::FileDialogScripts;

FileDialogScripts& Scripts() { return plat::Current<FileDialogScripts>(); }

BOOL FailDialog(DWORD error) {
  Scripts().SetLastError(error);
  return FALSE;
}

// A single name takes the plain full-path form even when multiple selection is allowed.
bool IsMultiple(const OPENFILENAMEW& dialog, const FileDialogScripts::Answer& answer) {
  return (dialog.Flags & OFN_ALLOWMULTISELECT) != 0 && answer.names.size() > 1;
}

// The text the dialog hands back, its terminating NULs included, and the offsets of
// the first name and of its extension.
std::u16string Result(const OPENFILENAMEW& dialog, const FileDialogScripts::Answer& answer,
                      WORD& nameOffset, WORD& extensionOffset) {
  if (IsMultiple(dialog, answer)) {
    const bool explorer = (dialog.Flags & OFN_EXPLORER) != 0;
    const char16_t separator = explorer ? u'\0' : u' ';
    // In explorer style, directory C:\a with names x and y gives C:\a, NUL, x, NUL, y and two
    // NULs: 10 characters, with the first name at offset 4 + 1 = 5. Offsets too large for a WORD
    // are held at 0xFFFF.
    std::u16string text = answer.directory;
    for (const std::u16string& name : answer.names) text += separator + name;
    text += explorer ? std::u16string(2, u'\0') : std::u16string(1, u'\0');
    nameOffset = static_cast<WORD>(std::min<size_t>(answer.directory.size() + 1, 0xFFFF));
    extensionOffset = 0;
    return text;
  }
  const std::u16string name = answer.names.empty() ? std::u16string() : answer.names.front();
  const std::u16string path = answer.directory.empty() ? name : answer.directory + u"\\" + name;
  nameOffset = static_cast<WORD>(std::min<size_t>(path.size() - name.size(), 0xFFFF));
  // Searching the name alone keeps a dot in the directory from counting. For C:\a\x.txt the name
  // starts at 5 and the extension at 5 + 1 + 1 = 7. Without a dot the offset is that of the
  // closing NUL.
  const size_t dot = name.rfind(u'.');
  extensionOffset = static_cast<WORD>(
      std::min<size_t>(dot == std::u16string::npos ? path.size() : nameOffset + dot + 1, 0xFFFF));
  return path + u'\0';
}

void CopyTitle(OPENFILENAMEW& dialog, const std::u16string& name) {
  if (dialog.lpstrFileTitle == nullptr || dialog.nMaxFileTitle == 0) return;
  // Leaves room for the NUL: x.txt with a limit of 4 becomes x.t.
  const size_t count = std::min<size_t>(name.size(), dialog.nMaxFileTitle - 1);
  std::copy_n(name.data(), count, dialog.lpstrFileTitle);
  dialog.lpstrFileTitle[count] = u'\0';
}

}  // namespace

BOOL GetOpenFileNameW(LPOPENFILENAMEW dialog) {
  if (dialog == nullptr || dialog->lStructSize < OPENFILENAME_SIZE_VERSION_400W) return FailDialog(CDERR_STRUCTSIZE);
  const FileDialogScripts::Answer answer = Scripts().Show(*dialog);
  // A cancelled dialog is reported as error 0, which tells it apart from a real failure.
  if (!answer.ok || answer.names.empty()) return FailDialog(0);
  WORD nameOffset = 0;
  WORD extensionOffset = 0;
  const std::u16string text = Result(*dialog, answer, nameOffset, extensionOffset);
  // The text already includes its NULs, so a buffer of exactly its size is enough.
  if (dialog->lpstrFile == nullptr || text.size() > dialog->nMaxFile) {
    if (dialog->lpstrFile != nullptr && dialog->nMaxFile >= 1) {
      dialog->lpstrFile[0] = static_cast<WCHAR>(std::min<size_t>(text.size(), 0xFFFF));
    }
    return FailDialog(FNERR_BUFFERTOOSMALL);
  }
  std::copy(text.begin(), text.end(), dialog->lpstrFile);
  dialog->nFileOffset = nameOffset;
  dialog->nFileExtension = extensionOffset;
  // Zero means the script chose no filter, and the caller's index stays.
  if (answer.filterIndex != 0) dialog->nFilterIndex = answer.filterIndex;
  if (!IsMultiple(*dialog, answer)) CopyTitle(*dialog, answer.names.front());
  // Clears the error a previous dialog may have left.
  Scripts().SetLastError(0);
  return TRUE;
}

DWORD CommDlgExtendedError() { return Scripts().LastError(); }
