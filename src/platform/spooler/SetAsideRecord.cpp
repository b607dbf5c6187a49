/*
 * Keeps a text journal in a directory: Begin starts it, the Add calls append lines, and Read turns
 * it back into a Journal. Begin must come first, since the Add calls open the file without
 * creating it. State lives in the file alone, with nothing held in memory between calls. Each step
 * is a whole line, so a write cut short costs just that line when Parse reads it. Begin and the
 * Add calls write the tied form, while Parse and Encode also handle the first.
 */
#include "platform/spooler/SetAsideRecord.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/files/HostFileIo.h"

namespace fs = std::filesystem;

namespace plat {

namespace {

constexpr std::string_view kFirstHeader = "z410 set-aside journal 1\n";
constexpr std::string_view kHeader = "z410 set-aside journal 2\n";
constexpr std::string_view kRun = "run ";
constexpr std::string_view kDirectory = "directory ";
constexpr std::string_view kFolder = "folder ";
constexpr std::string_view kMove = "move ";
constexpr std::string_view kMake = "make ";
constexpr std::string_view kFor = " for ";
constexpr std::string_view kMadeRemoved = "made removed\n";
constexpr std::string_view kFolderPrefix = "former-";
constexpr size_t kRunDigits = 16;

// The two forms of the journal: the first writes a space as it is.
enum class Form { First, Tied };

// "former-12" passes and "former-" fails for want of a digit. Digits alone also mean that the name
// holds no '/', so TakeBody can join it to the directory without leaving it.
bool IsFormerFolderName(std::string_view name) {
  if (name.size() <= kFolderPrefix.size() || name.substr(0, kFolderPrefix.size()) != kFolderPrefix) return false;
  const std::string_view number = name.substr(kFolderPrefix.size());
  return std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool IsRunName(std::string_view run) {
  return run.size() == kRunDigits && std::all_of(run.begin(), run.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

// One entry of a directory: no path of several parts, nor one that leads out of it.
bool IsEntryName(std::string_view name) {
  // The length 2 is given because the text holds a zero byte, at which a plain literal would end.
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

// '%' is escaped so that the codes stay unambiguous, and a newline because it ends a journal line.
// In the tied form a space is too, since it sets a name apart from " for ": "a b%" becomes
// "a%20b%25" there and "a b%25" in the first form.
std::string Escaped(const std::string& name, Form form) {
  std::string text;
  for (const char c : name) {
    if (c == '%') {
      text += "%25";
    } else if (c == '\n') {
      text += "%0A";
    } else if (c == ' ' && form == Form::Tied) {
      text += "%20";
    } else {
      text += c;
    }
  }
  return text;
}

std::optional<std::string> UnescapedName(std::string_view text, Form form) {
  std::string name;
  for (size_t at = 0; at < text.size(); ++at) {
    if (text[at] == ' ' && form == Form::Tied) return std::nullopt;
    if (text[at] != '%') {
      name += text[at];
      continue;
    }
    const std::string_view code = text.substr(at + 1, 2);
    if (code == "25") {
      name += '%';
    } else if (code == "0A") {
      name += '\n';
    } else if (code == "20" && form == Form::Tied) {
      name += ' ';
    } else {
      return std::nullopt;
    }
    at += 2;
  }
  if (!IsEntryName(name)) return std::nullopt;
  return name;
}

// An entry's name, or a folder's and an entry's inside it, joined by '/'.
std::string EscapedPath(const fs::path& path, Form form) {
  std::string text;
  for (const fs::path& part : path) {
    if (!text.empty()) text += '/';
    text += Escaped(part.string(), form);
  }
  return text;
}

// A path of at most `parts` names.
std::optional<fs::path> UnescapedPath(std::string_view text, size_t parts, Form form) {
  fs::path path;
  // With `parts` at 2, "a/b/c" uses up both rounds with text left over and is refused; "a/" fails
  // on its empty second name.
  for (size_t part = 0; part < parts; ++part) {
    const size_t end = text.find('/');
    const std::optional<std::string> name = UnescapedName(text.substr(0, end), form);
    if (!name) return std::nullopt;
    path /= *name;
    if (end == std::string_view::npos) return path;
    text.remove_prefix(end + 1);
  }
  return std::nullopt;
}

std::string MoveLines(std::span<const fs::path> names, Form form) {
  std::string text;
  for (const fs::path& name : names) text += std::string(kMove) + EscapedPath(name, form) + "\n";
  return text;
}

std::string MakeLines(std::span<const SetAsideRecord::Made> made, Form form) {
  std::string text;
  for (const SetAsideRecord::Made& entry : made) {
    text += std::string(kMake) + EscapedPath(entry.path, form);
    if (!entry.target.empty()) text += std::string(kFor) + Escaped(entry.target.string(), form);
    text += "\n";
  }
  return text;
}

// The folder is written by its last part alone, unescaped; TakeBody accepts only "former-" and
// digits there, and joins it to the journal's directory again.
std::string HeadOf(const SetAsideRecord::Journal& journal) {
  std::string text;
  if (journal.tie) {
    text = std::string(kHeader) + std::string(kRun) + journal.tie->run + "\n" + std::string(kDirectory) +
           std::to_string(journal.tie->device) + " " + std::to_string(journal.tie->inode) + "\n";
  } else {
    text = kFirstHeader;
  }
  if (!journal.folder.empty()) text += std::string(kFolder) + journal.folder.filename().string() + "\n";
  return text;
}

// write may take only part of the text, hence the loop. An interrupted call is retried, and a
// result of 0 counts as a full disk so that the loop ends.
int WriteAll(int descriptor, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(descriptor, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return written < 0 ? errno : ENOSPC;
    text.remove_prefix(static_cast<size_t>(written));
  }
  return 0;
}

// An earlier error wins over one from closing, but a failed close after good writes still counts,
// since some file systems report write errors only then.
int Closed(int descriptor, int error) {
  const int closed = ::close(descriptor) == 0 ? 0 : errno;
  return error != 0 ? error : closed;
}

// Makes the file holding the text, never over an entry: by name first, then written, and
// removed again when the text cannot all be written.
int MakeByNameThenWrite(const fs::path& file, std::string_view text) {
  // O_EXCL makes this fail when the name is taken, so the unlink below is not reached for an entry
  // that was there before.
  const int descriptor = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (descriptor < 0) return errno;
  const int error = Closed(descriptor, WriteAll(descriptor, text));
  if (error != 0) ::unlink(file.c_str());
  return error;
}

// Makes the file holding the text, never over an entry and visible only whole: written
// unnamed in its folder, then linked under its name. A file system that keeps no unnamed
// files, or a host without /proc to link one through, makes it by name.
int MakeWhole(const fs::path& file, std::string_view text) {
  const int descriptor = ::open(file.parent_path().c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (descriptor < 0) return MakeByNameThenWrite(file, text);
  if (const int error = WriteAll(descriptor, text); error != 0) return Closed(descriptor, error);
  const std::string unnamed = "/proc/self/fd/" + std::to_string(descriptor);
  // linkat refuses an existing name too. AT_SYMLINK_FOLLOW is needed because the /proc entry is a
  // symbolic link to the open file, and the descriptor must stay open until then, as an unnamed
  // file vanishes with its last descriptor.
  const int linked = ::linkat(AT_FDCWD, unnamed.c_str(), AT_FDCWD, file.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
  const int error = Closed(descriptor, linked);
  std::error_code ignored;
  return error == ENOENT && !fs::exists("/proc/self/fd", ignored) ? MakeByNameThenWrite(file, text) : error;
}

// Writes the text at the end of the journal; what could not all be written is cut away.
int Add(const fs::path& directory, std::string_view text) {
  const int descriptor = ::open(SetAsideRecord::File(directory).c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
  if (descriptor < 0) return errno;
  struct stat before {};
  // The size before writing is the point to cut back to, so that no half line remains for the next
  // append to run on from.
  if (::fstat(descriptor, &before) != 0) return Closed(descriptor, errno);
  const int error = WriteAll(descriptor, text);
  if (error != 0) (void)::ftruncate(descriptor, before.st_size);
  return Closed(descriptor, error);
}

bool TakeNumber(std::string_view& text, uint64_t& number) {
  // from_chars takes no sign for an unsigned number and reports overflow, so "-1" and
  // 18446744073709551616 are refused, as is "07"; "0" passes. The text moves on only on success.
  const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), number);
  const size_t length = static_cast<size_t>(end - text.data());
  // Written as a number is written: no leading zero.
  if (failure != std::errc() || length == 0 || (length > 1 && text[0] == '0')) return false;
  text.remove_prefix(length);
  return true;
}

// The tie the run and directory lines hold.
std::optional<SetAsideRecord::Tie> TieIn(std::string_view runLine, std::string_view directoryLine) {
  if (runLine.substr(0, kRun.size()) != kRun || directoryLine.substr(0, kDirectory.size()) != kDirectory) {
    return std::nullopt;
  }
  SetAsideRecord::Tie tie{std::string(runLine.substr(kRun.size()))};
  // "directory 2049 131" gives device 2049 and inode 131; exactly one space parts them and nothing
  // may follow.
  std::string_view numbers = directoryLine.substr(kDirectory.size());
  if (!IsRunName(tie.run) || !TakeNumber(numbers, tie.device) || numbers.substr(0, 1) != " ") return std::nullopt;
  numbers.remove_prefix(1);
  if (!TakeNumber(numbers, tie.inode) || !numbers.empty()) return std::nullopt;
  return tie;
}

bool TakeMove(std::string_view line, Form form, std::vector<fs::path>& moved) {
  if (line.substr(0, kMove.size()) != kMove) return false;
  std::optional<fs::path> name = UnescapedPath(line.substr(kMove.size()), 1, form);
  if (!name) return false;
  moved.push_back(std::move(*name));
  return true;
}

// A make line: a path of one or two names, and in the tied form a temporary's target.
bool TakeMake(std::string_view line, Form form, std::vector<SetAsideRecord::Made>& made) {
  if (line.substr(0, kMake.size()) != kMake) return false;
  std::string_view text = line.substr(kMake.size());
  SetAsideRecord::Made entry;
  // A space inside a name is escaped in the tied form, so the first raw space must open " for ".
  // In the first form "a for b" is simply a name.
  if (const size_t space = text.find(' '); form == Form::Tied && space != std::string_view::npos) {
    if (text.substr(space, kFor.size()) != kFor) return false;
    const std::optional<std::string> target = UnescapedName(text.substr(space + kFor.size()), form);
    if (!target) return false;
    entry.target = *target;
    text = text.substr(0, space);
  }
  std::optional<fs::path> path = UnescapedPath(text, 2, form);
  if (!path || (!entry.target.empty() && !path->has_parent_path())) return false;
  entry.path = std::move(*path);
  made.push_back(std::move(entry));
  return true;
}

// The text must hold a newline: without one, `end + 1` wraps to 0, nothing is removed and the loop
// in TakeBody would not end. Parse ensures it by cutting after the last newline.
std::string_view TakeLine(std::string_view& text) {
  const size_t end = text.find('\n');
  const std::string_view line = text.substr(0, end);
  text.remove_prefix(end + 1);
  return line;
}

// The lines after the head: a folder line first, or none; moves only after it.
bool TakeBody(std::string_view text, Form form, const fs::path& directory, SetAsideRecord::Journal& journal) {
  bool first = true;
  while (!text.empty()) {
    const std::string_view line = TakeLine(text);
    if (first && line.substr(0, kFolder.size()) == kFolder && IsFormerFolderName(line.substr(kFolder.size()))) {
      journal.folder = directory / std::string(line.substr(kFolder.size()));
    } else if (line == kMadeRemoved.substr(0, kMadeRemoved.size() - 1)) {
      journal.madeRemoved = true;
    } else if (!TakeMake(line, form, journal.made) &&
               (journal.folder.empty() || !TakeMove(line, form, journal.moved))) {
      return false;
    }
    first = false;
  }
  return true;
}

}  // namespace

fs::path SetAsideRecord::File(const fs::path& directory) { return directory / "machine.set-aside"; }

// Device and inode identify the directory itself, not its path, so a copy of it gets another tie.
std::optional<SetAsideRecord::Tie> SetAsideRecord::TieOf(const fs::path& directory, const std::string& run) {
  struct stat info {};
  if (::stat(directory.c_str(), &info) != 0) return std::nullopt;
  return Tie{run, static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)};
}

// Fails with EEXIST when a journal is already there. Without a folder here, later move lines would
// make Parse refuse the journal.
int SetAsideRecord::Begin(const fs::path& directory, const Tie& tie, const fs::path& folder) {
  return MakeWhole(File(directory), HeadOf({tie, folder, {}, {}, false}));
}

// Writes the tied form, so the journal must come from Begin: reading in the first form refuses
// "%20".
int SetAsideRecord::AddMoves(const fs::path& directory, std::span<const fs::path> names) {
  return Add(directory, MoveLines(names, Form::Tied));
}

int SetAsideRecord::AddMade(const fs::path& directory, std::span<const Made> made) {
  return Add(directory, MakeLines(made, Form::Tied));
}

int SetAsideRecord::AddMadeRemoved(const fs::path& directory) { return Add(directory, kMadeRemoved); }

// The form follows the tie, so an untied journal is written in the first form. Moves come before
// makes whatever their order was in the file, so the bytes may differ from those parsed.
std::vector<uint8_t> SetAsideRecord::Encode(const Journal& journal) {
  const Form form = journal.tie ? Form::Tied : Form::First;
  std::string text = HeadOf(journal) + MoveLines(journal.moved, form) + MakeLines(journal.made, form);
  if (journal.madeRemoved) text += kMadeRemoved;
  return std::vector<uint8_t>(text.begin(), text.end());
}

std::optional<SetAsideRecord::Journal> SetAsideRecord::Parse(std::span<const uint8_t> bytes,
                                                              const fs::path& directory) {
  const std::string_view all(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  // Only whole lines count: one cut short tells of a step not begun.
  std::string_view text = all.substr(0, all.rfind('\n') + 1);
  Journal journal;
  if (text.substr(0, kFirstHeader.size()) == kFirstHeader) {
    text.remove_prefix(kFirstHeader.size());
    if (!TakeBody(text, Form::First, directory, journal)) return std::nullopt;
    return journal;
  }
  // A head cut short is a journal of nothing, tied to nothing.
  const std::string_view head = text.empty() ? all : text;
  // Covers an empty file and a partial header, as well as a whole header whose next line was cut,
  // where `text` is exactly the header.
  if (kFirstHeader.substr(0, head.size()) == head || kHeader.substr(0, head.size()) == head) return journal;
  if (text.substr(0, kHeader.size()) != kHeader) return std::nullopt;
  text.remove_prefix(kHeader.size());
  const std::string_view runLine = TakeLine(text);
  const bool runNamed = runLine.substr(0, kRun.size()) == kRun && IsRunName(runLine.substr(kRun.size()));
  // The run line is whole but the directory line is not, so no tie can be formed and no step
  // follows.
  if (text.empty()) return runLine.empty() || runNamed ? std::optional<Journal>(journal) : std::nullopt;
  journal.tie = TieIn(runLine, TakeLine(text));
  if (!journal.tie || !TakeBody(text, Form::Tied, directory, journal)) return std::nullopt;
  return journal;
}

SetAsideRecord::Reading SetAsideRecord::Read(const fs::path& directory) {
  const fs::path file = File(directory);
  std::error_code error;
  // The link itself is examined, so a symbolic link under this name counts as Foreign, as does
  // content Parse refuses.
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
