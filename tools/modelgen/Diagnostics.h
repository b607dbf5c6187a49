#pragma once

#include <string>
#include <vector>

// Where a description says something: the file and the JSON pointer of the value.
struct Location {
  std::string file;
  std::string path;

  // The location of a member or an element below this one.
  Location Below(const std::string& key) const;
  Location Below(size_t index) const;
};

// The problems found in a description, each with its location, in the order found.
class Diagnostics {
 public:
  struct Entry {
    Location location;
    std::string message;
  };

  void Report(const Location& location, std::string message);
  bool Empty() const { return entries_.empty(); }
  const std::vector<Entry>& Entries() const { return entries_; }
  // One line per problem: "file: /json/pointer: message", each part shown as a terminal is
  // given a user's text (plat::ShownText): a control byte in a path, a member name or a
  // value is written \xNN, never breaks or hides a line.
  std::string Text() const;

 private:
  std::vector<Entry> entries_;
};
