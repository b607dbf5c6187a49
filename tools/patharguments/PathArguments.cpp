/*
 * Records each path option as it is added to the command line and answers later questions from
 * those records. Declaring comes first; once the command line is parsed, the listing and the clash
 * checks walk the records in the order of declaration. A record holds a function that reads the
 * caller's variable, not a copy of its value, so the values seen are those the parse left there.
 * The clash checks load the inputs into a RunFiles first and then take the outputs one by one.
 */
#include "PathArguments.h"

#include <cerrno>
#include <iostream>
#include <stdexcept>
#include <utility>

namespace {

// Every path a user names is a path: an empty one is a usage error.
CLI::Validator NotEmpty(PathArgument::Kind kind) {
  // CLI11 takes an empty string from a validator as success and any other as the error, so this
  // text is both the verdict and the message: "the input file is empty".
  const std::string what = std::string("the ") + PathArgument::KindName(kind) + " is empty";
  return CLI::Validator([what](const std::string& value) { return value.empty() ? what : std::string(); }, "",
                        "not empty");
}

// The help of an option, with what "-" stands for where it stands for a stream.
std::string HelpOf(const PathArgument& argument, const std::string& help) {
  if (argument.kind == PathArgument::Kind::InputFile) return help + "; - reads standard input";
  if (argument.kind == PathArgument::Kind::OutputFile) return help + "; - writes standard output";
  return help;
}

}  // namespace

CLI::Option* PathArguments::Declare(CLI::App* command, const std::string& name, std::string& value,
                                    PathArgument argument, const std::string& help) {
  CLI::Option* option = command->add_option(name, value, HelpOf(argument, help));
  // The variable is captured by reference and read after the parse, so it must outlive this
  // object.
  return Add(command, name, option, std::move(argument), [&value] { return std::vector<std::string>{value}; });
}

CLI::Option* PathArguments::Declare(CLI::App* command, const std::string& name, std::vector<std::string>& values,
                                    PathArgument argument, const std::string& help) {
  CLI::Option* option = command->add_option(name, values, HelpOf(argument, help));
  return Add(command, name, option, std::move(argument), [&values] { return values; });
}

CLI::Option* PathArguments::Add(CLI::App* command, const std::string& name, CLI::Option* option,
                                PathArgument argument, std::function<std::vector<std::string>()> values) {
  for (const Declared& declared : declared_) {
    // Placeholders need to differ only within one command: two commands may both use "JOB". A
    // repeat is a mistake in the program, not in its use, hence a logic_error.
    if (declared.command == command && declared.argument.placeholder == argument.placeholder) {
      throw std::logic_error("two path arguments of one command share the placeholder " + argument.placeholder);
    }
  }
  // Must come before the record is stored, which moves the argument away.
  option->check(NotEmpty(argument.kind))->type_name(argument.placeholder);
  declared_.push_back({command, name, std::move(argument), std::move(values), option});
  return option;
}

void PathArguments::Example(CLI::App* command, const std::string& line) {
  examples_[CommandName(command)] = line;
  // The help text is built when it is asked for, so the line is captured by value.
  command->footer([line] { return "Example:\n  " + line; });
}

// The callback runs during the parse, so arguments declared after this call are listed too, and
// this object must still exist then.
void PathArguments::AnswerListing(CLI::App& app) {
  app.add_flag_callback(
         "--path-arguments",
         [this] {
           List(std::cout);
           throw CLI::Success();
         },
         "list the path arguments: command, option, kind, placeholder, what a valid value holds, limit, "
         "default, example, sample (tab-separated)")
      ->group("");
}

std::string PathArguments::CommandName(const CLI::App* command) const {
  // The app without a parent is the program itself, which goes by the empty name whatever it calls
  // itself.
  return command->get_parent() == nullptr ? std::string() : command->get_name();
}

void PathArguments::List(std::ostream& out) const {
  // What a failed write meets stays in errno for the answer that it failed (cli::AnswerHelp).
  errno = 0;
  for (const Declared& declared : declared_) {
    const std::string command = CommandName(declared.command);
    // An option of the whole program has the command "", yet with exercisedBy set to "install" its
    // line shows the example stored for "install".
    const std::string exercisedBy = declared.argument.exercisedBy.empty() ? command : declared.argument.exercisedBy;
    const auto example = examples_.find(exercisedBy);
    out << command << '\t' << declared.name << '\t' << PathArgument::KindName(declared.argument.kind) << '\t'
        << declared.argument.placeholder << '\t' << declared.argument.holds << '\t' << declared.argument.limit << '\t'
        << declared.option->get_default_str() << '\t' << (example == examples_.end() ? "" : example->second) << '\t'
        << declared.argument.sample << '\n';
  }
  // Pushes the text out here, so that a write that fails does so before the caller looks at the
  // stream and errno.
  out.flush();
}

std::vector<std::string> PathArguments::ValuesTaken(PathArgument::Kind kind) const {
  std::vector<std::string> taken;
  for (const Declared& declared : declared_) {
    // Arguments of a subcommand that was not run are passed over, though their variables may hold
    // defaults.
    if (declared.argument.kind != kind || !declared.command->parsed()) continue;
    for (const std::string& value : declared.values()) {
      // An option that was not given and has no default leaves its variable empty.
      if (!value.empty()) taken.push_back(value);
    }
  }
  return taken;
}

std::optional<PathArguments::Clash> PathArguments::TakeOutputs(RunFiles& files) const {
  for (const std::string& output : ValuesTaken(PathArgument::Kind::OutputFile)) {
    if (std::optional<Clash> clash = files.Take(output)) return clash;
  }
  return std::nullopt;
}

std::optional<PathArguments::Clash> PathArguments::OutputThatIsAnInput() const {
  // All inputs go in before any output, so an output declared ahead of an input is still checked
  // against it.
  RunFiles files(ValuesTaken(PathArgument::Kind::InputFile));
  return TakeOutputs(files);
}

std::optional<PathArguments::Clash> PathArguments::OutputThatIsOneOf(
    const std::vector<std::filesystem::path>& filesRead) const {
  // A file the run read is named by its path: one named "-" is that file, not standard input.
  std::vector<std::string> inputs;
  for (const std::filesystem::path& file : filesRead) inputs.push_back(file == "-" ? "./-" : file.string());
  // Holds only the files passed in; the inputs of the command line are not among them.
  RunFiles files(inputs);
  return TakeOutputs(files);
}

RunFiles PathArguments::Files() const {
  RunFiles files(ValuesTaken(PathArgument::Kind::InputFile));
  // A clash is OutputThatIsAnInput's to report; the run is refused then.
  static_cast<void>(TakeOutputs(files));
  return files;
}
