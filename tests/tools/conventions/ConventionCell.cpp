#include "tools/conventions/ConventionCell.h"

#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "support/HangGuard.h"
#include "support/HostFiles.h"
#include "support/TestFolder.h"

namespace conventionstest {

namespace {

namespace fs = std::filesystem;

std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// The path of the same program that a placeholder names beside `path`: one of its own
// command first, then one of the program as a whole, then one of the same example.
const DeclaredPath* Named(const DeclaredPath& path, const std::string& placeholder) {
  const DeclaredPath* found = nullptr;
  int best = 0;
  for (const DeclaredPath& candidate : DeclaredPaths()) {
    if (candidate.program != path.program || candidate.placeholder != placeholder) continue;
    const int rank = candidate.command == path.command ? 3
                     : candidate.command.empty()      ? 2
                     : candidate.example == path.example ? 1
                                                         : 0;
    if (rank > best) {
      best = rank;
      found = &candidate;
    }
  }
  return found;
}

// `text` with every word that is the placeholder of a path beside `path` replaced.
std::string Substituted(const std::string& text, const DeclaredPath& path,
                        const std::function<std::string(const DeclaredPath&)>& word) {
  std::string result;
  std::string current;
  auto flush = [&] {
    const DeclaredPath* named = current.empty() ? nullptr : Named(path, current);
    result += named != nullptr ? word(*named) : current;
    current.clear();
  };
  for (char c : text) {
    if (std::isupper(static_cast<unsigned char>(c)) || c == '_') {
      current += c;
    } else {
      flush();
      result += c;
    }
  }
  flush();
  return result;
}

int RunShell(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The values the declarations' samples make, once per process, kept until it ends.
class Samples {
 public:
  static Samples& Get() {
    static Samples samples;
    return samples;
  }
  ~Samples() {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  // The sample of `path`, or an empty path when it declares none (or it cannot be made).
  // Arguments whose samples read the same (the DEVMODE inputs of drvhost) share one.
  fs::path Of(const DeclaredPath& path) {
    if (path.sample.empty()) return {};
    const std::string sample = Substituted(path.sample, path, [this](const DeclaredPath& other) {
      const fs::path made = Of(other);
      return Quoted((made.empty() ? fs::path(other.defaultValue) : made).string());
    });
    const std::string key = path.program + "\t" + sample;
    if (const auto made = made_.find(key); made != made_.end()) return made->second;
    const fs::path value = folder_ / (path.Label() + "-" + std::to_string(made_.size()));
    const std::string command = "cd " + Quoted(folder_.string()) + " && PROGRAM=" + Quoted(path.program) +
                                " bash -c " + Quoted(sample) + " sample " + Quoted(value.string()) + " 2>&1";
    if (RunShell(command) != 0) throw std::runtime_error("the sample of " + path.Label() + " cannot be made: " + sample);
    made_[key] = value;
    return value;
  }

 private:
  Samples() : folder_(fs::temp_directory_path() / ("conventions-samples-" + std::to_string(::getpid()))) {
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    fs::permissions(folder_, fs::perms::all);
  }

  fs::path folder_;
  std::map<std::string, fs::path> made_;
};

// A copy of a sample: its large files (a kept machine's modules, hundreds of megabytes,
// which no run writes into: its store only adds and removes whole files) are hard links,
// every other file a copy of its own.
void CopySample(const fs::path& from, const fs::path& to) {
  constexpr uintmax_t kLarge = 1 << 20;
  if (!fs::is_directory(from)) {
    fs::copy_file(from, to);
    return;
  }
  fs::create_directory(to);
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(from)) {
    const fs::path copy = to / fs::relative(entry.path(), from);
    if (entry.is_directory()) {
      fs::create_directory(copy);
    } else if (entry.file_size() >= kLarge) {
      fs::create_hard_link(entry.path(), copy);
    } else {
      fs::copy_file(entry.path(), copy);
    }
  }
}

uid_t UidOf(User user) { return user == User::Root ? 0 : ::getpwnam("nobody")->pw_uid; }
gid_t GidOf(User user) { return user == User::Root ? 0 : ::getgrnam("nogroup")->gr_gid; }

// Kills the run's process group when it is still running after the hang guard; what the
// test does while the run works (RunHold's waits) ends with it.
class RunDeadline {
 public:
  explicit RunDeadline(pid_t group) : watcher_([this, group] { Watch(group); }) {}
  ~RunDeadline() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      ended_ = true;
    }
    changed_.notify_all();
    watcher_.join();
  }
  RunDeadline(const RunDeadline&) = delete;
  RunDeadline& operator=(const RunDeadline&) = delete;
  bool Passed() const { return passed_; }

 private:
  void Watch(pid_t group) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!changed_.wait_for(lock, ::test::HangGuard(), [this] { return ended_; })) {
      passed_ = true;
      ::kill(-group, SIGKILL);
    }
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  bool ended_ = false;
  bool passed_ = false;
  std::thread watcher_;
};

}  // namespace

bool Outcome::Exited(int code) const { return WIFEXITED(status) && WEXITSTATUS(status) == code; }
bool Outcome::EndedBy(int signal) const { return WIFSIGNALED(status) && WTERMSIG(status) == signal; }

std::ostream& operator<<(std::ostream& stream, const Outcome& outcome) {
  if (WIFEXITED(outcome.status)) {
    stream << "status " << WEXITSTATUS(outcome.status);
  } else if (WIFSIGNALED(outcome.status)) {
    stream << "ended by signal " << WTERMSIG(outcome.status);
  }
  return stream << "\nstandard output:\n" << outcome.out.substr(0, 2000) << "\nstandard error:\n"
                << outcome.errors.substr(0, 4000);
}

std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string ReadFile(const fs::path& path) { return ::test::ReadHostFileText(path); }

void WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

void ChangeOwner(const fs::path& path, User user) {
  if (::lchown(path.c_str(), UidOf(user), GidOf(user)) != 0) throw std::runtime_error("cannot chown " + path.string());
}

ConventionCell::ConventionCell(const DeclaredPath& argument, User user)
    : argument_(argument), user_(user), folder_(::test::FreshTestFolder("conventions")) {
  fs::create_directories(Temporary());
  for (const std::string& word : Words(argument_.example)) {
    const DeclaredPath* member = Named(argument_, word);
    if (member == nullptr) continue;
    members_.push_back(member);
    const fs::path sample = Samples::Get().Of(*member);
    if (!sample.empty()) CopySample(sample, ValidPath(*member));
  }
}

ConventionCell::~ConventionCell() {
  std::error_code ignored;
  fs::remove_all(folder_, ignored);
}

fs::path ConventionCell::ValidPath(const DeclaredPath& path) const {
  // A folder read that no sample makes is its default: the build's modules, say.
  if (path.sample.empty() && path.kind == "folder read") return path.defaultValue;
  return folder_ / path.placeholder;
}

const DeclaredPath* ConventionCell::Other(bool (DeclaredPath::*is)() const) const {
  for (const DeclaredPath* member : members_) {
    if ((member->*is)() && member != &argument_) return member;
  }
  return nullptr;
}

fs::path ConventionCell::MachineKeptElsewhere() const {
  const std::vector<DeclaredPath>& paths = DeclaredPaths();
  const auto state = std::find_if(paths.begin(), paths.end(), [](const DeclaredPath& path) { return path.IsState(); });
  if (state == paths.end()) throw std::runtime_error("no program declares a state folder");
  const fs::path copy = folder_ / "elsewhere";
  CopySample(Samples::Get().Of(*state), copy);
  return copy;
}

void ConventionCell::Give(const DeclaredPath& path, const std::string& word) { words_.emplace_back(&path, word); }

std::string ConventionCell::CommandLine() const {
  std::vector<std::string> words = Words(argument_.example);
  std::string line = before + Quoted(argument_.program);
  for (size_t i = 1; i < words.size(); ++i) {
    line += ' ';
    const DeclaredPath* member = Named(argument_, words[i]);
    if (member == nullptr) {
      line += words[i];
      continue;
    }
    std::string word = Quoted(ValidPath(*member).string());
    for (const auto& [given, replacement] : words_) {
      if (given == member) word = replacement;
    }
    line += word;
  }
  line += stdoutRedirection.empty() ? " >" + Quoted((folder_ / "stdout").string()) : " " + stdoutRedirection;
  line += " 2>" + Quoted((folder_ / "stderr").string());
  // A plain command line is the run itself (the process the signals are sent to).
  const std::string start = before.empty() && after.empty() ? "exec " : "";
  return "cd " + Quoted(folder_.string()) + " && " + start + line + after;
}

void ConventionCell::HandOverToTheUser() const {
  if (user_ == User::Root) return;
  fs::permissions(folder_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec);
  ChangeOwner(folder_, user_);
  for (auto entry = fs::recursive_directory_iterator(folder_); entry != fs::recursive_directory_iterator(); ++entry) {
    if (keptOwners_.count(entry->path()) != 0) {
      entry.disable_recursion_pending();
      continue;
    }
    // A sample's large file, shared with the other cells, is read only: it stays root's.
    if (entry->is_regular_file() && entry->hard_link_count() > 1) continue;
    ChangeOwner(entry->path(), user_);
  }
}

Outcome ConventionCell::Run(Disposition disposition, const std::function<void(pid_t)>& whileRunning) {
  HandOverToTheUser();
  const std::string command = CommandLine();
  const std::string temporary = Temporary().string();
  const pid_t child = ::fork();
  if (child == 0) {
    ::setpgid(0, 0);
    ::signal(SIGPIPE, SIG_DFL);
    ::signal(SIGHUP, disposition == Disposition::HupIgnored ? SIG_IGN : SIG_DFL);
    ::signal(SIGINT, disposition == Disposition::IntIgnored ? SIG_IGN : SIG_DFL);
    ::setenv("TMPDIR", temporary.c_str(), 1);
    ::setenv("PROGRAM", argument_.program.c_str(), 1);
    if (user_ == User::Root) {
      ::execl("/bin/bash", "bash", "-c", command.c_str(), static_cast<char*>(nullptr));
    } else {
      ::execl("/usr/bin/setpriv", "setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", "--", "/bin/bash",
              "-c", command.c_str(), static_cast<char*>(nullptr));
    }
    ::_exit(127);
  }
  ::setpgid(child, child);
  Outcome outcome;
  {
    const RunDeadline deadline(child);
    if (whileRunning) whileRunning(child);
    while (::waitpid(child, &outcome.status, 0) < 0 && errno == EINTR) {
    }
    if (deadline.Passed()) {
      outcome.errors = "hung: the run had not ended after " + ::test::HangGuardText() +
                       "; the test killed its process group. What it said on standard error:\n";
    }
  }
  // What the command line left running (a writer of a FIFO the run never opened) goes.
  ::kill(-child, SIGKILL);
  outcome.out = ReadFile(folder_ / "stdout");
  outcome.errors += ReadFile(folder_ / "stderr");
  return outcome;
}

bool ConventionCell::SaysOnStandardError(pid_t run, const std::string& text) const {
  // Every write into the cell's folder, and the close of standard error when the run ends,
  // is an event: the file is read again on each.
  const int events = ::inotify_init1(IN_CLOEXEC);
  if (events < 0) throw std::runtime_error("inotify_init1 failed");
  if (::inotify_add_watch(events, folder_.c_str(), IN_MODIFY | IN_CLOSE_WRITE) < 0) {
    ::close(events);
    throw std::runtime_error("cannot watch " + folder_.string());
  }
  bool said = false;
  for (;;) {
    said = ReadFile(folder_ / "stderr").find(text) != std::string::npos;
    siginfo_t info{};
    if (said || (::waitid(P_PID, run, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == run)) break;
    alignas(inotify_event) char buffer[4096];
    if (::read(events, buffer, sizeof buffer) < 0 && errno != EINTR) break;
  }
  ::close(events);
  return said;
}

}  // namespace conventionstest
