#pragma once
// The note a fresh start keeps in a state directory while the machine kept there is set
// aside for it (machine.set-aside): which former-N folder holds the machine, and whether the
// moves into it are done. A run killed outright (SIGKILL, a crash) cannot put the machine
// back itself; the next run that holds the directory reads the note and does.

#include <filesystem>
#include <optional>

namespace plat {

class SetAsideRecord {
 public:
  enum class Stage {
    // The entries are being moved: each is either still in the directory or in the folder.
    Moving,
    // Every entry is in the folder; what the directory holds besides was made by the run.
    SetAside,
  };
  struct Note {
    // The former-N folder's name, inside the directory.
    std::filesystem::path folder;
    Stage stage = Stage::Moving;
  };

  static std::filesystem::path File(const std::filesystem::path& directory);
  // Writes the note whole (it holds its old text or the new one); 0 or the errno value.
  [[nodiscard]] static int Write(const std::filesystem::path& directory, const Note& note);
  // The note kept in the directory; nothing when there is none, or it names no former-N
  // folder of the directory (a note cut short, a file of the user's).
  static std::optional<Note> Read(const std::filesystem::path& directory);
  // Forgets the note: the machine is back, or the run kept its own in its place.
  static void Remove(const std::filesystem::path& directory);
};

}  // namespace plat
