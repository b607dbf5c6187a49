#pragma once
// The path arguments every program a user runs declares (`PROGRAM --path-arguments`), read
// back as the conventions test walks them: one per line of the listings of drvhost,
// modelgen, layercheck and the scripts.

#include <cstdint>
#include <string>
#include <vector>

namespace conventionstest {

struct DeclaredPath {
  std::string program;  // the program's file
  std::string name;     // its name as the example starts with it ("drvhost")
  std::string command;  // "" for the program as a whole
  std::string option;
  std::string kind;  // "input file", "output file", "folder read", "folder written into", "state folder"
  std::string placeholder;
  std::string holds;
  uint64_t limit = 0;
  std::string defaultValue;
  std::string example;
  std::string sample;

  // A name for test names: letters and digits ("drvhost_print_out").
  std::string Label() const;
  bool IsOutput() const { return kind == "output file"; }
  bool IsInput() const { return kind == "input file"; }
  bool IsState() const { return kind == "state folder"; }
  bool IsFolder() const { return !IsOutput() && !IsInput(); }
};

// A program the test asks, and what it answered.
struct Listing {
  std::string program;
  int status = -1;
  std::string errors;
};

// Every program's listing, asked once per process.
const std::vector<Listing>& Listings();
// Every declared path argument, in the order the programs list them.
const std::vector<DeclaredPath>& DeclaredPaths();

}  // namespace conventionstest
