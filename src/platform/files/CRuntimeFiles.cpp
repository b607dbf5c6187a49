#include "platform/files/CRuntimeFiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>

#include "platform/files/FileFaults.h"
#include "platform/files/FileSystem.h"
#include "platform/files/HostStream.h"
#include "platform/system/World.h"
#include "platform/text/TextConversion.h"

namespace plat {

namespace {

// The full form of a path that can name a file; null with errno set otherwise.
std::optional<WindowsPath> FileName(FileSystem& files, const WCHAR* windowsPath) {
  if (!windowsPath) {
    errno = EINVAL;
    return std::nullopt;
  }
  std::optional<WindowsPath> full = files.FullPath(windowsPath);
  if (!full || full->Components().empty() || full->HasInvalidCharacters(false)) {
    errno = full ? EINVAL : ENOENT;
    return std::nullopt;
  }
  return full;
}

// The host location of a path; null with errno set when it cannot name a file.
std::optional<HostLocation> LocateForRuntime(const WCHAR* windowsPath) {
  auto& files = Current<FileSystem>();
  std::optional<WindowsPath> full = FileName(files, windowsPath);
  if (!full) return std::nullopt;
  HostLocation location = files.Locate(*full);
  // Windows opens and removes files only; the host would open a directory for reading.
  if (location.isDirectory) {
    errno = EACCES;
    return std::nullopt;
  }
  return location;
}

bool IsOpen(int descriptor) { return descriptor >= 0; }
bool IsOpen(const std::FILE* stream) { return stream != nullptr; }

// Opens the file through `open`, which may make it when it is missing; the folder index
// hears of a file made.
template <class Open>
auto NotingCreation(const HostLocation& location, Open open) {
  std::optional<FolderIndex::Change> change;
  if (!location.exists) change.emplace(Current<FileSystem>().Folders(), location.hostPath);
  auto opened = open(location.hostPath);
  if (change && IsOpen(opened)) change->Added(location.hostPath);
  return opened;
}

// An open of an existing file, tried on the path as spelt: most paths are, and the open
// itself then finds the file, with no look-up before it. Nothing when the file is not
// found so, and the full look-up must settle the name; a descriptor, or -1 with errno
// set, when the open settled it.
std::optional<int> OpenAsSpelt(const WCHAR* windowsPath, const char* mode, int64_t* size) {
  auto& files = Current<FileSystem>();
  std::optional<WindowsPath> full = FileName(files, windowsPath);
  if (!full) return -1;
  std::optional<std::filesystem::path> host = files.HostPathAsSpelt(*full);
  if (!host) return std::nullopt;
  const int descriptor = OpenHostDescriptor(*host, mode);
  if (descriptor < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
    // Windows opens files only; the host refuses a folder opened for writing so.
    if (errno == EISDIR) errno = EACCES;
    return -1;
  }
  struct stat info {};
  if (fstat(descriptor, &info) == 0 && !S_ISDIR(info.st_mode)) {
    if (size != nullptr) *size = info.st_size;
    return descriptor;
  }
  close(descriptor);
  errno = EACCES;
  return -1;
}

std::u16string ToWide(const char* text) {
  return text ? AnsiToUtf16(text) : std::u16string();
}

}  // namespace

FILE* fopen(const char* windowsPath, const char* mode) {
  if (!windowsPath) {
    errno = EINVAL;
    return nullptr;
  }
  std::u16string path = ToWide(windowsPath);
  std::u16string wideMode = ToWide(mode);
  return _wfopen(path.c_str(), mode ? wideMode.c_str() : nullptr);
}

int OpenDescriptor(const char* windowsPath, const char* mode, int64_t* size) {
  if (size != nullptr) *size = -1;
  if (!windowsPath || !mode) {
    errno = EINVAL;
    return -1;
  }
  const std::u16string wide = ToWide(windowsPath);
  Current<FileFaults>().Opening(wide, mode);
  if (mode[0] == 'r') {
    if (std::optional<int> opened = OpenAsSpelt(wide.c_str(), mode, size)) return *opened;
  }
  std::optional<HostLocation> location = LocateForRuntime(wide.c_str());
  if (!location) return -1;
  return NotingCreation(*location, [mode](const std::filesystem::path& host) { return OpenHostDescriptor(host, mode); });
}

int remove(const char* windowsPath) {
  if (!windowsPath) {
    errno = EINVAL;
    return -1;
  }
  return _wremove(ToWide(windowsPath).c_str());
}

FILE* _wfopen(const WCHAR* windowsPath, const WCHAR* mode) {
  if (!mode) {
    errno = EINVAL;
    return nullptr;
  }
  const std::string narrowMode = ToUtf8(mode);
  if (windowsPath) Current<FileFaults>().Opening(windowsPath, narrowMode);
  std::optional<HostLocation> location = LocateForRuntime(windowsPath);
  if (!location) return nullptr;
  return NotingCreation(*location, [&](const std::filesystem::path& host) { return OpenHostStream(host, narrowMode.c_str()); });
}

int _access(const char* windowsPath, int mode) {
  if (!windowsPath || (mode & ~6) != 0) {
    errno = EINVAL;
    return -1;
  }
  auto& files = Current<FileSystem>();
  std::optional<WindowsPath> full = files.FullPath(ToWide(windowsPath).c_str());
  if (!full) {
    errno = ENOENT;
    return -1;
  }
  int hostMode = ((mode & 2) ? W_OK : 0) | ((mode & 4) ? R_OK : 0);
  return access(files.Locate(*full).hostPath.c_str(), hostMode == 0 ? F_OK : hostMode);
}

int _wremove(const WCHAR* windowsPath) {
  std::optional<HostLocation> location = LocateForRuntime(windowsPath);
  if (!location) return -1;
  FolderIndex::Change change(Current<FileSystem>().Folders(), location->hostPath);
  const int result = unlink(location->hostPath.c_str());
  if (result == 0) change.Removed(location->hostPath);
  return result;
}

}  // namespace plat
