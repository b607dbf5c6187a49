#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/files/WorldFolder.h"
#include "support/HostFiles.h"
#include "support/TestFolder.h"

namespace {

namespace fs = std::filesystem;

// A world folder is its world's while the world lives: a run that removes ended runs'
// folders passes it by, and it goes with its world.
TEST(WorldFolder, GoesWithItsWorldAndNeverWhileItLives) {
  const fs::path base = ::test::FreshTestFolder("world-folder");
  // What a world killed outright leaves: its folder, marked, that no run holds.
  const fs::path ended = plat::RunFolder(base, plat::RunFolder::kWorldKind).Path();
  fs::create_directories(ended / "machine" / "C" / "WINDOWS");
  fs::path path;
  {
    const plat::WorldFolder folder(base);
    path = folder.Path();
    EXPECT_EQ(path.parent_path(), base);
    EXPECT_EQ(path.filename().string().rfind("z410-world-", 0), 0u) << path;
    std::ofstream(path / "file.txt") << "the world's";
    EXPECT_EQ(plat::WorldFolder::RemoveThoseOfEndedRuns(base).removed, 1);
    EXPECT_FALSE(fs::exists(ended));
    EXPECT_TRUE(fs::exists(path / "file.txt"));
  }
  EXPECT_FALSE(fs::exists(path));
  fs::remove_all(base);
}

// A world folder a killed run left goes only with what the run made there: a file the user
// wrote at its top stays, with the folder, while the world's own entries and the mark go; a
// killed run's folder the user renamed stays whole, as does one renamed to a name of a
// run's form cut short. Each is named, with why.
TEST(WorldFolder, WhatTheUserPutIntoAKilledWorldsFolderStaysAndIsNamed) {
  const fs::path base = ::test::FreshTestFolder("world-folder-kept");
  const auto killed = [&] {
    const fs::path folder = plat::RunFolder(base, plat::RunFolder::kWorldKind).Path();
    fs::create_directories(folder / "machine" / "C" / "WINDOWS");
    fs::create_directories(folder / "machine.load-a1B2c3");
    return folder;
  };
  const fs::path written = killed();
  std::ofstream(written / "note.txt") << "the user's";
  const fs::path renamed = base / "z410-world-keep";
  fs::rename(killed(), renamed);
  const fs::path cutShort = base / "z410-world-a1B2c";
  fs::rename(killed(), cutShort);
  const fs::path whole = killed();

  const plat::RunFolder::Sweep sweep = plat::WorldFolder::RemoveThoseOfEndedRuns(base);
  EXPECT_EQ(sweep.removed, 1);
  EXPECT_FALSE(fs::exists(whole));
  EXPECT_EQ(::test::ReadHostFileText(written / "note.txt"), "the user's");
  for (const char* own : {"machine", "machine.load-a1B2c3", ".z410-run-folder"}) {
    EXPECT_FALSE(fs::exists(written / own)) << own;
  }
  for (const fs::path& folder : {renamed, cutShort}) {
    EXPECT_TRUE(fs::exists(folder / "machine" / "C" / "WINDOWS")) << folder;
  }
  ASSERT_EQ(sweep.kept.size(), 3u);
  std::string said;
  for (const std::string& word : sweep.kept) said += word + "\n";
  EXPECT_NE(said.find(written.string() + ", the folder of a run that ended, was kept with what the run did not make "
                                         "there (note.txt)"),
            std::string::npos)
      << said;
  for (const fs::path& folder : {renamed, cutShort}) {
    EXPECT_NE(said.find(folder.string() + ", the folder of a run that ended, was kept: its name is not one a run gives"),
              std::string::npos)
        << said;
  }
  // Named once: what stayed is no run's folder any more, or is the user's to remove.
  EXPECT_EQ(plat::WorldFolder::RemoveThoseOfEndedRuns(base).kept.size(), 2u);
  fs::remove_all(base);
}

}  // namespace
