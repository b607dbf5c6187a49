#pragma once

#include <deque>
#include <memory>
#include <string_view>

#include "platform/files/FileSystem.h"
#include "platform/files/Files.h"
#include "platform/system/KernelObject.h"

namespace plat {

// A directory listing in progress (FindFirstFileW / FindNextFileW): the matching
// entries, taken when the search starts, handed out one by one.
class FileSearch : public KernelObject {
 public:
  // The entries of `directory` whose names match `pattern`, sorted by name.
  static std::shared_ptr<FileSearch> Start(const HostLocation& directory,
                                           std::u16string_view pattern);

  // Hands out the next entry; false when none is left.
  [[nodiscard]] bool Next(WIN32_FIND_DATAW& entry);

 private:
  std::deque<WIN32_FIND_DATAW> entries_;
};

}  // namespace plat
