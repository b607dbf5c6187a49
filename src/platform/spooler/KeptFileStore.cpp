/*
 * Keeps large files in one directory under names computed from their size and two checksums, so
 * equal contents share one file. Putting a content copies it under a passing name and renames it
 * when complete; resolving one checks that a file of the right size is there and redirects the
 * content's source to it. The name checks run the other way, reading size and checksums back out
 * of a file name to judge whether the file matches. Cleaning up compares the directory with what
 * the entries still refer to and removes only files the caller lists as known.
 */
#include "platform/spooler/KeptFileStore.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/files/HostFileIo.h"
#include "platform/files/HostInputFile.h"
#include "platform/files/HostsOwnFolder.h"
#include "platform/system/HostErrors.h"

namespace fs = std::filesystem;

namespace plat {

KeptFileStore KeptFileStore::Of(const fs::path& stateDirectory) { return KeptFileStore(stateDirectory / "files"); }

namespace {

constexpr std::string_view kPassingSuffix = ".new";
// A content's name: its size, CRC-32 and Adler-32 in lower-case hex, joined by '-'.
constexpr std::string_view kNameForm = "0000000000000000-00000000-00000000";

// The form serves as a template: dashes must stand at positions 16 and 25, and lower-case hex
// digits everywhere else. Capitals are refused because PathOf writes none.
bool IsContentName(std::string_view name) {
  if (name.size() != kNameForm.size()) return false;
  for (size_t at = 0; at < name.size(); ++at) {
    const bool hex = (name[at] >= '0' && name[at] <= '9') || (name[at] >= 'a' && name[at] <= 'f');
    if (kNameForm[at] == '-' ? name[at] != '-' : !hex) return false;
  }
  return true;
}

// The size a content's name tells, and its checksums.
StoredContent ContentNamed(std::string_view name) {
  // Needs a name that IsContentName accepts; then the conversions cannot fail, as 16 and 8 digits
  // fit their fields. "0000000000000400-0000000a-00000001" gives size 1024, CRC 10 and Adler 1.
  const size_t first = kNameForm.find('-');
  const size_t second = kNameForm.find('-', first + 1);
  const char* const at = name.data();
  StoredContent content;
  (void)std::from_chars(at, at + first, content.size, 16);
  (void)std::from_chars(at + first + 1, at + second, content.crc32, 16);
  (void)std::from_chars(at + second + 1, at + name.size(), content.adler32, 16);
  return content;
}

std::string CountOfBytes(uint64_t count) { return std::to_string(count) + (count == 1 ? " byte" : " bytes"); }

}  // namespace

std::optional<std::string> KeptFileStore::WhyNotMadeByTheStore(const fs::path& file) {
  std::string name = file.filename().string();
  const bool passing = name.size() > kPassingSuffix.size() && name.ends_with(kPassingSuffix);
  if (passing) name.resize(name.size() - kPassingSuffix.size());
  if (!IsContentName(name)) return "its name is not one the machine's store gives a file";
  const StoredContent named = ContentNamed(name);
  // The named size is the limit for reading, so a file that holds more gives no result.
  const std::optional<StoredContent> held = StoredContent::OfHostFile(file, named.size);
  if (!held) return "it holds more than the " + CountOfBytes(named.size) + " its name tells, or cannot be read";
  // A copy cut short is expected to be smaller and to have other checksums, so a passing file is
  // not compared further.
  if (passing) return std::nullopt;
  if (held->size != named.size) return "it holds " + CountOfBytes(held->size) + ", not the " + CountOfBytes(named.size) + " its name tells";
  if (!held->SameBytesAs(named)) return "its bytes are not those its name tells (their checksums differ)";
  return std::nullopt;
}

fs::path KeptFileStore::PathOf(const StoredContent& content) const {
  // The name takes 16 + 1 + 8 + 1 + 8 = 34 characters and a terminator, which fits in 48.
  char name[48];
  std::snprintf(name, sizeof name, "%016" PRIx64 "-%08" PRIx32 "-%08" PRIx32, content.size, content.crc32,
                content.adler32);
  return directory_ / name;
}

bool KeptFileStore::IsOwnName(const std::string& name) {
  const std::string_view text(name);
  if (text.size() > kPassingSuffix.size() && text.substr(text.size() - kPassingSuffix.size()) == kPassingSuffix) {
    return IsContentName(text.substr(0, text.size() - kPassingSuffix.size()));
  }
  return IsContentName(text);
}

// The passing file lies in the same directory as its target, so the rename stays within one file
// system and replaces the target in one step.
fs::path KeptFileStore::PassingFile(const fs::path& file) { return file.string() + std::string(kPassingSuffix); }

bool KeptFileStore::Put(const StoredContent& content, std::string& why) const {
  const fs::path target = PathOf(content);
  std::error_code error;
  // A file of the right size counts as present without its bytes being read; one of another size
  // is replaced by the copy below.
  if (fs::file_size(target, error) == content.size && !error) return true;
  // Copied under a passing name and renamed, so that the store never holds half a file
  // under a content's name.
  const fs::path passing = PassingFile(target);
  // The store is a folder of the host's own: no other user may write into it.
  error.clear();
  if (::mkdir(directory_.c_str(), HostsOwnFolder::kMode) != 0 && errno != EEXIST) {
    error.assign(errno, std::generic_category());
  }
  // The copy answers an error number, with 0 leaving the error clear. Each later step runs only if
  // those before it succeeded.
  if (!error) error.assign(CopyWholeHostFile(content.source, passing), std::generic_category());
  if (!error) fs::rename(passing, target, error);
  if (!error) return true;
  // The clean-up has an error of its own, so that the message below tells why the copy or rename
  // failed.
  std::error_code ignored;
  fs::remove(passing, ignored);
  why = "cannot keep " + content.source.string() + " in " + directory_.string() + ": " + HostErrorText(error.value());
  return false;
}

bool KeptFileStore::Resolve(StoredContent& content, std::string& why) const {
  const fs::path stored = PathOf(content);
  HostInputFile::Result refusal;
  const int descriptor = HostInputFile::Open(stored, content.size, refusal);
  // The size stays -1 when the file cannot be opened or measured, so the one comparison below
  // covers missing, unreadable and wrongly sized files.
  int64_t size = -1;
  if (descriptor >= 0) {
    if (HostFileSize(descriptor, size) != 0) size = -1;
    (void)::close(descriptor);
  }
  if (size != static_cast<int64_t>(content.size)) {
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
  // If the directory cannot be opened, the walk is empty and nothing is removed or reported.
  for (const fs::directory_entry& file : fs::directory_iterator(directory_, error)) {
    if (kept.count(file.path())) continue;
    (known.count(file.path()) ? unused : unknown).push_back(file.path());
  }
  // Removal waits until the walk is over, so the directory does not change under the iterator. A
  // file that cannot be removed does not stop the others.
  for (const fs::path& file : unused) fs::remove(file, error);
  return unknown;
}

}  // namespace plat
