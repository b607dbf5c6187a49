/*
 * Decides whether a run may use a state directory by looking at the owner and mode of the
 * directory and then of the folders a run writes into. The first objection found is returned as a
 * complete message with its remedy; no value means no objection. Nothing on disk is changed.
 */
#include "platform/spooler/StateFolderGuard.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <system_error>
#include <vector>

#include "platform/spooler/KeptFileStore.h"
#include "platform/spooler/KeptMachine.h"

namespace plat {

namespace {

namespace fs = std::filesystem;

std::string NameOfUser(uid_t user) {
  // getpwuid answers null for a user without an account entry, and the bare number is shown then.
  // Its record is shared static storage, so the name is copied out at once.
  if (const struct passwd* entry = getpwuid(user)) return entry->pw_name;
  return "uid " + std::to_string(user);
}

std::string ModeInOctal(mode_t mode) {
  // The mask leaves at most four octal digits, which fit with the ending null.
  char text[8];
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
  return text;
}

// What a planted link would do, said once for every refusal.
constexpr const char* kPlantedLinkRisk = ": a link put among the machine's files could lead this run's writes into any file it may write";

// Why a folder of the state, as `info` describes it, must not be taken, or nothing.
std::optional<std::string> WhyNotTrusted(const fs::path& folder, const struct stat& info) {
  // Compares the effective user, the one new files are made under. Root is accepted as owner
  // because it can write anywhere anyway.
  if (info.st_uid != geteuid() && info.st_uid != 0) {
    return folder.string() + " belongs to " + NameOfUser(info.st_uid) + ", not to " + NameOfUser(geteuid()) + kPlantedLinkRisk +
           "; run as " + NameOfUser(info.st_uid) + ", or take it over (chown -R " + NameOfUser(geteuid()) + " " +
           folder.string() + ")";
  }
  // Either bit is enough: 0775 is refused and 0755 passes. The sticky bit makes no difference, so
  // 1777 is refused as well.
  if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    return "others may write into " + folder.string() + " (mode " + ModeInOctal(info.st_mode) + ")" + kPlantedLinkRisk +
           "; take their write permission away (chmod go-w " + folder.string() + ") and run again";
  }
  return std::nullopt;
}

// The folders of the state's own that a run writes into.
std::vector<fs::path> OwnFoldersIn(const fs::path& directory) {
  std::vector<fs::path> folders = {KeptFileStore::Of(directory).Directory()};
  for (const fs::path& name : KeptMachine::OutputFolders()) folders.push_back(directory / name);
  return folders;
}

}  // namespace

std::optional<std::string> StateFolderGuard::WhyNotTaken(const fs::path& directory) {
  struct stat info {};
  if (stat(directory.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return std::nullopt;
  if (std::optional<std::string> why = WhyNotTrusted(directory, info)) return why;
  for (const fs::path& folder : OwnFoldersIn(directory)) {
    // lstat describes the link itself; stat would follow it and the test for a link below could
    // never succeed. A folder that is not there yet is skipped.
    if (lstat(folder.c_str(), &info) != 0) continue;
    if (S_ISLNK(info.st_mode)) {
      return folder.string() + " is a symbolic link, not a folder of the state's own" + kPlantedLinkRisk +
             "; remove the link (a run makes the folder anew)";
    }
    if (!S_ISDIR(info.st_mode)) continue;
    if (std::optional<std::string> why = WhyNotTrusted(folder, info)) return why;
  }
  return std::nullopt;
}

}  // namespace plat
