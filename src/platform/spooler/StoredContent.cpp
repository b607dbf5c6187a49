#include "platform/spooler/StoredContent.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <vector>

namespace plat {

namespace {

// A descriptor of the regular file `file` names, opened without waiting; -1 for anything
// else.
int OpenRegularFile(const std::filesystem::path& file) {
  int descriptor = -1;
  do {
    descriptor = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  } while (descriptor < 0 && errno == EINTR);
  struct stat info {};
  if (descriptor >= 0 && (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode))) {
    (void)::close(descriptor);
    return -1;
  }
  return descriptor;
}

}  // namespace

std::optional<StoredContent> StoredContent::OfHostFile(const std::filesystem::path& file, uint64_t most) {
  const int descriptor = OpenRegularFile(file);
  if (descriptor < 0) return std::nullopt;
  StoredContent content;
  content.source = file;
  content.crc32 = static_cast<uint32_t>(::crc32(0L, Z_NULL, 0));
  content.adler32 = static_cast<uint32_t>(::adler32(0L, Z_NULL, 0));
  std::vector<Bytef> block(size_t{1} << 20);
  ssize_t count = 0;
  while ((count = ::read(descriptor, block.data(), block.size())) != 0) {
    if (count < 0 && errno == EINTR) continue;
    if (count < 0 || content.size + static_cast<uint64_t>(count) > most) break;
    content.crc32 = static_cast<uint32_t>(::crc32(content.crc32, block.data(), static_cast<uInt>(count)));
    content.adler32 = static_cast<uint32_t>(::adler32(content.adler32, block.data(), static_cast<uInt>(count)));
    content.size += static_cast<uint64_t>(count);
  }
  (void)::close(descriptor);
  if (count != 0) return std::nullopt;
  return content;
}

}  // namespace plat
