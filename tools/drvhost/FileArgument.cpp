#include "FileArgument.h"

#include <filesystem>
#include <system_error>

#include "HostFailure.h"

void FileArgument::RefuseFolder(const std::string& path, const std::string& step) {
  std::error_code error;
  if (std::filesystem::is_directory(path, error)) throw HostFailure(step, path, "it is a folder, not a file");
}

std::ifstream FileArgument::OpenToRead(const std::string& path, const std::string& step, std::ios::openmode mode) {
  RefuseFolder(path, step);
  std::ifstream in(path, mode);
  if (!in) throw HostFailure(step, path, "the file cannot be opened");
  return in;
}
