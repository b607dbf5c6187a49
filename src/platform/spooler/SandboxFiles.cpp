#include "platform/spooler/SandboxFiles.h"

#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <system_error>

#include "platform/files/HostFileIo.h"
#include "platform/text/TextConversion.h"

namespace fs = std::filesystem;

namespace plat {

namespace {

bool IsPlainName(std::u16string_view name) {
  if (name.empty() || name == u"." || name == u"..") return false;
  return std::none_of(name.begin(), name.end(),
                      [](char16_t unit) { return unit < 0x20 || unit == u'\\' || unit == u':'; });
}

bool IsPlainPath(std::u16string_view path) {
  size_t start = 0;
  while (true) {
    const size_t slash = path.find(u'/', start);
    if (!IsPlainName(path.substr(start, slash == std::u16string_view::npos ? slash : slash - start))) return false;
    if (slash == std::u16string_view::npos) return true;
    start = slash + 1;
  }
}

std::u16string ParentOf(std::u16string_view path) {
  const size_t slash = path.rfind(u'/');
  return std::u16string(slash == std::u16string_view::npos ? std::u16string_view() : path.substr(0, slash));
}

bool WriteHostFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  return static_cast<bool>(out);
}

// A new empty directory beside `root`, named after it.
bool MakeSibling(const fs::path& root, const char* purpose, fs::path& made) {
  std::string pattern = root.string() + purpose + "-XXXXXX";
  if (!mkdtemp(pattern.data())) return false;
  made = pattern;
  return true;
}

// Moves every entry of one directory into another; false when one cannot be moved.
bool MoveChildren(const fs::path& from, const fs::path& to) {
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(from, error)) {
    fs::rename(entry.path(), to / entry.path().filename(), error);
    if (error) return false;
  }
  return !error;
}

bool WriteEntry(const fs::path& path, const SandboxEntry& entry) {
  std::error_code error;
  if (entry.isDirectory) return fs::create_directory(path, error);
  if (entry.stored) return fs::copy_file(entry.stored->source, path, error);
  return WriteHostFile(path, entry.bytes);
}

bool WriteEntries(const fs::path& directory, const std::vector<SandboxEntry>& entries) {
  return std::all_of(entries.begin(), entries.end(), [&](const SandboxEntry& entry) {
    return WriteEntry(directory / fs::path(ToUtf8(entry.path)), entry);
  });
}

// Reads a file into its entry: a small one whole, a large one as its stored content.
bool TakeFile(const fs::path& path, SandboxEntry& entry) {
  std::error_code error;
  const uintmax_t size = fs::file_size(path, error);
  if (error) return false;
  if (size < SandboxFiles::kLargeFileSize) return ReadWholeHostFile(path, entry.bytes);
  entry.stored = StoredContent::OfHostFile(path);
  return entry.stored.has_value();
}

}  // namespace

bool SandboxFiles::Collect(const fs::path& root, std::vector<SandboxEntry>& entries, std::string& why) {
  std::error_code error;
  entries.clear();
  for (fs::recursive_directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
    const fs::file_status status = it->symlink_status(error);
    if (error || !(fs::is_directory(status) || fs::is_regular_file(status))) continue;
    SandboxEntry entry{FromUtf8(it->path().lexically_relative(root).generic_string()), fs::is_directory(status), {}, {}};
    if (!entry.isDirectory && !TakeFile(it->path(), entry)) {
      why = "cannot read " + it->path().string();
      return false;
    }
    entries.push_back(std::move(entry));
  }
  if (error) {
    why = "cannot list " + root.string() + ": " + error.message();
    return false;
  }
  std::sort(entries.begin(), entries.end(),
            [](const SandboxEntry& a, const SandboxEntry& b) { return a.path < b.path; });
  return true;
}

bool SandboxFiles::IsValidList(const std::vector<SandboxEntry>& entries) {
  std::set<std::u16string> seen;
  std::set<std::u16string> directories{u""};
  for (const SandboxEntry& entry : entries) {
    if (!IsPlainPath(entry.path) || !seen.insert(entry.path).second) return false;
    if (!directories.count(ParentOf(entry.path))) return false;
    if (entry.isDirectory && (!entry.bytes.empty() || entry.stored)) return false;
    if (entry.stored && !entry.bytes.empty()) return false;
    if (entry.isDirectory) directories.insert(entry.path);
  }
  return true;
}

bool SandboxFiles::Replace(const fs::path& root, const std::vector<SandboxEntry>& entries, std::string& why) {
  std::error_code ignored;
  fs::path staging;
  if (!MakeSibling(root, ".load", staging)) {
    why = "cannot make a directory beside " + root.string();
    return false;
  }
  if (!WriteEntries(staging, entries)) {
    fs::remove_all(staging, ignored);
    why = "cannot write the kept files into " + staging.string();
    return false;
  }
  fs::path old;
  bool moved = MakeSibling(root, ".old", old) && MoveChildren(root, old);
  if (moved && !MoveChildren(staging, root)) {
    // Puts the old contents back so that the root is never left half replaced.
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(root, error)) fs::remove_all(entry.path(), ignored);
    MoveChildren(old, root);
    moved = false;
  } else if (!moved && !old.empty()) {
    MoveChildren(old, root);
  }
  fs::remove_all(staging, ignored);
  if (!old.empty()) fs::remove_all(old, ignored);
  if (!moved) why = "cannot replace the files of " + root.string();
  return moved;
}

}  // namespace plat
