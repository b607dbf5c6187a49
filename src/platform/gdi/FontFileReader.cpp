/*
 * Opens a regular file below the font directory and measures it once; later reads are checked
 * against that size. The reader owns the descriptor from its construction to its destructor, while
 * Open closes it itself when measuring fails.
 */
#include "platform/gdi/FontFileReader.h"

#include <filesystem>

#include "platform/files/HostFileIo.h"
#include "platform/files/HostStream.h"
#include "platform/gdi/GdiControl.h"

namespace plat {

bool FontFileReader::IsInsideFontDirectory(std::string_view relativePath) {
  // A path handed on as a C string would end at an embedded null and name another file.
  if (relativePath.empty() || relativePath.find('\0') != std::string_view::npos) return false;
  const std::filesystem::path path(relativePath);
  if (path.is_absolute() || path.has_root_name() || path.has_root_directory()) return false;
  for (const auto& step : path) {
    if (step == "..") return false;
  }
  return true;
}

std::unique_ptr<FontFileReader> FontFileReader::Open(std::string_view relativePath) {
  if (!IsInsideFontDirectory(relativePath)) return nullptr;
  const std::filesystem::path path = std::filesystem::path(FontDirectory()) / relativePath;
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return nullptr;
  const int descriptor = OpenHostDescriptor(path, "rb");
  if (descriptor < 0) return nullptr;
  int64_t size = 0;
  if (HostFileSize(descriptor, size) != 0 || size < 0) {
    (void)CloseOnHost(descriptor);
    return nullptr;
  }
  return std::unique_ptr<FontFileReader>(new FontFileReader(descriptor, static_cast<uint64_t>(size)));
}

FontFileReader::~FontFileReader() { (void)CloseOnHost(descriptor_); }

bool FontFileReader::ReadAt(uint64_t offset, std::span<uint8_t> bytes) const {
  // Subtracting avoids the overflow that offset plus length could have: with size 100 and offset
  // 90, 20 bytes exceed the remaining 10.
  if (offset > size_ || bytes.size() > size_ - offset) return false;
  if (bytes.empty()) return true;
  size_t done = 0;
  return ReadFromHostAt(descriptor_, bytes.data(), bytes.size(), static_cast<int64_t>(offset), done) == 0 &&
         done == bytes.size();
}

}  // namespace plat
