// Feeds arbitrary bytes, as the mark file of a folder named like a run's in the temporary
// folder, to the sweep a run starts with. The folder goes exactly when the bytes are its own
// mark (which names its device and inode): any other content, a mark of another folder
// among them, leaves it and what it holds.

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

#include "FuzzSupport.h"
#include "ProcessFolder.h"
#include "platform/files/RunFolder.h"

namespace {

namespace fs = std::filesystem;
using plat::RunFolder;

void WriteSeeds() {
  for (const char* mark : {"z410 run folder 2049 131073\n", "z410 run folder 0 0\n", "z410 run folder 1 2",
                           "z410 run folder 18446744073709551615 1\n", ""}) {
    fuzz::WriteSeed(fuzz::Bytes(mark, mark + std::string(mark).size()));
  }
}

const fs::path& Base() {
  static const fuzz::ProcessFolder folder("z410-fuzz-run-folders-");
  return folder.Path();
}

std::string MarkOf(const fs::path& folder) {
  struct stat status {};
  if (::stat(folder.c_str(), &status) != 0) fuzz::Report("cannot tell the folder's inode");
  return RunFolder::MarkOf(status.st_dev, status.st_ino);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return fuzz::WriteSeedsIfAsked(WriteSeeds); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fs::path folder = Base() / (std::string(RunFolder::kWorldKind) + "fuzzed");
  std::error_code error;
  fs::create_directory(folder, error);
  if (error) fuzz::Report("cannot make the folder");
  {
    std::ofstream out(folder / RunFolder::kMarkName, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  std::ofstream(folder / "work.txt") << "inside";
  const bool ownMark = std::string(reinterpret_cast<const char*>(data), size) == MarkOf(folder);
  const int removed =
      RunFolder::RemoveThoseOfEndedRuns(Base(), [](std::string_view, std::string_view) { return true; }).removed;
  if (removed != (ownMark ? 1 : 0) || fs::exists(folder) == ownMark) {
    fuzz::Report(ownMark ? "a folder with its own mark stayed" : "a folder without its own mark went");
  }
  fs::remove_all(folder, error);
  return 0;
}
