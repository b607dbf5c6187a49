/*
 * Builds the declaration of a path argument. The setters return the object itself, so a whole
 * declaration can be chained into one expression and handed on.
 */
#include "PathArgument.h"

#include <utility>

PathArgument::PathArgument(Kind kind, std::string placeholder, std::string holds)
    : kind(kind), placeholder(std::move(placeholder)), holds(std::move(holds)) {}

PathArgument& PathArgument::Limit(uint64_t bytes) {
  limit = bytes;
  return *this;
}

PathArgument& PathArgument::Sample(std::string command) {
  sample = std::move(command);
  return *this;
}

PathArgument& PathArgument::ExercisedBy(std::string command) {
  exercisedBy = std::move(command);
  return *this;
}

const char* PathArgument::KindName(Kind kind) {
  switch (kind) {
    case Kind::InputFile:
      return "input file";
    case Kind::OutputFile:
      return "output file";
    case Kind::FolderRead:
      return "folder read";
    case Kind::FolderWritten:
      return "folder written into";
    case Kind::StateFolder:
      return "state folder";
  }
  // Reached only by a value that is none of the five kinds, such as one cast from an integer.
  return "unknown";
}
