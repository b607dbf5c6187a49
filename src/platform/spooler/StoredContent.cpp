#include "platform/spooler/StoredContent.h"

#include <unistd.h>
#include <zlib.h>

#include <vector>

#include "platform/files/HostFileIo.h"
#include "platform/files/HostInputFile.h"

namespace plat {

std::optional<StoredContent> StoredContent::OfHostFile(const std::filesystem::path& file, uint64_t most) {
  HostInputFile::Result refusal;
  const int descriptor = HostInputFile::Open(file, most, refusal);
  if (descriptor < 0) return std::nullopt;
  StoredContent content;
  content.source = file;
  content.crc32 = static_cast<uint32_t>(::crc32(0L, Z_NULL, 0));
  content.adler32 = static_cast<uint32_t>(::adler32(0L, Z_NULL, 0));
  std::vector<Bytef> block(size_t{1} << 20);
  bool whole = false;
  for (;;) {
    size_t got = 0;
    const int64_t offset = static_cast<int64_t>(content.size);
    if (ReadFromHostAt(descriptor, block.data(), block.size(), offset, got) != 0 || content.size + got > most) break;
    if (got == 0) {
      whole = true;
      break;
    }
    content.crc32 = static_cast<uint32_t>(::crc32(content.crc32, block.data(), static_cast<uInt>(got)));
    content.adler32 = static_cast<uint32_t>(::adler32(content.adler32, block.data(), static_cast<uInt>(got)));
    content.size += got;
  }
  (void)::close(descriptor);
  if (!whole) return std::nullopt;
  return content;
}

}  // namespace plat
