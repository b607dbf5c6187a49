#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/FolderIndex.h"
#include "platform/files/WindowsPath.h"
#include "platform/files/WorldFolder.h"

namespace plat {

// Where a Windows path lies on the host, and what is there.
struct HostLocation {
  // The full Windows path, its existing names spelt as they are on the host.
  WindowsPath windowsPath;
  std::filesystem::path hostPath;
  bool exists = false;
  bool isDirectory = false;
  // The directory that holds (or would hold) the path exists.
  bool parentExists = false;
  // A drive or share root or a mount point: never removed through the Windows calls.
  bool isRoot = false;
};

// The files of the simulated machine. Each world has its own sandbox: a fresh host
// directory under the host's temporary directory (WorldFolder), removed with everything
// in it when the world goes or the run is interrupted. Drive C: and every other root (a drive letter, a share
// "\\server\share") is a directory of the sandbox, created when first reached. A mount
// maps a Windows directory onto an existing host directory instead (tests mount the
// build's module directory). Windows names are case-insensitive: each existing name is
// found on the host without regard to case; a new name keeps the case it is given.
class FileSystem {
 public:
  FileSystem();
  ~FileSystem();
  FileSystem(const FileSystem&) = delete;
  FileSystem& operator=(const FileSystem&) = delete;

  const std::filesystem::path& SandboxRoot() const { return sandbox_.Root(); }

  // Makes the folders every Windows machine has (SystemFolders.h, the printer drivers'
  // folder) where they are missing: a fresh sandbox gets them, and so does one whose
  // contents were replaced by a kept machine's.
  void MakeSystemFolders();

  // Maps the Windows directory `windowsPrefix` (a full path) onto `hostDirectory`; a later
  // mount of the same prefix replaces the earlier one. False when the prefix is not a full
  // path or the host directory does not exist.
  [[nodiscard]] bool Mount(std::u16string_view windowsPrefix, const std::filesystem::path& hostDirectory);

  // The full form of a path relative to the current directory; null when malformed.
  std::optional<WindowsPath> FullPath(std::u16string_view path) const;
  HostLocation Locate(const WindowsPath& path) const;
  // Where the path lies on the host when every name below its root or mount is spelt as
  // the host spells it, found without asking the host: an open that needs an existing
  // file can try it first. Nothing when the path is a root or a mount point itself.
  std::optional<std::filesystem::path> HostPathAsSpelt(const WindowsPath& path) const;

  // The current directory: must exist as a directory to be set.
  std::u16string CurrentDirectory() const;
  [[nodiscard]] bool SetCurrentDirectory(std::u16string_view path);

  // The directory that holds the driver's modules; bare module names are found there.
  std::u16string ModuleDirectory() const;
  [[nodiscard]] bool SetModuleDirectory(std::u16string_view path);

  // The path of the program the driver runs in (the process's main module).
  std::u16string HostExecutablePath() const;
  [[nodiscard]] bool SetHostExecutablePath(std::u16string_view path);

  // The index of the host folders' names. Every file call that makes, renames or removes
  // entries on the host holds a FolderIndex::Change on it around its host call and tells
  // it what it made or removed (host paths as Locate gave them), so that names are found
  // without regard to case at the same cost in any folder.
  FolderIndex& Folders() const { return folders_; }

  // The next candidate number for a temporary file name (1 to 0xFFFF, then again).
  uint16_t NextTempFileNumber();

 private:
  struct MountPoint {
    WindowsPath prefix;
    std::filesystem::path hostDirectory;
  };

  struct HostBase {
    std::filesystem::path directory;
    // How many of the path's names the directory covers.
    size_t covered = 0;
    // A drive or share root of the sandbox rather than a mounted directory.
    bool isRoot = false;
  };

  // The host directory standing for the root or the longest mount that covers `path`,
  // not yet looked at.
  HostBase Base(const WindowsPath& path) const;
  static std::optional<std::filesystem::path> SpeltBelow(const WindowsPath& path, const HostBase& base);
  // The location of an existing path whose every name below the base is spelt exactly
  // as on the host; nothing when the path ends at the base or is not found so spelt.
  [[nodiscard]] static std::optional<HostLocation> LocateAsSpelt(const WindowsPath& path, const HostBase& base);
  // Makes a missing root directory; true when the base is a directory.
  [[nodiscard]] bool PrepareBase(const HostBase& base) const;
  std::filesystem::path RootDirectory(const WindowsPath& path) const;
  std::optional<WindowsPath> ParseSettable(std::u16string_view path) const;

  mutable std::mutex mutex_;
  WorldFolder sandbox_;
  std::vector<MountPoint> mounts_;
  WindowsPath currentDirectory_;
  WindowsPath moduleDirectory_;
  WindowsPath hostExecutable_;
  uint16_t nextTempNumber_ = 1;
  // Locate is a query: the index it consults keeps itself up to date.
  mutable FolderIndex folders_;
};

}  // namespace plat
