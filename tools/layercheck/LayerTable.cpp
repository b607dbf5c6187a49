/*
 * Turns the table's text into four lists and answers include questions from them. Parse fills the
 * lists line by line through AddEntry; afterwards the const checks only read them. A subsystem's
 * index in its list is its rank, so the order of the subsystem lines decides which includes point
 * upwards.
 */
#include "LayerTable.h"

#include <algorithm>
#include <sstream>

namespace {

// The '/' must follow the folder's name directly: "base" holds "base/a.h", but neither
// "baseline/a.h" nor "base" itself.
bool IsInFolder(const std::string& path, const std::string& folder) {
  return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/';
}

std::vector<std::string> WordsOf(const std::string& line) {
  std::istringstream in(line.substr(0, line.find('#')));
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

}  // namespace

std::optional<LayerTable> LayerTable::Parse(std::istream& in, std::string& error) {
  LayerTable table;
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    const std::vector<std::string> words = WordsOf(line);
    if (words.empty()) continue;
    if (!table.AddEntry(words)) {
      error = "line " + std::to_string(number) + ": cannot read \"" + line + "\"";
      return std::nullopt;
    }
  }
  if (table.subsystems_.empty()) {
    error = "the table names no subsystem";
    return std::nullopt;
  }
  return table;
}

// Needs at least one word, which Parse ensures by skipping blank and comment-only lines.
bool LayerTable::AddEntry(const std::vector<std::string>& words) {
  const std::string& kind = words[0];
  if (kind == "subsystem" && words.size() == 2) {
    subsystems_.push_back(words[1]);
  } else if (kind == "allow" && words.size() == 3) {
    exceptions_.push_back({words[1], words[2]});
  } else if (kind == "os-header" && words.size() == 2) {
    osHeaders_.push_back(words[1]);
  } else if (kind == "os-allowed" && words.size() == 2) {
    osAllowed_.push_back(words[1]);
  } else {
    return false;
  }
  return true;
}

int LayerTable::RankOf(const std::string& path) const {
  int rank = -1;
  for (size_t i = 0; i < subsystems_.size(); ++i) {
    // Every match is a prefix of the same path, so the longer folder is the deeper one: with "a"
    // and "a/b", "a/b/x.h" gets the rank of "a/b".
    if (IsInFolder(path, subsystems_[i]) && (rank < 0 || subsystems_[i].size() > subsystems_[rank].size())) {
      rank = static_cast<int>(i);
    }
  }
  return rank;
}

bool LayerTable::IsOsHeader(const std::string& header) const {
  return std::any_of(osHeaders_.begin(), osHeaders_.end(), [&](const std::string& name) {
    return name.back() == '/' ? header.compare(0, name.size(), name) == 0 : header == name;
  });
}

bool LayerTable::MayIncludeOsHeaders(int rank) const {
  return rank >= 0 && std::find(osAllowed_.begin(), osAllowed_.end(), subsystems_[rank]) != osAllowed_.end();
}

// `rank` must not be -1, as it indexes the subsystems; CheckQuoted rules that out first.
bool LayerTable::IsAllowedCrossing(int rank, const std::string& target) const {
  return std::any_of(exceptions_.begin(), exceptions_.end(), [&](const Exception& exception) {
    return exception.folder == subsystems_[rank] && exception.header == target;
  });
}

std::string LayerTable::CheckQuoted(const std::string& path, const std::string& target) const {
  const int from = RankOf(path);
  const int to = RankOf(target);
  // A relative or bare name would hide which subsystem it reaches.
  if (to < 0 || ("/" + target + "/").find("/../") != std::string::npos) {
    // The added slashes let one search find ".." at either end or in the middle, while a name such
    // as "a..b" passes.
    return "includes " + target + ", which is no path from src/ into a subsystem";
  }
  // A file outside every subsystem has no rank to break, so it may include any of them.
  if (from < 0 || to <= from || IsAllowedCrossing(from, target)) return {};
  return "includes " + target + " of " + subsystems_[to] + ", which is above " + subsystems_[from];
}

std::string LayerTable::CheckAngled(const std::string& path, const std::string& header) const {
  // Here rank -1 is refused: a file outside every subsystem gets no operating-system header.
  if (!IsOsHeader(header) || MayIncludeOsHeaders(RankOf(path))) return {};
  return "includes the operating-system header <" + header + ">";
}
