#pragma once
// The journal a run keeps in a state directory while the start of its new machine is still
// to be undone (machine.set-aside): while the machine kept there is set aside for a fresh
// start, or while a new machine started where none was kept is not saved yet. It is only
// ever appended to, and each line is written before the step it tells of, so a run killed
// outright (SIGKILL, a crash) at any moment leaves complete lines that name everything it
// may have done; the next run that holds the directory undoes that, and nothing else:
//
//   z410 set-aside journal 1    the first line
//   folder former-N             the folder the entries move into, made after this line; a
//                               run that set nothing aside names none
//   move NAME                   an entry of the directory that moves into the folder (only
//                               after a folder line)
//   make NAME                   an entry the run is about to make in the directory
//   make NAME/ENTRY             an entry the run is about to make inside the directory's
//                               folder NAME (an output's temporary), whoever made the folder
//   made removed                a put-back removed every entry the run made
//
// A NAME or ENTRY is one entry of a directory (no '/', neither "." nor ".."), with '%' and
// the line end written as %25 and %0A. A last line without its line end was cut short: the
// step it tells of was not begun. Journals written before the make lines of two parts and
// the journals without a folder came are read as they were.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

namespace plat {

class SetAsideRecord {
 public:
  struct Journal {
    // The former-N folder, inside the directory; empty when the journal was cut short
    // before it named one (nothing was moved then).
    std::filesystem::path folder;
    // The names of the entries moved (or about to move) into the folder, in order.
    std::vector<std::filesystem::path> moved;
    // The entries the run made (or was about to make) in the directory: their names, or a
    // folder's name and the name of an entry inside it.
    std::vector<std::filesystem::path> made;
    bool madeRemoved = false;

    bool operator==(const Journal&) const = default;
  };
  // What the directory holds in the journal's place.
  enum class Found { None, Journal, Foreign };
  struct Reading {
    Found found = Found::None;
    Journal journal;
  };
  // The most bytes a journal holds: a file that is larger is none of this program's.
  static constexpr uint64_t kMostBytes = uint64_t{64} << 20;

  static std::filesystem::path File(const std::filesystem::path& directory);
  // Makes the journal (never over an entry of its name) naming the folder, or none when it
  // is empty (a new machine's start); 0 or the errno value (EEXIST when an entry holds its
  // name).
  [[nodiscard]] static int Begin(const std::filesystem::path& directory, const std::filesystem::path& folder);
  // Adds a line for each entry that moves into the folder, or that the run makes (a name,
  // or a folder's name and an entry's inside it).
  [[nodiscard]] static int AddMoves(const std::filesystem::path& directory,
                                    std::span<const std::filesystem::path> names);
  [[nodiscard]] static int AddMade(const std::filesystem::path& directory,
                                   std::span<const std::filesystem::path> names);
  // Tells that a put-back removed every entry the run made.
  [[nodiscard]] static int AddMadeRemoved(const std::filesystem::path& directory);
  // The journal kept in the directory; Foreign for an entry of its name that is no journal
  // (a file of the user's, a link, a folder), which is left as it is.
  static Reading Read(const std::filesystem::path& directory);
  // The journal the bytes hold, its folder inside `directory`; nothing when they are none.
  static std::optional<Journal> Parse(std::span<const uint8_t> bytes, const std::filesystem::path& directory);
  // The bytes of a journal: what Begin and the additions write, in that order.
  static std::vector<uint8_t> Encode(const Journal& journal);
  // Forgets the journal: the machine is back, or the run kept its own in its place.
  static void Remove(const std::filesystem::path& directory);
};

}  // namespace plat
