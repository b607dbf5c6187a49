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
// (// and /* */) are allowed. Each file is read only when it is a regular file of at most
// kMostBytes (plat::HostInputFile): a FIFO, a device or a huge file is refused at once.
class DescriptionSet {
 public:
  // The most bytes a description file holds: the models' largest holds about 10 KB.
  static constexpr uint64_t kMostBytes = 1024 * 1024;

  struct Node {
    const nlohmann::json* value = nullptr;
    Location location;
  };

  // Reads the file and its includes; problems go to the diagnostics (false then).
  [[nodiscard]] bool Load(const std::filesystem::path& file, Diagnostics& diagnostics);

  const Node& Root() const { return root_; }
  // The named part, or a node with a null value when there is none.
  Node Part(const std::string& name) const;

 private:
  void LoadFile(const std::filesystem::path& file, const Location& includedAt, bool isMain,
                Diagnostics& diagnostics);
  void TakeParts(const nlohmann::json& parts, const Location& at, Diagnostics& diagnostics);

  std::vector<std::unique_ptr<nlohmann::json>> documents_;
  std::set<std::filesystem::path> loaded_;
  std::map<std::string, Node> parts_;
  Node root_;
};
