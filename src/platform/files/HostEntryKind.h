#pragma once

#include <filesystem>
#include <string>

namespace plat {

// What a host path names once its links are followed, for a refusal that says why a path
// cannot serve: "a folder", "a file", "a FIFO", "a character device", "a block device",
// "a socket", "a symbolic link that leads nowhere", "a symbolic link in a loop of links", or
// "nothing" when there is no entry.
[[nodiscard]] std::string HostEntryKind(const std::filesystem::path& path);

}  // namespace plat
