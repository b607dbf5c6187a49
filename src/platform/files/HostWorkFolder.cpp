/*
 * Makes a uniquely named work folder under the host's temporary folder and ties its removal both
 * to the object's end and to an interrupting signal.
 */
#include "platform/files/HostWorkFolder.h"

#include <system_error>

namespace plat {

HostWorkFolder::HostWorkFolder(const std::string& purpose) {
  std::error_code error;
  const std::filesystem::path temporary = std::filesystem::temp_directory_path(error);
  if (error) {
    error_ = error.value();
    return;
  }
  // Made and registered whole, so that an interruption never leaves it behind.
  const InterruptCleanup::Deferral whole = InterruptCleanup::Defer();
  held_ = RunFolder(temporary, std::string(RunFolder::kWorkKind) + purpose);
  if (held_.Path().empty()) {
    error_ = held_.Error();
    return;
  }
  removedOnInterrupt_ = InterruptCleanup::RemoveOnInterrupt(held_.Path(), std::string(RunFolder::kMarkName));
}

HostWorkFolder::~HostWorkFolder() {
  if (held_.Path().empty()) return;
  RunFolder::Remove(held_.Path());
  // Released only after the removal, so that a signal arriving meanwhile still finds the folder
  // registered.
  removedOnInterrupt_.Release();
}

}  // namespace plat
