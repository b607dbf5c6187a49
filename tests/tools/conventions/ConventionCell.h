#pragma once
// One cell of the conventions table: one run of a program's example command line, in a
// folder of its own, with the argument under test given the value a row of the table
// chooses and every other path of the example a valid value (made by its declaration's
// sample, or its default), as a user (root, or an ordinary user) and under a signal
// disposition (default, or HUP or INT ignored from the start).

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "tools/conventions/DeclaredPath.h"

namespace conventionstest {

enum class User { Root, Nobody };
enum class Disposition { Default, HupIgnored, IntIgnored };

// What a run left: its wait status and its standard output and error as files held.
struct Outcome {
  int status = -1;
  std::string out;
  std::string errors;
  bool Exited(int code) const;
  bool EndedBy(int signal) const;
};
std::ostream& operator<<(std::ostream& stream, const Outcome& outcome);

class ConventionCell {
 public:
  ConventionCell(const DeclaredPath& argument, User user);
  ~ConventionCell();
  ConventionCell(const ConventionCell&) = delete;
  ConventionCell& operator=(const ConventionCell&) = delete;

  const DeclaredPath& Argument() const { return argument_; }
  User RunsAs() const { return user_; }
  const std::filesystem::path& Folder() const { return folder_; }
  // The run's temporary folder (TMPDIR), which holds nothing of the run's once it ends.
  std::filesystem::path Temporary() const { return folder_ / "tmp"; }
  // The valid value of a path of the example (the argument under test's by default).
  std::filesystem::path ValidPath() const { return ValidPath(argument_); }
  std::filesystem::path ValidPath(const DeclaredPath& path) const;
  // A path of the example of a kind (DeclaredPath::IsInput, say) other than the argument
  // under test, or none.
  const DeclaredPath* Other(bool (DeclaredPath::*is)() const) const;
  // A copy, in the cell's folder, of the machine a state folder's declaration makes (drvhost's
  // --state sample): a machine kept in no folder the run is given.
  std::filesystem::path MachineKeptElsewhere() const;

  // The shell word a path of the example takes instead of its valid value.
  void Give(const DeclaredPath& path, const std::string& word);
  void Give(const std::string& word) { Give(argument_, word); }
  // Shell text before the program (`cat S | `) and after its redirections (`; }`), and
  // the redirection of its standard output (a file of the cell's by default).
  std::string before;
  std::string after;
  std::string stdoutRedirection;
  // A path whose owner the row chose: not handed to the cell's user.
  void KeepOwner(const std::filesystem::path& path) { keptOwners_.insert(path); }

  // Runs the example once; `whileRunning` is called with the run's process as soon as it
  // is started (the run is waited for after it returns). A run past two minutes is killed.
  Outcome Run(Disposition disposition = Disposition::Default,
              const std::function<void(pid_t)>& whileRunning = {});
  // Called while `run` runs: waits until its standard error holds `text`; false when the
  // run ended first.
  [[nodiscard]] bool SaysOnStandardError(pid_t run, const std::string& text) const;

 private:
  std::string CommandLine() const;
  void HandOverToTheUser() const;

  const DeclaredPath& argument_;
  User user_;
  std::filesystem::path folder_;
  // The paths of the example, by placeholder, and the words given them.
  std::vector<const DeclaredPath*> members_;
  std::vector<std::pair<const DeclaredPath*, std::string>> words_;
  std::set<std::filesystem::path> keptOwners_;
};

// Text helpers of the rows.
std::string Quoted(const std::string& text);
std::string ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, const std::string& text);
void ChangeOwner(const std::filesystem::path& path, User user);

}  // namespace conventionstest
