#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/files/WorldFolder.h"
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
    EXPECT_EQ(plat::WorldFolder::RemoveThoseOfEndedRuns(base), 1);
    EXPECT_FALSE(fs::exists(ended));
    EXPECT_TRUE(fs::exists(path / "file.txt"));
  }
  EXPECT_FALSE(fs::exists(path));
  fs::remove_all(base);
}

}  // namespace
