#pragma once
// The journal a run keeps in a state directory while the start of its new machine is still
// to be undone (machine.set-aside): while the machine kept there is set aside for a fresh
// start, or while a new machine started where none was kept is not saved yet. It is only
// ever appended to, and each line is written before the step it tells of, so a run killed
// outright (SIGKILL, a crash) at any moment leaves complete lines that name everything it
// may have done; the next run that holds the directory undoes that, and nothing else:
//
//   z410 set-aside journal 2      the first line
//   run RUN                       the run that keeps it (16 hex digits), which names the
//                                 journal in the directory's lock file while it holds it
//   directory DEVICE INODE        the directory it was made in, in decimal
//   folder former-N               the folder the entries move into, made after this line; a
//                                 run that sets nothing aside names none
//   move NAME                     an entry of the directory that moves into the folder (only
//                                 after a folder line)
//   make NAME                     an entry the run is about to make in the directory
//   make NAME/ENTRY               an entry the run is about to make inside the directory's
//                                 folder NAME (a file of the machine's store), whoever made
//                                 the folder
//   make NAME/ENTRY for TARGET    the temporary ENTRY the run is about to make inside the
//                                 folder NAME, that an output of the run to NAME/TARGET is
//                                 written into
//   made removed                  a put-back removed every entry the run made
//
// The first three lines are made visible together, never one without the others. A NAME,
// ENTRY or TARGET is one entry of a directory (no '/', neither "." nor ".."), with '%', the
// line end and the space written as %25, %0A and %20. A last line without its line end was
// cut short: the step it tells of was not begun.
//
// Journals of the first version (older builds) have no run and directory lines and write
// spaces as they are; they are read, and written by Encode for a journal without a tie,
// as those builds wrote them.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace plat {

class SetAsideRecord {
 public:
  // What ties a journal to the run that keeps it and to the directory it was made in.
  struct Tie {
    std::string run;
    uint64_t device = 0;
    uint64_t inode = 0;

    bool operator==(const Tie&) const = default;
  };
  // An entry the run makes: its name, or a folder's name and an entry's inside it; for an
  // output's temporary, the name of the output (inside the same folder) it is written for.
  struct Made {
    std::filesystem::path path;
    std::filesystem::path target = {};

    bool operator==(const Made&) const = default;
  };
  struct Journal {
    // None for a journal an older build wrote (or one cut short before its tie).
    std::optional<Tie> tie;
    // The former-N folder, inside the directory; empty when the journal names none
    // (nothing was moved then).
    std::filesystem::path folder;
    // The names of the entries moved (or about to move) into the folder, in order.
    std::vector<std::filesystem::path> moved;
    // The entries the run made (or was about to make), in order.
    std::vector<Made> made;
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
  // The tie of a journal the run `run` keeps in the directory; nothing when the directory
  // cannot be looked at.
  static std::optional<Tie> TieOf(const std::filesystem::path& directory, const std::string& run);
  // Makes the journal (never over an entry of its name) with its tie, naming the folder, or
  // none when it is empty (a new machine's start). The journal is made visible only whole:
  // one that could not be written whole (a full disk) is gone. Answers 0 or the errno value
  // (EEXIST when an entry holds its name).
  [[nodiscard]] static int Begin(const std::filesystem::path& directory, const Tie& tie,
                                 const std::filesystem::path& folder);
  // Adds a line for each entry that moves into the folder, or that the run makes. Lines
  // that could not all be written (a full disk) are taken away again, so that the journal
  // ends as it did before.
  [[nodiscard]] static int AddMoves(const std::filesystem::path& directory,
                                    std::span<const std::filesystem::path> names);
  [[nodiscard]] static int AddMade(const std::filesystem::path& directory, std::span<const Made> made);
  // Tells that a put-back removed every entry the run made.
  [[nodiscard]] static int AddMadeRemoved(const std::filesystem::path& directory);
  // The journal kept in the directory; Foreign for an entry of its name that is no journal
  // (a file of the user's, a link, a folder), which is left as it is.
  static Reading Read(const std::filesystem::path& directory);
  // The journal the bytes hold, its folder inside `directory`; nothing when they are none.
  static std::optional<Journal> Parse(std::span<const uint8_t> bytes, const std::filesystem::path& directory);
  // The bytes of a journal: what Begin and the additions write, in that order (a journal
  // without a tie in the first version's form).
  static std::vector<uint8_t> Encode(const Journal& journal);
  // Forgets the journal: the machine is back, or the run kept its own in its place.
  static void Remove(const std::filesystem::path& directory);
};

}  // namespace plat
