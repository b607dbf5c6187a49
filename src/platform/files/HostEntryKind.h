#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace plat {

// What a host path names once its links are followed, for a refusal that says why a path
// cannot serve: "a folder", "a file", "a FIFO", "a character device", "a block device",
// "a socket", "a symbolic link that leads nowhere", "a symbolic link in a loop of links", or
// "nothing" when there is no entry.
[[nodiscard]] std::string HostEntryKind(const std::filesystem::path& path);

// Why `path` cannot be a folder a run works in: it names something other than a folder
// ("it is a FIFO, not a folder"), or nothing, in a place where no folder can be made ("it
// would lie in X, which is a file, not a folder"). Nothing when it is a folder (links
// followed), or when it can be made with the folders it lies in.
[[nodiscard]] std::optional<std::string> WhyNoFolderCanBeThere(const std::filesystem::path& path);

// Whether `path` itself (not followed if a link) still names the file or folder open on
// `descriptor`: false once it was removed, or replaced by another, since it was opened.
[[nodiscard]] bool PathNamesOpenFile(const std::filesystem::path& path, int descriptor);

}  // namespace plat
