#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "platform/files/HostWorkFolder.h"

// Ghostscript (the host's `gs`) rendering a PostScript program into PNG pictures, one for
// each page it outputs, in a work folder of the run's own. It is started in that folder and
// given plain ASCII names of it alone (the program kProgram, the pictures `page-1.png` ...),
// which it keeps as they are, whatever bytes the job's own path holds; its messages go to a
// file there. Once the program has run it says how many pages it output (its page device's
// PageCount), so that a page whose picture it did not make is seen.
//
// It inherits the work folder's lock (a run killed outright leaves it rendering, and the
// folder stays held until it ends), starts with the signals as the run found them, and is
// stopped and waited for by an interrupted run before anything is removed. It is waited for
// as long as it renders, since a slow machine is no failure; one that has not ended after
// kPatience is named, once, through the notice the caller gives, so that a user sees what
// the run waits for (and may interrupt it).
class GhostscriptRun {
 public:
  static constexpr const char* kProgram = "job.ps";
  static constexpr std::chrono::seconds kPatience{5};

  // Told once when Ghostscript, of this process id, has not ended after kPatience.
  using WaitNotice = std::function<void(pid_t ghostscript)>;

  // Renders the program the work folder holds at kProgram; none when the host has no
  // Ghostscript.
  [[nodiscard]] static std::optional<GhostscriptRun> Render(const plat::HostWorkFolder& work, int dotsPerInch,
                                                            const WaitNotice& waiting);
  // Where Ghostscript puts the picture of the page it output `page`th (from 1).
  [[nodiscard]] static std::filesystem::path PictureOfPage(const std::filesystem::path& work, int page);

  // It ended with status 0 and reported no error.
  [[nodiscard]] bool RenderedCleanly() const;
  // How it ended and what it said, for a failure's reason: its first error line, else the
  // last of its messages ("gs ended with status 1: Error: /undefined in O"), or that it
  // said nothing.
  [[nodiscard]] std::string HowItEnded() const;
  // The pages it says it output; none when it did not say.
  [[nodiscard]] std::optional<int> PagesOutput() const;

 private:
  GhostscriptRun(int waitStatus, std::string messages) : waitStatus_(waitStatus), messages_(std::move(messages)) {}

  // What a wait for it answered; -1 when the wait failed.
  int waitStatus_;
  std::string messages_;
};
