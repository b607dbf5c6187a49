#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

namespace plat {

// A font file of the machine opened for reading, named by its path relative to the font
// directory (SetFontDirectory). Every read stays inside the file: a range that does not lie
// wholly in it fails without reading. Reads are positioned, so several threads may read
// through one reader at once.
class FontFileReader {
 public:
  // Null when the path would leave the font directory (empty, absolute, or with a ".."
  // step) or the file cannot be opened.
  [[nodiscard]] static std::unique_ptr<FontFileReader> Open(std::string_view relativePath);
  // Whether a relative path names a file inside the font directory.
  [[nodiscard]] static bool IsInsideFontDirectory(std::string_view relativePath);

  ~FontFileReader();
  FontFileReader(const FontFileReader&) = delete;
  FontFileReader& operator=(const FontFileReader&) = delete;

  uint64_t Size() const { return size_; }
  // Fills `bytes` from `offset`: true only when the whole range lies in the file and was read.
  [[nodiscard]] bool ReadAt(uint64_t offset, std::span<uint8_t> bytes) const;

 private:
  FontFileReader(int descriptor, uint64_t size) : descriptor_(descriptor), size_(size) {}

  int descriptor_;
  uint64_t size_;
};

}  // namespace plat
