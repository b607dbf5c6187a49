/*
 * Asks the host's file system what stands at a path and puts the answer into words for messages.
 * The folder check first accepts a folder, then reports any other entry, then climbs to the
 * nearest existing ancestor, wording both refusals through HostEntryKind.
 */
#include "platform/files/HostEntryKind.h"

#include <sys/stat.h>

#include <cerrno>
#include <system_error>

namespace plat {

std::string HostEntryKind(const std::filesystem::path& path) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::file_type type = fs::status(path, error).type();
  // Tested before the type, since a looping link would otherwise reach the default case and be
  // called one that leads nowhere.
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

namespace plat {

std::optional<std::string> WhyNoFolderCanBeThere(const std::filesystem::path& path) {
  namespace fs = std::filesystem;
  std::error_code error;
  if (fs::is_directory(path, error)) return std::nullopt;
  if (fs::exists(fs::symlink_status(path, error))) return "it is " + HostEntryKind(path) + ", not a folder";
  // A file in mid-path is left to the climb below, which can name it.
  if (error && error != std::errc::no_such_file_or_directory && error != std::errc::not_a_directory) {
    return error.message();
  }
  // Nothing there: it is made, with the folders it lies in, below the nearest one there.
  fs::path above = path.parent_path();
  while (!above.empty() && !fs::exists(fs::symlink_status(above, error))) above = above.parent_path();
  // For /a/f/x/y with /a/f a file, the climb stops at /a/f; a relative path may run out empty,
  // which is no obstacle.
  if (!above.empty() && !fs::is_directory(above, error)) {
    return "it would lie in " + above.string() + ", which is " + HostEntryKind(above) + ", not a folder";
  }
  return std::nullopt;
}

bool PathNamesOpenFile(const std::filesystem::path& path, int descriptor) {
  struct stat open {};
  struct stat named {};
  // Inode numbers are unique only within one device, so both must match.
  return ::fstat(descriptor, &open) == 0 && ::lstat(path.c_str(), &named) == 0 && open.st_dev == named.st_dev &&
         open.st_ino == named.st_ino;
}

}  // namespace plat
