/*
 * Turns a directory tree into a sorted list of entries and puts such a list back in place of the
 * tree's contents. Collect walks the root and lets TakeFile load small files and describe large
 * ones. Replace builds the list in a staging directory, then swaps it in by renames, with the old
 * contents parked in a second sibling for rollback. Large files noted in PlacedFiles by Replace
 * can be skipped by a later Collect given the same record. Replace does not call IsValidList, so
 * callers check a list beforehand.
 */
#include "platform/spooler/SandboxFiles.h"

#include <stdlib.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <optional>
#include <set>
#include <system_error>

#include "platform/files/HostFileIo.h"
#include "platform/files/HostFileRefusal.h"
#include "platform/files/HostInputFile.h"
#include "platform/text/TextConversion.h"

namespace fs = std::filesystem;

namespace plat {

namespace {

// A '/' is not tested here because IsPlainPath has already split on it.
bool IsPlainName(std::u16string_view name) {
  if (name.empty() || name == u"." || name == u"..") return false;
  return std::none_of(name.begin(), name.end(),
                      [](char16_t unit) { return unit < 0x20 || unit == u'\\' || unit == u':'; });
}

// Splitting keeps empty parts, so "/a", "a//b" and "a/" all fail through an empty name, as does an
// empty path.
bool IsPlainPath(std::u16string_view path) {
  size_t start = 0;
  while (true) {
    const size_t slash = path.find(u'/', start);
    if (!IsPlainName(path.substr(start, slash == std::u16string_view::npos ? slash : slash - start))) return false;
    if (slash == std::u16string_view::npos) return true;
    start = slash + 1;
  }
}

// "lib/x/a" gives "lib/x" and "a" gives the empty text, which IsValidList counts as the known top
// directory.
std::u16string ParentOf(std::u16string_view path) {
  const size_t slash = path.rfind(u'/');
  return std::u16string(slash == std::u16string_view::npos ? std::u16string_view() : path.substr(0, slash));
}

// A new empty directory beside `root`, named after it.
std::error_code MakeSibling(const fs::path& root, const char* purpose, fs::path& made) {
  std::string pattern = root.string() + purpose + "-XXXXXX";
  // mkdtemp overwrites the X's in the buffer, so the pattern then holds the real name. `made` is
  // set only on success, and Replace reads an empty path as nothing made. A sibling normally
  // shares the root's file system, which the renames depend on.
  if (!mkdtemp(pattern.data())) return {errno, std::generic_category()};
  made = pattern;
  return {};
}

// Moves every entry of one directory into another; the first failure, if any.
std::error_code MoveChildren(const fs::path& from, const fs::path& to) {
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(from, error)) {
    // One rename carries a whole subtree along. A failure stops here with earlier entries already
    // moved, so undoing is left to the caller.
    fs::rename(entry.path(), to / entry.path().filename(), error);
    if (error) return error;
  }
  return error;
}

// A stored entry's bytes, copied from its source, differ from those the entry names.
constexpr std::errc kSourceDamaged = std::errc::bad_message;

std::error_code WriteStoredEntry(const fs::path& path, const StoredContent& stored) {
  int failure = 0;
  const std::optional<StoredContent> copied = StoredContent::CopyOfHostFile(stored.source, path, failure);
  if (!copied) return {failure, std::generic_category()};
  if (!copied->SameBytesAs(stored)) return std::make_error_code(kSourceDamaged);
  return {};
}

std::error_code WriteEntry(const fs::path& path, const SandboxEntry& entry) {
  std::error_code error;
  if (entry.isDirectory) {
    // create_directory makes just the last part of the path, so a parent has to come earlier in
    // the list.
    fs::create_directory(path, error);
    return error;
  }
  if (entry.stored) return WriteStoredEntry(path, *entry.stored);
  return {WriteWholeHostFile(path, entry.bytes), std::generic_category()};
}

// Writes every entry into the directory; the first failure, with why (naming the entry, or,
// for a damaged source, the source).
std::error_code WriteEntries(const fs::path& directory, const std::vector<SandboxEntry>& entries, std::string& why) {
  for (const SandboxEntry& entry : entries) {
    const fs::path path = directory / fs::path(ToUtf8(entry.path));
    const std::error_code error = WriteEntry(path, entry);
    if (error == kSourceDamaged) {
      why = "its kept file " + entry.stored->source.string() + " is missing or damaged";
      return error;
    }
    if (error) {
      why = "cannot write the kept file " + path.string() + ": " + error.message();
      return error;
    }
  }
  return {};
}

// Notes each stored entry, now in its place below the root, as placed.
void NotePlaced(const fs::path& root, const std::vector<SandboxEntry>& entries, PlacedFiles& placed) {
  for (const SandboxEntry& entry : entries) {
    if (entry.stored) placed.Note(root / fs::path(ToUtf8(entry.path)), *entry.stored);
  }
}

// Reads a file into its entry: a small one whole, a large one as its stored content (known
// without reading when `placed` knows it unchanged). Answers why it could not, or an empty
// text when it did.
std::string TakeFile(const fs::path& path, SandboxEntry& entry, const PlacedFiles& placed) {
  std::error_code error;
  const uintmax_t size = fs::file_size(path, error);
  if (error) return error.message();
  if (size >= SandboxFiles::kLargeFileSize) {
    entry.stored = placed.Unchanged(path);
    if (!entry.stored) entry.stored = StoredContent::OfHostFile(path);
    return entry.stored ? std::string() : "the file cannot be read whole";
  }
  constexpr uint64_t kNoLimit = std::numeric_limits<uint64_t>::max();
  HostInputFile::Result read = HostInputFile::Read(path, kNoLimit, HostInputFile::Rule::RegularFile);
  if (read.refusal != HostInputFile::Refusal::None) return HostFileRefusal::OfInput(read, {"a file of the machine", kNoLimit});
  entry.bytes = std::move(read.bytes);
  return {};
}

}  // namespace

bool SandboxFiles::Collect(const fs::path& root, std::vector<SandboxEntry>& entries, std::string& why,
                           const PlacedFiles& placed) {
  std::error_code error;
  entries.clear();
  for (fs::recursive_directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
    // The link itself is examined, not its target, so symbolic links are neither directory nor
    // regular file and are left out, like sockets and devices.
    const fs::file_status status = it->symlink_status(error);
    if (error || !(fs::is_directory(status) || fs::is_regular_file(status))) continue;
    SandboxEntry entry{FromUtf8(it->path().lexically_relative(root).generic_string()), fs::is_directory(status), {}, {}};
    if (!entry.isDirectory) {
      if (const std::string failure = TakeFile(it->path(), entry, placed); !failure.empty()) {
        why = "cannot read " + it->path().string() + ": " + failure;
        return false;
      }
    }
    entries.push_back(std::move(entry));
  }
  if (error) {
    why = "cannot list " + root.string() + ": " + error.message();
    return false;
  }
  // A path sorts before any longer path that begins with it, so "lib" precedes "lib/a" even with
  // "lib-x" between them.
  std::sort(entries.begin(), entries.end(),
            [](const SandboxEntry& a, const SandboxEntry& b) { return a.path < b.path; });
  return true;
}

bool SandboxFiles::IsValidList(const std::vector<SandboxEntry>& entries) {
  std::set<std::u16string> seen;
  std::set<std::u16string> directories{u""};
  for (const SandboxEntry& entry : entries) {
    if (!IsPlainPath(entry.path) || !seen.insert(entry.path).second) return false;
    // The set holds just the directories met so far, so "a/b" is refused when "a" comes later or
    // is a file.
    if (!directories.count(ParentOf(entry.path))) return false;
    if (entry.isDirectory && (!entry.bytes.empty() || entry.stored)) return false;
    if (entry.stored && !entry.bytes.empty()) return false;
    if (entry.isDirectory) directories.insert(entry.path);
  }
  return true;
}

SandboxFiles::Replaced SandboxFiles::Replace(const fs::path& root, const std::vector<SandboxEntry>& entries,
                                             std::string& why, PlacedFiles& placed) {
  std::error_code ignored;
  fs::path staging;
  if (const std::error_code error = MakeSibling(root, ".load", staging)) {
    why = "cannot make a directory beside " + root.string() + ": " + error.message();
    return Replaced::Failed;
  }
  // All writing and content checking comes before the root is touched, so a failure here needs
  // only the staging directory removed.
  if (const std::error_code error = WriteEntries(staging, entries, why)) {
    fs::remove_all(staging, ignored);
    return error == kSourceDamaged ? Replaced::SourceDamaged : Replaced::Failed;
  }
  fs::path old;
  std::error_code error = MakeSibling(root, ".old", old);
  if (!error) error = MoveChildren(root, old);
  // Clearing the root belongs in this branch alone: had moving the old contents out failed, the
  // root would still hold some of them and clearing would destroy them.
  if (!error) {
    error = MoveChildren(staging, root);
    // What came in goes, so that the old contents go back whole: the root is never left
    // half replaced.
    if (error) {
      for (const fs::directory_entry& entry : fs::directory_iterator(root, ignored)) fs::remove_all(entry.path(), ignored);
    }
  }
  // An empty `old` means its directory was never made, so nothing left the root. After a partial
  // move out, this brings back the entries already gone.
  if (error && !old.empty()) (void)MoveChildren(old, root);
  fs::remove_all(staging, ignored);
  if (!old.empty()) fs::remove_all(old, ignored);
  if (error) {
    why = "cannot replace the files of " + root.string() + ": " + error.message();
    return Replaced::Failed;
  }
  // The notes use the final paths below the root, so they wait until the move has succeeded.
  NotePlaced(root, entries, placed);
  return Replaced::Done;
}

}  // namespace plat
