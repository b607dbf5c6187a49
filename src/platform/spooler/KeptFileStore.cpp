#include "platform/spooler/KeptFileStore.h"

#include <cinttypes>
#include <cstdio>
#include <set>
#include <system_error>
#include <vector>

#include "platform/files/HostFileIo.h"
#include "platform/system/HostErrors.h"

namespace fs = std::filesystem;

namespace plat {

KeptFileStore KeptFileStore::Of(const fs::path& stateDirectory) { return KeptFileStore(stateDirectory / "files"); }

fs::path KeptFileStore::PathOf(const StoredContent& content) const {
  char name[48];
  std::snprintf(name, sizeof name, "%016" PRIx64 "-%08" PRIx32 "-%08" PRIx32, content.size, content.crc32,
                content.adler32);
  return directory_ / name;
}

bool KeptFileStore::Put(const StoredContent& content, std::string& why) const {
  const fs::path target = PathOf(content);
  std::error_code error;
  if (fs::file_size(target, error) == content.size && !error) return true;
  // Copied under a passing name and renamed, so that the store never holds half a file
  // under a content's name.
  const fs::path passing = target.string() + ".new";
  fs::create_directories(directory_, error);
  if (!error) error.assign(CopyWholeHostFile(content.source, passing), std::generic_category());
  if (!error) fs::rename(passing, target, error);
  if (!error) return true;
  std::error_code ignored;
  fs::remove(passing, ignored);
  why = "cannot keep " + content.source.string() + " in " + directory_.string() + ": " + HostErrorText(error.value());
  return false;
}

bool KeptFileStore::Resolve(StoredContent& content, std::string& why) const {
  const fs::path stored = PathOf(content);
  const std::optional<StoredContent> found = StoredContent::OfHostFile(stored, content.size);
  if (!found || !found->SameBytesAs(content)) {
    why = "its kept file " + stored.string() + " is missing or damaged";
    return false;
  }
  content.source = stored;
  return true;
}

std::set<fs::path> KeptFileStore::FilesOf(const std::vector<SandboxEntry>& entries) const {
  std::set<fs::path> files;
  for (const SandboxEntry& entry : entries) {
    if (entry.stored) files.insert(PathOf(*entry.stored));
  }
  return files;
}

std::vector<fs::path> KeptFileStore::KeepOnly(const std::vector<SandboxEntry>& entries,
                                              const std::set<fs::path>& known) const {
  const std::set<fs::path> kept = FilesOf(entries);
  std::vector<fs::path> unused;
  std::vector<fs::path> unknown;
  std::error_code error;
  for (const fs::directory_entry& file : fs::directory_iterator(directory_, error)) {
    if (kept.count(file.path())) continue;
    (known.count(file.path()) ? unused : unknown).push_back(file.path());
  }
  for (const fs::path& file : unused) fs::remove(file, error);
  return unknown;
}

}  // namespace plat
