#include "PagePictures.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <iostream>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "FileArgument.h"
#include "GhostscriptRun.h"
#include "HostFailure.h"
#include "PictureRecord.h"
#include "PostScriptJob.h"
#include "platform/files/HostFileIo.h"
#include "platform/files/HostInputFile.h"
#include "platform/files/HostOutputFile.h"
#include "platform/files/HostWorkFolder.h"
#include "platform/files/RunOutputs.h"
#include "platform/text/EchoedText.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kRendering = "rendering the job's pages with Ghostscript";
// The largest page picture taken.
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

void WriteProgramFile(const fs::path& path, const std::string& text) {
  const int error = plat::ReplaceHostFile(path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()),
                                          plat::HostOutputFile::Owner::Host);
  if (error != 0) {
    throw HostFailure("preparing the job's program for Ghostscript", path.string(),
                      "cannot write it: " + std::generic_category().message(error));
  }
}

// Says, once, that the run waits for Ghostscript, and for which page: the one after the
// pictures it has made so far.
void SayThatTheRunWaits(const fs::path& job, const fs::path& work, pid_t ghostscript) {
  int made = 0;
  std::error_code error;
  while (fs::exists(GhostscriptRun::PictureOfPage(work, made + 1), error)) ++made;
  std::cerr << "drvhost: waiting for Ghostscript (gs, process " << ghostscript << "), which renders page " << made + 1
            << " of " << plat::ShownText(job.string()) << " (Ctrl-C ends the run)" << std::endl;
}

// Ghostscript's picture of the job's page with its record; a failure naming the page and
// why when Ghostscript made none, or one that is no PNG picture.
std::vector<uint8_t> MarkedPicture(const fs::path& work, int page, int pages, const PictureRecord& record,
                                   const fs::path& picture) {
  const fs::path made = GhostscriptRun::PictureOfPage(work, page);
  struct stat info {};
  if (lstat(made.c_str(), &info) != 0) {
    throw HostFailure(kRendering, picture.string(),
                      "Ghostscript output " + std::to_string(pages) + (pages == 1 ? " page" : " pages") +
                          " but made no picture of page " + std::to_string(page));
  }
  const plat::HostInputFile::Result read =
      plat::HostInputFile::Read(made, kPictureLimit, plat::HostInputFile::Rule::RegularFile);
  const std::optional<std::vector<uint8_t>> marked =
      read.refusal == plat::HostInputFile::Refusal::None ? record.Marked(read.bytes) : std::nullopt;
  if (!marked) {
    throw HostFailure("saving a page's picture", picture.string(),
                      "Ghostscript's picture of page " + std::to_string(page) + " is no PNG picture");
  }
  return *marked;
}

// The pictures of every page Ghostscript output, each with its record, written beside the
// job as every output file is, in page order.
std::vector<fs::path> SavePictures(const fs::path& job, const fs::path& work, int pages, RunFiles& files) {
  const std::string recorded = RecordedJob(job);
  std::vector<fs::path> saved;
  for (int page = 1; page <= pages; ++page) {
    saved.push_back(PagePictures::PictureOfPage(job, page));
    FileArgument::TakeOutput(files, saved.back().string(), "saving a page's picture");
    FileArgument::Write(saved.back().string(), MarkedPicture(work, page, pages, PictureRecord(recorded, page), saved.back()),
                        "saving a page's picture");
  }
  return saved;
}

Report::Value Listed(const std::vector<fs::path>& pictures) {
  Report::Value listed = Report::Value::array();
  for (const fs::path& picture : pictures) listed.push_back(picture.string());
  return listed;
}

// Renders the job's program into pictures beside the job, one for each page Ghostscript
// outputs; nothing when the host has no Ghostscript.
std::optional<std::vector<fs::path>> RenderPictures(const fs::path& job, const std::string& program,
                                                    RunFiles& files) {
  const plat::HostWorkFolder work("pictures-");
  if (work.Path().empty()) {
    throw HostFailure("making a work folder for Ghostscript", fs::temp_directory_path().string(),
                      std::generic_category().message(work.Error()));
  }
  WriteProgramFile(work.Path() / GhostscriptRun::kProgram, PostScriptJob::Program(program));
  const std::optional<GhostscriptRun> run =
      GhostscriptRun::Render(work, PagePictures::kDotsPerInch,
                             [&](pid_t ghostscript) { SayThatTheRunWaits(job, work.Path(), ghostscript); });
  if (!run) return std::nullopt;
  if (!run->RenderedCleanly()) throw HostFailure(kRendering, job.string(), run->HowItEnded());
  const std::optional<int> pages = run->PagesOutput();
  if (!pages) {
    throw HostFailure(kRendering, job.string(), "Ghostscript did not say how many pages it output: " + run->HowItEnded());
  }
  return SavePictures(job, work.Path(), *pages, files);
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
