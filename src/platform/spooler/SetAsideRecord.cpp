#include "platform/spooler/SetAsideRecord.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/files/HostFileIo.h"

namespace fs = std::filesystem;

namespace plat {

namespace {

constexpr std::string_view kNoteMoving = "moving into ";
constexpr std::string_view kNoteSetAside = "set aside in ";
constexpr std::string_view kFolderPrefix = "former-";
// A note names one former-N folder: far fewer bytes than this.
constexpr uint64_t kNoteMost = 128;

bool IsFormerFolderName(std::string_view name) {
  if (name.size() <= kFolderPrefix.size() || name.substr(0, kFolderPrefix.size()) != kFolderPrefix) return false;
  const std::string_view number = name.substr(kFolderPrefix.size());
  return std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

fs::path SetAsideRecord::File(const fs::path& directory) { return directory / "machine.set-aside"; }

int SetAsideRecord::Write(const fs::path& directory, const Note& note) {
  const std::string text =
      std::string(note.stage == Stage::Moving ? kNoteMoving : kNoteSetAside) + note.folder.filename().string() + "\n";
  return ReplaceHostFile(File(directory), std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

std::optional<SetAsideRecord::Note> SetAsideRecord::Read(const fs::path& directory) {
  std::vector<uint8_t> bytes;
  if (!ReadWholeHostFile(File(directory), bytes, kNoteMost)) return std::nullopt;
  std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (text.empty() || text.back() != '\n') return std::nullopt;
  text.remove_suffix(1);
  for (const auto& [prefix, stage] : {std::pair(kNoteMoving, Stage::Moving), std::pair(kNoteSetAside, Stage::SetAside)}) {
    if (text.substr(0, prefix.size()) != prefix) continue;
    const std::string_view name = text.substr(prefix.size());
    if (!IsFormerFolderName(name)) return std::nullopt;
    return Note{directory / std::string(name), stage};
  }
  return std::nullopt;
}

void SetAsideRecord::Remove(const fs::path& directory) {
  std::error_code ignored;
  fs::remove(File(directory), ignored);
}

}  // namespace plat
