#pragma once

#include <string>
#include <vector>

// The font files of one directory that match a pattern ("*.pfm"), found with
// FindFirstFileW and FindNextFileW.
class GFontFileList {
 public:
  GFontFileList(std::u16string directory, std::u16string pattern);

  // Lists the matching files again; their count.
  size_t Scan();
  [[nodiscard]] size_t Count() const { return names_.size(); }
  [[nodiscard]] const std::u16string& Name(size_t index) const { return names_.at(index); }
  // The directory, a backslash and the name.
  [[nodiscard]] std::u16string FullPath(size_t index) const { return directory_ + Name(index); }

 private:
  std::u16string directory_;  // ends in a backslash
  std::u16string pattern_;
  std::vector<std::u16string> names_;
};
