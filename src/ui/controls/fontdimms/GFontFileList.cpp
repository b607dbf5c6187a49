/*
 * Searches one directory for files that match a pattern and keeps their bare names, replacing the
 * previous list at each scan.
 */
#include "ui/controls/fontdimms/GFontFileList.h"

#include "platform/files/Files.h"

GFontFileList::GFontFileList(std::u16string directory, std::u16string pattern)
    : directory_(std::move(directory)), pattern_(std::move(pattern)) {
  if (directory_.empty() || directory_.back() != u'\\') directory_ += u'\\';
}

size_t GFontFileList::Scan() {
  names_.clear();
  WIN32_FIND_DATAW found{};
  HANDLE search = FindFirstFileW((directory_ + pattern_).c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return 0;
  do {
    // A directory can match the pattern as well, so entries with that attribute are passed over.
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) names_.emplace_back(found.cFileName);
  } while (FindNextFileW(search, &found) != FALSE);
  (void)FindClose(search);
  return names_.size();
}
