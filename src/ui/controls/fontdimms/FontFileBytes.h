#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fontdimms {

// Whole-file reads and writes of the font DIMM files and the font files they are made
// from, by Windows path.
class FontFileBytes {
 public:
  // The file's bytes when it opens and holds fewer than `limit` bytes; false (and
  // nothing read) otherwise.
  [[nodiscard]] static bool Read(const std::u16string& path, size_t limit, std::vector<uint8_t>& bytes);
  // Writes the bytes to a new file beside `path` and moves it over `path` in one step, so
  // a write that fails leaves what was there. False when nothing was written.
  [[nodiscard]] static bool Replace(const std::u16string& path, const std::vector<uint8_t>& bytes);
  // Writes the bytes into a file that must not exist yet. False (and no file) otherwise.
  [[nodiscard]] static bool CreateNew(const std::u16string& path, const std::vector<uint8_t>& bytes);
  [[nodiscard]] static bool Exists(const std::u16string& path);
  static void Delete(const std::u16string& path);
};

}  // namespace fontdimms
