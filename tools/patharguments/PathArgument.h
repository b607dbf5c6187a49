#pragma once

#include <cstdint>
#include <string>

// One path a program takes on its command line, as the program declares it: what kind of
// path it is, the word its command's example names it by, what a valid value holds, and how
// to make one. The declaration is what the program's --help example, its listing of its path
// arguments (--path-arguments) and its refusal of an output that is one of the run's inputs
// are made from.
struct PathArgument {
  enum class Kind { InputFile, OutputFile, FolderRead, FolderWritten, StateFolder };

  PathArgument(Kind kind, std::string placeholder, std::string holds);
  PathArgument& Limit(uint64_t bytes);
  PathArgument& Sample(std::string command);
  PathArgument& ExercisedBy(std::string command);

  Kind kind;
  // The word the example of its command names the value by ("JOB"): unique in the command.
  std::string placeholder;
  // What a valid value is or holds ("a DEVMODE file").
  std::string holds;
  // The most bytes an input is read up to, or 0 where none applies.
  uint64_t limit = 0;
  // A bash command that makes a valid value at "$1" (PROGRAM names the program itself; the
  // placeholders of the command's other paths stand for valid values of theirs), or empty
  // where any new name serves or the default does.
  std::string sample;
  // The command whose example exercises the argument, when it is an option of the program as
  // a whole ("install" for drvhost's --modules); empty: the argument's own command.
  std::string exercisedBy;

  // The kind as the listing names it ("input file").
  [[nodiscard]] static const char* KindName(Kind kind);
};
