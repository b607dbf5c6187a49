#include "platform/files/FolderIndex.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/text/NameCase.h"
#include "platform/text/TextConversion.h"

namespace fs = std::filesystem;

namespace plat {

namespace {

std::u16string FoldedHostName(std::string_view hostName) { return FoldCase(FromUtf8(hostName)); }

struct DirectoryCloser {
  void operator()(DIR* directory) const { closedir(directory); }
};

}  // namespace

size_t FolderIndex::FoldedHash::operator()(const std::string& hostName) const {
  return std::hash<std::u16string>{}(FoldedHostName(hostName));
}

size_t FolderIndex::FoldedHash::operator()(Folded folded) const {
  return std::hash<std::u16string_view>{}(folded.name);
}

bool FolderIndex::FoldedEqual::operator()(const std::string& a, const std::string& b) const {
  return a == b || FoldedHostName(a) == FoldedHostName(b);
}

bool FolderIndex::FoldedEqual::operator()(Folded a, const std::string& b) const {
  return a.name == FoldedHostName(b);
}

bool FolderIndex::FoldedEqual::operator()(const std::string& a, Folded b) const { return (*this)(b, a); }

bool FolderIndex::Stamp::operator==(const Stamp& other) const {
  return device == other.device && inode == other.inode && modified.tv_sec == other.modified.tv_sec &&
         modified.tv_nsec == other.modified.tv_nsec;
}

std::optional<std::string> FolderIndex::Find(const fs::path& directory, std::u16string_view name) {
  std::lock_guard lock(mutex_);
  Folder* folder = Current(directory.native());
  if (folder == nullptr) return std::nullopt;
  const std::u16string folded = FoldCase(name);
  const auto found = folder->names.find(Folded{folded});
  if (found == folder->names.end()) return std::nullopt;
  return *found;
}

void FolderIndex::Added(const fs::path& path) {
  std::lock_guard lock(mutex_);
  const auto folder = folders_.find(path.parent_path().native());
  if (folder == folders_.end()) return;
  std::string name = path.filename().native();
  auto [first, last] = folder->second.names.equal_range(name);
  if (std::find(first, last, name) == last) folder->second.names.insert(std::move(name));
  Restamp(folder);
}

void FolderIndex::Removed(const fs::path& path) {
  std::lock_guard lock(mutex_);
  folders_.erase(path.native());
  const auto folder = folders_.find(path.parent_path().native());
  if (folder == folders_.end()) return;
  const std::string name = path.filename().native();
  auto [first, last] = folder->second.names.equal_range(name);
  const auto exact = std::find(first, last, name);
  if (exact != last) folder->second.names.erase(exact);
  Restamp(folder);
}

std::optional<FolderIndex::Stamp> FolderIndex::StampOf(const std::string& directory) {
  struct stat info {};
  if (stat(directory.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return std::nullopt;
  return Stamp{info.st_dev, info.st_ino, info.st_mtim};
}

FolderIndex::Folder* FolderIndex::Current(const std::string& directory) {
  const std::optional<Stamp> stamp = StampOf(directory);
  auto known = folders_.find(directory);
  if (!stamp) {
    if (known != folders_.end()) folders_.erase(known);
    return nullptr;
  }
  if (known == folders_.end() || !(known->second.stamp == *stamp)) {
    // The stamp is taken before the folder is read: a change made while it is read shows
    // as a changed stamp next time.
    Folder fresh{*stamp, {}, 0};
    if (!Read(directory, fresh)) {
      if (known != folders_.end()) folders_.erase(known);
      return nullptr;
    }
    if (known == folders_.end()) {
      if (folders_.size() >= kMostFolders) ForgetLeastUsed();
      known = folders_.emplace(directory, std::move(fresh)).first;
    } else {
      known->second = std::move(fresh);
    }
  }
  known->second.lastUse = ++uses_;
  return &known->second;
}

bool FolderIndex::Read(const std::string& directory, Folder& folder) {
  std::unique_ptr<DIR, DirectoryCloser> listing(opendir(directory.c_str()));
  if (listing == nullptr) return false;
  while (const dirent* entry = readdir(listing.get())) {
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    folder.names.emplace(entry->d_name);
  }
  return true;
}

void FolderIndex::ForgetLeastUsed() {
  const auto oldest = std::min_element(folders_.begin(), folders_.end(), [](const auto& a, const auto& b) {
    return a.second.lastUse < b.second.lastUse;
  });
  if (oldest != folders_.end()) folders_.erase(oldest);
}

void FolderIndex::Restamp(Folders::iterator folder) {
  const std::optional<Stamp> stamp = StampOf(folder->first);
  if (stamp) {
    folder->second.stamp = *stamp;
  } else {
    folders_.erase(folder);
  }
}

}  // namespace plat
