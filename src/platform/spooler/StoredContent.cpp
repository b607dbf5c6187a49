#include "platform/spooler/StoredContent.h"

#include <zlib.h>

#include <fstream>
#include <vector>

namespace plat {

std::optional<StoredContent> StoredContent::OfHostFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  StoredContent content;
  content.source = file;
  content.crc32 = static_cast<uint32_t>(::crc32(0L, Z_NULL, 0));
  content.adler32 = static_cast<uint32_t>(::adler32(0L, Z_NULL, 0));
  std::vector<char> block(size_t{1} << 20);
  while (in) {
    in.read(block.data(), static_cast<std::streamsize>(block.size()));
    const auto count = static_cast<uInt>(in.gcount());
    const auto* bytes = reinterpret_cast<const Bytef*>(block.data());
    content.crc32 = static_cast<uint32_t>(::crc32(content.crc32, bytes, count));
    content.adler32 = static_cast<uint32_t>(::adler32(content.adler32, bytes, count));
    content.size += count;
  }
  if (!in.eof()) return std::nullopt;
  return content;
}

}  // namespace plat
