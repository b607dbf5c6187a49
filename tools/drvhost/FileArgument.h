#pragma once

#include <fstream>
#include <string>

// A file named on the command line, as the host reads or writes it. A folder given where a
// file is expected is refused with its path, before anything is read from it or done for it.
class FileArgument {
 public:
  // A HostFailure naming the path when it names a folder; `step` says what the file was for
  // ("writing a DEVMODE").
  static void RefuseFolder(const std::string& path, const std::string& step);
  // The file opened to read; a folder or a file that cannot be opened is a HostFailure
  // naming the path.
  static std::ifstream OpenToRead(const std::string& path, const std::string& step,
                                  std::ios::openmode mode = std::ios::in);
};
