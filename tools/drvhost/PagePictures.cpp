#include "PagePictures.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "FileArgument.h"
#include "HostFailure.h"
#include "PictureRecord.h"
#include "PostScriptJob.h"
#include "platform/files/HostFileIo.h"
#include "platform/files/HostInputFile.h"
#include "platform/files/HostOutputFile.h"
#include "platform/files/HostWorkFolder.h"
#include "platform/files/RunOutputs.h"
#include "platform/system/InterruptCleanup.h"

namespace fs = std::filesystem;

extern char** environ;

namespace {

constexpr const char* kGhostscript = "gs";
// Without an error line, what Ghostscript printed is kept to its last part in a failure's message.
constexpr size_t kMessageTail = 600;
// The most of Ghostscript's messages read, and the largest page picture taken.
constexpr uint64_t kMessageLimit = 1024 * 1024;
constexpr uint64_t kPictureLimit = 256 * 1024 * 1024;

// The file a job's bytes go into, links followed; none for a job written into a descriptor,
// a device or a FIFO, which has no pictures.
std::optional<fs::path> FileOfJob(const fs::path& job) {
  plat::HostOutputFile::Destination destination;
  using Way = plat::HostOutputFile::Way;
  if (plat::HostOutputFile::Resolve(job, destination) != 0 ||
      (destination.way != Way::Replace && destination.way != Way::CopyInto)) {
    return std::nullopt;
  }
  return destination.file;
}

// The page a file name gives a picture of the job, when it is a name the job's pictures are
// written under: <stem>-<N>.png, N a decimal from 1 with no leading zero (k-02.png is none).
std::optional<int> PageOfPictureName(const std::string& name, const std::string& stem) {
  constexpr std::string_view kExtension = ".png";
  if (name.size() <= stem.size() + 1 + kExtension.size() || name.compare(0, stem.size(), stem) != 0 ||
      name[stem.size()] != '-' || !name.ends_with(kExtension)) {
    return std::nullopt;
  }
  return PictureRecord::PageNumber(
      std::string_view(name).substr(stem.size() + 1, name.size() - stem.size() - 1 - kExtension.size()));
}

// The record a regular file (no link) carries in its first bytes; none for any other entry,
// or a file that holds none.
std::optional<PictureRecord> RecordIn(const fs::path& file) {
  struct stat info {};
  if (lstat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  plat::HostInputFile::Result opened;
  const int descriptor = plat::HostInputFile::Open(file, kPictureLimit, opened);
  if (descriptor < 0) return std::nullopt;
  std::vector<uint8_t> head(PictureRecord::kHeadBytes);
  size_t read = 0;
  const int error = plat::ReadFromHostAt(descriptor, head.data(), head.size(), 0, read);
  ::close(descriptor);
  if (error != 0) return std::nullopt;
  head.resize(read);
  return PictureRecord::Of(head);
}

// The job as its pictures' records name it: the folder it lies in, its links resolved (so
// that every way of naming that folder names it alike), and the job file's name as given;
// the folder as named, made plain, where its links cannot be resolved (a path past the
// system's limit).
std::string RecordedJob(const fs::path& job) {
  std::error_code error;
  const fs::path folder = fs::canonical(job.parent_path(), error);
  return ((error ? job.parent_path().lexically_normal() : folder) / job.filename()).string();
}

// The names of the job's pictures beside it that the new pictures do not replace: those
// drvhost wrote for this job in this folder, by the record each carries, go with the run's
// outputs, so that the pictures beside a job are all of that job (a run that fails leaves
// them); any other entry of such a name (a user's file, a copy of a picture written into
// another folder, a picture of an earlier build, whose record names no folder, a link, a
// folder) stays.
struct EarlierPictures {
  std::vector<fs::path> removed;
  std::vector<fs::path> kept;
};

EarlierPictures RemoveEarlierPicturesWithTheRun(const fs::path& job, const std::vector<fs::path>& saved) {
  const std::string stem = job.stem().string();
  const std::string recorded = RecordedJob(job);
  EarlierPictures earlier;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(job.parent_path(), error)) {
    const fs::path& picture = entry.path();
    const std::optional<int> page = PageOfPictureName(picture.filename().string(), stem);
    if (!page || std::find(saved.begin(), saved.end(), picture) != saved.end()) continue;
    if (RecordIn(picture) == PictureRecord(recorded, *page)) {
      plat::RunOutputs::RemoveWithTheRun(picture);
      earlier.removed.push_back(picture);
    } else {
      earlier.kept.push_back(picture);
    }
  }
  std::sort(earlier.removed.begin(), earlier.removed.end());
  std::sort(earlier.kept.begin(), earlier.kept.end());
  return earlier;
}

// Ghostscript's output-file pattern: the pictures' path with '%' doubled and the page's
// number where the pictures put it.
std::string OutputPattern(const fs::path& job) {
  std::string pattern;
  for (const char c : PagePictures::PictureOfPage(job, 0).string()) pattern += c == '%' ? std::string("%%") : std::string(1, c);
  const size_t number = pattern.rfind("-0.png");
  return pattern.replace(number + 1, 1, "%d");
}

// A file of the work folder (Ghostscript's messages, a picture it made), read as every input
// is: a regular file of at most `limit` bytes; empty when it is not one.
std::string ReadWorkFile(const fs::path& path, uint64_t limit) {
  const plat::HostInputFile::Result read =
      plat::HostInputFile::Read(path, limit, plat::HostInputFile::Rule::RegularFile);
  return std::string(read.bytes.begin(), read.bytes.end());
}

void WriteProgramFile(const fs::path& path, const std::string& text) {
  const int error = plat::ReplaceHostFile(path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()),
                                          plat::HostOutputFile::Owner::Host);
  if (error != 0) {
    throw HostFailure("preparing the job's program for Ghostscript", path.string(),
                      "cannot write it: " + std::generic_category().message(error));
  }
}

struct GhostscriptRun {
  bool started = false;
  int status = -1;
  std::string messages;
};

// The descriptor Ghostscript holds its work folder's lock on.
constexpr int kHeldLock = 3;

// Runs Ghostscript on the program with its messages in a file; not started when the host
// has no Ghostscript. Ghostscript inherits the work folder's lock: a run killed outright
// leaves it rendering, and the folder stays held until it ends.
GhostscriptRun RunGhostscript(const fs::path& program, const std::string& outputPattern, const fs::path& messages,
                              int workFolderLock) {
  std::vector<std::string> arguments = {kGhostscript,   "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE",
                                        "-sDEVICE=png16m", "-r" + std::to_string(PagePictures::kDotsPerInch),
                                        "-sOutputFile=" + outputPattern, program.string()};
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, messages.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&files, 1, 2);
  posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&files, workFolderLock, kHeldLock);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  plat::InterruptCleanup::StartProgramsWithTheSignalsFound(attributes);
  // Started and registered whole: an interrupted run ends Ghostscript before it removes
  // what Ghostscript was writing.
  pid_t child = 0;
  int error = 0;
  plat::InterruptCleanup::Registration stop;
  {
    const plat::InterruptCleanup::Deferral whole = plat::InterruptCleanup::Defer();
    error = posix_spawnp(&child, kGhostscript, &files, &attributes, argv.data(), environ);
    if (error == 0) {
      stop = plat::InterruptCleanup::OnInterrupt([child] {
        (void)::kill(child, SIGTERM);
        (void)::waitpid(child, nullptr, 0);
      });
    }
  }
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&files);
  GhostscriptRun run;
  if (error != 0) return run;
  run.started = true;
  // Its end is awaited without reaping it, and the interruption's stop ended before it is
  // reaped: until then no other process can take its pid, which the stop would end.
  siginfo_t ended{};
  while (waitid(P_PID, static_cast<id_t>(child), &ended, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
  }
  stop.Release();
  // A wait that fails leaves a status that is no exit: the rendering counts as failed.
  int status = -1;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.messages = ReadWorkFile(messages, kMessageLimit);
  return run;
}

// Ghostscript's first error line (it names the error and the object that raised it), else
// the last of its messages.
std::string WhatGhostscriptSaid(const std::string& messages) {
  for (const std::string_view marker : {"Error:", "ERROR:"}) {
    const size_t error = messages.find(marker);
    if (error != std::string::npos) return messages.substr(error, messages.find('\n', error) - error);
  }
  return messages.size() > kMessageTail ? "..." + messages.substr(messages.size() - kMessageTail) : messages;
}

bool RenderedCleanly(const GhostscriptRun& run) {
  return run.status == 0 && run.messages.find("Error:") == std::string::npos &&
         run.messages.find("ERROR:") == std::string::npos;
}

// The pictures Ghostscript made in the work folder, each with its record, written beside
// the job as every output file is, in page order.
std::vector<fs::path> SavePictures(const fs::path& job, const fs::path& work, RunFiles& files) {
  const std::string recorded = RecordedJob(job);
  std::vector<fs::path> saved;
  for (int page = 1; fs::exists(PagePictures::PictureOfPage(work / job.filename(), page)); ++page) {
    const std::string picture = ReadWorkFile(PagePictures::PictureOfPage(work / job.filename(), page), kPictureLimit);
    const std::optional<std::vector<uint8_t>> marked = PictureRecord(recorded, page)
                                                           .Marked(std::span(reinterpret_cast<const uint8_t*>(picture.data()),
                                                                             picture.size()));
    saved.push_back(PagePictures::PictureOfPage(job, page));
    FileArgument::TakeOutput(files, saved.back().string(), "saving a page's picture");
    if (!marked) {
      throw HostFailure("saving a page's picture", saved.back().string(),
                        "Ghostscript's picture of page " + std::to_string(page) + " is no PNG picture");
    }
    FileArgument::Write(saved.back().string(), *marked, "saving a page's picture");
  }
  return saved;
}

Report::Value Listed(const std::vector<fs::path>& pictures) {
  Report::Value listed = Report::Value::array();
  for (const fs::path& picture : pictures) listed.push_back(picture.string());
  return listed;
}

// Renders the job's program into pictures beside the job; nothing when the host has no
// Ghostscript.
std::optional<std::vector<fs::path>> RenderPictures(const fs::path& job, const std::string& program,
                                                    RunFiles& files) {
  const plat::HostWorkFolder work("pictures-");
  if (work.Path().empty()) {
    throw HostFailure("making a work folder for Ghostscript", fs::temp_directory_path().string(),
                      std::generic_category().message(work.Error()));
  }
  const fs::path programFile = work.Path() / "job.program.ps";
  const fs::path messages = work.Path() / "gs.txt";
  WriteProgramFile(programFile, PostScriptJob::Program(program));
  const GhostscriptRun run =
      RunGhostscript(programFile, OutputPattern(work.Path() / job.filename()), messages, work.LockDescriptor());
  if (!run.started) return std::nullopt;
  if (!RenderedCleanly(run)) {
    throw HostFailure("rendering the job's pages with Ghostscript", job.string(),
                      "gs ended with status " + std::to_string(run.status) + ": " + WhatGhostscriptSaid(run.messages));
  }
  return SavePictures(job, work.Path(), files);
}

}  // namespace

fs::path PagePictures::PictureOfPage(const fs::path& job, int page) {
  fs::path picture = job;
  picture.replace_filename(job.stem().string() + "-" + std::to_string(page) + ".png");
  return picture;
}

bool PagePictures::Pictured(const fs::path& job) { return FileOfJob(job).has_value(); }

Report::Value PagePictures::Render(const fs::path& job, uint64_t bytes, RunFiles& files) {
  const std::optional<fs::path> file = FileOfJob(job);
  if (!file) return {{"pictures", "none: the job went into a descriptor, a device or a FIFO, not a file named"}};
  const plat::HostInputFile::Result read = plat::HostInputFile::Read(plat::RunOutputs::Holding(*file), bytes,
                                                                      plat::HostInputFile::Rule::RegularFile);
  if (read.refusal != plat::HostInputFile::Refusal::None) {
    throw HostFailure("reading the job back for Ghostscript", job.string(), "it is no longer the job just printed");
  }
  const std::optional<std::vector<fs::path>> saved =
      RenderPictures(job, std::string(read.bytes.begin(), read.bytes.end()), files);
  const EarlierPictures earlier = RemoveEarlierPicturesWithTheRun(job, saved.value_or(std::vector<fs::path>()));
  Report::Value result;
  if (saved) {
    result = {{"pictures", Listed(*saved)}, {"dots per inch", kDotsPerInch}};
  } else {
    result = {{"pictures", "none: Ghostscript (gs) is not installed on this host; install the package ghostscript "
                           "to see the pages"}};
  }
  result["earlier pictures removed"] = Listed(earlier.removed);
  result["pictures kept, not of this job"] = Listed(earlier.kept);
  return result;
}
