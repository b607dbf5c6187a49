/*
 * Gives a test process temporary directories of symbolic links to a build's DLL files. One static
 * LinkDirectories serves the whole process: For makes the links when a source path is first asked
 * for and answers the same directory afterwards, and the destructor removes them all.
 */
#include "support/PrivateModules.h"

#include <unistd.h>

#include <map>
#include <stdexcept>
#include <string>
#include <system_error>

namespace test {
namespace {

namespace fs = std::filesystem;

// The link directories of this process, removed at its end.
class LinkDirectories {
 public:
  ~LinkDirectories() {
    for (const auto& [source, links] : made_) {
      std::error_code error;
      // Removes the links, not the modules they point to; the error code keeps the destructor from
      // throwing.
      fs::remove_all(links, error);
    }
  }

  const fs::path& For(const fs::path& buildModules) {
    auto found = made_.find(buildModules);
    if (found != made_.end()) return found->second;
    // Map entries stay where they are as others are added, so the reference handed out stays
    // valid.
    return made_.emplace(buildModules, Make(buildModules)).first->second;
  }

 private:
  fs::path Make(const fs::path& buildModules) {
    const fs::path links = fs::temp_directory_path() / ("z410-modules-" + std::to_string(::getpid()) + "-" +
                                                        std::to_string(made_.size()));
    // A directory left by an earlier process with the same id would make create_symlink fail on
    // names already there.
    fs::remove_all(links);
    fs::create_directories(links);
    for (const fs::directory_entry& entry : fs::directory_iterator(buildModules)) {
      if (entry.is_regular_file() && IsModule(entry.path())) {
        // A relative target would be looked up from the link's own directory, hence the absolute
        // path.
        fs::create_symlink(fs::absolute(entry.path()), links / entry.path().filename());
      }
    }
    return links;
  }

  static bool IsModule(const fs::path& path) {
    std::string extension = path.extension().string();
    for (char& c : extension) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return extension == ".DLL";
  }

  std::map<fs::path, fs::path> made_;
};

}  // namespace

const fs::path& PrivateModules(const fs::path& buildModules) {
  static LinkDirectories directories;
  return directories.For(buildModules);
}

}  // namespace test
