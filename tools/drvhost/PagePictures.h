#pragma once

#include <cstdint>
#include <filesystem>

#include "Report.h"
#include "RunFiles.h"

// The pages of a PostScript job file saved as PNG pictures beside it, rendered by
// Ghostscript (GhostscriptRun) from the job's program in a work folder of its own, under
// plain names of that folder: `office.ps` gives `office-1.png`, `office-2.png` ..., one for
// each page Ghostscript says it output, each written as every output file is (a link's
// target gets the picture) and committed with the job, as the run's outputs are
// (plat::RunOutputs); the job is read back from where it waits for that. A page whose
// picture Ghostscript did not make fails the run, naming the page. Each picture carries a
// record (PictureRecord) naming drvhost, the job's path (its folder's, links resolved, and
// the job file's name) and its page. A file beside the job named as a page's picture
// (`office-3.png`) that the new ones do not replace goes with that commit only when it is a
// regular file whose record says drvhost wrote it as that page of this job in this folder;
// any other stays (a copy of a picture written into another folder among them), and the
// result names it among the pictures kept, not of this job. Each picture is taken as an
// output of the run (RunFiles) before it is written: one that is, links followed, an input
// of the run or another of its outputs (the job, another picture) fails the run. A job that
// went into a device or FIFO has no pictures; without Ghostscript the result says so and
// nothing is rendered; a job Ghostscript refuses is a HostFailure with its messages, and the
// run that fails leaves the job and every picture as they were.
class PagePictures {
 public:
  static constexpr int kDotsPerInch = 100;

  // `bytes`: the job's size, as its printing reported it; `files`: the run's, which each
  // picture is taken into.
  static Report::Value Render(const std::filesystem::path& job, uint64_t bytes, RunFiles& files);
  // Whether a job written at `job` gets pictures: it names a file (through links), not a
  // descriptor, a device or a FIFO.
  [[nodiscard]] static bool Pictured(const std::filesystem::path& job);
  // The picture of the job's page (`office.ps`, 2: `office-2.png`).
  [[nodiscard]] static std::filesystem::path PictureOfPage(const std::filesystem::path& job, int page);
};
