#include "platform/spooler/SetAsideRecord.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/files/HostFileIo.h"

namespace fs = std::filesystem;

namespace plat {

namespace {

constexpr std::string_view kHeader = "z410 set-aside journal 1\n";
constexpr std::string_view kFolder = "folder ";
constexpr std::string_view kMove = "move ";
constexpr std::string_view kMake = "make ";
constexpr std::string_view kMadeRemoved = "made removed\n";
constexpr std::string_view kFolderPrefix = "former-";

bool IsFormerFolderName(std::string_view name) {
  if (name.size() <= kFolderPrefix.size() || name.substr(0, kFolderPrefix.size()) != kFolderPrefix) return false;
  const std::string_view number = name.substr(kFolderPrefix.size());
  return std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// One entry of a directory: no path of several parts, nor one that leads out of it.
bool IsEntryName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

std::string Escaped(const std::string& name) {
  std::string text;
  for (const char c : name) {
    if (c == '%') {
      text += "%25";
    } else if (c == '\n') {
      text += "%0A";
    } else {
      text += c;
    }
  }
  return text;
}

std::optional<std::string> UnescapedName(std::string_view text) {
  std::string name;
  for (size_t at = 0; at < text.size(); ++at) {
    if (text[at] != '%') {
      name += text[at];
      continue;
    }
    const std::string_view code = text.substr(at + 1, 2);
    if (code == "25") {
      name += '%';
    } else if (code == "0A") {
      name += '\n';
    } else {
      return std::nullopt;
    }
    at += 2;
  }
  if (!IsEntryName(name)) return std::nullopt;
  return name;
}

// An entry's name, or a folder's and an entry's inside it, joined by '/'.
std::string EscapedPath(const fs::path& path) {
  std::string text;
  for (const fs::path& part : path) {
    if (!text.empty()) text += '/';
    text += Escaped(part.string());
  }
  return text;
}

// A path of at most `parts` names.
std::optional<fs::path> UnescapedPath(std::string_view text, size_t parts) {
  fs::path path;
  for (size_t part = 0; part < parts; ++part) {
    const size_t end = text.find('/');
    const std::optional<std::string> name = UnescapedName(text.substr(0, end));
    if (!name) return std::nullopt;
    path /= *name;
    if (end == std::string_view::npos) return path;
    text.remove_prefix(end + 1);
  }
  return std::nullopt;
}

std::string Lines(std::string_view verb, std::span<const fs::path> names) {
  std::string text;
  for (const fs::path& name : names) text += std::string(verb) + EscapedPath(name) + "\n";
  return text;
}

int WriteAll(int descriptor, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(descriptor, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return written < 0 ? errno : ENOSPC;
    text.remove_prefix(static_cast<size_t>(written));
  }
  return 0;
}

// Writes the text at the end of the journal, made anew (never over an entry) or not.
int Write(const fs::path& file, std::string_view text, int openFlags) {
  const int descriptor = ::open(file.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC | openFlags, 0666);
  if (descriptor < 0) return errno;
  const int written = WriteAll(descriptor, text);
  const int closed = ::close(descriptor) == 0 ? 0 : errno;
  return written != 0 ? written : closed;
}

int Add(const fs::path& directory, std::string_view text) {
  return Write(SetAsideRecord::File(directory), text, O_APPEND);
}

// Takes a line of the verb naming a path of at most `parts` names.
bool TakeLine(std::string_view line, std::string_view verb, size_t parts, std::vector<fs::path>& names) {
  if (line.substr(0, verb.size()) != verb) return false;
  std::optional<fs::path> name = UnescapedPath(line.substr(verb.size()), parts);
  if (!name) return false;
  names.push_back(std::move(*name));
  return true;
}

}  // namespace

fs::path SetAsideRecord::File(const fs::path& directory) { return directory / "machine.set-aside"; }

int SetAsideRecord::Begin(const fs::path& directory, const fs::path& folder) {
  const std::vector<uint8_t> bytes = Encode({folder, {}, {}, false});
  return Write(File(directory), std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
               O_CREAT | O_EXCL);
}

int SetAsideRecord::AddMoves(const fs::path& directory, std::span<const fs::path> names) {
  return Add(directory, Lines(kMove, names));
}

int SetAsideRecord::AddMade(const fs::path& directory, std::span<const fs::path> names) {
  return Add(directory, Lines(kMake, names));
}

int SetAsideRecord::AddMadeRemoved(const fs::path& directory) { return Add(directory, kMadeRemoved); }

std::vector<uint8_t> SetAsideRecord::Encode(const Journal& journal) {
  std::string text(kHeader);
  if (!journal.folder.empty()) text += std::string(kFolder) + journal.folder.filename().string() + "\n";
  text += Lines(kMove, journal.moved) + Lines(kMake, journal.made);
  if (journal.madeRemoved) text += kMadeRemoved;
  return std::vector<uint8_t>(text.begin(), text.end());
}

std::optional<SetAsideRecord::Journal> SetAsideRecord::Parse(std::span<const uint8_t> bytes,
                                                              const fs::path& directory) {
  std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  // Only whole lines count: one cut short tells of a step not begun.
  text = text.substr(0, text.rfind('\n') + 1);
  if (text.empty()) {
    const std::string_view cut(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (kHeader.substr(0, cut.size()) == cut) return Journal{};
    return std::nullopt;
  }
  if (text.substr(0, kHeader.size()) != kHeader) return std::nullopt;
  text.remove_prefix(kHeader.size());
  Journal journal;
  bool first = true;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 1);
    if (first && line.substr(0, kFolder.size()) == kFolder && IsFormerFolderName(line.substr(kFolder.size()))) {
      journal.folder = directory / std::string(line.substr(kFolder.size()));
    } else if (line == kMadeRemoved.substr(0, kMadeRemoved.size() - 1)) {
      journal.madeRemoved = true;
    } else if (!TakeLine(line, kMake, 2, journal.made) &&
               (journal.folder.empty() || !TakeLine(line, kMove, 1, journal.moved))) {
      return std::nullopt;
    }
    first = false;
  }
  return journal;
}

SetAsideRecord::Reading SetAsideRecord::Read(const fs::path& directory) {
  const fs::path file = File(directory);
  std::error_code error;
  const fs::file_status status = fs::symlink_status(file, error);
  if (!fs::exists(status)) return {};
  std::vector<uint8_t> bytes;
  std::optional<Journal> journal;
  if (fs::is_regular_file(status) && ReadWholeHostFile(file, bytes, kMostBytes)) journal = Parse(bytes, directory);
  if (!journal) return {Found::Foreign, {}};
  return {Found::Journal, std::move(*journal)};
}

void SetAsideRecord::Remove(const fs::path& directory) {
  std::error_code ignored;
  fs::remove(File(directory), ignored);
}

}  // namespace plat
