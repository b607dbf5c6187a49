#pragma once

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "PathArgument.h"
#include "RunFiles.h"

// The path arguments of one program, each declared once with its kind (PathArgument): the
// declaration adds the option to the command line (an empty path is a usage error), shows
// the command's example in its --help, answers the hidden option --path-arguments with one
// line per argument, and refuses an output that is one of the run's inputs or another of its
// outputs (RunFiles).
//
// The listing's lines hold, separated by tabs: the command ("" for the program as a whole),
// the option ("--out", or a positional's name), the kind ("output file"), the placeholder,
// what a valid value holds, the limit of an input (0: none), the default value, the example
// command line that exercises the argument, and the sample (PathArgument::sample).
class PathArguments {
 public:
  using Clash = RunFiles::Clash;

  PathArguments() = default;
  PathArguments(const PathArguments&) = delete;
  PathArguments& operator=(const PathArguments&) = delete;

  // Adds the option (a name starting with '-') or positional `name` of `command` holding
  // one path, or several.
  CLI::Option* Declare(CLI::App* command, const std::string& name, std::string& value, PathArgument argument,
                       const std::string& help);
  CLI::Option* Declare(CLI::App* command, const std::string& name, std::vector<std::string>& values,
                       PathArgument argument, const std::string& help);
  // The example command line of `command` (the program's name first, each path written as
  // its placeholder), shown at the end of the command's --help.
  void Example(CLI::App* command, const std::string& line);
  // Adds the hidden option --path-arguments to the program's command line: it prints the
  // listing and ends the parse as --help does (CLI::Success).
  void AnswerListing(CLI::App& app);

  // After the parse: the first output of the command that was run which is, links followed,
  // one of its inputs or an output named before it (RunFiles), or nothing. Opens and reads
  // nothing.
  [[nodiscard]] std::optional<Clash> OutputThatIsAnInput() const;
  // The same for files the run read that its command line does not name (the files a
  // description includes, the modules it opens), known only once the run has read them.
  [[nodiscard]] std::optional<Clash> OutputThatIsOneOf(const std::vector<std::filesystem::path>& filesRead) const;
  // After the parse: the inputs of the command that was run, with its outputs taken, for
  // the outputs the run names as it works (a page's picture).
  [[nodiscard]] RunFiles Files() const;
  // After the parse: the values of the arguments of `kind` that the run takes (of the
  // command that was run, or of the program as a whole).
  [[nodiscard]] std::vector<std::string> ValuesTaken(PathArgument::Kind kind) const;

 private:
  struct Declared {
    CLI::App* command;
    std::string name;
    PathArgument argument;
    std::function<std::vector<std::string>()> values;
    CLI::Option* option;
  };

  CLI::Option* Add(CLI::App* command, const std::string& name, CLI::Option* option, PathArgument argument,
                   std::function<std::vector<std::string>()> values);
  std::string CommandName(const CLI::App* command) const;
  // Takes the outputs of the command that was run into `files`; the first that clashes.
  std::optional<Clash> TakeOutputs(RunFiles& files) const;
  void List(std::ostream& out) const;

  std::vector<Declared> declared_;
  // Each command's example, by the command's name.
  std::map<std::string, std::string> examples_;
};
