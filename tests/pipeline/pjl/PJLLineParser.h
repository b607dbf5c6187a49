#pragma once
// A reader of PJL written for the tests, apart from the writer: it splits a byte string
// into universal exit language sequences and "@PJL" lines and takes each line apart into
// its command word, its variable and its value (quoted or bare). Every line must end in
// CR LF, a quoted value holds no quote and no control byte, and a bare value no space;
// anything else is refused with the offset where it went wrong.

#include <cstddef>
#include <string>
#include <vector>

namespace pipeline::test {

struct PJLLine {
  std::string command;   // "SET", "JOB", "COMMENT", "ENTER", "EOJ", "USAGE", ...
  std::string variable;  // "QTY", "NAME", "LANGUAGE", ...; empty for COMMENT and USAGE
  std::string value;     // without its quotes
  bool quoted = false;
};

struct PJLReading {
  bool ok = true;
  std::string error;
  // "UEL" for each universal exit language sequence, else the line's command and
  // variable ("SET QTY", "JOB NAME", "COMMENT").
  std::vector<std::string> sequence;
  std::vector<PJLLine> lines;

  // The value of the first line of the command and variable; "<none>" without one.
  std::string ValueOf(const std::string& command, const std::string& variable) const;
  bool Has(const std::string& command, const std::string& variable) const;
};

PJLReading ReadPJL(const std::string& bytes);

// The universal exit language sequence that starts and ends a job's PJL.
inline const std::string kUel = "\x1B%-12345X";

// A PJL command line as a writer sends it: "@PJL", the body and CR LF.
inline std::string PJLCommand(const std::string& body) { return "@PJL " + body + "\r\n"; }

}  // namespace pipeline::test
