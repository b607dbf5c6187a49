/*
 * Keeps a mutex-guarded, process-wide list of folder paths, each entered for its object's lifetime
 * and compared as normalized text.
 */
#include "platform/files/HostsOwnFolder.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace plat {

namespace {

namespace fs = std::filesystem;

struct {
  std::mutex mutex;
  std::vector<fs::path> folders;
} held;

// The folder as the held ones are compared: absolute, without `.`, `..` or a trailing slash.
fs::path Plain(const fs::path& folder) {
  std::error_code error;
  fs::path plain = fs::absolute(folder, error).lexically_normal();
  // With a trailing slash the last name is empty, so /a/b/ becomes /a/b; the root / is its own
  // parent and stays.
  if (plain.has_parent_path() && !plain.has_filename()) plain = plain.parent_path();
  return plain;
}

}  // namespace

HostsOwnFolder::HostsOwnFolder(const fs::path& folder) : folder_(Plain(folder)) {
  const std::lock_guard lock(held.mutex);
  held.folders.push_back(folder_);
}

HostsOwnFolder::~HostsOwnFolder() {
  const std::lock_guard lock(held.mutex);
  const auto found = std::find(held.folders.begin(), held.folders.end(), folder_);
  // Erases a single entry, so a folder held by two objects stays held until both are gone.
  if (found != held.folders.end()) held.folders.erase(found);
}

bool HostsOwnFolder::IsOne(const fs::path& folder) {
  const fs::path plain = Plain(folder);
  const std::lock_guard lock(held.mutex);
  return std::find(held.folders.begin(), held.folders.end(), plain) != held.folders.end();
}

bool HostsOwnFolder::Holds(const fs::path& file) {
  {
    // Unlocked again before IsOne, which locks the same non-recursive mutex.
    const std::lock_guard lock(held.mutex);
    if (held.folders.empty()) return false;
  }
  return IsOne(Plain(file).parent_path());
}

}  // namespace plat
