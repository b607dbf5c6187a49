#include "platform/files/HostWorkFolder.h"

#include <stdlib.h>

#include <cerrno>
#include <system_error>

namespace plat {

HostWorkFolder::HostWorkFolder(const std::string& purpose) {
  std::error_code error;
  const std::filesystem::path temporary = std::filesystem::temp_directory_path(error);
  if (error) {
    error_ = error.value();
    return;
  }
  std::string name = (temporary / (purpose + "XXXXXX")).string();
  // Made and registered whole, so that an interruption never leaves it behind.
  const InterruptCleanup::Deferral whole = InterruptCleanup::Defer();
  if (mkdtemp(name.data()) == nullptr) {
    error_ = errno;
    return;
  }
  removedOnInterrupt_ = InterruptCleanup::RemoveOnInterrupt(name);
  path_ = name;
}

HostWorkFolder::~HostWorkFolder() {
  if (path_.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
  removedOnInterrupt_.Release();
}

}  // namespace plat
