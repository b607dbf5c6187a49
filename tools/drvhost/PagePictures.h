#pragma once

#include <filesystem>

#include "Report.h"

// The pages of a PostScript job file saved as PNG pictures beside it, rendered by
// Ghostscript (the host's `gs`) from the job's program: `office.ps` gives `office-1.png`,
// `office-2.png` ... Pictures of an earlier job of that name go first. Without Ghostscript
// the result says so and nothing is rendered; a job Ghostscript refuses is a HostFailure
// with its messages, and leaves no pictures (the job file stays).
class PagePictures {
 public:
  static constexpr int kDotsPerInch = 100;

  static Report::Value Render(const std::filesystem::path& job);
};
