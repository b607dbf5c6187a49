#include "platform/files/HostEntryKind.h"

#include <cerrno>

namespace plat {

std::string HostEntryKind(const std::filesystem::path& path) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::file_type type = fs::status(path, error).type();
  if (error.value() == ELOOP) return "a symbolic link in a loop of links";
  switch (type) {
    case fs::file_type::directory:
      return "a folder";
    case fs::file_type::regular:
      return "a file";
    case fs::file_type::character:
      return "a character device";
    case fs::file_type::block:
      return "a block device";
    case fs::file_type::fifo:
      return "a FIFO";
    case fs::file_type::socket:
      return "a socket";
    default:
      return fs::is_symlink(fs::symlink_status(path, error)) ? "a symbolic link that leads nowhere" : "nothing";
  }
}

}  // namespace plat
