#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Report.h"
#include "RunFiles.h"

// `drvhost print PRINTER [--devmode FILE] [--pages N] --out FILE`: prints the sample
// document on an installed printer through the driver's print module (Z410JOB.DLL,
// installed beside the driver's user-interface module and loaded as that one is) into a
// job file of the host, and reports the writer, the pages and the bytes. A PostScript
// job's pages are saved beside the file as PNG pictures (PagePictures). A job that cannot
// be printed is a HostFailure and leaves nothing at the file.
class PrintCommand {
 public:
  static constexpr const char16_t* kPrintModule = u"Z410JOB.DLL";
  static constexpr int kDefaultPages = 4;

  struct Options {
    std::string printer;
    // Empty: the printer's own settings.
    std::string devModeFile;
    int pages = kDefaultPages;
    std::string out;
  };

  // `devMode`: the DEVMODE record of options.devModeFile as the run read it
  // (DevModeFields::RecordOf), none when it names none; `files`: the run's, which the job's
  // pictures are taken into.
  static Report::Value Run(const Options& options, const std::vector<uint8_t>& devMode, RunFiles& files);
  // Refuses, before any work, a job whose pictures of pages 1 to options.pages (the names a
  // PostScript job's pictures take, whatever the printer) would be, links followed, one of
  // the run's inputs or another of its outputs (the job, another picture): a HostFailure.
  // `files` is a copy: the pictures are taken as they are saved.
  static void RefuseClashingPictures(const Options& options, RunFiles files);
};
