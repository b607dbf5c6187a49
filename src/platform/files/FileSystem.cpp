/*
 * Turns Windows paths into places on the host and keeps the settings that relative paths and
 * module look-ups rest on. Base picks the mount or sandbox root that covers a path; Locate then
 * tries the names exactly as given and, failing that, walks them one at a time with the help of
 * the folder index. The setters parse through FullPath and store whole paths. mutex_ guards the
 * mounts, the three stored paths and the temporary number; it is not recursive, so FullPath and
 * Base, which take it, must be called before a method locks it itself.
 */
#include "platform/files/FileSystem.h"

#include <system_error>

#include "platform/system/SystemFolders.h"
#include "platform/text/NameCase.h"
#include "platform/text/TextConversion.h"

namespace fs = std::filesystem;

namespace plat {

namespace {

// Meant for the constant full paths in this code, since the parse result is dereferenced
// unchecked.
WindowsPath DefaultPath(std::u16string_view text) { return *WindowsPath::Parse(text); }

fs::path HostName(std::u16string_view name) { return fs::path(ToUtf8(name)); }

bool IsDirectory(const fs::path& path) {
  std::error_code error;
  return fs::is_directory(path, error);
}

struct FoundEntry {
  fs::path name;
  // Following a symbolic link.
  bool isDirectory = false;
};

// The entry `name` of `directory` as the host spells it, when it exists there.
std::optional<FoundEntry> EntryAsSpelt(const fs::path& directory, fs::path name) {
  std::error_code error;
  const fs::path path = directory / name;
  // The link itself is queried, so a link whose target is gone still exists as an entry, only not
  // as a directory. Just links cost the second query.
  const fs::file_status status = fs::symlink_status(path, error);
  if (!fs::exists(status)) return std::nullopt;
  const bool isDirectory = fs::is_symlink(status) ? IsDirectory(path) : fs::is_directory(status);
  return FoundEntry{std::move(name), isDirectory};
}

// The entry of `directory` whose name equals `name` without regard to case; the exact
// spelling wins when both exist. One status query answers both questions for an entry
// that is not a symbolic link; the folder's index answers for other spellings.
std::optional<FoundEntry> FindEntry(FolderIndex& folders, const fs::path& directory, std::u16string_view name) {
  if (std::optional<FoundEntry> exact = EntryAsSpelt(directory, HostName(name))) return exact;
  std::optional<std::string> spelt = folders.Find(directory, name);
  // The index only supplies a spelling; the host is asked again, so a name that has gone by now is
  // not reported as found.
  return spelt ? EntryAsSpelt(directory, *spelt) : std::nullopt;
}

}  // namespace

FileSystem::FileSystem()
    : currentDirectory_(DefaultPath(u"C:\\WINDOWS\\system32")),
      moduleDirectory_(DefaultPath(u"C:\\WINDOWS\\system32\\spool\\drivers\\w32x86\\3")),
      hostExecutable_(DefaultPath(u"C:\\WINDOWS\\EXPLORER.EXE")) {
  MakeSystemFolders();
}

void FileSystem::MakeSystemFolders() {
  for (std::u16string_view folder : {std::u16string_view(u"C:\\WINDOWS\\system32\\spool\\drivers\\w32x86\\3"),
                                     kSpoolerDirectory, kUserTempDirectory}) {
    // The names go in as the constants spell them, below the drive's directory:
    // C:\WINDOWS\system32 lies at C/WINDOWS/system32 in the sandbox.
    const WindowsPath path = DefaultPath(folder);
    fs::path host = RootDirectory(path);
    for (const std::u16string& name : path.Components()) host /= HostName(name);
    (void)sandbox_.MakeFolders(host);
  }
}

FileSystem::~FileSystem() = default;

bool FileSystem::Mount(std::u16string_view windowsPrefix, const fs::path& hostDirectory) {
  std::optional<WindowsPath> prefix = WindowsPath::Parse(windowsPrefix);
  if (!prefix || !IsDirectory(hostDirectory)) return false;
  std::lock_guard lock(mutex_);
  // The mount point and its parents show in listings of the sandbox like any directory.
  fs::path placeholder = RootDirectory(*prefix);
  // Each level reuses the host's spelling of an existing folder, so mounting C:\windows\x does not
  // make a second folder beside WINDOWS. The change is held per level, around the call that may
  // make that folder.
  for (const std::u16string& name : prefix->Components()) {
    std::optional<FoundEntry> found = FindEntry(folders_, placeholder, name);
    placeholder /= found ? found->name : HostName(name);
    FolderIndex::Change change(folders_, placeholder);
    if (sandbox_.MakeFolders(placeholder)) change.Added(placeholder);
  }
  // At most one mount per prefix remains, so Base never has to choose between two of the same
  // length.
  std::erase_if(mounts_, [&](const MountPoint& m) { return m.prefix.SameAs(*prefix); });
  mounts_.push_back({*prefix, hostDirectory});
  return true;
}

std::optional<WindowsPath> FileSystem::FullPath(std::u16string_view path) const {
  std::lock_guard lock(mutex_);
  return WindowsPath::Parse(path, &currentDirectory_);
}

std::optional<fs::path> FileSystem::HostPathAsSpelt(const WindowsPath& path) const {
  return SpeltBelow(path, Base(path));
}

std::optional<fs::path> FileSystem::SpeltBelow(const WindowsPath& path, const HostBase& base) {
  const std::vector<std::u16string>& names = path.Components();
  if (base.covered == names.size()) return std::nullopt;
  fs::path host = base.directory;
  for (size_t i = base.covered; i < names.size(); ++i) host /= HostName(names[i]);
  return host;
}

std::optional<HostLocation> FileSystem::LocateAsSpelt(const WindowsPath& path, const HostBase& base) {
  std::optional<fs::path> spelt = SpeltBelow(path, base);
  if (!spelt) return std::nullopt;
  fs::path host = *std::move(spelt);
  std::error_code error;
  const fs::file_status status = fs::symlink_status(host, error);
  if (!fs::exists(status)) return std::nullopt;
  const bool isDirectory = fs::is_symlink(status) ? IsDirectory(host) : fs::is_directory(status);
  // Being found proves that the parent exists, and a path below the base is no root.
  return HostLocation{path, std::move(host), true, isDirectory, true, false};
}

HostLocation FileSystem::Locate(const WindowsPath& path) const {
  const HostBase base = Base(path);
  // Most names are spelt as they are on the host: one status query settles those.
  if (std::optional<HostLocation> spelt = LocateAsSpelt(path, base)) return *std::move(spelt);
  const std::vector<std::u16string>& names = path.Components();
  const size_t covered = base.covered;
  fs::path host = base.directory;
  std::vector<std::u16string> spelt(names.begin(), names.begin() + static_cast<ptrdiff_t>(covered));
  // The base directory is looked at only when the path ends there or its first name is
  // not found in it: an entry found in it shows that it is a directory.
  const bool endsAtBase = covered == names.size();
  const bool baseIsDirectory = endsAtBase && PrepareBase(base);
  HostLocation location{path, host, baseIsDirectory, baseIsDirectory, true, endsAtBase};
  // Each round describes the path up to names[i], so the last one's answer stands. For
  // C:\Windows\new.txt on a host with WINDOWS, the first round finds a directory and the second
  // finds nothing, leaving parentExists true and exists false. For C:\a\b\c without a, the rounds
  // for b and c have no directory to search, so parentExists ends false.
  for (size_t i = covered; i < names.size(); ++i) {
    bool directoryReached = i == covered || (location.exists && location.isDirectory);
    std::optional<FoundEntry> found = directoryReached ? FindEntry(folders_, host, names[i]) : std::nullopt;
    // Makes a sandbox root that was not there yet, so that a first file can be created in it.
    if (i == covered && !found) directoryReached = PrepareBase(base);
    host /= found ? found->name : HostName(names[i]);
    spelt.push_back(found ? FromUtf8(found->name.string()) : names[i]);
    location.parentExists = directoryReached;
    location.exists = found.has_value();
    location.isDirectory = found && found->isDirectory;
  }
  location.windowsPath = WindowsPath(path.Root(), std::move(spelt));
  location.hostPath = host;
  return location;
}

std::u16string FileSystem::CurrentDirectory() const {
  std::lock_guard lock(mutex_);
  return currentDirectory_.ToString();
}

bool FileSystem::SetCurrentDirectory(std::u16string_view path) {
  std::optional<WindowsPath> full = FullPath(path);
  if (!full) return false;
  HostLocation location = Locate(*full);
  if (!location.isDirectory) return false;
  std::lock_guard lock(mutex_);
  // Locate's form is stored, with the names it found in the host's spelling.
  currentDirectory_ = location.windowsPath;
  return true;
}

std::u16string FileSystem::ModuleDirectory() const {
  std::lock_guard lock(mutex_);
  return moduleDirectory_.ToString();
}

bool FileSystem::SetModuleDirectory(std::u16string_view path) {
  // Unlike the current directory, this one need not exist: its characters are checked, but nothing
  // is looked up on the host.
  std::optional<WindowsPath> full = ParseSettable(path);
  if (!full) return false;
  std::lock_guard lock(mutex_);
  moduleDirectory_ = *full;
  return true;
}

std::u16string FileSystem::HostExecutablePath() const {
  std::lock_guard lock(mutex_);
  return hostExecutable_.ToString();
}

bool FileSystem::SetHostExecutablePath(std::u16string_view path) {
  std::optional<WindowsPath> full = ParseSettable(path);
  // A bare root has no last name that could be the program's file.
  if (!full || full->Components().empty()) return false;
  std::lock_guard lock(mutex_);
  hostExecutable_ = *full;
  return true;
}

uint16_t FileSystem::NextTempFileNumber() {
  std::lock_guard lock(mutex_);
  uint16_t number = nextTempNumber_++;
  // After 0xFFFF the counter wraps to 0, which is skipped: GetTempFileNameW answers 0 for failure.
  if (nextTempNumber_ == 0) nextTempNumber_ = 1;
  return number;
}

std::optional<WindowsPath> FileSystem::ParseSettable(std::u16string_view path) const {
  std::optional<WindowsPath> full = FullPath(path);
  if (!full || full->HasInvalidCharacters(false)) return std::nullopt;
  return full;
}

FileSystem::HostBase FileSystem::Base(const WindowsPath& path) const {
  {
    std::lock_guard lock(mutex_);
    const MountPoint* best = nullptr;
    for (const MountPoint& mount : mounts_) {
      if (!path.StartsWith(mount.prefix)) continue;
      // The longest prefix wins: with C:\A and C:\A\B mounted, C:\A\B\x lies in the second, with
      // two names covered.
      if (!best || mount.prefix.Components().size() > best->prefix.Components().size()) best = &mount;
    }
    // Copied out under the lock, as `best` points into mounts_.
    if (best) return {best->hostDirectory, best->prefix.Components().size(), false};
  }
  return {RootDirectory(path), 0, true};
}

bool FileSystem::PrepareBase(const HostBase& base) const {
  // Only sandbox roots are made on demand; a mounted directory that has gone stays missing.
  if (base.isRoot && !IsDirectory(base.directory)) (void)sandbox_.MakeFolders(base.directory);
  return IsDirectory(base.directory);
}

fs::path FileSystem::RootDirectory(const WindowsPath& path) const {
  if (!path.IsUnc()) return sandbox_.Root() / HostName(path.Root().substr(0, 1));
  // Share names are kept in upper case so that every spelling reaches one directory.
  std::u16string share = FoldCase(path.Root().substr(2));
  // \\server\share becomes UNC/SERVER/SHARE. Drive directories have one-letter names, so none can
  // collide with UNC.
  fs::path directory = sandbox_.Root() / "UNC";
  size_t separator = share.find(u'\\');
  return directory / HostName(share.substr(0, separator)) / HostName(share.substr(separator + 1));
}

}  // namespace plat
