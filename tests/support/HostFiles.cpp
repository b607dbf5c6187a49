/*
 * Opens a file at its end to learn its size, then fills a buffer of that size with a single read.
 * An empty file, one that cannot be opened and a read that falls short all give the same empty
 * result.
 */
#include "support/HostFiles.h"

#include <fstream>

namespace test {
namespace {

template <class Buffer>
Buffer ReadWhole(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
  if (size <= 0 || !in.seekg(0)) return Buffer();
  Buffer contents(static_cast<size_t>(size), 0);
  if (!in.read(reinterpret_cast<char*>(contents.data()), size)) return Buffer();
  return contents;
}

}  // namespace

std::string ReadHostFileText(const std::filesystem::path& path) { return ReadWhole<std::string>(path); }

std::vector<uint8_t> ReadHostFileBytes(const std::filesystem::path& path) {
  return ReadWhole<std::vector<uint8_t>>(path);
}

}  // namespace test
