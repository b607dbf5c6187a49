#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Report.h"
#include "RunFiles.h"

class SheetScript;

// `drvhost sheet`: opens a printer's document or device property sheet through its
// driver module's entry point (DrvDocumentPropertySheets or DrvDevicePropertySheets,
// through the common property sheet library, as the spooler does), plays a script of the
// user's actions, saves a picture of each page as PNG, and reports the pages, what was
// done and what the document sheet changed in the DEVMODE (DevModeChanges); the DEVMODE
// the document sheet returns can be kept in a file for printing. When the module shows no sheet, the
// pages are made from the module's own dialog templates so that they can still be seen.
class SheetCommand {
 public:
  enum class Kind { Document, Device };

  struct Options {
    std::string printer;
    Kind kind = Kind::Document;
    // Only this page's picture; none: every page's.
    std::optional<int> page;
    // Empty: no actions; the sheet is cancelled.
    std::string script;
    // Empty: no pictures.
    std::string pngDirectory;
    // The document sheet only: the file the DEVMODE the sheet returns is written to when
    // the user closed it with OK (a sheet closed otherwise is a failure and writes
    // nothing). Empty: nothing is written.
    std::string devModeOut;
  };

  // Every step that fails is a HostFailure. `script`: the actions of options.script as the
  // run read them, none when it names none. `files`: the run's; each page's
  // picture is taken into them as its name is made, and one that is, links followed, one of
  // the run's inputs or another of its outputs (the --out file, another picture) fails the
  // run before a byte of it is written.
  static Report::Value Run(const Options& options, const SheetScript& script, RunFiles& files);
  // Refuses a picture folder that names something other than a folder (links followed): a
  // file, a device, a FIFO, a link that leads nowhere; or that could not be made: a name too
  // long, one below a file; or that lies, links followed, among a kept machine's own entries
  // (its file store, a machine set aside). One that does not exist is made when the pictures
  // are saved; each picture in it is written as every output file is.
  static void RefusePictureFolder(const std::string& folder);
};
