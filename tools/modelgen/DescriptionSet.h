#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Diagnostics.h"

// A model description: one JSON file and the files it includes, read whole. A file holds
// "description" (a line of text), "include" (files of shared parts, relative to it),
// "parts" (named nodes that any node of the set may stand for with {"part": "Name"})
// and, in the file given to modelgen, "root" (the node of the stored object). Comments
// (// and /* */) are allowed. Each file holds at most DescriptionLimits::kMostBytes
// (plat::HostInputFile). The main file, which the user names, is read once by the rule of
// every input a user names: a regular file, or "-" (standard input), a pipe, a FIFO or a
// device read up to the limit. An included file, named inside a description and met again
// by every description that includes it, is read only when it is a regular file: a FIFO,
// a device or a huge file is refused at once.
class DescriptionSet {
 public:
  struct Node {
    const nlohmann::json* value = nullptr;
    Location location;
  };

  // Reads the file and its includes; problems go to the diagnostics (false then).
  [[nodiscard]] bool Load(const std::filesystem::path& file, Diagnostics& diagnostics);
  // The same with the main file's bytes given: `file` names it in the problems, and its
  // includes are read from the file system relative to it.
  [[nodiscard]] bool LoadText(const std::filesystem::path& file, const std::vector<uint8_t>& bytes,
                              Diagnostics& diagnostics);

  const Node& Root() const { return root_; }
  // The included files read, each by the path it was read from (relative to the file that
  // includes it), in the order read.
  const std::vector<std::filesystem::path>& IncludedFilesRead() const { return includedRead_; }
  // The named part, or a node with a null value when there is none.
  Node Part(const std::string& name) const;

 private:
  // True for a file first met: an include met twice (or a cycle) is read once.
  bool FirstMet(const std::filesystem::path& file);
  void LoadFile(const std::filesystem::path& file, const Location& includedAt, bool isMain,
                Diagnostics& diagnostics);
  void TakeFile(const std::filesystem::path& file, const std::vector<uint8_t>& bytes, bool isMain,
                Diagnostics& diagnostics);
  [[nodiscard]] bool Loaded(const std::filesystem::path& file, size_t problemsBefore, Diagnostics& diagnostics);
  void TakeParts(const nlohmann::json& parts, const Location& at, Diagnostics& diagnostics);

  std::vector<std::unique_ptr<nlohmann::json>> documents_;
  std::set<std::filesystem::path> loaded_;
  std::vector<std::filesystem::path> includedRead_;
  std::map<std::string, Node> parts_;
  Node root_;
};
