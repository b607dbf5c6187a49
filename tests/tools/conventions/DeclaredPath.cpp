/*
 * Runs each program with --path-arguments and turns the tab-separated lines it prints into
 * DeclaredPath records, keeping one Listing per program for its exit status and the lines that do
 * not have nine fields. The first call to Listings or DeclaredPaths asks all the programs in turn,
 * and both then return parts of the same stored answer. A nonzero exit does not stop the others
 * from being asked.
 */
#include "tools/conventions/DeclaredPath.h"

#include <sys/wait.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "support/BuildPaths.h"

namespace conventionstest {

namespace {

namespace fs = std::filesystem;

struct Program {
  std::string file;
  std::string name;
};

std::vector<Program> Programs() {
  const fs::path scripts = fs::path(::test::TestSourceDir()) / ".." / "scripts";
  std::vector<Program> programs = {{::test::DrvhostProgram(), "drvhost"},
                                   {::test::ModelgenProgram(), "modelgen"},
                                   {::test::LayercheckProgram(), "layercheck"}};
  for (const char* script : {"fuzz-campaign", "run-main", "run-tests", "time-drvhost"}) {
    programs.push_back({fs::weakly_canonical(scripts / script).string(), std::string("scripts/") + script});
  }
  return programs;
}

// getline yields no field after a final tab, so an empty last one is added by hand: "a\tb\t" gives
// "a", "b" and "". Without it, a line with an empty sample would count eight fields.
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::string field;
  std::istringstream in(line);
  while (std::getline(in, field, '\t')) fields.push_back(field);
  if (!line.empty() && line.back() == '\t') fields.emplace_back();
  return fields;
}

// Runs `program --path-arguments`; its lines are appended to `paths`.
Listing Ask(const Program& program, std::vector<DeclaredPath>& paths) {
  Listing listing{program.file, -1, ""};
  // Standard error joins the pipe, so a program's complaint ends up in `errors` unless it happens
  // to have nine fields.
  const std::string command = "'" + program.file + "' --path-arguments 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return listing;
  std::string text;
  char block[4096];
  for (size_t got; (got = std::fread(block, 1, sizeof block, pipe)) > 0;) text.append(block, got);
  const int status = ::pclose(pipe);
  listing.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    const std::vector<std::string> fields = Fields(line);
    if (fields.size() != 9) {
      listing.errors += "not a line of the listing: " + line + "\n";
      continue;
    }
    paths.push_back({program.file, program.name, fields[0], fields[1], fields[2], fields[3], fields[4],
                     std::stoull(fields[5]), fields[6], fields[7], fields[8]});
  }
  return listing;
}

struct Answers {
  std::vector<Listing> listings;
  std::vector<DeclaredPath> paths;
};

// The static is filled once and never changed, so callers may keep references to its elements and
// compare paths by address.
const Answers& Asked() {
  static const Answers answers = [] {
    Answers asked;
    for (const Program& program : Programs()) asked.listings.push_back(Ask(program, asked.paths));
    return asked;
  }();
  return answers;
}

}  // namespace

// Empty parts add no underscore, and "scripts/run-main" shrinks to "scriptsrunmain".
std::string DeclaredPath::Label() const {
  std::string label;
  for (const std::string& part : {name, command, option}) {
    std::string word;
    for (char c : part) {
      if (std::isalnum(static_cast<unsigned char>(c))) word += c;
      if (c == ',') break;  // "-o,--output": the first name
    }
    if (!word.empty()) label += (label.empty() ? "" : "_") + word;
  }
  return label;
}

const std::vector<Listing>& Listings() { return Asked().listings; }
const std::vector<DeclaredPath>& DeclaredPaths() { return Asked().paths; }

}  // namespace conventionstest
