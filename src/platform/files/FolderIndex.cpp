#include "platform/files/FolderIndex.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "platform/text/NameCase.h"
#include "platform/text/TextConversion.h"

namespace fs = std::filesystem;

namespace plat {

namespace {

std::u16string FoldedHostName(std::string_view hostName) { return FoldCase(FromUtf8(hostName)); }

FoldedNameHashes::Hash HashOfHostName(std::string_view hostName) {
  return FoldedNameHashes::Of(FoldedHostName(hostName));
}

struct DirectoryCloser {
  void operator()(DIR* directory) const { closedir(directory); }
};

}  // namespace

bool FolderIndex::Stamp::operator==(const Stamp& other) const {
  return device == other.device && inode == other.inode && modified.tv_sec == other.modified.tv_sec &&
         modified.tv_nsec == other.modified.tv_nsec;
}

std::optional<std::string> FolderIndex::Folder::Remembered(Hash hash, std::u16string_view folded) const {
  for (const Spelling& spelling : spellings) {
    // Two names may share a hash: the spelling must fold to the name asked for.
    if (spelling.hash == hash && FoldedHostName(spelling.hostName) == folded) return spelling.hostName;
  }
  return std::nullopt;
}

void FolderIndex::Folder::Remember(Hash hash, std::string hostName) {
  ForgetSpellings(hash);
  if (spellings.size() >= kMostSpellings) spellings.erase(spellings.begin());
  spellings.push_back({hash, std::move(hostName)});
}

void FolderIndex::Folder::ForgetSpellings(Hash hash) {
  std::erase_if(spellings, [hash](const Spelling& spelling) { return spelling.hash == hash; });
}

std::optional<std::string> FolderIndex::Find(const fs::path& directory, std::u16string_view name) {
  std::lock_guard lock(mutex_);
  const std::string& path = directory.native();
  const std::optional<Stamp> stamp = StampOf(path);
  const auto known = folders_.find(path);
  if (!stamp) {
    if (known != folders_.end()) folders_.erase(known);
    return std::nullopt;
  }
  const std::u16string folded = FoldCase(name);
  const Hash hash = FoldedNameHashes::Of(folded);
  if (known != folders_.end() && known->second.stamp == *stamp) {
    Folder& folder = known->second;
    folder.lastUse = ++uses_;
    if (!folder.names.Contains(hash)) return std::nullopt;
    if (std::optional<std::string> spelling = folder.Remembered(hash, folded)) return spelling;
  }
  return ReadAndFind(path, *stamp, known, folded, hash);
}

FolderIndex::Change::Change(FolderIndex& index, const fs::path& entry, const fs::path& other) : index_(index) {
  const fs::path* entries[] = {&entry, &other};
  for (size_t i = 0; i < std::size(entries); ++i) {
    if (entries[i]->empty()) continue;
    std::string folder = entries[i]->parent_path().native();
    if (i > 0 && folder == folders_[0].folder) continue;
    folders_[i].before = StampOf(folder);
    folders_[i].folder = std::move(folder);
  }
}

// The host call's error stays for its caller to read.
FolderIndex::Change::~Change() {
  const int error = errno;
  for (const Noted& noted : folders_) {
    if (!noted.folder.empty()) index_.Settle(noted.folder, noted.before);
  }
  errno = error;
}

void FolderIndex::Change::Added(const fs::path& path) { index_.Added(path); }

void FolderIndex::Change::Removed(const fs::path& path) { index_.Removed(path); }

uint64_t FolderIndex::Reads() const { return reads_.load(); }

void FolderIndex::Added(const fs::path& path) {
  std::lock_guard lock(mutex_);
  const auto folder = folders_.find(path.parent_path().native());
  if (folder == folders_.end()) return;
  const Hash hash = HashOfHostName(path.filename().native());
  folder->second.names.Add(hash);
  // A name just made is the likeliest to be asked for in another case next; a spelling
  // kept for it before may be one the host no longer holds.
  folder->second.Remember(hash, path.filename().native());
}

void FolderIndex::Removed(const fs::path& path) {
  std::lock_guard lock(mutex_);
  folders_.erase(path.native());
  const auto folder = folders_.find(path.parent_path().native());
  if (folder == folders_.end()) return;
  const Hash hash = HashOfHostName(path.filename().native());
  // Nothing is taken out when the entry was made behind the layer's back since the
  // folder was read.
  folder->second.names.Remove(hash);
  folder->second.ForgetSpellings(hash);
}

// A folder whose stamp moved before the call (another program made or removed an entry)
// keeps the stamp the index read it with, so that it is read again when next asked.
void FolderIndex::Settle(const std::string& directory, const std::optional<Stamp>& before) {
  std::lock_guard lock(mutex_);
  const auto folder = folders_.find(directory);
  if (folder == folders_.end() || !before || !(folder->second.stamp == *before)) return;
  const std::optional<Stamp> stamp = StampOf(directory);
  if (stamp) {
    folder->second.stamp = *stamp;
  } else {
    folders_.erase(folder);
  }
}

std::optional<FolderIndex::Stamp> FolderIndex::StampOf(const std::string& directory) {
  struct stat info {};
  if (stat(directory.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return std::nullopt;
  return Stamp{info.st_dev, info.st_ino, info.st_mtim};
}

std::optional<std::string> FolderIndex::ReadAndFind(const std::string& directory, const Stamp& stamp,
                                                    Folders::iterator known, std::u16string_view folded, Hash hash) {
  // The stamp is taken before the folder is read: a change made while it is read shows
  // as a changed stamp next time.
  Folder fresh{stamp, {}, {}, ++uses_};
  std::optional<std::string> spelling;
  if (!Read(directory, folded, fresh, spelling)) {
    if (known != folders_.end()) folders_.erase(known);
    return std::nullopt;
  }
  if (spelling) fresh.Remember(hash, *spelling);
  if (known != folders_.end()) {
    known->second = std::move(fresh);
  } else {
    if (folders_.size() >= kMostFolders) ForgetLeastUsed();
    folders_.emplace(directory, std::move(fresh));
  }
  return spelling;
}

bool FolderIndex::Read(const std::string& directory, std::u16string_view folded, Folder& folder,
                       std::optional<std::string>& spelling) {
  std::unique_ptr<DIR, DirectoryCloser> listing(opendir(directory.c_str()));
  if (listing == nullptr) return false;
  ++reads_;
  while (const dirent* entry = readdir(listing.get())) {
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    const std::u16string entryFolded = FoldedHostName(entry->d_name);
    folder.names.Add(FoldedNameHashes::Of(entryFolded));
    if (!spelling && entryFolded == folded) spelling = entry->d_name;
  }
  return true;
}

void FolderIndex::ForgetLeastUsed() {
  const auto oldest = std::min_element(folders_.begin(), folders_.end(), [](const auto& a, const auto& b) {
    return a.second.lastUse < b.second.lastUse;
  });
  if (oldest != folders_.end()) folders_.erase(oldest);
}

}  // namespace plat
