#pragma once

#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <vector>

// The allowed include graph of the sources: the subsystems in order, lowest first, the
// interface headers through which a subsystem may reach a higher one, and the
// operating-system headers that only some subsystems may include. The table is text,
// one entry a line ('#' starts a comment):
//   subsystem <folder>         the next subsystem up, a folder under src/
//   allow <folder> <header>    files of <folder> may include <header> of a higher subsystem
//   os-header <name>           an operating-system header; a name ending in '/' is a folder
//   os-allowed <folder>        files of <folder> may include operating-system headers
class LayerTable {
 public:
  // The most bytes a table is read with: the project's holds a few kilobytes.
  static constexpr uint64_t kMostBytes = 1024 * 1024;

  // The table, or nothing with `error` saying which line is wrong.
  [[nodiscard]] static std::optional<LayerTable> Parse(std::istream& in, std::string& error);

  // What is wrong with the file `path` (from src/) including `target`, or an empty text.
  // A quoted include must name a path from src/ into a subsystem; an angled one is a
  // system header.
  std::string CheckQuoted(const std::string& path, const std::string& target) const;
  std::string CheckAngled(const std::string& path, const std::string& header) const;

 private:
  struct Exception {
    std::string folder;
    std::string header;
  };

  // The position of the subsystem whose folder holds `path` (the deepest one, so that a
  // subsystem nested in another's folder is its own), or -1 when none does.
  int RankOf(const std::string& path) const;
  bool IsOsHeader(const std::string& header) const;
  bool MayIncludeOsHeaders(int rank) const;
  bool IsAllowedCrossing(int rank, const std::string& target) const;
  [[nodiscard]] bool AddEntry(const std::vector<std::string>& words);

  std::vector<std::string> subsystems_;
  std::vector<Exception> exceptions_;
  std::vector<std::string> osHeaders_;
  std::vector<std::string> osAllowed_;
};
