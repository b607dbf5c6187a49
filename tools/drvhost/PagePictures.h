#pragma once

#include <cstdint>
#include <filesystem>

#include "Report.h"

// The pages of a PostScript job file saved as PNG pictures beside it, rendered by
// Ghostscript (the host's `gs`) from the job's program in a work folder of its own:
// `office.ps` gives `office-1.png`, `office-2.png` ..., each written as every output file
// is (a link's target gets the picture) and committed with the job, as the run's outputs
// are (plat::RunOutputs); the job is read back from where it waits for that. Each picture
// carries a record (PictureRecord) naming drvhost, the job file's name and its page. A file
// beside the job named as a page's picture (`office-3.png`) that the new ones do not replace
// goes with that commit only when it is a regular file whose record says drvhost wrote it
// as that page of a job of that name; any other stays, and the result names it among the
// pictures kept, not of this job. A job that went into a device or FIFO has no pictures; without Ghostscript the
// result says so and nothing is rendered; a job Ghostscript refuses is a HostFailure with
// its messages, and the run that fails leaves the job and every picture as they were.
class PagePictures {
 public:
  static constexpr int kDotsPerInch = 100;

  // `bytes`: the job's size, as its printing reported it.
  static Report::Value Render(const std::filesystem::path& job, uint64_t bytes);
};
