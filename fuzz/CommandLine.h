#pragma once
// libFuzzer takes its options from the command line only, so what the project's fuzz
// programs default is added to the command line unless it gives that option itself.

#include <cstring>
#include <list>
#include <string>
#include <vector>

namespace fuzz {

// Adds `flag` ("-name=value") to the command line unless it gives "-name=" already. The
// new command line lives as long as the program: libFuzzer keeps its pointers.
inline void DefaultFlag(int* argc, char*** argv, const std::string& flag) {
  if (argc == nullptr || argv == nullptr) return;
  const std::string option = flag.substr(0, flag.find('=') + 1);
  for (int i = 1; i < *argc; ++i) {
    if (std::strncmp((*argv)[i], option.c_str(), option.size()) == 0) return;
  }
  static std::list<std::string> flags;
  static std::list<std::vector<char*>> commandLines;
  std::vector<char*>& line = commandLines.emplace_back(*argv, *argv + *argc);
  line.push_back(flags.emplace_back(flag).data());
  line.push_back(nullptr);
  *argv = line.data();
  ++*argc;
}

}  // namespace fuzz
