#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Report.h"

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

  // `devModeFile`: the bytes of options.devModeFile as the run read them (CommandInputs),
  // none when it names none.
  static Report::Value Run(const Options& options, const std::vector<uint8_t>& devModeFile);
};
